#pragma once
// TClientRANDTxtInvoice: the service invoice with its payment slip and each line's text, without
// the discount column: code, description (one row), quantity, units, unit rate (0 prints "0.00")
// and total; the slip names the client in full. The billing window's "Service" with both options
// prints it. The rest is ServiceInvoiceLayout's (ServiceInvoice.h).

#include "layouts/ServiceInvoice.h"

namespace layouts {

class TClientRANDTxtInvoice : public ServiceInvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientRANDTxtInvoice(QWidget* owner);
};

}  // namespace layouts
