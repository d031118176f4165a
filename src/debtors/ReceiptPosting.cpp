/*
 * Posts, re-posts and deletes receipts, keeping the journal row, its cash line and the paid totals
 * of debtor, client ledger and job in step. Posting and re-posting first work everything out into
 * a Posting, then copy it to the two rows through setReceipt and setLine. Each operation makes its
 * writes in one transaction and gives its refusals before the first write. The journal's REF
 * equals the line's SRCHCODE, which is how the pair finds each other again.
 */
#include "debtors/ReceiptPosting.h"

#include <algorithm>
#include <optional>

#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"

namespace debtors {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;
namespace Clients = data::tables::Clients;
namespace Cliledg = data::tables::Cliledg;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;
namespace cliJobs = data::tables::cliJobs;

namespace {

using common::roundCents;

// The position is what callers pass as payMethod, so the order must match payMethodCaptions entry
// for entry, with CRDD last. Inserting a code in one list only would store the wrong method for
// those after it.
const QStringList kCodes = {QStringLiteral("CC"),   QStringLiteral("DC"), QStringLiteral("CSH"),
                            QStringLiteral("CHQ"),  QStringLiteral("EF"), QStringLiteral("DD"),
                            QStringLiteral("Misc"), QStringLiteral("BC"), QStringLiteral("CRDD")};

// The first row of `sql` (its last line binds :a and :b), opened live for a change.
void openLive(data::Query& q, const QStringList& sql, const QString& a, const QVariant& b) {
  q.setLive(true);
  q.setSql(sql);
  q.setString(QStringLiteral("a"), a);
  // Numeric columns need their value wrapped as qlonglong. A plain int in the QVariant would fall
  // to the text branch.
  if (b.metaType().id() == QMetaType::LongLong)
    q.setInteger(QStringLiteral("b"), b.toLongLong());
  else
    q.setString(QStringLiteral("b"), b.toString());
  q.open();
}

// Both tables are searched because a key lives in REF of the journal and in SRCHCODE of the line.
// A cash line left under the key would otherwise be taken for the new receipt's own.
bool keyTaken(data::Connection& conn, const QString& coy, const QString& ref) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM TRANJOU WHERE REF = :sRef AND COYCODE = :sCoy"),
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT RECNO FROM CBACTTR WHERE SRCHCODE = :sRef AND COYCODE = :sCoy"),
            QStringLiteral("LIMIT 1")});
  q.setString(QStringLiteral("sRef"), ref);
  q.setString(QStringLiteral("sCoy"), coy);
  q.open();
  return !q.isEmpty();
}

// Adds to a money field of the current row, or takes off with a negative value. Rounding before
// and after keeps stray fractions from building up: 10.004 raised by 5.00 is stored as 15.00. The
// query must be live and hold a row.
void raise(data::Query& q, const data::Field& f, double by) {
  auto row = data::editRow(q);
  row.set(f, roundCents(roundCents(q.asFloat(f)) + by));
  row.post();
}

// The ledger account a receipt is coded to.
struct Account {
  QString linkCode;
  qint64 branch = 0;
  bool gst = false;  // `GSTAPPLIES` 1
  int businessPercent = 100;
};

