/*
 * Checks the life of a stock item in Materials: adding it with its keys and defaults, changing it,
 * and deleting it with its price breaks, besides the stock value and bar code lookups. Items come
 * either from addStockItem or straight from addStored, which bypasses the rules to set up rows as
 * another program may have left them. Changes and deletions take a record number and the code
 * expected there. The tests then compare the refusal returned with what the tables hold. Company 2
 * is the one worked on, and other companies' rows must stay out of it.
 */
#include "stock/StockRules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace stock {
namespace {

using testsupport::rows;

class StockRules : public ::testing::Test {
 protected:
  StockRules() { conn.connect(); }

  // The supplier here is BOLT unless given, while addStored writes PL. A change test that means to
  // leave the supplier alone must therefore pass PL, or the save would count as a change of
  // supplier.
  static StockItemValues item(const char* code, const char* supplier = "BOLT") {
    StockItemValues v;
    v.code = QString::fromLatin1(code);
    v.suppCode = QString::fromLatin1(supplier);
    v.description = QStringLiteral("Hex bolt");
    v.retail = 1.5;
    v.buy = 0.75;
    return v;
  }
  // Writes the row without the rules. The code is stored as spelt but MATCODECOY in capitals, so
  // ab12 gets the key AB12-2. The extra fields go after the defaults, so a field named in both,
  // such as SUPPCODE, is in the list twice with the caller's value last.
  uint32_t addStored(const QString& code, testsupport::FieldValues more = {}, int coy = 2) {
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", code},
                                  {"MATCODECOY", code.toUpper() + "-" + QString::number(coy)},
                                  {"SUPPCODE", "PL"},
                                  {"STOCKCODE", code + "-PL"},
                                  {"LINENO", 7},
                                  {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    return df.addRow("Materials", v);
  }
  static QStringList items() {
    return rows("Materials", {"COYCODE", "MATCODE", "NOITEMS", "MATDESC"});
  }

  testsupport::DataFolder df;
  data::Connection conn;
  // A fixed date keeps the expected dates constant: an item added on 20 May 2024 gets 20 April
  // 2024 in REPLACE, one month earlier.
  const QDate today{2024, 5, 20};
};

TEST_F(StockRules, AddStoresTheKeysAndTheDefaultsOfANewItem) {
  // Blanks and small letters are put in on purpose. The rules must store WX45, and build the key
  // WX45-2 and the stock code WX45-BOLT from that form rather than from the text typed.
  StockItemValues v = item(" wx45 ");
  v.barCode = QStringLiteral("9400000000017");
  v.busCode = QStringLiteral("B-45");
  v.line = QStringLiteral("HARDWARE");
  v.group = QStringLiteral("BOLTS");
  v.trade = 1.2;
  v.onOrder = 3;
  v.distributor = 1.1;
  v.units = QStringLiteral("each");
  v.srchName = QStringLiteral("HEX");
  v.author = QStringLiteral("not in plain mode");
  // The 7 is the opening count, which ends up in NOITEMS.
  const AddedItem added = addStockItem(conn, 2, v, 7, today);
  ASSERT_EQ(added.refusal, StockRefusal::kNone);
  const auto row = testsupport::findRow("Materials", "MATCODECOY", "WX45-2");
  ASSERT_TRUE(row);
  const testsupport::Row& r = *row;
  EXPECT_EQ(r.at("COYCODE").toInt(), 2);
  EXPECT_EQ(r.at("MATCODE").toString(), "WX45");
  EXPECT_EQ(r.at("STOCKCODE").toString(), "WX45-BOLT");
  // A new item gets 4 here, whereas addStored writes 7, so the change tests can tell a line number
  // that was kept from one that was written again.
  EXPECT_EQ(r.at("LINENO").toInt(), 4);
  EXPECT_EQ(r.at("AUTOLOAD").toInt(), 0);
  EXPECT_EQ(r.at("MATACTIVE").toInt(), 1);
  EXPECT_EQ(r.at("REPLACE").toDate(), QDate(2024, 4, 20));
  EXPECT_EQ(r.at("NOITEMS").toDouble(), 7);
  EXPECT_EQ(r.at("BARCODE").toString(), "9400000000017");
  EXPECT_EQ(r.at("BUSCODE").toString(), "B-45");
  EXPECT_EQ(r.at("STKLINE").toString(), "HARDWARE");
  EXPECT_EQ(r.at("STKGROUP").toString(), "BOLTS");
  // The fields are not named like the values they hold: trade goes to MATCOST, retail to MATPRICE,
  // buy to MATBUY, on order to ITEMSTOCK and distributor to RETURNED.
  EXPECT_EQ(r.at("MATCOST").toDouble(), 1.2);
  EXPECT_EQ(r.at("MATPRICE").toDouble(), 1.5);
  EXPECT_EQ(r.at("MATBUY").toDouble(), 0.75);
  EXPECT_EQ(r.at("ITEMSTOCK").toDouble(), 3);
  EXPECT_EQ(r.at("RETURNED").toDouble(), 1.1);
  EXPECT_EQ(r.at("UNITS").toString(), "each");
  EXPECT_EQ(r.at("SRCHNAME").toString(), "HEX");
  EXPECT_EQ(r.at("AUTHOR").toString(), "") << "the mode fields only in book or clothing mode";
  EXPECT_EQ(r.at("SUBGROUP").toString(), "");

  // Going to the returned record number and finding WX45 there shows that it names the new row,
  // which callers need for later changes.
  data::Table t(conn, "Materials");
  t.open();
  t.gotoBookmark({added.recno});
  EXPECT_EQ(t.asString("MATCODE"), "WX45");
}

TEST_F(StockRules, AddRefusalsWriteNothing) {
  addStored("WX45");
  // Another program stored this one's code in small letters; its key is in capitals.
  addStored("ab12");
  addStored("CD34", {}, 3);
  const QStringList before = items();
  // Length is judged after trimming: xy9 with its blanks has seven characters but three that
  // count, which is too few, while the four of cd34 are enough. Wx45 and AB12 are duplicates
  // because the comparison is made on the form in capitals.
  struct Case {
    const char* code;
    StockRefusal refusal;
  } cases[] = {
      {"xy9", StockRefusal::kShortCode},  {"  xy9  ", StockRefusal::kShortCode},
      {"", StockRefusal::kShortCode},     {"Wx45", StockRefusal::kDuplicate},
      {"AB12", StockRefusal::kDuplicate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(addStockItem(conn, 2, item(c.code), 1, today).refusal, c.refusal);
    EXPECT_EQ(items(), before);
  }
  EXPECT_EQ(addStockItem(conn, 2, item("cd34"), 1, today).refusal, StockRefusal::kNone)
      << "another company's code is not this one's";
}

TEST_F(StockRules, ChangeWritesTheFieldsAndTheDiscontinuedMark) {
  const uint32_t recno = addStored("WX45", {{"NOITEMS", 12}, {"AUTHOR", "Kept"}});
  StockItemValues v = item("WX45", "PL");
  v.description = QStringLiteral("Coach bolt");
  v.modeFields = true;
  v.author = QStringLiteral("Size 10");
  v.publisher = QStringLiteral("Brand");
  v.edition = QStringLiteral("Black");
  // The 0 adds no new stock, so the count stays 12, and true marks the item discontinued, which is
  // stored as MATACTIVE 0.
  ASSERT_EQ(changeStockItem(conn, 2, recno, v, 0, true), StockRefusal::kNone);
  EXPECT_EQ(rows("Materials",
                 {"MATDESC", "NOITEMS", "MATACTIVE", "AUTHOR", "PUBLISHER", "EDITION", "MATPRICE"}),
            QStringList{"Coach bolt|12|0|Size 10|Brand|Black|1.5"});
  // These values have no mode fields, and their empty author must not wipe out Size 10. The false
  // takes the discontinued mark off again.
  ASSERT_EQ(changeStockItem(conn, 2, recno, item("WX45", "PL"), 0, false), StockRefusal::kNone);
  EXPECT_EQ(rows("Materials", {"MATACTIVE", "AUTHOR"}), QStringList{"1|Size 10"})
      << "plain mode leaves the mode fields as stored";

  EXPECT_EQ(changeStockItem(conn, 2, recno, item("WX46", "PL"), 0, false), StockRefusal::kNotFound)
      << "the row no longer holds the item shown";
  EXPECT_EQ(changeStockItem(conn, 3, recno, item("WX45", "PL"), 0, false), StockRefusal::kNotFound);
  // A blank code has a refusal of its own and is not reported as a row that was not found.
  EXPECT_EQ(changeStockItem(conn, 2, recno, item(" ", "PL"), 0, false), StockRefusal::kNoCode);
}

// "New stock :" was added to the "In stock :" box as shown when editing began, so a sale invoiced
// meanwhile was undone at the save.
TEST_F(StockRules, NewStockIsAddedToTheCountAsStoredAtTheSave) {
  const uint32_t recno = addStored("WX45", {{"NOITEMS", 12}});
  ASSERT_EQ(changeStockItem(conn, 2, recno, item("WX45", "PL"), 4, false), StockRefusal::kNone);
  EXPECT_EQ(rows("Materials", {"NOITEMS"}), QStringList{"16"});
  testsupport::updateRows("Materials", "MATCODE", "WX45", {{"NOITEMS", 10}});  // an invoice
  // 10 as now stored plus 4 gives 14. Working from the count before the invoice would give 20.
  ASSERT_EQ(changeStockItem(conn, 2, recno, item("WX45", "PL"), 4, false), StockRefusal::kNone);
  EXPECT_EQ(rows("Materials", {"NOITEMS"}), QStringList{"14"});
  ASSERT_EQ(changeStockItem(conn, 2, recno, item("WX45", "PL"), 0, false), StockRefusal::kNone);
  EXPECT_EQ(rows("Materials", {"NOITEMS"}), QStringList{"14"});
}

// Every save rewrote `STOCKCODE` and `LINENO` 4; the price-list update, which finds its items by
// `STOCKCODE` with its list's suffix, then missed the item and added a second one of the code.
TEST_F(StockRules, ChangeKeepsTheStockCodeUnlessTheSupplierChangesAndKeepsTheLineNo) {
  const uint32_t recno = addStored("WX45");
  // PL is the supplier already stored, so this save changes the description and must leave WX45-PL
  // alone.
  StockItemValues v = item("WX45", "PL");
  v.description = QStringLiteral("Coach bolt");
  ASSERT_EQ(changeStockItem(conn, 2, recno, v, 0, false), StockRefusal::kNone);
  EXPECT_EQ(rows("Materials", {"STOCKCODE", "LINENO", "MATDESC"}),
            QStringList{"WX45-PL|7|Coach bolt"});
  // Now the supplier differs, so the stock code is built again as WX45-BOLT; the line number stays
  // 7 even so.
  v.suppCode = QStringLiteral("BOLT");
  ASSERT_EQ(changeStockItem(conn, 2, recno, v, 0, false), StockRefusal::kNone);
  EXPECT_EQ(rows("Materials", {"STOCKCODE", "LINENO", "SUPPCODE"}),
            QStringList{"WX45-BOLT|7|BOLT"});
}

TEST_F(StockRules, DeletionIsRefusedWhileTheItemIsAPackageHasDetailsOrIsInUse) {
  // These two tables are created so that the counter and job cases have somewhere to put their
  // rows. The next test covers deletion without SalesDet.
  df.createTable("SalesDet");
  df.createTable("Matledg");
  struct Case {
    const char* name;
    testsupport::FieldValues item;
    const char* table;  // a row naming WX45 there; null: none
    testsupport::FieldValues use;
    StockRefusal refusal;
  };
  // HASITEMS is tried with 1 and 2 because a value other than 1 also means details. WX451 begins
  // with WX45, so it shows that a use is matched on the whole code, and the company 3 case shows
  // that another company's use does not hold the item.
  const Case cases[] = {
      {"package", {{"SUBGROUP", "PACKAGE"}}, nullptr, {}, StockRefusal::kIsPackage},
      {"details", {{"HASITEMS", 1}}, nullptr, {}, StockRefusal::kHasDetails},
      {"details of another value", {{"HASITEMS", 2}}, nullptr, {}, StockRefusal::kHasDetails},
      {"invoiced", {}, "InvDetail", {{"COYCODE", 2}, {"STOCKNO", "WX45"}}, StockRefusal::kInUse},
      {"sold at the counter",
       {},
       "SalesDet",
       {{"COYCODE", 2}, {"MATCODE", "WX45"}},
       StockRefusal::kInUse},
      {"used on a job", {}, "Matledg", {{"COYCODE", 2}, {"MATCODE", "WX45"}}, StockRefusal::kInUse},
      {"invoiced by another company",
       {},
       "InvDetail",
       {{"COYCODE", 3}, {"STOCKNO", "WX45"}},
       StockRefusal::kNone},
      {"another code invoiced",
       {},
       "InvDetail",
       {{"COYCODE", 2}, {"STOCKNO", "WX451"}},
       StockRefusal::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused case leaves its item behind. Moving it to company 9 lets the next case begin with
    // a single WX45 in company 2.
    testsupport::updateRows("Materials", "COYCODE", 2, {{"COYCODE", 9}});  // earlier cases' items
    const uint32_t recno = addStored("WX45", c.item);
    if (c.table) df.addRow(c.table, c.use);
    // Counted after the item is added, and over the whole table, so items parked by earlier cases
    // are in both counts and cancel out.
    const int before = testsupport::rowCount("Materials");
    EXPECT_EQ(deleteStockItem(conn, 2, recno, "WX45"), c.refusal);
    EXPECT_EQ(testsupport::rowCount("Materials"),
              before - (c.refusal == StockRefusal::kNone ? 1 : 0));
    // The use is moved away as well, or an invoice row from one case would still hold the item in
    // the next.
    if (c.table) testsupport::updateRows(c.table, "COYCODE", 2, {{"COYCODE", 8}});
  }
}

TEST_F(StockRules, AnInvoicedItemIsInUseWithoutTheCompanionTables) {
  // The test proves something only while this file is missing, so it stops here if the folder
  // should ever come with one.
  ASSERT_FALSE(std::filesystem::exists(df.path() / "SalesDet.dbf"));
  const uint32_t recno = addStored("WX45");
  df.addRow("InvDetail", {{"COYCODE", 2}, {"STOCKNO", "WX45"}});
  EXPECT_EQ(deleteStockItem(conn, 2, recno, "WX45"), StockRefusal::kInUse);
  EXPECT_EQ(deleteStockItem(conn, 2, recno, "WX46"), StockRefusal::kNotFound);
  EXPECT_EQ(testsupport::rowCount("Materials"), 1);
}

TEST_F(StockRules, AnElectronicsRetailerItemGoesWithItsPriceBreaksInOneSave) {
  // Of the three price break rows below, just the first belongs to this item: the second has
  // another code and the third another company.
  const uint32_t recno = addStored("WX45", {{"SUPPCODE", "VOLTAROS"}});
  addStored("WX46", {{"SUPPCODE", "VOLTAROS"}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "WX45"}, {"PRICE1", 9.5}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "WX46"}, {"PRICE1", 8.5}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 3}, {"PRODCODE", "WX45"}, {"PRICE1", 7.5}});

