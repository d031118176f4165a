/*
 * Turns a line's text fields into numbers for a mapping: a probing Reading records the field and
 * yields 0, and once one field has failed the later ones yield 0 unread.
 */
#include "pricelists/ListSource.h"

#include "pricelists/ListFields.h"

namespace pricelists {

double Reading::price(const QString& what, QStringView text) {
  if (probe_) {
    note(what, text);
    return 0;
  }
  if (failed()) return 0;
  const std::optional<double> v = readListNumber(text);
  if (!v) {
    fail(what + QStringLiteral(" \"") + text.toString() + QStringLiteral("\" is not a number"));
    return 0;
  }
  if (!options_.addGst || *v == 0) return *v;
  // A listed 20.00 with gstPercent 10 gives 20 + 20 * 0.1 = 22.
  return *v + *v * (options_.gstPercent / 100);
}

double Reading::number(const QString& what, QStringView text) {
  if (probe_) {
    note(what, text);
    return 0;
  }
  if (failed()) return 0;
  const std::optional<double> v = readListNumber(text);
  if (!v)
    fail(what + QStringLiteral(" \"") + text.toString() + QStringLiteral("\" is not a number"));
  return v.value_or(0);
}

void Reading::fail(const QString& reason) {
  if (reason_.isEmpty()) reason_ = reason;
}

}  // namespace pricelists
