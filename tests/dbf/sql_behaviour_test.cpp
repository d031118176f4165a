#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbf/sql_context.h"
#include "resident_pages.h"
#include "sql_test_util.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

using sqltest::date;
using S = std::string;

// One numeric, one character and one date column, each twice: tagged (T*) and not (U*), so every
// comparison is answered once through the CDX and once by a scan, and both must agree.
sqltest::TableSpec pairs() {
  const Value e = Empty{};
  std::vector<std::vector<Value>> rows;
  auto add = [&](Value n, Value c, Value d) { rows.push_back({n, c, d, n, c, d}); };
  add(int64_t{1}, S("1"), date(2024, 4, 5));
  add(int64_t{2}, S("2"), date(2024, 4, 6));
  add(int64_t{10}, S("10"), e);
  add(int64_t{-3}, S(""), date(1999, 12, 31));
  add(int64_t{5}, S("ABC"), date(2024, 4, 5));
  add(int64_t{6}, S("abc"), date(2030, 1, 1));
  add(int64_t{7}, S("Zürich"), date(2024, 1, 1));
  add(int64_t{8}, S("Zulu"), date(2024, 1, 1));
  return {
      "PAIRS",
      {{"TN", 'N', 4}, {"TC", 'C', 8}, {"TD", 'D'}, {"UN", 'N', 4}, {"UC", 'C', 8}, {"UD", 'D'}},
      {"TN", "TC", "TD"},
      rows};
}

class SqlBehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(dir_.path(), pairs()));
    auto c = SqlContext::open(dir_.path());
    ASSERT_TRUE(c.ok()) << c.status().toString();
    ctx_ = std::move(*c);
  }

  // TN values of the rows where `where` holds for :p, in record order.
  std::string tnWhere(const std::string& where, const SqlValue& p) {
    auto st = ctx_->prepare("SELECT TN FROM PAIRS WHERE " + where + " ORDER BY RECNO");
    if (!st.ok()) return st.status().toString();
    EXPECT_OK((*st)->bind("p", p));
    auto rows = (*st)->fetchAll();
    if (!rows.ok()) return rows.status().toString();
    std::string out;
    for (const auto& r : *rows) {
      if (!out.empty()) out += ',';
      out += sqltest::show(r[0]);
    }
    return out;
  }

  testsupport::TempDir dir_;
  std::unique_ptr<SqlContext> ctx_;
};

TEST_F(SqlBehaviour, TaggedAndScannedComparisonsAgreeForEveryTypePairing) {
  struct Case {
    const char* op;  // applied to column <kind>: "N = :p" etc., with N/C/D the column kind
    char kind;
    SqlValue p;
    const char* rows;
  };
  const Case cases[] = {
      // number column: integer, text, real and non-numeric text.
      {"=", 'N', int64_t{1}, "1"},
      {"=", 'N', S("1"), "1"},
      {"=", 'N', S(" 10"), "10"},
      {"=", 'N', 1.0, "1"},
      {"=", 'N', 1.5, ""},
      {"=", 'N', S("abc"), ""},
      {"<", 'N', S("abc"), "1,2,10,-3,5,6,7,8"},
      {">=", 'N', S("5"), "10,5,6,7,8"},
      {"<=", 'N', -3.0, "-3"},
      {">", 'N', 9.5, "10"},
      // character column: a number finds its decimal text; blanks and case count.
      {"=", 'C', int64_t{1}, "1"},
      {"=", 'C', S("1"), "1"},
      {"=", 'C', 10.0, ""},  // 10.0 reads as '10.0'
      {"=", 'C', S("1 "), ""},
      {"=", 'C', S(""), "-3"},
      {"=", 'C', S("ABC"), "5"},
      {"=", 'C', S("Zürich"), "7"},
      {"=", 'C', S("€uro"), ""},        // no such byte in the code page: nothing
      {"=", 'C', S("ABCDEFGHIJ"), ""},  // longer than the field
      {">=", 'C', S("Z"), "6,7,8"},     // lower case sorts after upper
      {"<", 'C', S("2"), "1,10,-3"},
      {">", 'C', S("Zu"), "6,7,8"},
      {">=", 'C', S("Zü"), "6,7"},
      {"LIKE", 'C', S("AB%"), "5"},  // case-sensitive
      {"LIKE", 'C', S("Z%"), "7,8"},
      {"LIKE", 'C', S("Zü%"), "7"},
      {"LIKE", 'C', S("%b%"), "6"},
      // date column: text dates, the empty date, and a number that is no date.
      {"=", 'D', S("2024-04-05"), "1,5"},
      {"=", 'D', S(""), "10"},
      {"=", 'D', int64_t{20240405}, ""},
      {"<=", 'D', S("2000-01-01"), "10,-3"},
      {">", 'D', S("2024-04-05"), "2,6"},
      {">=", 'D', S("2024"), "1,2,5,6,7,8"},     // not a whole date: compared as text
      {"<", 'D', S("2024-04-05"), "10,-3,7,8"},  // the empty date before every date
      // a collation other than the bytes' order
      {"COLLATE NOCASE =", 'C', S("abc"), "5,6"},
      {"COLLATE NOCASE >=", 'C', S("ZULU"), "7,8"},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    for (const char* prefix : {"T", "U"}) {
      const std::string where = std::string(prefix) + c.kind + " " + c.op + " :p";
      SCOPED_TRACE(where + " with " + sqltest::show(c.p));
      EXPECT_EQ(tnWhere(where, c.p), c.rows);
      // The same comparison beside a tag walk over every row, which checks it on the records.
      EXPECT_EQ(tnWhere("TN >= -100 AND " + where, c.p), c.rows);
    }
  }
}

