#pragma once
// Posting a new client receipt: one save writes the receipt (`Tranjou`), raises the job's and the
// client's year-to-date receipts (`cliJobs`, `Cliledg` `YTDPAID`) and the invoice's amount paid
// (`Debtors` `AMTPAID`), writes the receipt's income line to the cash journal (`CBActTr`) and
// advances the client's receipt counter (`Clients` `PAYREF`), all in one data::Transaction.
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
// Rules show no messages; a table fault (a row another user holds) throws data::Error after the
// whole save rolled back.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace data {
class Connection;
}

namespace debtors {

// The payment methods, in the order the receipt windows list them: "Credit Card" is "CC", ...
[[nodiscard]] const QStringList& payMethodCaptions();
// The stored `PAYMETHOD` of list position `position`; "CC" for a position out of range.
[[nodiscard]] QString payMethodCode(int position);

// A client receipt against one invoice, as a receipt window hands it over.
struct NewReceipt {
  int coyCode = 0;
  QString cliCode;
  QString invoiceNo;
  QString acctCode;
  QDate payDate;
  double amount = 0;  // never 0; may be negative
  double tax = 0;     // the tax field; stored as (5) says
  bool zeroRated = false;
  int payMethod = 0;  // list position (payMethodCaptions)
  QString narrative;
  // A job receipt: the job number and the job link stored on the receipt; empty: none.
  QString jobNo;
  QString jobLink;
};

enum class ReceiptRefusal {
  kNone,
  kNoCompany,   // the company row is gone
  kNoAccount,   // the company has no such ledger account
  kNoAmount,    // the amount is 0
  kNoInvoice,   // the invoice has no debtor row (4)
  kKeyTooLong,  // the receipt key does not fit `REF` (2)
};

struct ReceiptOutcome {
  ReceiptRefusal refusal = ReceiptRefusal::kNone;
  qint64 number = 0;   // posted: n (1)
  QString ref;         // posted: the receipt key (2)
  uint32_t recno = 0;  // posted: the receipt's record number
};

[[nodiscard]] ReceiptOutcome postReceipt(data::Connection& conn, const NewReceipt& receipt);

// The amount due a receipt window proposes for an invoice's debtor row: (`AMOUNT` - `AMTPAID`) +
// `TOTDEBIT` - (`WROFF` + `TOTCREDIT`), in cents; a refund paid back to the client is not in it.
[[nodiscard]] double proposedDue(double amount, double totDebit, double amtPaid, double totCredit,
                                 double wrOff);

}  // namespace debtors
