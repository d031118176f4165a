#include "common/business_share.h"

#include <cmath>

#include "common/rounding.h"

namespace common {

double BusinessShare::net() const { return roundCents(amount - gst); }

BusinessShare businessShare(const CashLineShareInput& line) {
  BusinessShare out;
  if (line.privateRow) return out;
  const double amount = roundCents(line.amount);
  const double stored = roundCents(line.busAmt);
  if (stored != 0 && std::abs(stored - amount) >= 0.005)
    out.amount = stored;
  else
    out.amount = roundCents(amount * (100.0 - line.allocPer) / 100.0);
  out.gst = roundCents(line.gst);
  if (line.against) {
    out.amount = -std::abs(out.amount);
    out.gst = -std::abs(out.gst);
  }
  return out;
}

double businessGst(const CashLineShareInput& line) {
  if (line.privateRow) return 0;
  const double amount = roundCents(line.amount);
  const double stored = roundCents(line.busAmt);
  double gst = roundCents(line.gst);
  if (stored == 0 || std::abs(stored - amount) < 0.005)
    gst = roundCents(gst * (100.0 - line.allocPer) / 100.0);
  return line.against ? -std::abs(gst) : gst;
}

bool movesAgainstType(bool incomeAccount, QStringView tranType, QStringView reason) {
  const QStringView type = tranType.trimmed();
  if (incomeAccount)
    return type.compare(u"E", Qt::CaseInsensitive) == 0 ||
           reason.trimmed().compare(u"CHQ", Qt::CaseInsensitive) == 0;
  return type.compare(u"I", Qt::CaseInsensitive) == 0;
}

}  // namespace common
