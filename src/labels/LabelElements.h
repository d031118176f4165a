#pragma once
// The elements the stock labels are made of, each placed on a label's band in millimetres from
// its top-left: the item code, the description, the price in its three texts, and the bar-code
// symbol. Turning an element is the label's business (StockLabel::turn).

#include <QRectF>

#include "report/band.h"

namespace labels {

// `MATCODE`, bold.
report::Item& codeElement(report::Band& band, const QRectF& r, double size,
                          Qt::Alignment align = Qt::AlignLeft);
// `MATDESC`: wrapped within its box, or on one line cut at its end; never growing the label.
report::Item& descriptionElement(report::Band& band, const QRectF& r, double size, bool wrap);
// `MATPRICE` through the mask, bold, right-aligned.
report::Item& maskedPriceElement(report::Band& band, const QRectF& r, double size);
// Seven spaces and the currency text, bold, right-aligned.
report::Item& sevenSpacesPriceElement(report::Band& band, const QRectF& r, double size);
// The was/now price, bold, right-aligned: its text and size are set for each item as the band
// prints, through the band's beforePrint, which it takes.
report::Item& wasNowPriceElement(report::Band& band, const QRectF& r, double designSize);

// How a label draws its EAN-13 symbol.
struct SymbolStyle {
  double textSize = 8;       // pt of the digits under the bars (Tahoma)
  bool bold = false;         // of the digits
  bool topToBottom = false;  // turned a quarter clockwise: the symbol reads down the label
  bool quietZones = true;
  report::ImageFit fit = report::ImageFit::Centre;
};

// The symbol of `field` (`BARCODE` unless given), drawn with the digits as stored: 13 digits as
// they stand, 12 with their check digit added; any other text (empty, "AB-12") draws nothing.
report::Item& symbolElement(report::Band& band, const QRectF& r, const SymbolStyle& style,
                            const QString& field = {});

}  // namespace labels
