/*
 * Applies the rules for journal accounts, the control rows, journal entries and their posting.
 * Entries wait in CBJOUTRAN with JPOSTED 0 until postJournal copies them to CBACTTR and marks them
 * posted. The unposted entries of one account form a batch under one journal number, which
 * journalNumberFor takes from the batch or from the control row. Each change to a batch ends by
 * writing its new balance to the account's JCURRBAL. The writing functions work inside a
 * transaction and commit last, so a refusal returns with nothing committed.
 */
#include "gst/JournalRules.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBDepCntr.h"
#include "data/tables/CBJouCntr.h"
#include "data/tables/CBJouTran.h"
#include "data/tables/CBJournal.h"
#include "data/transaction.h"

namespace gst {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBDepCntr = data::tables::CBDepCntr;
namespace CBJouCntr = data::tables::CBJouCntr;
namespace CBJouTran = data::tables::CBJouTran;
namespace CBJournal = data::tables::CBJournal;

namespace {

const QString kJnl = QStringLiteral("JNL");
// Fills both bank link columns of posted lines, which are written with HASBNKACCT 0.
const QString kBankLink = QStringLiteral("1-1-1");

// The company's journal accounts.
class JournalAccounts {
 public:
  // The filter is set before the table is opened, so find sees only this company's accounts and
  // the same code in another company does not match.
  JournalAccounts(data::Connection& conn, int coyCode)
      : table_(conn, CBJournal::kTable, CBJournal::COYCODE) {
    table_.setFilter(data::Filter().equal(CBJournal::COYCODE, coyCode));
    table_.open();
  }
  // Leaves the table on the row it found; editRow, writeBalance and remove then act on that row,
  // so they need a successful find first.
  bool find(const QString& code) { return table_.locate(CBJournal::JCODE, code); }
  data::Table& table() { return table_; }

 private:
  data::Table table_;
};

// The company's control row, or none.
class ControlRow {
 public:
  ControlRow(data::Connection& conn, int coyCode) : table_(conn, CBJouCntr::kTable) {
    table_.setFilter(data::Filter().equal(CBJouCntr::COYCODE, coyCode));
    table_.open();
  }
  bool exists() const { return !table_.isEmpty(); }
  // A missing row and a new row both give 0, which journalNumberFor reads as no number used yet.
  qint64 lastNo() const { return exists() ? table_.asInteger(CBJouCntr::LSTJOUNO) : 0; }
  data::Table& table() { return table_; }

 private:
  data::Table table_;
};

struct Ledger {
  QString typeCode;
  QString linkCode;
  bool gstApplies = false;
};

// An empty code and an unknown code both give no value, so callers can use the result as a test
// that the account exists.
std::optional<Ledger> readLedger(data::Connection& conn, int coyCode, const QString& code) {
  if (code.isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT TYPECODE, LINKCODE, GSTAPPLIES FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return Ledger{q.asString(CBAccDet::TYPECODE).trimmed(), q.asString(CBAccDet::LINKCODE).trimmed(),
                q.asInteger(CBAccDet::GSTAPPLIES) == 1};
}

// One unposted entry as stored.
struct Entry {
  // Identifies the stored row: saveJournalEntry compares it with the caller's number, and
  // postJournal returns to the row by it.
  uint32_t recno = 0;
  QString journalNo;
  QString linkCode;
  QString acctCode;
  QString type;
  QString description;
  QDate date;
  double amount = 0;
};

// The key must be built by journalKey, as the stored JCODECOY was. Rows already posted are left
// out, so the result is exactly the batch still open.
std::vector<Entry> unposted(data::Connection& conn, int coyCode, const QString& key) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBJOUTRAN WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND JCODECOY =:sJCodeCoy AND JPOSTED = 0")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sJCodeCoy"), key);
  q.setLive(true);  // for the record numbers
  q.open();
  std::vector<Entry> out;
  for (q.first(); !q.eof(); q.next())
    out.push_back({q.recno(), q.asString(CBJouTran::JTRANNO).trimmed(),
                   q.asString(CBJouTran::LINKCODE).trimmed(),
                   q.asString(CBJouTran::JACCTCODE).trimmed(),
                   q.asString(CBJouTran::JTYPE).trimmed(), q.asString(CBJouTran::JDESC).trimmed(),
                   q.asDate(CBJouTran::JDATE), q.asFloat(CBJouTran::JAMOUNT)});
  return out;
}

