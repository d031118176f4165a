#pragma once
// Deleting an invoice with everything it holds, and deleting one line of it. Rules show no
// messages; a table fault throws data::Error after the save rolled back, and nothing is deleted.
//
//  (1) An invoice is refused, in this order: a credit coupon (`STATUS` "C"), one with payments
//      (its debtor row has amounts settled), a project-ledger invoice (`LINKCODE` "JC"), one in a
//      filed GST return (`GSTCALC` 1); none shown: nothing to delete.
//  (2) Deleting an invoice is one data::Transaction: each line gives back the stock its save took
//      and goes, then the debtor row, then the header; the amount posted (the debtor row's
//      `AMOUNT`) comes off `YTDBILLED` of the client's ledger and, for a job invoice, off
//      `YTDBILLED` and `TOTALBILL` of the job. `CBInvCon` rows and a temporary address stay.
//  (3) A line is refused when `STATUS` is neither "U" nor empty, when the invoice has no lines
//      and when it is in a filed GST return. Deleting it is one data::Transaction: its stock comes
//      back (as (2)), the header totals lose its gross amount and the line goes. An item that
//      cannot be written refuses the deletion with nothing changed. The debtor row follows at the
//      next posting.
//  (4) Labour ("E") and plant ("P") lines keep an employee or plant code in `STOCKNO`, and the
//      lines of an invoice made from a client order took none (InvoiceLineRules.h (3)): no stock.
//  (5) Line texts and the retained comment leave their files after the commit; a file that could
//      not be written is named in `fileError` and the tables stay deleted.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace invoicing {

enum class DeleteRefusal {
  kNone,
  kCoupon,         // "Credit note! May not be deleted."
  kHasPayments,    // "Invoice has payments.  Cannot delete!"
  kProjectLedger,  // "Cannot delete this invoice. It was created in Project Management. ..."
  kGstLocked,      // the billing window's lock message
  kNothing,        // no invoice: "Nothing to delete."
  kBilled,         // "Cannot delete this line... invoice has been billed. Enter a credit note."
  kNoLines,        // "There are no details to delete!"
  kInventory,      // "Could not update inventory."
};

// (1), read before the confirmation is asked.
[[nodiscard]] DeleteRefusal invoiceDeleteRefusal(data::Connection& conn, int coyCode,
                                                 const QString& cliCode, const QString& invoiceNo);

struct DeleteOutcome {
  DeleteRefusal refusal = DeleteRefusal::kNone;
  double total = 0;  // the header's `INVAMOUNT` and `INVGST` after a line deletion
  double gst = 0;
  // A returned item with individual items (`HASITEMS` 1): which ones come back is asked next.
  QString itemsCode;
  QString itemsDesc;
  double itemsUnits = 0;
  QString fileError;  // (5)
};

[[nodiscard]] DeleteOutcome deleteInvoice(data::Connection& conn, int coyCode,
                                          const QString& cliCode, const QString& invoiceNo);
// Deletes the line at `lineRecno` of the invoice (3) and posts the lowered total to the debtor
// row, client ledger and job in the same save, as a line save does.
[[nodiscard]] DeleteOutcome deleteInvoiceLine(data::Connection& conn, int coyCode,
                                              const QString& cliCode, const QString& invoiceNo,
                                              uint32_t lineRecno,
                                              const QDate& today = QDate::currentDate());

}  // namespace invoicing
