#pragma once
// The GST return's figures: the next unfiled period of a company and the fourteen source sums
// with boxes 5 to 15 on the company's basis ("P" payments, "I" invoice, "H" hybrid). Plain
// functions without a window, so filing and the audit lists select exactly what is summed here.
// Every sum is taken in cents from rounded amounts; rows carrying the GST lock never count.

#include <QChar>
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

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

// A row a source takes, as the audit reports list it.
struct SourceRow {
  qint64 recNo = 0;  // its record number: the order it was stored in
  QString ref;       // ACCTCODE of a cash line, INVCODLINE of a note, else INVOICENO
  QString desc;      // DESC; NARRATIVE of a supplier refund or write-off
  QDate date;
  // What the return counts of it: a cash line's signed business share and business GST, a charge
  // stored whole at the business share of its lines. An adjustment row (kCashExpenseAdjustments,
  // kChargeAdjustments) shows its business amount here though box 13 takes only its GST.
  double amount = 0;
  double gst = 0;
  bool counted = true;  // false: a charge without GST, listed on invoice basis, in no box
};

using SourceRowFn = std::function<void(Source, const SourceRow&)>;

// Each row that the sources in `wanted` take from the company's rows of the period, with what
// they count of it: the selections and shares calculateReturn sums, row by row, in no set order.
// A zero-rated cash line or invoice comes once, as kCashZeroRated or kZeroRatedInvoices (the
// return counts it in kCashIncome or kInvoices as well). kCharges also brings the charges
// without GST (counted false). Only the tables the wanted sources read are read. Throws
// data::Error naming the table that will not open.
void forEachSourceRow(data::Connection& conn, int coyCode, const GstPeriod& period,
                      const std::vector<Source>& wanted, const SourceRowFn& fn);

// The sources of the company's rows dated within the period and the boxes on its basis (the
// company's GSTTYPE; any other than "I" and "H" counts as "P"). Only the sources the basis sums
// are read, the others stay 0: "P" the cash ones, "I" all but the cash ones, "H" all but the
// supplier charges. Throws data::Error naming the table that will not open.
[[nodiscard]] ReturnFigures calculateReturn(data::Connection& conn, const ReturnInput& input);

}  // namespace gst
