/*
 * Changes table records through statements prepared with prepareLive and checks what was stored.
 * Each test writes small tables into its own temporary folder, opens an SqlContext on it and works
 * through the statement's LiveTable, where records go by number and values by result column. The
 * first two tests read the table back with a separately prepared query, so a change visible just
 * to the live statement would not pass. The last test covers what must be refused: a join, a
 * computed column and a table with a tag that cannot be kept current.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/sql_context.h"
#include "sql_test_util.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

using S = std::string;

// The rows become records 1 to 3 in this order, and the tests address them by those numbers.
// COYCODE, CLICODE and GRPCODE have tags while DISC has none, so changing a GRPCODE must also move
// an index entry.
sqltest::TableSpec discounts() {
  return {"CBCustDisc",
          {{"COYCODE", 'N', 3}, {"CLICODE", 'C', 10}, {"GRPCODE", 'C', 6}, {"DISC", 'N', 6, 2}},
          {"COYCODE", "CLICODE", "GRPCODE"},
          {{int64_t{1}, S("SMITH"), S("A"), 5.0},
           {int64_t{1}, S("SMITH"), S("B"), 7.5},
           {int64_t{1}, S("JONES"), S("A"), 2.0}}};
}

std::vector<std::string> rowsOf(SqlContext& ctx, const std::string& cli) {
  auto st = ctx.prepare(
      "SELECT GRPCODE, DISC FROM CBCUSTDISC WHERE COYCODE =:iCoyCode AND CLICODE =:sCliCode "
      "ORDER BY GRPCODE");
  EXPECT_TRUE(st.ok());
  EXPECT_OK((*st)->bindInt("iCoyCode", 1));
  EXPECT_OK((*st)->bindText("sCliCode", cli));
  auto rows = (*st)->fetchAll();
  EXPECT_TRUE(rows.ok()) << rows.status().toString();
  std::vector<std::string> out;
  for (const auto& r : *rows) out.push_back(sqltest::show(r[0]) + "|" + sqltest::show(r[1]));
  return out;
}

TEST(SqlLive, EditsInsertsAndDeletesReachTheTableWithEveryTagCurrent) {
  testsupport::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(dir.path(), discounts()));
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok());
  auto st = (*ctx)->prepareLive(
      "SELECT * FROM CBCUSTDISC WHERE COYCODE =:iCoyCode AND CLICODE =:sCliCode");
  ASSERT_TRUE(st.ok()) << st.status().toString();
  SqlStatement& q = **st;
  ASSERT_TRUE(q.live());
  ASSERT_EQ(q.columnCount(), 4);  // the record number stays out of sight
  ASSERT_OK(q.bindInt("iCoyCode", 1));
  ASSERT_OK(q.bindText("sCliCode", "SMITH"));
  std::vector<uint32_t> recnos;
  // recno() belongs to the current row, so it is taken before the next step. SMITH holds records 1
  // and 2; record 3 is JONES.
  for (auto more = q.step(); more.ok() && *more; more = q.step()) recnos.push_back(q.recno());
  ASSERT_EQ(recnos, (std::vector<uint32_t>{1, 2}));
  ASSERT_OK(q.reset());

  LiveTable& live = *q.liveTable();
  EXPECT_EQ(live.fieldOf(3), 3);
  // Text for a number and a new key value: both converted, the tag entries moved.
  ASSERT_OK(live.update(1, {{3, S("6.25")}, {2, S("C")}}));
  auto shown = live.row(1);
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(sqltest::show((*shown)[2]), "C");
  EXPECT_EQ(sqltest::show((*shown)[3]), "6.25");
  auto added = live.insert({{0, int64_t{1}}, {1, S("SMITH")}, {2, S("D")}, {3, 1.5}});
  ASSERT_TRUE(added.ok()) << added.status().toString();
  EXPECT_EQ(*added, 4u);
  ASSERT_OK(live.remove(2));
  // A refused value writes nothing.
  EXPECT_FALSE(live.update(1, {{2, S("C")}, {3, S("lots")}}).ok());
  // DISC is N(6,2): 123456.00 needs nine characters and the field has six.
  EXPECT_FALSE(live.update(1, {{3, 123456.0}}).ok());

  // Record 2 is removed and both refused updates left record 1 alone, so SMITH keeps record 1 as C
  // and record 4 as D.
  EXPECT_EQ(rowsOf(**ctx, "SMITH"), (std::vector<std::string>{"C|6.25", "D|1.5"}));
  EXPECT_EQ(rowsOf(**ctx, "JONES"), (std::vector<std::string>{"A|2"}));
  // And through the table layer, with every tag matching the records.
  Table& t = live.table();
  EXPECT_EQ(sqltest::show(valueToSql(t.schema().fields[3], dbftest::fieldOf(t, 1, "DISC"))),
            "6.25");
  // The cast does not check the index type, but it leaves a null pointer null, so a table opened
  // without its index stops at the assertion below.
  auto* index = static_cast<CdxIndex*>(t.index());
  ASSERT_NE(index, nullptr);
  // The check gets its records through this callback, which fills the buffer with recordLength
  // bytes or passes on the read's error.
  EXPECT_OK(index->checkIndex(t.recordCount(), [&](uint32_t r, uint8_t* buf) {
    auto v = t.read(r);
    if (!v.ok()) return v.status();
    std::memcpy(buf, v->data(), t.schema().recordLength);
    return Status::OK();
  }));
}

// The data layer converts values by its own rules and hands the engine values: they are written
// as given, bypassing SQL's conversion, but a value the field cannot hold is still refused.
TEST(SqlLive, EngineValuesAreWrittenAsGiven) {
  testsupport::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(dir.path(), discounts()));
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok());
  // Edits below name positions in this list: 0 is GRPCODE, although it is field 2 of the table,
  // and 2 is an expression with no field behind it.
  auto st = (*ctx)->prepareLive("SELECT GRPCODE, DISC, DISC * 2 FROM CBCUSTDISC");
  ASSERT_TRUE(st.ok()) << st.status().toString();
  LiveTable& live = *(*st)->liveTable();
  EXPECT_EQ(live.field(1).name, "DISC");
  ASSERT_OK(live.updateValues(1, {{0, Value(S("E"))}, {1, Value(9.25)}}));
  auto added = live.insertValues({{0, Value(S("F"))}});
  ASSERT_TRUE(added.ok()) << added.status().toString();
  EXPECT_EQ(*added, 4u);
  // Z fits its own column but must not be stored either: record 1 still shows E in the last check.
  EXPECT_FALSE(live.updateValues(1, {{0, Value(S("Z"))}, {1, Value(123456.0)}}).ok())
      << "too wide for N(6,2)";
  EXPECT_FALSE(live.updateValues(1, {{2, Value(1.0)}}).ok()) << "computed column";

  auto rows = (*ctx)->prepare("SELECT GRPCODE, DISC FROM CBCUSTDISC ORDER BY GRPCODE");
  ASSERT_TRUE(rows.ok());
  auto all = (*rows)->fetchAll();
  ASSERT_TRUE(all.ok());
  std::vector<std::string> shown;
  for (const auto& r : *all) shown.push_back(sqltest::show(r[0]) + "|" + sqltest::show(r[1]));
  EXPECT_EQ(shown, (std::vector<std::string>{"A|2", "B|7.5", "E|9.25", "F|0"}));
}

TEST(SqlLive, JoinsAndUnkeepableIndexesRefuseLiveEdits) {
  testsupport::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(dir.path(), discounts()));
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(), {"Clients", {{"CLICODE", 'C', 10}}, {"CLICODE"}, {{Value(S("SMITH"))}}}));
  {
    // Another program's tag over an expression this engine cannot keep current.
    auto f = CdxFile::open(dir / "Clients.cdx", OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_OK((*f)->beginWrite());
    auto tag = (*f)->addTag({"UCODE", "UPPER(clicode)", 10});
    // endWrite is told whether the tag was added, and is called either way so that the write begun
    // above is ended.
    ASSERT_OK((*f)->endWrite(tag.ok()));
    ASSERT_OK((*f)->flush());
  }
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok());
  auto join =
      (*ctx)->prepareLive("SELECT * FROM CBCUSTDISC D, CLIENTS C WHERE D.CLICODE = C.CLICODE");
  ASSERT_FALSE(join.ok());
  EXPECT_NE(join.status().message().find("one table"), std::string::npos)
      << join.status().toString();
  // D.* fills columns 0 to 3, so the expression is column 4, which maps to no field.
  auto mixed = (*ctx)->prepareLive("SELECT D.*, D.DISC * 2 FROM CBCUSTDISC D");
  ASSERT_TRUE(mixed.ok()) << mixed.status().toString();
  EXPECT_EQ((*mixed)->liveTable()->fieldOf(4), -1);
  EXPECT_FALSE((*mixed)->liveTable()->update(1, {{4, S("X")}}).ok());

  // Unlike the join, this statement prepares and can be read; the refusal comes with the edit and
  // names the tag responsible.
  auto st = (*ctx)->prepareLive("SELECT * FROM CLIENTS");
  ASSERT_TRUE(st.ok()) << st.status().toString();
  LiveTable& live = *(*st)->liveTable();
  EXPECT_NE(live.readOnlyReason().find("UCODE"), std::string::npos) << live.readOnlyReason();
  const Status refused = live.update(1, {{0, S("JONES")}});
  EXPECT_EQ(refused.code(), Code::kNotSupported);
  EXPECT_NE(refused.message().find("UCODE"), std::string::npos);
  EXPECT_EQ(live.updateValues(1, {{0, Value(S("JONES"))}}).code(), Code::kNotSupported);
  // Reading still works.
  auto rows = (*st)->fetchAll();
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows->size(), 1u);
}

}  // namespace
}  // namespace dbf
