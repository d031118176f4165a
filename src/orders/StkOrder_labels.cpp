// The stock order window's label buttons: a label printer chooser prints labels for every line of
// the order shown. It gets the lines as values, so the line grid stays where the user left it.

#include "data/tables/OrdDetail.h"
#include "labels/Choosers.h"
#include "orders/StkOrder.h"
#include "ui/window.h"

namespace orders {

namespace OrdDetail = data::tables::OrdDetail;

namespace {

std::vector<labels::OrderLine> linesOf(const data::Query& lines) {
  std::vector<labels::OrderLine> out;
  if (!lines.isOpen()) return out;
  const int count = lines.rowCount();
  out.reserve(count);
  for (int row = 0; row < count; ++row)
    out.push_back({lines.valueAt(row, OrdDetail::STOCKNO).toString(),
                   lines.valueAt(row, OrdDetail::ORDPROV).toDouble()});
  return out;
}

}  // namespace

void TStockOrderForm::labelsClicked(bool barCodes) {
  if (!hasOrder_) return;
  std::unique_ptr<labels::OrderChooser> w;
  if (barCodes)
    w = std::make_unique<labels::TSOBarChangePrinterForm>(this);
  else
    w = std::make_unique<labels::TSOChangePrinterForm>(this);
  w->iCoyCode = iCoyCode;
  w->lines = linesOf(LinesQu_);
  ui::showModal(*w);
}

}  // namespace orders
