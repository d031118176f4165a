// The sums' passes work a line's figures out in cents: they must be the cents of the money the
// one business-share rule gives, for every kind of line.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/business_share.h"
#include "reports/PeriodSums_read.h"

namespace reports {
namespace {

int64_t cents(double v) { return std::llround(v * 100); }

TEST(LineCents, AgreeWithTheShareRuleForEveryKindOfLine) {
  std::mt19937 rng(86);
  // Amounts near half-cent shares and large ones, business amounts unset, whole and split, and
  // every private percent, side and journal flag.
  const int64_t picks[] = {0, 1, -1, 5, 50, 99, 101, 12345, -12345, 99999999999, -250001};
  int wrong = 0;
  for (int i = 0; i < 200000; ++i) {
    const int64_t amount = i % 3 ? int64_t(rng() % 2000001) - 1000000 : picks[rng() % 11];
    const int64_t gst = amount * 3 / 23;
    const int64_t busAmt = i % 4 == 0   ? 0
                           : i % 4 == 1 ? amount
                                        : amount * int64_t(rng() % 90) / 100;
    const int allocPer = i % 5 == 0 ? 0 : int(rng() % 101);
    const bool privateRow = i % 17 == 0, against = rng() % 2, income = rng() % 2,
               journal = rng() % 7 == 0;
    const common::LineShares want = common::lineShares({.amount = double(amount) / 100,
                                                        .gst = double(gst) / 100,
                                                        .busAmt = double(busAmt) / 100,
                                                        .allocPer = double(allocPer),
                                                        .privateRow = privateRow,
                                                        .against = against,
                                                        .income = income,
                                                        .journal = journal});
    const detail::LineCents got =
        detail::lineCents(amount, gst, busAmt, allocPer, privateRow, against, income, journal);
    const bool same = got.whole == cents(want.whole) && got.gst == cents(want.gst) &&
                      got.business == cents(want.business) &&
                      got.businessGst == cents(want.businessGst) &&
                      got.drawings == cents(want.drawings);
    if (!same && ++wrong <= 5)
      ADD_FAILURE() << "amount " << amount << " gst " << gst << " busAmt " << busAmt << " allocPer "
                    << allocPer << " private " << privateRow << " against " << against << " income "
                    << income << " journal " << journal;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace reports
