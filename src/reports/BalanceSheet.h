#pragma once
// The balance sheet at the end of a period: TBalanceDiaForm (the dialog: period, Print, PreView)
// and TBalanceSheetReport (the layout). Every figure is a reports::BalanceFigures figure, placed
// by balanceSheetRows; "Other equity" is what the trial balance brings forward, and the owner's
// drawings lower the equity, so both totals agree when the books do (nothing is made up to them).

#include "reports/StatementDialog.h"
#include "reports/StatementLayout.h"

namespace reports {

[[nodiscard]] std::vector<StatementRow> balanceSheetRows(const BalanceFigures& figures);

class TBalanceSheetReport : public StatementLayout {
 public:
  explicit TBalanceSheetReport(data::Connection& conn);

 protected:
  std::vector<StatementRow> rows(const BalanceFigures& figures) const override;
  [[nodiscard]] QString title(const QString& busName) const override;
  [[nodiscard]] QString subtitle() const override;
};

class TBalanceDiaForm : public StatementDialog {
  Q_OBJECT

 public:
  explicit TBalanceDiaForm(QWidget* owner);

 protected:
  [[nodiscard]] std::unique_ptr<StatementLayout> makeReport() override;
};

}  // namespace reports
