/*
 * Posts one accepted statement line into the cash book and tells which lines and references are
 * already there. The posting settles the signs, checks the values, builds the linking keys and
 * tests the reference, all before its first write. It then works inside one transaction: a cheque
 * adds a payment header and line, each posting changes the bank balance and adds a bank
 * transaction and a journal line, and the reason may add a client receipt or raise a supplier
 * charge. The duplicate check for a loaded file only reads, and relies on the date, amount and
 * narrative exactly as the posting stores them.
 */
#include "banking/CBImport_post.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

#include "banking/CBChqEnt_post.h"
#include "banking/PaymentRows.h"
#include "cashbook/BankTranRules.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/transaction.h"

namespace banking {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace Cliledg = data::tables::Cliledg;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;

using rows::num;

namespace {

// Text cut to the width of its field: statement narratives run longer than the fields.
void setText(data::RowEdit<data::Table>& row, const data::Field& field, const QString& text) {
  row.set(field, text.left(field.width));
}

struct LedgerAccount {
  QString link;  // `LINKCODE`, "0" at company level
  // "EXP" turns the signs of the journal line and "INC" marks it as income; with other codes the
  // journal's `TRANTYPE` is left unset.
  QString typeCode;
  bool gstApplies = false;
};

// The company's active ledger account `code`.
std::optional<LedgerAccount> readLedger(data::Connection& conn, int coyCode, const QString& code) {
  // An empty code finds no account, without a query being run.
  if (code.isEmpty()) return std::nullopt;
  data::Query q(conn);
  // If the code occurs more than once among the active accounts, the lowest `RECNO` wins, so
  // repeated calls pick the same row.
  q.setSql({QStringLiteral("SELECT * FROM CBACCDET WHERE COYCODE =:sCoyCode"),
            QStringLiteral("AND ACCTCODE =:sAcctCode AND ACTACTIVE = 1 ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  LedgerAccount a;
  a.link = q.asString(CBAccDet::LINKCODE).trimmed();
  // A blank link counts as company level, so the keys built from it do not start with an empty
  // part.
  if (a.link.isEmpty()) a.link = common::kCompanyLinkCode.toString();
  a.typeCode = q.asString(CBAccDet::TYPECODE).trimmed();
  a.gstApplies = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
  return a;
}

// (5): a payment header of the company carries n, as `TRANNUM` or `CHEQUENO` in any form. Headers
// have no tag on `TRANNUM`: the candidates come through `CHQBNKCOY` (n leads it) and `CHEQUENO`.
bool headerHolds(data::Connection& conn, int coyCode, qint64 n) {
  const QString coy = common::coyText(coyCode);
  // Both indexes below only narrow the candidates. This test decides: the row must belong to the
  // company, and the number may match as an integer or as a cheque number read from text.
  auto hit = [&](const data::Table& t) {
    if (t.asString(CBChhdr::COYCODE).trimmed() != coy) return false;
    return t.asInteger(CBChhdr::TRANNUM) == n ||
           paymentNumber(t.asString(CBChhdr::CHEQUENO)) == std::optional<qint64>(n);
  };
  data::Table byKey(conn, CBChhdr::kTable, CBChhdr::CHQBNKCOY);
  byKey.open();
  // The dash closes the number: for 12 the prefix is "12-", which does not match a key beginning
  // "123-".
  const QString prefix = num(n) + u'-';
  if (byKey.seek(prefix, data::SeekMode::kPartial))
    for (; !byKey.eof() && byKey.asString(CBChhdr::CHQBNKCOY).startsWith(prefix); byKey.next())
      if (hit(byKey)) return true;
  // Another program may have kept a cheque number with leading zeros: each width is one seek.
  data::Table byCheque(conn, CBChhdr::kTable, CBChhdr::CHEQUENO);
  byCheque.open();
  // For 45 in a field five characters wide the keys tried are "45", "045", "0045" and "00045". A
  // number already wider than the field is not sought at all.
  for (QString key = num(n); key.size() <= CBChhdr::CHEQUENO.width; key.prepend(u'0')) {
    if (!byCheque.seek(key)) continue;
    for (; !byCheque.eof() && byCheque.asString(CBChhdr::CHEQUENO).trimmed() == key;
         byCheque.next())
      if (hit(byCheque)) return true;
  }
  // Reached only when neither index gave a row of this company with the number.
  return false;
}

// Looks in up to four places and stops at the first hit. Three tests compare the number `n`; the
// bank transaction lookup compares `typed`, because a posting other than a cheque keeps its
// reference as entered. "0012" and "12" therefore make different keys there, while the number
// tests treat both as 12.
bool referenceInUse(data::Connection& conn, const ImportValues& v, const rows::BankAccount& account,
                    qint64 n, const QString& typed) {
  // Only a cheque draws on the payment numbers, so a deposit is not stopped by this test.
  if (v.type == ImportType::kCheque && numberInUse(conn, v.coyCode, n)) return true;
  if (cashbook::refNoTaken(conn, v.coyCode, account.link, n)) return true;
  data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::BNKTRNLNK);
  trans.open();
  const QString tranLink = common::joinKey({account.bankCode, account.acctNo, typed});
  // This key holds bank, account and reference but no company, so the company has to be compared
  // on each row that shares it.
  if (trans.seek(tranLink))
    for (; !trans.eof() && trans.asString(CBBnkTr::BNKTRNLNK).trimmed() == tranLink; trans.next())
      if (trans.asInteger(CBBnkTr::COYCODE) == v.coyCode) return true;
  return headerHolds(conn, v.coyCode, n);
}

// `PAYMETHOD` of a receipt by the position of its source in the import window's list.
constexpr const char* kPayMethods[] = {"EFTPOS", "CC", "CSH", "EF", "CHQ", "AP", "DC", "DD"};

// These types have their amount and tax forced negative by the posting, whatever sign was entered.
// Deposits and interest keep the sign they came with.
bool moneyOut(ImportType type) {
  return type == ImportType::kWithdrawal || type == ImportType::kCheque ||
         type == ImportType::kFees;
}

// Fees leave the switch and use the last return, which also gives every path a value.
QString tranTypeCode(ImportType type) {
  switch (type) {
    case ImportType::kDeposit:
      return QStringLiteral("DEP");
    case ImportType::kWithdrawal:
      return QStringLiteral("WD");
    case ImportType::kCheque:
      return rows::kChq;
    case ImportType::kInterest:
      return QStringLiteral("INT");
    case ImportType::kFees:
      break;
  }
  return QStringLiteral("FEES");
}

// (7): every key the posting writes fits its field whole. A key cut short would match nothing
// (the duplicate test looks for `BNKTRNLNK`, a receipt and its line find each other by `REF`).
bool keysFit(const ImportValues& v, const QString& link, const QString& ref,
             const QString& bnkLinkNo, const QString& bnkTrnLnk, const QString& srchCode) {
  const auto fits = [](const data::Field& f, const QString& value) {
    return value.size() <= f.width;
  };
  // The last test is deliberately crosswise: the bank transaction's `BNKTRNLNK` takes the key
  // without the company, while the journal's field of the same name takes the one with it.
  if (!fits(CBActTr::REF, ref) || !fits(CBActTr::SRCHCODE, srchCode) ||
      !fits(CBActTr::BNKLINKNO, bnkLinkNo) || !fits(CBActTr::BNKTRNLNK, bnkTrnLnk) ||
      !fits(CBBnkTr::BNKTRNLNK, bnkLinkNo))
    return false;
  const QString cli = v.cliCode.trimmed();
  const QString job = v.jobCode.trimmed();
  if (v.type == ImportType::kCheque) {
    // A supplier takes precedence over a client, as in the cheque line itself. The fields that the
    // posting leaves empty are tested as empty text.
    const bool withSupplier = !v.supplier.trimmed().isEmpty();
    const bool client = !withSupplier && !cli.isEmpty();
    if (!fits(CBChqDet::INVSUPCOY, withSupplier ? v.invSupCoy.trimmed() : QString()) ||
        !fits(CBChqDet::INVOICENO, withSupplier
                                       ? v.supplierInvoice.trimmed()
                                       : (client ? v.clientInvoice.trimmed() : QString())) ||
        !fits(CBChqDet::CLICODE, client ? cli : QString()) ||
        !fits(CBChqDet::JOBNO, client ? job : QString()))
      return false;
  }
  // Receipt keys matter only when a receipt will be written, which needs both the reason and an
  // invoice number.
  if (v.reason == ImportReason::kClientInvoice && !v.clientInvoice.trimmed().isEmpty()) {
    const QString coy = common::coyText(v.coyCode);
    if (!fits(Tranjou::REF, srchCode) || !fits(Tranjou::BNKTRNLNK, bnkTrnLnk) ||
        !fits(Tranjou::CLICODE, cli) || !fits(Tranjou::CLIENTCOY, common::joinKey({cli, coy})) ||
        !fits(Tranjou::INVOICENO, v.clientInvoice.trimmed()) || !fits(Tranjou::CLIJOBNO, job) ||
        !fits(Tranjou::CLIJOBLINK, job.isEmpty() ? QString() : job + u'\\' + link))
      return false;
  }
  return true;
}

}  // namespace

// Only three refusals have a text here. For the others the result is empty, and the caller has to
// tell them apart by the code.
QString importRefusalText(ImportRefusal refusal, const QString& reference) {
  switch (refusal) {
    case ImportRefusal::kNoAmount:
      return QStringLiteral("Please make sure there is an amount to save.");
    case ImportRefusal::kKeyTooLong:
      return QStringLiteral("Cannot import! Reference number ") + reference +
             QStringLiteral(" makes a key longer than its field.");
    case ImportRefusal::kReferenceInUse:
      return QStringLiteral("Cannot import! Reference number ") + reference +
             QStringLiteral(" already exists!");
    default:
      return {};
  }
}

// The checks run in a fixed order and the first failure is the one returned, so with several
// faults the user learns of one at a time. Nothing is written until the reference test inside the
// transaction has passed.
ImportOutcome saveTransaction(data::Connection& conn, const ImportValues& v) {
  // Infinite or undefined amounts become zero and are then turned down as no amount. So is
  // anything that rounds to zero cents, such as 0.004.
  double x = std::isfinite(v.amount) ? common::roundCents(v.amount) : 0.0;
  double t = std::isfinite(v.tax) ? common::roundCents(v.tax) : 0.0;
  if (x == 0.0) return {ImportRefusal::kNoAmount};
  // From here on the sign of `x` is the direction of the money: a withdrawal of 110.00 with tax
  // 10.00 becomes -110.00 and -10.00. The amounts stored below all derive from these two values.
  if (moneyOut(v.type)) {
    x = -std::abs(x);
    t = -std::abs(t);
  }
  // A number is required for every type, not just cheques, since `TRANNUM` and the account's
  // counter are filled from it.
  const auto n = paymentNumber(v.reference);
  if (!n) return {ImportRefusal::kBadReference};
  const bool cheque = v.type == ImportType::kCheque;
  // A cheque's keys carry its number as the payment records find it.
  const QString ref = cheque ? num(*n) : v.reference.trimmed();
  const auto account = rows::readAccount(conn, v.coyCode, v.acctNo);
  // The account is read by company and number alone, so the bank given with it must be compared
  // separately.
  if (!account || account->bankCode != v.bankCode.trimmed()) return {ImportRefusal::kNoBankAccount};
  const QString acctCode = v.acctCode.trimmed();
  const auto ledger = readLedger(conn, v.coyCode, acctCode);
  if (!ledger) return {ImportRefusal::kNoLedgerAccount};
  if (!v.date.isValid()) return {ImportRefusal::kNoDate};
  const auto company = data::readCompany(conn, v.coyCode);
  // Tax is recorded only if the company and the ledger account both use it. Otherwise the tax
  // fields are stored as zero, even when a tax amount was entered.
  const bool gst = company && company->gstEnabled && ledger->gstApplies;
  const bool expense = ledger->typeCode == u"EXP";

  const QString coy = common::coyText(v.coyCode);
  const QString& bank = account->bankCode;
  const QString& acct = account->acctNo;
  const QString& link = ledger->link;
  const QString fullCode = common::fullCode(link, acctCode);
  // The first key names the transaction within its bank account, the second adds the company, and
  // the third names it within the ledger account. `referenceInUse` rebuilds the first in the same
  // order to find earlier postings, so its parts must not be rearranged here alone.
  const QString bnkLinkNo = common::joinKey({bank, acct, ref});
  const QString bnkTrnLnk = common::joinKey({bank, acct, ref, coy});
  const QString srchCode = common::joinKey({link, acctCode, ref});
  if (!keysFit(v, link, ref, bnkLinkNo, bnkTrnLnk, srchCode)) return {ImportRefusal::kKeyTooLong};

  // The list covers every table written below; keep it in step when a write to another table is
  // added.
  data::Transaction txn(conn, {CBActTr::kTable, CBBnkAct::kTable, CBBnkTr::kTable, CBChhdr::kTable,
                               CBChqDet::kTable, Cliledg::kTable, Creditors::kTable,
                               data::tables::CBCrDet::kTable, Debtors::kTable, Tranjou::kTable});
  // Asked again even if `referenceTaken` said no earlier, because the number may have been used
  // since. Asking inside the transaction ties the answer to the rows that depend on it.
  if (referenceInUse(conn, v, *account, *n, v.reference.trimmed()))
    return {ImportRefusal::kReferenceInUse};

  if (cheque) {
    // The payee is either the supplier or the miscellaneous one. With a supplier the client fields
    // on the payment line stay empty, even if a client was chosen.
    const bool withSupplier = !v.supplier.trimmed().isEmpty();
    rows::Payee payee;
    payee.kind = withSupplier ? rows::PayeeKind::kSupplier : rows::PayeeKind::kMisc;
    payee.text = withSupplier ? v.supplier.trimmed() : rows::kMisc;
    payee.code = payee.text.left(CBChqDet::SUPPCODE.width);
    // Number, account and company in this order; the number has to lead, because `headerHolds`
    // searches by that prefix.
    const QString chqBnkCoy = common::joinKey({num(*n), acct, coy});
    data::Table headers(conn, CBChhdr::kTable);
    headers.open();
    {
      auto row = data::appendRow(headers);
      rows::setHeaderKeys(row, v.coyCode, acct, PayType::kCheque, *n, payee);
      row.set(CBChhdr::LINKCODE, link);
      row.set(CBChhdr::COYCODE, coy);
      row.set(CBChhdr::NUMLINES, 1);
      row.set(CBChhdr::TRANTYPE, rows::kChq);
      row.set(CBChhdr::ACCTCODE, acct);
      row.set(CBChhdr::FULLCODE, common::joinKey({coy, acct}));
      row.set(CBChhdr::BANKCODE, bank);
      row.set(CBChhdr::CHQDATE, v.date);
      // Payment records hold amounts as positive figures. A cheque's `x` is always negative here,
      // so -110.00 is stored as 110.00; the tax below follows the same rule.
      row.set(CBChhdr::AMOUNT, -x);
      row.set(CBChhdr::BUSAMT, 0.0);
      row.set(CBChhdr::GSTAMT, gst ? -t : 0.0);
      row.set(CBChhdr::CONFIRMED, 0);
      row.set(CBChhdr::GSTCALC, 0);
      row.post();
    }
    data::Table lines(conn, CBChqDet::kTable);
    lines.open();
    auto row = data::appendRow(lines);
    rows::setLineKeys(row, v.coyCode, chqBnkCoy, *n, payee);
    // Invoice, client and job are filled from the client side only when there is no supplier and a
    // client code is present.
    const bool client = !withSupplier && !v.cliCode.trimmed().isEmpty();
    row.set(CBChqDet::LINKCODE, link);
    setText(row, CBChqDet::INVSUPCOY, withSupplier ? v.invSupCoy.trimmed() : QString());
    setText(row, CBChqDet::INVOICENO,
            withSupplier ? v.supplierInvoice.trimmed()
                         : (client ? v.clientInvoice.trimmed() : QString()));
    setText(row, CBChqDet::CLICODE, client ? v.cliCode.trimmed() : QString());
    setText(row, CBChqDet::JOBNO, client ? v.jobCode.trimmed() : QString());
    setText(row, CBChqDet::SUPPCODE, payee.code);
    row.set(CBChqDet::COYCODE, v.coyCode);
    row.set(CBChqDet::GSTCALC, 0);
    row.set(CBChqDet::HASGST, gst ? 1 : 0);
    row.set(CBChqDet::LINENO, 1);
    setText(row, CBChqDet::BANKACCT, acct);
    setText(row, CBChqDet::ACCTNO, acctCode);
    row.set(CBChqDet::CHQDATE, v.date);
    setText(row, CBChqDet::NARRATIVE, v.narrative);
    row.set(CBChqDet::STATUS, QStringLiteral("P"));
    row.set(CBChqDet::DOM_AMT, 0.0);
    row.set(CBChqDet::BUS_AMT, 0.0);
    row.set(CBChqDet::TOT_AMT, std::abs(x));
    row.set(CBChqDet::GSTAMT, gst ? std::abs(t) : 0.0);
    row.post();
  }

  {
    data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
    accounts.open();
    auto row = rows::editAccount(accounts, account->link);
    // The signed amount is added to the stored balance: 500.00 with -110.00 gives 390.00. Rounding
    // each time keeps binary fractions from building up over many postings.
    row.set(CBBnkAct::CURRBAL, common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + x));
    // A counter never goes back: a number below it would be proposed again, only to be refused.
    const data::Field& counter = cheque ? CBBnkAct::LASTCHQ : CBBnkAct::LASTREFNO;
    // With a counter at 120, number 115 leaves it at 120 and number 130 moves it to 130.
    row.set(counter, qlonglong(std::max(accounts.asInteger(counter), *n)));
    row.post();
  }

  {
    data::Table trans(conn, CBBnkTr::kTable);
    trans.open();
    auto row = data::appendRow(trans);
    row.set(CBBnkTr::LINKCODE, link);
    row.set(CBBnkTr::BANKCODE, bank);
    row.set(CBBnkTr::COYCODE, v.coyCode);
    row.set(CBBnkTr::BRANCH, 0);
    row.set(CBBnkTr::BANKACCT, acct);
    setText(row, CBBnkTr::BNKTRNLNK, bnkLinkNo);
    row.set(CBBnkTr::TRANTYPE, tranTypeCode(v.type));
    // Stored with its sign, unlike the payment records. `importedBefore` compares this value in
    // cents, so a change of sign here would stop posted lines from being recognised.
    row.set(CBBnkTr::AMOUNT, x);
    setText(row, CBBnkTr::SOURCE, cheque ? QStringLiteral("CHEQUE") : v.source.trimmed());
    setText(row, CBBnkTr::PURPOSE, acctCode);
    setText(row, CBBnkTr::FULLCODE, fullCode);
    row.set(CBBnkTr::CSHACCDET, 0);
    row.set(CBBnkTr::BANKLINK, account->link);
    setText(row, CBBnkTr::FULLLINK, common::joinKey({bank, acct, link}));
    row.set(CBBnkTr::TRANNUM, qlonglong(*n));
    row.set(CBBnkTr::TRANDATE, v.date);
    // Part of the match in `importedBefore`, which cuts the file's narrative to this field's width
    // before comparing.
    setText(row, CBBnkTr::REASON, v.narrative);
    row.set(CBBnkTr::CONFIRMED, 0);
    row.set(CBBnkTr::RECONCILED, 0);
    row.post();
  }

  {
    data::Table journal(conn, CBActTr::kTable);
    journal.open();
    auto row = data::appendRow(journal);
    row.set(CBActTr::TRANNUM, qlonglong(*n));
    row.set(CBActTr::COYCODE, coy);
    row.set(CBActTr::BRANCH, 0);
    setText(row, CBActTr::REF, ref);
    row.set(CBActTr::LINKCODE, link);
    row.set(CBActTr::HASBNKACCT, 1);
    row.set(CBActTr::BANKACCT, acct);
    setText(row, CBActTr::BNKLINKNO, bnkLinkNo);
    setText(row, CBActTr::BNKTRNLNK, bnkTrnLnk);
    row.set(CBActTr::LINENO, 1);
    setText(row, CBActTr::SRCHCODE, srchCode);
    // Any other type code leaves `TRANTYPE` unset.
    if (expense)
      row.set(CBActTr::TRANTYPE, QStringLiteral("E"));
    else if (ledger->typeCode == u"INC")
      row.set(CBActTr::TRANTYPE, QStringLiteral("I"));
    setText(row, CBActTr::ACCTCODE, acctCode);
    setText(row, CBActTr::FULLCODE, fullCode);
    row.set(CBActTr::TRANDATE, v.date);
    setText(row, CBActTr::DESC, v.narrative);
    row.set(CBActTr::GSTCALC, 0);
    row.set(CBActTr::ZERORATED, 0);
    // A cheque's line is a payment line, as cheque entry writes one: `REASON` "CHQ" and the
    // amounts whole, the reason saying which way they go.
    row.set(CBActTr::REASON, cheque ? rows::kChq : tranTypeCode(v.type));
    row.set(CBActTr::BUSAMT, 0.0);
    row.set(CBActTr::HASGST, gst ? 1 : 0);
    // The tax takes the same sign as the amount below, so the two can be added up together.
    row.set(CBActTr::GSTAMT, !gst ? 0.0 : cheque ? std::abs(t) : (expense ? -t : t));
    // For an expense account the sign is turned, so that spending counts up: a withdrawal of
    // 110.00 is stored as 110.00, and a refund of 110.00 paid in as -110.00. Other accounts keep
    // the bank's sign, so income of 110.00 stays 110.00.
    row.set(CBActTr::AMOUNT, cheque ? std::abs(x) : (expense ? -x : x));
    row.post();
  }

  const QString invoice = v.clientInvoice.trimmed();
  // Reason and invoice number decide this, not the transaction type. The receipt and both totals
  // below take `x` with its sign, so money going out lowers what the client has paid.
  if (v.reason == ImportReason::kClientInvoice && !invoice.isEmpty()) {
    const QString cli = v.cliCode.trimmed();
    const QString job = v.jobCode.trimmed();
    {
      data::Table receipts(conn, Tranjou::kTable);
      receipts.open();
      auto row = data::appendRow(receipts);
      row.set(Tranjou::COYCODE, coy);
      row.set(Tranjou::PAYEE, QStringLiteral("C"));
      setText(row, Tranjou::REF, srchCode);
      setText(row, Tranjou::BANKLINK, account->link);
      setText(row, Tranjou::BNKTRNLNK, bnkTrnLnk);
      setText(row, Tranjou::CLICODE, cli);
      setText(row, Tranjou::CLIENTCOY, common::joinKey({cli, coy}));
      setText(row, Tranjou::INVOICENO, invoice);
      // Without a job both fields stay unset, rather than holding a link that begins with the
      // separator.
      if (!job.isEmpty()) {
        setText(row, Tranjou::CLIJOBNO, job);
        setText(row, Tranjou::CLIJOBLINK, job + u'\\' + link);
      }
      setText(row, Tranjou::LINKCODE, link);
      setText(row, Tranjou::ACCTCODE, acctCode);
      setText(row, Tranjou::NARRATIVE, v.narrative);
      row.set(Tranjou::PAY_DATE, v.date);
      row.set(Tranjou::AMOUNT, x);
      row.set(Tranjou::GSTAMT, gst ? t : 0.0);
      row.set(Tranjou::GSTCALC, 0);
      row.set(Tranjou::ZERORATED, 0);
      row.set(Tranjou::DEPOSITED, 1);
      // The position indexes an eight-entry list, so 0 gives "EFTPOS" and 7 gives "DD". A position
      // outside it leaves `PAYMETHOD` unset instead of reading past the array.
      if (v.sourcePosition >= 0 && v.sourcePosition < qsizetype(std::size(kPayMethods)))
        row.set(Tranjou::PAYMETHOD, QString::fromLatin1(kPayMethods[v.sourcePosition]));
      row.post();
    }
    data::Table ledgers(conn, Cliledg::kTable, Cliledg::CLIENTCOY);
    ledgers.open();
    const QString clientCoy = common::joinKey({cli, coy});
    // A client without a ledger row is no error: the receipt stands and this total is simply not
    // updated.
    if (ledgers.seek(clientCoy)) {
      for (; !ledgers.eof() && ledgers.asString(Cliledg::CLIENTCOY).trimmed() == clientCoy;
           ledgers.next()) {
        if (ledgers.asString(Cliledg::COYCODE).trimmed() != coy) continue;
        auto row = data::editRow(ledgers);
        row.set(Cliledg::YTDPAID, common::roundCents(ledgers.asFloat(Cliledg::YTDPAID) + x));
        row.post();
        // One ledger row takes the payment; going on would count it again on a further row with
        // the same key.
        break;
      }
    }
    data::Table debts(conn, Debtors::kTable, Debtors::INVCLILNK);
    debts.open();
    // The invoice is found by number, client and company together, as the number alone need not be
    // unique. If it is not found, the rest of the posting still goes through.
    if (debts.seek(common::joinKey({invoice, cli, coy}))) {
      auto row = data::editRow(debts);
      row.set(Debtors::AMTPAID, common::roundCents(debts.asFloat(Debtors::AMTPAID) + x));
      row.post();
    }
  }

  const QString charge = v.invSupCoy.trimmed();
  // Applies to any type of transaction with this reason, so a supplier paid by plain withdrawal is
  // credited as well as one paid by cheque.
  if (v.reason == ImportReason::kPayingSupplier && !charge.isEmpty()) {
    data::Table charges(conn, Creditors::kTable, Creditors::INVSUPCOY);
    charges.open();
    if (charges.seek(charge)) {
      for (; !charges.eof() && charges.asString(Creditors::INVSUPCOY).trimmed() == charge;
           charges.next()) {
        if (charges.asString(Creditors::COYCODE).trimmed() != coy) continue;
        auto row = data::editRow(charges);
        // Money paid out is negative, so subtracting raises the paid total: 50.00 less -110.00
        // gives 160.00. Only the first matching row of the company is changed.
        row.set(Creditors::AMTPAID, common::roundCents(charges.asFloat(Creditors::AMTPAID) - x));
        row.post();
        break;
      }
    }
  }
  // The single commit comes after the last write, so records, balances and totals are accepted
  // together.
  txn.commit();
  return {ImportRefusal::kNone, *n};
}

}  // namespace banking

namespace banking {

// Asks the posting's own question without writing anything. False also comes back for a reference
// that is no number or an account that does not match, so it does not promise that the posting
// will succeed; `saveTransaction` reports those cases itself.
bool referenceTaken(data::Connection& conn, const ImportValues& v) {
  const auto n = paymentNumber(v.reference);
  if (!n) return false;
  const auto account = rows::readAccount(conn, v.coyCode, v.acctNo);
  if (!account || account->bankCode != v.bankCode.trimmed()) return false;
  return referenceInUse(conn, v, *account, *n, v.reference.trimmed());
}

// Matches by content rather than reference and by count rather than mere presence. If the file has
// two identical fees on one day and one is stored, the first is marked and the second stays open.
// The result has one entry per line, in the order given.
std::vector<bool> importedBefore(data::Connection& conn, int coyCode, const QString& bankCode,
                                 const QString& acctNo, const std::vector<ImportedKey>& lines) {
  std::vector<bool> hit(lines.size(), false);
  QDate from, to;
  for (const ImportedKey& k : lines) {
    // Lines without a valid date neither widen the range nor get matched; their entry stays false.
    if (!k.date.isValid()) continue;
    if (!from.isValid() || k.date < from) from = k.date;
    if (!to.isValid() || k.date > to) to = k.date;
  }
  if (!from.isValid()) return hit;
  // The stored rows of the file's days, counted per key; each line takes one.
  using Key = std::tuple<qint64, qint64, QString>;
  // Day and cents are whole numbers, so equal amounts compare equal, which floating values would
  // not guarantee.
  std::map<Key, int> stored;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT TRANDATE, AMOUNT, REASON FROM CBBNKTR"),
            QStringLiteral("WHERE BANKLINK = :sLink AND TRANDATE BETWEEN :dFrom AND :dTo")});
  // Must have the same form as the link that the posting writes to `BANKLINK`: company, bank,
  // account.
  q.setString(QStringLiteral("sLink"),
              common::joinKey({common::coyText(coyCode), bankCode.trimmed(), acctNo.trimmed()}));
  q.setDate(QStringLiteral("dFrom"), from);
  q.setDate(QStringLiteral("dTo"), to);
  q.open();
  // Rounding matters when turning amounts into cents: 0.29 times 100 comes out just under 29, and
  // cutting it off would give 28.
  for (; !q.eof(); q.next())
    ++stored[{q.asDate(CBBnkTr::TRANDATE).toJulianDay(),
              std::llround(q.asFloat(CBBnkTr::AMOUNT) * 100.0),
              q.asString(CBBnkTr::REASON).trimmed()}];
  if (stored.empty()) return hit;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ImportedKey& k = lines[i];
    if (!k.date.isValid()) continue;
    // As the posting stores it: cut to the field.
    const QString reason = k.narrative.left(CBBnkTr::REASON.width).trimmed();
    // `cents` must carry the sign the posting stores, negative for money out, or the line is not
    // found.
    const auto it = stored.find({k.date.toJulianDay(), k.cents, reason});
    if (it == stored.end() || it->second == 0) continue;
    // Uses up one stored row, so it cannot also account for a later identical line.
    --it->second;
    hit[i] = true;
  }
  return hit;
}

}  // namespace banking
