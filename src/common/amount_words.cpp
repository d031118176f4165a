#include "common/amount_words.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace common {

namespace {

const std::array<QString, 10> kOnes = {QStringLiteral("Zero "),  QStringLiteral("One "),
                                       QStringLiteral("Two "),   QStringLiteral("Three "),
                                       QStringLiteral("Four "),  QStringLiteral("Five "),
                                       QStringLiteral("Six "),   QStringLiteral("Seven "),
                                       QStringLiteral("Eight "), QStringLiteral("Nine ")};
const std::array<QString, 10> kTeens = {QStringLiteral("Ten "),      QStringLiteral("Eleven "),
                                        QStringLiteral("Twelve "),   QStringLiteral("Thirteen "),
                                        QStringLiteral("Fourteen "), QStringLiteral("Fifteen "),
                                        QStringLiteral("Sixteen "),  QStringLiteral("Seventeen "),
                                        QStringLiteral("Eighteen "), QStringLiteral("Nineteen ")};
const std::array<QString, 8> kTens = {QStringLiteral("Twenty "), QStringLiteral("Thirty "),
                                      QStringLiteral("Forty "),  QStringLiteral("Fifty "),
                                      QStringLiteral("Sixty "),  QStringLiteral("Seventy "),
                                      QStringLiteral("Eighty "), QStringLiteral("Ninety ")};
const std::array<QString, 6> kSuffix = {
    QStringLiteral("Hundred "),  QStringLiteral("Thousand, "), QStringLiteral("Million, "),
    QStringLiteral("Billion, "), QStringLiteral("Trillion, "), QStringLiteral("Quadrillion, ")};

constexpr double kTooLarge = 1e18;

}  // namespace

QString doHundreds(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 3) return {};
  int d[3] = {0, 0, 0};
  const qsizetype pad = 3 - digits.size();
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (!digits[i].isDigit()) return {};
    d[pad + i] = digits[i].digitValue();
  }
  const int h = d[0], t = d[1], u = d[2];
  QString words;
  if (h > 0) {
    words += kOnes[h] + kSuffix[0];
    if (t != 0 || u != 0) words += QStringLiteral("and ");
  }
  if (t == 1) return words + kTeens[u];
  if (t >= 2) words += kTens[t - 2];
  if (u > 0) words += kOnes[u];
  return words;
}

QString convertToWords(double amount) {
  if (!std::isfinite(amount)) return QStringLiteral("ERROR:");
  // Whole cents first, so a stored 40010.90 cannot come out as 40010 dollars and 89 cents.
  const double cents = std::round(std::fabs(amount) * 100.0);
  const double whole = std::floor(cents / 100.0);
  if (whole >= kTooLarge) return QStringLiteral("ERROR:");
  auto rest = static_cast<std::int64_t>(whole);
  const int centPart = static_cast<int>(cents - whole * 100.0);

  // Groups of three digits, least significant first; a group of zeros adds nothing.
  QString result;
  for (std::size_t group = 0; rest > 0; ++group, rest /= 1000) {
    const int value = static_cast<int>(rest % 1000);
    if (value == 0) continue;
    QString words = doHundreds(QString::number(value));
    if (group > 0) words += kSuffix[group];
    result = words + result;
  }
  if (result.endsWith(QStringLiteral(", "))) result.remove(result.size() - 2, 1);

  if (centPart > 0) {
    if (!result.isEmpty()) result += QStringLiteral("dollars and ");
    return result + doHundreds(QString::number(centPart)) + QStringLiteral("cents.");
  }
  if (!result.isEmpty()) result += QStringLiteral("dollars and zero cents.");
  return result;
}

}  // namespace common
