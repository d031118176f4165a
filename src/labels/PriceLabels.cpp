#include "labels/PriceLabels.h"

#include "data/tables/Materials.h"
#include "labels/PriceTexts.h"
#include "report/band.h"

namespace labels {

namespace Materials = data::tables::Materials;

namespace {

report::FontSpec font(double size, bool bold = false) {
  return bold ? report::boldFont(size) : report::plainFont(size);
}

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

report::Item& code(report::Band& b, const QRectF& r, double size,
                   Qt::Alignment align = Qt::AlignLeft) {
  return b.addField(r, Materials::MATCODE, {}, font(size, true), align);
}

// Wrapped within its box, or on one line cut at its end; never growing the label.
report::Item& description(report::Band& b, const QRectF& r, double size, bool wrap) {
  report::Item& i = b.addField(r, Materials::MATDESC, {}, font(size));
  i.wordWrap = wrap;
  return i;
}

report::Item& masked(report::Band& b, const QRectF& r, double size) {
  return b.addComputed(
      r, [](const report::PrintContext& c) { return maskPrice(c.number(Materials::MATPRICE)); },
      font(size, true), kRight);
}

report::Item& sevenSpaces(report::Band& b, const QRectF& r, double size) {
  return b.addComputed(
      r,
      [](const report::PrintContext& c) { return sevenSpacesPrice(c.number(Materials::MATPRICE)); },
      font(size, true), kRight);
}

// The was/now price: its text and size are set for each item as the label prints.
report::Item& wasNow(report::Band& b, const QRectF& r, double designSize) {
  report::Item& item = b.addText(r, QString(), font(designSize, true), kRight);
  b.beforePrint = [&item, designSize](report::PrintContext& c) {
    const WasNow p =
        wasNowPrice(c.number(Materials::MATPRICE), c.number(Materials::WARNPER),
                    c.number(Materials::MATNUM), c.number(Materials::ITEMLIFE), designSize);
    item.text = p.text;
    item.font.pointSize = p.pointSize;
    return true;
  };
  return item;
}

}  // namespace

TQL2930MaterialsTicketForm::TQL2930MaterialsTicketForm()
    : StockLabel({29.0, 30.5}, QStringLiteral("Brother QL-series price labels (29 * 30.5)")) {
  turn(code(band(), {25.9, 0.8, 17.2, 5.3}, 10));
  turn(description(band(), {20.6, 0.8, 9.3, 4.0}, 6, true));
  turn(sevenSpaces(band(), {-11.6, 24.1, 22.5, 6.1}, 12));
}

TMaterialsQL6230TicketForm::TMaterialsQL6230TicketForm() : StockLabel({62.0, 30.5}) {
  code(band(), {18.5, 0.0, 21.7, 5.3}, 12, Qt::AlignHCenter | Qt::AlignTop);
  description(band(), {3.4, 6.3, 54.0, 10.1}, 8, false);
  // The special's text is longer than the plain price: its box reaches back to the label's left
  // edge, its right end where the price ends, so "Was ..." is not cut.
  wasNow(band(), {0.0, 18.0, 58.7, 8.7}, 18);
}

TMaterialsTicketForm::TMaterialsTicketForm() : StockLabel({40.0, 28.0}) {
  code(band(), {1.9, 0.0, 21.7, 5.3}, 12);
  description(band(), {1.9, 6.9, 34.1, 10.1}, 8, true);
  masked(band(), {7.1, 18.5, 28.8, 6.6}, 16);
}

TMaterialsPB6136TicketForm::TMaterialsPB6136TicketForm() : StockLabel({61.0, 36.0}) {
  code(band(), {1.9, 1.6, 21.7, 5.3}, 12);
  description(band(), {1.9, 10.8, 54.0, 10.1}, 10, true);
  masked(band(), {18.0, 22.5, 37.8, 8.7}, 20);
}

TMaterialsDY3257TicketForm::TMaterialsDY3257TicketForm() : StockLabel({59.0, 36.8}) {
  code(band(), {1.9, 6.3, 21.7, 5.3}, 12);
  description(band(), {1.9, 12.4, 53.2, 13.2}, 8, true);
  masked(band(), {28.8, 27.3, 27.0, 6.3}, 14);
}

TMaterialsDy3689TicketForm::TMaterialsDy3689TicketForm() : StockLabel({38.1, 90.8}) {
  turn(code(band(), {30.4, 5.3, 17.2, 4.5}, 10));
  turn(description(band(), {19.1, 5.3, 59.5, 5.8}, 8, false));
  // As on the 62 mm label, the special's text may use the label's whole length.
  turn(wasNow(band(), {-23.3, 0.0, 89.8, 7.9}, 18));
}

TDy1950MaterialsTicketForm::TDy1950MaterialsTicketForm()
    : StockLabel({25.0, 50.0}, QStringLiteral("Dymo 450 -series price labels (19 * 51)")) {
  turn(code(band(), {16.9, 6.9, 17.2, 5.3}, 10));
  turn(description(band(), {11.6, 6.9, 9.3, 4.0}, 6, true));
  turn(sevenSpaces(band(), {-16.4, 31.0, 22.5, 6.1}, 12));
}

}  // namespace labels
