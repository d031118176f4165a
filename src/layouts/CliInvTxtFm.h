#pragma once
// TClientInvoiceText: the invoice with each line's text: quantity, description (one row), units,
// discount, unit rate and total, and under them the line's text from the per-line text file,
// wrapping. The rest of the layout, its inputs and its life are InvoiceLayout's (InvoiceLayout.h).

#include "layouts/InvoiceLayout.h"

namespace layouts {

class TClientInvoiceText : public InvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientInvoiceText(QWidget* owner);
};

}  // namespace layouts
