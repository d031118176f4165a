#pragma once
// TYTDActuals: the monthly actuals layout, A4 landscape. It prints the work rows of one run
// (reports/ActualsRun.h): the header row's title, period and column headings, then the sections
// "Income", "Expenses" and "Overheads" (a section without rows is left out), each account's
// description above its twelve months and year-to-date total, each section's totals, and the
// balance of income less expenses and overheads. A run key without a header row prints no figures.

#include <QString>
#include <QStringList>

#include "data/connection.h"
#include "report/data_source.h"
#include "report/layout.h"

namespace reports {

class TYTDActuals : public report::Layout {
 public:
  // `conn`: connected; it must outlive the layout.
  explicit TYTDActuals(data::Connection& conn);

  QString sKeyCode;  // set by the dialog: the run key as stored

 private:
  void start();

  data::Connection& conn_;
  report::MemoryDataSource rows_;
  bool bCanPrint = false;
  QString busName_;
  QString fromTo_;
  QStringList captions_;  // the twelve month headings and the total's
};

}  // namespace reports