// A date stored as "00000000" (other programs' empty date) reads as the empty date, in a
// comparison a walk checks on the record as in SQLite's.
TEST(SqlDates, ZerosAreTheEmptyDateInEveryComparison) {
  testsupport::TempDir dir;
  const Value e = Empty{};
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(),
      {"ZD",
       {{"N", 'N', 4}, {"D", 'D'}},
       {"N"},
       {{Value(int64_t{1}), e}, {Value(int64_t{2}), e}, {Value(int64_t{3}), date(2024, 4, 5)}}}));
  {
    auto t = Table::open(dir / "ZD.dbf");
    ASSERT_TRUE(t.ok()) << t.status().toString();
    const TableSchema& s = (*t)->schema();
    const uint64_t at = s.headerLength + s.recordLength + s.fields[1].offset;  // record 2's D
    t->reset();
    std::fstream f(dir / "ZD.dbf", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(at));
    f.write("00000000", 8);
  }
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
  for (const char* where : {"D = ''", "D <= ''", "D < '2024-04-05'", "N >= -100 AND D = ''"}) {
    SCOPED_TRACE(where);
    auto st = (*ctx)->prepare(std::string("SELECT N FROM ZD WHERE ") + where + " ORDER BY RECNO");
    ASSERT_TRUE(st.ok()) << st.status().toString();
    auto rows = (*st)->fetchAll();
    ASSERT_TRUE(rows.ok()) << rows.status().toString();
    std::string got;
    for (const auto& r : *rows) got += sqltest::show(r[0]) + ",";
    EXPECT_EQ(got, "1,2,");
  }
  auto st = (*ctx)->prepare("SELECT D FROM ZD ORDER BY RECNO");
  ASSERT_TRUE(st.ok()) << st.status().toString();
  auto rows = (*st)->fetchAll();
  ASSERT_TRUE(rows.ok()) << rows.status().toString();
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[1][0], (*rows)[0][0]) << sqltest::show((*rows)[1][0]);
}

// A sign or a point without digits in a numeric field is damage the engine reports; a value read
// straight from the record does not turn it into 0.
TEST(SqlNumbers, ASignOrPointWithoutDigitsIsAnError) {
  for (const char* stored : {"   -", "   .", "  -."}) {
    SCOPED_TRACE(stored);
    testsupport::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
        dir.path(), {"BAD", {{"K", 'C', 2}, {"N", 'N', 4, 1}}, {}, {{Value(S("a")), Value(1.5)}}}));
    {
      auto t = Table::open(dir / "BAD.dbf");
      ASSERT_TRUE(t.ok()) << t.status().toString();
      const TableSchema& s = (*t)->schema();
      const uint64_t at = s.headerLength + s.fields[1].offset;
      t->reset();
      std::fstream f(dir / "BAD.dbf", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(std::streamoff(at));
      f.write(stored, 4);
    }
    auto ctx = SqlContext::open(dir.path());
    ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
    for (const char* sql : {"SELECT N FROM BAD", "SELECT K FROM BAD WHERE N < 1"}) {
      auto st = (*ctx)->prepare(sql);
      ASSERT_TRUE(st.ok()) << st.status().toString();
      auto rows = (*st)->fetchAll();
      EXPECT_FALSE(rows.ok()) << sql;
    }
  }
}

