#pragma once
// TAgedCreditorsForm: the aged creditors dialog. "&Payments due by : " is today when the dialog
// opens and again each time a preview from it closes; each Print or Preview ages what the company
// owes its suppliers to that date and prints or previews TAgedCredReportForm over the run
// (debtors/AgedDialog.h).
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include "debtors/AgedDialog.h"

namespace suppliers {

class TAgedCreditorsForm : public debtors::AgedDialog {
  Q_OBJECT

 public:
  explicit TAgedCreditorsForm(QWidget* owner);

 protected:
  debtors::AgedFill build(data::Connection& conn, const QDate& toDate) override;
  std::unique_ptr<debtors::AgedLayout> makeLayout() override;
};

}  // namespace suppliers
