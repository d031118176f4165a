#pragma once
// The frame the trial balance, the balance sheet and the revenue and income statements share: an A4
// portrait page with "Printed on :" and the page number, two title lines, column captions and the
// rows a layout builds from reports::BalanceFigures (or, through readRows, other figures) when the
// report starts (read once, before the first band prints). Rows are texts as printed: a column
// total is the sum of what printed in it.

#include <QDate>
#include <QString>
#include <vector>

#include "data/connection.h"
#include "report/data_source.h"
#include "report/layout.h"
#include "reports/PeriodSums.h"

namespace reports {

struct StatementRow {
  enum class Kind { Heading, Line, Total };
  Kind kind = Kind::Line;
  QString code;
  QString caption;
  QString inner;   // an item's detail, outside the column totals
  QString first;   // Debits, or the balance sheet's amounts
  QString second;  // Credits
};

// "0.00" with its sign, and "(x)" for a negative figure.
[[nodiscard]] QString signedMoney(double v);
[[nodiscard]] QString bracketedMoney(double v);

// The private shares of the books' lines, owner's drawings, as the trial balance and the balance
// sheet caption them.
inline const QString kDrawingsCaption = QStringLiteral("Owner's drawings :");

class StatementLayout : public report::Layout {
 public:
  // Set by the dialog.
  int iCoyCode = 0;
  QString sLinkCode;
  QDate dFromDate;
  QDate dToDate;

 protected:
  // `conn`: connected; it must outlive the layout. Empty captions leave the columns unnamed;
  // `reportName`, when given, prints in the page header.
  StatementLayout(data::Connection& conn, const QString& firstCaption, const QString& secondCaption,
                  const QString& reportName = {});

  // The rows as printed; by default those of the period's balance figures.
  virtual std::vector<StatementRow> readRows();
  virtual std::vector<StatementRow> rows(const BalanceFigures& figures) const;
  [[nodiscard]] virtual QString title(const QString& busName) const = 0;
  [[nodiscard]] virtual QString subtitle() const = 0;

  data::Connection& conn_;

 private:
  void start();

  report::MemoryDataSource rows_;
  QString busName_;
};

}  // namespace reports
