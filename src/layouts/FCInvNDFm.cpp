/*
 * Selects the foreign-currency layout without a discount column.
 */
#include "layouts/FCInvNDFm.h"

namespace layouts {

TFCInvoiceNoDiscount::TFCInvoiceNoDiscount(QWidget* owner) : ForeignCurrencyInvoice(owner, false) {}

}  // namespace layouts