// Rounding after each addition stops binary fractions from piling up: 0.1 + 0.2 is brought back to
// 0.3, and adding -0.3 then gives exactly 0. postJournal relies on this when it compares the
// balance with 0. No entries give 0.
double balanceOf(const std::vector<Entry>& entries) {
  double sum = 0;
  for (const Entry& e : entries) sum = common::roundCents(sum + e.amount);
  return sum;
}

void writeBalance(JournalAccounts& accounts, double balance) {
  auto row = data::editRow(accounts.table());
  row.set(CBJournal::JCURRBAL, common::roundCents(balance));
  row.post();
}

// Types other than INC and EXP give an empty string, which saveJournalEntry takes as a sign to
// leave JTYPE alone.
QString typeLetter(const QString& typeCode) {
  if (typeCode == u"INC") return QStringLiteral("I");
  if (typeCode == u"EXP") return QStringLiteral("E");
  return {};
}

}  // namespace

// Does not trim the code, so callers pass it trimmed; a stray space would give a key that matches
// no stored entry.
QString journalKey(const QString& code, int coyCode) {
  return common::joinKey({code, common::coyText(coyCode)});
}

// Adding refuses a code the company already has, and editing refuses one it lacks. The code itself
// cannot be changed here: on an edit it only serves to find the row.
JournalAccountRefusal storeJournalAccount(data::Connection& conn, int coyCode,
                                          const JournalAccountValues& account, bool adding) {
  const QString code = account.code.trimmed();
  if (code.isEmpty()) return JournalAccountRefusal::kNoCode;
  data::Transaction txn(conn);
  JournalAccounts accounts(conn, coyCode);
  const bool found = accounts.find(code);
  if (adding && found) return JournalAccountRefusal::kDuplicate;
  if (!adding && !found) return JournalAccountRefusal::kNotFound;
  auto row = adding ? data::appendRow(accounts.table()) : data::editRow(accounts.table());
  // Company, code and key are written once, because entries refer to the account by them. The
  // balance starts at 0 and later changes only through writeBalance, so an edit does not touch it.
  if (adding) {
    row.set(CBJournal::COYCODE, coyCode);
    row.set(CBJournal::JCODE, code);
    row.set(CBJournal::JCURRBAL, 0.0);
    row.set(CBJournal::JCODECOY, journalKey(code, coyCode));
  }
  row.set(CBJournal::JDESC, account.description);
  row.set(CBJournal::JDEFDRLNK, account.defaultDebit.trimmed());
  row.set(CBJournal::JDEFCRLNK, account.defaultCredit.trimmed());
  row.post();
  txn.commit();
  return JournalAccountRefusal::kNone;
}

JournalAccountRefusal deleteJournalAccount(data::Connection& conn, int coyCode,
                                           const QString& code) {
  data::Transaction txn(conn);
  JournalAccounts accounts(conn, coyCode);
  if (code.trimmed().isEmpty() || !accounts.find(code.trimmed()))
    return JournalAccountRefusal::kNotFound;
  // There is no test on JPOSTED, so posted entries block the deletion as well as open ones. One
  // row is enough to decide, hence the limit.
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT JCODE FROM CBJOUTRAN WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND JCODE =:sJCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sJCode"), code.trimmed());
  q.open();
  if (!q.isEmpty()) return JournalAccountRefusal::kHasEntries;
  accounts.table().remove();
  txn.commit();
  return JournalAccountRefusal::kNone;
}