std::optional<Account> readAccount(data::Connection& conn, const QString& coy,
                                   const QString& acctCode) {
  // A blank code counts as no account without asking the table.
  if (acctCode.isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE = :sCoy AND ACCTCODE = :sAcct LIMIT 1")});
  q.setString(QStringLiteral("sCoy"), coy);
  q.setString(QStringLiteral("sAcct"), acctCode);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Account a;
  a.linkCode = q.asString(CBAccDet::LINKCODE).trimmed();
  // A branch that is blank or not a whole number becomes 0.
  a.branch = common::readWholeNumber(q.asString(CBAccDet::BRANCH).trimmed()).value_or(0);
  a.gst = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
  a.businessPercent =
      businessPercent(q.asInteger(CBAccDet::DOMESTIC), q.asInteger(CBAccDet::ALLOCPER));
  return a;
}

// Everything one receipt writes, worked out from what the window handed over and the tables.
struct Posting {
  QString coy;
  bool supplier = false;
  QString payeeCode;
  QString invoiceNo;
  QString acctCode;
  QString payeeKey;  // `CLIENTCOY`
  QString suppCoy;   // refunds: company-supplier
  Account account;
  QDate payDate;
  // Rounded to cents and never zero, since both posting functions refuse a zero amount first.
  double amount = 0;
  // This goes to the journal row and lineTax to the cash line; they differ when the receipts
  // window codes to an account with no business share.
  double receiptTax = 0;
  double lineTax = 0;
  double busAmt = 0;
  bool zeroRated = false;
  bool hasGst = false;
  bool lineLock = false;  // a new line's `GSTCALC`
  // A negative position means a method outside kCodes.
  int payMethod = 0;
  QString narrative;
  QString jobNo;
  QString jobLink;
};

// Only calculates; nothing is read or written here. Whether a supplier is registered for GST is
// not known yet, so taxBySupplier has to follow before the result is used.
Posting posting(const NewReceipt& r, const data::Company& company, const QString& coy,
                const Account& account, double amount, double tax) {
  Posting p;
  p.coy = coy;
  p.supplier = r.payee == Payee::kSupplier;
  p.payeeCode = r.cliCode.trimmed();
  p.invoiceNo = r.invoiceNo.trimmed();
  p.acctCode = r.acctCode.trimmed();
  p.payeeKey = clients::clientLinkKey(p.payeeCode, r.coyCode);
  if (p.supplier) p.suppCoy = common::joinKey({coy, p.payeeCode});
  p.account = account;
  p.payDate = r.payDate;
  p.amount = amount;
  p.zeroRated = r.zeroRated;
  const bool registered = company.gstEnabled;
  p.hasGst = registered && !r.zeroRated;
  // The tax handed over counts only if the company is registered, the receipt is not zero rated
  // and the account takes GST; otherwise 0 is stored.
  p.receiptTax = p.hasGst && account.gst ? roundCents(tax) : 0.0;
  // On payments basis, type P, a new line starts unlocked, because there a lock is the sign that a
  // return has counted it.
  const bool lockBasis = registered && company.gstType.trimmed() != u"P";
  if (r.writer == Writer::kDepositWindow) {
    // This writer sets HASGST only for an account that takes GST. The others leave it set for any
    // receipt not zero rated, with a tax of 0 if the account takes none.
    p.hasGst = p.hasGst && account.gst;
    p.lineTax = p.receiptTax;
    p.busAmt = 0.0;
    p.lineLock = lockBasis && !r.zeroRated;
  } else if (r.writer == Writer::kReceiptsWindow) {
    // Take 115.00 with tax 15.00. At 100 percent business the line gets both figures, at 60
    // percent it keeps the tax but a BUSAMT of 0, and at 0 percent both are 0.
    p.lineTax = account.businessPercent > 0 ? p.receiptTax : 0.0;
    p.busAmt = account.businessPercent == 100 ? amount : 0.0;
    p.lineLock = lockBasis && !r.zeroRated;
  } else {
    p.lineTax = p.receiptTax;
    p.busAmt = amount;
    // Unlike the other two writers, this one locks a zero-rated line as well.
    p.lineLock = lockBasis;
  }
  p.payMethod = r.payMethod;
  p.narrative = r.narrative;
  // A refund has no job, so both fields stay blank for a supplier.
  if (!p.supplier) {
    p.jobNo = r.jobNo.trimmed();
    p.jobLink = r.jobLink.trimmed();
    // The deposit window's own jobLink is ignored. Job 12 on an account with link code X gives
    // 12\X, and no job gives a blank link.
    if (r.writer == Writer::kDepositWindow)
      p.jobLink = p.jobNo.isEmpty() ? QString() : p.jobNo + u'\\' + account.linkCode;
  }
  return p;
}

// The receipt's own fields, those a re-posting writes again.
template <class Row>
void setReceipt(Row& row, const Posting& p, const QString& ref) {
  // A template, so that appended and edited rows can both be filled. Company, payee code,
  // transaction number and bank marks are left out, which is why a re-posting cannot change them.
  row.set(Tranjou::PAYEE, p.supplier ? QStringLiteral("S") : QStringLiteral("C"));
  row.set(Tranjou::CLIENTCOY, p.payeeKey);
  row.set(Tranjou::SUPPCOY, p.suppCoy);
  row.set(Tranjou::CLIJOBNO, p.jobNo);
  row.set(Tranjou::CLIJOBLINK, clients::fitted(Tranjou::CLIJOBLINK, p.jobLink));
  row.set(Tranjou::REF, ref);
  row.set(Tranjou::INVOICENO, p.invoiceNo);
  row.set(Tranjou::LINKCODE, clients::fitted(Tranjou::LINKCODE, p.account.linkCode));
  row.set(Tranjou::ACCTCODE, p.acctCode);
  row.set(Tranjou::NARRATIVE, clients::fitted(Tranjou::NARRATIVE, p.narrative));
  row.set(Tranjou::PAY_DATE, p.payDate);
  row.set(Tranjou::AMOUNT, p.amount);
  row.set(Tranjou::ZERORATED, p.zeroRated ? 1 : 0);
  row.set(Tranjou::GSTAMT, p.receiptTax);
  // A method the list does not hold (the bank import's "EFTPOS", "AP") stays as stored.
  if (p.payMethod >= 0) row.set(Tranjou::PAYMETHOD, payMethodCode(p.payMethod));
}

// The line's fields a re-posting writes again (all but the number, company and bank marks, and
// the GST lock a return set).
template <class Row>
void setLine(Row& row, const Posting& p, const QString& ref) {
  // With payee ABC and job 12 this stores ABC-12. Without a job it writes a blank, which clears
  // the job a re-posted receipt had before.
  row.set(CBActTr::CLIJOBNO,
          p.jobNo.isEmpty() ? QString()
                            : clients::fitted(CBActTr::CLIJOBNO, p.payeeCode + u'-' + p.jobNo));
  // Exactly one of the two payee fields gets the code and the other is blanked.
  row.set(CBActTr::CLIENTCODE, p.supplier ? QString() : p.payeeCode);
  row.set(CBActTr::SUPPCODE, p.supplier ? p.payeeCode : QString());
  row.set(CBActTr::TRANTYPE, QStringLiteral("I"));
  row.set(CBActTr::GSTTYPE, QStringLiteral("N"));
  // This key, together with the REASON set below, is what openLineOf searches by; changing either
  // here would cut the line off from its receipt.
  row.set(CBActTr::SRCHCODE, ref);
  row.set(CBActTr::BRANCH, p.account.branch);
  row.set(CBActTr::LINKCODE, p.account.linkCode);
  row.set(CBActTr::FULLCODE, common::fullCode(p.account.linkCode, p.acctCode));
  row.set(CBActTr::ACCTCODE, p.acctCode);
  row.set(CBActTr::DESC, clients::fitted(CBActTr::DESC, QStringLiteral("Invoice No. ") +
                                                            p.invoiceNo + u' ' + p.narrative));
  row.set(CBActTr::TRANDATE, p.payDate);
  row.set(CBActTr::AMOUNT, p.amount);
  row.set(CBActTr::BUSAMT, p.busAmt);
  row.set(CBActTr::REASON, QStringLiteral("PAY"));
  row.set(CBActTr::ZERORATED, p.zeroRated ? 1 : 0);
  row.set(CBActTr::HASGST, p.hasGst ? 1 : 0);
  row.set(CBActTr::GSTAMT, p.lineTax);
}

void appendLine(data::Connection& conn, const Posting& p, const QString& ref, qint64 n) {
  data::Query line(conn);
  line.setLive(true);
  // No row is read from this query; it only provides a live result to append to.
  line.setSql({QStringLiteral("SELECT * FROM CBACTTR WHERE RECNO = 0")});
  line.open();
  auto row = data::appendRow(line);
  row.set(CBActTr::TRANNUM, n);
  row.set(CBActTr::COYCODE, p.coy);
  // The line carries the receipt's number until banking replaces it with the deposit's.
  row.set(CBActTr::REF, QString::number(n));
  row.set(CBActTr::HASBNKACCT, 0);
  const QString unset = common::kUnsetLink.toString();
  // The links stay unset and HASBNKACCT 0 until the receipt is banked.
  row.set(CBActTr::BNKTRNLNK, unset);
  row.set(CBActTr::BNKLINKNO, unset);
  setLine(row, p, ref);
  // The lock is written here and not in setLine, so that re-posting an existing line leaves it as
  // it is.
  row.set(CBActTr::GSTCALC, p.lineLock ? 1 : 0);
  row.post();
}

// The payee's row, live: the company's client, or its supplier.
void openPayee(data::Query& q, const QString& coy, bool supplier, const QString& code) {
  // Ordering by RECNO makes the choice repeatable if a code occurs twice: the lowest record number
  // is used. The row is live because postReceipt writes the payee's counter back to it.
  if (supplier)
    openLive(q,
             {QStringLiteral("SELECT * FROM CBSUPP"),
              QStringLiteral("WHERE COYNO = :a AND SUPPCODE = :b ORDER BY RECNO LIMIT 1")},
             coy, code);
  else
    openLive(q,
             {QStringLiteral("SELECT * FROM CLIENTS"),
              QStringLiteral("WHERE COYCODE = :a AND CLICODE = :b ORDER BY RECNO LIMIT 1")},
             coy, code);
}

// A supplier not registered for GST refunds no tax: its line is neither taxed nor locked.
void taxBySupplier(Posting& p, const data::Query& payee) {
  // Clients and registered suppliers pass unchanged. It must run after posting() and before
  // setReceipt or setLine, which copy these fields.
  if (!p.supplier || payee.isEmpty() || payee.asInteger(CBSupp::GSTREG) == 1) return;
  p.hasGst = false;
  p.receiptTax = 0.0;
  p.lineTax = 0.0;
  p.lineLock = false;
}

// A refusal for a payee the receipts window may not post for; kNone when it may.
ReceiptRefusal payeeRefusal(const data::Query& payee, const NewReceipt& r, bool supplier) {
  // For a client, the one-invoice writer may post without a client row; postReceipt then starts
  // numbering at 1. CANBILL is tested for the receipts window alone.
  if (r.writer == Writer::kOneInvoice && !supplier) return ReceiptRefusal::kNone;
  if (payee.isEmpty()) return ReceiptRefusal::kNoPayee;
  if (r.writer == Writer::kReceiptsWindow && !supplier && payee.asInteger(Clients::CANBILL) == 0)
    return ReceiptRefusal::kMayNotBill;
  return ReceiptRefusal::kNone;
}

// The client's debtor row of invoice `invoiceNo`, live; empty when there is none.
void openDebtor(data::Query& q, const QString& clientKey, const QString& invoiceNo) {
  // An invoice number that is not a whole number leaves the query unopened, and callers treat that
  // as no debtor row.
  const auto number = common::readWholeNumber(invoiceNo);
  if (!number) return;
  openLive(q,
           {QStringLiteral("SELECT * FROM DEBTORS"),
            QStringLiteral("WHERE CLIENTCOY = :a AND INVOICENO = :b ORDER BY RECNO LIMIT 1")},
           clientKey, QVariant(qlonglong(*number)));
}

void openJob(data::Query& q, const QString& clientKey, const QString& jobNo) {
  openLive(q,
           {QStringLiteral("SELECT * FROM CLIJOBS"),
            QStringLiteral("WHERE CLIENTCOY = :a AND JOBNO = :b ORDER BY RECNO LIMIT 1")},
           clientKey, jobNo);
}

// The ledger is keyed by company and client code, not by the joined client key that debtors and
// jobs use.
void openLedger(data::Query& q, const QString& coy, const QString& cliCode) {
  openLive(q,
           {QStringLiteral("SELECT * FROM CLILEDG"),
            QStringLiteral("WHERE COYCODE = :a AND CLICODE = :b ORDER BY RECNO LIMIT 1")},
           coy, cliCode);
}

// The key is invoice, supplier, company, joined by the caller. Refunds only need the charge to
// exist; its amounts are not changed.
bool chargeExists(data::Connection& conn, const QString& key) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CREDITORS WHERE INVSUPCOY = :sKey LIMIT 1")});
  q.setString(QStringLiteral("sKey"), key);
  q.open();
  return !q.isEmpty();
}

