#include "common/business_share.h"

#include <cmath>

#include "common/rounding.h"

namespace common {

double BusinessShare::net() const { return roundCents(amount - gst); }

namespace {

// Whether the writer stored the business share itself (a split line).
bool splitByWriter(const CashLineShareInput& line) {
  const double stored = roundCents(line.busAmt);
  return stored != 0 && std::abs(stored - roundCents(line.amount)) >= 0.005;
}

// Output tax is due on the whole supply: the account's private percent applies to expenses only.
double privatePercent(const CashLineShareInput& line) { return line.income ? 0.0 : line.allocPer; }

// The sign rule shared by the amount and its GST.
double sided(const CashLineShareInput& line, double value) {
  if (line.journal) return line.income ? value : -value;
  return line.against ? -std::abs(value) : value;
}

}  // namespace

BusinessShare businessShare(const CashLineShareInput& line) {
  BusinessShare out;
  if (line.privateRow) return out;
  const double amount = roundCents(line.amount);
  if (splitByWriter(line))
    out.amount = roundCents(line.busAmt);
  else
    out.amount = roundCents(amount * (100.0 - privatePercent(line)) / 100.0);
  out.amount = sided(line, out.amount);
  out.gst = sided(line, roundCents(line.gst));
  return out;
}

double businessGst(const CashLineShareInput& line) {
  if (line.privateRow) return 0;
  double gst = roundCents(line.gst);
  if (!splitByWriter(line)) gst = roundCents(gst * (100.0 - privatePercent(line)) / 100.0);
  return sided(line, gst);
}

double wholeAmount(const CashLineShareInput& line) {
  if (line.privateRow) return 0;
  return sided(line, roundCents(line.amount));
}

double privateShare(const CashLineShareInput& line) {
  return roundCents(wholeAmount(line) - businessShare(line).amount);
}

double drawings(const CashLineShareInput& line) {
  const double p = privateShare(line);
  return line.income ? 0.0 - p : p;  // 0.0 - p: no negative zero
}

LineShares lineShares(const CashLineShareInput& line) {
  LineShares out;
  if (line.privateRow) return out;
  const double amount = roundCents(line.amount), gst = roundCents(line.gst);
  out.whole = sided(line, amount);
  out.gst = sided(line, gst);
  const double keep = 100.0 - privatePercent(line);
  if (splitByWriter(line)) {
    out.business = sided(line, roundCents(line.busAmt));
    out.businessGst = out.gst;
  } else if (keep == 100.0) {  // most lines: wholly business
    out.business = out.whole;
    out.businessGst = out.gst;
    return out;
  } else {
    out.business = sided(line, roundCents(amount * keep / 100.0));
    out.businessGst = sided(line, roundCents(gst * keep / 100.0));
  }
  const double p = roundCents(out.whole - out.business);
  out.drawings = line.income ? 0.0 - p : p;
  return out;
}

bool movesAgainstType(bool incomeAccount, QStringView tranType, QStringView reason) {
  const QStringView type = tranType.trimmed();
  if (incomeAccount)
    return type.compare(u"E", Qt::CaseInsensitive) == 0 ||
           reason.trimmed().compare(u"CHQ", Qt::CaseInsensitive) == 0;
  return type.compare(u"I", Qt::CaseInsensitive) == 0;
}

bool isJournalRow(QStringView reason) {
  return reason.trimmed().compare(u"JNL", Qt::CaseInsensitive) == 0;
}

}  // namespace common
