#pragma once
// TAcctDetForm: adds or changes one ledger account for the settings window (CBVal.h). The caller
// hands it the account to show (for "EDIT"); "Save" stores the fields by the rules of
// LedgerRules.h on the dialog's own connection and closes it with QDialog::Accepted, after which
// the caller reads its list again; "Cancel" closes it without writing.

#include <QString>

#include "cashbook/LedgerRules.h"
#include "data/connection.h"
#include "ui/window.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cashbook {

class TAcctDetForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TAcctDetForm(QWidget* owner);

  int iCoyCode = 0;   // set by the caller: the company
  QString sLinkCode;  // set by the caller: the department link ("0")
  QString sAction;    // set by the caller: "ADD" or "EDIT"
  // Set by the caller for "EDIT": the account shown (its code is the row changed).
  LedgerAccountValues account;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void showAccount(const LedgerAccountValues& a);
  void setPanelEnabled(bool on);
  void saveClicked();
  void listClicked();

  data::Connection conn_;
  QWidget* panel_ = nullptr;
  QLineEdit* AcctEdit_ = nullptr;
  QPushButton* SpeedButton1_ = nullptr;
  QLineEdit* AcctDescEdit_ = nullptr;
  QCheckBox* ActiveCheckBox_ = nullptr;
  QCheckBox* GSTCheckBox_ = nullptr;
  QCheckBox* InclPLCheckBox_ = nullptr;
  QButtonGroup* type_ = nullptr;
  QRadioButton* IncomeRadio_ = nullptr;
  QRadioButton* ExpenseRadio_ = nullptr;
  QPushButton* EditBitBtn_ = nullptr;
};

}  // namespace cashbook