// The company's receipt at `recno`, live.
void openStored(data::Query& q, const QString& coy, uint32_t recno) {
  // The company is part of the condition, so a record number belonging to another company finds
  // nothing.
  openLive(q,
           {QStringLiteral("SELECT * FROM TRANJOU"),
            QStringLiteral("WHERE COYCODE = :a AND RECNO = :b")},
           coy, QVariant(qlonglong(recno)));
}

// The receipt's own cash line: a line of another kind may share its search code.
void openLineOf(data::Query& q, const QString& coy, const QString& ref) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBACTTR"),
            QStringLiteral("WHERE COYCODE = :sCoy AND SRCHCODE = :sRef AND REASON = :sReason"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCoy"), coy);
  q.setString(QStringLiteral("sRef"), ref);
  q.setString(QStringLiteral("sReason"), QStringLiteral("PAY"));
  q.open();
}

// The number n at the end of a key this system composed for `payeeCode`; none for another form.
std::optional<qint64> keyNumber(const QString& ref, const QString& payeeCode) {
  // For payee ABC the key ABC-400-1001-7 gives 7. The prefix is compared whole, so a payee code
  // that itself contains a dash is handled too.
  if (payeeCode.isEmpty() || !ref.startsWith(payeeCode + u'-')) return std::nullopt;
  const qsizetype dash = ref.lastIndexOf(u'-');
  // The last dash must lie beyond the one after the payee code, so ABC-7 is not accepted as a
  // composed key.
  if (dash <= payeeCode.size()) return std::nullopt;
  const QStringView last = QStringView(ref).mid(dash + 1);
  if (last.isEmpty() || !std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit(); }))
    return std::nullopt;
  return common::readWholeNumber(last);
}

}  // namespace

