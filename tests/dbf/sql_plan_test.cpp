#include "dbf/sql_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace dbf {
namespace {

// Columns: 0 COYCODE (tagged), 1 ACCTCODE (tagged, character), 2 AMOUNT (no tag),
// 3 TRANDATE (tagged), 4 RECNO.
std::vector<PlanColumn> columns() {
  return {{true, false, false},
          {true, true, false},
          {false, false, false},
          {true, false, false},
          {false, false, true}};
}

TEST(SqlPlan, ChoosesTagWalksAndArgumentOrder) {
  struct Case {
    const char* name;
    std::vector<PlanConstraint> cons;
    int idxNum;
    std::vector<int> args;
  };
  const Case cases[] = {
      {"no constraint scans", {}, 0, {}},
      {"equality on an untagged column scans", {{2, PlanOp::kEq}}, 0, {}},
      {"equality on a tag", {{0, PlanOp::kEq}}, kPlanEq | (0 << kPlanColumnShift), {0}},
      {"unusable equality is not used", {{0, PlanOp::kEq, false}}, 0, {}},
      {"between on a date tag gives both bounds, low first",
       {{3, PlanOp::kLe}, {3, PlanOp::kGe}},
       kPlanLow | kPlanHigh | (3 << kPlanColumnShift),
       {1, 0}},
      {"equality beats a range on another tag",
       {{3, PlanOp::kGe}, {3, PlanOp::kLe}, {1, PlanOp::kEq}},
       kPlanEq | (1 << kPlanColumnShift),
       {2}},
      {"strict bounds are walked too", {{0, PlanOp::kGt}}, kPlanLow, {0}},
      {"LIKE on a character tag", {{1, PlanOp::kLike}}, kPlanLike | (1 << kPlanColumnShift), {0}},
      {"LIKE on a numeric tag scans", {{0, PlanOp::kLike}}, 0, {}},
      {"<> is left to SQLite", {{0, PlanOp::kOther}}, 0, {}},
      {"rowid equality reads one record", {{0, PlanOp::kEq}, {-1, PlanOp::kEq}}, kPlanRowid, {1}},
      {"hidden RECNO equality reads one record", {{4, PlanOp::kEq}}, kPlanRowid, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan p = choosePlan(c.cons, columns(), 100000);
    EXPECT_EQ(p.idxNum, c.idxNum);
    EXPECT_EQ(p.args, c.args);
  }
}

TEST(SqlPlan, TagWalksCostLessThanAScanAndEqualityLeast) {
  const auto cols = columns();
  const Plan scan = choosePlan({}, cols, 100000);
  const Plan range = choosePlan({{3, PlanOp::kGe}}, cols, 100000);
  const Plan eq = choosePlan({{0, PlanOp::kEq}}, cols, 100000);
  EXPECT_LT(range.cost, scan.cost);
  EXPECT_LT(eq.cost, range.cost);
  EXPECT_LT(eq.rows, range.rows);
  // An empty table still gets a positive estimate, so SQLite never divides plans by zero rows.
  EXPECT_GT(choosePlan({}, cols, 0).rows, 0);
}

// The join's inner side had equalities on two tags and walked the one with ten times more rows
// per key (company code instead of account code), as it took the first tag listed.
TEST(SqlPlan, EqualityWalksTheTagWithFewerRowsPerKey) {
  auto cols = columns();
  const std::vector<PlanConstraint> both = {{0, PlanOp::kEq}, {1, PlanOp::kEq}};
  cols[0].eqShare = 0.1;
  cols[1].eqShare = 0.01;
  EXPECT_EQ(choosePlan(both, cols, 1000000).column, 1);
  cols[0].eqShare = 0.001;
  EXPECT_EQ(choosePlan(both, cols, 1000000).column, 0);
  // A key holding half the rows still beats a scan: the key asked for may be a rare one.
  cols[0].eqShare = 0.5;
  EXPECT_EQ(choosePlan({{0, PlanOp::kEq}}, cols, 1000000).column, 0);
  cols[0].eqShare = 1;
  EXPECT_EQ(choosePlan({{0, PlanOp::kEq}}, cols, 1000000).column, 0);
}

// Shares used to be capped at 1/50, so a company code held by a third of the rows tied with an
// account code held by a fiftieth, and the first tag listed was walked.
TEST(SqlPlan, EqualityEstimatesAreTheTagsOwnShares) {
  auto cols = columns();
  const std::vector<PlanConstraint> both = {{0, PlanOp::kEq}, {1, PlanOp::kEq}};
  cols[0].eqShare = 1.0 / 3;
  cols[1].eqShare = 1.0 / 50;
  const Plan p = choosePlan(both, cols, 1000000);
  EXPECT_EQ(p.column, 1);
  EXPECT_EQ(p.rows, 20000);
  cols[1].eqShare = 0;  // not known: the default share
  EXPECT_EQ(choosePlan(both, cols, 1000000).column, 1);
  EXPECT_EQ(choosePlan({{0, PlanOp::kEq}}, cols, 1000000).rows, 333333);
}

// ORDER BY a tagged column: the tag walked in order (no sort); an equality on another tag is left
// for the walk to weigh once it knows the value (kPlanOtherEq); a walk on the ordered tag itself is
// always ordered.
TEST(SqlPlan, OrderByTheTagsColumnWalksThatTag) {
  auto cols = columns();
  const int date = 3;
  struct Case {
    const char* name;
    std::vector<PlanConstraint> cons;
    double coyShare;
    int idxNum;
  };
  const Case cases[] = {
      {"no constraint: the whole tag", {}, 0, kPlanOrdered | (date << kPlanColumnShift)},
      {"a range on the ordered tag",
       {{3, PlanOp::kGe}},
       0,
       kPlanOrdered | kPlanLow | (date << kPlanColumnShift)},
      {"a key of most rows on another tag",
       {{0, PlanOp::kEq}},
       0.5,
       kPlanOrdered | kPlanOtherEq | (date << kPlanColumnShift)},
      {"a rare key on another tag",
       {{0, PlanOp::kEq}},
       0.001,
       kPlanOrdered | kPlanOtherEq | (date << kPlanColumnShift)},
      {"an untagged column's filter",
       {{2, PlanOp::kEq}},
       0,
       kPlanOrdered | (date << kPlanColumnShift)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cols[0].eqShare = c.coyShare;
    const Plan p = choosePlan(c.cons, cols, 100000, date);
    EXPECT_EQ(p.idxNum, c.idxNum);
    EXPECT_EQ(p.ordered, (c.idxNum & kPlanOrdered) != 0);
  }
  // A table of a few rows is scanned and sorted.
  EXPECT_EQ(choosePlan({}, cols, 10, date).idxNum, 0);
  // Of two equalities the one whose key holds fewer rows is counted; it costs no more than either
  // the walk or the sort of a rare key's rows.
  cols[0].eqShare = 0.5;
  cols[1].eqShare = 0.01;
  const Plan both = choosePlan({{0, PlanOp::kEq}, {1, PlanOp::kEq}}, cols, 100000, date);
  EXPECT_EQ(both.idxNum >> kPlanOtherShift, 1);
  EXPECT_EQ(both.args, std::vector<int>{1});
  EXPECT_EQ((both.idxNum >> kPlanColumnShift) & kPlanColumnMask, date);
  EXPECT_LE(both.cost, choosePlan({}, cols, 100000, date).cost);
  // The ordered column's own bound narrows the walk: the key's value first, then the bound.
  const Plan bounded = choosePlan({{3, PlanOp::kGe}, {0, PlanOp::kEq}}, cols, 100000, date);
  EXPECT_EQ(bounded.idxNum, kPlanOrdered | kPlanOtherEq | kPlanLow | (date << kPlanColumnShift) |
                                (0 << kPlanOtherShift));
  EXPECT_EQ(bounded.args, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace dbf
