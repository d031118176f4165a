#pragma once
// The tax a receipt proposes for part of an invoice: the invoice's GST still due in proportion to
// the amount still due, so the receipts of an invoice add up to its GST whatever the parts, and
// a part payment does not carry the GST of the whole. The receipt windows (the payment of one
// invoice, the receipts window) propose it as the amount changes; the tax stays overtypable.
//
// For client C's invoice N of company c, with debtor row D (`INVCLILNK` = N-C-c):
//  (1) the amount still due is proposedDue of D (ReceiptPosting.h);
//  (2) the GST still due is D's `GSTAMOUNT` less the GST already taken: by the invoice's client
//      receipts (`Tranjou` of C and N, a supplier's refund aside), its credit notes (`CBNotes`
//      with `INVCODECOY` N-C-c) and its write-offs (`Writeoff` of C and N), a debit note giving
//      its GST back to what is due.

#include <QString>
#include <optional>

#include "data/connection.h"

namespace debtors {

struct InvoiceStillDue {
  double amount = 0;  // (1)
  double gst = 0;     // (2)
};

// (1) and (2) for the invoice; nullopt when it has no debtor row. `exceptRecno`, when not 0, is a
// stored receipt being corrected: its amount and GST count as still due.
[[nodiscard]] std::optional<InvoiceStillDue> findInvoiceStillDue(data::Connection& conn,
                                                                 int coyCode,
                                                                 const QString& cliCode,
                                                                 const QString& invoiceNo,
                                                                 uint32_t exceptRecno = 0);

// The tax proposed for a receipt of `amount`: due.gst x amount / due.amount in cents, so the
// whole amount still due takes exactly the GST still due. With nothing due, the GST contained in
// the amount at `ratePercent`.
[[nodiscard]] double proposedReceiptTax(const InvoiceStillDue& due, double amount,
                                        double ratePercent);

}  // namespace debtors