const QStringList& payMethodCaptions(bool withRedemption) {
  // The order is that of kCodes. Both lists are static, so the returned reference stays valid.
  static const QStringList captions = {QStringLiteral("Credit Card"),
                                       QStringLiteral("Direct Credit"),
                                       QStringLiteral("Cash"),
                                       QStringLiteral("Cheque"),
                                       QStringLiteral("Electronic Funds"),
                                       QStringLiteral("Direct Debit"),
                                       QStringLiteral("Misc"),
                                       QStringLiteral("Bank Cheque")};
  static const QStringList all = captions + QStringList{QStringLiteral("Credit redemption")};
  return withRedemption ? all : captions;
}

int payMethodPosition(const QString& code) {
  // An unknown code gives -1. Re-posting then leaves the stored method alone, while a new receipt
  // gets the first code.
  return static_cast<int>(kCodes.indexOf(code.trimmed()));
}

int businessPercent(qint64 domestic, qint64 allocPer) {
  // A DOMESTIC value other than 1 means wholly business. Otherwise the private percentage comes
  // off: an allocPer of 30 leaves 70, and 100 leaves 0.
  if (domestic != 1) return 100;
  if (allocPer == 100) return 0;
  return static_cast<int>(100 - allocPer);
}

double proposedChargeDue(double amount, double amtPaid, double totCredit, double totDebit) {
  // A charge of 200.00 with 50.00 paid, 20.00 credited and 5.00 debited leaves 135.00.
  return roundCents(roundCents(roundCents(amount) - roundCents(amtPaid)) - roundCents(totCredit) +
                    roundCents(totDebit));
}

