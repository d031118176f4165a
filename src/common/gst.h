#pragma once
// GST arithmetic on amounts. Rates are percentages (15 for 15%). Results are in cents by
// roundCents (rounding.h); a negative amount (a credit note) gives a negative GST. A rate that is
// zero, negative or not a number gives no GST, so a company row with an unset rate cannot produce
// nonsense figures.

#include <QString>
#include <QStringView>

namespace common {

// Whether a line carries GST at all: the company is registered, the ledger account carries GST
// (`GSTAPPLIES`) and the line is not zero-rated (`ZERORATED`).
struct GstFlags {
  bool registered = false;
  bool accountHasGst = false;
  bool zeroRated = false;

  [[nodiscard]] bool applies() const { return registered && accountHasGst && !zeroRated; }
};

// The GST contained in a GST-inclusive amount: amount / (100 / rate + 1). 115.00 at 15 -> 15.00.
[[nodiscard]] double gstFromInclusive(double amount, double ratePercent);

// The GST to add to a GST-exclusive amount: amount x rate / 100. 100.00 at 15 -> 15.00.
[[nodiscard]] double gstOnExclusive(double amount, double ratePercent);

// The same, zero unless `flags.applies()`.
[[nodiscard]] double gstFromInclusive(double amount, double ratePercent, const GstFlags& flags);

// A GST number as it is stored: its 8 or 9 digits in the usual groups ("49-091-850",
// "123-456-789") whatever blanks or dashes were typed between them; anything else as typed,
// trimmed.
[[nodiscard]] QString gstNumberText(QStringView typed);
[[nodiscard]] double gstOnExclusive(double amount, double ratePercent, const GstFlags& flags);

}  // namespace common
