#include "common/typed_date.h"

#include "common/format.h"

namespace common {

int centuryOf(int twoDigitYear, int currentYear) {
  const int pivot = currentYear - 50;
  int year = twoDigitYear + pivot / 100 * 100;
  if (year < pivot) year += 100;
  return year;
}

std::optional<QDate> parseTypedDate(QStringView text) {
  const QStringView t = text.trimmed();
  if (t.contains(u'/')) return parseShortDate(t);
  if (t.size() != 6 && t.size() != 8) return std::nullopt;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return std::nullopt;
  const int year = t.size() == 8 ? t.mid(4).toInt() : centuryOf(t.mid(4).toInt());
  const QDate d(year, t.mid(2, 2).toInt(), t.left(2).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

}  // namespace common
