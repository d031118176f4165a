#pragma once
// The balance sheet at the end of a period: TBalanceDiaForm (the dialog: period, Print, PreView)
// and TBalanceSheetReport (the layout). Every figure is a reports::BalanceFigures figure, placed
// by balanceSheetRows; "Other equity" makes up what the assets exceed, so both totals agree.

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
