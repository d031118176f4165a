/*
 * Supplies InvoiceLayout with the columns, discount included, and the text area of an invoice with
 * line texts.
 */
#include "layouts/CliInvTxtFm.h"

namespace layouts {

namespace {

LineDesign design() {
  LineDesign d;
  d.columns = {
      {LineContent::kQuantity, QStringLiteral("Quantity"), 0, 13.8, Qt::AlignHCenter},
      {LineContent::kDescription, QStringLiteral("Description"), 19.3, 99.5},
      {LineContent::kUnit, QStringLiteral("Units"), 100.5, 116.4, Qt::AlignRight},
      {LineContent::kDiscount, QStringLiteral("Discount (%)"), 117.5, 138.6, Qt::AlignRight},
      {LineContent::kUnitRate, {}, 139.5, 163.8, Qt::AlignRight},
      {LineContent::kTotal, {}, 165.0, 187.1, Qt::AlignRight, false, 186.5}};
  d.bandHeight = 10.1;
  // Equal to the description's right edge, so the text stays within that column's limit; move the
  // two together.
  d.lineTextRight = 99.5;
  return d;
}

}  // namespace

TClientInvoiceText::TClientInvoiceText(QWidget* owner) : InvoiceLayout(owner, design()) {}

}  // namespace layouts