TEST_F(SqlBehaviour, TaggedColumnsAreSoughtAndOthersScanned) {
  struct Case {
    const char* where;
    bool tagged;
  };
  const Case cases[] = {
      {"TN = :p", true},
      {"TC = :p", true},
      {"TD BETWEEN :p AND :p", true},
      {"TC LIKE :p", true},
      {"UN = :p", false},
      {"TN <> :p", false},
      {"UPPER(TC) LIKE :p", false},
      {"TN + 0 = :p", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    auto st = ctx_->prepare(std::string("EXPLAIN QUERY PLAN SELECT * FROM PAIRS WHERE ") + c.where);
    ASSERT_TRUE(st.ok()) << st.status().toString();
    ASSERT_OK((*st)->bindText("p", "1"));
    auto rows = (*st)->fetchAll();
    ASSERT_TRUE(rows.ok());
    const std::string detail = sqltest::show(rows->at(0).back());
    // "SCAN PAIRS VIRTUAL TABLE INDEX <idxNum>:": 0 is the plain scan.
    EXPECT_EQ(detail.find("INDEX 0:") == std::string::npos, c.tagged) << detail;
  }
  // The counters show what a run did: one tag walk reading only the matching record.
  const SqlCounters before = ctx_->counters();
  EXPECT_EQ(tnWhere("TC = :p", S("ABC")), "5");
  EXPECT_EQ(ctx_->counters().tagWalks, before.tagWalks + 1);
  EXPECT_EQ(ctx_->counters().rowsVisited, before.rowsVisited + 1);
  EXPECT_EQ(tnWhere("UC = :p", S("ABC")), "5");
  EXPECT_EQ(ctx_->counters().scans, before.scans + 1);
}

// Each column twice, tagged (T*) and not (U*): an ORDER BY the tag's walk gives must list the
// rows exactly as SQLite's own sort of the untagged copy does, equal values by record number.
// The text includes what a key orders otherwise than SQL: control bytes, Windows-1252's
// 0x80-0x9F (the euro sign, curly quotes), trailing blanks, case, Latin-1 letters; and NULLs.
TEST(SqlOrderedWalks, GiveTheRowsInSqlitesOwnOrder) {
  testsupport::TempDir dir;
  const Value e = Empty{}, null = Null{};
  std::vector<std::vector<Value>> rows;
  auto add = [&](Value c, Value d, Value n, Value i, Value y, Value nc) {
    rows.push_back({c, d, n, i, y, nc, c, d, n, i, y, nc});
  };
  add(S("abc"), date(2024, 4, 5), 5.5, int64_t{3}, Currency{12345}, S("b"));
  add(S("ab"), e, e, int64_t{-7}, Currency{-1}, null);
  add(S("ab\x01"), date(1999, 12, 31), -2.25, int64_t{0}, Currency{0}, S("a"));
  add(S("ABC"), date(2024, 4, 5), 0.0, int64_t{3}, Currency{12345}, S("a\x01"));
  add(S("ab\xE2\x82\xAC"), date(2030, 1, 1), 1e8, int64_t{2147483647}, Currency{5}, null);
  add(S("abc"), date(2024, 4, 5), 5.5, int64_t{-2147483647}, Currency{12345}, S(""));
  add(S("ab \xE2\x80\x9Cq"), date(2024, 1, 1), 99.99, int64_t{3}, Currency{-99999}, S("b"));
  add(S("Z\xC3\xBCrich"), date(2024, 1, 1), -0.5, int64_t{1}, Currency{7}, S("\xC3\xBC"));
  add(S(""), e, 5.5, int64_t{3}, Currency{12345}, S("b"));
  add(S("ab\t"), date(2024, 4, 6), 12.0, int64_t{4}, Currency{1}, S("a"));
  add(S("ab"), date(2024, 4, 5), 5.5, int64_t{3}, Currency{12345}, S("b\xE2\x80\xA6"));
  // A key of few rows (TI 7), which a walk ordered by another tag sorts itself.
  add(S("ab\x01"), e, 1.5, int64_t{7}, Currency{3}, null);
  add(S("Ab"), date(2021, 2, 2), -1.0, int64_t{7}, Currency{3}, S("a"));
  add(S("ab"), date(2021, 2, 2), 1.5, int64_t{7}, Currency{-3}, S("a\x01"));
  // Enough rows that walking the whole tag costs less than a scan and a sort.
  for (int k = 0; k < 40; ++k)
    add(S(k % 3 ? "m" + std::to_string(k % 7) : "ab"), date(2020, 1 + k % 12, 1 + k % 5),
        double(k % 9) / 4, int64_t{k % 6 - 3}, Currency{k % 4}, k % 5 ? Value(S("k")) : null);
  const std::vector<FieldSpec> half = {{"C", 'C', 8}, {"D", 'D'},    {"N", 'N', 12, 2},
                                       {"I", 'I', 4}, {"Y", 'Y', 8}, {"NC", 'C', 4, 0, true}};
  std::vector<FieldSpec> fields;
  for (const char* side : {"T", "U"})
    for (FieldSpec f : half) {
      f.name = side + f.name;
      fields.push_back(f);
    }
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(), {"ORD", fields, {"TC", "TD", "TN", "TI", "TY", "TNC"}, rows, {6}}));
  auto opened = SqlContext::open(dir.path());
  ASSERT_TRUE(opened.ok()) << opened.status().toString();
  SqlContext& ctx = **opened;

  auto run = [&](const std::string& sql) { return sqltest::firstColumn(ctx, sql); };
  auto sorts = [&](const std::string& sql) {
    auto st = ctx.prepare("EXPLAIN QUERY PLAN " + sql);
    std::string detail;
    auto got = (*st)->fetchAll();
    EXPECT_TRUE(got.ok());
    for (const auto& r : *got) detail += sqltest::show(r.back()) + ";";
    return detail.find("TEMP B-TREE") != std::string::npos;
  };
  struct Case {
    const char* column;
    const char* where;
  };
  const Case cases[] = {
      {"C", ""},
      {"C", "WHERE TC LIKE 'ab%'"},
      {"C", "WHERE TC >= 'ab' AND UI > 0"},
      {"D", ""},
      {"D", "WHERE TD >= '2024-01-01'"},
      {"N", ""},
      {"N", "WHERE TN BETWEEN 0 AND 50"},
      {"I", ""},
      {"Y", ""},
      {"NC", ""},
      {"NC", "WHERE TNC IS NOT NULL"},
      // An equality on another tag: a key of many rows walks the ordered tag, one of few rows
      // is sorted by the walk.
      {"C", "WHERE TI = 3"},
      {"C", "WHERE TI = 7"},
      {"D", "WHERE TI = 7"},
      {"N", "WHERE TI = 7 AND UY > 0"},
      {"NC", "WHERE TI = 7"},
      {"Y", "WHERE TD = '2024-04-05'"},
  };
  for (const Case& c : cases) {
    const std::string tagged =
        std::string("SELECT RECNO FROM ORD ") + c.where + " ORDER BY T" + c.column;
    SCOPED_TRACE(tagged);
    EXPECT_FALSE(sorts(tagged));
    const std::string own =
        std::string("SELECT RECNO FROM ORD ") + c.where + " ORDER BY U" + c.column + ", RECNO";
    EXPECT_TRUE(sorts(own));
    EXPECT_EQ(run(tagged), run(own));
    EXPECT_EQ(run(tagged + ", rowid"), run(own));
  }
  // An IN list on another column makes SQLite filter once per value: it sorts the rows itself.
  EXPECT_EQ(run("SELECT UD FROM ORD WHERE TI IN (3, -3, 1) ORDER BY TD"),
            run("SELECT UD FROM ORD WHERE TI IN (3, -3, 1) ORDER BY UD"));
  // Joins ordered by either side's column: the values come in SQL's order.
  for (const char* side : {"A", "B"})
    for (const char* col : {"C", "D", "NC"}) {
      const std::string from = "FROM ORD A JOIN ORD B ON B.TI = A.TI ORDER BY ";
      EXPECT_EQ(run(std::string("SELECT ") + side + ".U" + col + " " + from + side + ".T" + col),
                run(std::string("SELECT ") + side + ".U" + col + " " + from + side + ".U" + col))
          << side << col;
    }
  // The key of few rows reads just its rows, once; the key of many walks the ordered tag.
  const SqlCounters before = ctx.counters();
  (void)run("SELECT RECNO FROM ORD WHERE TI = 7 ORDER BY TD");
  EXPECT_EQ(ctx.counters().rowsVisited - before.rowsVisited, 3);
  (void)run("SELECT RECNO FROM ORD WHERE TI = 3 ORDER BY TD");
  EXPECT_EQ(ctx.counters().rowsVisited - before.rowsVisited, 3 + rows.size());
  // Orders a tag does not give are left to SQLite's sort.
  for (const char* order : {"TC DESC", "TC, TD", "TC COLLATE NOCASE", "UC"})
    EXPECT_TRUE(sorts(std::string("SELECT RECNO FROM ORD ORDER BY ") + order)) << order;
}

