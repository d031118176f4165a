/*
 * Adds the parts of a stock label to a band and returns each item, so that the label can adjust it
 * further. Nothing is read while the items are added: fields are bound by column name, and prices
 * are worked out from the print context when the band prints.
 */
#include "labels/LabelElements.h"

#include "data/tables/Materials.h"
#include "labels/PriceTexts.h"
#include "report/layout.h"

namespace labels {

namespace Materials = data::tables::Materials;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

report::FontSpec font(double size, bool bold = false) {
  return bold ? report::boldFont(size) : report::plainFont(size);
}

}  // namespace

report::Item& codeElement(report::Band& b, const QRectF& r, double size, Qt::Alignment align) {
  return b.addField(r, Materials::MATCODE, {}, font(size, true), align);
}

report::Item& descriptionElement(report::Band& b, const QRectF& r, double size, bool wrap) {
  report::Item& i = b.addField(r, Materials::MATDESC, {}, font(size));
  i.wordWrap = wrap;
  return i;
}

report::Item& maskedPriceElement(report::Band& b, const QRectF& r, double size) {
  return b.addComputed(
      r, [](const report::PrintContext& c) { return maskPrice(c.number(Materials::MATPRICE)); },
      font(size, true), kRight);
}

report::Item& sevenSpacesPriceElement(report::Band& b, const QRectF& r, double size) {
  return b.addComputed(
      r,
      [](const report::PrintContext& c) { return sevenSpacesPrice(c.number(Materials::MATPRICE)); },
      font(size, true), kRight);
}

report::Item& wasNowPriceElement(report::Band& b, const QRectF& r, double designSize) {
  report::Item& item = b.addText(r, QString(), font(designSize, true), kRight);
  // The hook keeps a reference to the item, so the item must stay in place for as long as the band
  // prints. Assigning it replaces any earlier hook, so a band can carry one was/now price. The
  // size is worked out from designSize each time, so a size set for one record does not carry over
  // to the next.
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

report::Item& symbolElement(report::Band& b, const QRectF& r, const SymbolStyle& style,
                            const QString& field) {
  report::FontSpec digits = font(style.textSize, style.bold);
  digits.family = QStringLiteral("Tahoma");
  report::Item& i = b.addEan13(r, field.isEmpty() ? QString(Materials::BARCODE) : field, digits);
  // A quarter turn clockwise is given as 270, not 90.
  i.rotation = style.topToBottom ? 270 : 0;
  i.quietZones = style.quietZones;
  i.fit = style.fit;
  return i;
}

}  // namespace labels
