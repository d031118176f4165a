// The stock lists' selections and the stock value from the items' snapshot give what SQL gives
// over the same items: deleted ones, other companies, letter case, and rows another connection
// changed since the last use.

#include "stock/ItemColumns.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "stock/StockRules.h"
#include "support/data_folder.h"

namespace stock {
namespace {

// The items are stored in the order listed, so their record numbers run from 1 to 7. The tests
// compare those numbers, not codes. Record 3 belongs to company 3, and record 6 is deleted before
// a test starts.
class ItemColumnsTest : public ::testing::Test {
 protected:
  ItemColumnsTest() {
    struct Item {
      int coy;
      const char* code;
      const char* bar;
      const char* desc;
      const char* line;
      const char* group;
      int warn;
      double items;
      double buy;
    };
    // The rows differ in the ways a selection could go wrong: codes and groups in mixed case,
    // accented letters, a percent sign and an underscore in descriptions, an empty line and group,
    // a negative and a fractional stock level, and a buy price of 0.
    const Item items[] = {
        {2, "wx45", "", "Tank blanket", "PAINT", "GLOSS", 1, 4, 1.25},
        {2, "AB1", "778001", "BLANKET", "PAINT", "MATT", 0, 6, 3.10},
        {3, "AB2", "", "Tank", "PAINT", "GLOSS", 1, 5, 2.00},
        {2, "Zed", "9778", "crème 50% off", "TOOLS", "gloss", 1, -2, 5.00},
        {2, "ab3", "", "tank_top", "", "", 0, 7, 0},
        {2, "DEAD", "778", "Tank gone", "PAINT", "GLOSS", 1, 9, 9.00},
        {2, "ÉCLAIR", "", "Éclair tin", "TOOLS", "MATT", 0, 1.5, 2.50},
    };
    for (const Item& i : items)
      df.addRow("Materials", {{"COYCODE", i.coy},
                              {"MATCODE", i.code},
                              {"MATCODECOY", QString(i.code) + "-" + QString::number(i.coy)},
                              {"BARCODE", i.bar},
                              {"MATDESC", QString::fromUtf8(i.desc)},
                              {"SUPPCODE", i.coy == 2 ? "BOLT" : "NUT"},
                              {"STKLINE", i.line},
                              {"STKGROUP", i.group},
                              {"WARNPER", i.warn},
                              {"NOITEMS", i.items},
                              {"MATBUY", i.buy}});
    conn.connect();
  }
  // The removal is done here and not in the constructor because ASSERT_TRUE returns from the
  // function on failure, which a constructor does not allow.
  void SetUp() override {
    data::Table t(conn, QStringLiteral("Materials"));
    t.open();
    ASSERT_TRUE(t.locate("MATCODE", "DEAD"));
    t.remove();
  }