TEST_F(SqlBehaviour, FaultsComeBackAsStatusWithTheStatement) {
  struct Case {
    const char* sql;
    const char* reason;
  };
  const Case cases[] = {
      {"SELECT * FROM NOSUCH WHERE A = 1", "no such table: NOSUCH"},
      {"SELECT NOSUCH FROM PAIRS", "no such column: NOSUCH"},
      {"SELECT * FROM PAIRS WHERE", "incomplete input"},
      {"SELECT * FROM PAIRS WHERE TN = = 1", "syntax error"},
      {"SELECT 1; SELECT 2", "more than one statement"},
      {"SELECT * FROM PAIRS WHERE \"DEFAULT\" = 1", "no such column: DEFAULT"},
      {"SELECT * FROM PAIRS WHERE TN = :p", "parameter :p is not bound"},
      {"DELETE FROM PAIRS", "may not be modified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Status st;
    auto p = ctx_->prepare(c.sql);
    if (p.ok())
      st = (*p)->step().status();
    else
      st = p.status();
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.message().find(c.reason), std::string::npos) << st.toString();
    EXPECT_NE(st.message().find(c.sql), std::string::npos) << st.toString();
    if (p.ok()) {
      ASSERT_OK((*p)->reset());
      int rows = 0;
      const Status each = (*p)->stepEach([&] { ++rows; });
      EXPECT_EQ(each.toString(), st.toString()) << "stepEach fails as step does";
      EXPECT_EQ(rows, 0);
    }
  }
  auto p = ctx_->prepare("SELECT * FROM PAIRS WHERE TN = :p");
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE((*p)->bindInt("nosuch", 1).isNotFound());
}

