#include "common/format.h"

#include <gtest/gtest.h>

#include "common/rounding.h"
#include "common/typed_date.h"

namespace common {
namespace {

TEST(Rounding, TakesFifteenDigitsThenRoundsHalfAwayFromZero) {
  struct Case {
    double v;
    int decimals;
    double want;
  };
  const Case cases[] = {
      {2.675, 2, 2.68},         // stored as 2.67499999...
      {1.005, 2, 1.01},         // stored as 1.00499999...
      {-2.675, 2, -2.68},       // away from zero on the negative side too
      {0.125, 2, 0.13},         // an exact half
      {-0.125, 2, -0.13},       //
      {1.0049999, 2, 1.0},      // below the half stays down
      {0.1 + 0.2, 2, 0.3},      // binary noise disappears
      {9.995, 2, 10.0},         // carry through every digit
      {0.004, 2, 0.0},          //
      {0.006, 2, 0.01},         // first kept digit made by the carry alone
      {1234.5, 0, 1235.0},      //
      {1250.0, -2, 1300.0},     // to hundreds
      {1e13 + 0.005, 2, 1e13},  // beyond 15 digits the cent is not there to round
      {123456789012.345, 2, 123456789012.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " to " << c.decimals);
    EXPECT_DOUBLE_EQ(roundTo(c.v, c.decimals), c.want);
  }
  EXPECT_DOUBLE_EQ(roundCents(2.675), 2.68);
  EXPECT_FALSE(std::signbit(roundCents(-0.001))) << "a value rounding to zero is +0";
}

// Whole cents, the common case, come back as the double nearest the cent (what reading the
// decimal gives), also from a value a little off it; a value rounding to no cents is +0.
TEST(Rounding, WholeCentsComeBackAsTheirNearestDouble) {
  for (const long long cents : {1LL, -1LL, 5LL, 1001LL, -123456LL, 99999999999LL, -99999999999LL,
                                7LL * 13 * 17 * 19 * 23}) {
    SCOPED_TRACE(cents);
    const double v = double(cents) / 100.0;
    EXPECT_EQ(roundCents(v), v);
    EXPECT_EQ(roundCents(v + 1e-9), v);
    EXPECT_EQ(roundCents(std::nextafter(v, 0.0)), v);
    EXPECT_EQ(roundCents(v * 3 / 3), v);
  }
  EXPECT_EQ(roundCents(19.99 * 60 / 100), 11.99);
  EXPECT_EQ(roundCents(10.01 * 50 / 100), 5.01);  // 5.005: the half goes up
  EXPECT_FALSE(std::signbit(roundCents(-1e-9)));
}

TEST(FormatFloat, PicturesAndSigns) {
  struct Case {
    const char16_t* fmt;
    double v;
    const char16_t* want;
  };
  const Case cases[] = {
      {u"0.00", 2.675, u"2.68"},
      {u"0.00", 1.005, u"1.01"},
      {u"0.00", -2.675, u"-2.68"},
      {u"0.00", 0, u"0.00"},
      {u"0.00", -0.001, u"0.00"},  // never "-0.00"
      {u"0.00", -0.0, u"0.00"},
      {u"0.00", 1234567.891, u"1234567.89"},
      {u"0.00", 1e12, u"1000000000000.00"},
      {u"#,##0.00", 1234.5, u"1,234.50"},
      {u"#,##0.00", -1234.5, u"-1,234.50"},
      {u"#,##0.00", 0.5, u"0.50"},
      {u"#,##0.00", 999.999, u"1,000.00"},
      {u"#,##0.00", 1e12, u"1,000,000,000,000.00"},
      {u"#,##0.00", -123456.785, u"-123,456.79"},
      {u"$#0.00", 5, u"$5.00"},
      {u"$#0.00", -5, u"-$5.00"},
      {u"$#,##0.00", 1234.5, u"$1,234.50"},
      {u"$#,##0.00", -1234.5, u"-$1,234.50"},
      {u"0", 2.5, u"3"},
      {u"0", -2.5, u"-3"},
      {u"0", 0.4, u"0"},
      {u"00.00", 5, u"05.00"},
      {u"0000.00", 12.3, u"0012.30"},
      {u"#0.00", 0.07, u"0.07"},
      {u".##", 0.5, u".5"},
      {u"0.##", 2, u"2"},
      {u"0.0#", 2.5, u"2.5"},
      {u"#,###", 1234567, u"1,234,567"},
      {u"0.00 DR", 3, u"3.00 DR"},
      {u"", 15, u"15"},
      {u"", 12.5, u"12.5"},
      {u"", 0.1 + 0.2, u"0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << QString::fromUtf16(c.fmt).toStdString() << " " << c.v);
    EXPECT_EQ(formatFloat(c.fmt, c.v), QString::fromUtf16(c.want));
  }
}

TEST(FormatFloat, NotANumberAndInfinityDoNotCrash) {
  EXPECT_EQ(formatFloat(u"0.00", std::nan("")), u"NAN");
  EXPECT_EQ(formatFloat(u"0.00", -HUGE_VAL), u"-INF");
}

TEST(FormatDate, Pictures) {
  const QDate d(2024, 4, 5);
  struct Case {
    const char16_t* fmt;
    const char16_t* want;
  };
  const Case cases[] = {
      {u"d mmmm yyyy", u"5 April 2024"}, {u"dd mmmm yyyy", u"05 April 2024"},
      {u"dd mmm yyyy", u"05 Apr 2024"},  {u"d mmm yyyy", u"5 Apr 2024"},
      {u"dd mmmm", u"05 April"},         {u"d/mm/yyyy", u"5/04/2024"},
      {u"mmmm yyyy", u"April 2024"},     {u"d mm yyyy", u"5 04 2024"},
      {u"dd/mm/yy", u"05/04/24"},        {u"dddd d", u"Friday 5"},
      {u"DD MMM YYYY", u"05 Apr 2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.fmt).toStdString());
    EXPECT_EQ(formatDate(c.fmt, d), QString::fromUtf16(c.want));
  }
  EXPECT_EQ(formatDate(u"d mmmm yyyy", QDate(2023, 12, 25)), u"25 December 2023");
  EXPECT_EQ(formatDate(u"d mmmm yyyy", QDate()), u"");
  EXPECT_EQ(shortDate(QDate(2024, 11, 30)), u"30/11/2024");
  EXPECT_EQ(shortDate(QDate()), u"");
}

TEST(ShortDate, ParsesGoodTextAndRefusesBad) {
  struct Good {
    const char16_t* text;
    QDate want;
  };
  const Good good[] = {
      {u"5/04/2024", QDate(2024, 4, 5)},     {u"5/4/2024", QDate(2024, 4, 5)},
      {u"05/04/2024", QDate(2024, 4, 5)},    {u"01/01/1900", QDate(1900, 1, 1)},
      {u" 29/02/2024 ", QDate(2024, 2, 29)}, {u"31/12/2024", QDate(2024, 12, 31)},
      {u"1/2/24", QDate(2024, 2, 1)},        {u"1/2/99", QDate(1999, 2, 1)},
  };
  for (const Good& g : good) {
    SCOPED_TRACE(QString::fromUtf16(g.text).toStdString());
    const std::optional<QDate> d = parseShortDate(g.text);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, g.want);
  }
  const char16_t* bad[] = {
      u"",         u"31/02/2024", u"29/02/2023", u"0/1/2024",  u"1/13/2024",
      u"1/0/2024", u"123/1/2024", u"1/1/202",    u"1/1/20245", u"1-1-2024",
      u"1/1",      u"1/1/2024/1", u"a/1/2024",   u"1 /1/2024", u"2024-04-05",
      u"1/1/0000", u"//",         u"1//2024",    u"+1/1/2024",
  };
  for (const char16_t* b : bad) {
    SCOPED_TRACE(QString::fromUtf16(b).toStdString());
    EXPECT_FALSE(parseShortDate(b).has_value());
  }
}

// "06112026" typed into a date field kept "06" and fell back to the old date without a word.
TEST(ShortDate, TypedDigitsAloneAreADateWithTheShortDatesCenturyRule) {
  EXPECT_EQ(centuryOf(76, 2026), 1976);
  EXPECT_EQ(centuryOf(75, 2026), 2075);
  EXPECT_EQ(centuryOf(26, 2026), 2026);
  EXPECT_EQ(centuryOf(0, 2026), 2000);
  EXPECT_EQ(centuryOf(99, 2049), 1999);
  EXPECT_EQ(centuryOf(99, 2050), 2099);
  struct Case {
    QString text;
    QDate want;  // invalid: refused
  };
  const int yy = QDate::currentDate().year() % 100;
  const Case cases[] = {
      {"06112026", QDate(2026, 11, 6)},
      {" 29022024 ", QDate(2024, 2, 29)},
      {"061126", QDate(centuryOf(26), 11, 6)},
      {"1/4/26", QDate(centuryOf(26), 4, 1)},  // the same rule as six digits
      {"6/11/2026", QDate(2026, 11, 6)},
      {QStringLiteral("0101%1").arg(yy, 2, 10, QChar(u'0')),
       QDate(QDate::currentDate().year(), 1, 1)},
      {"29022023", QDate()},
      {"0611202", QDate()},
      {"6112026", QDate()},
      {"061126202", QDate()},
      {"06-11-2026", QDate()},
      {"", QDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const std::optional<QDate> d = parseTypedDate(c.text);
    EXPECT_EQ(d.value_or(QDate()), c.want);
  }
}

TEST(ShortDate, RoundTripsEveryDayOfALeapYear) {
  for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
    const std::optional<QDate> back = parseShortDate(shortDate(d));
    ASSERT_TRUE(back.has_value()) << shortDate(d).toStdString();
    EXPECT_EQ(*back, d);
  }
}

}  // namespace
}  // namespace common
