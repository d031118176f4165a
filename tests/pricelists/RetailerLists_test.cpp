/*
 * Runs the Voltaros main list and the Zilcore list through loads and updates, and checks the price
 * breaks, items and supplier records they leave. The fixture's run() turns its arguments into
 * options, builds a ListRun on the test connection and runs it to the end. The main list writes
 * both VOLTAROSPL and Materials and needs a currency multiplier, while the Zilcore list prices
 * Materials without one. The tests tell apart lines that are passed over, which the result
 * records, from lines that fail and undo the whole run.
 */
#include "pricelists/RetailerLists.h"

#include <gtest/gtest.h>

#include "pricelists/ListSource.h"
#include "pricelists_fixture.h"

namespace pricelists {
namespace {

using testing::PriceListTest;
using testsupport::rowCount;
using testsupport::rows;

// Fields in the order expected rows are written: after the retail price, each break stands before
// the price that starts at it.
const QStringList kPriceBreakRow = {"COYCODE", "PRODCODE", "RRP",    "PRICE1",
                                    "BREAK1",  "PRICE2",   "BREAK2", "PRICE3"};

class RetailerList : public PriceListTest {
 protected:
  // The tests also run for company 3, which needs a company record of its own.
  RetailerList() { df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Third Co"}}); }
  RunResult run(const ListSource& source, RunKind kind, const QString& list, double multiplier,
                int coyCode = 2, bool addGst = false, bool createItems = false) {
    // The percentage is set to 15 for all runs, but counts just for those that ask for GST through
    // addGst.
    RunOptions o;
    o.coyCode = coyCode;
    o.multiplier = multiplier;
    o.addGst = addGst;
    o.gstPercent = 15;
    o.createItems = createItems;
    ListRun r(conn, source, kind, o, list);
    return runToEnd(r);
  }
};

TEST_F(RetailerList, AMainListLoadFillsThePriceBreaksAndTheItems) {
  const QString list = writeList({
      "Code,,Description,RRP,Price,Break,Price,Break,Price",
      "Q20,,Relay 12V,10.00,$8.00,5,7.00,20,6.00,",
      R"(Q21,,Big relay,10.00,"$2,400.00",,,,)",
      "Q22,,Free sample,1.00,$0.00,,,,",
      "q23,,No last comma,2.00,$1.00,2,0.90,4,0.80",
      ",,,",
      "Q99,,After the end,1.00,$1.00,,,,",
  });
  const RunResult r = run(voltarosList(), RunKind::kLoad, list, 1.5);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(r.stored, 3);
  EXPECT_EQ(
      rows("VOLTAROSPL", kPriceBreakRow),
      QStringList({"2|Q20|15|12|5|10.5|20|9", "2|Q21|15|3600|0|0|0|0", "2|q23|3|1.5|2|1.35|4|0"}));
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATCODECOY", "MATDESC", "MATPRICE", "SUPPCODE",
                               "STOCKCODE", "UNITS", "MATBUY", "MATCOST", "STKLINE", "AUTOLOAD"})
                .first(),
            "Q20|Q20-2|Relay 12V|15|VOLTAROS|Q20-VR|EA|0|0||1");
  EXPECT_EQ(rowCount("Materials"), 3);
  EXPECT_EQ(rows("CBSupp", {"COYNO", "SUPPCODE", "BUSNAME", "SUPPCOY", "GSTREG"}).last(),
            "2|VOLTAROS|Circuva Distribution|2-VOLTAROS|1");

  // Another company loads its own; GST goes on the retail price alone.
  ASSERT_EQ(run(voltarosList(), RunKind::kLoad, writeList({"h", "Q20,,Relay,10.00,$8.00,,,,"}), 1.5,
                3, true)
                .state,
            RunState::kCompleted);
  // The retail price is 10.00 times 1.5 plus 15 percent, 17.25, while the break price is 8.00
  // times 1.5 with no GST, 12.
  EXPECT_EQ(rows("VOLTAROSPL", kPriceBreakRow).last(), "3|Q20|17.25|12|0|0|0|0");
  EXPECT_EQ(rows("Materials", {"COYCODE", "MATPRICE"}).last(), "3|17.25");
  // The supplier record is made once per company, whichever list makes it.
  const QString zilcore = writeList({"h1", "h2", "h3", "Z9,,Probe,$19.90,$12.00,x,9400200"});
  ASSERT_EQ(run(zilcoreList(), RunKind::kLoad, zilcore, 0).state, RunState::kCompleted);
  // Company 2 still has one VOLTAROS row after the Zilcore load, because the main list load had
  // already made it.
  EXPECT_EQ(rows("CBSupp", {"COYNO", "SUPPCODE"}),
            QStringList({"2|BOLTCO", "2|VOLTAROS", "3|VOLTAROS"}));
}