TEST_F(SqlBehaviour, SeesRowsOtherHandlesAppendAndTablesAddedLater) {
  EXPECT_EQ(tnWhere("TN = :p", int64_t{42}), "");
  {
    auto other = Table::open(dir_ / "PAIRS.dbf");
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(attachCdx(**other).ok());
    RecordBuilder b(**other);
    ASSERT_OK(b.set("TN", Value(int64_t{42})));
    ASSERT_OK(b.set("UN", Value(int64_t{42})));
    ASSERT_TRUE((*other)->append(b).ok());
    ASSERT_OK((*other)->setDeleted(1, true));
  }
  EXPECT_EQ(tnWhere("TN = :p", int64_t{42}), "42");
  EXPECT_EQ(tnWhere("UN = :p", int64_t{42}), "42");
  EXPECT_EQ(tnWhere("TN = :p", int64_t{1}), "");  // deleted elsewhere
  ctx_->setHideDeleted(false);
  EXPECT_EQ(tnWhere("TN = :p", int64_t{1}), "1");

  ASSERT_NO_FATAL_FAILURE(
      sqltest::makeTable(dir_.path(), {"later", {{"CODE", 'C', 4}}, {}, {{Value(S("new"))}}}));
  auto st = ctx_->prepare("SELECT CODE FROM LATER");
  ASSERT_TRUE(st.ok()) << st.status().toString();
  auto rows = (*st)->fetchAll();
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(sqltest::show((*rows)[0][0]), "new");
}

}  // namespace
}  // namespace dbf

