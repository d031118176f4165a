#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/sql_context.h"
#include "dbf/table.h"
#include "sql_test_util.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

using sqltest::date;
using S = std::string;

// Each column twice, tagged (T*) and not (U*). K is an equality column whose keys are skewed:
// 0 holds about half the rows, 1 about a tenth (more than a sixteenth), the rest are rare.
class OtherEq : public ::testing::Test {
 protected:
  void SetUp() override {
    const Value e = Empty{}, null = Null{};
    std::vector<std::vector<Value>> rows;
    const char* texts[] = {"ab",
                           "ab\x01",
                           "Ab",
                           "\xC3\xA9t\xC3\xA9",
                           "\xE2\x82\xAC"
                           "5",
                           "",
                           "zz",
                           "ab ",
                           "a\xE2\x80\x9C",
                           "Z"};
    const char* shorts[] = {"a", "a\x01", "\xC3\xA9", "", "b", "\xE2\x82\xAC"};
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t m) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % m;
    };
    for (int r = 0; r < 400; ++r) {
      const uint32_t pick = rnd(100);
      const int64_t k = pick < 50 ? 0 : pick < 60 ? 1 : 2 + rnd(40);
      Value c = S(texts[rnd(10)]);
      Value d = rnd(7) == 0 ? e : date(2020 + rnd(5), 1 + rnd(12), 1 + rnd(28));
      Value n = rnd(9) == 0 ? e : Value(double(int(rnd(2000)) - 1000) / 8);
      Value i = int64_t(int(rnd(20)) - 10);
      Value y = Currency{int64_t(rnd(50)) - 25};
      Value nc = rnd(6) == 0 ? null : Value(S(shorts[rnd(6)]));
      Value nd = rnd(6) == 0 ? null : (rnd(4) == 0 ? e : date(2021, 1 + rnd(3), 1));
      Value kc = S(k == 0 ? "zero" : k == 1 ? "one" : "k" + std::to_string(k));
      rows.push_back({c, d, n, i, y, nc, nd, c, d, n, i, y, nc, nd, Value(k), kc, Value(k), kc});
    }
    const std::vector<FieldSpec> half = {{"C", 'C', 8},          {"D", 'D'},
                                         {"N", 'N', 12, 3},      {"I", 'I', 4},
                                         {"Y", 'Y', 8},          {"NC", 'C', 4, 0, true},
                                         {"ND", 'D', 8, 0, true}};
    std::vector<FieldSpec> fields;
    for (const char* side : {"T", "U"})
      for (FieldSpec f : half) {
        f.name = side + f.name;
        fields.push_back(f);
      }
    fields.push_back({"TK", 'I', 4});
    fields.push_back({"TKC", 'C', 6});
    fields.push_back({"UK", 'I', 4});
    fields.push_back({"UKC", 'C', 6});
    std::vector<uint32_t> deleted;
    for (uint32_t r = 3; r <= 400; r += 17) deleted.push_back(r);
    ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
        dir_.path(),
        {"T", fields, {"TC", "TD", "TN", "TI", "TY", "TNC", "TND", "TK", "TKC"}, rows, deleted}));
    ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
        dir_.path(),
        {"P",
         {{"K", 'I', 4}},
         {},
         {{Value(int64_t{1})}, {Value(int64_t{7})}, {Value(int64_t{0})}, {Value(int64_t{1})}}}));
    auto c = SqlContext::open(dir_.path());
    ASSERT_TRUE(c.ok()) << c.status().toString();
    ctx_ = std::move(*c);
  }

  std::string run(const std::string& sql, const SqlValue& p = std::monostate{}) {
    return sqltest::allRows(*ctx_, sql, p);
  }

  testsupport::TempDir dir_;
  std::unique_ptr<SqlContext> ctx_;
};

TEST_F(OtherEq, OrderAgreesWithSqlitesSortForEveryKeyAndType) {
  const std::vector<SqlValue> values = {
      int64_t{0},       int64_t{1}, int64_t{2}, int64_t{9}, int64_t{999},
      std::monostate{}, S("1"),     1.0,        1.5,        S("x")};
  for (const char* col : {"C", "D", "N", "I", "Y", "NC", "ND"})
    for (const SqlValue& v : values)
      for (const char* tail : {"", " LIMIT 5", " LIMIT 3 OFFSET 4"}) {
        const std::string tagged =
            S("SELECT RECNO, U") + col + " FROM T WHERE TK = :p ORDER BY T" + col + tail;
        const std::string own = S("SELECT RECNO, U") + col + " FROM T WHERE UK = :p ORDER BY U" +
                                col + ", RECNO" + tail;
        SCOPED_TRACE(tagged + " with " + sqltest::show(v));
        EXPECT_EQ(run(tagged, v), run(own, v));
      }
  // The same on a character key column, and with a second condition.
  for (const char* col : {"C", "D", "N", "NC"})
    for (const char* v : {"zero", "one", "k5", "nope", "one "}) {
      const std::string tagged =
          S("SELECT RECNO FROM T WHERE TKC = :p AND UI > -5 ORDER BY T") + col;
      const std::string own =
          S("SELECT RECNO FROM T WHERE UKC = :p AND UI > -5 ORDER BY U") + col + ", RECNO";
      SCOPED_TRACE(tagged + " with " + v);
      EXPECT_EQ(run(tagged, S(v)), run(own, S(v)));
    }
}

