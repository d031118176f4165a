/*
 * Checks the lists that come out of other programs, and the inventory export read back in. For the
 * latter, items of company 3 are written to a CSV by exportInventory and that file is run into
 * company 2; the MYOB, Balvo and QuickBooks lists are written line by line in the tests. The
 * results are read from Materials and, where a list creates them, from the stock line, group and
 * item tables. Options matter as much as the file: they tell the run which optional columns to
 * expect, whether to add GST and whether an update may create items.
 */
#include "pricelists/ExportLists.h"

#include <gtest/gtest.h>

#include "pricelists/ListSource.h"
#include "pricelists_fixture.h"
#include "stock/InventoryExport.h"

namespace pricelists {
namespace {

using testing::PriceListTest;
using testsupport::rowCount;
using testsupport::rows;

const char* const kMyobHeading =
    "Item Number,Item Name,Category,Unit,Supplier,Price,Tax,Status,Prompt";

// A QuickBooks item line: `fields` by their numbers from 1, the rest empty, 35 in all.
QString quickBooksLine(std::initializer_list<std::pair<int, const char*>> fields) {
  // Starting from 35 empty strings keeps the 34 commas in place, so that a value given for field
  // 35 lands there even when those before it are empty. Numbers must lie between 1 and 35, and 1
  // would replace INVITEM. Text is put in as given: a value with a comma must bring its own
  // quotes.
  QStringList f(35);
  f[0] = QStringLiteral("INVITEM");
  for (const auto& [n, text] : fields) f[n - 1] = QString::fromLatin1(text);
  return f.join(u',');
}

// Company 3 is the source of the export and company 2 the target of the runs. Both keep their
// items in the same table, so results are read through company2().
class ExportLoad : public PriceListTest {
 protected:
  // Items of company 3 written by the inventory export with both optional columns.
  QString exportOfCompany3(bool linesAndGroups, bool distributor) {
    // The comma and the quotes in the description test the quoting on the way out and back. The
    // prices and quantities all differ, so a value read into the wrong column shows.
    df.addRow("Materials", {{"COYCODE", 3},
                            {"MATCODE", "HOSE20"},
                            {"BARCODE", "9400001"},
                            {"MATDESC", "Hose 20m, \"heavy\""},
                            {"STKLINE", "GARDEN"},
                            {"STKGROUP", "HOSE"},
                            {"SUPPCODE", "ACME"},
                            {"UNITS", "EA"},
                            {"MATPRICE", 45.9},
                            {"MATCOST", 30},
                            {"MATBUY", 20},
                            {"RETURNED", 25},
                            {"NOITEMS", 3},
                            {"ITEMSOLD", 2},
                            {"MATACTIVE", 1}});
    // An item with most fields unset, to show how blanks come back, and with a code in small
    // letters.
    df.addRow("Materials", {{"COYCODE", 3},
                            {"MATCODE", "tap1"},
                            {"MATDESC", "Tap"},
                            {"SUPPCODE", "ACME"},
                            {"MATPRICE", 5},
                            {"MATACTIVE", 1}});
    // These choices decide which columns the file has. A run that reads it must be given the same
    // choices in its RunOptions, or the fields after the optional ones are taken from the wrong
    // place.
    stock::InventoryChoice choice;
    choice.linesAndGroups = linesAndGroups;
    choice.distributorPrice = distributor;
    const QString path = QFile::decodeName((dir / "TQInventory.csv").c_str());
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a method that returns a string.
    EXPECT_EQ(stock::exportInventory(conn, 3, choice, path).outcome,
              stock::InventoryResult::Outcome::kWritten);
    return path;
  }
  // Asks for COYCODE ahead of the wanted fields, keeps the rows that start with "2|" and cuts off
  // those two characters, so callers compare just the fields they named.
  static QStringList company2(const QStringList& fields) {
    QStringList out;
    for (const QString& r : rows("Materials", QStringList{"COYCODE"} + fields))
      if (r.startsWith("2|")) out << r.mid(2);
    return out;
  }
};

TEST_F(ExportLoad, TheOwnExportLoadsBackEachItem) {
  const QString path = exportOfCompany3(true, true);
  RunOptions o;
  // Both ticks match the file written above, which has the stock line, the group and the
  // distributor price.
  o.linesAndGroups = o.distributorPrice = true;
  o.invLine = 7;
  const RunResult r = runList(ownExportList(), RunKind::kLoad, path, o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // The stock code is made from the code and the supplier, and LINENO is the invLine set above.
  // For tap1 the unset numbers come back as 0, and its code keeps its small letters while
  // MATCODECOY has capitals.
  EXPECT_EQ(company2({"MATCODE", "BARCODE", "MATDESC", "STKLINE", "STKGROUP", "SUPPCODE",
                      "STOCKCODE", "UNITS", "MATPRICE", "MATCOST", "MATBUY", "RETURNED", "NOITEMS",
                      "ITEMSOLD", "MATCODECOY", "MATACTIVE", "AUTOLOAD", "LINENO"}),
            QStringList({"HOSE20|9400001|Hose 20m, \"heavy\"|GARDEN|HOSE|ACME|HOSE20-ACME|EA|45.9|"
                         "30|20|25|3|2|HOSE20-2|1|1|7",
                         "tap1||Tap|||ACME|tap1-ACME||5|0|0|0|0|0|TAP1-2|1|1|7"}));
  // The own export puts line and group on the items alone and adds no rows to these tables, unlike
  // the MYOB load below.
  EXPECT_EQ(rowCount("StkLine"), 0);
  EXPECT_EQ(rowCount("StckGrp"), 0);
}

TEST_F(ExportLoad, TicksThatDoNotMatchTheFileStopAtTheShiftedNumber) {
  const QString path = exportOfCompany3(true, false);
  const RunResult r = runList(ownExportList(), RunKind::kLoad, path);
  EXPECT_EQ(r.state, RunState::kFailed);
  // The file has line and group but the options do not say so. The reader then expects the retail
  // price in field 6, where this file has the supplier, ACME.
  EXPECT_EQ(r.failure, "Line 2, item HOSE20: retail price \"ACME\" is not a number.");
  // Counting the whole table would not do here, as company 3's two items are still in it.
  EXPECT_TRUE(company2({"MATCODE"}).isEmpty());
}

TEST_F(ExportLoad, AnOwnExportUpdateKeepsTheDistributorPriceAndFillsOnlyBlankLines) {
  const QString path = exportOfCompany3(true, false);
  // The code differs in case from the exported HOSE20, yet it must be found. RETURNED and STKLINE
  // hold values the update has to leave alone, and STKGROUP is left blank for it to fill.
  addItem("hose20", "ACME", {{"RETURNED", 7}, {"STKLINE", "OWN"}, {"MATPRICE", 1}});
  RunOptions o;
  o.linesAndGroups = true;
  const RunResult r = runList(ownExportList(), RunKind::kUpdate, path, o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(r.passed.size(), 1U);  // tap1: not in stock, not created
  // The file has no distributor price, so RETURNED stays 7. The line stays OWN while the blank
  // group becomes HOSE, and the price goes from 1 to 45.9. The stored code keeps its small
  // letters.
  EXPECT_EQ(company2({"MATCODE", "STKLINE", "STKGROUP", "RETURNED", "MATPRICE", "MATBUY", "NOITEMS",
                      "ITEMSOLD"}),
            QStringList({"hose20|OWN|HOSE|7|45.9|20|3|2"}));
}

TEST_F(ExportLoad, MyobItemsTakeTheirLineGroupStatusAndPrompt) {
  // Gives a second company a control row. The stock line expected below is still the one for
  // company 2 alone.
  df.addRow("CBCntrl", {{"COYCODE", 3}});
  RunOptions o;
  o.addGst = true;  // MYOB prices are never given GST
  o.gstPercent = 15;
  const RunResult r = runList(
      myobList(), RunKind::kLoad,
      writeList(
          {kMyobHeading,
           "\"HX1 \",\"Hex key set\",\"Tools metric\",\"EA\",\"\",12.50,\"\",\"Active\",\"Size?\"",
           "\"HX2\",\"Spanner\",\"Tools metric\",\"EA\",\"\",5,\"\",\"active\",\"   \"",
           "\"HX3\",\"Oddment\",\" \",\"EA\",\"\",1,\"\",\"Inactive\",\"\""}),
      o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // The blank after HX1 is trimmed, and the first word of "Tools metric" serves as both line and
  // group; a blank category gives neither. "active" does not count as "Active". 12.50 stays 12.5
  // although GST is switched on.
  EXPECT_EQ(
      rows("Materials", {"MATCODE", "MATCODECOY", "MATDESC", "MATACTIVE", "MATPRICE", "STKLINE",
                         "STKGROUP", "HASITEMS", "UNITS", "SUPPCODE", "STOCKCODE"}),
      QStringList({"HX1|HX1-2|Hex key set|1|12.5|Tools|Tools|1|EA||",
                   "HX2|HX2-2|Spanner|0|5|Tools|Tools|0|EA||", "HX3|HX3-2|Oddment|0|1|||0|EA||"}));
  // Two items share Tools, yet it is stored once as a line and once as a group.
  EXPECT_EQ(rows("StkLine", {"CNTRLCODE", "STKDESC", "STKCOY"}),
            QStringList({"Tools|Stock line-Tools|Tools-2"}));
  EXPECT_EQ(rows("StckGrp", {"STKGRP", "GRPDESC"}), QStringList({"Tools|Stock group: Tools"}));
  // The prompt becomes the description of an item row under HX1. The prompt of blanks on HX2 adds
  // no row and leaves HASITEMS at 0.
  EXPECT_EQ(rows("StkItems", {"COYCODE", "STKCODE", "ITEMCODE", "MATCODECOY", "ITEMDESC",
                              "ITEMPRICE", "BARCODE", "SOLD"}),
            QStringList({"2|HX1|HX1|HX1-2|Size?|0||0"}));
}

TEST_F(ExportLoad, AMyobUpdateAddsNewItemsWithTheirPromptOnlyWhenAsked) {
  addItem("HX1", "", {{"MATPRICE", 10}});
  // "hx1 " differs from the stock code in case and by a blank at the end, and must still find HX1.
  const QString list =
      writeList({kMyobHeading,
                 "\"hx1 \",\"Hex key set\",\"Tools metric\",\"EA\",\"\",13,\"\",\"Active\",\"\"",
                 "\"hx4\",\"Bits\",\"Drills all\",\"EA\",\"\",6,\"\",\"Active\",\"Which size?\""});
  RunResult r = runList(myobList(), RunKind::kUpdate, list);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE"}), QStringList({"HX1|13"}));

  RunOptions create;
  create.createItems = true;
  create.suppCode = "BOLTCO";
  r = runList(myobList(), RunKind::kUpdate, list, create);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // HX4 is created in capitals and takes its line and group from the category. HX1 is only
  // repriced: its blank line stays blank although the list names Tools. The supplier in the
  // options is not put on the new item.
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATCODECOY", "STKLINE", "STKGROUP", "HASITEMS",
                               "SUPPCODE", "MATPRICE"}),
            QStringList({"HX1|HX1-2|||0||13", "HX4|HX4-2|Drills|Drills|1||6"}));
  EXPECT_EQ(rows("StkItems", {"STKCODE", "MATCODECOY", "ITEMDESC"}),
            QStringList({"HX4|HX4-2|Which size?"}));
  // The new item carries the line Drills, but this update adds no stock line row for it.
  EXPECT_EQ(rowCount("StkLine"), 0);
}

TEST_F(ExportLoad, BalvoPassesOverEmptyCodesAndReadsOnOrderOnlyBeforeAComma) {
  RunOptions o;
  o.addGst = true;
  o.gstPercent = 15;
  // PB1's last number, 3, is followed by a comma and is read as on order. PB2's 7 ends the line
  // without one, so its ITEMSTOCK below is 0.
  const RunResult r =
      runList(balvoList(), RunKind::kLoad,
              writeList({"Category,Code,Description,Unit,Buy,Sell,Tax,In,On",
                         "Paint brushes,PB1,\"Brush, 50mm\",EA,4.00,8.00,x,10,3,",
                         "Paint,,Nothing,EA,1,1,x,1,1,", "Paint,PB2,Roller,EA,2,4,x,5,7"}),
              o);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  EXPECT_EQ(r.passed.size(), 1U);
  // GST of 15 percent goes on both prices: 4.00 becomes 4.6 and 8.00 becomes 9.2. "Paint brushes"
  // is cut to Paint, so both items share one line and group.
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATDESC", "MATBUY", "MATPRICE", "NOITEMS", "ITEMSTOCK",
                               "STKLINE", "STKGROUP", "MATACTIVE"}),
            QStringList({"PB1|Brush, 50mm|4.6|9.2|10|3|Paint|Paint|1",
                         "PB2|Roller|2.3|4.6|5|0|Paint|Paint|1"}));
  EXPECT_EQ(rows("StkLine", {"CNTRLCODE", "STKDESC"}), QStringList({"Paint|Paint"}));
  EXPECT_EQ(rows("StckGrp", {"STKGRP", "GRPDESC"}), QStringList({"Paint|Paint"}));
}

