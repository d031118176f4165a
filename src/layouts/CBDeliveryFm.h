#pragma once
// TClientDelivery: the delivery docket of an invoice: what was delivered, with no price, discount,
// amount or tax anywhere. Each line prints its stock code (none when its unit price is 0),
// description, unit and quantity; under a line whose item is a package (`SUBGROUP` "PACKAGE") its
// component rows follow, each with its own count per package, not multiplied by the line's
// quantity (a package without components prints one empty row counting "0.00"). The addressee is
// the client by name with its street address (else the postal one) line by line; the contact
// prints under "For : " and never replaces the client: bUseContact and bPaid are ignored. A
// registered company's docket that is not zero-rated ends with the line for the receiver's
// signature. The billing window's "Delivery docket" prints it. The preparation, company block
// and element rules are InvoiceLayout's (InvoiceLayout.h).

#include "data/query.h"
#include "layouts/InvoiceLayout.h"
#include "report/data_sources.h"

namespace layouts {

class TClientDelivery : public InvoiceLayout {
 public:
  // `owner`: the calling window, over which a logo that does not load is told; may be null.
  explicit TClientDelivery(QWidget* owner);

 private:
  void buildParticulars();
  void buildComponents();
  void buildFoot();
  // After each line: the component rows on for a package line (its components selected), off
  // for any other.
  void selectComponents(const Ctx& line);
  [[nodiscard]] QString addressLine(int i) const;

  data::Query componentsQu_{connection()};
  report::QueryDataSource components_{componentsQu_};
  report::SubDetail* componentRows_ = nullptr;  // of the layout
};

}  // namespace layouts