// Creates whichever of the two rows is missing and updates the other, both under one commit, so
// the period and the accounts are stored together.
void storeJournalControl(data::Connection& conn, int coyCode, const JournalControlValues& control,
                         const QString& busName) {
  data::Transaction txn(conn, {CBJouCntr::kTable, CBDepCntr::kTable});
  ControlRow ctl(conn, coyCode);
  const bool creating = !ctl.exists();
  {
    auto row = creating ? data::appendRow(ctl.table()) : data::editRow(ctl.table());
    if (creating) {
      row.set(CBJouCntr::COYCODE, coyCode);
      // Set only on creation; writing it on an edit would restart the journal numbers whenever the
      // period is changed.
      row.set(CBJouCntr::LSTJOUNO, 0);
    }
    row.set(CBJouCntr::PER_BEG, control.periodBegin);
    row.set(CBJouCntr::PER_END, control.periodEnd);
    row.set(CBJouCntr::JDESC, control.description);
    row.set(CBJouCntr::CURR_YEAR, control.currentYear);
    row.post();
  }
  data::Table dep(conn, CBDepCntr::kTable);
  dep.setFilter(data::Filter().equal(CBDepCntr::COYCODE, coyCode));
  dep.open();
  const bool newDep = dep.isEmpty();
  auto row = newDep ? data::appendRow(dep) : data::editRow(dep);
  // An existing depreciation row keeps its other columns; only the two account codes below are
  // replaced.
  if (newDep) {
    row.set(CBDepCntr::DEPDESC, QStringLiteral("Depreciation control for  ") + busName);
    row.set(CBDepCntr::COYCODE, coyCode);
    row.set(CBDepCntr::LINKCODE, common::kCompanyLinkCode.toString());
  }
  row.set(CBDepCntr::CAPCODE3, control.loanAccount.trimmed());
  row.set(CBDepCntr::CAPCODE4, control.prepaidTaxAccount.trimmed());
  row.post();
  txn.commit();
}

// Entries of an open batch share one number, so the first one supplies it. With a last number of
// 41 and no open entries the result is 42; further entries repeat 42 until the batch is posted,
// and the next batch takes a later number. Nothing is reserved here: saveJournalEntry records the
// number.
qint64 journalNumberFor(data::Connection& conn, int coyCode, const QString& journalCode) {
  const auto entries = unposted(conn, coyCode, journalKey(journalCode.trimmed(), coyCode));
  if (!entries.empty()) return entries.front().journalNo.toLongLong();
  const qint64 last = ControlRow(conn, coyCode).lastNo();
  return last == 0 ? kFirstJournalNo : last + 1;
}

