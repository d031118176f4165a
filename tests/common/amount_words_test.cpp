#include "common/amount_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace common {
namespace {

TEST(AmountWords, AmountsAsACheque) {
  struct Case {
    double amount;
    const char* words;
  };
  const Case cases[] = {
      {90817.64, "Ninety Thousand, Eight Hundred and Seventeen dollars and Sixty Four cents."},
      {40010.9, "Forty Thousand, Ten dollars and Ninety cents."},
      {700, "Seven Hundred dollars and zero cents."},
      {13.06, "Thirteen dollars and Six cents."},
      {1000001, "One Million, One dollars and zero cents."},
      {6000000.4, "Six Million dollars and Forty cents."},
      {0.99, "Ninety Nine cents."},
      {-118, "One Hundred and Eighteen dollars and zero cents."},
      {0, ""},
      {1e18, "ERROR:"},
      {-1e18, "ERROR:"},
      {std::numeric_limits<double>::quiet_NaN(), "ERROR:"},
      {1220.30, "One Thousand, Two Hundred and Twenty dollars and Thirty cents."},
      {115, "One Hundred and Fifteen dollars and zero cents."},
      {1, "One dollars and zero cents."},
      {0.05, "Five cents."},
      {0.10, "Ten cents."},
      {5000, "Five Thousand dollars and zero cents."},
      {2000015.05, "Two Million, Fifteen dollars and Five cents."},
      {-45.20, "Forty Five dollars and Twenty cents."},
      {92, "Ninety Two dollars and zero cents."},
      {999999999999999999.0, "ERROR:"},  // 10^18 as a double
      {999999999999999.0,
       "Nine Hundred and Ninety Nine Trillion, Nine Hundred and Ninety Nine Billion, Nine Hundred "
       "and Ninety Nine Million, Nine Hundred and Ninety Nine Thousand, Nine Hundred and Ninety "
       "Nine dollars and zero cents."},
      {3000000000000000.0, "Three Quadrillion dollars and zero cents."},
      {1000010000, "One Billion, Ten Thousand dollars and zero cents."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::fixed << c.amount);
    EXPECT_EQ(convertToWords(c.amount), QString::fromUtf8(c.words));
  }
}

TEST(AmountWords, OneGroupOfThreeDigits) {
  EXPECT_EQ(doHundreds(u"000"), "");
  EXPECT_EQ(doHundreds(u"5"), "Five ");
  EXPECT_EQ(doHundreds(u"010"), "Ten ");
  EXPECT_EQ(doHundreds(u"300"), "Three Hundred ");
  EXPECT_EQ(doHundreds(u"305"), "Three Hundred and Five ");
  EXPECT_EQ(doHundreds(u"919"), "Nine Hundred and Nineteen ");
  EXPECT_EQ(doHundreds(u"1234"), "");
  EXPECT_EQ(doHundreds(u"1x"), "");
}

}  // namespace
}  // namespace common