QString payMethodCode(int position) {
  // A position outside the list falls back to the first code instead of reading past the end.
  return position >= 0 && position < kCodes.size() ? kCodes[position] : kCodes[0];
}

double proposedDue(double amount, double totDebit, double amtPaid, double totCredit, double wrOff) {
  // An invoice of 100.00 with 60.00 paid, 10.00 debited, 5.00 credited and nothing written off
  // leaves 45.00. Each stored figure is rounded before use, so fractions below a cent cannot add
  // up to one.
  return roundCents(roundCents(roundCents(amount) - roundCents(amtPaid)) + roundCents(totDebit) -
                    roundCents(roundCents(wrOff) + roundCents(totCredit)));
}

ReceiptOutcome postReceipt(data::Connection& conn, const NewReceipt& r) {
  ReceiptOutcome out;
  // Rounding comes before the zero test, so 0.004 is refused as no amount.
  const double amount = roundCents(r.amount);
  if (amount == 0.0) return {ReceiptRefusal::kNoAmount, 0, {}, 0};
  if (r.payMethod == kCreditRedemption) return {ReceiptRefusal::kCreditRedemption, 0, {}, 0};
  const auto company = data::readCompany(conn, r.coyCode);
  if (!company) return {ReceiptRefusal::kNoCompany, 0, {}, 0};
  const QString coy = common::coyText(r.coyCode);

  data::Transaction txn(conn, {Tranjou::kTable, CBActTr::kTable, Debtors::kTable, Cliledg::kTable,
                               cliJobs::kTable, Clients::kTable, CBSupp::kTable});
  const auto account = readAccount(conn, coy, r.acctCode.trimmed());
  if (!account) return {ReceiptRefusal::kNoAccount, 0, {}, 0};
  Posting p = posting(r, *company, coy, *account, amount, r.tax);

  data::Query payee(conn);
  openPayee(payee, coy, p.supplier, p.payeeCode);
  if (const auto refusal = payeeRefusal(payee, r, p.supplier); refusal != ReceiptRefusal::kNone)
    return {refusal, 0, {}, 0};
  // This has to wait until the payee row is open, since GSTREG is read from it.
  taxBySupplier(p, payee);
  data::Query debtor(conn);
  if (p.supplier) {
    if (!chargeExists(conn, common::joinKey({p.invoiceNo, p.payeeCode, coy})))
      return {ReceiptRefusal::kNoCharge, 0, {}, 0};
  } else {
    // The debtor row opened for this check is kept and raised further down, so a client receipt
    // without an invoice row never reaches the writes.
    openDebtor(debtor, p.payeeKey, p.invoiceNo);
    if (debtor.isEmpty()) return {ReceiptRefusal::kNoInvoice, 0, {}, 0};
  }

  // Numbering continues from the payee's last number, held as text for a supplier and as an
  // integer for a client. Supplier text that is not a number counts as 0.
  qint64 n = 1;
  if (!payee.isEmpty())
    n = (p.supplier ? common::readWholeNumber(payee.asString(CBSupp::SUPTRNO).trimmed()).value_or(0)
                    : payee.asInteger(Clients::PAYREF)) +
        1;
  // Payee ABC, account 400, invoice 1001 and number 7 give ABC-400-1001-7, the form keyNumber
  // later takes apart.
  auto keyOf = [&](qint64 k) {
    return common::joinKey({p.payeeCode, p.acctCode, p.invoiceNo, QString::number(k)});
  };
  // The length is tested before the search for a free number and again after it, because going
  // from 9 to 10 adds a character.
  if (keyOf(n).size() > Tranjou::REF.width) return {ReceiptRefusal::kKeyTooLong, 0, {}, 0};
  while (keyTaken(conn, coy, keyOf(n))) ++n;
  const QString ref = keyOf(n);
  if (ref.size() > Tranjou::REF.width) return {ReceiptRefusal::kKeyTooLong, 0, {}, 0};

  data::Query receipt(conn);
  receipt.setLive(true);
  receipt.setSql({QStringLiteral("SELECT * FROM TRANJOU WHERE RECNO = 0")});
  receipt.open();
  {
    auto row = data::appendRow(receipt);
    row.set(Tranjou::COYCODE, coy);
    row.set(Tranjou::CLICODE, p.payeeCode);
    // A client receipt from the other writers leaves TRANNO unset.
    if (p.supplier || r.writer == Writer::kDepositWindow) row.set(Tranjou::TRANNO, n);
    setReceipt(row, p, ref);
    row.set(Tranjou::DEPOSITED, 0);
    const QString unset = common::kUnsetLink.toString();
    row.set(Tranjou::BANKLINK, unset);
    row.set(Tranjou::BNKTRNLNK, unset);
    // The journal row starts uncounted even when its cash line starts locked. Once this or
    // DEPOSITED is non-zero, repostReceipt keeps the money and date, and deleteReceipt refuses.
    row.set(Tranjou::GSTCALC, 0);
    // setReceipt skips a method outside the list, and a new row has no stored one to keep, so it
    // gets the first code.
    if (p.payMethod < 0) row.set(Tranjou::PAYMETHOD, payMethodCode(0));
    row.post();
  }
  out.recno = receipt.recno();

  if (!p.supplier) {
    // Job and ledger rows are optional and passed over when missing, unlike the debtor row, which
    // was required above.
    if (!p.jobNo.isEmpty()) {
      data::Query job(conn);
      openJob(job, p.payeeKey, p.jobNo);
      if (!job.isEmpty()) raise(job, cliJobs::YTDPAID, amount);
    }
    data::Query ledger(conn);
    openLedger(ledger, coy, p.payeeCode);
    if (!ledger.isEmpty()) raise(ledger, Cliledg::YTDPAID, amount);
    raise(debtor, Debtors::AMTPAID, amount);
  }

  appendLine(conn, p, ref, n);

  // The counter takes the number really used, including any skipped. If it stood at 6 and 7 was
  // taken, it now becomes 8.
  if (!payee.isEmpty()) {
    auto row = data::editRow(payee);
    if (p.supplier)
      row.set(CBSupp::SUPTRNO, QString::number(n));
    else
      row.set(Clients::PAYREF, n);
    row.post();
  }
  txn.commit();
  out.number = n;
  out.ref = ref;
  return out;
}

