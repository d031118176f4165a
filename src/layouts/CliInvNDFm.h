#pragma once
// TClientInvoiceNoDiscount: the plain invoice without the discount column: code, description
// (wrapping), quantity, unit, unit rate and total. The rest of the layout, its inputs and its life
// are InvoiceLayout's (InvoiceLayout.h).

#include "layouts/InvoiceLayout.h"

namespace layouts {

class TClientInvoiceNoDiscount : public InvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientInvoiceNoDiscount(QWidget* owner);
};

}  // namespace layouts
