/*
 * Supplies the columns and line settings of a service invoice, which the constructor hands to its
 * base class together with the way the slip names the client.
 */
#include "layouts/InvRANDTxtFm.h"

namespace layouts {

namespace {

LineDesign design() {
  LineDesign d;
  // Positions are millimetres from the band's left edge. The rate and total columns have no
  // heading text, so their captions are worked out from the invoice and the company's GST mode.
  d.columns = {
      {LineContent::kStockNo, QStringLiteral("Code"), 0, 27.0},
      {LineContent::kDescription, QStringLiteral("Description"), 27.3, 100.0},
      {LineContent::kQuantity, QStringLiteral("Quantity"), 102.0, 124.0, Qt::AlignHCenter, false,
       124.0, Qt::AlignHCenter, 102.0},
      {LineContent::kUnit, QStringLiteral("Units"), 125.0, 143.6, Qt::AlignHCenter, false, 143.6,
       Qt::AlignHCenter, 125.0},
      {LineContent::kUnitRate, {}, 145.0, 166.4, Qt::AlignRight},
      {LineContent::kTotal, {}, 168.0, 189.7, Qt::AlignRight, false, 0, std::nullopt, 166.5}};
  d.bandHeight = 9.5;
  d.lineTextLeft = 0.8;
  d.lineTextRight = 100.0;
  d.zeroRatePrinted = true;
  return d;
}

}  // namespace

TClientRANDTxtInvoice::TClientRANDTxtInvoice(QWidget* owner)
    : ServiceInvoiceLayout(owner, design(), SlipName::kFullName) {}

}  // namespace layouts
