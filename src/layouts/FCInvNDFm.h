#pragma once
// TFCInvoiceNoDiscount: TFCInvoiceForm without the discount column: code, description
// (wrapping), quantity, unit, converted unit rate and total. The rest is ForeignCurrencyInvoice's
// (FCInvoice.h).

#include "layouts/FCInvoice.h"

namespace layouts {

class TFCInvoiceNoDiscount : public ForeignCurrencyInvoice {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TFCInvoiceNoDiscount(QWidget* owner);
};

}  // namespace layouts
