#include "common/gst.h"

#include "common/rounding.h"

namespace common {

double gstFromInclusive(double amount, double ratePercent) {
  if (!(ratePercent > 0)) return 0.0;
  return roundCents(amount / (100.0 / ratePercent + 1.0));
}

double gstOnExclusive(double amount, double ratePercent) {
  if (!(ratePercent > 0)) return 0.0;
  return roundCents(amount * ratePercent / 100.0);
}

double gstFromInclusive(double amount, double ratePercent, const GstFlags& flags) {
  return flags.applies() ? gstFromInclusive(amount, ratePercent) : 0.0;
}

double gstOnExclusive(double amount, double ratePercent, const GstFlags& flags) {
  return flags.applies() ? gstOnExclusive(amount, ratePercent) : 0.0;
}

QString gstNumberText(QStringView typed) {
  QString digits;
  bool onlyDigitsAndSeparators = true;
  for (QChar c : typed) {
    if (c.isDigit())
      digits += c;
    else if (c != u'-' && c != u' ')
      onlyDigitsAndSeparators = false;
  }
  if (!onlyDigitsAndSeparators || (digits.size() != 8 && digits.size() != 9))
    return typed.trimmed().toString();
  const qsizetype first = digits.size() - 6;
  return digits.left(first) + u'-' + digits.mid(first, 3) + u'-' + digits.right(3);
}

}  // namespace common