// A recno of 0 adds an entry; another value edits that entry, which keeps its journal number. The
// checks come before the first write, and the balance is worked out after the entry is stored.
JournalEntryOutcome saveJournalEntry(data::Connection& conn, int coyCode,
                                     const JournalEntryValues& entry, uint32_t recno) {
  JournalEntryOutcome out;
  const bool adding = recno == 0;
  const QString jcode = entry.journalCode.trimmed();
  const QString key = journalKey(jcode, coyCode);
  const QString acct = entry.acctCode.trimmed();
  // Rounded before the zero test, so an amount such as 0.004 is refused as no amount.
  const double amount = common::roundCents(entry.amount);
  data::Transaction txn(conn, {CBJournal::kTable, CBJouTran::kTable, CBJouCntr::kTable});
  JournalAccounts accounts(conn, coyCode);
  if (jcode.isEmpty() || !accounts.find(jcode)) {
    out.refusal = JournalEntryRefusal::kNoJournal;
    return out;
  }
  const auto ledger = readLedger(conn, coyCode, acct);
  if (!ledger) {
    out.refusal = JournalEntryRefusal::kNoAccount;
    return out;
  }
  if (amount == 0) {
    out.refusal = JournalEntryRefusal::kNoAmount;
    return out;
  }
  // Read before the write: it shows whether an edited entry belongs to this open batch, and
  // whether a new entry is the first of its batch.
  const auto before = unposted(conn, coyCode, key);
  qint64 journalNo = 0;
  if (adding) {
    journalNo = journalNumberFor(conn, coyCode, jcode);
  } else {
    const auto it = std::find_if(before.begin(), before.end(),
                                 [&](const Entry& e) { return e.recno == recno; });
    // This also catches an entry that has been posted or that belongs to another journal account.
    if (it == before.end()) {
      out.refusal = JournalEntryRefusal::kNotFound;
      return out;
    }
    journalNo = it->journalNo.toLongLong();
  }

  data::Table entries(conn, CBJouTran::kTable);
  entries.open();
  if (!adding) entries.gotoBookmark({recno});
  {
    auto row = adding ? data::appendRow(entries) : data::editRow(entries);
    if (adding) {
      row.set(CBJouTran::COYCODE, coyCode);
      row.set(CBJouTran::JCODE, jcode);
      row.set(CBJouTran::JCODECOY, key);
      row.set(CBJouTran::JTRANNO, QString::number(journalNo));
      row.set(CBJouTran::LINKCODE, ledger->linkCode);
    }
    row.set(CBJouTran::JCRDR, entry.credit ? QStringLiteral("CR") : QStringLiteral("DR"));
    // Credits are stored positive and debits negative, so a credit of 150 and a debit of 150 sum
    // to 0 and the journal can be posted.
    row.set(CBJouTran::JAMOUNT, entry.credit ? amount : -amount);
    // Another type leaves the letter as it was.
    if (const QString letter = typeLetter(ledger->typeCode); !letter.isEmpty())
      row.set(CBJouTran::JTYPE, letter);
    row.set(CBJouTran::JACCTCODE, acct);
    row.set(CBJouTran::JDESC, entry.description);
    row.set(CBJouTran::JDATE, entry.date);
    row.set(CBJouTran::JPOSTED, 0);
    row.post();
  }
  // Read after the post, when a new row is stored, so the caller can pass the number back to edit
  // the same entry.
  out.recno = entries.recno();
  out.journalNo = journalNo;

  // Only the first entry of a batch moves the last number. If account A holds batch 42 and B holds
  // 43, writing the number on a later entry for A would set it back to 42, and 43 would be given
  // out twice.
  if (adding && before.empty()) {
    ControlRow ctl(conn, coyCode);
    if (ctl.exists()) {
      auto row = data::editRow(ctl.table());
      row.set(CBJouCntr::LSTJOUNO, qlonglong(journalNo));
      row.post();
    }
  }
  // Summed afresh from the stored rows, so adding, changing an amount and switching sides need no
  // separate arithmetic. The accounts table is still on the row found at the start.
  writeBalance(accounts, balanceOf(unposted(conn, coyCode, key)));
  txn.commit();
  return out;
}

// Only an unposted entry of this company can be removed. Its journal account comes from the row
// itself, so code and key are read before the row goes.
JournalEntryRefusal deleteJournalEntry(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Transaction txn(conn, {CBJournal::kTable, CBJouTran::kTable});
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT JCODE, JCODECOY FROM CBJOUTRAN WHERE RECNO =:iRecno"),
            QStringLiteral("AND COYCODE =:iCoyCode AND JPOSTED = 0")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return JournalEntryRefusal::kNotFound;
  const QString jcode = q.asString(CBJouTran::JCODE).trimmed();
  const QString key = q.asString(CBJouTran::JCODECOY).trimmed();
  data::Table entries(conn, CBJouTran::kTable);
  entries.open();
  entries.gotoBookmark({recno});
  entries.remove();
  JournalAccounts accounts(conn, coyCode);
  // If the journal account no longer exists there is no balance to write, and the removal is still
  // committed.
  if (accounts.find(jcode)) writeBalance(accounts, balanceOf(unposted(conn, coyCode, key)));
  txn.commit();
  return JournalEntryRefusal::kNone;
}

