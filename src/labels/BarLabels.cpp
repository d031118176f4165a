/*
 * Lays out the bar-code labels and picks one by label size. makeBarLabel turns a size and a price
 * flag into a label, whose constructor gives StockLabel the page size in millimetres and then
 * places code, description, symbol and, where wanted, price on the band. Rectangles are left, top,
 * width, height. On the labels read turned, the texts go through turn(), while the symbol gets an
 * upright rectangle and is turned by its style.
 */
#include "labels/BarLabels.h"

#include "labels/LabelChooser.h"
#include "labels/LabelElements.h"

namespace labels {

namespace {

// Named after what they carry and the tape they fill: both are 36.5 mm long.
const QString kQL2930Title = QStringLiteral("Brother QL-series bar-code labels (29 * 36.5)");
const QString kQL2930NPTitle =
    QStringLiteral("Brother QL-series bar-code labels without price (29 * 36.5)");

// The Brother 29 mm labels use the whole tape: the band is the page.
void withoutMargins(report::PageSetup& page, report::Band& band) {
  page.left = page.top = page.right = page.bottom = 0;
  // The height comes from page.size, so this has to run after StockLabel's constructor was given
  // the size: a page 36.5 mm long gives a band of 36.5 mm.
  band.height = page.size.height();
}

// The digits of the 29 mm, 62 mm and # 99012 symbols are smaller, to leave the bars their room.
constexpr double kSmallDigits = 6;
constexpr double kDigits = 8;

// The symbol turns through its style, so its rectangle is given as it lies on the page, taller
// than wide, and is not passed to turn().
const SymbolStyle kTurned{.textSize = kSmallDigits, .topToBottom = true};
// Without quiet zones and with a stretched fit the bars take up the whole rectangle, so the blank
// margin a scanner needs has to come from the space the layout leaves around it.
const SymbolStyle kTurnedFilling{.textSize = kSmallDigits,
                                 .topToBottom = true,
                                 .quietZones = false,
                                 .fit = report::ImageFit::Stretch};
const SymbolStyle kSmall{.textSize = kSmallDigits, .fit = report::ImageFit::AsIs};
const SymbolStyle kCentred{.textSize = kDigits};

}  // namespace

// A size without a bar-code label falls to the default and gives nullptr, which callers must test
// for. Because of that default a compiler does not warn when a LabelSize is left out, so a new
// size needs its pair added here by hand.
std::unique_ptr<StockLabel> makeBarLabel(LabelSize size, bool withPrice) {
  switch (size) {
    case LabelSize::QL2930:
      if (withPrice) return std::make_unique<TQL2930MaterialsBarTicketForm>();
      return std::make_unique<TQL2930NPBarTicketForm>();
    case LabelSize::QL6230:
      if (withPrice) return std::make_unique<TMaterialsQL6230BarTicketForm>();
      return std::make_unique<TQL6230NPBarTicketForm>();
    case LabelSize::PB2840:
      if (withPrice) return std::make_unique<TMaterialsBarTicketForm>();
      return std::make_unique<TNoPriceBarTicketForm>();
    case LabelSize::PB6136:
      if (withPrice) return std::make_unique<TMaterialsPB6136BarTicketForm>();
      return std::make_unique<TPB6136NPBarTicketForm>();
    case LabelSize::Dy3257:
      if (withPrice) return std::make_unique<TMaterialsDY3257BarTicketForm>();
      return std::make_unique<TMaterialsDY3257NPTicketForm>();
    case LabelSize::Dy3689:
      if (withPrice) return std::make_unique<TMaterialsDy3689BarTicketForm>();
      return std::make_unique<TMaterialsDy3689BarNPTicketForm>();
    default:
      return nullptr;
  }
}

// The price rectangle begins off the page at -17.2, but it is 27.0 wide, so its right edge is at
// 9.8, just short of the symbol, which runs from 10.6 to 19.6. Moving or widening one of them
// means checking the other.
TQL2930MaterialsBarTicketForm::TQL2930MaterialsBarTicketForm()
    : StockLabel({29.1, 36.5}, kQL2930Title) {
  withoutMargins(page, band());
  turn(codeElement(band(), {27.8, 1.6, 15.3, 5.3}, 9));
  turn(descriptionElement(band(), {23.5, 1.6, 9.3, 4.0}, 6, true));
  turn(sevenSpacesPriceElement(band(), {-17.2, 29.1, 27.0, 6.1}, 14));
  symbolElement(band(), {10.6, 2.6, 9.0, 31.5}, kTurnedFilling);
}

// The rows stack closely: the description ends at 10.3, the symbol runs from 10.8 to 19.0 and the
// price starts at 19.1, so no row can grow without moving the next.
TMaterialsQL6230BarTicketForm::TMaterialsQL6230BarTicketForm() : StockLabel({62.0, 30.5}) {
  codeElement(band(), {19.3, 0.0, 17.2, 4.5}, 10);
  descriptionElement(band(), {4.0, 4.5, 55.8, 5.8}, 8, false);
  symbolElement(band(), {4.0, 10.8, 54.2, 8.2}, kSmall);
  // As on the price label, the special's longer text reaches back to the label's left edge,
  // its right end where the price ends; the symbol stands above it.
  wasNowPriceElement(band(), {0.0, 19.1, 57.9, 7.9}, 18);
}

TMaterialsBarTicketForm::TMaterialsBarTicketForm() : StockLabel({40.0, 28.0}) {
  codeElement(band(), {1.9, 0.0, 14.6, 4.0}, 8);
  descriptionElement(band(), {1.9, 3.7, 34.1, 6.9}, 6, true);
  maskedPriceElement(band(), {9.0, 20.1, 27.0, 6.1}, 14);
  symbolElement(band(), {4.8, 11.1, 32.0, 8.2}, kCentred);
}

TMaterialsPB6136BarTicketForm::TMaterialsPB6136BarTicketForm() : StockLabel({61.0, 36.0}) {
  codeElement(band(), {1.9, 0.8, 21.7, 5.3}, 12);
  descriptionElement(band(), {1.9, 7.7, 54.0, 7.7}, 8, true);
  maskedPriceElement(band(), {28.8, 26.5, 27.0, 6.3}, 14);
  symbolElement(band(), {1.9, 16.1, 51.1, 9.5}, kCentred);
}

TMaterialsDY3257BarTicketForm::TMaterialsDY3257BarTicketForm() : StockLabel({59.0, 36.8}) {
  codeElement(band(), {1.9, 6.3, 21.7, 5.3}, 12);
  descriptionElement(band(), {1.9, 12.4, 53.2, 6.1}, 8, true);
  maskedPriceElement(band(), {28.8, 27.3, 27.0, 6.3}, 14);
  symbolElement(band(), {1.9, 19.3, 34.1, 10.3}, kCentred);
}

TMaterialsDy3689BarTicketForm::TMaterialsDy3689BarTicketForm() : StockLabel({38.1, 90.8}) {
  turn(codeElement(band(), {30.4, 5.3, 17.2, 4.5}, 10));
  turn(descriptionElement(band(), {19.1, 5.3, 59.5, 5.8}, 8, false));
  // The special's text may use the label's whole length, beside the symbol.
  turn(wasNowPriceElement(band(), {-23.3, 0.0, 89.8, 7.9}, 18));
  symbolElement(band(), {20.4, 58.5, 13.2, 29.1}, kTurned);
}

TQL2930NPBarTicketForm::TQL2930NPBarTicketForm() : StockLabel({29.0, 36.5}, kQL2930NPTitle) {
  withoutMargins(page, band());
  turn(codeElement(band(), {28.3, 1.1, 15.3, 5.3}, 9));
  turn(descriptionElement(band(), {24.6, 1.1, 9.3, 5.6}, 6, true));
  symbolElement(band(), {4.8, 3.2, 15.1, 31.5}, kTurnedFilling);
}

TQL6230NPBarTicketForm::TQL6230NPBarTicketForm() : StockLabel({62.0, 30.5}) {
  codeElement(band(), {19.3, 0.0, 17.2, 4.5}, 10);
  descriptionElement(band(), {4.0, 4.5, 55.8, 9.3}, 8, false);
  symbolElement(band(), {4.0, 15.3, 54.2, 10.8}, kSmall);
}

TNoPriceBarTicketForm::TNoPriceBarTicketForm() : StockLabel({40.0, 28.0}) {
  codeElement(band(), {1.9, 0.0, 14.6, 4.0}, 8);
  descriptionElement(band(), {1.9, 3.7, 34.1, 10.6}, 6, true);
  symbolElement(band(), {4.8, 15.9, 32.0, 8.2}, kCentred);
}

TPB6136NPBarTicketForm::TPB6136NPBarTicketForm() : StockLabel({61.0, 36.0}) {
  codeElement(band(), {1.9, 0.8, 21.7, 5.3}, 12);
  descriptionElement(band(), {1.9, 7.7, 54.0, 14.0}, 8, true);
  symbolElement(band(), {6.3, 22.5, 51.1, 9.5}, kCentred);
}

TMaterialsDY3257NPTicketForm::TMaterialsDY3257NPTicketForm() : StockLabel({59.0, 36.8}) {
  codeElement(band(), {1.9, 6.3, 21.7, 5.3}, 12);
  descriptionElement(band(), {1.9, 12.4, 53.2, 7.7}, 8, true);
  // This is the one upright label that asks for Stretch by name, so the bars fill all of the 31.8
  // by 10.3 rectangle.
  symbolElement(band(), {11.4, 21.7, 31.8, 10.3},
                {.textSize = kDigits, .fit = report::ImageFit::Stretch});
}

TMaterialsDy3689BarNPTicketForm::TMaterialsDy3689BarNPTicketForm() : StockLabel({38.1, 90.8}) {
  turn(codeElement(band(), {30.4, 5.3, 17.2, 4.5}, 10));
  turn(descriptionElement(band(), {17.5, 5.3, 59.5, 13.2}, 8, false));
  symbolElement(band(), {20.4, 33.3, 13.2, 54.2}, kTurned);
}

}  // namespace labels