TEST_F(ExportLoad, QuickBooksItemsTakeTheirLineFromTheNameAndTheirBarCodeAfterATilde) {
  // The part of the name before the colon becomes line and group; SPADE has no colon and gets
  // neither. The colon in its description has no such effect. A bar code is read with or without
  // the tilde, which is not stored.
  const RunResult r = runList(
      quickBooksList(), RunKind::kLoad,
      writeList({"!INVITEM,NAME,INVITEM,...",
                 quickBooksLine({{2, "Garden:RAKE"},
                                 {3, "RK1"},
                                 {6, "\"Rake, steel\""},
                                 {13, "24.50"},
                                 {15, "12"},
                                 {35, "~9400300"}}),
                 quickBooksLine(
                     {{2, "SPADE"}, {3, "SP1"}, {6, "Spade: steel"}, {13, "30"}, {35, "9400400"}}),
                 quickBooksLine({{2, "Garden:FREE"}, {3, "FR1"}, {13, "0"}}),
                 quickBooksLine({{2, "FORK"}, {3, "FK1"}, {13, "12"}}),
                 quickBooksLine({{2, "Garden:NOCODE"}, {13, "5"}})}));
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // The two passed over are FREE, whose price is 0, and NOCODE, which has no item code.
  EXPECT_EQ(r.passed.size(), 2U);
  // Without a description the item's name is its description.
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATDESC", "STKLINE", "STKGROUP", "MATPRICE", "MATBUY",
                               "BARCODE", "UNITS"}),
            QStringList({"RK1|Rake, steel|Garden|Garden|24.5|12|9400300|Ea",
                         "SP1|Spade: steel|||30|0|9400400|Ea", "FK1|FORK|||12|0||Ea"}));
  EXPECT_EQ(rows("StkLine", {"CNTRLCODE", "STKDESC"}), QStringList({"Garden|Garden"}));
}

