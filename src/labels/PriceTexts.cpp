#include "labels/PriceTexts.h"

#include "common/format.h"
#include "common/rounding.h"
#include "data/company.h"

namespace labels {

ShelfPrice ShelfPrice::of(const data::Company& company) {
  return {company.gstEnabled && company.useTable1, company.gstPercent};
}

double ShelfPrice::operator()(double stored) const {
  // As an invoice charges one unit: the GST is not taken to cents before it is added.
  return addGst ? common::roundCents(stored + stored * rate / 100.0) : stored;
}

QString maskPrice(double price) { return common::formatFloat(u"$0.00", price); }

QString currencyPrice(double price) { return common::formatFloat(u"$#,##0.00", price); }

QString sevenSpacesPrice(double price) { return QStringLiteral("       ") + currencyPrice(price); }

double specialPrice(double price, double percentOff, double dollarOff) {
  if (percentOff != 0) return common::roundCents(price * (1.0 - percentOff / 100.0));
  if (dollarOff != 0) return common::roundCents(price - dollarOff);
  // Neither decrease set: the special has no price of its own, so the label shows the plain one.
  return price;
}

WasNow wasNowPrice(double price, double warnPer, double percentOff, double dollarOff,
                   double designSize) {
  const bool onSpecial = warnPer == 1.0;
  if (!onSpecial || (percentOff == 0 && dollarOff == 0)) return {currencyPrice(price), designSize};
  return {QStringLiteral("Was  ") + currencyPrice(price) + QStringLiteral(" now ") +
              currencyPrice(specialPrice(price, percentOff, dollarOff)),
          12.0};
}

}  // namespace labels