namespace dbf {
namespace {

// Record reads follow the walk: rows far apart are read one record at a time, and then only as
// far as the statement's columns reach; rows close together a window at a time. A sparse walk
// used to read windows that grew to 64 KB for each row it wanted.
TEST(SqlRecordReads, FollowHowDenseTheWalkIsAndTheColumnsUsed) {
  testsupport::TempDir dir;
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 3000; ++i) {
    // K: "S" on every 100th row (sparse), "D" on every other row (dense), else "X".
    const std::string k = i % 100 == 0 ? "S" : i % 2 ? "D" : "X";
    rows.push_back({Value(k), Value(std::string(200, 'p')), Value(double(i) + 0.25)});
  }
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(), {"WALK", {{"K", 'C', 4}, {"PAD", 'C', 200}, {"AMT", 'N', 10, 2}}, {"K"}, rows}));
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
  const uint64_t recordLength = 1 + 4 + 200 + 10;
  struct Case {
    const char* name;
    const char* sql;
    double sum;             // of the first column
    double maxBytesPerRow;  // record bytes read per row visited, at most
    double visited = 0;     // rows visited, exactly, when not 0
  };
  const Case cases[] = {
      {"sparse walk, a column at the end of the record", "SELECT SUM(AMT) FROM WALK WHERE K = 'S'",
       30 * 1450.0 + 30 * 0.25, double(recordLength), 30},
      {"sparse walk, only the key: only its bytes", "SELECT COUNT(K) FROM WALK WHERE K = 'S'", 30,
       1 + 4, 30},
      // Keys taken a leaf at a time stop at the range's end, mid-leaf. A dense walk: windows.
      {"a range ending inside a leaf", "SELECT COUNT(K) FROM WALK WHERE K BETWEEN 'D' AND 'S'",
       1530, 2.5 * recordLength, 1530},
      {"dense walk: windows, about two records a row", "SELECT SUM(AMT) FROM WALK WHERE K = 'D'",
       1500 * 1500.0 + 1500 * 0.25, 2.5 * recordLength},
      // Comparisons beside the walk's key, checked on the records: integer and real bounds on a
      // column with decimals, rows on both sides of them.
      {"walk with a bound on the amount", "SELECT SUM(AMT) FROM WALK WHERE K = 'D' AND AMT >= 2000",
       500 * 2500.0 + 500 * 0.25, 2.5 * recordLength},
      {"walk with a real bound", "SELECT SUM(AMT) FROM WALK WHERE K = 'D' AND AMT < 2000.25",
       1000 * 1000.0 + 1000 * 0.25, 2.5 * recordLength},
      {"scan with both bounds", "SELECT SUM(AMT) FROM WALK WHERE AMT > 10.25 AND AMT <= 12.25",
       11.25 + 12.25, double(recordLength)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto st = (*ctx)->prepare(c.sql);
    ASSERT_TRUE(st.ok()) << st.status().toString();
    const SqlCounters before = (*ctx)->counters();
    auto more = (*st)->step();
    ASSERT_TRUE(more.ok() && *more);
    const SqlValue v = (*st)->column(0);
    const double got = std::holds_alternative<double>(v)
                           ? std::get<double>(v)
                           : static_cast<double>(std::get<int64_t>(v));
    EXPECT_DOUBLE_EQ(got, c.sum);
    const SqlCounters& after = (*ctx)->counters();
    const double visited = static_cast<double>(after.rowsVisited - before.rowsVisited);
    ASSERT_GT(visited, 0);
    if (c.visited > 0) {
      EXPECT_EQ(visited, c.visited);
    }
    EXPECT_LE(static_cast<double>(after.bytesRead - before.bytesRead) / visited, c.maxBytesPerRow);
  }
}

// Rows far apart that a statement walks to again (a join's inner side) are read through the
// table's mapping; once the statement ends none of the pages it touched stay in the process's
// memory (the page cache keeps them).
TEST(SqlRecordReads, AStatementEndedLeavesNoneOfTheTableResident) {
  testsupport::TempDir dir;
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 3000; ++i)
    rows.push_back(
        {Value(std::string(i % 100 ? "X" : "S")), Value(std::string(200, 'p')), Value(double(i))});
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(), {"WALK", {{"K", 'C', 4}, {"PAD", 'C', 200}, {"AMT", 'N', 10, 2}}, {"K"}, rows}));
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
  auto st = (*ctx)->prepare(
      "SELECT COUNT(*), SUM(B.AMT) FROM WALK A, WALK B WHERE A.K = 'S' AND B.K = A.K");
  ASSERT_TRUE(st.ok()) << st.status().toString();
  auto row = (*st)->step();
  ASSERT_TRUE(row.ok() && *row) << row.status().toString();
  EXPECT_EQ(sqltest::show((*st)->column(0)), "900");
  EXPECT_EQ(std::get<double>((*st)->column(1)), 30 * (30 * 1450.0));
  EXPECT_GT(testsupport_resident::residentKb(dir / "WALK.dbf"), 0) << "read through the mapping";
  auto end = (*st)->step();
  ASSERT_TRUE(end.ok() && !*end) << end.status().toString();
  EXPECT_EQ(testsupport_resident::residentKb(dir / "WALK.dbf"), 0);
}

