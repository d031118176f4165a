#pragma once
// TDebtorsStatementForm: the statements of an aged debtors run, one per client whose row the run
// wrote into `TACdebt` under its key, each from a new page with its own totals and slip. A
// statement lists the invoices due up to the date, but counts every invoice, receipt, write-off
// and note of the client whatever its date; "Statement" and the company's address lines open
// each client's band, and the logo prints whenever `logo.bmp` is there, on letterhead too. The
// statements-by-age window makes it.

#include "layouts/AccountStatement.h"

namespace layouts {

class TDebtorsStatementForm : public AccountStatement {
 public:
  explicit TDebtorsStatementForm(QWidget* owner);

  // Inputs (and those of the bases: iCoyCode, bInclPayment, bInclSlip, bLetterHead).
  QString sKeyCode;  // the run's key; empty: no page
  QDate dtToDate;

 protected:
  void prepareRows() override;
  void startClient(const report::PrintContext& c) override;
  void applyHeaderLayout() override;
  [[nodiscard]] bool logoFileOnly() const override { return true; }

 private:
  data::Query runQu_{connection()};
  report::QueryDataSource runRows_{runQu_};
  report::MemoryDataSource noRows_;
};

}  // namespace layouts