ReceiptOutcome repostReceipt(data::Connection& conn, uint32_t recno, const NewReceipt& given) {
  const auto company = data::readCompany(conn, given.coyCode);
  if (!company) return {ReceiptRefusal::kNoCompany, 0, {}, 0};
  const QString coy = common::coyText(given.coyCode);
  if (given.payMethod == kCreditRedemption) return {ReceiptRefusal::kCreditRedemption, 0, {}, 0};

  data::Transaction txn(
      conn, {Tranjou::kTable, CBActTr::kTable, Debtors::kTable, Cliledg::kTable, cliJobs::kTable});
  data::Query stored(conn);
  openStored(stored, coy, recno);
  if (stored.isEmpty()) return {ReceiptRefusal::kNotFound, 0, {}, 0};
  // The stored method is tested as well as the given one, so a receipt can be turned neither into
  // a redemption nor out of one.
  if (stored.asString(Tranjou::PAYMETHOD).trimmed() == kCodes[kCreditRedemption])
    return {ReceiptRefusal::kCreditRedemption, 0, {}, 0};

  // The payee stays; a banked or counted receipt keeps its money and date.
  NewReceipt r = given;
  r.payee = stored.asString(Tranjou::PAYEE).trimmed() == u"S" ? Payee::kSupplier : Payee::kClient;
  r.cliCode = stored.asString(Tranjou::CLICODE).trimmed();
  // a0 is what the totals now contain for this receipt, and a1 below is what they are to contain
  // afterwards.
  const double a0 = roundCents(stored.asFloat(Tranjou::AMOUNT));
  const bool fixed =
      stored.asInteger(Tranjou::DEPOSITED) != 0 || stored.asInteger(Tranjou::GSTCALC) != 0;
  if (fixed) {
    r.amount = a0;
    r.tax = stored.asFloat(Tranjou::GSTAMT);
    r.payDate = stored.asDate(Tranjou::PAY_DATE);
  }
  const double a1 = roundCents(r.amount);
  if (a1 == 0.0) return {ReceiptRefusal::kNoAmount, 0, {}, 0};

  const auto account = readAccount(conn, coy, r.acctCode.trimmed());
  if (!account) return {ReceiptRefusal::kNoAccount, 0, {}, 0};
  Posting p = posting(r, *company, coy, *account, a1, r.tax);

  // The payee is opened for the checks and the supplier's tax status only. Its counter stays,
  // because the receipt keeps its number.
  data::Query payee(conn);
  openPayee(payee, coy, p.supplier, p.payeeCode);
  if (const auto refusal = payeeRefusal(payee, r, p.supplier); refusal != ReceiptRefusal::kNone)
    return {refusal, 0, {}, 0};
  taxBySupplier(p, payee);
  data::Query debtor(conn);
  if (p.supplier) {
    if (!chargeExists(conn, common::joinKey({p.invoiceNo, p.payeeCode, coy})))
      return {ReceiptRefusal::kNoCharge, 0, {}, 0};
  } else {
    openDebtor(debtor, p.payeeKey, p.invoiceNo);
    if (debtor.isEmpty()) return {ReceiptRefusal::kNoInvoice, 0, {}, 0};
  }

  const QString oldRef = stored.asString(Tranjou::REF).trimmed();
  // The number is kept and the key rebuilt around it: ABC-400-1001-7 moved to invoice 1002 becomes
  // ABC-400-1002-7. A key of another form yields no number and is left as it is.
  const auto number = keyNumber(oldRef, p.payeeCode);
  QString ref = oldRef;
  if (number) {
    ref = common::joinKey({p.payeeCode, p.acctCode, p.invoiceNo, QString::number(*number)});
    if (ref.size() > Tranjou::REF.width) return {ReceiptRefusal::kKeyTooLong, 0, {}, 0};
    // An unchanged key must skip the search, which would find this very receipt and refuse it.
    if (ref != oldRef && keyTaken(conn, coy, ref)) return {ReceiptRefusal::kKeyTaken, 0, {}, 0};
  }
  // The old invoice and job have to be read before setReceipt overwrites them in the same row, as
  // does oldRef above.
  const QString oldInvoice = stored.asString(Tranjou::INVOICENO).trimmed();
  const QString oldJob = stored.asString(Tranjou::CLIJOBNO).trimmed();

  {
    auto row = data::editRow(stored);
    setReceipt(row, p, ref);
    row.post();
  }

  if (!p.supplier) {
    // The old amount leaves what it was on, the new amount goes onto what is chosen now.
    if (!oldJob.isEmpty()) {
      data::Query job(conn);
      openJob(job, p.payeeKey, oldJob);
      if (!job.isEmpty()) raise(job, cliJobs::YTDPAID, -a0);
    }
    if (!p.jobNo.isEmpty()) {
      // When the job is unchanged this query opens after the old amount was posted off. Going from
      // 100.00 to 80.00, a YTDPAID of 500.00 goes to 400.00 and then to 480.00.
      data::Query job(conn);
      openJob(job, p.payeeKey, p.jobNo);
      if (!job.isEmpty()) raise(job, cliJobs::YTDPAID, a1);
    }
    data::Query ledger(conn);
    openLedger(ledger, coy, p.payeeCode);
    // The client cannot change, so one adjustment by the difference is enough.
    if (!ledger.isEmpty()) raise(ledger, Cliledg::YTDPAID, roundCents(a1 - a0));
    data::Query old(conn);
    openDebtor(old, p.payeeKey, oldInvoice);
    // With the invoice unchanged both queries hold the same row. One change by the difference,
    // such as -20.00 for 100.00 becoming 80.00, avoids depending on debtor, opened earlier, seeing
    // a write made through old.
    if (!old.isEmpty() && old.recno() == debtor.recno()) {
      raise(debtor, Debtors::AMTPAID, roundCents(a1 - a0));
    } else {
      if (!old.isEmpty()) raise(old, Debtors::AMTPAID, -a0);
      raise(debtor, Debtors::AMTPAID, a1);
    }
  }

  data::Query line(conn);
  // The line still carries the old key, although the receipt has its new one by now; setLine
  // brings the two together again.
  openLineOf(line, coy, oldRef);
  if (line.isEmpty()) {
    // A missing line is added rather than refused, with number 0 if the key gave none.
    appendLine(conn, p, ref, number.value_or(0));
  } else {
    auto row = data::editRow(line);
    setLine(row, p, ref);
    row.post();
  }
  txn.commit();
  return {ReceiptRefusal::kNone, number.value_or(0), ref, recno};
}

