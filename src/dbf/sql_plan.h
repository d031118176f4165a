#pragma once
// How the dbf virtual table answers one use of a table: a pure function from the constraints
// SQLite offers (and which columns have a usable tag) to a plan, so that xBestIndex only
// translates and the choice can be tested without SQLite.
//
// Plan encoding, shared by xBestIndex and xFilter (sql_vtab.cpp):
//   idxNum = 0                         full scan in record order;
//   idxNum & kPlanRowid                one record by number; argv[0] is the number;
//   otherwise (idxNum >> kPlanColumnShift) & kPlanColumnMask is the column (0-based) whose tag is
//   walked, and the low bits say which arguments follow, in this order:
//     kPlanEq    argv: the value the key equals;
//     kPlanLow   argv: the lower bound (> or >=; the walk is inclusive either way);
//     kPlanHigh  argv: the upper bound (< or <=; inclusive);
//     kPlanLike  argv: a LIKE pattern; its text before the first wildcard is a key prefix when
//                the pattern is a literal prefix followed by one final '%'.
//   kPlanOrdered (with a tag walk): the walk gives the statement's ORDER BY, so SQLite does not
//   sort (orderByConsumed); with no other bit the whole tag is walked.
//   kPlanOtherEq (with kPlanOrdered, and kPlanLow/kPlanHigh for the ordered column's own
//   bounds): an equality on another column's tag, that column idxNum >> kPlanOtherShift; argv:
//   that value first, then the bounds. Which way is cheaper depends on how many rows hold the
//   value, which only xFilter knows: it counts them in that tag and, when few, takes them from it
//   and sorts them itself; when many, walks the ordered tag with the equality as a row filter for
//   the first screen of rows (they come at once, where a sort would wait for the last), then
//   gives way to the key's rows, sorted.
//   idxStr: the columns the statement uses, SQLite's colUsed mask in hexadecimal, set by
//   xBestIndex beside the plan (a record read alone is read only as far as those columns reach).
// omit is never set: SQLite checks every constraint again, so a key that cannot say exactly
// what SQL would (blanks, affinity, code page, strict bounds) only costs extra rows, never loses
// one.

#include <cstdint>
#include <vector>

namespace dbf {

inline constexpr int kPlanRowid = 1;
inline constexpr int kPlanEq = 2;
inline constexpr int kPlanLow = 4;
inline constexpr int kPlanHigh = 8;
inline constexpr int kPlanLike = 16;
inline constexpr int kPlanOrdered = 32;
inline constexpr int kPlanOtherEq = 64;
inline constexpr int kPlanColumnShift = 8;
inline constexpr int kPlanColumnMask = 0xFFF;
inline constexpr int kPlanOtherShift = 20;

enum class PlanOp { kEq, kLt, kLe, kGt, kGe, kLike, kOther };

struct PlanConstraint {
  int column = 0;  // -1 for rowid
  PlanOp op = PlanOp::kOther;
  bool usable = true;
};

struct PlanColumn {
  bool tagged = false;    // a tag over this field alone can be sought
  bool likeable = false;  // character field: a LIKE prefix is a key prefix
  bool isRecno = false;   // the hidden record-number column
  double eqShare = 0;  // share of the rows one key holds (1 / the tag's distinct keys); 0 unknown
};

struct Plan {
  int idxNum = 0;
  int column = -1;  // column whose tag is walked, -1 for a scan or a rowid lookup
  // Index into the constraint list of each argument, in xFilter order (see above).
  std::vector<int> args;
  double cost = 0;
  int64_t rows = 0;
  bool ordered = false;  // the rows come in the ORDER BY asked for (kPlanOrdered)
};

// `orderColumn`: the tagged column whose tag's order is the statement's ORDER BY, -1 when none
// is; a plan that does not walk that tag is charged for SQLite's sort.
// REQUIRES: every constraint's column is -1 or indexes `columns`; orderColumn is -1 or a tagged
// column.
Plan choosePlan(const std::vector<PlanConstraint>& constraints,
                const std::vector<PlanColumn>& columns, int64_t rowCount, int orderColumn = -1);

}  // namespace dbf
