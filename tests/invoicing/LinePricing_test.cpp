/*
 * Checks the arithmetic of an invoice line, from the price of an item to the charge, its GST, the
 * stored amounts and back to what an edit shows. A stock price first goes through unitPrice,
 * calcCharge applies quantity and discount, lineGst works on that charge, and stored and
 * grossAmount follow. The company's settings decide whether a charge includes GST. Price breaks by
 * quantity are covered at the end.
 */
#include "invoicing/LinePricing.h"

#include <gtest/gtest.h>

#include "common/format.h"

namespace invoicing {
namespace {

// Amounts are compared as text with two decimals, so tiny floating-point differences do not fail a
// test but a wrong cent does.
QString pricedCents(double v) { return common::formatFloat(u"0.00", v); }

// Builds the settings at 15 percent. A company that is not registered is forced to exclusive, so
// no GST content is taken out of its prices.
LinePricing pricingMode(bool registered, bool exclusive, bool stockExTax, bool zeroRated = false) {
  LinePricing p;
  p.registered = registered;
  p.rate = 15;
  p.exclusive = exclusive || !registered;
  p.stockExTax = stockExTax;
  p.zeroRated = zeroRated;
  return p;
}

TEST(LinePricing, ChargeGstStoredAmountsAndGrossByMode) {
  struct Case {
    const char* name;
    LinePricing pricing;
    bool stock;
    double quantity, unitPrice, discount;  // a stock line's unit price: the item's price
    const char* expected;                  // charge|GST|LINEAMT|LINEGST|UNITCHAR|gross
  };
  // In the exclusive case with tax in the prices, 34.50 holds 4.50 GST, so the unit is 30.00, two
  // are 60.00 and GST is 9.00. With 12.5 percent off, 69.00 becomes 60.375, shown as 60.38, of
  // which 3/23 is 7.88.
  const Case cases[] = {
      {"inclusive stock", pricingMode(true, false, false), true, 2, 34.50, 0,
       "69.00|9.00|69.00|9.00|34.50|69.00"},
      {"exclusive stock, prices with tax", pricingMode(true, true, false), true, 2, 34.50, 0,
       "60.00|9.00|60.00|9.00|30.00|69.00"},
      {"exclusive stock, prices without tax", pricingMode(true, true, true), true, 2, 30.00, 0,
       "60.00|9.00|60.00|9.00|30.00|69.00"},
      {"exclusive general credit", pricingMode(true, true, false), false, -2, 24.00, 0,
       "-48.00|-7.20|-48.00|-7.20|24.00|-55.20"},
      {"inclusive general", pricingMode(true, false, false), false, 1, 46.00, 0,
       "46.00|6.00|46.00|6.00|46.00|46.00"},
      {"inclusive, 12.5 percent off", pricingMode(true, false, false), true, 2, 34.50, 12.5,
       "60.38|7.88|60.38|7.88|34.50|60.38"},
      {"discount of 100", pricingMode(true, false, false), false, 3, 10.00, 100,
       "0.00|0.00|0.00|0.00|10.00|0.00"},
      {"zero-rated", pricingMode(true, true, false, true), false, 2, 24.00, 0,
       "48.00|0.00|48.00|0.00|24.00|48.00"},
      {"zero-rated stock without tax", pricingMode(true, true, true, true), true, 2, 30.00, 0,
       "60.00|0.00|60.00|0.00|30.00|60.00"},
      {"not registered", pricingMode(false, false, true), true, 2, 34.50, 0,
       "69.00|0.00|69.00|0.00|34.50|69.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A stock line starts from the item's price, which may need GST taken out; a general line's
    // price is used as typed.
    const double unit = c.stock ? c.pricing.unitPrice(c.unitPrice) : c.unitPrice;
    const double charge = c.pricing.calcCharge(c.stock, c.quantity, unit, c.discount);
    const double gst = c.pricing.lineGst(c.stock, charge);
    const auto s = c.pricing.stored(c.stock, charge, gst, unit);
    EXPECT_EQ(QStringList({pricedCents(charge), pricedCents(gst), pricedCents(s.lineAmt),
                           pricedCents(s.lineGst), pricedCents(s.unitChar),
                           pricedCents(c.pricing.grossAmount(s.lineAmt, s.lineGst))})
                  .join(u'|'),
              QLatin1String(c.expected));
    // An edit shows the stored line as it was entered.
    const auto shown = c.pricing.shown(c.stock, s.lineAmt, s.lineGst, s.unitChar);
    EXPECT_EQ(pricedCents(shown.charge), pricedCents(charge));
    EXPECT_EQ(pricedCents(shown.unitPrice), pricedCents(unit));
  }
}

TEST(LinePricing, UnitGstOfPricesWithoutTaxIsNotTakenToCentsFirst) {
  // 30.03 plus 15 percent is 34.5345, and ten of them are 345.345, giving 345.35. Rounding the
  // unit to 34.53 first would give 345.30.
  EXPECT_EQ(pricedCents(pricingMode(true, false, true).calcCharge(true, 10, 30.03, 0)), "345.35");
}

// A stock line's charge was GST inclusive (2 x 12.00 = 27.60) beside a labour line's exclusive
// one (6 x 85.00 = 510.00) in one exclusive company: each setting now has one footing, named.
TEST(LinePricing, StockAndLabourChargesShareTheCompanysFooting) {
  struct Case {
    const char* name;
    LinePricing pricing;
    const char* expected;  // basis|stock charge|GST|LINEAMT|labour charge|GST|LINEAMT|gross
  };
  // Inclusive: 12.00 becomes 13.80, so two are 27.60, and labour of 510.00 contains 66.52 GST.
  // Exclusive with tax in the stock price: 12.00 less GST is 10.43 in cents, two are 20.86 and GST
  // on that is 3.13, so the gross is 23.99 + 586.50 = 610.49.
  const Case cases[] = {
      {"inclusive", pricingMode(true, false, true),
       "incl. GST|27.60|3.60|27.60|510.00|66.52|510.00|537.60"},
      {"exclusive", pricingMode(true, true, true),
       "excl. GST|24.00|3.60|24.00|510.00|76.50|510.00|614.10"},
      {"exclusive, stock prices with tax", pricingMode(true, true, false),
       "excl. GST|20.86|3.13|20.86|510.00|76.50|510.00|610.49"},
      {"not registered", pricingMode(false, false, true),
       "|24.00|0.00|24.00|510.00|0.00|510.00|534.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LinePricing& p = c.pricing;
    const double stock = p.calcCharge(true, 2, p.unitPrice(12.00), 0);
    const auto s = p.stored(true, stock, p.lineGst(true, stock), p.unitPrice(12.00));
    const double labour = p.calcCharge(false, 6, 85.00, 0);
    const auto l = p.stored(false, labour, p.lineGst(false, labour), 85.00);
    // Gross is worked out line by line and then added, so stock and labour need the same footing
    // for the sum to make sense.
    const double gross = p.grossAmount(s.lineAmt, s.lineGst) + p.grossAmount(l.lineAmt, l.lineGst);
    EXPECT_EQ(QStringList({p.chargeBasis(), pricedCents(stock), pricedCents(s.lineGst),
                           pricedCents(s.lineAmt), pricedCents(labour), pricedCents(l.lineGst),
                           pricedCents(l.lineAmt), pricedCents(gross)})
                  .join(u'|'),
              QLatin1String(c.expected));
  }
  // Quantity-break prices include GST: an exclusive line takes them less the GST content.
  EXPECT_EQ(pricedCents(pricingMode(true, true, true).breakCharge(20, 6.10, 0)), "106.09");
  EXPECT_EQ(pricedCents(pricingMode(true, false, true).breakCharge(20, 6.10, 0)), "122.00");
}

TEST(LinePricing, BreaksGiveTheRetailPriceForOneAndTheBreakPriceAbove) {
  // The first value is the price from one upwards, followed by pairs of quantity and price: 7.25
  // from 5 and 6.10 from 20.
  const PriceBreaks b{8.00, 5, 7.25, 20, 6.10};
  // A quantity of exactly one takes the retail price passed in, 8.40, not the first break price.
  // Below one, including zero and credits, the rate is 0.00.
  const std::pair<double, const char*> cases[] = {{1, "8.40"},    {4, "8.00"},  {5, "7.25"},
                                                  {19, "7.25"},   {20, "6.10"}, {500, "6.10"},
                                                  {0.25, "0.00"}, {-2, "0.00"}, {0, "0.00"}};
  for (const auto& [q, price] : cases) {
    SCOPED_TRACE(q);
    EXPECT_EQ(pricedCents(b.unitRate(q, 8.40)), QLatin1String(price));
  }
  EXPECT_EQ(b.caption(0) + "|" + b.caption(1) + "|" + b.caption(2),
            "1 + : 8.00|5 + : 7.25|20 + : 6.10");
  EXPECT_EQ(pricedCents(LinePricing::calcVoltarosCharge(20, 6.10, 0)), "122.00");
  // The charge includes GST here, so the tax is its 3/23 share: 122.00 gives 15.91.
  EXPECT_EQ(pricedCents(pricingMode(true, false, false).lineGst(true, 122.00)), "15.91");

  // Unused breaks have empty captions and do not apply, so the first price holds for 30 as well.
  const PriceBreaks one{5.00};
  EXPECT_EQ(one.caption(0) + "|" + one.caption(1) + "|" + one.caption(2), "1 + : 5.00||");
  EXPECT_EQ(pricedCents(one.unitRate(30, 5.50)), "5.00");
  const PriceBreaks two{5.00, 10, 4.50};
  EXPECT_EQ(pricedCents(two.unitRate(60, 5.50)), "4.50");
}

}  // namespace
}  // namespace invoicing
