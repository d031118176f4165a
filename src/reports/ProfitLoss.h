#pragma once
// The revenue and income statements of a period: TProfitandLostForm (the dialog: period, three
// boxes, Print, PreView), TBusinessRevenueReport (accounts' lines summed as the boxes say) and
// TProfitLossDepReport (the balance figures' profit and loss: its "Net revenue : " is the balance
// sheet's earnings).

#include "reports/StatementDialog.h"
#include "reports/StatementLayout.h"

class QCheckBox;

namespace reports {

// The revenue statement's rows: income lines and "Total Income :" in the first column, expense
// lines, "Total Expenses" and "Net revenue : " in the second. `taxableOnly` keeps profit-and-loss
// accounts only.
[[nodiscard]] std::vector<StatementRow> revenueStatementRows(const StatedFigures& figures,
                                                             bool excludeTax, bool taxableOnly);
[[nodiscard]] std::vector<StatementRow> revenueStatementRows(const PeriodFigures& figures,
                                                             bool excludeTax, bool taxableOnly);

// The income statement's rows for `figures` of `period`, in the same columns.
[[nodiscard]] std::vector<StatementRow> incomeStatementRows(const BalanceFigures& figures,
                                                            const Period& period);

class TBusinessRevenueReport : public StatementLayout {
 public:
  explicit TBusinessRevenueReport(data::Connection& conn);
  bool bExcludeTax = false;
  bool bTaxableOnly = false;

 protected:
  std::vector<StatementRow> readRows() override;
  [[nodiscard]] QString title(const QString& busName) const override;
  [[nodiscard]] QString subtitle() const override;
};

class TProfitLossDepReport : public StatementLayout {
 public:
  explicit TProfitLossDepReport(data::Connection& conn);

 protected:
  std::vector<StatementRow> rows(const BalanceFigures& figures) const override;
  [[nodiscard]] QString title(const QString& busName) const override;
  [[nodiscard]] QString subtitle() const override;
};

class TProfitandLostForm : public StatementDialog {
  Q_OBJECT

 public:
  explicit TProfitandLostForm(QWidget* owner);

 protected:
  [[nodiscard]] std::unique_ptr<StatementLayout> makeReport() override;

 private:
  QCheckBox* CheckBox3_ = nullptr;  // "Exclude G.S.T."
  QCheckBox* CheckBox4_ = nullptr;  // "Taxable entries only"
  QCheckBox* CheckBox5_ = nullptr;  // the income statement
};

}  // namespace reports
