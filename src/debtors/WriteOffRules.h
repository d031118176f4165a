#pragma once
// Write-offs of client invoices (`Writeoff`): the part of a billed invoice the business gives up
// collecting. A write-off moves its invoice's written-off total (`Debtors` `WROFF`) and nothing
// else; the row and the total are written in one data::Transaction, so a failure leaves neither.
//
// Invariants, for invoice N of client C in company c:
//  (1) The invoice is the company's `CBInvoice` row whose link key `INVCLICOY` is N-C-c, so it is
//      always the typed client's; any `STATUS` but "C" (a credit coupon) may be written off, and a
//      project invoice (`CLIJOBNO` set) belongs to the project program.
//  (2) Its debtor row is the `Debtors` row whose `INVCLILNK` is the invoice's link key; an invoice
//      without one is not billed and cannot be written off.
//  (3) A write-off is above 0 and at most the debtor row's outstanding balance, plus the
//      write-off's own old amount when it is being changed on that invoice, compared in cents.
//  (4) `WROFF` moves by exactly what the write-off adds or takes back; a write-off moved to another
//      invoice takes its old amount off the old invoice's total and puts the new one on the new.
//      A total taken down never goes below 0 (another program may have lowered it).
//  (5) A row counted by a filed GST return (`GSTCALC` not 0) or made by the project program
//      (`CLIJOBNO` set) is neither changed nor deleted here.
//  (6) `GSTAMT` is the GST share in cents: contained in the amount when prices are inclusive, on
//      top of it when exclusive, 0 when the company is not registered.
// Rules show no messages; a table fault throws data::Error after the whole save rolled back.

#include <QDate>
#include <QString>
#include <cstdint>

namespace data {
class Connection;
struct Company;
}  // namespace data

namespace debtors {

// The company's GST settings as a write-off reads them.
struct WriteOffGst {
  bool registered = false;
  bool exclusive = false;  // prices exclusive (`GSTEXCL` 1)
  double percent = 0;

  [[nodiscard]] static WriteOffGst of(const data::Company& company);
};

// The GST share of `amount` (6).
[[nodiscard]] double writeOffGst(double amount, const WriteOffGst& gst);

// What an invoice number of a client comes to as something to write off (1, 2).
enum class WriteOffInvoiceState {
  kEmpty,        // no number
  kNotFound,     // the company has no invoice of that number
  kOtherClient,  // the company's invoice of that number is another client's
  kCoupon,       // a credit coupon (`STATUS` "C")
  kProject,      // a project invoice
  kNotBilled,    // no debtor row
  kOk,
};

struct WriteOffInvoice {
  WriteOffInvoiceState state = WriteOffInvoiceState::kEmpty;
  QString description;       // `DESC`, trimmed (found)
  double invAmount = 0;      // `INVAMOUNT` (found)
  double writtenOff = 0;     // the debtor row's `WROFF` (kOk)
  double balance = 0;        // the debtor row's outstanding balance, in cents (kOk)
  uint32_t debtorRecno = 0;  // kOk
};

// Invoice `invoiceNo` (trimmed) of client `cliCode` (trimmed) in company `coyCode`.
[[nodiscard]] WriteOffInvoice lookUpWriteOffInvoice(data::Connection& conn, int coyCode,
                                                    const QString& cliCode,
                                                    const QString& invoiceNo);

// A write-off as the write-off window hands it over.
struct WriteOff {
  int coyCode = 0;
  QString cliCode;    // stored trimmed
  QString invoiceNo;  // stored trimmed
  double amount = 0;  // taken in cents
  QDate date;
  QString narrative;  // stored trimmed
  WriteOffGst gst;
};

enum class WriteOffRefusal {
  kNone,
  kNoAmount,    // not above 0 (3)
  kInvoice,     // the invoice cannot be written off: see the outcome's invoice state (1, 2)
  kExceedsDue,  // beyond the outstanding balance (3)
  kGstLocked,   // (5)
  kProject,     // (5)
  kNotFound,    // the company has no write-off at that record
};

struct WriteOffOutcome {
  WriteOffRefusal refusal = WriteOffRefusal::kNone;
  WriteOffInvoiceState invoice = WriteOffInvoiceState::kOk;  // kInvoice: why
  uint32_t recno = 0;                                        // saved: the write-off's record number
};

// Adds `w` (recno 0) or changes the company's write-off at `recno`, with its debtor totals (4).
// A new row gets `GSTCALC` 0; the project fields stay empty.
[[nodiscard]] WriteOffOutcome saveWriteOff(data::Connection& conn, const WriteOff& w,
                                           uint32_t recno);

// Why the company's write-off at `recno` may not be changed (5); kNone when it may.
[[nodiscard]] WriteOffRefusal mayChangeWriteOff(data::Connection& conn, int coyCode,
                                                uint32_t recno);

// Deletes the company's write-off at `recno` and takes its amount off its invoice's `WROFF` (4).
[[nodiscard]] WriteOffRefusal deleteWriteOff(data::Connection& conn, int coyCode, uint32_t recno);

}  // namespace debtors