// Both passes and the supplier row are one save: a line that fails leaves nothing.
TEST_F(RetailerList, AFailingMainListLineStoresNothing) {
  const QString list = writeList(
      {"h", "Q20,,Relay,10.00,$8.00,5,7.00,20,6.00,", "Q21,,Relay,10.00,$8.00,5.5,7.00,20,6.00,"});
  const RunResult r = run(voltarosList(), RunKind::kLoad, list, 1.5);
  EXPECT_EQ(r.state, RunState::kFailed);
  EXPECT_EQ(r.failure, "Line 3, item Q21: first break \"5.5\" is not a whole number.");
  EXPECT_EQ(rowCount("VOLTAROSPL"), 0);
  EXPECT_EQ(rowCount("Materials"), 0);
  EXPECT_EQ(rows("CBSupp", {"SUPPCODE"}), QStringList{"BOLTCO"});
}

TEST_F(RetailerList, MainListRunsAreRefusedBeforeTheListIsRead) {
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "Q20"}, {"PRICE1", 1}});
  struct Case {
    RunKind kind;
    double multiplier;
    int coyCode;
    const char* refusal;
  };
  // Company 2 has a price row and company 3 has none. A load therefore needs company 3 and an
  // update company 2, and both need a multiplier other than 0. An empty text means the run may
  // start.
  const Case cases[] = {
      {RunKind::kLoad, 0, 3,
       "Enter the currency conversion multiplier. Or supplier record not created"},
      {RunKind::kLoad, 1, 2, "Voltaros price list has already been loaded.  Use update instead."},
      {RunKind::kLoad, 1, 3, ""},
      {RunKind::kUpdate, 0, 2, "Please enter the currency conversion multiplier."},
      {RunKind::kUpdate, 1, 3, "Voltaros price list lookup not created.  Load it first."},
      {RunKind::kUpdate, 1, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    RunOptions o;
    o.coyCode = c.coyCode;
    o.multiplier = c.multiplier;
    EXPECT_EQ(voltarosList().refusal(conn, c.kind, o), c.refusal);
  }
}

TEST_F(RetailerList, AMainListUpdateTakesItemsOverAndLeavesOtherCompaniesRows) {
  // The item belongs to another supplier and its stock code does not end in "-VR", so the update
  // can find it just by its item code.
  addItem("Q20", "BOLTCO", {{"SUPPCODE", "BOLTCO"}, {"MATPRICE", 1}, {"MATBUY", 4}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 3}, {"PRODCODE", "Q20"}, {"PRICE1", 1}});
  // The row is in lower case and the list has "Q20", so a match here must ignore case. The row
  // keeps "q20" after the update.
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "q20"}, {"PRICE1", 1}});
  const QString list =
      writeList({"h", "Q20,,Relay,10.00,$8.00,5,7.00,20,6.00,", "n1,,New relay,4.00,$2.00,,,,"});
  const RunResult r = run(voltarosList(), RunKind::kUpdate, list, 2);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // n1 is not in stock and new items are not allowed, so it is recorded as passed over and the run
  // still completes.
  ASSERT_EQ(r.passed.size(), 1u);
  // Supplier, stock code and retail price are taken over, with 10.00 times 2 giving 20, while the
  // buy price of 4 is kept.
  EXPECT_EQ(rows("Materials", {"MATCODE", "SUPPCODE", "STOCKCODE", "MATPRICE", "MATBUY"}),
            QStringList{"Q20|VOLTAROS|Q20-VR|20|4"});
  EXPECT_EQ(rows("VOLTAROSPL", kPriceBreakRow),
            QStringList({"3|Q20|0|1|0|0|0|0", "2|q20|20|16|5|14|20|12"}));

  // With new items, the product is added in capitals to both tables.
  ASSERT_EQ(run(voltarosList(), RunKind::kUpdate, list, 2, 2, false, true).state,
            RunState::kCompleted);
  EXPECT_EQ(rows("Materials", {"MATCODE", "STOCKCODE", "MATPRICE", "UNITS"}).last(),
            "N1|N1-VR|8|EA");
  EXPECT_EQ(rows("VOLTAROSPL", kPriceBreakRow).last(), "2|N1|8|4|0|0|0|0");
  // The second run added N1 and updated q20 in place, so there are three rows and not four.
  EXPECT_EQ(rowCount("VOLTAROSPL"), 3);
}