ReceiptRefusal deleteReceipt(data::Connection& conn, int coyCode, uint32_t recno) {
  const QString coy = common::coyText(coyCode);
  data::Transaction txn(
      conn, {Tranjou::kTable, CBActTr::kTable, Debtors::kTable, Cliledg::kTable, cliJobs::kTable});
  data::Query stored(conn);
  openStored(stored, coy, recno);
  if (stored.isEmpty()) return ReceiptRefusal::kNotFound;
  if (stored.asString(Tranjou::PAYMETHOD).trimmed() == kCodes[kCreditRedemption])
    return ReceiptRefusal::kCreditRedemption;
  // Both marks refuse with the same reason, so kDeposited here can also mean that the receipt was
  // counted.
  if (stored.asInteger(Tranjou::DEPOSITED) != 0 || stored.asInteger(Tranjou::GSTCALC) != 0)
    return ReceiptRefusal::kDeposited;
  const QString ref = stored.asString(Tranjou::REF).trimmed();
  data::Query line(conn);
  openLineOf(line, coy, ref);
  // A refund's line carries the lock from the start on invoice and hybrid basis, where the return
  // counts the charge; only on payments basis does a locked line mean a return counted it.
  const bool refund = stored.asString(Tranjou::PAYEE).trimmed() == u"S";
  if (!line.isEmpty() && line.asInteger(CBActTr::GSTCALC) == 1) {
    const auto company = data::readCompany(conn, coyCode);
    if (!refund || (company && company->gstType.trimmed() == u"P"))
      return ReceiptRefusal::kGstLocked;
  }

  if (!line.isEmpty()) line.remove();
  // A refund raised no paid totals when it was posted, so there is nothing to take back.
  if (!refund) {
    const double amount = roundCents(stored.asFloat(Tranjou::AMOUNT));
    const QString cliCode = stored.asString(Tranjou::CLICODE).trimmed();
    const QString clientKey = stored.asString(Tranjou::CLIENTCOY).trimmed();
    data::Query ledger(conn);
    openLedger(ledger, coy, cliCode);
    // Rows that no longer exist are passed over, so a receipt can still be deleted after its
    // ledger, invoice or job row is gone.
    if (!ledger.isEmpty()) raise(ledger, Cliledg::YTDPAID, -amount);
    data::Query debtor(conn);
    openDebtor(debtor, clientKey, stored.asString(Tranjou::INVOICENO).trimmed());
    if (!debtor.isEmpty()) raise(debtor, Debtors::AMTPAID, -amount);
    const QString jobNo = stored.asString(Tranjou::CLIJOBNO).trimmed();
    if (!jobNo.isEmpty()) {
      data::Query job(conn);
      openJob(job, clientKey, jobNo);
      if (!job.isEmpty()) raise(job, cliJobs::YTDPAID, -amount);
    }
  }
  // The payee's counter is not wound back, so the next receipt takes a higher number instead of
  // this one.
  stored.remove();
  txn.commit();
  return ReceiptRefusal::kNone;
}

CashLine findCashLine(data::Connection& conn, int coyCode, const QString& ref) {
  data::Query q(conn);
  openLineOf(q, common::coyText(coyCode), ref.trimmed());
  // Without a line the result is a default CashLine; otherwise its second value says whether the
  // line is GST locked.
  if (q.isEmpty()) return {};
  return {true, q.asInteger(CBActTr::GSTCALC) == 1};
}

void openCashLine(data::Query& q, int coyCode, const QString& ref) {
  // The result is live, so callers such as bankReceipt can edit the line directly, after checking
  // that it is not empty.
  openLineOf(q, common::coyText(coyCode), ref.trimmed());
}

}  // namespace debtors
