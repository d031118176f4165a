/*
 * Runs Praxton, Haldens and Korimart supplier lists through loads and updates and compares the
 * stock tables with expected rows. A test writes a list or takes a fixture file, hands it to
 * runList with a source and options, checks the returned state, then reads tables back as fields
 * joined by bars. The load tests begin with no items in stock, while the update tests first put
 * items there with addItem. Two load tests move their first items to company 9 so that the next
 * load meets a company 2 without items. A failed run is expected to leave the tables as they were.
 */
#include "pricelists/MerchantLists.h"

#include <gtest/gtest.h>

#include "data/tables/Materials.h"
#include "pricelists/ListSource.h"
#include "pricelists_fixture.h"

namespace pricelists {
namespace {

using testing::praxtonRecord;
using testing::PriceListTest;
using testsupport::rowCount;
using testsupport::rows;

const QStringList kPrices = {"MATPRICE", "MATBUY", "MATCOST"};

class MerchantLoad : public PriceListTest {};

// The codes are built from the item code: "-2" for the company gives MATCODECOY and "-PX" for the
// source gives STOCKCODE. The stock line takes the same "-PX", but the group SCRW is stored as
// read. LINENO 4 is the invoice line set in the options, not a number from the list.
TEST_F(MerchantLoad, PraxtonRecordsBecomeItemsWithTheCommonFields) {
  RunOptions o;
  o.invLine = 4;
  const RunResult r =
      runList(praxtonList(), RunKind::kLoad, testing::fixtureList("praxton.txt"), o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(r.stored, 5);
  EXPECT_EQ(
      rows("Materials", {"COYCODE", "MATCODE", "BARCODE", "MATCODECOY", "STOCKCODE", "STKLINE",
                         "STKGROUP", "UNITS", "MATDESC", "MATPRICE", "MATBUY", "MATCOST",
                         "SUPPCODE", "LINENO", "MATACTIVE", "AUTOLOAD", "HASITEMS"})
          .first(),
      "2|AB123456|AB123456|AB123456-2|AB123456-PX|FIXINGS-PX|SCRW|PKT|Deck screw 50mm|18.4|"
      "11|14.2|BOLTCO|4|1|1|0");
  // The list is Windows-1252: 0x96 is an en dash.
  EXPECT_EQ(rows("Materials", {"MATDESC"}).last(), QStringLiteral("Hook \u2013 brass"));
  // A Praxton load writes line and group names into its items without creating the matching
  // StkLine or StckGrp rows.
  EXPECT_EQ(rowCount("StkLine"), 0);
  EXPECT_EQ(rowCount("StckGrp"), 0);
}

// With 15 percent, 18.40 becomes 21.16, 11.00 becomes 12.65 and 14.20 becomes 16.33. The tick
// alone changes nothing at 0 percent, and the percentage alone changes nothing without the tick.
TEST_F(MerchantLoad, GstIsAddedToEveryPriceWhenTickedAndTheCompanyIsRegistered) {
  struct Case {
    bool addGst;
    double percent;  // 0 for a company not registered
    const char* prices;
  };
  const Case cases[] = {
      {true, 15, "21.16|12.65|16.33"}, {true, 0, "18.4|11|14.2"}, {false, 15, "18.4|11|14.2"}};
  const QString list =
      writeList({praxtonRecord("AB123456", "Deck screw 50mm", "SCRW", "18.40", "PKT", "11.00",
                               "14.20", "FIXINGS"),
                 praxtonRecord("ZERO0001", "Free sample", "", "0", "", "0.00", "0", "")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prices);
    // Moves the previous case's items out of company 2, so the same two codes can be loaded there
    // again. On the first pass there is nothing to move.
    testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});
    RunOptions o;
    o.addGst = c.addGst;
    o.gstPercent = c.percent;
    ASSERT_EQ(runList(praxtonList(), RunKind::kLoad, list, o).state, RunState::kCompleted);
    // Rows of earlier cases remain under company 9, so just the last two rows belong to this case.
    const QStringList stored = rows("Materials", {"COYCODE", "MATPRICE", "MATBUY", "MATCOST"});
    EXPECT_EQ(stored.mid(stored.size() - 2),
              QStringList({QStringLiteral("2|") + c.prices, "2|0|0|0"}));
  }
}

// Cutting the record at 40 characters keeps the code and description but drops the later columns.
// Prices that are missing in this way become 0, whereas a price column that is present but blank
// is refused, as the blank buy price in the next test shows. The empty stock line still gets its
// suffix and is stored as "-PX".
TEST_F(MerchantLoad, AShortPraxtonRecordGivesEmptyFieldsAndZeroPrices) {
  const QString record = praxtonRecord("SH000001", "Short record", "", "", "", "", "", "");
  ASSERT_EQ(runList(praxtonList(), RunKind::kLoad, writeList({record.left(40)})).state,
            RunState::kCompleted);
  EXPECT_EQ(rows("Materials",
                 {"MATCODE", "MATDESC", "STKGROUP", "STKLINE", "MATPRICE", "MATBUY", "MATCOST"}),
            QStringList({"SH000001|Short record||-PX|0|0|0"}));
}

// A line the reader refuses, or an item it cannot store, ends the load with nothing stored, where
// the lines before it once stayed.
TEST_F(MerchantLoad, ARefusedLineStoresNothingAndIsNamed) {
  struct Case {
    const ListSource* source;
    QStringList lines;
    const char* failure;
  };
  const QString good = praxtonRecord("AA000001", "Good", "", "1.00", "EA", "1.00", "1.00", "L");
  // The failing Praxton record comes third, so two acceptable lines have already been handled when
  // the run stops. In the H2 line the unquoted comma in "5,9" is not a separator, because retail
  // price is the last field and takes the rest of the line. A code of one space counts as empty,
  // so that message has no item to name. The Korimart code is the third field and has 26 letters,
  // one over the limit.
  const Case cases[] = {
      {&praxtonList(),
       {good, good, praxtonRecord("BB000003", "Blank buy", "", "1.00", "EA", "", "1.00", "L")},
       "Line 3, item BB000003: buy price \"           \" is not a number."},
      {&haldensList(),
       {"H1,Hammer,EA,TOOLS,HAND,12.00,19.95", "H2,Saw,EA,TOOLS,HAND,2,5,9"},
       "Line 2, item H2: retail price \"5,9\" is not a number."},
      {&haldensPlainList(),
       {"H1,Hammer,EA,1,2", " ,Nameless,EA,1,2"},
       "Line 2: the item code is empty."},
      {&korimartList(),
       {"a,b,ABCDEFGHIJKLMNOPQRSTUVWXYZ,Long,EA,,,1,,2,3"},
       "Line 1, item ABCDEFGHIJKLMNOPQRSTUVWXYZ: the item code is longer than 25 characters."},
      {&praxtonList(),
       {QString(), good},
       "Line 1 is empty: the list holds no product line "
       "before it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    const RunResult r = runList(*c.source, RunKind::kLoad, writeList(c.lines));
    EXPECT_EQ(r.state, RunState::kFailed);
    EXPECT_EQ(r.failure, QString::fromLatin1(c.failure));
    EXPECT_EQ(rowCount("Materials"), 0);
    // The Haldens case is the one that matters here: H1 is a good line with stock line TOOLS, and
    // that line must not outlive the failure on H2.
    EXPECT_EQ(rowCount("StkLine"), 0);
  }
  // Checked after all the failed runs, so that undoing them is also shown to leave the Materials
  // indexes matching the table.
  EXPECT_EQ(df.indexFault("Materials"), "");
}

// Haldens uses two suffixes: "-HG" on the stock line and "-HN" on the stock code. A group is
// identified by its line together with its own code, which is why code 10 is stored once under
// FIX-HG and once under PAINT-HG. MATCOST stays 0 because the list gives just a buy and a retail
// price.
TEST_F(MerchantLoad, HaldensCreatesEachLineAndGroupOnceForTheCompany) {
  const RunResult r = runList(haldensList(), RunKind::kLoad, testing::fixtureList("haldens.csv"));
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(rows("StkLine", {"COYCODE", "CNTRLCODE", "STKCOY", "STKDESC"}),
            QStringList({"2|PAINT-HG|PAINT-HG-2|Haldens stock line -PAINT-HG",
                         "2|FIX-HG|FIX-HG-2|Haldens stock line -FIX-HG"}));
  // FIX/10, FIX/20, FIX/10 make 10 and 20 once; PAINT's 10 is a group of its own.
  EXPECT_EQ(rows("StckGrp", {"CNTRLCODE", "STKCOY", "STKGRP", "GRPDESC", "GRPSALE"}),
            QStringList({"PAINT-HG|PAINT-HG-2|ACC|Haldens stock group- ACC-PAINT-HG|0",
                         "FIX-HG|FIX-HG-2|10|Haldens stock group- 10-FIX-HG|0",
                         "FIX-HG|FIX-HG-2|20|Haldens stock group- 20-FIX-HG|0",
                         "PAINT-HG|PAINT-HG-2|10|Haldens stock group- 10-PAINT-HG|0"}));
  EXPECT_EQ(rows("Materials", {"MATCODE", "STOCKCODE", "STKLINE", "STKGROUP", "UNITS", "MATBUY",
                               "MATPRICE", "MATCOST", "BARCODE"})
                .first(),
            "P330|P330-HN|PAINT-HG|ACC|EA|4.1|7.95|0|");
}

// With createLines off, the line and group in the list are ignored and the items hold empty
// values, not a bare suffix. The plain list has five fields and no line or group among them, so it
// creates none even with the default options. Both sources share the "-HN" stock code suffix.
TEST_F(MerchantLoad, HaldensWithoutLinesAndGroupsCreatesNone) {
  RunOptions ignore;
  ignore.createLines = false;
  ASSERT_EQ(
      runList(haldensList(), RunKind::kLoad, testing::fixtureList("haldens.csv"), ignore).state,
      RunState::kCompleted);
  ASSERT_EQ(
      runList(haldensPlainList(), RunKind::kLoad, writeList({"Q1,Bucket,EA,2.00,3.50"})).state,
      RunState::kCompleted);
  const QStringList items =
      rows("Materials", {"MATCODE", "STKLINE", "STKGROUP", "MATBUY", "MATPRICE", "STOCKCODE"});
  EXPECT_EQ(items.first(), "P330|||4.1|7.95|P330-HN");
  EXPECT_EQ(items.last(), "Q1|||2|3.5|Q1-HN");
  EXPECT_EQ(rowCount("StkLine"), 0);
  EXPECT_EQ(rowCount("StckGrp"), 0);
}

// The chosen line and group go into the items exactly as given, without the suffix that Haldens
// and Praxton lines get. ELEC has no StkLine row here, and the load neither refuses it nor creates
// one.
TEST_F(MerchantLoad, KorimartGoesIntoTheChosenLineAndGroupOrNone) {
  RunOptions byLine;
  byLine.byLineAndGroup = true;
  byLine.line = "ELEC";
  byLine.group = "CABLE";
  ASSERT_EQ(
      runList(korimartList(), RunKind::kLoad, testing::fixtureList("korimart.csv"), byLine).state,
      RunState::kCompleted);
  EXPECT_EQ(rows("Materials", {"MATCODE", "STOCKCODE", "MATDESC", "UNITS", "MATCOST", "MATPRICE",
                               "MATBUY", "STKLINE", "STKGROUP"}),
            QStringList({"K-101|K-101-KT|Cable TPS 2.5mm 100m|RL|5.6|9.9|4.75|ELEC|CABLE",
                         "K-102|K-102-KT|Switch single|EA|3.1|5.5|2.6|ELEC|CABLE",
                         "K-103|K-103-KT|Socket double|EA|6.4|11.2|5.3|ELEC|CABLE"}));
  // Clears company 2 of the first load's items before the same fixture is loaded without a chosen
  // line.
  testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});
  ASSERT_EQ(runList(korimartList(), RunKind::kLoad, testing::fixtureList("korimart.csv")).state,
            RunState::kCompleted);
  // A single bar is two empty fields, so neither line nor group was set.
  EXPECT_EQ(rows("Materials", {"STKLINE", "STKGROUP"}).last(), "|");
  EXPECT_EQ(rowCount("StkLine"), 0);
}

