#pragma once
// TClientCreditNote: a credit coupon (a `CBInvoice` row of `STATUS` "C" with its lines, made by
// the point-of-sale program): "Credit note :", "Date created  :" and "Expires on :" (the stored
// `DUEDATE`) as its particulars, the lines under fixed headings, a rule after the last line of a
// registered company's coupon that is not zero-rated, and "Total credit value :" with the comment
// and notes. No title, GST number, tax line, phone line or stamp: bIncPhNo and bPaid are ignored.
// The billing window prints and e-mails it for a coupon. The preparation, company block and
// element rules are InvoiceLayout's (InvoiceLayout.h).

#include "layouts/InvoiceLayout.h"

namespace layouts {

class TClientCreditNote : public InvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientCreditNote(QWidget* owner);

 private:
  void buildParticulars();
  void buildFoot();
};

}  // namespace layouts
