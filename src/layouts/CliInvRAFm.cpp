/*
 * Describes the service invoice's columns and passes them to ServiceInvoiceLayout with the choice
 * of client name for the slip.
 */
#include "layouts/CliInvRAFm.h"

namespace layouts {

namespace {

LineDesign design() {
  LineDesign d;
  // Quantity and units repeat their own edges in the later arguments, 89.0 and 108.2 for quantity,
  // 109.0 and 125.2 for units. Moving either column means changing both pairs.
  d.columns = {
      {LineContent::kStockNo, QStringLiteral("Code"), 0, 25.0},
      {LineContent::kDescription, QStringLiteral("Description"), 25.4, 88.1, Qt::AlignLeft, true},
      {LineContent::kQuantity, QStringLiteral("Quantity"), 89.0, 108.2, Qt::AlignHCenter, false,
       108.2, Qt::AlignHCenter, 89.0},
      {LineContent::kUnit, QStringLiteral("Units"), 109.0, 125.2, Qt::AlignHCenter, false, 125.2,
       Qt::AlignHCenter, 109.0},
      {LineContent::kDiscount, QStringLiteral("Discount (%)"), 126.5, 145.3, Qt::AlignRight},
      {LineContent::kUnitRate, {}, 147.0, 167.2, Qt::AlignRight},
      {LineContent::kTotal, {}, 168.5, 188.1, Qt::AlignRight, false, 0, std::nullopt, 167.0}};
  d.bandHeight = 5.6;
  d.zeroRatePrinted = true;
  return d;
}

}  // namespace

TClientRAInvoice::TClientRAInvoice(QWidget* owner)
    : ServiceInvoiceLayout(owner, design(), SlipName::kFirstName) {}

}  // namespace layouts
