/*
 * Selects the foreign-currency layout with its discount column; the base does the rest.
 */
#include "layouts/FCInvFm.h"

namespace layouts {

TFCInvoiceForm::TFCInvoiceForm(QWidget* owner) : ForeignCurrencyInvoice(owner, true) {}

}  // namespace layouts