class MerchantUpdate : public PriceListTest {
 protected:
  // The fixture's items but the fourth (EF400300), with prices of their own and fields an
  // update must keep.
  void stockAllButTheFourth() {
    // The old price of 1 shows whether a run touched the row. NOITEMS 7 and units "OLD" would show
    // an update that wrote more than prices.
    for (const char* code : {"AB123456", "AB200100", "CD300200", "GH500400"})
      addItem(QString::fromLatin1(code), "PX",
              {{"MATPRICE", 1}, {"MATBUY", 1}, {"MATCOST", 1}, {"NOITEMS", 7}, {"UNITS", "OLD"}});
  }
};

TEST_F(MerchantUpdate, AnItemNotInStockStopsTheUpdateWithNothingChanged) {
  stockAllButTheFourth();
  const RunResult r = runList(praxtonList(), RunKind::kUpdate, testing::fixtureList("praxton.txt"));
  EXPECT_EQ(r.state, RunState::kFailed);
  EXPECT_EQ(r.failure, "Line 4, item EF400300: it is not in the stock file.");
  // Three stocked items come before EF400300 in the list, so their prices staying at 1 shows that
  // the whole update is undone, not just stopped.
  EXPECT_EQ(rows("Materials", {"MATPRICE"}), QStringList({"1", "1", "1", "1"}));
}

