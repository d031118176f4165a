#pragma once
// The frame the aged debtors and aged creditors reports share (A4 landscape): the rows of one run
// of `TACdebt` (debtors/AgedRun.h) by `CLIENTDESC`, each with its four column balances and the
// amount due as "0.00", and "Totals" under them. The current column prints `AMOUNTDUE` less the
// other three, at cents, since the stored `CURRENT` holds whole units only: every row and the
// totals add up. Prints its headings and zero totals when the run has no rows. Each render
// connects and reads the run's rows again, so the run's rows must stay until the report is done.

#include <QDate>
#include <QString>
#include <array>

#include "data/connection.h"
#include "data/query.h"
#include "debtors/AgedRun.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace debtors {

class AgedLayout : public report::Layout {
 public:
  int iCoyCode = 0;  // the company
  QString sKeyCode;  // the run whose rows print
  QDate dToDate;     // the date the run was made to, printed in the title

  ~AgedLayout() override;

 protected:
  // `title` is followed by the to-date; `columns` gives the amount columns left to right, after
  // the column of `partyHeading`.
  AgedLayout(const QString& title, const QString& partyHeading,
             const std::array<AgeColumn, 4>& columns);

 private:
  void openData();
  // The balances of the row printing, the current one as printed.
  [[nodiscard]] std::array<double, 5> rowAmounts(const report::PrintContext& c) const;

  QString title_;
  QString busName_;
  std::array<double, 5> row_{};     // by AgeColumn, then the amount due
  std::array<double, 5> totals_{};  // of the rows printed so far
  data::Connection conn_;
  data::Query RowsQu_{conn_};
  report::QueryDataSource source_{RowsQu_};
};

}  // namespace debtors
