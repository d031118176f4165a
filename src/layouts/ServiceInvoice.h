#pragma once
// ServiceInvoiceLayout: the invoice with a payment slip that the service members share
// (TClientRAInvoice, TClientRATxtInvoice, TClientRANDTxtInvoice). It is the family's invoice
// (InvoiceLayout.h) with a client-code line among the particulars, the amount due in the tax band
// after the lines (so an invoice that is no tax invoice shows neither), a foot that prints only
// when there is a comment or the notes are asked for, and the slip at the foot of the first page.
//
// The slip is the page footer: the engine keeps its 93.1 mm free at the foot of every page, and
// it prints on the first page only, in every rendering (bFooterPrinted). Its company name,
// address and description print in letterhead mode too.

#include "layouts/InvoiceLayout.h"

namespace layouts {

class ServiceInvoiceLayout : public InvoiceLayout {
 public:
  // Set once the slip has printed in this rendering; cleared as each rendering starts. Callers
  // never set it.
  bool bFooterPrinted = false;

 protected:
  // The name printed under the client code on the slip.
  enum class SlipName { kFirstName, kFullName };

  ServiceInvoiceLayout(QWidget* owner, LineDesign lines, SlipName slipName);

  void prepare() override;

 private:
  void buildParticulars();
  void buildFoot();
  void buildSlip(SlipName slipName);
};

}  // namespace layouts