  {
    // Another user holds the item: the price breaks stay with it.
    data::Connection other;
    other.connect();
    data::Table held(other, "Materials");
    held.open();
    held.gotoBookmark({recno});
    held.edit();
    // A held record is raised as an error, not returned as a refusal, and the price breaks read
    // next are all still there, so the item and its rows go together or not at all.
    EXPECT_THROW((void)deleteStockItem(conn, 2, recno, "WX45"), data::Error);
    EXPECT_EQ(rows("VOLTAROSPL", {"COYCODE", "PRODCODE"}),
              (QStringList{"2|WX45", "2|WX46", "3|WX45"}));
    // Lets go of the record so that the same deletion can succeed below.
    held.cancel();
  }
  ASSERT_EQ(deleteStockItem(conn, 2, recno, "WX45"), StockRefusal::kNone);
  EXPECT_EQ(rows("VOLTAROSPL", {"COYCODE", "PRODCODE"}), (QStringList{"2|WX46", "3|WX45"}));
  EXPECT_EQ(rows("Materials", {"MATCODE"}), QStringList{"WX46"});
}

// Rows went only with items supplied by "VOLTAROS", and only when spelt as the item's code: an
// item since supplied by another, or loaded in lower case, left its rows behind.
TEST_F(StockRules, AnyItemGoesWithItsCompanysPriceBreaksWhateverTheirSpelling) {
  // The supplier is not VOLTAROS and the code is in small letters, yet both company 2 rows, WX47
  // and wx47, must go with the item. Company 3's stays.
  const uint32_t recno = addStored("wx47", {{"SUPPCODE", "BOLTCO"}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "WX47"}, {"PRICE1", 9.5}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "wx47"}, {"PRICE1", 9.5}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 3}, {"PRODCODE", "WX47"}, {"PRICE1", 7.5}});
  ASSERT_EQ(deleteStockItem(conn, 2, recno, "wx47"), StockRefusal::kNone);
  EXPECT_EQ(rows("VOLTAROSPL", {"COYCODE", "PRODCODE"}), QStringList{"3|WX47"});
}

