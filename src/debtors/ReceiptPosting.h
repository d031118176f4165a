#pragma once
// Posting a receipt: one save writes the receipt (`Tranjou`), raises the job's and the client's
// year-to-date receipts (`cliJobs`, `Cliledg` `YTDPAID`) and the invoice's amount paid (`Debtors`
// `AMTPAID`), writes the receipt's income line to the cash journal (`CBActTr`) and advances the
// client's receipt counter (`Clients` `PAYREF`), all in one data::Transaction. The receipts window
// also re-posts and deletes receipts, and takes refunds from suppliers against their charges.
//
// Keys and invariants, for client C, account A, invoice N and company c:
//  (1) The receipt number n is the client's `PAYREF` + 1, read inside the save; should a receipt
//      or cash line of the company already carry the key that n gives (another program, an edited
//      receipt), n moves on to the first free one. `PAYREF` becomes n.
//  (2) The receipt key `REF` is C-A-N-n; the cash line carries it in `SRCHCODE`, and the receipt
//      and its line find each other only by it, so it is never cut: a key wider than `REF` is
//      refused.
//  (3) The receipt waits to be banked: `DEPOSITED` 0, `BANKLINK` and `BNKTRNLNK` "0-0-0"; its line
//      `HASBNKACCT` 0, `BNKTRNLNK` and `BNKLINKNO` "0-0-0", `REF` n, `TRANNUM` n.
//  (4) The invoice is the debtor row of invoice N among the client's rows (`CLIENTCOY`); a receipt
//      for an invoice without one is refused. The client's ledger row is the company's `Cliledg`
//      row of C, the job the client's `cliJobs` row with `JOBNO` = the job number; either, when
//      missing, is left out.
//  (5) GST: the receipt and its line carry the tax given only when the company is registered, the
//      account carries GST (`GSTAPPLIES` 1) and the receipt is not zero-rated; else 0. `HASGST` is
//      1 for a registered company's line that is not zero-rated. The line carries the GST lock
//      (`GSTCALC` 1) from the start on invoice and hybrid basis, 0 on payments basis and when not
//      registered: the return on those bases counts the invoice, not the receipt.
//  (6) The receipts window (Writer::kReceiptsWindow) codes only the business part of an account
//      that is partly domestic (businessPercent): the line's `BUSAMT` is the amount only for a
//      wholly business account, else 0, and its `GSTAMT` 0 for a wholly domestic one. A
//      zero-rated line carries no lock. The payee must be found, and a client must be billable.
//  (6a) The deposit window (Writer::kDepositWindow): the line's `BUSAMT` is 0, its `HASGST` 1 only
//      when the account carries GST, a zero-rated line carries no lock; the receipt keeps n in
//      `TRANNO` for a client too, and a job receipt's `CLIJOBLINK` is job number "\" the account's
//      `LINKCODE`. The payee must be found.
//  (7) A supplier refund (Payee::kSupplier; `PAYEE` "S"): the payee is the company's supplier,
//      `SUPPCOY` company-supplier and `CLIENTCOY` supplier-company; the invoice is the supplier's
//      charge (`Creditors` `INVSUPCOY`), which must exist. n is the supplier's `SUPTRNO` + 1, kept
//      in `TRANNO` and written back to `SUPTRNO`. No client, job, debtor or charge total changes,
//      neither when the refund is posted nor when it is deleted. A supplier not registered for
//      GST (`GSTREG` not 1) refunds no tax: the line has `HASGST` 0 and no lock. A refund's line
//      locked from the start (invoice and hybrid basis) does not forbid its deletion.
//  (8) Re-posting keeps the payee kind and code, the bank marks, the number n and `GSTCALC` and
//      `GSTDATE` of receipt and line; the key's other parts follow the fields (a stored key of
//      another form is kept whole). A banked receipt, or one a GST return counted, keeps its
//      amount, tax and date. The old amount leaves the old invoice's debtor row and job, the new
//      amount goes onto the new ones. A credit redemption ("CRDD", written by the point-of-sale
//      program) is never written here.
// Rules show no messages; a table fault (a row another user holds) throws data::Error after the
// whole save rolled back.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace data {
class Connection;
class Query;
}  // namespace data

