/*
 * Tests the rules for sale settings, the extras prompt, price changes and replenishment directly
 * on the tables, with no window. A test adds items with addItem(), calls a rule through conn and
 * reads the rows back as text. Rules that work on one item's record take the record number
 * together with company and code, and refuse when these do not belong together. After a refusal
 * the tests compare the row with its earlier state to show that nothing was written.
 */
#include "stock/SaleSettingsRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace stock {
namespace {

using testsupport::rows;

// A fixed day, so that the default dates can be written out exactly.
const QDate kToday(2026, 12, 17);

class SaleSettingsRulesTest : public ::testing::Test {
 protected:
  SaleSettingsRulesTest() { conn.connect(); }

  // Returns the record number of the new row, which the read and save rules need to find the item.
  uint32_t addItem(const char* code, testsupport::FieldValues more = {}, int coy = 3) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", c},
                                  {"MATCODECOY", c + "-" + QString::number(coy)},
                                  {"MATDESC", c + " desc"}};
    v.insert(v.end(), more.begin(), more.end());
    return df.addRow("Materials", v);
  }
  // The bar after the code keeps a longer code such as KT771 from matching KT77. A code that is
  // not stored gives a null string.
  static QString settings(const char* code) {
    return rows("Materials", {"MATCODE", "HASITEMS", "WARNPER", "OPENSTK", "NO_SOLD", "TOTALSOLD",
                              "LINKCODE", "MATNUM", "ITEMLIFE", "ITEMDATE", "LAST_ORD", "REPLACE"})
        .filter(QString::fromLatin1(code) + "|")
        .value(0);
  }
  // The columns after the code are retail price, RETURNED, MATCOST and MATBUY; a price not seeded
  // reads as 0.
  static QString prices(const char* code) {
    return rows("Materials", {"MATCODE", "MATPRICE", "RETURNED", "MATCOST", "MATBUY"})
        .filter(QString::fromLatin1(code) + "|")
        .value(0);
  }
  // A special with fixed dates and its switches left at their defaults, which are off.
  static SaleSettings special(double percent, double dollars) {
    SaleSettings s;
    s.onSpecial = true;
    s.percentOff = percent;
    s.dollarOff = dollars;
    s.specialStarts = {2026, 12, 1};
    s.finishes = {2026, 12, 24};
    s.expiresBy = {2027, 1, 31};
    return s;
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(SaleSettingsRulesTest, ASpecialTakesAPercentOrADollarAmountNotBoth) {
  // The item starts as weighed on the scale. Saving settings with weighOnScale off clears
  // LINKCODE, which shows as the empty field in the next check.
  const uint32_t recno = addItem("KT77", {{"LINKCODE", "SC"}});
  ASSERT_EQ(saveSaleSettings(conn, 3, recno, "KT77", special(15, 0)), SaleSettingsRefusal::kNone);
  EXPECT_EQ(settings("KT77"), "KT77|0|1|0|0|0||15|0|2026-12-01|2026-12-24|2027-01-31");
  // The amounts are replaced as a pair: the earlier 15 percent goes to 0 as the 3.50 comes in.
  ASSERT_EQ(saveSaleSettings(conn, 3, recno, "KT77", special(0, 3.5)), SaleSettingsRefusal::kNone);
  EXPECT_EQ(settings("KT77"), "KT77|0|1|0|0|0||0|3.5|2026-12-01|2026-12-24|2027-01-31");

  const QString before = settings("KT77");
  EXPECT_EQ(saveSaleSettings(conn, 3, recno, "KT77", special(10, 2)),
            SaleSettingsRefusal::kBothDiscounts);
  EXPECT_EQ(settings("KT77"), before);

  // Off special: both amounts and the dates are kept as they stand.
  SaleSettings off = special(10, 2);
  // The ban on two discounts holds for an item on special. The same 10 and 2 that were just
  // refused are stored once onSpecial is off.
  off.onSpecial = false;
  off.buyPriceVisible = off.warnOnDiscount = off.priceCalculation = off.weighOnScale = true;
  ASSERT_EQ(saveSaleSettings(conn, 3, recno, "KT77", off), SaleSettingsRefusal::kNone);
  EXPECT_EQ(settings("KT77"), "KT77|0|0|1|1|1|SC|10|2|2026-12-01|2026-12-24|2027-01-31");

  // The record exists in both calls, but first the code and then the company does not match it.
  // This keeps a record number from changing some other item.
  EXPECT_EQ(saveSaleSettings(conn, 3, recno, "KT78", off), SaleSettingsRefusal::kNotFound);
  EXPECT_EQ(saveSaleSettings(conn, 4, recno, "KT77", off), SaleSettingsRefusal::kNotFound);
}

TEST_F(SaleSettingsRulesTest, ShownSettingsPutTodaysDatesInPlaceOfUnsetOnes) {
  // 30 December 1899 counts as no date, just like the LAST_ORD and REPLACE left empty here.
  const uint32_t unset = addItem("KT77", {{"ITEMDATE", QDate(1899, 12, 30)}, {"HASITEMS", 1}});
  const uint32_t set = addItem("KT78", {{"ITEMDATE", QDate(2026, 1, 2)},
                                        {"LAST_ORD", QDate(2026, 2, 3)},
                                        {"REPLACE", QDate(2026, 3, 4)},
                                        {"WARNPER", 1},
                                        {"OPENSTK", 1},
                                        {"LINKCODE", "SC"},
                                        {"MATNUM", 12.5}});
  const auto a = readSaleSettings(conn, 3, unset, "KT77", kToday);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->settings.specialStarts, kToday);
  // Ten days after 17 December is the 27th, and the expiry date below is 30 days before it, 17
  // November.
  EXPECT_EQ(a->settings.finishes, QDate(2026, 12, 27));
  EXPECT_EQ(a->settings.expiresBy, QDate(2026, 11, 17));
  EXPECT_TRUE(a->settings.extrasPrompt);
  EXPECT_FALSE(a->settings.onSpecial);
  EXPECT_EQ(a->hasItems, 1);
  const auto b = readSaleSettings(conn, 3, set, "KT78", kToday);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->settings.specialStarts, QDate(2026, 1, 2));
  EXPECT_EQ(b->settings.finishes, QDate(2026, 2, 3));
  EXPECT_EQ(b->settings.expiresBy, QDate(2026, 3, 4));
  EXPECT_TRUE(b->settings.onSpecial && b->settings.buyPriceVisible && b->settings.weighOnScale);
  EXPECT_FALSE(b->settings.warnOnDiscount || b->settings.priceCalculation);
  EXPECT_EQ(b->settings.percentOff, 12.5);
  // The record number is KT78's and the code KT77's, so nothing is returned.
  EXPECT_FALSE(readSaleSettings(conn, 3, set, "KT77", kToday));

  // The box needs both an item without extras and the second argument true.
  EXPECT_TRUE(scaleBoxShown(0, true));
  EXPECT_FALSE(scaleBoxShown(1, true));
  EXPECT_FALSE(scaleBoxShown(0, false));
}

