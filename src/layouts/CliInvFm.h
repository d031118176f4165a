#pragma once
// TClientInvoice: the plain invoice: code, description (wrapping), quantity, units, discount, unit
// rate and total; its "PAID" stamp is 26 pt. The billing window prints it with neither option, the
// recurring run and the client operations hub print it too. The rest of the layout, its inputs and
// its life are InvoiceLayout's (InvoiceLayout.h).

#include "layouts/InvoiceLayout.h"

namespace layouts {

class TClientInvoice : public InvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientInvoice(QWidget* owner);
};

}  // namespace layouts
