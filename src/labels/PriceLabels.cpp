#include "labels/PriceLabels.h"

#include "labels/LabelElements.h"

namespace labels {

TQL2930MaterialsTicketForm::TQL2930MaterialsTicketForm()
    : StockLabel({29.0, 30.5}, QStringLiteral("Brother QL-series price labels (29 * 30.5)")) {
  turn(codeElement(band(), {25.9, 0.8, 17.2, 5.3}, 10));
  turn(descriptionElement(band(), {20.6, 0.8, 9.3, 4.0}, 6, true));
  turn(sevenSpacesPriceElement(band(), {-11.6, 24.1, 22.5, 6.1}, 12));
}

TMaterialsQL6230TicketForm::TMaterialsQL6230TicketForm() : StockLabel({62.0, 30.5}) {
  codeElement(band(), {18.5, 0.0, 21.7, 5.3}, 12, Qt::AlignHCenter | Qt::AlignTop);
  descriptionElement(band(), {3.4, 6.3, 54.0, 10.1}, 8, false);
  // The special's text is longer than the plain price: its box reaches back to the label's left
  // edge, its right end where the price ends, so "Was ..." is not cut.
  wasNowPriceElement(band(), {0.0, 18.0, 58.7, 8.7}, 18);
}

TMaterialsTicketForm::TMaterialsTicketForm() : StockLabel({40.0, 28.0}) {
  codeElement(band(), {1.9, 0.0, 21.7, 5.3}, 12);
  descriptionElement(band(), {1.9, 6.9, 34.1, 10.1}, 8, true);
  maskedPriceElement(band(), {7.1, 18.5, 28.8, 6.6}, 16);
}

TMaterialsPB6136TicketForm::TMaterialsPB6136TicketForm() : StockLabel({61.0, 36.0}) {
  codeElement(band(), {1.9, 1.6, 21.7, 5.3}, 12);
  descriptionElement(band(), {1.9, 10.8, 54.0, 10.1}, 10, true);
  maskedPriceElement(band(), {18.0, 22.5, 37.8, 8.7}, 20);
}

TMaterialsDY3257TicketForm::TMaterialsDY3257TicketForm() : StockLabel({59.0, 36.8}) {
  codeElement(band(), {1.9, 6.3, 21.7, 5.3}, 12);
  descriptionElement(band(), {1.9, 12.4, 53.2, 13.2}, 8, true);
  maskedPriceElement(band(), {28.8, 27.3, 27.0, 6.3}, 14);
}

TMaterialsDy3689TicketForm::TMaterialsDy3689TicketForm() : StockLabel({38.1, 90.8}) {
  turn(codeElement(band(), {30.4, 5.3, 17.2, 4.5}, 10));
  turn(descriptionElement(band(), {19.1, 5.3, 59.5, 5.8}, 8, false));
  // As on the 62 mm label, the special's text may use the label's whole length.
  turn(wasNowPriceElement(band(), {-23.3, 0.0, 89.8, 7.9}, 18));
}

TDy1950MaterialsTicketForm::TDy1950MaterialsTicketForm()
    : StockLabel({25.0, 50.0}, QStringLiteral("Dymo 450 -series price labels (19 * 51)")) {
  turn(codeElement(band(), {16.9, 6.9, 17.2, 5.3}, 10));
  turn(descriptionElement(band(), {11.6, 6.9, 9.3, 4.0}, 6, true));
  turn(sevenSpacesPriceElement(band(), {-16.4, 31.0, 22.5, 6.1}, 12));
}

}  // namespace labels
