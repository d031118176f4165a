#pragma once
// The GST return's figures: the next unfiled period of a company and the fourteen source sums
// with boxes 5 to 15 on the company's basis ("P" payments, "I" invoice, "H" hybrid). Plain
// functions without a window, so filing and the audit lists select exactly what is summed here.
// Every sum is taken in cents from rounded amounts; rows carrying the GST lock never count.

#include <QChar>
#include <QDate>
#include <array>
#include <optional>

#include "data/connection.h"

namespace gst {

struct GstPeriod {
  QDate start;
  QDate end;
};

// The end of a period of `months` months (below 1 counts as 1) starting on `start`: the last
// day of the month `months` - 1 months after `start`'s month.
[[nodiscard]] QDate periodEnd(const QDate& start, int months);

// The period after the return ending `lastFiledEnd`; with none filed, the last whole period of
// `months` months ending before `today`'s month.
[[nodiscard]] GstPeriod nextPeriod(const std::optional<QDate>& lastFiledEnd, int months,
                                   const QDate& today);

// The end of the company's most recently filed return (its last `CBGst` row in filing order).
[[nodiscard]] std::optional<QDate> lastFiledEnd(data::Connection& conn, int coyCode);

// The return and its payment are due 28 days after the period ends.
[[nodiscard]] inline QDate dueDate(const QDate& end) { return end.addDays(28); }

enum class Source {
  kCashIncome,
  kCashZeroRated,
  kCashExpenses,
  kCashExpenseAdjustments,  // GST only
  kInvoices,
  kZeroRatedInvoices,
  kClientDebits,
  kClientCredits,
  kSupplierDebits,
  kSupplierCredits,
  kSupplierRefunds,
  kWriteOffs,
  kCharges,
  kChargeAdjustments,  // GST only
};
inline constexpr int kSourceCount = 14;

struct SourceSum {
  double amount = 0;
  double gst = 0;
};

struct Sources {
  std::array<SourceSum, kSourceCount> sums{};
  [[nodiscard]] SourceSum& operator[](Source s) { return sums[size_t(s)]; }
  [[nodiscard]] const SourceSum& operator[](Source s) const { return sums[size_t(s)]; }
};

// Boxes 5 to 15 of the return, by box number.
struct Boxes {
  std::array<double, 16> box{};
  [[nodiscard]] double& operator[](int n) { return box[size_t(n)]; }
  [[nodiscard]] double operator[](int n) const { return box[size_t(n)]; }
};

struct ReturnInput {
  int coyCode = 0;
  GstPeriod period;
  double box9 = 0;              // typed adjustment to GST collected (ignored on invoice basis)
  double manualAdjustment = 0;  // added to box 13
};

struct ReturnFigures {
  QChar basis;  // the company's GSTTYPE: 'P', 'I' or 'H'
  Sources sources;
  Boxes boxes;
};

// The boxes from the source sums on `basis`.
[[nodiscard]] Boxes boxesFrom(const Sources& sources, QChar basis, double box9,
                              double manualAdjustment);

// The sources of the company's rows dated within the period and the boxes on its basis (the
// company's GSTTYPE; any other than "I" and "H" counts as "P"). Only the sources the basis sums
// are read, the others stay 0: "P" the cash ones, "I" all but the cash ones, "H" all but the
// supplier charges. Throws data::Error naming the table that will not open.
[[nodiscard]] ReturnFigures calculateReturn(data::Connection& conn, const ReturnInput& input);

}  // namespace gst
