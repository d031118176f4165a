#pragma once
// What the billing window's invoice buttons allow for the invoice it shows while browsing. The
// window enables a button when this allows it and the button's window is built.
//  (1) A credit coupon allows none of them.
//  (2) An invoice with payments may be paid again and cloned, not deleted nor given a currency;
//      one without payments may be deleted, paid and given a currency, not cloned.
//  (3) The project print button is for a job invoice and a project-ledger invoice.
//  (4) With no invoice shown none of them is allowed: there is nothing to delete, pay, clone,
//      price in a currency or print.

namespace invoicing {

// The invoice shown; none when the client has no invoice.
struct ShownInvoice {
  bool coupon = false;         // `STATUS` "C"
  bool hasPayments = false;    // its debtor row has amounts settled
  bool jobInvoice = false;     // `CLIJOBCOY` not empty
  bool projectLedger = false;  // `LINKCODE` "JC"
};

struct InvoiceButtons {
  bool remove = false;           // "Delete"
  bool pay = false;              // "Pay"
  bool clone = false;            // "Clone"
  bool foreignCurrency = false;  // "Foreign currency"
  bool project = false;          // the "Project" print button
};

[[nodiscard]] InvoiceButtons invoiceButtons(const ShownInvoice* shown);

}  // namespace invoicing
