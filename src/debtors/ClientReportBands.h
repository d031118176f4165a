#pragma once
// The pieces the client balance and payments layouts are built of: a section of one client's
// rows (a title with its two headings, one line per row, a footer with the sum), its query, and
// the page header. A section's query is opened for each client by the layout, before the
// section's rows are read; its sum is of the amounts as printed, rounded to cents, and restarts
// when the query is opened again.

#include <QString>
#include <functional>

#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace debtors {

// Letter portrait inside 10 mm margins.
inline constexpr double kClientReportWidth = 195.9;
// Where amounts stand, 30 mm wide: totals under a section's amounts line up with them.
inline constexpr double kClientAmountLeft = 122;

struct ReportSection {
  explicit ReportSection(data::Connection& conn) : query(conn) {}
  ReportSection(const ReportSection&) = delete;
  ReportSection& operator=(const ReportSection&) = delete;

  // Runs the section's statement (set on `query` with its parameters) for the next client.
  void open() {
    sum = 0;
    query.close();
    query.open();
  }

  data::Query query;
  report::QueryDataSource source{query};
  double sum = 0;
};

struct SectionDef {
  QString title, amountHeading, dateHeading, footer;
  QString codeField, descField, amountField, dateField;
  QString amountFormat = QStringLiteral("0.00");
  QString dateFormat = QStringLiteral("d mmmm yyyy");
  // The amount as printed and summed; the amount field's value when not set.
  std::function<double(const report::PrintContext&)> amount;
};

// Adds `section` as a sub-detail of `layout`: it prints for a client while `shown()` holds.
void addSection(report::Layout& layout, ReportSection& section, const SectionDef& def,
                std::function<bool()> shown);

// "Printed on :" and the date on the left, `centre()` in the middle, `pagePrefix` and the page
// number on the right.
void addClientReportHeader(report::Layout& layout, std::function<QString()> centre,
                           const QString& pagePrefix);

}  // namespace debtors