// A table file cut short under a statement (another program's rolled-back append or pack): the
// rows that are gone end the walk with an error, as a short read always has, instead of a fault.
TEST(SqlRecordReads, AFileCutShortUnderAWalkIsAnErrorNotACrash) {
  testsupport::TempDir dir;
  std::vector<std::vector<Value>> rows;
  // "S" every 50th row: walks far apart, through the mapping when walked again (the join); "K"
  // the rest, read in windows.
  for (int i = 0; i < 2000; ++i)
    rows.push_back(
        {Value(std::string(i % 50 ? "K" : "S")), Value(std::string(200, 'p')), Value(double(i))});
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(), {"CUT", {{"K", 'C', 4}, {"PAD", 'C', 200}, {"AMT", 'N', 10, 2}}, {"K"}, rows}));
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
  for (const auto& [sql, total] : {std::pair{"SELECT AMT FROM CUT WHERE K = 'K'", 1960},
                                   std::pair{"SELECT AMT FROM CUT WHERE K = 'S'", 40},
                                   std::pair{"SELECT B.AMT FROM CUT A, CUT B "
                                             "WHERE A.K = 'S' AND B.K = A.K",
                                             1600},
                                   std::pair{"SELECT AMT FROM CUT", 2000}}) {
    SCOPED_TRACE(sql);
    auto st = (*ctx)->prepare(sql);
    ASSERT_TRUE(st.ok()) << st.status().toString();
    auto first = (*st)->step();
    ASSERT_TRUE(first.ok() && *first);
    const auto size = std::filesystem::file_size(dir / "CUT.dbf");
    std::filesystem::resize_file(dir / "CUT.dbf", size / 2);
    Result<bool> more = true;
    int seen = 1;
    while (more.ok() && *more) {
      more = (*st)->step();
      if (more.ok() && *more) ++seen;
    }
    EXPECT_FALSE(more.ok());
    EXPECT_LT(seen, total);
    ASSERT_OK((*st)->reset());
    std::filesystem::resize_file(dir / "CUT.dbf", size);
  }
}

// A cut under a walk with a comparison the walk checks on the record: the bytes past the new end
// within its last page read as zeros, which fail it; the row cut off is still an error, as it is
// without the comparison, not a row quietly left out.
TEST(SqlRecordReads, RowsACutTookAreAnErrorUnderAComparisonToo) {
  testsupport::TempDir dir;
  std::vector<std::vector<Value>> rows;
  for (int i = 1; i <= 2000; ++i)
    rows.push_back({Value(int64_t{i}), Value(std::string(200, 'p')), Value(double(i))});
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(), {"CUT", {{"ID", 'I', 4}, {"PAD", 'C', 200}, {"AMT", 'N', 10, 2}}, {}, rows}));
  auto t = Table::open(dir / "CUT.dbf");
  ASSERT_TRUE(t.ok()) << t.status().toString();
  const uint64_t header = (*t)->schema().headerLength, reclen = (*t)->schema().recordLength;
  t->reset();
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
  auto st = (*ctx)->prepare("SELECT AMT FROM CUT WHERE ID > 0");
  ASSERT_TRUE(st.ok()) << st.status().toString();
  auto first = (*st)->step();
  ASSERT_TRUE(first.ok() && *first);
  // Where the last record begins, mid-page: the bytes where it was read as zeros.
  const uint64_t end = header + 1999 * reclen;
  ASSERT_NE(end % 4096, 0u);
  ASSERT_LT(end % 4096 + 8, 4096u);
  std::filesystem::resize_file(dir / "CUT.dbf", end);
  Result<bool> more = true;
  int seen = 1;
  while (more.ok() && *more) {
    more = (*st)->step();
    if (more.ok() && *more) ++seen;
  }
  EXPECT_FALSE(more.ok()) << seen << " rows and no error";
}

}  // namespace
}  // namespace dbf
