#include "common/rounding.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace common {

double roundTo(double v, int decimals) {
  if (!std::isfinite(v) || v == 0) return v == 0 ? 0.0 : v;
  // Most amounts are whole cents already: one within a millionth of a cent boundary, below a
  // billion, has at least six decimals among its 15 digits, so the decimal rule below rounds it to
  // that boundary, and k / 100.0 is the double nearest to it, as the rule's reading gives.
  if (decimals == 2 && std::fabs(v) < 1e9) {
    const double x = v * 100;
    const double k = std::nearbyint(x);
    if (std::fabs(x - k) < 1e-4) return k == 0 ? 0.0 : k / 100.0;
  }
  // "d.dddddddddddddde±x": 15 significant digits, decimal and locale-free, so the rounding below
  // works on the decimal the value stands for rather than on its binary approximation.
  char buf[40];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  if (ec != std::errc()) return v;
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', end - buf));
  int exp10 = 0;
  std::from_chars(e + 1 + (e[1] == '+'), end, exp10);
  std::string digits;
  digits += buf[0];
  digits.append(static_cast<const char*>(buf + 2), e);  // 15 digits: 0.d1d2...d15 x 10^(exp10 + 1)

  // Digits that stay: those before the decimal point plus `decimals` after it.
  const long keep = long(exp10) + 1 + decimals;
  if (keep >= long(digits.size())) {
    double exact = 0;
    std::from_chars(buf, end, exact);
    return v < 0 ? -exact : exact;
  }
  if (keep < 0) return 0.0;
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  int scale = exp10 + 1 - int(keep);  // value = digits x 10^scale
  if (up) {
    long i = keep - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0)
      ++digits[i];
    else
      digits.insert(digits.begin(), '1');
  }
  if (digits.empty() || digits.find_first_not_of('0') == std::string::npos) return 0.0;
  std::string text = digits + "e" + std::to_string(scale);
  double r = 0;
  std::from_chars(text.data(), text.data() + text.size(), r);
  return v < 0 ? -r : r;
}

}  // namespace common