// Both items have the flag set, but only KT78 has a StkItems row, with an ITEMCODE of its own.
// Clearing its flag would cut the item off from that row.
TEST_F(SaleSettingsRulesTest, UntickingTheExtrasPromptKeepsTheFlagWhileTheItemHasPieces) {
  const uint32_t plain = addItem("KT77", {{"HASITEMS", 1}});
  const uint32_t clothing = addItem("KT78", {{"HASITEMS", 1}});
  df.addRow("StkItems", {{"COYCODE", 3},
                         {"STKCODE", "KT78"},
                         {"ITEMCODE", "KT78-1"},
                         {"MATCODECOY", "KT78-3"},
                         {"EDITION", "CLSH"}});
  const SaleSettings unticked;
  ASSERT_EQ(saveSaleSettings(conn, 3, plain, "KT77", unticked), SaleSettingsRefusal::kNone);
  ASSERT_EQ(saveSaleSettings(conn, 3, clothing, "KT78", unticked), SaleSettingsRefusal::kNone);
  EXPECT_TRUE(settings("KT77").startsWith("KT77|0|"));
  EXPECT_TRUE(settings("KT78").startsWith("KT78|1|"));
}

// Follows one prompt through its life: none, added, changed, deleted. No step may leave a second
// row.
TEST_F(SaleSettingsRulesTest, TheExtrasPromptIsOneRowAddedChangedAndDeleted) {
  addItem("KT77");
  const QStringList cols = {"COYCODE",  "STKCODE",   "ITEMCODE", "MATCODECOY",
                            "ITEMDESC", "ITEMPRICE", "SOLD",     "BARCODE"};
  EXPECT_FALSE(readExtrasPrompt(conn, 3, "KT77"));
  // Saving an empty text where there is no prompt counts as done, not as a failure.
  EXPECT_TRUE(saveExtrasPrompt(conn, 3, "KT77", "", "9400"));
  EXPECT_TRUE(rows("StkItems", cols).isEmpty()) << "nothing to delete";

  ASSERT_TRUE(saveExtrasPrompt(conn, 3, "KT77", "Gift wrap?", "9400"));
  EXPECT_EQ(rows("StkItems", cols), QStringList({"3|KT77|KT77|KT77-3|Gift wrap?|0|0|9400"}));
  EXPECT_EQ(readExtrasPrompt(conn, 3, "KT77"), "Gift wrap?");
  // The same row is rewritten, its barcode too, so the list still holds one row.
  ASSERT_TRUE(saveExtrasPrompt(conn, 3, "KT77", "Card?", "9401"));
  EXPECT_EQ(rows("StkItems", cols), QStringList({"3|KT77|KT77|KT77-3|Card?|0|0|9401"}));
  EXPECT_FALSE(readExtrasPrompt(conn, 4, "KT77")) << "another company's item";

  ASSERT_TRUE(saveExtrasPrompt(conn, 3, "KT77", "", "9400"));
  EXPECT_EQ(rows("StkItems", {"ITEMDESC"}), QStringList()) << "an empty text deletes the row";
  // The item has to exist in Materials; otherwise the row would belong to nothing.
  EXPECT_FALSE(saveExtrasPrompt(conn, 3, "NONE", "x", "")) << "no such item";
  EXPECT_TRUE(rows("StkItems", cols).isEmpty());
}

