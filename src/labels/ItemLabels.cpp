/*
 * Lays out the stock-item detail labels and finds the STKITEMS row they print. RunMatQu opens the
 * items() query for one company and bar code; the constructors place code, description and price
 * on the band as items bound to that row's columns. The small helpers fix column and font, so a
 * constructor gives mainly position, size and wrapping.
 */
#include "labels/ItemLabels.h"

#include "data/tables/StkItems.h"
#include "labels/PriceTexts.h"
#include "report/band.h"

namespace labels {

namespace StkItems = data::tables::StkItems;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

report::Item& code(report::Band& b, const QString& field, const QRectF& r, double size,
                   Qt::Alignment align = Qt::AlignLeft) {
  return b.addField(r, field, {}, report::boldFont(size), align);
}

report::Item& barCode(report::Band& b, const QRectF& r, double size) {
  return code(b, StkItems::BARCODE, r, size);
}

report::Item& description(report::Band& b, const QRectF& r, double size, bool wrap) {
  report::Item& i = b.addField(r, StkItems::ITEMDESC, {}, report::plainFont(size));
  i.wordWrap = wrap;
  return i;
}

// text is a plain function pointer captured by value, so the lambda can outlive this call; the
// price is read and formatted when the lambda runs, not here.
report::Item& price(report::Band& b, const QRectF& r, double size, QString (*text)(double)) {
  return b.addComputed(
      r, [text](const report::PrintContext& c) { return text(c.number(StkItems::ITEMPRICE)); },
      report::boldFont(size), kRight);
}

}  // namespace

void ItemLabel::RunMatQu() {
  // A blank code is stopped here, since the query would otherwise look for rows whose bar code is
  // blank. The test trims, but the code is bound as it stands, spaces included.
  if (sMatCode.trimmed().isEmpty()) return findNothing();
  data::Query& q = items();
  q.close();
  q.setSql({QStringLiteral("SELECT * FROM STKITEMS"), QStringLiteral("WHERE COYCODE = :iCoyCode"),
            QStringLiteral("AND BARCODE = :sBarCode")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sBarCode"), sMatCode);
  q.open();
}

TQL2930ItemsTicketForm::TQL2930ItemsTicketForm()
    : ItemLabel({29.0, 30.5}, QStringLiteral("Brother QL-series price labels (29 * 30.5)")) {
  // whole() gets true on the turned labels and false on the upright ones.
  turn(whole(barCode(band(), {25.9, 0.8, 16.9, 5.3}, 10), true));
  turn(description(band(), {20.6, 0.8, 9.3, 4.0}, 6, true));
  turn(price(band(), {-11.6, 24.1, 22.5, 6.1}, 12, sevenSpacesPrice));
}

TItemsQL6230TicketForm::TItemsQL6230TicketForm() : ItemLabel({62.0, 30.5}) {
  // The one label here that shows the item code, centred, instead of the bar code; the row is
  // still found by bar code.
  code(band(), StkItems::ITEMCODE, {18.0, 0.0, 22.8, 5.3}, 12, Qt::AlignHCenter | Qt::AlignTop);
  description(band(), {3.4, 6.3, 54.0, 10.1}, 8, false);
  price(band(), {23.5, 18.0, 35.2, 8.7}, 18, currencyPrice);
}

TMaterialsItemTicketForm::TMaterialsItemTicketForm() : ItemLabel({40.0, 28.0}) {
  whole(barCode(band(), {1.9, 0.0, 22.0, 5.3}, 12), false);
  description(band(), {1.9, 6.9, 34.1, 10.1}, 8, true);
  price(band(), {6.1, 18.5, 29.9, 6.6}, 16, maskPrice);
}

TItemPB6136TicketForm::TItemPB6136TicketForm() : ItemLabel({61.0, 36.0}) {
  whole(barCode(band(), {1.9, 1.6, 22.0, 5.3}, 12), false);
  description(band(), {1.9, 10.8, 54.0, 10.1}, 10, true);
  price(band(), {16.1, 22.5, 39.7, 8.7}, 20, maskPrice);
}

TItemsDY3257TicketForm::TItemsDY3257TicketForm() : ItemLabel({59.0, 36.8}) {
  whole(barCode(band(), {1.9, 6.3, 22.0, 5.3}, 12), false);
  description(band(), {1.9, 12.4, 53.2, 13.2}, 8, true);
  price(band(), {27.5, 27.3, 28.3, 6.3}, 14, maskPrice);
}

TItemsDy3689TicketForm::TItemsDy3689TicketForm() : ItemLabel({38.1, 90.8}) {
  turn(whole(barCode(band(), {30.4, 5.3, 16.9, 4.5}, 10), true));
  turn(description(band(), {19.1, 5.3, 59.5, 5.8}, 8, false));
  turn(price(band(), {-24.9, 80.2, 35.2, 7.9}, 12, currencyPrice));
}

TDy1950ItemsTicketForm::TDy1950ItemsTicketForm()
    : ItemLabel({25.0, 50.0}, QStringLiteral("Dymo 450 -series price labels (19 * 51)")) {
  turn(whole(barCode(band(), {16.9, 6.9, 16.9, 5.3}, 10), true));
  turn(description(band(), {11.6, 6.9, 9.3, 4.0}, 6, true));
  // As on the other turned labels, the left edge is off the page: -17.5 + 23.5 puts the right edge
  // at 6.0.
  turn(price(band(), {-17.5, 31.0, 23.5, 6.1}, 12, sevenSpacesPrice));
}

}  // namespace labels
