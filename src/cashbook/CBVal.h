#pragma once
// TCBValidationForm: the ledger-account settings window of the settings hub and the set-up
// wizard. It lists the accounts of the company (the first `CBCntrl` row), adds and changes them
// through TAcctDetForm (CBAcDet.h), deletes those not in use, and previews the chart of accounts.
// Nothing is passed in or read back.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TCBValidationForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBValidationForm(QWidget* owner);
  ~TCBValidationForm() override;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void getAcctCoy();
  void getAccounts();
  void openDetail(bool adding);
  void deleteClicked();
  void auditClicked();

  data::Connection conn_;
  data::Query AccountsQu_{conn_};
  ui::QuerySource* source_ = nullptr;  // a child of this window
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;

  int iAcctCoyCode_ = 0;  // `COYCODE` of the company row
  int iCurrChngPg_ = 99;  // the page at the last Edit or New
};

}  // namespace cashbook