// Percentages build on the prices left by the call before, so the order of the calls matters to
// the expected figures.
TEST_F(SaleSettingsRulesTest, APriceChangeMovesTheNonZeroPricesOfItsCoverage) {
  addItem("AAA1", {{"MATPRICE", 40.0}, {"RETURNED", 30.0}, {"MATCOST", 25.0}, {"MATBUY", 18.0}});
  addItem("BBB2", {{"MATPRICE", 15.0}, {"MATCOST", 10.0}, {"MATBUY", 8.0}, {"MATACTIVE", 0}});
  addItem("CCC3", {{"MATPRICE", 20.0}}, 4);
  // Five percent up: 40 becomes 42, 30 becomes 31.5 and 15 becomes 15.75. A price of 0 stays 0.
  // The result is the number of items changed, two for company 3.
  EXPECT_EQ(updateStockPrices(conn, 3, 5, PriceCoverage::kRetailAndDistributor), 2);
  EXPECT_EQ(prices("AAA1"), "AAA1|42|31.5|25|18");
  EXPECT_EQ(prices("BBB2"), "BBB2|15.75|0|10|8") << "inactive items change too";
  EXPECT_EQ(prices("CCC3"), "CCC3|20|0|0|0") << "another company's";

  // Puts the retail price back to 15, so that 20 percent off gives 12. MATCOST goes from 10 to 8
  // as well, while MATBUY stays at 8 under this coverage.
  testsupport::updateRows("Materials", "MATCODE", "BBB2", {{"MATPRICE", 15.0}});
  EXPECT_EQ(updateStockPrices(conn, 3, -20, PriceCoverage::kNotBuyPrice), 2);
  EXPECT_EQ(prices("BBB2"), "BBB2|12|0|8|8");
  EXPECT_EQ(updateStockPrices(conn, 3, 10, PriceCoverage::kRetailOnly), 2);
  EXPECT_EQ(prices("BBB2"), "BBB2|13.2|0|8|8");
  // The coverage of all prices takes in the buy price: 13.2 becomes 11.88, and MATCOST and MATBUY
  // both go from 8 to 7.2.
  EXPECT_EQ(updateStockPrices(conn, 3, -10, PriceCoverage::kAllPrices), 2);
  EXPECT_EQ(prices("BBB2"), "BBB2|11.88|0|7.2|7.2");
  const QStringList before = rows("Materials", {"MATPRICE", "RETURNED", "MATCOST", "MATBUY"});
  // A change of 0 percent reports no items and writes nothing.
  EXPECT_EQ(updateStockPrices(conn, 3, 0, PriceCoverage::kAllPrices), 0);
  EXPECT_EQ(rows("Materials", {"MATPRICE", "RETURNED", "MATCOST", "MATBUY"}), before);
}

