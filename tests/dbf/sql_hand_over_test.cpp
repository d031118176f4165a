#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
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

// A key of many rows (K 0: a quarter of 6,000) is walked through the ordered tag for its first
// screen and then given from its own rows, sorted. Each ordered column holds few values, so the
// hand-over falls inside a run of equal values; NC starts with NULLs and E with empty text, so one
// of those is the last row the walk gives. X holds control bytes, so its walk gives way at once.
class HandOver : public ::testing::Test {
 protected:
  static constexpr int kRows = 6000;
  void SetUp() override {
    const Value null = Null{}, empty = Empty{};
    const char* texts[] = {"ab",
                           "\xC3\xA9t\xC3\xA9",
                           "abcdefghijklmnop1",
                           "abcdefghijklmnop2",
                           "abcdefghijklmnopq\xC3\xA9",
                           "abcdefghijklmnopq",
                           "",
                           "Z"};
    const char* shorts[] = {"ab", "\xC3\xA9", "", "abcd", "Z"};
    const char* odd[] = {"ab", "ab\x01", "a\xE2\x82\xAC", "b\x01", "b", ""};
    uint32_t seed = 4242;
    auto rnd = [&](uint32_t m) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % m;
    };
    std::vector<std::vector<Value>> rows;
    for (int r = 0; r < kRows; ++r) {
      const uint32_t pick = rnd(100);
      const int64_t k = pick < 25 ? 0 : pick < 35 ? 1 : 2 + rnd(60);
      Value c = S(texts[rnd(8)]);
      Value x = S(odd[rnd(6)]);
      Value nc = rnd(3) == 0 ? null : Value(S(shorts[rnd(5)]));
      Value e = rnd(3) == 0 ? Value(S()) : Value(S(texts[rnd(8)]));
      Value d = rnd(4) == 0 ? empty : date(2020 + rnd(3), 1 + rnd(2), 1);
      Value n = Value(double(int(rnd(6)) - 3) / 4);
      Value m = S("memo ") + std::to_string(r + 1);
      rows.push_back({Value(k), c, x, nc, e, d, n, Value(k), c, x, nc, e, d, n, m});
    }
    std::vector<FieldSpec> fields;
    for (const char* side : {"T", "U"}) {
      fields.push_back({S(side) + "K", 'I', 4});
      fields.push_back({S(side) + "C", 'C', 20});
      fields.push_back({S(side) + "X", 'C', 4});
      fields.push_back({S(side) + "NC", 'C', 4, 0, true});
      fields.push_back({S(side) + "E", 'C', 20});
      fields.push_back({S(side) + "D", 'D'});
      fields.push_back({S(side) + "N", 'N', 6, 2});
    }
    fields.push_back({"M", 'M'});
    std::vector<uint32_t> deleted;
    for (uint32_t r = 5; r <= kRows; r += 13) deleted.push_back(r);
    ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(
        dir_.path(), {"H", fields, {"TK", "TC", "TX", "TNC", "TE", "TD", "TN"}, rows, deleted}));
    auto c = SqlContext::open(dir_.path());
    ASSERT_TRUE(c.ok()) << c.status().toString();
    ctx_ = std::move(*c);
  }

  std::string run(const std::string& sql) { return sqltest::allRows(*ctx_, sql); }

  testsupport::TempDir dir_;
  std::unique_ptr<SqlContext> ctx_;
};

TEST_F(HandOver, RowsComeOnceInSqlitesOrderAcrossTheHandOver) {
  for (const char* col : {"C", "X", "NC", "E", "D", "N"})
    for (const char* key : {"0", "1", "7"})
      for (const char* tail : {"", " LIMIT 40 OFFSET 236", " LIMIT 3 OFFSET 255"}) {
        const std::string tagged = S("SELECT RECNO, U") + col + ", M FROM H WHERE TK = " + key +
                                   " ORDER BY T" + col + tail;
        const std::string own = S("SELECT RECNO, U") + col + ", M FROM H WHERE UK = " + key +
                                " ORDER BY U" + col + ", RECNO" + tail;
        SCOPED_TRACE(tagged);
        EXPECT_EQ(run(tagged), run(own));
      }
}

// The ordered column's bounds hold on both sides of the hand-over. '@' stands for the side, T or U.
TEST_F(HandOver, BoundsHoldAcrossTheHandOver) {
  auto side = [](std::string s, char t) {
    std::replace(s.begin(), s.end(), '@', t);
    return s;
  };
  const std::pair<const char*, const char*> cases[] = {
      {"C", "@C > 'ab'"},          {"C", "@C >= 'abcdefghijklmnop2' AND @C < 'abcdefghijklmnopr'"},
      {"D", "@D >= '2021-01-01'"}, {"D", "@D > ''"},
      {"N", "@N <= 0.25"},         {"NC", "@NC >= ''"}};
  for (const auto& [col, cond] : cases) {
    const std::string tagged = S("SELECT RECNO, U") + col + " FROM H WHERE TK = 0 AND " +
                               side(cond, 'T') + " ORDER BY T" + col;
    const std::string own = S("SELECT RECNO, U") + col + " FROM H WHERE UK = 0 AND " +
                            side(cond, 'U') + " ORDER BY U" + col + ", RECNO";
    SCOPED_TRACE(tagged);
    EXPECT_EQ(run(tagged), run(own));
  }
}

