/*
 * Checks a stock take from start to end: items are copied into the work table StkTake, counts are
 * typed against the copies, and the take ends by writing the counts to Materials or by being
 * cleared. The work table is shared by all companies, so a take is the set of rows with one
 * company's number, and ending it must leave the others' rows. Ending also needs the table to
 * itself, which the tests check with a second connection. Failures part-way must leave both tables
 * as they were.
 */
#include "stock/StockTakeRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/connection.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/schema/schema.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace stock {
namespace {

using testsupport::rows;

class StockTakeRulesTest : public ::testing::Test {
 protected:
  // Company 1 gets a plain item, a package, an inactive item and one on another line, and company
  // 2 one item on the line PAINT. The order matters, since the tests expect rows in the order
  // stored here.
  StockTakeRulesTest() {
    conn.connect();
    item(1, "P1", {{"STKLINE", "PAINT"}, {"NOITEMS", 6}, {"BARCODE", "941"}, {"LINKCODE", "SC"}});
    item(1, "P2", {{"STKLINE", "PAINT"}, {"SUBGROUP", "PACKAGE"}, {"NOITEMS", 2}});
    item(1, "P3", {{"STKLINE", "PAINT"}, {"MATACTIVE", 0}, {"NOITEMS", 1}, {"AUTHOR", "Ann"}});
    item(1, "T1", {{"STKLINE", "TOOLS"}, {"NOITEMS", 4}});
    item(2, "Q1", {{"STKLINE", "PAINT"}, {"NOITEMS", 9}});
  }
  uint32_t item(int coy, const char* code, testsupport::FieldValues more) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", c},
                                  {"MATCODECOY", c + "-" + QString::number(coy)},
                                  {"MATDESC", "Item " + c},
                                  {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    return df.addRow("Materials", v);
  }
  // Puts a row straight into the work table, so a test can begin with counts already typed. The
  // first number is the stock when copied, the second the count.
  uint32_t workRow(int coy, const char* code, double inStock, double counted) {
    return df.addRow(
        "StkTake",
        {{"COYCODE", coy}, {"MATCODE", code}, {"NOITEMS", inStock}, {"STKAMOUNT", counted}});
  }
  static QStringList take() { return rows("StkTake", {"COYCODE", "MATCODE", "STKAMOUNT"}); }
  static QStringList stock() { return rows("Materials", {"MATCODE", "NOITEMS"}); }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(StockTakeRulesTest, ASelectionCopiesTheChosenItemsOnceForEachCompany) {
  const TakeCreated byLine = createStockTake(conn, 1, TakeSelection::kByLine, " PAINT ");
  EXPECT_EQ(byLine.outcome, TakeCreation::kCreated);
  EXPECT_EQ(byLine.rows, 2);
  EXPECT_EQ(rows("StkTake", {"COYCODE", "MATCODE", "BARCODE", "MATDESC", "AUTHOR", "LINKCODE",
                             "NOITEMS", "STKAMOUNT"}),
            (QStringList{"1|P1|941|Item P1||SC|6|0", "1|P3||Item P3|Ann||1|0"}))
      << "the package is left out, the inactive item is in";

  struct Case {
    const char* what;
    int coy;
    TakeSelection selection;
    const char* line;
    TakeCreation outcome;
  };
  // Company 1 still has its rows in the case without a line, so kNoLine shows that the line is
  // looked at before the existing rows. TOOLS is empty for company 2 because T1 is company 1's.
  for (const Case& c : {
           Case{"rows exist, all", 1, TakeSelection::kAll, "", TakeCreation::kRowsExist},
           Case{"rows exist, by line", 1, TakeSelection::kByLine, "TOOLS",
                TakeCreation::kRowsExist},
           Case{"no line", 1, TakeSelection::kByLine, "  ", TakeCreation::kNoLine},
           Case{"an empty line", 2, TakeSelection::kByLine, "TOOLS", TakeCreation::kNoItems},
           Case{"a company without items", 3, TakeSelection::kAll, "", TakeCreation::kNoItems},
       }) {
    SCOPED_TRACE(c.what);
    const TakeCreated refused = createStockTake(conn, c.coy, c.selection, c.line);
    EXPECT_EQ(refused.outcome, c.outcome);
    EXPECT_EQ(refused.rows, 0);
    EXPECT_EQ(take(), (QStringList{"1|P1|0", "1|P3|0"}));
  }

  // Company 1's take is still open, which does not stop company 2 from starting one.
  EXPECT_EQ(createStockTake(conn, 2, TakeSelection::kAll, "").rows, 1);
  ASSERT_EQ(clearStockTake(conn, 1).outcome, TakeEnd::kDone);
  EXPECT_EQ(take(), QStringList{"2|Q1|0"}) << "another company's rows stay";
  EXPECT_EQ(createStockTake(conn, 1, TakeSelection::kAll, "").rows, 4);
  EXPECT_EQ(take(), (QStringList{"2|Q1|0", "1|P1|0", "1|P2|0", "1|P3|0", "1|T1|0"}))
      << "all: packages and inactive items too, in stored order";
  EXPECT_EQ(df.indexFault("StkTake"), "");
}

// A selection that failed part-way kept the rows inserted before the failure.
TEST_F(StockTakeRulesTest, ASelectionThatCannotStoreARowStoresNone) {
  // Another program's item table, whose link codes are wider than the work table's.
  {
    // Takes the program's own field list and widens one field, so the table differs from the usual
    // one in nothing but the length of LINKCODE.
    const auto* schema = data::schema::findTable("Materials");
    std::vector<dbf::FieldSpec> fields = data::dbfFields(*schema);
    for (dbf::FieldSpec& f : fields)
      if (f.name == "LINKCODE") f.length = 20;
    // The table and its index both have to go before the new file is made, and they are looked up
    // without regard to case because the names on disk may be spelt otherwise.
    for (const char* ext : {".dbf", ".cdx"})
      if (auto p = dbf::findFileCaseBlind(df.path(), std::string("Materials") + ext); p.ok())
        std::filesystem::remove(*p);
    auto made = dbf::Table::create(df.path() / "Materials.dbf", fields, {.exclusive = true});
    ASSERT_TRUE(made.ok());
    // Gives the new table the same index tags as the schema lists, as the old index file was
    // removed with the table.
    std::vector<std::string> tags(schema->tags.begin(), schema->tags.end());
    ASSERT_TRUE(dbf::attachCdx(**made, tags).ok());
    ASSERT_TRUE((*made)->close().ok());
  }
  item(1, "A1", {{"LINKCODE", "SC"}});
  // 13 characters fit the widened field of 20 but not the work table's. A1 comes first and does
  // fit, so a row is already copied when this one fails, and it must be undone.
  item(1, "A2", {{"LINKCODE", "MUCH TOO WIDE"}});
  EXPECT_THROW((void)createStockTake(conn, 1, TakeSelection::kAll, ""), data::Error);
  EXPECT_EQ(testsupport::rowCount("StkTake"), 0);
  EXPECT_EQ(df.indexFault("StkTake"), "");
}

TEST_F(StockTakeRulesTest, ACountIsStoredAsTypedZeroIncluded) {
  const uint32_t p1 = workRow(1, "P1", 6, 0);
  const uint32_t other = workRow(2, "Q1", 9, 0);
  ASSERT_TRUE(saveCount(conn, 1, p1, "P1", 5));
  EXPECT_EQ(take().value(0), "1|P1|5");
  ASSERT_TRUE(saveCount(conn, 1, p1, "P1", 0)) << "a wrong count is set back to none";
  EXPECT_EQ(take().value(0), "1|P1|0");

  // The record number and code are both right here, so the company alone makes the save fail.
  EXPECT_FALSE(saveCount(conn, 1, other, "Q1", 3)) << "another company's row";
  EXPECT_FALSE(saveCount(conn, 1, p1, "P2", 3)) << "another row now at that place";
  ASSERT_EQ(clearStockTake(conn, 1).outcome, TakeEnd::kDone);
  EXPECT_FALSE(saveCount(conn, 1, p1, "P1", 3)) << "cleared meanwhile";
  EXPECT_EQ(take(), QStringList{"2|Q1|0"});
}

TEST_F(StockTakeRulesTest, UpdatingStockSetsEveryCountedItemAndEndsTheCompanysTake) {
  workRow(2, "Q1", 9, 7);
  workRow(1, "P1", 6, 5);
  workRow(1, "P3", 1, 0);  // never counted
  workRow(1, "P2", 2, 2);
  workRow(1, "GONE", 3, 3);  // its item deleted since
  // Company 1 has four rows. P1 goes from 6 to 5 and P3 from 1 to 0, which makes two items
  // changed; P2 was counted as the 2 already in stock, and GONE has no item and is skipped. A
  // count left at 0 is therefore written as 0. T1 has no row in the take and keeps its 4.
  const TakeEnded ended = updateStockFromTake(conn, 1);
  EXPECT_EQ(ended.outcome, TakeEnd::kDone);
  EXPECT_EQ(ended.rows, 4);
  EXPECT_EQ(ended.itemsChanged, 2);
  EXPECT_EQ(ended.rowsSkipped, 1);
  EXPECT_EQ(stock(), (QStringList{"P1|5", "P2|2", "P3|0", "T1|4", "Q1|9"}));
  EXPECT_EQ(take(), QStringList{"2|Q1|7"}) << "another company's take and count stay";
  EXPECT_EQ(df.indexFault("StkTake"), "");

  // The first update removed the company's rows, so ending the take again finds nothing to do.
  EXPECT_EQ(updateStockFromTake(conn, 1).outcome, TakeEnd::kNoRows);
  EXPECT_EQ(clearStockTake(conn, 1).outcome, TakeEnd::kNoRows);
}

TEST_F(StockTakeRulesTest, NothingEndsWhileAnotherUserHasTheWorkTableOpen) {
  workRow(1, "P1", 6, 5);
  workRow(2, "Q1", 9, 7);
  data::Connection other;
  other.connect();
  data::Table theirs(other, "StkTake");
  // Merely having the table open is enough to block both endings; the other user edits nothing.
  theirs.open();
  EXPECT_EQ(clearStockTake(conn, 1).outcome, TakeEnd::kInUse);
  EXPECT_EQ(updateStockFromTake(conn, 1).outcome, TakeEnd::kInUse);
  EXPECT_EQ(take(), (QStringList{"1|P1|5", "2|Q1|7"}));
  // The update was refused before it wrote stock: P1 still has 6, not the counted 5.
  EXPECT_EQ(stock().value(0), "P1|6");
  theirs.close();
  EXPECT_EQ(clearStockTake(conn, 1).outcome, TakeEnd::kDone);
}

// An update that failed part-way kept the quantities already written.
TEST_F(StockTakeRulesTest, AnUpdateThatCannotWriteAnItemChangesNothing) {
  workRow(1, "P1", 6, 5);
  workRow(1, "P3", 1, 8);
  data::Connection other;
  other.connect();
  data::Table held(other, "Materials");
  held.open();
  ASSERT_TRUE(held.locate("MATCODE", "P3"));
  held.edit();  // P3's record lock, taken after P1 would be written
  EXPECT_THROW((void)updateStockFromTake(conn, 1), data::Error);
  held.cancel();
  // P1 is back at 6 although its new count comes before the failure at P3, and the take is kept so
  // that the update can be tried again.
  EXPECT_EQ(stock(), (QStringList{"P1|6", "P2|2", "P3|1", "T1|4", "Q1|9"}));
  EXPECT_EQ(take(), (QStringList{"1|P1|5", "1|P3|8"}));
  // With the record free, the same call changes both items, P1 from 6 to 5 and P3 from 1 to 8.
  EXPECT_EQ(updateStockFromTake(conn, 1).itemsChanged, 2);
  EXPECT_EQ(stock(), (QStringList{"P1|5", "P2|2", "P3|8", "T1|4", "Q1|9"}));
}

}  // namespace
}  // namespace stock
