#include "common/gst.h"

#include <gtest/gtest.h>

#include <cmath>

namespace common {
namespace {

TEST(Gst, InclusiveAndExclusiveInCents) {
  struct Case {
    double amount, rate, inclusive, exclusive;
  };
  const Case cases[] = {
      {115.00, 15, 15.00, 17.25},
      {100.00, 15, 13.04, 15.00},
      {100.00, 12.5, 11.11, 12.50},
      {-115.00, 15, -15.00, -17.25},  // a credit note gives negative GST
      {-100.00, 15, -13.04, -15.00},
      {0.01, 15, 0.00, 0.00},
      {0.07, 15, 0.01, 0.01},
      {17.25, 15, 2.25, 2.59},  // 2.5875 rounds up
      {1e9, 15, 130434782.61, 150000000.00},
      {100.00, 0, 0, 0},  // zero-rated by rate
      {100.00, -15, 0, 0},
      {100.00, std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " at " << c.rate);
    EXPECT_DOUBLE_EQ(gstFromInclusive(c.amount, c.rate), c.inclusive);
    EXPECT_DOUBLE_EQ(gstOnExclusive(c.amount, c.rate), c.exclusive);
  }
}

TEST(Gst, OnlyWhenRegisteredAccountCarriesGstAndNotZeroRated) {
  struct Case {
    GstFlags flags;
    double want;
  };
  const Case cases[] = {
      {{true, true, false}, 15.00},
      {{false, true, false}, 0},
      {{true, false, false}, 0},
      {{true, true, true}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.flags.registered << c.flags.accountHasGst << c.flags.zeroRated);
    EXPECT_DOUBLE_EQ(gstFromInclusive(115.00, 15, c.flags), c.want);
    EXPECT_DOUBLE_EQ(gstOnExclusive(100.00, 15, c.flags), c.want);
  }
}

TEST(Gst, NumbersAreStoredInTheirUsualGroups) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"49 -091-850", "49-091-850"},  {"49091850", "49-091-850"}, {"123-456-789", "123-456-789"},
      {" 123456789 ", "123-456-789"}, {"1234567", "1234567"},     {"  -   -", "-   -"},
      {"GST 123", "GST 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(gstNumberText(QString::fromLatin1(c.typed)), c.stored);
  }
}

}  // namespace
}  // namespace common