// Another writer moves a row the walk has given to the end of the order before the walk hands
// over: each row still comes once.
TEST_F(HandOver, ARowMovedByAnotherWriterComesOnce) {
  auto st = ctx_->prepare("SELECT RECNO FROM H WHERE TK = 0 ORDER BY TD");
  ASSERT_TRUE(st.ok());
  std::vector<int64_t> got;
  for (int i = 0; i < 256; ++i) {
    auto more = (*st)->step();
    ASSERT_TRUE(more.ok() && *more);
    got.push_back(std::get<int64_t>((*st)->column(0)));
  }
  {
    auto t = Table::open(dir_.path() / "H.dbf");
    ASSERT_TRUE(t.ok()) << t.status().toString();
    ASSERT_TRUE(attachCdx(**t).ok());
    RecordBuilder b(**t);
    ASSERT_OK(b.set(5, date(2099, 1, 1)));   // TD
    ASSERT_OK(b.set(12, date(2099, 1, 1)));  // UD
    ASSERT_OK((*t)->update(static_cast<uint32_t>(got.front()), b));
    ASSERT_OK((*t)->close());
  }
  while (true) {
    auto m = (*st)->step();
    ASSERT_TRUE(m.ok()) << m.status().toString();
    if (!*m) break;
    got.push_back(std::get<int64_t>((*st)->column(0)));
  }
  const std::set<int64_t> once(got.begin(), got.end());
  EXPECT_EQ(once.size(), got.size()) << "row " << got.front() << " given twice";
}

// Columns past the 63rd, a nullable column (its flag past them) and a binary text column, given
// from the bytes a sorted list keeps, both for a key of few rows and across the hand-over of a key
// of many.
TEST(HandOverWide, KeptRowsGiveEveryKindOfColumn) {
  testsupport::TempDir dir;
  std::vector<FieldSpec> fields;
  for (int i = 0; i < 64; ++i) fields.push_back({"F" + std::to_string(i), 'C', 2});
  fields.push_back({"TK", 'I', 4});
  fields.push_back({"UK", 'I', 4});
  fields.push_back({"TD", 'D'});
  fields.push_back({"UD", 'D'});
  fields.push_back({"V", 'C', 10, 0, true});
  fields.push_back({"B", 'C', 4, 0, false, true});
  uint32_t seed = 77;
  auto rnd = [&](uint32_t m) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % m;
  };
  std::vector<std::vector<Value>> rows;
  for (int r = 0; r < 5000; ++r) {
    std::vector<Value> row;
    for (int i = 0; i < 64; ++i) row.push_back(Value(std::to_string((r + i) % 97)));
    const uint32_t pick = rnd(100);
    const Value k = int64_t(pick < 25 ? 0 : 1 + rnd(80));
    const Value d = rnd(5) == 0 ? Value(Empty{}) : date(2020 + rnd(2), 1 + rnd(3), 1);
    row.insert(row.end(), {k, k, d, d, r % 7 == 0 ? Value(Null{}) : Value(S(r % 10, 'v')),
                           Value(S("b") + char('0' + r % 10))});
    rows.push_back(std::move(row));
  }
  ASSERT_NO_FATAL_FAILURE(sqltest::makeTable(dir.path(), {"WIDE", fields, {"TK", "TD"}, rows}));
  auto ctx = SqlContext::open(dir.path());
  ASSERT_TRUE(ctx.ok()) << ctx.status().toString();
  auto run = [&](const std::string& sql) {
    auto st = (*ctx)->prepare(sql);
    if (!st.ok()) return st.status().toString();
    auto got = (*st)->fetchAll();
    if (!got.ok()) return got.status().toString();
    std::string out;
    for (const auto& r : *got) {
      for (const auto& v : r) out += sqltest::show(v) + "|";
      out += "\n";
    }
    return out;
  };
  for (const char* key : {"0", "3"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(
        run(S("SELECT RECNO, F2, F63, UD, V, B FROM WIDE WHERE TK = ") + key + " ORDER BY TD"),
        run(S("SELECT RECNO, F2, F63, UD, V, B FROM WIDE WHERE UK = ") + key +
            " ORDER BY UD, RECNO"));
  }
}

}  // namespace
}  // namespace dbf
