/*
 * Checks the life of a depreciated asset against real tables: loaded from ledger purchases or
 * entered by hand, depreciated year by year, then sold or deleted. The control row ties the steps
 * together, since it names the purchase and sale accounts and the current year, and most tests
 * store it first. Loading fills DepItem, and a run writes one DepDetails row per depreciated
 * asset, lowers its value and moves the year on. Refused or failed operations are checked for
 * leaving the tables as they were.
 */
#include "gst/AssetRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace gst {
namespace {

using testsupport::rowCount;
using testsupport::rows;

const QStringList kAssetFields{"SRCHCODE", "PUR_DATE", "PUR_PRICE", "CUR_VALUE"};
// The order behind expected rows such as "DV|2026-04-01|2027-03-31|640|2560": key, first day, last
// day, depreciation and the value left after it.
const QStringList kPeriodFields{"SRCHCODE", "PER_BEG", "PER_END", "DEP_AMOUNT", "CUR_VALUE"};

// Starts each test with company 3, registered at 15 %, and its two accounts. The control row is
// left out so that a test can check what happens without it.
class AssetRules : public ::testing::Test {
 protected:
  AssetRules() {
    df.addRow("CBCntrl",
              {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
    for (const char* code : {"PLANT", "ASSETSALE"})
      df.addRow("CBAccDet", {{"COYCODE", "3"},
                             {"ACCTCODE", code},
                             {"LINKCODE", "0"},
                             {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(code)},
                             {"TYPECODE", "EXP"},
                             {"DESCR", code}});
    conn.connect();
  }
  // The year end follows from the first month: 4 gives 31 March and 7 gives 30 June. A failing
  // ASSERT here ends just this helper, not the test that called it.
  void control(const char* year = "2026/2027", int firstMonth = 4) {
    const MonthDay end = yearEndFor(firstMonth);
    ASSERT_EQ(storeDepControl(conn, 3,
                              {"Assets",
                               "PLANT",
                               "ASSETSALE",
                               {1, firstMonth, end.day, end.month},
                               QString::fromLatin1(year)}),
              DepControlRefusal::kNone);
  }
  // Writes the asset row directly, past the checks of addAsset, so a test can set up states such
  // as a missing rate. The optional fields in more are appended to the common ones.
  void asset(const char* key, QDate bought, double price, double value, const char* method,
             double rate, std::initializer_list<std::pair<QString, QVariant>> more = {}) {
    testsupport::FieldValues v{{"COYCODE", 3},       {"SRCHCODE", key},    {"PUR_DATE", bought},
                               {"PUR_PRICE", price}, {"CUR_VALUE", value}, {"DEPMETHOD", method},
                               {"DEP_RATE", rate}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("DepItem", v);
  }
  // The amount includes GST when the company is registered. The account stays PLANT while fullCode
  // varies, because loading has to find both forms of the full code.
  void purchase(const char* key, const char* fullCode, QDate date, double amount) {
    df.addRow("CBActTr", {{"COYCODE", "3"},
                          {"SRCHCODE", key},
                          {"ACCTCODE", "PLANT"},
                          {"FULLCODE", fullCode},
                          {"LINKCODE", "0"},
                          {"TRANDATE", date},
                          {"AMOUNT", amount},
                          {"DESC", "Tractor"}});
  }
  // An empty result means that no control row is stored for company 3.
  static QString currentYear() {
    const auto row = testsupport::findRow("CBDepCntr", "COYCODE", 3);
    return row ? row->at("CURR_YEAR").toString() : QString();
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(AssetRules, ControlKeepsThePurchaseAccountsFullCodeAndRefusesUnknownAccounts) {
  EXPECT_EQ(storeDepControl(conn, 3, {"Assets", "NOPE", "ASSETSALE", {}, "2026/2027"}),
            DepControlRefusal::kNoPurchaseAccount);
  EXPECT_EQ(storeDepControl(conn, 3, {"Assets", "PLANT", "NOPE", {}, "2026/2027"}),
            DepControlRefusal::kNoSaleAccount);
  // Neither refusal may leave a control row behind.
  EXPECT_EQ(rowCount("CBDepCntr"), 0);
  control();
  // The full code "0-PLANT" is looked up from the account, and DEPLINK adds the company to it,
  // giving "0-PLANT-3".
  EXPECT_EQ(
      rows("CBDepCntr", {"COYCODE", "DEPCODE", "DEPLINK", "CAPCODE1", "CAPCODE2", "FINYRBEG_D",
                         "FINYRBEG_M", "FINYREND_D", "FINYREND_M", "CURR_YEAR"}),
      QStringList{"3|0-PLANT|0-PLANT-3|PLANT|ASSETSALE|1|4|31|3|2026/2027"});
}

TEST_F(AssetRules, YearsAndTheirEnds) {
  EXPECT_EQ(yearEndFor(10).month, 9);
  EXPECT_EQ(yearEndFor(10).day, 30);
  EXPECT_EQ(yearEndFor(2).month, 1);
  EXPECT_EQ(yearEndFor(2).day, 31);
  EXPECT_EQ(yearEndFor(1).month, 12);
  // A year starting in March ends on 28 February; leap years are not considered because no year is
  // passed in.
  EXPECT_EQ(yearEndFor(3).day, 28);
  // With no days stored, all zeros, the year falls back to 1 April to 31 March.
  const auto year = assetYearOf(QStringLiteral("2026/2027"), yearDaysOf(0, 0, 0, 0));
  ASSERT_TRUE(year);
  EXPECT_EQ(year->first, QDate(2026, 4, 1));
  EXPECT_EQ(year->last, QDate(2027, 3, 31));
  // Just four digits, a slash and four digits are accepted, with nothing after them.
  for (const char* bad : {"", "2026", "2026-2027", "26/27", "2026/2027x"})
    EXPECT_FALSE(assetYearOf(QString::fromLatin1(bad), {})) << bad;
  // The text is a proper year, but its stored end, 31 February, is not a date.
  EXPECT_FALSE(assetYearOf(QStringLiteral("2026/2027"), {1, 4, 31, 2}));
  const QStringList choices = assetYearChoices(2026);
  EXPECT_EQ(choices.front(), QStringLiteral("2000/2001"));
  // The list runs to one year past the year given, so 2026 ends with 2027/2028.
  EXPECT_EQ(choices.back(), QStringLiteral("2027/2028"));
}

TEST_F(AssetRules, LoadTakesTheYearsPurchasesOfBothFullCodesOnce) {
  control();
  // The three dates test the edges of 2026/2027: the last day, 31 March 2027, still counts, while
  // 31 March 2026 is one day too early. 1725.00 / 1.15 gives the price of 1500.00 without GST.
  purchase("3-0-PLANT-500", "0-PLANT", QDate(2026, 5, 2), 1725.00);
  purchase("3-3-PLANT-501", "3-PLANT", QDate(2027, 3, 31), 1725.00);
  purchase("3-0-PLANT-400", "0-PLANT", QDate(2026, 3, 31), 1725.00);
  const auto out = loadAssets(conn, 3);
  EXPECT_EQ(out.refusal, AssetRunRefusal::kNone);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(rows("DepItem", {"COYCODE", "SRCHCODE", "DEPCODE", "PUR_PRICE", "CUR_VALUE", "DEP_RATE",
                             "DISPOSED", "POOLED", "ITEMDESC"}),
            (QStringList{"3|3-0-PLANT-500|PLANT|1500|1500|0|0|0|Tractor",
                         "3|3-3-PLANT-501|PLANT|1500|1500|0|0|0|Tractor"}));
  // The purchases are still in the ledger, but their keys are already in DepItem, so a second load
  // adds nothing.
  EXPECT_EQ(loadAssets(conn, 3).refusal, AssetRunRefusal::kNothingLoaded);
  EXPECT_EQ(rowCount("DepItem"), 2);
}

TEST_F(AssetRules, LoadWithoutGstKeepsTheAmount) {
  // Without registration there is no GST to take out, so the whole 1725.00 becomes the price.
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTENABLED", 0}});
  control();
  purchase("3-0-PLANT-500", "0-PLANT", QDate(2026, 5, 2), 1725.00);
  ASSERT_EQ(loadAssets(conn, 3).count, 1);
  EXPECT_EQ(rows("DepItem", {"PUR_PRICE"}), QStringList{"1725"});
}

// First year: DV counts August to March, 3200.00 * 30 % * 8/12 = 640.00. SL gives 1999.99 * 12.5 %
// = 249.99875, rounded to 250.00. HOME is 35 % private, so 900.00 * 20 % * 65 % = 117.00. LAST,
// bought on the final day, still counts one month: 600.00 * 10 % / 12 = 5.00.
TEST_F(AssetRules, RunDepreciatesEachAssetInCentsAndMovesTheYearOn) {
  control();
  asset("DV", QDate(2026, 8, 20), 3200.00, 3200.00, "DV", 30);
  asset("SL", QDate(2026, 4, 1), 1999.99, 1999.99, "SL", 12.5);
  asset("HOME", QDate(2020, 1, 1), 900.00, 120.00, "SL", 20, {{"DOM_PER", 35.0}});
  asset("LAST", QDate(2027, 3, 31), 600.00, 600.00, "SL", 10);
  // The next three are passed over: one is disposed of, one is pooled and one has no rate. That
  // leaves four assets in the count.
  asset("SOLD", QDate(2020, 1, 1), 600.00, 600.00, "SL", 10, {{"DISPOSED", 1}});
  asset("POOL", QDate(2020, 1, 1), 600.00, 600.00, "SL", 10, {{"POOLED", 1}});
  asset("NORATE", QDate(2020, 1, 1), 600.00, 600.00, "SL", 0);
  const auto out = runDepreciation(conn, 3);
  EXPECT_EQ(out.refusal, AssetRunRefusal::kNone);
  EXPECT_EQ(out.count, 4);
  EXPECT_EQ(out.nextYear, QStringLiteral("2027/2028"));
  // The period begins on the first day of the year even for DV, bought on 20 August; the later
  // purchase reduces the months counted, not the dates stored.
  EXPECT_EQ(
      rows("DepDetails", kPeriodFields),
      (QStringList{"DV|2026-04-01|2027-03-31|640|2560", "SL|2026-04-01|2027-03-31|250|1749.99",
                   "HOME|2026-04-01|2027-03-31|117|3", "LAST|2026-04-01|2027-03-31|5|595"}));
  EXPECT_EQ(rows("DepItem", {"SRCHCODE", "CUR_VALUE"}),
            (QStringList{"DV|2560", "SL|1749.99", "HOME|3", "LAST|595", "SOLD|600", "POOL|600",
                         "NORATE|600"}));
  EXPECT_EQ(rows("DepYrs", {"COYCODE", "DEPYEAR", "TOTDEP"}), QStringList{"3|2026/2027|0"});
  EXPECT_EQ(currentYear(), QStringLiteral("2027/2028"));

  // The second run covers 2027/2028 in full. DV works on what is left, 2560.00 * 30 % = 768.00, SL
  // takes the same 250.00 again, and HOME can give up just its last 3.00 instead of 117.00.
  ASSERT_EQ(runDepreciation(conn, 3).refusal, AssetRunRefusal::kNone);
  EXPECT_EQ(rows("DepItem", {"SRCHCODE", "CUR_VALUE"}).mid(0, 3),
            (QStringList{"DV|1792", "SL|1499.99", "HOME|0"}));
  EXPECT_EQ(testsupport::findRow("DepDetails", "CUR_VALUE", 1792.0)->at("DEP_AMOUNT").toDouble(),
            768.0);
  const int before = rowCount("DepDetails");
  ASSERT_EQ(runDepreciation(conn, 3).refusal, AssetRunRefusal::kNone);
  // The third run writes rows for DV, SL and LAST, since HOME is down to zero.
  EXPECT_EQ(rowCount("DepDetails"), before + 3) << "the spent asset is skipped";
}

TEST_F(AssetRules, RunRefusalsWriteNothing) {
  control();
  EXPECT_EQ(runDepreciation(conn, 3).refusal, AssetRunRefusal::kNothingToRun);
  // NEW, bought inside the current year, has no rate, and the run is refused although OLD could be
  // depreciated.
  asset("NEW", QDate(2026, 6, 1), 500.00, 500.00, "SL", 0);
  asset("OLD", QDate(2020, 6, 1), 500.00, 500.00, "SL", 10);
  EXPECT_EQ(runDepreciation(conn, 3).refusal, AssetRunRefusal::kNoRates);
  EXPECT_EQ(rowCount("DepDetails"), 0);
  EXPECT_EQ(rowCount("DepYrs"), 0);
  EXPECT_EQ(currentYear(), QStringLiteral("2026/2027"));

  // With a rate on NEW the run gets past its refusals and starts writing.
  testsupport::updateRows("DepItem", "SRCHCODE", "NEW", {{"DEP_RATE", 10.0}});
  data::Connection other;
  other.connect();
  // The second asset held: the first one's period and value are undone with the run.
  data::Table held(other, QStringLiteral("DepItem"));
  held.open();
  // Moves to OLD, the second row, so the run reaches the held row after NEW has been dealt with.
  held.last();
  held.edit();
  EXPECT_THROW((void)runDepreciation(conn, 3), data::Error);
  held.cancel();
  EXPECT_EQ(rowCount("DepDetails"), 0);
  EXPECT_EQ(rows("DepItem", {"CUR_VALUE"}), (QStringList{"500", "500"}));
  // The year may not move on either, or the next run would skip 2026/2027.
  EXPECT_EQ(currentYear(), QStringLiteral("2026/2027"));
}

// The control row is written directly, because the bad values have to be in the table before any
// operation reads them. Loading, running and adding each have to refuse on their own.
TEST(AssetYearRefusal, AYearThatIsNoYearStopsLoadRunAndNewAssets) {
  struct Case {
    const char* year;
    int endDay;
    int endMonth;
  };
  // The cases are an empty year, a year without its second half, an end on 31 February and an end
  // in month 13.
  for (const Case& c : {Case{"", 31, 3}, Case{"2026", 31, 3}, Case{"2026/2027", 31, 2},
                        Case{"2026/2027", 30, 13}}) {
    data::Connection fresh;
    testsupport::DataFolder folder;
    folder.addRow("CBDepCntr", {{"COYCODE", 3},
                                {"CAPCODE1", "PLANT"},
                                {"FINYREND_D", c.endDay},
                                {"FINYREND_M", c.endMonth},
                                {"CURR_YEAR", c.year}});
    // This asset has a value and a rate, so the bad year is what stops the run, and the unchanged
    // 500.00 shows that nothing was written.
    folder.addRow("DepItem", {{"COYCODE", 3},
                              {"SRCHCODE", "OLD"},
                              {"PUR_DATE", QDate(2020, 6, 1)},
                              {"PUR_PRICE", 500.0},
                              {"CUR_VALUE", 500.0},
                              {"DEP_RATE", 10.0}});
    fresh.connect();
    EXPECT_EQ(loadAssets(fresh, 3).refusal, AssetRunRefusal::kBadYear) << c.year;
    EXPECT_EQ(runDepreciation(fresh, 3).refusal, AssetRunRefusal::kBadYear) << c.year;
    EXPECT_EQ(addAsset(fresh, 3, {"Shed", "Q-1", QDate(2020, 1, 1), 100, false, 10, {}}).refusal,
              NewAssetRefusal::kBadYear)
        << c.year;
    EXPECT_EQ(rowCount("DepDetails"), 0);
    EXPECT_EQ(rows("DepItem", {"CUR_VALUE"}), QStringList{"500"});
  }
}

// Periods are filled in up to the year before the current one; 2026/2027 is left to the next run.
// The first has five months, November to March: 1500.00 * 40 % * 5/12 = 250.00. The next two take
// 40 % of what is left: 1250.00 gives 500.00 and 750.00 gives 300.00.
TEST_F(AssetRules, NewAssetBackFillsItsYearsAndTheirTotals) {
  control();
  // One year total exists beforehand, to show that the back-fill adds to it, 100.00 + 500.00 =
  // 600.00, and creates rows for the years that have none.
  df.addRow("DepYrs", {{"COYCODE", 3}, {"DEPYEAR", "2024/2025"}, {"TOTDEP", 100.0}});
  const auto out =
      addAsset(conn, 3, {"Loader", " Q-88 ", QDate(2023, 11, 3), 1500.00, true, 40, {}});
  EXPECT_EQ(out.refusal, NewAssetRefusal::kNone);
  // The key is built from the company, the purchase account and the cheque number without its
  // outer spaces.
  EXPECT_EQ(out.key, QStringLiteral("3-PLANT-Q-88-1"));
  EXPECT_EQ(rows("DepDetails", kPeriodFields),
            (QStringList{"3-PLANT-Q-88-1|2023-11-03|2024-03-31|250|1250",
                         "3-PLANT-Q-88-1|2024-04-01|2025-03-31|500|750",
                         "3-PLANT-Q-88-1|2025-04-01|2026-03-31|300|450"}));
  EXPECT_EQ(rows("DepItem", {"SRCHCODE", "DEPCODE", "DEPMETHOD", "PUR_PRICE", "CUR_VALUE"}),
            QStringList{"3-PLANT-Q-88-1|PLANT|DV|1500|450"});
  EXPECT_EQ(rows("DepYrs", {"DEPYEAR", "TOTDEP"}),
            (QStringList{"2024/2025|600", "2023/2024|250", "2025/2026|300"}));

  ASSERT_EQ(addAsset(conn, 3, {"Saw", "77", QDate(2025, 9, 5), 500.00, false, 10, {}}).refusal,
            NewAssetRefusal::kNone);
  // September to March is seven months: 500.00 * 10 % * 7/12 = 29.1667, stored as 29.17.
  EXPECT_EQ(rows("DepDetails", kPeriodFields).back(),
            QStringLiteral("3-PLANT-77-1|2025-09-05|2026-03-31|29.17|470.83"));
}

TEST_F(AssetRules, NewAssetFirstPeriodEndsOnTheFirstYearEndAfterThePurchase) {
  // With years starting in July, a purchase on 20 May 2025 belongs to the year ending 30 June
  // 2025, not to one ending in 2026. May and June give 1800.00 * 10 % * 2/12 = 30.00, and the full
  // year after it gives 180.00.
  control("2026/2027", 7);
  ASSERT_EQ(addAsset(conn, 3, {"Saw", "9", QDate(2025, 5, 20), 1800.00, false, 10, {}}).refusal,
            NewAssetRefusal::kNone);
  EXPECT_EQ(rows("DepDetails", kPeriodFields),
            (QStringList{"3-PLANT-9-1|2025-05-20|2025-06-30|30|1770",
                         "3-PLANT-9-1|2025-07-01|2026-06-30|180|1590"}));
}

TEST_F(AssetRules, NewAssetRefusalsComeInOrderAndWriteNothing) {
  // Has to run before control(), as it checks the refusal when no control row is stored.
  EXPECT_EQ(addAsset(conn, 3, {"", "1", QDate(2020, 1, 1), 1, false, 1, {}}).refusal,
            NewAssetRefusal::kNoControl);
  control();
  // This is the key that cheque number USED would produce, so the second case below collides with
  // it.
  asset("3-PLANT-USED-1", QDate(2020, 1, 1), 1, 1, "SL", 1);
  df.addRow("CBChhdr", {{"COYCODE", "3"}, {"CHEQUENO", "555"}});
  struct Case {
    NewAssetValues values;
    NewAssetRefusal refusal;
  };
  const QDate ok(2025, 1, 1);
  // The early cases have several faults at once, so the refusal returned shows which check comes
  // first. 1 April 2026 is the first day of the current year and already too late, and a price of
  // 0.004 is less than a cent and counts as none.
  for (const Case& c : {
           Case{{"", "  ", QDate(2026, 4, 1), 0, false, 0, {}}, NewAssetRefusal::kNoCheque},
           Case{{"", "USED", QDate(2026, 4, 1), 0, false, 0, {}}, NewAssetRefusal::kKeyInUse},
           Case{{"", "555", QDate(2026, 4, 1), 0, false, 0, {}}, NewAssetRefusal::kChequeInLedger},
           Case{{"", "1", QDate(2026, 4, 1), 0, false, 0, {}}, NewAssetRefusal::kNotBeforeYear},
           Case{{"", "1", ok, 0.004, false, 0, {}}, NewAssetRefusal::kNoPrice},
           Case{{"", "1", ok, -5, false, 10, {}}, NewAssetRefusal::kNoPrice},
           Case{{"", "1", ok, 10, false, 0, {}}, NewAssetRefusal::kNoRate},
       })
    EXPECT_EQ(addAsset(conn, 3, c.values).refusal, c.refusal) << c.values.chequeNo.toStdString();
  // Spaces around the number are ignored, and a cheque of company 3 does not count for company 4.
  EXPECT_TRUE(chequeInLedger(conn, 3, QStringLiteral(" 555 ")));
  EXPECT_FALSE(chequeInLedger(conn, 4, QStringLiteral("555")));
  EXPECT_EQ(rowCount("DepItem"), 1);
  EXPECT_EQ(rowCount("DepDetails"), 0);
}

TEST_F(AssetRules, AFailingBackFillLeavesNoAsset) {
  control();
  data::Connection other;
  other.connect();
  // The purchase in September 2025 needs one period, in 2025/2026. Holding that year's total makes
  // the back-fill fail, and the asset and its period have to go with it.
  df.addRow("DepYrs", {{"COYCODE", 3}, {"DEPYEAR", "2025/2026"}});
  data::Table held(other, QStringLiteral("DepYrs"));
  held.open();
  held.edit();
  EXPECT_THROW((void)addAsset(conn, 3, {"Saw", "1", QDate(2025, 9, 5), 500.0, false, 10, {}}),
               data::Error);
  held.cancel();
  EXPECT_EQ(rowCount("DepItem"), 0);
  EXPECT_EQ(rowCount("DepDetails"), 0);
}

TEST_F(AssetRules, DisposalStoresTheGainOfTheBusinessShare) {
  control();
  df.addRow("CBActTr", {{"COYCODE", "3"},
                        {"SRCHCODE", "3-0-ASSETSALE-9"},
                        {"ACCTCODE", "ASSETSALE"},
                        {"TRANDATE", QDate(2027, 2, 10)},
                        {"AMOUNT", 2875.00},
                        {"GSTAMT", 375.00}});
  // The sale price leaves out GST: 2875.00 - 375.00 = 2500.00.
  const auto sale = assetSale(conn, 3, QStringLiteral("3-0-ASSETSALE-9"));
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->price, 2500.00);
  EXPECT_EQ(sale->date, QDate(2027, 2, 10));
  EXPECT_FALSE(assetSale(conn, 4, QStringLiteral("3-0-ASSETSALE-9")));
  EXPECT_FALSE(assetSale(conn, 3, QStringLiteral("nothing")));

  asset("DV", QDate(2026, 8, 20), 3200.00, 2560.00, "DV", 30);
  // With a schedule row present, the gain is measured from the book value of 2560.00 and not from
  // the price of 3200.00.
  df.addRow("DepDetails", {{"COYCODE", 3}, {"SRCHCODE", "DV"}, {"CUR_VALUE", 2560.0}});
  asset("NEW", QDate(2026, 8, 20), 3200.00, 3200.00, "SL", 10);
  AssetValues v{"Tractor", true, 30, std::nullopt, 2560.00, 0, true, sale};
  ASSERT_EQ(saveAsset(conn, 3, QStringLiteral("DV"), v), AssetRefusal::kNone);
  // The loss is 2500.00 - 2560.00 = -60.00, and 25 % private use leaves -45.00 of it. Going back
  // to 0 % gives -60.00 again, so each save works from the sale and not from the gain stored
  // before.
  v.domesticPercent = 25;
  ASSERT_EQ(saveAsset(conn, 3, QStringLiteral("DV"), v), AssetRefusal::kNone);
  const QStringList disposal{"SRCHCODE", "DISPOSED", "DIS_PRICE", "DIS_DATE", "GLDISPOSAL"};
  EXPECT_EQ(rows("DepItem", disposal).front(), QStringLiteral("DV|1|2500|2027-02-10|-45"));
  v.domesticPercent = 0;
  ASSERT_EQ(saveAsset(conn, 3, QStringLiteral("DV"), v), AssetRefusal::kNone);
  EXPECT_EQ(rows("DepItem", disposal).front(), QStringLiteral("DV|1|2500|2027-02-10|-60"));

  // No schedule yet: the book value is the price, whatever the value field says.
  AssetValues n{"Ute", false, 10, QStringLiteral("MAT1"), 1.00, 0, true, AssetSale{3500, {}}};
  ASSERT_EQ(saveAsset(conn, 3, QStringLiteral("NEW"), n), AssetRefusal::kNone);
  // The gain is 3500.00 - 3200.00 = 300.00; the entered value of 1.00 does not affect it.
  EXPECT_EQ(rows("DepItem", {"GLDISPOSAL", "MATCODE"}).back(), QStringLiteral("300|MAT1"));

  v.description = QStringLiteral("Renamed");
  // Saving without a new sale keeps the stored price, date and gain, so a changed description does
  // not disturb the disposal.
  v.newSale.reset();
  ASSERT_EQ(saveAsset(conn, 3, QStringLiteral("DV"), v), AssetRefusal::kNone);
  EXPECT_EQ(rows("DepItem", disposal).front(), QStringLiteral("DV|1|2500|2027-02-10|-60"));
  // Taking the mark off clears the price and the gain as well, so no trace of the sale is left to
  // be counted.
  v.disposed = false;
  ASSERT_EQ(saveAsset(conn, 3, QStringLiteral("DV"), v), AssetRefusal::kNone);
  EXPECT_EQ(rows("DepItem", {"ITEMDESC", "DISPOSED", "DIS_PRICE", "GLDISPOSAL"}).front(),
            QStringLiteral("Renamed|0|0|0"));
  EXPECT_EQ(saveAsset(conn, 4, QStringLiteral("DV"), v), AssetRefusal::kNotFound);
}

TEST_F(AssetRules, DeleteRemovesTheAssetWithItsRowsOnly) {
  asset("A", QDate(2020, 1, 1), 100, 80, "SL", 10);
  asset("B", QDate(2020, 1, 1), 100, 90, "SL", 10);
  for (const char* key : {"A", "B", "A"})
    df.addRow("DepDetails", {{"COYCODE", 3}, {"SRCHCODE", key}, {"DEP_AMOUNT", 10.0}});
  // The same key under another company has to survive, so deleting must match both company and
  // key.
  df.addRow("DepDetails", {{"COYCODE", 4}, {"SRCHCODE", "A"}});
  EXPECT_EQ(deleteAsset(conn, 3, QStringLiteral("A")), AssetRefusal::kNone);
  EXPECT_EQ(rows("DepItem", {"SRCHCODE"}), QStringList{"B"});
  EXPECT_EQ(rows("DepDetails", {"COYCODE", "SRCHCODE"}), (QStringList{"3|B", "4|A"}));
  // The first call removed the asset, so a repeated delete reports that it was not found.
  EXPECT_EQ(deleteAsset(conn, 3, QStringLiteral("A")), AssetRefusal::kNotFound);
}

// The fields are method, price, value, rate, private percentage and months. With dv the rate
// applies to the value, 700.00 * 30 % = 210.00; otherwise it applies to the price. The fourth case
// works out at 117.00 but is cut to the 3.00 left.
TEST(AssetDepreciation, PeriodsAreInCentsAndNeverMoreThanTheValue) {
  struct Case {
    bool dv;
    double price, value, rate, dom;
    int months;
    double expected;
  };
  for (const Case& c :
       {Case{true, 3200, 3200, 30, 0, 8, 640}, Case{false, 1999.99, 1999.99, 12.5, 0, 12, 250},
        Case{false, 900, 120, 20, 35, 12, 117}, Case{false, 900, 3, 20, 35, 12, 3},
        Case{false, 1000, 1000, 20, 25, 12, 150}, Case{false, 500, 500, 10, 0, 7, 29.17},
        Case{true, 1000, 700, 30, 0, 12, 210}})
    EXPECT_DOUBLE_EQ(periodDepreciation(c.dv, c.price, c.value, c.rate, c.dom, c.months),
                     c.expected)
        << c.price << " " << c.value;
  // The gain is price less book value, cut by the private share: (650 - 500) * 80 % = 120. A
  // negative price counts as zero, so the last case loses the whole 500.
  EXPECT_DOUBLE_EQ(disposalGain(650, 500, 0), 150);
  EXPECT_DOUBLE_EQ(disposalGain(400, 500, 0), -100);
  EXPECT_DOUBLE_EQ(disposalGain(650, 500, 20), 120);
  EXPECT_DOUBLE_EQ(disposalGain(-5, 500, 0), -500);
}

}  // namespace
}  // namespace gst
