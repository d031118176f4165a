#pragma once
// Filing a GST return: the GST lock (`GSTCALC` 1) put on exactly the rows the return of the
// company's basis counted, and the return stored as one `CBGst` row, all in one
// data::Transaction: either the whole return is filed or nothing is written. The rows counted are
// selected again inside the save by the return's own walk (GstReturn.h), so a row no box counted
// keeps `GSTCALC` 0 and counts in the return of the basis that takes it, and stays editable:
//  - cash-journal lines counted, with `GSTDATE` the period's end;
//  - with a payment line counted, its cheque line (`CBChqDet`, the same account number, payment
//    number and line number) and the payment's header (`CBChhdr`, unless of amount 0);
//  - with a receipt line counted, its receipt (`Tranjou` whose `REF` is the line's `SRCHCODE`);
//  - the client invoices, notes, write-offs, supplier refunds and supplier charges counted.
// Filing the same dates again marks only rows added since.
//
// The boxes are stored as the caller shows them (the user may overtype any box); what they were
// calculated from must still hold when filing runs, so a period or a row changed since the last
// calculation refuses rather than locks rows the shown return never counted.

#include <QString>

#include "data/connection.h"
#include "gst/GstReturn.h"

namespace gst {

struct FilingInput {
  int coyCode = 0;
  GstPeriod period;  // the dates shown
  Boxes boxes;       // boxes 5 to 15 as shown
  // The last calculation the shown boxes came from.
  GstPeriod calculatedPeriod;
  Sources calculatedSources;
};

// The step that refused or failed; nothing is written whichever it is.
enum class FilingRefusal {
  kNone,
  kEndBeforeStart,
  kChangedSinceCalculation,  // other dates, or a source sum that differs now
  kCashJournal,              // FilingOutcome::acctCode names the account
  kChequeHeaders,
  kChequeLines,
  kWriteOffs,
  kNotes,
  kCharges,
  kInvoices,
  kPaymentsJournal,
  kReturnRow,
};

struct FilingOutcome {
  FilingRefusal refusal = FilingRefusal::kNone;
  QString acctCode;  // kCashJournal: the ACCTCODE whose rows could not be locked
  QString reason;    // a failing step: what the data layer said
};

// Whether a return the company filed covers any day of `period`.
[[nodiscard]] bool overlapsFiledReturn(data::Connection& conn, int coyCode,
                                       const GstPeriod& period);

// REFUND as filing stores it: 0 when box 15 is above zero, else 1.
[[nodiscard]] int refundFlag(double box15);

// Files the return. A step that cannot lock or store its rows (a row another user holds, a table
// that will not open) rolls every write back and is named in the outcome. Throws data::Error only
// when the finished save cannot be committed (everything is rolled back then too).
[[nodiscard]] FilingOutcome fileReturn(data::Connection& conn, const FilingInput& input);

}  // namespace gst