// xFilter called again on the same cursor, and a statement run again.
TEST_F(OtherEq, RepeatedFiltersGiveSqlitesOrder) {
  for (const char* col : {"C", "D", "N", "NC"}) {
    SCOPED_TRACE(col);
    // IN list, join on either side, a correlated subquery, a self join.
    EXPECT_EQ(run(S("SELECT RECNO FROM T WHERE TK IN (0, 5, 1) ORDER BY T") + col + ", RECNO"),
              run(S("SELECT RECNO FROM T WHERE UK IN (0, 5, 1) ORDER BY U") + col + ", RECNO"));
    EXPECT_EQ(
        run(S("SELECT T.RECNO FROM P JOIN T ON T.TK = P.K ORDER BY T.T") + col + ", T.RECNO"),
        run(S("SELECT T.RECNO FROM P JOIN T ON T.UK = P.K ORDER BY T.U") + col + ", T.RECNO"));
    EXPECT_EQ(
        run(S("SELECT P.K, (SELECT group_concat(RECNO) FROM (SELECT RECNO FROM T WHERE TK = P.K "
              "ORDER BY T") +
            col + ")) FROM P"),
        run(S("SELECT P.K, (SELECT group_concat(RECNO) FROM (SELECT RECNO FROM T WHERE UK = P.K "
              "ORDER BY U") +
            col + ", RECNO)) FROM P"));
    EXPECT_EQ(run(S("SELECT P.K, (SELECT RECNO FROM T WHERE TK = P.K ORDER BY T") + col +
                  " LIMIT 1 OFFSET 2) FROM P"),
              run(S("SELECT P.K, (SELECT RECNO FROM T WHERE UK = P.K ORDER BY U") + col +
                  ", RECNO LIMIT 1 OFFSET 2) FROM P"));
    EXPECT_EQ(run(S("SELECT A.RECNO, B.RECNO FROM T A JOIN T B ON B.TK = A.TI WHERE A.RECNO < 30 "
                    "ORDER BY B.T") +
                  col + ", B.RECNO, A.RECNO"),
              run(S("SELECT A.RECNO, B.RECNO FROM T A JOIN T B ON B.UK = A.UI WHERE A.RECNO < 30 "
                    "ORDER BY B.U") +
                  col + ", B.RECNO, A.RECNO"));
  }
  // One statement reset and stepped again with another value.
  auto st = ctx_->prepare("SELECT RECNO FROM T WHERE TK = :p ORDER BY TD");
  ASSERT_TRUE(st.ok());
  for (int64_t v : {int64_t{1}, int64_t{5}, int64_t{0}, int64_t{5}}) {
    ASSERT_OK((*st)->reset());
    ASSERT_OK((*st)->bind("p", v));
    auto got = (*st)->fetchAll();
    ASSERT_TRUE(got.ok());
    std::string out;
    for (const auto& r : *got) out += sqltest::show(r[0]) + "|\n";
    EXPECT_EQ(out, run("SELECT RECNO FROM T WHERE UK = :p ORDER BY UD, RECNO", v)) << v;
  }
}

// Every tagged type as the equality's column, with values of every SQL type.
TEST_F(OtherEq, EveryEqualityTypeAgrees) {
  for (const char* eq : {"C", "D", "N", "I", "Y", "NC", "ND"})
    for (const char* col : {"C", "D", "N", "Y", "ND"}) {
      if (S(eq) == col) continue;
      for (const char* v :
           {"(SELECT U%s FROM T WHERE RECNO = 5)", "(SELECT U%s FROM T WHERE RECNO = 77)",
            "(SELECT U%s FROM T WHERE RECNO = 3)", "''", "0", "'0'", "0.0", "NULL",
            "(SELECT min(U%s) FROM T)", "(SELECT max(U%s) FROM T)"}) {
        char value[128];
        std::snprintf(value, sizeof value, v, eq);
        const std::string tagged =
            S("SELECT RECNO FROM T WHERE T") + eq + " = " + value + " ORDER BY T" + col;
        const std::string own =
            S("SELECT RECNO FROM T WHERE U") + eq + " = " + value + " ORDER BY U" + col + ", RECNO";
        SCOPED_TRACE(tagged);
        EXPECT_EQ(run(tagged), run(own));
      }
    }
}

