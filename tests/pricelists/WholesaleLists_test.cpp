/*
 * Runs whole wholesale lists through loads and updates without a window and checks what ends up in
 * the tables. Each test writes a small list file, passes it to `runList` for company 2, then looks
 * at the `RunResult` and reads the rows back. Loads start from a company without items, except
 * where a failure is wanted, while updates need items added beforehand. A failed run is checked
 * for its message and for stock left exactly as it was.
 */
#include "pricelists/WholesaleLists.h"

#include <gtest/gtest.h>

#include "pricelists/ListSource.h"
#include "pricelists_fixture.h"

namespace pricelists {
namespace {

using testing::PriceListTest;
using testsupport::rowCount;
using testsupport::rows;

class WholesaleLoad : public PriceListTest {};

TEST_F(WholesaleLoad, PluvoItemsCarryTheirLineAndGroupWhetherOrNotTheyAreMade) {
  // A comma inside quotes does not split the field, and a doubled quote is read as one, so the
  // description arrives as Elbow 15mm, brass "DZR".
  const QString list =
      writeList({R"(5521,"x","Elbow 15mm, brass ""DZR""","EA",4.80,2.10,"FITT","ELB")",
                 R"(5522,"x","Tee 15mm","EA",5.10,2.40,"FITT","TEE")"});
  for (const bool create : {true, false}) {
    SCOPED_TRACE(create);
    // Moves the first pass's items to company 9, so the second pass again loads into a company
    // without stock. The first pass finds nothing to move.
    testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});
    RunOptions o;
    o.createLines = create;
    ASSERT_EQ(runList(pluvoList(), RunKind::kLoad, list, o).state, RunState::kCompleted);
    const QStringList items =
        rows("Materials", {"COYCODE", "MATDESC", "UNITS", "MATPRICE", "MATBUY", "MATCOST",
                           "STKLINE", "STKGROUP", "STOCKCODE", "BARCODE"});
    // Only the last two rows belong to the current pass; on the second pass the earlier two, now
    // company 9's, come before them.
    EXPECT_EQ(items.mid(items.size() - 2),
              QStringList({R"(2|Elbow 15mm, brass "DZR"|EA|4.8|2.1|0|FITT|ELB|5521-PV|)",
                           "2|Tee 15mm|EA|5.1|2.4|0|FITT|TEE|5522-PV|"}));
  }
  // Made once, by the first run: one line, a group for each.
  EXPECT_EQ(rows("StkLine", {"CNTRLCODE", "STKDESC"}), QStringList{"FITT|Pluvo stock line -FITT"});
  EXPECT_EQ(rows("StckGrp", {"STKGRP", "GRPDESC"}),
            QStringList({"ELB|Pluvo stock group- ELB-FITT", "TEE|Pluvo stock group- TEE-FITT"}));
}

TEST_F(WholesaleLoad, OstrandAndBriskoFieldsGoWhereTheirLayoutsSay) {
  struct Case {
    const ListSource* source;
    QStringList lines;
    const char* item;
  };
  // Expected prices are the list's plus 15 %: Ostrand's 12.00 becomes 13.8 and its buy price 7.20
  // becomes 8.28. Ostrand gives no trade price, so MATCOST stays 0, and its colour column is
  // joined to the description: "SWITCH 1G WHITE".
  const Case cases[] = {
      {&ostrandList(),
       {"CB1,SWITCH 1G,EA,x,9400300,y,12.00,a,b,WHITE,c,d,7.20"},
       "CB1|SWITCH 1G WHITE|EA|9400300|13.8|0|8.28|0|CB1-OT"},
      // The heading line is dropped; one price is both retail and trade.
      {&briskoList(),
       {"Barcode,Code,Description,Unit,Price,Buy", R"("9400100","C7","Cable tie","PK",8.00,5.20)"},
       "C7|Cable tie|PK|9400100|9.2|9.2|5.98|0|C7-BZ"},
      {&lumexList(),
       {R"("Code","Desc","Unit","Retail","Trade","Buy")",
        R"("LX9","Downlight, 10W","EA","20.00","16.00","12.00")"},
       "LX9|Downlight, 10W|EA||23|18.4|13.8|0|LX9-LX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});
    RunOptions o;
    o.addGst = true;
    o.gstPercent = 15;
    const RunResult r = runList(*c.source, RunKind::kLoad, writeList(c.lines), o);
    ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
    EXPECT_EQ(rows("Materials", {"COYCODE", "MATCODE", "MATDESC", "UNITS", "BARCODE", "MATPRICE",
                                 "MATCOST", "MATBUY", "NOITEMS", "STOCKCODE"})
                  .last(),
              QStringLiteral("2|") + c.item);
  }
}

TEST_F(WholesaleLoad, AListOfItsHeadingAloneFailsBothWays) {
  // The item's price of 1 has to survive all four runs, two sources by two kinds.
  addItem("LX9", "LX", {{"MATPRICE", 1}});
  for (const ListSource* source : {&lumexList(), &briskoList()}) {
    const QString list = writeList({"Code,Description"});
    for (const RunKind kind : {RunKind::kLoad, RunKind::kUpdate}) {
      const RunResult r = runList(*source, kind, list);
      EXPECT_EQ(r.state, RunState::kFailed);
      EXPECT_EQ(r.failure, "The list holds no product line.");
    }
  }
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE"}), QStringList{"LX9|1"});
}

// Old prices of 1 make any stored change visible. Item 5521 is given no MATCOST, which is why it
// reads 0 in the results.
class WholesaleUpdate : public PriceListTest {
 protected:
  WholesaleUpdate() {
    addItem("C7", "BZ", {{"MATPRICE", 1}, {"MATBUY", 1}, {"MATCOST", 1}});
    addItem("5521", "PV", {{"MATPRICE", 1}, {"MATBUY", 1}});
  }
};

// Brisko passes over products it does not stock; the others stop at the first, storing nothing.
TEST_F(WholesaleUpdate, UnknownProductsArePassedOverOnlyByBrisko) {
  const QString brisko = writeList(
      {"heading", R"("1","N1","New one","EA",1.00,0.50)", R"("2","c7","Cable tie","PK",8.00,5.20)",
       R"("3","N2","New two","EA",1.00,0.50)", R"("4","N3","New three","EA",1.00,0.50)"});
  const RunResult b = runList(briskoList(), RunKind::kUpdate, brisko);
  ASSERT_EQ(b.state, RunState::kCompleted);
  EXPECT_EQ(b.stored, 1);
  ASSERT_EQ(b.passed.size(), 3u);
  EXPECT_EQ(b.passed[2].line, 5);

  const QString pluvo = writeList({R"(5521,"x","Elbow","EA",4.80,2.10,"FITT","ELB")",
                                   R"(9999,"x","Unknown","EA",1.00,0.50,"FITT","ELB")",
                                   R"(5521,"x","Elbow","EA",9.80,2.10,"FITT","ELB")"});
  const RunResult p = runList(pluvoList(), RunKind::kUpdate, pluvo);
  EXPECT_EQ(p.state, RunState::kFailed);
  EXPECT_EQ(p.failure, "Line 2, item 9999: it is not in the stock file.");
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE", "MATCOST", "MATBUY"}),
            QStringList({"C7|8|8|5.2", "5521|1|0|1"}));
  EXPECT_EQ(rowCount("StkLine"), 0);
}

TEST_F(WholesaleUpdate, AnEmptyLumexCodeFailsTheUpdate) {
  addItem("LX9", "LX", {{"MATPRICE", 1}});
  // The good line for LX9 comes before the blank code, so its price staying at 1 and not 20 shows
  // that nothing is kept from a failed run.
  const QString list = writeList({"heading", R"("LX9","Downlight","EA","20.00","16.00","12.00")",
                                  R"("","Blank","EA","1.00","1.00","1.00")"});
  const RunResult r = runList(lumexList(), RunKind::kUpdate, list);
  EXPECT_EQ(r.state, RunState::kFailed);
  EXPECT_EQ(r.failure, "Line 3: the item code is empty.");
  EXPECT_EQ(testsupport::findRow("Materials", "MATCODE", "LX9")->at("MATPRICE").toDouble(), 1);
}

}  // namespace
}  // namespace pricelists