  // The record numbers SQL gives for the items of company 2 that `where` keeps, by `orderBy`.
  std::vector<uint32_t> sql(const QString& where, const QString& orderBy,
                            const QString& pattern = {}) {
    data::Query q(conn);
    // The condition is appended after the company test, so it must start with AND or be empty.
    // RECNO comes last in the order so that items with equal keys have one definite sequence.
    q.setSql({"SELECT RECNO FROM MATERIALS WHERE COYCODE = 2 " + where,
              orderBy.isEmpty() ? "ORDER BY RECNO" : "ORDER BY " + orderBy + ", RECNO"});
    // The parameter is set only when a pattern is given, since the other statements do not contain
    // :sPattern.
    if (!pattern.isEmpty()) q.setString("sPattern", pattern);
    q.open();
    std::vector<uint32_t> out;
    for (; !q.eof(); q.next()) out.push_back(uint32_t(q.asInteger("RECNO")));
    return out;
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ItemColumnsTest, SelectionsGiveTheRowsAndOrderOfSql) {
  // The selection and the SQL parts of a case state the same request twice. A change to one needs
  // the same change to the other.
  struct Case {
    const char* name;
    ItemSelection sel;
    QString where;
    QString orderBy;
    QString pattern;
  };
  // Two cases worked through: "%k_t%" keeps records 1, 2 and 5, because the underscore stands for
  // one character and fits the "ket" in blanket as well as "k_t" in tank_top. Fewer than two in
  // stock keeps record 4 with -2 and record 7 with 1.5.
  const Case cases[] = {
      {"stored order", {.coyCode = 2}, {}, {}, {}},
      {"by code", {.coyCode = 2, .orderBy = {"MATCODE"}}, {}, "MATCODE", {}},
      {"by description", {.coyCode = 2, .orderBy = {"MATDESC"}}, {}, "MATDESC", {}},
      {"by bar code", {.coyCode = 2, .orderBy = {"BARCODE"}}, {}, "BARCODE", {}},
      {"by supplier",
       {.coyCode = 2, .orderBy = {"SUPPCODE", "MATCODE"}},
       {},
       "SUPPCODE, MATCODE",
       {}},
      {"a line by group",
       {.coyCode = 2, .line = "PAINT", .orderBy = {"STKGROUP", "MATDESC"}},
       "AND STKLINE = 'PAINT'",
       "STKGROUP, MATDESC",
       {}},
      {"the empty line", {.coyCode = 2, .line = ""}, "AND STKLINE = ''", {}, {}},
      {"on special",
       {.coyCode = 2, .warnPer = 1, .orderBy = {"MATCODE"}},
       "AND WARNPER = 1",
       "MATCODE",
       {}},
      {"description aNk",
       {.coyCode = 2, .likeField = "MATDESC", .likePattern = "%aNk%", .orderBy = {"MATDESC"}},
       "AND UPPER(MATDESC) LIKE UPPER(:sPattern)",
       "MATDESC",
       "%aNk%"},
      {"description with a wildcard typed",
       {.coyCode = 2, .likeField = "MATDESC", .likePattern = "%k_t%"},
       "AND UPPER(MATDESC) LIKE UPPER(:sPattern)",
       {},
       "%k_t%"},
      {"description 50%",
       {.coyCode = 2, .likeField = "MATDESC", .likePattern = "%50%%"},
       "AND UPPER(MATDESC) LIKE UPPER(:sPattern)",
       {},
       "%50%%"},
      {"accents keep their case",
       {.coyCode = 2, .likeField = "MATDESC", .likePattern = "%ÈCLAIR%"},
       "AND UPPER(MATDESC) LIKE UPPER(:sPattern)",
       {},
       "%ÈCLAIR%"},
      {"bar code 778",
       {.coyCode = 2, .likeField = "BARCODE", .likePattern = "%778%", .orderBy = {"MATCODE"}},
       "AND UPPER(BARCODE) LIKE UPPER(:sPattern)",
       "MATCODE",
       "%778%"},
      {"fewer than two in stock, by code",
       {.coyCode = 2, .below = 2, .orderBy = {"MATCODE"}},
       "AND NOITEMS < 2",
       "MATCODE",
       {}},
      {"one code", {.coyCode = 2, .code = "AB1"}, "AND MATCODE = 'AB1'", {}, {}},
      {"a code in another case", {.coyCode = 2, .code = "ab1"}, "AND MATCODE = 'ab1'", {}, {}},
      {"group gloss",
       {.coyCode = 2, .likeField = "STKGROUP", .likePattern = "%gloss%"},
       "AND UPPER(STKGROUP) LIKE UPPER(:sPattern)",
       {},
       "%gloss%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the vectors checks the chosen rows and their order at once.
    EXPECT_EQ(selectItems(conn, c.sel), sql(c.where, c.orderBy, c.pattern));
  }
  // AB1 (record 2) and ab3 (record 5) both match in company 2. With firstOnly and no order given,
  // the first in stored order is returned.
  const ItemSelection first{
      .coyCode = 2, .likeField = "MATCODE", .likePattern = "%AB%", .firstOnly = true};
  EXPECT_EQ(selectItems(conn, first), std::vector<uint32_t>{2});
}

TEST_F(ItemColumnsTest, DeletedItemsCountOnlyWhereTheConnectionShowsThem) {
  // The same selection is asked twice with the setting switched in between, so the answer must
  // follow the connection's present setting and not the one at first use.
  conn.setHideDeleted(false);
  EXPECT_EQ(selectItems(conn, {.coyCode = 2, .likeField = "MATDESC", .likePattern = "%gone%"}),
            std::vector<uint32_t>{6});
  conn.setHideDeleted(true);
  EXPECT_TRUE(
      selectItems(conn, {.coyCode = 2, .likeField = "MATDESC", .likePattern = "%gone%"}).empty());
}

TEST_F(ItemColumnsTest, StockValueIsSqlsSumAndFollowsAnotherConnectionsChanges) {
  // A lambda, so that the sum can be asked again after the rows change.
  auto sqlValue = [&] {
    data::Query q(conn);
    q.setSql({"SELECT SUM(NOITEMS) AS ITEMS, SUM(NOITEMS * MATBUY) AS VAL FROM MATERIALS",
              "WHERE COYCODE = 2 AND MATBUY <> 0 AND NOITEMS > 0"});
    q.open();
    return std::pair{q.asFloat("ITEMS"), q.asFloat("VAL")};
  };
  const auto [items, value] = sqlValue();
  // 4 + 6 + 1.5 = 11.5. The -2 in stock, the item with buy price 0, the deleted item and the one
  // of company 3 do not count. The value is 4 x 1.25 + 6 x 3.10 + 1.5 x 2.50 = 27.35.
  EXPECT_DOUBLE_EQ(items, 11.5);
  StockValue v = readStockValue(conn, 2);
  // EXPECT_EQ on doubles allows no rounding difference, so the snapshot's sum must agree with
  // SQL's to the last bit.
  EXPECT_EQ(v.items, items);
  EXPECT_EQ(v.value, value);

  const std::vector<uint32_t> before = selectItems(conn, {.coyCode = 2});
  data::Connection other;
  other.connect();
  data::Table t(other, QStringLiteral("Materials"));
  t.open();
  ASSERT_TRUE(t.locate("MATCODE", "AB1"));
  t.edit();
  t.setFloat("NOITEMS", 10);
  // Moving AB1 to company 3 changes who owns the row as well as its stock. What remains for
  // company 2 is 4 + 1.5 = 5.5 items, worth 5 + 3.75 = 8.75.
  t.setInteger("COYCODE", 3);
  t.post();
  v = readStockValue(conn, 2);
  EXPECT_EQ(v.items, sqlValue().first);
  EXPECT_EQ(v.value, sqlValue().second);
  EXPECT_EQ(selectItems(conn, {.coyCode = 2}), sql({}, {}));
  // Record 2 must have left the list. This check makes sure the change really altered the
  // selection, so the comparison above it means something.
  EXPECT_NE(selectItems(conn, {.coyCode = 2}), before);
}

}  // namespace
}  // namespace stock
