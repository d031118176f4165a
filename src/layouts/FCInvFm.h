#pragma once
// TFCInvoiceForm: the invoice in the foreign currency recorded on it: code, description
// (wrapping), quantity, discount (as stored), unit, converted unit rate and total. The billing
// window's foreign-currency print chooses it when the discount column is not excluded. The rest
// is ForeignCurrencyInvoice's (FCInvoice.h).

#include "layouts/FCInvoice.h"

namespace layouts {

class TFCInvoiceForm : public ForeignCurrencyInvoice {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TFCInvoiceForm(QWidget* owner);
};

}  // namespace layouts