TEST_F(StockRules, BarCodesAndStockValue) {
  addStored("AAAA", {{"NOITEMS", 4}, {"MATBUY", 1.25}, {"BARCODE", "9400"}});
  addStored("BBBB", {{"NOITEMS", 6}, {"MATBUY", 3.10}});
  addStored("CCCC", {{"NOITEMS", -2}, {"MATBUY", 5.00}});
  addStored("DDDD", {{"NOITEMS", 7}, {"MATBUY", 0}});
  addStored("EEEE", {{"NOITEMS", 100}, {"MATBUY", 1}, {"BARCODE", "9500"}}, 3);
  // 4 at 1.25 is 5.00 and 6 at 3.10 is 18.60, together 10 items worth 23.60. CCCC with its
  // negative count and DDDD without a buying price are left out of both totals: adding DDDD would
  // make 17 items, adding CCCC 8. EEEE belongs to company 3.
  const StockValue v = readStockValue(conn, 2);
  EXPECT_DOUBLE_EQ(v.items, 10);
  EXPECT_DOUBLE_EQ(v.value, 23.6);
  EXPECT_DOUBLE_EQ(readStockValue(conn, 4).value, 0) << "a company without items";
  EXPECT_TRUE(barCodeInUse(conn, 2, "9400"));
  // 940 is only the beginning of AAAA's bar code and 9500 is in use in company 3, so neither
  // counts as in use here.
  EXPECT_FALSE(barCodeInUse(conn, 2, "940"));
  EXPECT_FALSE(barCodeInUse(conn, 2, "9500"));
  EXPECT_FALSE(barCodeInUse(conn, 2, ""));
}

}  // namespace
}  // namespace stock
