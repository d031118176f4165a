#pragma once
// TClientAgedDebtorsForm: the aged debtors dialog. "Due date ending :" is today when the dialog
// opens and keeps the date chosen after a preview; each Print or Preview ages the company's
// debtors to that date and prints or previews TAgedDebtReportForm over the run
// (debtors/AgedDialog.h). It has no close box: "Exit" closes it.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include "debtors/AgedDialog.h"

namespace debtors {

class TClientAgedDebtorsForm : public AgedDialog {
  Q_OBJECT

 public:
  explicit TClientAgedDebtorsForm(QWidget* owner);

 protected:
  AgedFill build(data::Connection& conn, const QDate& toDate) override;
  std::unique_ptr<AgedLayout> makeLayout() override;
};

}  // namespace debtors
