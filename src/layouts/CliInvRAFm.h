#pragma once
// TClientRAInvoice: the service invoice with its payment slip: code, description (wrapping),
// quantity, units, discount, unit rate (0 prints "0.00") and total; the slip names the client by
// first name. The billing window's "Service", the e-mail of an unpaid invoice and the recurring
// run print it. The rest is ServiceInvoiceLayout's (ServiceInvoice.h).

#include "layouts/ServiceInvoice.h"

namespace layouts {

class TClientRAInvoice : public ServiceInvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientRAInvoice(QWidget* owner);
};

}  // namespace layouts
