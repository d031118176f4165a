#pragma once
// TClientInvoiceNDText: the invoice with each line's text and no discount column: quantity,
// description (one row), units, unit rate and total, and the line's text under them. Its logo
// prints whenever `logo.bmp` is there, whatever `Imageloc.ini` holds, and is hidden when it does
// not load. The rest of the layout, its inputs and its life are InvoiceLayout's (InvoiceLayout.h).

#include "layouts/InvoiceLayout.h"

namespace layouts {

class TClientInvoiceNDText : public InvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientInvoiceNDText(QWidget* owner);
};

}  // namespace layouts
