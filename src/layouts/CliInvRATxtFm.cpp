/*
 * Describes the service invoice that carries line texts, and passes it to ServiceInvoiceLayout
 * with the choice of client name for the slip.
 */
#include "layouts/CliInvRATxtFm.h"

namespace layouts {

namespace {

LineDesign design() {
  LineDesign d;
  d.columns = {
      {LineContent::kStockNo, QStringLiteral("Code"), 0, 27.0},
      {LineContent::kDescription, QStringLiteral("Description"), 27.3, 88.4},
      {LineContent::kQuantity, QStringLiteral("Quantity"), 89.0, 108.4, Qt::AlignHCenter, false,
       108.4, Qt::AlignHCenter, 89.0},
      {LineContent::kUnit, QStringLiteral("Units"), 109.0, 126.2, Qt::AlignHCenter, false, 126.2,
       Qt::AlignHCenter, 109.0},
      {LineContent::kDiscount, QStringLiteral("Discount (%)"), 127.0, 145.5, Qt::AlignRight},
      {LineContent::kUnitRate, {}, 147.0, 166.4, Qt::AlignRight},
      {LineContent::kTotal, {}, 168.0, 189.7, Qt::AlignRight, false, 0, std::nullopt, 166.5}};
  d.bandHeight = 9.5;
  // The text runs from 0.8 to 95.8, past the description's right edge at 88.4. That works because
  // it has a row of its own below the columns.
  d.lineTextLeft = 0.8;
  d.lineTextRight = 95.8;
  d.zeroRatePrinted = true;
  return d;
}

}  // namespace

TClientRATxtInvoice::TClientRATxtInvoice(QWidget* owner)
    : ServiceInvoiceLayout(owner, design(), SlipName::kFullName) {}

}  // namespace layouts
