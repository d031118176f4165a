/*
 * Turns the lines of two interchange files into cash-book rows of one company, with one
 * transaction for each line saved. The file functions at the end pull lines from the reader, hand
 * them to a PairImporter and pass each result to an ImportLog. The importer parses a line, makes
 * its look-ups and duplicate checks before any transaction is open, and only then writes. Its
 * table cursors are shared state: a look-up leaves its table on the row it found, and a bookmark
 * brings the cursor back before that row is edited. A refused value becomes a failed line, while
 * other data errors are thrown on and end the run.
 */
#include "tools/ImportTQX.h"

#include <cmath>
#include <optional>

#include "common/cp1252.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/transaction.h"
#include "tools/PairLineReader.h"

namespace tools {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;

namespace {

// failed() and the already-imported results append the reference directly, so the blanks at the
// end of these texts are the only separator.
const QString kNotTransaction = QStringLiteral("Could not import transaction no.  ");
const QString kNotCheque = QStringLiteral("Could not import Cheque No.  ");
const QString kAlready = QStringLiteral("Already imported: transaction no. ");

LineResult failed(const QString& message, const QString& ref) {
  return {LineOutcome::kFailed, message + ref};
}

// Amounts are compared as whole cents because sums of doubles carry binary residue: 0.1 + 0.2 and
// 0.3 differ as doubles, but both give 30 here.
qint64 cents(double v) { return std::llround(common::roundCents(v) * 100.0); }
bool sameAmount(double a, double b) { return cents(a) == cents(b); }

// A reference or number used as a whole number: "730", not "73a" or "88.25".
std::optional<qint64> wholeNumber(const QString& text) {
  // The text is read as a double, so "730.0" and "7.3e2" also give 730. The limit of 1e15 lies
  // below 2^53, where a double still holds every whole number exactly, so the cast loses nothing.
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15) return std::nullopt;
  return qint64(d);
}

// The branch of a link code: its text after the first "-", or the whole code, as a number.
std::optional<qint64> branchOf(const QString& linkCode) {
  // Only the first "-" cuts: "0-3" gives 3 and "0" gives 0, but "1-2-3" leaves "2-3", which is no
  // number. Such a code, or one with nothing after the dash, gives no branch, and doJournal() then
  // fails the line.
  const qsizetype dash = linkCode.indexOf(u'-');
  const QString part = (dash < 0 ? linkCode : linkCode.mid(dash + 1)).trimmed();
  bool ok = false;
  const qint64 n = part.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// Field `index` (from 1) of a line cut as TQXPair.h (6) cuts it, for the error line of a line
// that did not read; `quoted` says which fields before it are quoted.
std::optional<QString> rawField(QStringView text, int index, std::initializer_list<bool> quoted) {
  // Walks the fields from the left, since a quoted field may hold commas and a plain search for
  // the n-th comma would miscount. For `"E","730"` and index 2, the first field ends at position
  // 3, the comma there is stepped over, and the text between the next two quotes is 730. `quoted`
  // needs an entry for the wanted field too: an index beyond the list gives nothing, as does a
  // missing comma or closing quote.
  qsizetype pos = 0;
  QStringView value;
  int f = 0;
  for (bool q : quoted) {
    if (++f > 1) {
      const qsizetype comma = text.indexOf(u',', pos);
      if (comma < 0) return std::nullopt;
      pos = comma + 1;
    }
    if (q) {
      const qsizetype open = text.indexOf(u'"', pos);
      const qsizetype close = open < 0 ? -1 : text.indexOf(u'"', open + 1);
      if (close < 0) return std::nullopt;
      value = text.mid(open + 1, close - open - 1);
      pos = close + 1;
    } else {
      qsizetype end = text.indexOf(u',', pos);
      if (end < 0) end = text.size();
      value = text.mid(pos, end - pos).trimmed();
      pos = end;
    }
    if (f == index) return value.toString();
  }
  return std::nullopt;
}

// A refused value (text longer than its column, a number too wide) fails its line; any other
// fault stops the run.
bool isRefusedValue(const data::Error& e) {
  // An error whose status is ok counts as a refusal too. Widening this test would turn faults of
  // the tables into failed lines and let the run go on over them.
  return e.status().ok() || e.status().code() == dbf::Code::kInvalidArgument;
}

// The rows of `t` whose `field` is `key`, in tag order, until `visit` returns true.
template <class F>
bool anyRow(data::Table& t, const QString& field, const QString& key, F visit) {
  // The table's active tag must be the one on `field`, because the walk stops at the first row
  // with another value. When `visit` accepts a row the cursor stays on it, and callers rely on
  // that to read more of its fields or take its bookmark. An empty key matches nothing, so blank
  // codes never find a row.
  if (key.isEmpty() || !t.seek(key)) return false;
  for (;;) {
    if (t.asString(field) != key) return false;
    if (visit()) return true;
    t.next();
    if (t.eof()) return false;
  }
}

// How a bank transaction of a journal line is stored, by its origin code (7).
struct BankKind {
  // `amount` already carries its sign, so it is added as it stands to both the bank transaction
  // and the account balance.
  QString source, tranType;
  double amount = 0;
};

// For CHQ, FEES and WD the amount is negated, and for DEP and INT it is kept, whatever `expense`
// says; the other origins take their sign from it. A CHQ line of 50.00 gives -50.00, while an AP
// line of 50.00 gives -50.00 as an expense and 50.00 as income.
BankKind bankKind(const QString& origin, bool expense, double amount) {
  const QString wd = QStringLiteral("WD"), dep = QStringLiteral("DEP");
  if (origin == u"CHQ") return {QStringLiteral("CHEQUE"), QStringLiteral("CHQ"), -amount};
  if (origin == u"CSH") return {QStringLiteral("DETAILS"), QString(), expense ? -amount : amount};
  if (origin == u"FEES") return {QStringLiteral("FEES"), QStringLiteral("FEES"), -amount};
  if (origin == u"AP")
    return {QStringLiteral("AP"), expense ? wd : dep, expense ? -amount : amount};
  if (origin == u"WD") return {QStringLiteral("Misc"), wd, -amount};
  if (origin == u"DEP") return {QStringLiteral("Misc"), dep, amount};
  if (origin == u"INT") return {QStringLiteral("INT"), QStringLiteral("INT"), amount};
  return {QStringLiteral("Misc"), expense ? wd : dep, expense ? -amount : amount};
}

}  // namespace

struct PairImporter::Account {
  QString linkCode;
};

// The bookmark lets the save return to this row and change its balance without a second search.
struct PairImporter::Bank {
  QString bankCode;
  data::Bookmark row;
};

// Each table is given the tag its look-ups seek through. chequeLines_ has none because it is only
// appended to. The company is kept both as number and as text, since some tables are compared or
// filled with one and some with the other.
PairImporter::PairImporter(data::Connection& conn, int coyCode)
    : conn_(conn),
      coyCode_(coyCode),
      coy_(common::coyText(coyCode)),
      accounts_(conn, CBAccDet::kTable, CBAccDet::ACCTCODE),
      banks_(conn, CBBnkAct::kTable, CBBnkAct::ACCTNO),
      headers_(conn, CBChhdr::kTable, CBChhdr::CHQBNKCOY),
      chequeLines_(conn, CBChqDet::kTable),
      trans_(conn, CBBnkTr::kTable, CBBnkTr::BNKTRNLNK),
      journal_(conn, CBActTr::kTable, CBActTr::SRCHCODE) {
  for (data::Table* t : {&accounts_, &banks_, &headers_, &chequeLines_, &trans_, &journal_})
    t->open();
}

PairImporter::~PairImporter() = default;

// Other companies may use the same account code, so the visitor refuses their rows and the walk
// goes on to the next one with that code. The first row of this company is taken.
std::optional<PairImporter::Account> PairImporter::findAccount(const QString& acctCode) {
  std::optional<Account> found;
  anyRow(accounts_, CBAccDet::ACCTCODE, acctCode, [&] {
    if (accounts_.asString(CBAccDet::COYCODE).trimmed() != coy_) return false;
    found = Account{accounts_.asString(CBAccDet::LINKCODE).trimmed()};
    return true;
  });
  return found;
}

// Works as findAccount() does, and also takes the bookmark while the cursor is still on the
// accepted row.
std::optional<PairImporter::Bank> PairImporter::findBank(const QString& acctNo) {
  std::optional<Bank> found;
  anyRow(banks_, CBBnkAct::ACCTNO, acctNo, [&] {
    if (banks_.asString(CBBnkAct::COYCODE).trimmed() != coy_) return false;
    found = Bank{banks_.asString(CBBnkAct::BANKCODE).trimmed(), banks_.bookmark()};
    return true;
  });
  return found;
}

// A line that cannot be parsed has no reference to report, so its second field is cut from the raw
// text for the error line. When even that fails, the message ends without a number.
LineResult PairImporter::journalLine(const PairFileLine& line) {
  const std::optional<JournalLine> j = readJournalLine(line);
  if (!j) return failed(kNotTransaction, rawField(line.text, 2, {true, true}).value_or(QString()));
  return importJournal(*j);
}

// Catches what the look-ups throw before doJournal() opens its transaction; refusals during the
// save are caught inside doJournal(), which knows which step failed.
LineResult PairImporter::importJournal(const JournalLine& j) {
  try {
    return doJournal(j);
  } catch (const data::Error& e) {
    if (!isRefusedValue(e)) throw;  // a key too long for its tag, say
    return failed(kNotTransaction, j.ref);
  }
}

// Everything that can refuse the line by rule is checked first; the rows are written afterwards in
// one transaction. The order matters, because the bookmarks and the branch found here are used
// unchecked in the save.
LineResult PairImporter::doJournal(const JournalLine& j) {
  const QString ref = j.ref.trimmed();
  const QString acctCode = j.acctCode.trimmed();
  const QString acctNo = j.bankAcct.trimmed();
  const QString origin = j.reason.trimmed();
  const bool cheque = origin == u"CHQ";
  const bool linked = j.hasBnkAcct == 1;
  const QString type = j.tranType.trimmed();
  const bool expense = type == u"E";
  // (5) Anything but an expense or an income would move the bank account the wrong way.
  if (!expense && type != u"I")
    return failed(kNotTransaction,
                  j.ref + QStringLiteral(": its type \"%1\" is neither E (expense) nor I (income)")
                              .arg(type));

  // (5) The account, its branch and the bank account.
  const std::optional<Account> account = findAccount(acctCode);
  // An unknown account and a link code without a branch both end as an empty `branch`, so the one
  // test below also makes the use of `account` after it valid.
  const std::optional<qint64> branch = account ? branchOf(account->linkCode) : std::nullopt;
  if (!branch) return failed(kNotTransaction, j.ref);
  const QString link = account->linkCode;
  // A missing bank account is not yet a failure: only a bank-linked line needs one. For other
  // lines the bank code in the keys is simply empty.
  const std::optional<Bank> bank = findBank(acctNo);
  const QString bankCode = bank ? bank->bankCode : QString();

  // (2)
  QString searchCode = common::joinKey({link, acctCode, ref});
  if (cheque) searchCode += u'-' + QString::number(j.lineNo);
  const QString bankLinkNo = common::joinKey({bankCode, acctNo, ref});

  // (4) The journal row of an earlier import.
  bool other = false;
  // The search code alone does not decide, because lines other than cheque lines carry no line
  // number in it. Two such lines with the same code but different line numbers are therefore two
  // rows, and the second is still imported.
  const bool there = anyRow(journal_, CBActTr::SRCHCODE, searchCode, [&] {
    if (journal_.asString(CBActTr::COYCODE).trimmed() != coy_ ||
        journal_.asString(CBActTr::BNKLINKNO) != bankLinkNo ||
        journal_.asInteger(CBActTr::LINENO) != j.lineNo)
      return false;
    // The keys match, so this is either the same line again or another transaction under the same
    // number. A differing date, amount or account means the latter, and the line fails instead of
    // being passed over.
    other = journal_.asDate(CBActTr::TRANDATE) != j.tranDate ||
            !sameAmount(journal_.asFloat(CBActTr::AMOUNT), j.amount) ||
            journal_.asString(CBActTr::ACCTCODE) != acctCode;
    return true;
  });
  if (there)
    return other ? failed(kNotTransaction, j.ref)
                 : LineResult{LineOutcome::kAlreadyImported, kAlready + j.ref};

  // May stay empty: a line that is neither a cheque nor bank-linked can have a reference such as
  // "73a".
  const std::optional<qint64> number = wholeNumber(ref);
  const QString chqBnkCoy = common::joinKey({ref, acctNo, coy_});
  // Stays invalid when no header is found, which later makes the save append one. A valid bookmark
  // means an earlier line of the same cheque made the header and this line adds to it.
  data::Bookmark header;
  if (cheque) {
    if (!number) return failed(kNotCheque, j.ref);
    anyRow(headers_, CBChhdr::CHQBNKCOY, chqBnkCoy, [&] {
      if (headers_.asString(CBChhdr::COYCODE).trimmed() != coy_) return false;
      header = headers_.bookmark();
      return true;
    });
    // Reads the date from the row on which anyRow() left the cursor, so nothing may move headers_
    // between the look-up and this test.
    if (header.valid() && headers_.asDate(CBChhdr::CHQDATE) != j.tranDate)
      return failed(kNotCheque, j.ref);
  }

  const BankKind kind = bankKind(origin, expense, j.amount);
  const QString tranLink = common::joinKey({bankCode, acctNo, ref});
  // As with the cheque header, a valid bookmark means the line adds to a bank transaction already
  // stored under its key, provided that the dates agree.
  data::Bookmark tran;
  if (linked) {
    if (!bank || !number) return failed(kNotTransaction, j.ref);
    anyRow(trans_, CBBnkTr::BNKTRNLNK, tranLink, [&] {
      if (trans_.asInteger(CBBnkTr::COYCODE) != coyCode_) return false;
      tran = trans_.bookmark();
      return true;
    });
    if (tran.valid() && trans_.asDate(CBBnkTr::TRANDATE) != j.tranDate)
      return failed(kNotTransaction, j.ref);
  }

  const QString fullCode = common::fullCode(link, acctCode);
  // Tells the handler below which message fits: the cheque one until the cheque rows are written,
  // the transaction one after that.
  bool chequeStep = true;
  try {
    // Names the five tables the save may write; accounts_ is only read and is left out. Leaving
    // this block by an exception before commit() must undo every row, or a failed line would leave
    // part of itself behind.
    data::Transaction txn(conn_, {CBBnkAct::kTable, CBChhdr::kTable, CBChqDet::kTable,
                                  CBBnkTr::kTable, CBActTr::kTable});
    if (cheque) {
      const QString supp = j.suppCode.trimmed(), client = j.clientCode.trimmed();
      if (header.valid()) {
        headers_.gotoBookmark(header);
        auto row = data::editRow(headers_);
        // The header holds the running total of its lines: after lines of 100.00 and 50.00 it
        // stands at 150.00. The duplicate check on the journal row keeps a repeated import from
        // adding a line twice.
        row.set(CBChhdr::AMOUNT, headers_.asFloat(CBChhdr::AMOUNT) + j.amount);
        row.set(CBChhdr::GSTAMT, headers_.asFloat(CBChhdr::GSTAMT) + j.gstAmt);
        row.set(CBChhdr::BUSAMT, headers_.asFloat(CBChhdr::BUSAMT) + j.busAmt);
        row.post();
      } else {
        // The header always needs a payee for its keys, so a cheque without a supplier goes under
        // MISC, even when it names a client. The cheque line further down uses the client instead
        // and leaves its payee fields unset when there is neither.
        const QString payee = supp.isEmpty() ? QStringLiteral("MISC") : supp;
        auto row = data::appendRow(headers_);
        row.set(CBChhdr::FULLCODE, common::joinKey({coy_, acctNo}));
        row.set(CBChhdr::ACCTCODE, acctNo);
        row.set(CBChhdr::BANKCODE, bankCode);
        row.set(CBChhdr::CHQBNKCOY, chqBnkCoy);
        row.set(CBChhdr::CHEQUENO, ref);
        row.set(CBChhdr::SUPPCOY, common::joinKey({coy_, payee}));
        row.set(CBChhdr::SUPPTYPE, supp.isEmpty() ? QStringLiteral("MISC") : QStringLiteral("REG"));
        row.set(CBChhdr::CHQSUPLNK, common::joinKey({ref, payee, coy_}));
        row.set(CBChhdr::SUPPLIER, supp);
        row.set(CBChhdr::CLIREFUND, client.isEmpty() ? 0 : 1);
        row.set(CBChhdr::CLICODE, client);
        row.set(CBChhdr::COYCODE, coy_);
        row.set(CBChhdr::AMOUNT, j.amount);
        row.set(CBChhdr::GSTAMT, j.gstAmt);
        row.set(CBChhdr::BUSAMT, j.busAmt);
        row.set(CBChhdr::GSTCALC, 0);
        row.set(CBChhdr::TRANNUM, qlonglong(*number));
        row.set(CBChhdr::CONFIRMED, 0);
        row.set(CBChhdr::CHQDATE, j.tranDate);
        row.set(CBChhdr::NUMLINES, 0);
        row.set(CBChhdr::TRANTYPE, QStringLiteral("CHQ"));
        row.set(CBChhdr::PAYTYPE, QStringLiteral("CHQ"));
        row.post();
      }
      const QString payee = supp.isEmpty() ? client : supp;
      auto row = data::appendRow(chequeLines_);
      row.set(CBChqDet::COYCODE, coyCode_);
      row.set(CBChqDet::LINKCODE, link);
      row.set(CBChqDet::GSTCALC, 0);
      row.set(CBChqDet::CHEQUENO, ref);
      row.set(CBChqDet::LINENO, j.lineNo);
      row.set(CBChqDet::CHQBNKCOY, chqBnkCoy);
      if (!payee.isEmpty()) {
        row.set(CBChqDet::SUPPCOY, common::joinKey({coy_, payee}));
        row.set(CBChqDet::SUPPCODE, payee);
        row.set(CBChqDet::CHQSUPLNK, common::joinKey({ref, payee, coy_}));
      }
      row.set(CBChqDet::BANKACCT, acctNo);
      row.set(CBChqDet::ACCTNO, acctCode);
      row.set(CBChqDet::CHQDATE, j.tranDate);
      row.set(CBChqDet::NARRATIVE, j.desc);
      // The part of the amount that busAmt does not cover: 110.00 with 80.00 gives 30.00. Amounts
      // equal to the cent store an exact zero, not the residue of a subtraction.
      row.set(CBChqDet::DOM_AMT, sameAmount(j.amount, j.busAmt) ? 0.0 : j.amount - j.busAmt);
      row.set(CBChqDet::BUS_AMT, j.busAmt);
      row.set(CBChqDet::TOT_AMT, j.amount);
      row.set(CBChqDet::GSTAMT, j.gstAmt);
      // The flag is tested in cents, so a tax amount that rounds to 0.00 counts as none.
      row.set(CBChqDet::HASGST, cents(j.gstAmt) != 0 ? 1 : 0);
      row.set(CBChqDet::STATUS, QStringLiteral("P"));
      row.post();
    }
    chequeStep = false;

    if (linked) {
      if (tran.valid()) {
        trans_.gotoBookmark(tran);
        auto row = data::editRow(trans_);
        // Lines sharing a reference on one account make a single bank transaction: -100.00 stored
        // and a second expense of 50.00 leave -150.00.
        row.set(CBBnkTr::AMOUNT, trans_.asFloat(CBBnkTr::AMOUNT) + kind.amount);
        row.post();
      } else {
        auto row = data::appendRow(trans_);
        row.set(CBBnkTr::LINKCODE, link);
        row.set(CBBnkTr::BANKCODE, bankCode);
        row.set(CBBnkTr::COYCODE, coyCode_);
        row.set(CBBnkTr::BRANCH, qlonglong(*branch));
        row.set(CBBnkTr::BANKACCT, acctNo);
        row.set(CBBnkTr::BNKTRNLNK, tranLink);
        row.set(CBBnkTr::SOURCE, kind.source);
        row.set(CBBnkTr::TRANTYPE, kind.tranType);
        row.set(CBBnkTr::AMOUNT, kind.amount);
        row.set(CBBnkTr::CSHACCDET, origin == u"CSH" ? 1 : 0);
        // A CSH row gets a single blank here in place of the ledger account's full code, as the
        // transfer rows in doBank() do.
        row.set(CBBnkTr::FULLCODE, origin == u"CSH" ? QStringLiteral(" ") : fullCode);
        row.set(CBBnkTr::BANKLINK, common::joinKey({coy_, bankCode, acctNo}));
        row.set(CBBnkTr::PURPOSE, acctCode);
        row.set(CBBnkTr::FULLLINK, common::joinKey({bankCode, acctNo, link}));
        row.set(CBBnkTr::TRANNUM, qlonglong(*number));
        row.set(CBBnkTr::TRANDATE, j.tranDate);
        row.set(CBBnkTr::REASON, j.desc);
        row.set(CBBnkTr::CONFIRMED, 0);
        row.set(CBBnkTr::RECONCILED, 0);
        row.post();
      }
      // (6) The balance moves as the transaction does.
      banks_.gotoBookmark(bank->row);
      auto row = data::editRow(banks_);
      // The number is present here: a linked line without a whole-number reference was refused
      // before the transaction began.
      row.set(cheque ? CBBnkAct::LASTCHQ : CBBnkAct::LASTREFNO, qlonglong(*number));
      // Uses the same signed amount as the transaction row, so the two cannot drift apart: 1000.00
      // and an expense of 50.00 give 950.00.
      row.set(CBBnkAct::CURRBAL, banks_.asFloat(CBBnkAct::CURRBAL) + kind.amount);
      row.post();
    }

    // Written for every imported line, linked or not. A later run recognises the line by this row,
    // so it must be saved together with the cheque and bank rows; otherwise a repeat could add the
    // amounts again.
    auto row = data::appendRow(journal_);
    row.set(CBActTr::TRANNUM, qlonglong(j.tranNum));
    row.set(CBActTr::COYCODE, coy_);
    row.set(CBActTr::BRANCH, qlonglong(*branch));
    row.set(CBActTr::REF, j.ref);
    row.set(CBActTr::LINKCODE, link);
    row.set(CBActTr::HASBNKACCT, j.hasBnkAcct);
    row.set(CBActTr::BNKLINKNO, bankLinkNo);
    // This key ends with the company, unlike the field of the same name in the bank transaction
    // table, which holds `tranLink`.
    row.set(CBActTr::BNKTRNLNK, common::joinKey({bankCode, acctNo, ref, coy_}));
    row.set(CBActTr::LINENO, j.lineNo);
    row.set(CBActTr::BANKACCT, acctNo);
    row.set(CBActTr::SRCHCODE, searchCode);
    row.set(CBActTr::TRANTYPE, j.tranType);
    row.set(CBActTr::GSTTYPE, QStringLiteral("N"));
    row.set(CBActTr::ACCTCODE, acctCode);
    row.set(CBActTr::FULLCODE, fullCode);
    row.set(CBActTr::TRANDATE, j.tranDate);
    row.set(CBActTr::DESC, j.desc);
    row.set(CBActTr::GSTCALC, 0);
    row.set(CBActTr::ZERORATED, j.zeroRated);
    row.set(CBActTr::REASON, j.reason);
    row.set(CBActTr::SPLITDEST, j.splitDest);
    const bool split = !j.splitDest.trimmed().isEmpty();
    // The split link and source are stored only when the line names a split destination; without
    // one both are emptied, whatever the line held as its source.
    row.set(CBActTr::SPLITLINK, split ? common::joinKey({link, acctCode, ref}) : QString());
    row.set(CBActTr::SPLITSOURC, split ? j.splitSource : QString());
    row.set(CBActTr::CLIJOBNO, j.cliJobNo);
    row.set(CBActTr::BUSAMT, j.busAmt);
    row.set(CBActTr::GSTAMT, j.gstAmt);
    row.set(CBActTr::AMOUNT, j.amount);
    row.set(CBActTr::HASGST, cents(j.gstAmt) != 0 ? 1 : 0);
    row.post();
    // Must stay the last step, after every row has been posted, so that the line is saved as one
    // unit.
    txn.commit();
  } catch (const data::Error& e) {
    if (!isRefusedValue(e)) throw;
    return failed(chequeStep ? kNotCheque : kNotTransaction, j.ref);
  }
  // A default LineResult means imported, with nothing for the error file.
  return {};
}

LineResult PairImporter::bankLine(const PairFileLine& line) {
  const std::optional<BankLine> b = readBankLine(line);
  if (!b) {
    // The flags describe the first thirteen fields of a bank line, of which the last is the
    // unquoted transaction number.
    const auto raw = rawField(
        line.text, 13,
        {true, true, true, true, true, true, true, true, false, false, false, true, false});
    // When the broken line has no usable number, the last one read stays and is reported, which
    // tells the user roughly where in the file the fault lies. Before any number has been read it
    // is 0.
    if (const auto n = raw ? wholeNumber(*raw) : std::nullopt) lastBankNumber_ = *n;
    return failed(kNotTransaction, QString::number(lastBankNumber_));
  }
  return importBank(*b);
}

// Turns a refusal thrown by the look-ups into a failed line; the save inside doBank() handles its
// own.
LineResult PairImporter::importBank(const BankLine& b) {
  try {
    return doBank(b);
  } catch (const data::Error& e) {
    if (!isRefusedValue(e)) throw;
    return failed(kNotTransaction, QString::number(b.tranNum));
  }
}

LineResult PairImporter::doBank(const BankLine& b) {
  // Stored before any check, so lines that are passed over or fail also move the position that
  // bankLine() reports for a later unreadable line.
  lastBankNumber_ = b.tranNum;
  const QString number = QString::number(b.tranNum);
  if (b.tranType.trimmed() != u"TR") return {LineOutcome::kPassedOver, {}};  // (6)
  const QString acctNo = b.bankAcct.trimmed();
  const std::optional<Bank> bank = findBank(acctNo);
  if (!bank) return failed(kNotTransaction, number);
  const QString tranLink = common::joinKey({bank->bankCode, acctNo, number});

  bool other = false;
  // Only date and amount are compared with the stored row, since a transfer has no ledger account.
  // The same key with other values fails the line and leaves the stored row alone.
  const bool there = anyRow(trans_, CBBnkTr::BNKTRNLNK, tranLink, [&] {
    if (trans_.asInteger(CBBnkTr::COYCODE) != coyCode_) return false;
    other = trans_.asDate(CBBnkTr::TRANDATE) != b.tranDate ||
            !sameAmount(trans_.asFloat(CBBnkTr::AMOUNT), b.amount);
    return true;
  });
  if (there)
    return other ? failed(kNotTransaction, number)
                 : LineResult{LineOutcome::kAlreadyImported, kAlready + number};

  try {
    data::Transaction txn(conn_, {CBBnkAct::kTable, CBBnkTr::kTable});
    {
      // The inner block ends this row's editor before the balance is edited and frees the name
      // `row` for that second edit.
      auto row = data::appendRow(trans_);
      // A transfer belongs to no ledger account, so the company's own code stands where journal
      // lines put the account's link code, with branch 0 and an empty purpose.
      row.set(CBBnkTr::LINKCODE, coy_);
      row.set(CBBnkTr::BANKCODE, bank->bankCode);
      row.set(CBBnkTr::COYCODE, coyCode_);
      row.set(CBBnkTr::BRANCH, 0);
      row.set(CBBnkTr::BANKACCT, acctNo);
      row.set(CBBnkTr::BNKTRNLNK, tranLink);
      row.set(CBBnkTr::SOURCE, b.source);
      // The sign comes from the file and is not derived as in bankKind(): -200.00 is stored as it
      // is and lowers the balance by 200.00.
      row.set(CBBnkTr::AMOUNT, b.amount);
      row.set(CBBnkTr::CSHACCDET, 0);
      row.set(CBBnkTr::FULLCODE, QStringLiteral(" "));
      row.set(CBBnkTr::BANKLINK, common::joinKey({coy_, bank->bankCode, acctNo}));
      row.set(CBBnkTr::PURPOSE, QString());
      row.set(CBBnkTr::FULLLINK, common::joinKey({bank->bankCode, acctNo, coy_}));
      row.set(CBBnkTr::TRANNUM, qlonglong(b.tranNum));
      row.set(CBBnkTr::TRANDATE, b.tranDate);
      row.set(CBBnkTr::TRANTYPE, QStringLiteral("TR"));
      row.set(CBBnkTr::REASON, b.reason);
      row.set(CBBnkTr::CONFIRMED, 0);
      row.set(CBBnkTr::RECONCILED, 0);
      row.set(CBBnkTr::DESTBANK, b.destBank);
      row.set(CBBnkTr::DESTACCT, b.destAcct);
      row.set(CBBnkTr::SOURCEBANK, b.sourceBank);
      row.set(CBBnkTr::SOURCEACCT, b.sourceAcct);
      row.post();
    }
    // The transfer row moves its account's balance like any other bank transaction, so the
    // balance stays the opening balance plus the transactions; the exporting folder's transfer
    // is two lines, one on each account. Its narrative stands as the origin code.
    banks_.gotoBookmark(bank->row);
    auto row = data::editRow(banks_);
    row.set(CBBnkAct::CURRBAL, banks_.asFloat(CBBnkAct::CURRBAL) + b.amount);
    row.set(b.reason.trimmed() == u"CHQ" ? CBBnkAct::LASTCHQ : CBBnkAct::LASTREFNO,
            qlonglong(b.tranNum));
    row.post();
    txn.commit();
  } catch (const data::Error& e) {
    if (!isRefusedValue(e)) throw;
    return failed(kNotTransaction, number);
  }
  return {};
}

// --- the error file ------------------------------------------------------------------------------

ImportLog::ImportLog(const std::filesystem::path& file) : file_(file) {
  // Remembered separately so that finish() can tell a file that was never made from one already
  // finished.
  opened_ = file_.open();
}

void ImportLog::write(const QString& line) {
  if (!file_.isOpen()) return;
  file_.write(common::toCp1252(line) + "\r\n");  // a failure is kept and told by finish()
}

// The count rises before anything is written and does not depend on the file, so errors() is right
// even when the log could not be opened.
void ImportLog::add(const LineResult& r) {
  if (r.outcome == LineOutcome::kFailed) ++errors_;
  if (!r.logLine.isEmpty()) write(r.logLine);
}

// A second call must not write another total or commit again, so it answers from the error state
// of the first.
bool ImportLog::finish() {
  if (!opened_) return false;
  if (finished_) return file_.error().isEmpty();
  finished_ = true;
  write(QStringLiteral("Total errors. ") + QString::number(errors_));
  return file_.commit();
}

// --- the files -----------------------------------------------------------------------------------

namespace {

// The result reflects the last line only: a failed line followed by an imported one gives true, so
// callers who need to know about earlier failures must ask log.errors(). A file without lines
// gives false, as `lastOk` starts that way.
template <class F>
bool importFile(PairLineReader& reader, ImportLog& log, F importLine) {
  bool lastOk = false;
  bool cut = false;
  while (const std::optional<PairFileLine> line = reader.next(&cut)) {
    const LineResult r = importLine(*line, cut);
    log.add(r);
    lastOk = r.outcome != LineOutcome::kFailed;
  }
  // The loop also ends when reading breaks off, so the reader is asked why. The fault is logged as
  // a failed line and thus counts in the total, and the result is false however well the last line
  // went.
  if (!reader.error().isEmpty()) {
    log.add({LineOutcome::kFailed, reader.error()});
    return false;
  }
  return lastOk;
}

}  // namespace

// A cut line never reaches the importer, so a truncated amount or text cannot be saved as if it
// were whole.
bool importJournalFile(PairImporter& importer, PairLineReader& reader, ImportLog& log) {
  return importFile(reader, log, [&](const PairFileLine& line, bool cut) {
    // A cut line is of another file: it fails whatever its first part holds.
    if (cut)
      return failed(kNotTransaction, rawField(line.text, 2, {true, true}).value_or(QString()));
    return importer.journalLine(line);
  });
}

bool importBankFile(PairImporter& importer, PairLineReader& reader, ImportLog& log) {
  return importFile(reader, log, [&](const PairFileLine& line, bool cut) {
    // An empty text cannot hold the fields of a bank line, so it takes the unreadable path in
    // bankLine(). No number is found in it, and the error line names the number of the line
    // before.
    if (cut) return importer.bankLine(PairFileLine{line.number, QString()});
    return importer.bankLine(line);
  });
}

}  // namespace tools
