#pragma once
// ForeignCurrencyInvoice: the invoice with its money converted into the currency recorded on it
// (`FORCURR`, `FCEXRATE`: one unit of the company's money is FCEXRATE units of the currency), which
// TFCInvoiceForm and TFCInvoiceNoDiscount share. It is the family's invoice (InvoiceLayout.h)
// with these differences: the title reads "Invoice." on a tax invoice, there is no GST number, the
// unit rate and line total are converted (a rate of 0 prints "0.00"), the tax band after the lines
// holds nothing but its rule, and the amount due is the sum of the converted lines, never the
// stored totals.
//
// The amount due is summed from the unrounded converted amounts and rounded once, so it may
// differ by a cent from the sum of the line totals printed; it starts from 0 at every rendering.

#include "layouts/InvoiceLayout.h"

namespace layouts {

class ForeignCurrencyInvoice : public InvoiceLayout {
 protected:
  ForeignCurrencyInvoice(QWidget* owner, bool discountColumn);

  void prepare() override;

 private:
  void buildParticulars();
  void buildFoot();

  double total_ = 0;  // the converted lines printed so far in this rendering
};

}  // namespace layouts
