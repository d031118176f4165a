#pragma once
// TClientRATxtInvoice: the service invoice with its payment slip and each line's text under the
// line: code, description (one row), quantity, units, discount, unit rate (0 prints "0.00") and
// total; the slip names the client in full. The billing window's "Service" with "Include text"
// and the e-mail with "Include text" print it. The rest is ServiceInvoiceLayout's
// (ServiceInvoice.h).

#include "layouts/ServiceInvoice.h"

namespace layouts {

class TClientRATxtInvoice : public ServiceInvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientRATxtInvoice(QWidget* owner);
};

}  // namespace layouts
