/*
 * Derives the button permissions from the facts about the shown invoice.
 */
#include "invoicing/InvoiceButtons.h"

namespace invoicing {

InvoiceButtons invoiceButtons(const ShownInvoice* shown) {
  if (shown == nullptr) return {};  // (4)
  InvoiceButtons b;
  b.project = shown->jobInvoice || shown->projectLedger;  // (3)
  // Project is worked out first because a coupon keeps that value, while the others stay false.
  if (shown->coupon) return {.project = b.project};       // (1)
  b.remove = !shown->hasPayments;                         // (2)
  b.pay = true;
  b.clone = shown->hasPayments;
  b.foreignCurrency = !shown->hasPayments;
  return b;
}

}  // namespace invoicing
