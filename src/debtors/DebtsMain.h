#pragma once
// TDebtorsMainForm: the debtors hub. Lists the company's invoices still owed (outstanding above
// 0.00 at cents and not written off in full) by due date, and opens the outstanding-invoice
// report, the aged debtors dialog, the statements-by-age window and the overdue dialog for the
// client of the selected row. The list is read again whenever the hub is activated and after
// each window it opened closes, so it shows what those windows (or another user) changed.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace debtors {

class TDebtorsMainForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TDebtorsMainForm(QWidget* owner);
  ~TDebtorsMainForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void readList();
  void outstandingClicked();
  void agedClicked();
  void statementsClicked();
  void overdueClicked();

  data::Connection conn_;
  data::Query DebtorsQu_{conn_};
  ui::QuerySource* source_ = nullptr;
  ui::BandedGrid* DBGrid1_ = nullptr;
};

}  // namespace debtors