TEST_F(MerchantUpdate, FoundItemsChangeOnlyTheirPricesAndNewOnesAreAddedUpperCased) {
  stockAllButTheFourth();
  QFile fixture(testing::fixtureList("praxton.txt"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  // Latin-1 turns each byte into one character, so the fixed columns keep their positions.
  // Skipping empty parts drops the piece after a final line break.
  QStringList lines = QString::fromLatin1(fixture.readAll()).split("\r\n", Qt::SkipEmptyParts);
  // Index 3 is the fourth line, the one item not in stock, and its first eight columns are the
  // item code. Lower case here lets the test see the code being raised to capitals when the item
  // is added.
  lines[3].replace(0, 8, "ef400300");
  RunOptions o;
  o.createItems = true;
  o.suppCode = "BOLTCO";
  o.invLine = 5;
  o.addGst = true;
  o.gstPercent = 15;
  const RunResult r = runList(praxtonList(), RunKind::kUpdate, writeList(lines), o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // The stored count covers the four updated items and the new one; the added count covers the new
  // one alone.
  EXPECT_EQ(r.stored, 5);
  EXPECT_EQ(r.added, 1);
  const QStringList items = rows(
      "Materials", {"MATCODE", "MATPRICE", "MATBUY", "MATCOST", "NOITEMS", "UNITS", "MATDESC"});
  // The prices carry 15 percent GST, for example 18.40 to 21.16, while NOITEMS, UNITS and MATDESC
  // keep what addItem gave them.
  EXPECT_EQ(items.first(), "AB123456|21.16|12.65|16.33|7|OLD|Item AB123456");
  EXPECT_EQ(rows("Materials", {"MATCODE", "BARCODE", "MATCODECOY", "STOCKCODE", "SUPPCODE",
                               "LINENO", "UNITS", "STKLINE", "AUTOLOAD"})
                .last(),
            "EF400300|EF400300|EF400300-2|EF400300-PX|BOLTCO|5|BAG|BUILDING-PX|1");
  EXPECT_EQ(rowCount("Materials"), 5);
}

// Loads keep codes as read, so the update's look-up by stock code is blind to case: an item
// loaded as "ab123456" was not found by "AB123456-PX" and was added a second time.
TEST_F(MerchantUpdate, AnItemLoadedInLowerCaseIsFoundNotAddedAgain) {
  // The stock code stored here is in lower case, while both list lines below have the code in
  // capitals.
  addItem("ab123456", "PX");
  RunOptions o;
  o.createItems = true;
  o.suppCode = "BOLTCO";
  const RunResult r = runList(
      praxtonList(), RunKind::kUpdate,
      writeList({praxtonRecord("AB123456", "Deck screw", "", "3.00", "", "2.00", "2.50", ""),
                 praxtonRecord("AB123456", "Deck screw", "", "4.00", "", "2.00", "2.50", "")}),
      o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(r.added, 0);
  // Both lines met the same row, so the later price of 4 stands, and the code keeps its lower case
  // because an update does not rewrite it.
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE"}), QStringList({"ab123456|4"}));
}

// The suffix decides which row a list may change: Haldens reaches P330-HN and leaves P330-KT at
// its price of 1. The cost of 9 also survives, as Haldens has no cost field. The short second list
// replaces the buy price 4.10 with 0 and the retail price 7.95 with 8.1.
TEST_F(MerchantUpdate, HaldensAndKorimartChangeTheirOwnPricesByTheirSuffix) {
  addItem("P330", "HN", {{"MATCOST", 9}});
  addItem("K-101", "KT");
  addItem("P330", "KT", {{"MATPRICE", 1}});  // another list's item of the same code
  ASSERT_EQ(
      runList(haldensList(), RunKind::kUpdate, writeList({"P330,Tray,EA,PAINT,ACC,4.10,7.95"}))
          .state,
      RunState::kCompleted);
  // A five-field list read as seven: the buy price reads empty.
  ASSERT_EQ(runList(haldensList(), RunKind::kUpdate, writeList({"P330,Tray,EA,4.20,8.10"})).state,
            RunState::kCompleted);
  ASSERT_EQ(runList(korimartList(), RunKind::kUpdate, testing::fixtureList("korimart.csv")).state,
            RunState::kFailed);  // K-102 is not in stock
  // The Korimart fields used are the third for the code, the eighth for cost 5.60, the tenth for
  // retail 9.90 and the eleventh for buy 4.75.
  ASSERT_EQ(
      runList(korimartList(), RunKind::kUpdate, writeList({"a,b,K-101,C,RL,,,5.60,,9.90,4.75"}))
          .state,
      RunState::kCompleted);
  EXPECT_EQ(rows("Materials", {"STOCKCODE", "MATPRICE", "MATBUY", "MATCOST"}),
            QStringList({"P330-HN|8.1|0|9", "K-101-KT|9.9|4.75|5.6", "P330-KT|1|0|0"}));
}

}  // namespace
}  // namespace pricelists