TEST_F(RetailerList, ZilcoreListsPriceItemsAndFillOnlyWhatIsEmpty) {
  // Z8's retail price has no dollar sign, so the line is passed over without ending the load.
  // Three heading lines come before the first item.
  const QString load = writeList({"h1", "h2", "h3", "Z9,,Probe,$19.90,$12.00,x,9400200",
                                  "Z8,,No dollar,19.90,$12.00,x,9400201"});
  const RunResult r = run(zilcoreList(), RunKind::kLoad, load, 0);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(r.passed.size(), 1u);
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE", "MATBUY", "MATCOST", "BARCODE", "SUPPCODE",
                               "STOCKCODE", "UNITS"}),
            QStringList{"Z9|19.9|12|0|9400200|VOLTAROS|Z9-VR|EA"});

  // Gives Z9 another supplier and stock code but an empty barcode, so the update can show that it
  // fills the gap and leaves the rest.
  testsupport::updateRows("Materials", "MATCODE", "Z9",
                          {{"SUPPCODE", "BOLTCO"}, {"BARCODE", ""}, {"STOCKCODE", "Z9-PX"}});
  // The opposite case: z7 has a barcode to keep, and no supplier or stock code, which the update
  // must fill in.
  df.addRow("Materials", {{"COYCODE", 2},
                          {"MATCODE", "z7"},
                          {"MATCODECOY", "Z7-2"},
                          {"BARCODE", "KEEP"},
                          {"MATACTIVE", 1}});
  const QString update =
      writeList({"h1", "h2", "h3", "Z9,,Probe,$20.00,$10.00,x,9400200",
                 "z7,,Other,$5.00,$2.00,x,9400300", ",,Blank code,$1.00,$1.00,x,1"});
  ASSERT_EQ(run(zilcoreList(), RunKind::kUpdate, update, 0, 2, true).state, RunState::kCompleted);
  // With 15 percent GST, 20.00 and 10.00 become 23 and 11.5, and 5.00 and 2.00 become 5.75 and
  // 2.3. The stock code made for z7 is in capitals although the item code stays as it was. The
  // line with a blank code adds nothing.
  EXPECT_EQ(
      rows("Materials", {"MATCODE", "MATPRICE", "MATBUY", "BARCODE", "SUPPCODE", "STOCKCODE"}),
      QStringList({"Z9|23|11.5|9400200|BOLTCO|Z9-PX", "z7|5.75|2.3|KEEP|VOLTAROS|Z7-VR"}));

  // A line that fails ends either run with nothing stored.
  const QString bad =
      writeList({"h1", "h2", "h3", "Z9,,Probe,$1.00,$1.00,x,1", "Z6,,Probe,$abc,$12.00,x,1"});
  // "$abc" has the dollar sign that Z8's price lacked, so it is read as a price and fails the run
  // instead of being passed over.
  for (const RunKind kind : {RunKind::kLoad, RunKind::kUpdate}) {
    const RunResult f = run(zilcoreList(), kind, bad, 0, 2);
    EXPECT_EQ(f.state, RunState::kFailed);
    EXPECT_EQ(f.failure, "Line 5, item Z6: retail price \"abc\" is not a number.");
  }
  // Z9's price of 1.00 stood on the line before the bad one, so 23 still being there shows that
  // the earlier change was undone.
  EXPECT_EQ(rows("Materials", {"MATPRICE"}), QStringList({"23", "5.75"}));
}

}  // namespace
}  // namespace pricelists