// A key of many rows walks the ordered tag; a bound on the ordered column itself should still
// narrow that walk, and a key of many rows should not cost a walk of every row.
TEST_F(OtherEq, ABoundOnTheOrderedColumnNarrowsTheWalk) {
  const std::string own =
      run("SELECT RECNO FROM T WHERE UK = 1 AND UD >= '2024-06-01' ORDER BY UD, RECNO");
  // The date range's own walk (deleted rows in it included), the key left to SQLite.
  SqlCounters before = ctx_->counters();
  EXPECT_EQ(run("SELECT RECNO FROM T WHERE +TK = 1 AND TD >= '2024-06-01' ORDER BY TD"), own);
  const uint64_t range = ctx_->counters().rowsVisited - before.rowsVisited;
  before = ctx_->counters();
  EXPECT_EQ(run("SELECT RECNO FROM T WHERE TK = 1 AND TD >= '2024-06-01' ORDER BY TD"), own);
  EXPECT_LE(ctx_->counters().rowsVisited - before.rowsVisited, range);
  EXPECT_LT(range, 100u);  // of 400
}

// A key of many rows gives its first screen from the ordered tag's walk, then gives way to its own
// rows, sorted: a full fetch never walks the whole table through the tag, whose records come out
// of order. K 0 holds a third of the rows at dates spread over ten years; K 1 one row in fifteen,
// all in the last year, so the walk from the first date visits its budget before it finds one.
TEST(OtherEqWalk, AKeyOfManyRowsGivesWayToItsOwnRowsAfterTheFirstScreen) {
  testsupport::TempDir dir;
  std::vector<std::vector<Value>> rows;
  uint32_t seed = 99;
  auto rnd = [&](uint32_t m) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % m;
  };
  constexpr int kRows = 20000;
  for (int r = 0; r < kRows; ++r) {
    const int64_t k = r % 15 == 1 ? 1 : r % 3 == 0 ? 0 : 2 + r % 7;
    const Value d = k == 1 ? date(2030, 1 + rnd(12), 1 + rnd(28))
                           : date(2020 + rnd(10), 1 + rnd(12), 1 + rnd(28));
    rows.push_back({Value(k), d, Value(k), d});
  }
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
      dir.path(),
      {"W", {{"TK", 'I', 4}, {"TD", 'D'}, {"UK", 'I', 4}, {"UD", 'D'}}, {"TK", "TD"}, rows}));
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
  auto run = [&](const std::string& sql) { return sqltest::firstColumn(**ctx, sql); };
  for (const char* key : {"0", "1"}) {
    SCOPED_TRACE(key);
    const std::string own = run(S("SELECT RECNO FROM W WHERE UK = ") + key + " ORDER BY UD, RECNO");
    const SqlCounters before = (*ctx)->counters();
    EXPECT_EQ(run(S("SELECT RECNO FROM W WHERE TK = ") + key + " ORDER BY TD"), own);
    EXPECT_LT((*ctx)->counters().rowsVisited - before.rowsVisited, kRows / 2);
  }
}

// Another writer moves a row of a rare key to the front of the order while the statement steps:
// the rows already counted out must still come in the order of the values they are given with,
// as they do when SQLite sorts what it read.
TEST_F(OtherEq, ARowChangedWhileSteppingStillComesInOrder) {
  auto st = ctx_->prepare("SELECT RECNO, UD FROM T WHERE TK = 5 ORDER BY TD");
  ASSERT_TRUE(st.ok());
  auto more = (*st)->step();
  ASSERT_TRUE(more.ok() && *more);
  const std::string all = run("SELECT RECNO FROM T WHERE UK = 5 ORDER BY UD, RECNO");
  const uint32_t last = std::stoul(all.substr(all.rfind('\n', all.size() - 2) + 1));
  {
    auto t = Table::open(dir_.path() / "T.dbf");
    ASSERT_TRUE(t.ok()) << t.status().toString();
    ASSERT_TRUE(attachCdx(**t).ok());
    RecordBuilder b(**t);
    ASSERT_OK(b.set(1, date(2019, 1, 1)));  // TD
    ASSERT_OK(b.set(8, date(2019, 1, 1)));  // UD
    ASSERT_OK((*t)->update(last, b));
    ASSERT_OK((*t)->close());
  }
  std::vector<std::string> dates = {sqltest::show((*st)->column(1))};
  while (true) {
    auto m = (*st)->step();
    ASSERT_TRUE(m.ok()) << m.status().toString();
    if (!*m) break;
    dates.push_back(sqltest::show((*st)->column(1)));
  }
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end())) << ::testing::PrintToString(dates);
}
}  // namespace
}  // namespace dbf
