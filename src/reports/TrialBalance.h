#pragma once
// The trial balance of a period: TTrialBalanceForm (the dialog: period, Print, Preview) and
// TTrialBalanceReport (the layout). Every figure is a reports::BalanceFigures figure, placed in
// Debits or Credits by trialBalanceRows; "Balances" totals what printed in each column.

#include "reports/StatementDialog.h"
#include "reports/StatementLayout.h"

namespace reports {

// The report's rows for `figures` of `period`, "Balances" last.
[[nodiscard]] std::vector<StatementRow> trialBalanceRows(const BalanceFigures& figures,
                                                         const Period& period);

class TTrialBalanceReport : public StatementLayout {
 public:
  explicit TTrialBalanceReport(data::Connection& conn);

 protected:
  std::vector<StatementRow> rows(const BalanceFigures& figures) const override;
  [[nodiscard]] QString title(const QString& busName) const override;
  [[nodiscard]] QString subtitle() const override;
};

class TTrialBalanceForm : public StatementDialog {
  Q_OBJECT

 public:
  explicit TTrialBalanceForm(QWidget* owner);

 protected:
  [[nodiscard]] std::unique_ptr<StatementLayout> makeReport() override;
};

}  // namespace reports
