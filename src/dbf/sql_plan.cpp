#include "dbf/sql_plan.h"

#include <algorithm>
#include <cmath>

namespace dbf {

namespace {

// Rough shares of the table each kind of walk returns where the tag's own count is not known; they
// only have to rank plans sensibly against each other and against a scan, the way SQLite weighs
// its own indexes.
constexpr double kEqShare = 1.0 / 50;
// An equality's estimate is an average over the tag's keys, and the key asked for may be a rare
// one: an equality is reckoned at most this share, so it is never planned as a scan's equal.
constexpr double kMaxEqShare = 1.0 / 2;
constexpr double kLikeShare = 1.0 / 20;
constexpr double kBothBoundsShare = 1.0 / 8;
constexpr double kOneBoundShare = 1.0 / 3;
// A row reached through a tag costs a key step plus a record read out of order.
constexpr double kSeekRowCost = 1.5;
// SQLite's sort of the rows a walk returns, per row and per doubling of their count: measured, a
// sort of 60,000 rows costs about as much as walking a tag over 100,000.
constexpr double kSortRowCost = 0.125;

double sortCost(double rows) { return rows * std::log2(rows + 1) * kSortRowCost; }

struct Candidate {
  int column = -1;
  int eq = -1, low = -1, high = -1, like = -1;
};

}  // namespace

Plan choosePlan(const std::vector<PlanConstraint>& constraints,
                const std::vector<PlanColumn>& columns, int64_t rowCount, int orderColumn) {
  const double n = static_cast<double>(std::max<int64_t>(rowCount, 1));
  const double sorted = orderColumn >= 0 ? 1 : 0;
  Plan best;
  best.rows = std::max<int64_t>(rowCount, 1);
  best.cost = n + sorted * sortCost(n);
  // The whole tag walked: every record read out of order, and no sort.
  const double wholeOrdered = std::log2(n + 1) + n * kSeekRowCost;
  if (orderColumn >= 0) {
    Plan p;
    p.column = orderColumn;
    p.idxNum = kPlanOrdered | (orderColumn << kPlanColumnShift);
    p.ordered = true;
    p.cost = wholeOrdered;
    p.rows = best.rows;
    if (p.cost < best.cost) best = p;
  }

  for (size_t i = 0; i < constraints.size(); ++i) {
    const PlanConstraint& c = constraints[i];
    const bool recno = c.column == -1 || (c.column >= 0 && columns[c.column].isRecno);
    if (c.usable && recno && c.op == PlanOp::kEq) {
      Plan p;
      p.idxNum = kPlanRowid;
      p.args = {static_cast<int>(i)};
      p.rows = 1;
      p.cost = 1;
      return p;
    }
  }

  // The ordered column's first usable bounds, which a walk of its tag for another tag's key takes.
  int orderLow = -1, orderHigh = -1;
  for (size_t i = 0; i < constraints.size() && orderColumn >= 0; ++i) {
    const PlanConstraint& c = constraints[i];
    if (!c.usable || c.column != orderColumn) continue;
    if ((c.op == PlanOp::kGt || c.op == PlanOp::kGe) && orderLow < 0) orderLow = int(i);
    if ((c.op == PlanOp::kLt || c.op == PlanOp::kLe) && orderHigh < 0) orderHigh = int(i);
  }

  for (size_t col = 0; col < columns.size(); ++col) {
    if (!columns[col].tagged) continue;
    Candidate k;
    k.column = static_cast<int>(col);
    for (size_t i = 0; i < constraints.size(); ++i) {
      const PlanConstraint& c = constraints[i];
      if (!c.usable || c.column != k.column) continue;
      const int ix = static_cast<int>(i);
      switch (c.op) {
        case PlanOp::kEq:
          if (k.eq < 0) k.eq = ix;
          break;
        case PlanOp::kGt:
        case PlanOp::kGe:
          if (k.low < 0) k.low = ix;
          break;
        case PlanOp::kLt:
        case PlanOp::kLe:
          if (k.high < 0) k.high = ix;
          break;
        case PlanOp::kLike:
          if (columns[col].likeable && k.like < 0) k.like = ix;
          break;
        case PlanOp::kOther:
          break;
      }
    }
    Plan p;
    p.column = k.column;
    double share = 1;
    if (k.eq >= 0) {
      p.idxNum = kPlanEq;
      p.args = {k.eq};
      // The tag's own count of keys when known: one key of three is a third of the rows.
      share = columns[col].eqShare > 0 ? std::min(columns[col].eqShare, kMaxEqShare) : kEqShare;
    } else if (k.low >= 0 || k.high >= 0 || k.like >= 0) {
      if (k.low >= 0) p.idxNum |= kPlanLow, p.args.push_back(k.low);
      if (k.high >= 0) p.idxNum |= kPlanHigh, p.args.push_back(k.high);
      if (k.like >= 0) p.idxNum |= kPlanLike, p.args.push_back(k.like);
      share = k.like >= 0                   ? kLikeShare
              : (k.low >= 0 && k.high >= 0) ? kBothBoundsShare
                                            : kOneBoundShare;
    } else {
      continue;
    }
    p.idxNum |= k.column << kPlanColumnShift;
    const double rows = std::max(1.0, n * share);
    p.rows = static_cast<int64_t>(rows);
    p.cost = std::log2(n + 1) + rows * kSeekRowCost;
    bool eitherWay = false;
    if (k.column == orderColumn) {
      p.idxNum |= kPlanOrdered;
      p.ordered = true;
    } else if (orderColumn >= 0 && k.eq >= 0) {
      // The walk decides between the ordered tag and this key's rows sorted once it has counted
      // them (kPlanOtherEq), so it costs the cheaper of the two. The ordered column's own bounds
      // narrow its walk.
      p.idxNum = kPlanOrdered | kPlanOtherEq | (orderColumn << kPlanColumnShift) |
                 (k.column << kPlanOtherShift);
      double walked = n;
      if (orderLow >= 0) p.idxNum |= kPlanLow, p.args.push_back(orderLow);
      if (orderHigh >= 0) p.idxNum |= kPlanHigh, p.args.push_back(orderHigh);
      if (orderLow >= 0 || orderHigh >= 0)
        walked *= orderLow >= 0 && orderHigh >= 0 ? kBothBoundsShare : kOneBoundShare;
      p.column = orderColumn;
      p.ordered = true;
      p.cost = std::min(p.cost + sortCost(rows), std::log2(n + 1) + walked * kSeekRowCost);
      eitherWay = true;
    } else if (orderColumn >= 0) {
      p.cost += sortCost(rows);
    }
    // Level with the ordered walk alone, the walk that can still take the rows of a rare key
    // from their own tag is the better; level with another such walk, the one whose key holds
    // fewer rows.
    const bool level = p.cost <= best.cost && (!(best.idxNum & kPlanOtherEq) || p.rows < best.rows);
    if (p.cost < best.cost || (eitherWay && level)) best = p;
  }
  return best;
}

}  // namespace dbf
