/*
 * Supplies InvoiceLayout with a six-column line table that has no discount.
 */
#include "layouts/CliInvNDFm.h"

namespace layouts {

namespace {

// The space a discount column would need goes to wider unit and rate columns, so the edges differ
// from those in CliInvFm.cpp and cannot be copied across.
LineDesign design() {
  LineDesign d;
  d.columns = {
      {LineContent::kStockNo, QStringLiteral("Code"), 0, 26.5},
      {LineContent::kDescription, QStringLiteral("Description"), 27.0, 85.7, Qt::AlignLeft, true},
      {LineContent::kQuantity, QStringLiteral("Quantity"), 90.0, 111.9, Qt::AlignRight},
      {LineContent::kUnit, QStringLiteral("Unit"), 113.0, 135.5, Qt::AlignRight},
      {LineContent::kUnitRate, {}, 137.0, 162.5, Qt::AlignRight},
      {LineContent::kTotal, {}, 164.0, 189.2, Qt::AlignRight}};
  return d;
}

}  // namespace

TClientInvoiceNoDiscount::TClientInvoiceNoDiscount(QWidget* owner)
    : InvoiceLayout(owner, design()) {}

}  // namespace layouts