TEST_F(ExportLoad, AQuickBooksFieldThatIsNoNumberNamesTheItemAndStoresNothing) {
  const QString list = writeList(
      {"!INVITEM", quickBooksLine({{2, "Garden:RAKE"}, {3, "RK1"}, {6, "Rake"}, {13, "24.50"}}),
       quickBooksLine({{2, "Garden:HOE"}, {3, "HO1"}, {6, "Hoe"}, {13, "abc"}})});
  RunResult r = runList(quickBooksList(), RunKind::kLoad, list);
  EXPECT_EQ(r.state, RunState::kFailed);
  EXPECT_EQ(r.headline, "Could not import item number:  HO1 Hoe");
  EXPECT_EQ(r.failure, "Line 3, item HO1: retail price \"abc\" is not a number.");
  // Neither the good item nor its stock line Garden may remain once a later line has failed.
  EXPECT_EQ(rowCount("Materials"), 0);
  EXPECT_EQ(rowCount("StkLine"), 0);

  // As an update the same file fails with another headline. HO1 is not in stock and may not be
  // created, yet its price is still checked.
  r = runList(quickBooksList(), RunKind::kUpdate, list);
  EXPECT_EQ(r.headline, "Could not import/update item number:  HO1 Hoe");
}

TEST_F(ExportLoad, AQuickBooksUpdateAddsMissingItemsOnlyWithCreateNewItems) {
  const QString list = writeList(
      {"!INVITEM", quickBooksLine({{2, "Garden:RAKE"}, {3, "RK1"}, {6, "Rake"}, {13, "24.50"}})});
  RunResult r = runList(quickBooksList(), RunKind::kUpdate, list);
  ASSERT_EQ(r.state, RunState::kCompleted);
  EXPECT_EQ(rowCount("Materials"), 0);
  RunOptions create;
  create.createItems = true;
  create.suppCode = "BOLTCO";
  r = runList(quickBooksList(), RunKind::kUpdate, list, create);
  ASSERT_EQ(r.state, RunState::kCompleted) << r.failure.toStdString();
  // The new item's supplier stays empty although the options name BOLTCO.
  EXPECT_EQ(rows("Materials", {"MATCODE", "STKLINE", "MATPRICE", "SUPPCODE"}),
            QStringList({"RK1|Garden|24.5|"}));
  // Unlike the MYOB update above, this one also adds the stock line of the item it creates.
  EXPECT_EQ(rows("StkLine", {"CNTRLCODE"}), QStringList({"Garden"}));
}

}  // namespace
}  // namespace pricelists