// Posts the whole open batch or none of it. The account must exist, have entries and balance to 0,
// and every ledger account used must still exist, since it may have been removed after the entry
// was saved.
JournalPostOutcome postJournal(data::Connection& conn, int coyCode, const QString& journalCode) {
  JournalPostOutcome out;
  const QString jcode = journalCode.trimmed();
  data::Transaction txn(conn, {CBJournal::kTable, CBJouTran::kTable, CBActTr::kTable});
  JournalAccounts accounts(conn, coyCode);
  if (jcode.isEmpty() || !accounts.find(jcode)) {
    out.refusal = JournalPostRefusal::kNoJournal;
    return out;
  }
  const auto entries = unposted(conn, coyCode, journalKey(jcode, coyCode));
  if (entries.empty()) {
    out.refusal = JournalPostRefusal::kNoEntries;
    return out;
  }
  if (balanceOf(entries) != 0) {
    out.refusal = JournalPostRefusal::kNotBalanced;
    return out;
  }
  // Every account is found before the first row is written.
  for (const Entry& e : entries) {
    if (!readLedger(conn, coyCode, e.acctCode)) {
      out.refusal = JournalPostRefusal::kNoAccount;
      out.missingAccount = e.acctCode;
      return out;
    }
  }
  // The posted lines carry the company as text, while CBJOUTRAN holds it as an integer.
  const QString coy = common::coyText(coyCode);

  data::Table lines(conn, CBActTr::kTable);
  lines.open();
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    auto row = data::appendRow(lines);
    // Lines of one batch share this number and the reference made from it: journal 42 gives
    // TRANNUM 42 and REF "JNL-42".
    row.set(CBActTr::TRANNUM, e.journalNo.toLongLong());
    row.set(CBActTr::COYCODE, coy);
    row.set(CBActTr::BRANCH, 0);
    row.set(CBActTr::REF, QStringLiteral("JNL-") + e.journalNo);
    row.set(CBActTr::HASBNKACCT, 0);
    row.set(CBActTr::BNKLINKNO, kBankLink);
    row.set(CBActTr::BNKTRNLNK, kBankLink);
    row.set(CBActTr::LINKCODE, e.linkCode);
    row.set(CBActTr::LINENO, 0);
    row.set(CBActTr::SRCHCODE, common::joinKey({e.linkCode, e.acctCode, e.journalNo}));
    row.set(CBActTr::TRANTYPE, e.type);
    row.set(CBActTr::GSTTYPE, QStringLiteral("N"));
    row.set(CBActTr::ACCTCODE, e.acctCode);
    row.set(CBActTr::FULLCODE, common::fullCode(e.linkCode, e.acctCode));
    row.set(CBActTr::TRANDATE, e.date);
    row.set(CBActTr::DESC, e.description);
    row.set(CBActTr::GSTCALC, 0);
    row.set(CBActTr::ZERORATED, 0);
    row.set(CBActTr::REASON, kJnl);
    // A journal moves its whole amount between accounts: no supply, no GST in it (5).
    row.set(CBActTr::HASGST, 0);
    // The sign set by saveJournalEntry is carried over, credits positive and debits negative, so
    // the posted lines also sum to 0.
    row.set(CBActTr::AMOUNT, e.amount);
    row.set(CBActTr::BUSAMT, e.amount);
    row.set(CBActTr::GSTAMT, 0.0);
    row.post();
  }
  data::Table stored(conn, CBJouTran::kTable);
  stored.open();
  // Marking the entries under the same commit as the new lines keeps them from being posted a
  // second time. Once marked, they can no longer be edited or deleted here, and the account's next
  // entry opens a new batch.
  for (const Entry& e : entries) {
    stored.gotoBookmark({e.recno});
    auto row = data::editRow(stored);
    row.set(CBJouTran::JPOSTED, 1);
    row.post();
  }
  // No new sum is needed: the batch balanced and has just been posted in full.
  writeBalance(accounts, 0.0);
  txn.commit();
  out.posted = int(entries.size());
  return out;
}

}  // namespace gst