namespace debtors {

// The payment methods, in the order the receipt windows list them: "Credit Card" is "CC", ...;
// with the redemption of a credit note last when asked for (the receipts window shows it).
[[nodiscard]] const QStringList& payMethodCaptions(bool withRedemption = false);
// The stored `PAYMETHOD` of list position `position`; "CC" for a position out of range.
[[nodiscard]] QString payMethodCode(int position);
// The list position of a stored `PAYMETHOD` (blanks ignored); -1 for a code not in the list.
[[nodiscard]] int payMethodPosition(const QString& code);
// The list position of "Credit redemption" ("CRDD").
inline constexpr int kCreditRedemption = 8;

// Whose money it is: a client paying an invoice, or a supplier refunding a charge.
enum class Payee { kClient, kSupplier };
// The windows that post differ in the GST and business amount of the line (6).
enum class Writer { kOneInvoice, kReceiptsWindow, kDepositWindow };

// The share of an account's amounts that is business, in percent: 100 unless `DOMESTIC` is 1, then
// 100 - `ALLOCPER`, and 0 for an account wholly domestic.
[[nodiscard]] int businessPercent(qint64 domestic, qint64 allocPer);

// A receipt against one invoice, as a receipt window hands it over.
struct NewReceipt {
  int coyCode = 0;
  Payee payee = Payee::kClient;
  Writer writer = Writer::kOneInvoice;
  QString cliCode;    // the payee's code: a client's, or a supplier's (7)
  QString invoiceNo;  // the client's invoice, or the supplier's charge
  QString acctCode;
  QDate payDate;
  double amount = 0;  // never 0; may be negative
  double tax = 0;     // the tax field; stored as (5) says
  bool zeroRated = false;
  int payMethod = 0;  // list position (payMethodCaptions); -1 on a re-posting keeps the stored code
  QString narrative;
  // A job receipt: the job number and the job link stored on the receipt (the deposit window's
  // is made here, 6a); empty: none.
  QString jobNo;
  QString jobLink;
};

enum class ReceiptRefusal {
  kNone,
  kNoCompany,         // the company row is gone
  kNoAccount,         // the company has no such ledger account
  kNoAmount,          // the amount is 0
  kNoInvoice,         // the invoice has no debtor row (4)
  kKeyTooLong,        // the receipt key does not fit `REF` (2)
  kNoPayee,           // no such client or supplier (6)
  kMayNotBill,        // the client may not be billed (`CANBILL` 0)
  kNoCharge,          // the supplier has no such charge (7)
  kCreditRedemption,  // the point-of-sale program's redemption of a credit note (8)
  kNotFound,          // the receipt is gone
  kKeyTaken,          // re-posting would give the key of another receipt (2)
  kDeposited,         // deletion: the receipt was banked or counted by a GST return
  kGstLocked,         // deletion: its cash line was counted by a GST return (5)
};

struct ReceiptOutcome {
  ReceiptRefusal refusal = ReceiptRefusal::kNone;
  qint64 number = 0;   // posted: n (1)
  QString ref;         // posted: the receipt key (2)
  uint32_t recno = 0;  // posted: the receipt's record number
};

[[nodiscard]] ReceiptOutcome postReceipt(data::Connection& conn, const NewReceipt& receipt);

// Re-posts the company's receipt at record `recno` with the fields of `receipt` (8); its payee
// kind and code are those stored. The outcome's number and key are those it keeps.
[[nodiscard]] ReceiptOutcome repostReceipt(data::Connection& conn, uint32_t recno,
                                           const NewReceipt& receipt);

// Deletes the company's receipt at record `recno` with its cash line, and takes its amount back
// off the client's, job's and invoice's totals (a refund's charge keeps its own).
[[nodiscard]] ReceiptRefusal deleteReceipt(data::Connection& conn, int coyCode, uint32_t recno);

// The receipt's cash line, found by its key: whether there is one, and whether a GST return (or
// the basis, from the start) locked it, which forbids deleting the receipt.
struct CashLine {
  bool exists = false;
  bool locked = false;
};
[[nodiscard]] CashLine findCashLine(data::Connection& conn, int coyCode, const QString& ref);
// Opens `q` live on that cash line; empty when the receipt has none.
void openCashLine(data::Query& q, int coyCode, const QString& ref);

// The amount due a receipt window proposes for an invoice's debtor row: (`AMOUNT` - `AMTPAID`) +
// `TOTDEBIT` - (`WROFF` + `TOTCREDIT`), in cents; a refund paid back to the client is not in it.
[[nodiscard]] double proposedDue(double amount, double totDebit, double amtPaid, double totCredit,
                                 double wrOff);
// What a supplier still owes back on a charge: `AMOUNT` - `AMTPAID` - `TOTCREDIT` + `TOTDEBIT`.
[[nodiscard]] double proposedChargeDue(double amount, double amtPaid, double totCredit,
                                       double totDebit);

}  // namespace debtors
