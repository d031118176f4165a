#pragma once
// TCBCashAccountForm: the ledger accounts of one company, with adding and changing an account (its
// code, type, description, GST, profit-and-loss and active flags). It never deletes an account;
// the ledger-account settings window (CBVal.h) does. The caller sets iCoyCode, shows the window
// modally and reads bNewAcct to know whether to refresh its own account list. Accounts are stored
// by the rules of LedgerRules.h, marked company level at every save.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TCBCashAccountForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBCashAccountForm(QWidget* owner);
  ~TCBCashAccountForm() override;

  int iCoyCode = 0;       // set by the caller: the company
  bool bNewAcct = false;  // read by the caller: at least one account was added

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void changeAcctRel();
  void acctEditChange();
  void listClicked();
  void findAccount(const QString& code);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  [[nodiscard]] bool entryValid() const override { return bValidCode_; }
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query AccountsQu_{conn_};
  ui::QuerySource* source_ = nullptr;  // a child of this window
  ui::RecordButtons* buttons_ = nullptr;
  bool bValidCode_ = false;
  bool bGSTEnabled_ = false;

  QLineEdit* AcctEdit_ = nullptr;
  QLabel* DupCodeLabel_ = nullptr;  // the duplicate-code notice while adding
  QLineEdit* AcctDescEdit_ = nullptr;
  QRadioButton* IncomeRadio_ = nullptr;
  QRadioButton* ExpenseRadio_ = nullptr;
  QCheckBox* ActiveCheckBox_ = nullptr;
  QCheckBox* GSTCheckBox_ = nullptr;
  QCheckBox* InclPLCheckBox_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
};

}  // namespace cashbook
