/*
 * Supplies the column table and stamp size for the plain invoice and leaves all printing to
 * InvoiceLayout.
 */
#include "layouts/CliInvFm.h"

namespace layouts {

namespace {

// Neighbouring columns keep a small gap: the description ends at 85.7 and the quantity starts at
// 86.5. Widening one means moving the next.
LineDesign design() {
  LineDesign d;
  d.columns = {
      {LineContent::kStockNo, QStringLiteral("Code"), 0, 26.5},
      {LineContent::kDescription, QStringLiteral("Description"), 27.0, 85.7, Qt::AlignLeft, true},
      {LineContent::kQuantity, QStringLiteral("Quantity"), 86.5, 101.6, Qt::AlignRight},
      {LineContent::kUnit, QStringLiteral("Units"), 102.5, 120.4, Qt::AlignRight},
      {LineContent::kDiscount, QStringLiteral("Discount (%)"), 121.5, 140.8, Qt::AlignRight},
      {LineContent::kUnitRate, {}, 142.0, 165.6, Qt::AlignRight},
      {LineContent::kTotal, {}, 167.0, 189.2, Qt::AlignRight}};
  d.stampPoints = 26;
  return d;
}

}  // namespace

TClientInvoice::TClientInvoice(QWidget* owner) : InvoiceLayout(owner, design()) {}

}  // namespace layouts
