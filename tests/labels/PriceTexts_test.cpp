/*
 * Checks the price strings printed on labels as plain function results, with no data folder: three
 * plain formats, and the was-now text with the point size that goes with it.
 */
#include "labels/PriceTexts.h"

#include <gtest/gtest.h>

namespace labels {
namespace {

TEST(PriceTextsTest, PlainPricesInTheirThreeForms) {
  EXPECT_EQ(maskPrice(2345.6), "$2345.60");
  EXPECT_EQ(currencyPrice(2345.6), "$2,345.60");
  EXPECT_EQ(sevenSpacesPrice(2345.6), "       $2,345.60");
  EXPECT_EQ(maskPrice(0), "$0.00");
  EXPECT_EQ(currencyPrice(0), "$0.00");
}

TEST(PriceTextsTest, WasNowShowsTheSpecialOnlyWhenItHasADecrease) {
  struct Case {
    double price, warnPer, percent, dollars;
    const char* text;
    double size;
  };
  // 6.50 off 48.00 gives 41.50, and 25 percent off gives 36.00. The 18 passed in is the plain
  // price's size; a was-now text comes back at 12.
  const Case cases[] = {
      {48.00, 1, 0, 6.50, "Was  $48.00 now $41.50", 12},
      {48.00, 1, 25, 0, "Was  $48.00 now $36.00", 12},
      {19.99, 1, 15, 0, "Was  $19.99 now $16.99", 12},  // 16.9915 to cents
      {48.00, 1, 0, 0, "$48.00", 18},                   // neither: the plain price
      {48.00, 0, 25, 6.5, "$48.00", 18},                // not on special
      {2345.6, 0, 0, 0, "$2,345.60", 18},
  };
  for (const Case& c : cases) {
    const WasNow w = wasNowPrice(c.price, c.warnPer, c.percent, c.dollars, 18);
    EXPECT_EQ(w.text, c.text) << c.price << " " << c.percent << " " << c.dollars;
    EXPECT_EQ(w.pointSize, c.size) << c.text;
  }
}

}  // namespace
}  // namespace labels