// The price change is all or nothing. If AAA1 kept its 42 after the failure, the second run would
// raise it again, to 44.1.
TEST_F(SaleSettingsRulesTest, APriceChangeStoppedByAHeldRowChangesNoPrice) {
  addItem("AAA1", {{"MATPRICE", 40.0}});
  addItem("BBB2", {{"MATPRICE", 15.0}});
  const QStringList before = rows("Materials", {"MATCODE", "MATPRICE"});
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("Materials"));
  held.open();
  // The last row, BBB2, is the one held, so that AAA1 before it could already have been changed
  // when the run meets the hold.
  held.last();
  held.edit();
  EXPECT_THROW(updateStockPrices(conn, 3, 5, PriceCoverage::kAllPrices), data::Error);
  // Lets go of the row; the second run below needs it free.
  held.cancel();
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE"}), before);
  EXPECT_EQ(updateStockPrices(conn, 3, 5, PriceCoverage::kAllPrices), 2) << "a second run";
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE"}), QStringList({"AAA1|42", "BBB2|15.75"}));
}

// The braces give automatic, minimum and maximum, stored in AUTOLOAD, ITEMWARN and TOTAL_ORD.
TEST_F(SaleSettingsRulesTest, ReplenishmentRulesNeedAMaximumWhenAutomatic) {
  const uint32_t recno = addItem("KT77", {{"ITEMWARN", 2.0}, {"TOTAL_ORD", 10.0}});
  const auto shown = readReplenishRules(conn, 3, recno, "KT77");
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->autoReplenish);
  EXPECT_EQ(shown->minimum, 2);
  EXPECT_EQ(shown->maximum, 10);
  const QStringList cols = {"AUTOLOAD", "ITEMWARN", "TOTAL_ORD"};
  // Automatic with a maximum of 0 is refused as a whole, so the minimum of 3 is not stored either.
  EXPECT_EQ(saveReplenishRules(conn, 3, recno, "KT77", {true, 3, 0}), ReplenishRefusal::kNoMaximum);
  EXPECT_EQ(rows("Materials", cols), QStringList({"0|2|10"}));
  EXPECT_EQ(saveReplenishRules(conn, 3, recno, "KT78", {true, 3, 24}), ReplenishRefusal::kNotFound);
  ASSERT_EQ(saveReplenishRules(conn, 3, recno, "KT77", {true, 3, 24}), ReplenishRefusal::kNone);
  EXPECT_EQ(rows("Materials", cols), QStringList({"1|3|24"}));
  // With automatic off a maximum of 0 is allowed, and both limits go back to 0.
  ASSERT_EQ(saveReplenishRules(conn, 3, recno, "KT77", {false, 0, 0}), ReplenishRefusal::kNone);
  EXPECT_EQ(rows("Materials", cols), QStringList({"0|0|0"}));
}

}  // namespace
}  // namespace stock
