#include "common/number_text.h"

#include <QList>
#include <QString>
#include <cmath>

namespace common {

std::optional<double> readNumber(QStringView text) {
  QStringView t = text.trimmed();
  if (t.endsWith(u'%')) t = t.chopped(1).trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Commas group the digits before the point in threes.
  const qsizetype point = t.indexOf(u'.');
  const QStringView whole = point < 0 ? t : t.left(point);
  QString plain;
  if (whole.contains(u',')) {
    qsizetype start = (whole.startsWith(u'-') || whole.startsWith(u'+')) ? 1 : 0;
    const auto groups = whole.mid(start).split(u',');
    if (groups.front().isEmpty() || groups.front().size() > 3) return std::nullopt;
    for (qsizetype i = 1; i < groups.size(); ++i)
      if (groups[i].size() != 3) return std::nullopt;
    plain = whole.toString().remove(u',') + (point < 0 ? QString() : t.mid(point).toString());
  } else {
    plain = t.toString();
  }
  bool ok = false;
  const double v = plain.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<qint64> readWholeNumber(QStringView text) {
  const auto v = readNumber(text);
  if (!v || std::floor(*v) != *v || std::fabs(*v) > 1e15) return std::nullopt;
  return static_cast<qint64>(*v);
}

}  // namespace common
