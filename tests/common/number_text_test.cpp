#include "common/number_text.h"

#include <gtest/gtest.h>

#include <QString>

namespace common {
namespace {

TEST(NumberText, ReadsNumbersAsUsersTypeThem) {
  struct Case {
    const char* text;
    std::optional<double> number;
    std::optional<qint64> whole;
  } cases[] = {
      {"5,000.00", 5000.0, 5000},
      {" 1000 ", 1000.0, 1000},
      {"1,234,567", 1234567.0, 1234567},
      {"15%", 15.0, 15},
      {"12.5 %", 12.5, std::nullopt},
      {"-1,000.5", -1000.5, std::nullopt},
      {"1000000.0", 1000000.0, 1000000},
      {"1.5", 1.5, std::nullopt},
      {"0", 0.0, 0},
      {"", std::nullopt, std::nullopt},
      {"12x", std::nullopt, std::nullopt},
      {"5,00", std::nullopt, std::nullopt},
      {"5000,000", std::nullopt, std::nullopt},
      {",500", std::nullopt, std::nullopt},
      {"%", std::nullopt, std::nullopt},
      {"1e400", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"1e16", 1e16, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readNumber(QString::fromLatin1(c.text)), c.number);
    EXPECT_EQ(readWholeNumber(QString::fromLatin1(c.text)), c.whole);
  }
}

}  // namespace
}  // namespace common
