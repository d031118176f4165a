#pragma once
// TBankOpenBalPage: the "Opening balances" page of the banks window (CBBank.h). It starts the books
// of one bank account of the company: the statement balance on the start-up date plus the deposits
// not yet on the statement (entered as deposits of the account in the register's
// deposits-not-on-statement mode, CBBnkTr.h) less the cheques written that are not on it becomes
// the account's opening balance (storeOpeningBalance, BankRules.h). An account whose opening
// balance was entered is shown read-only; one with postings but no opening balance may adopt its
// current balance.
//
// The page keeps no records of its own: the window's record buttons are off while it is in front,
// and its own "UpDate" saves. It works only when the window's caller set bLinkActive. The cheques
// not on the statement are typed until cheque entry, a window still to come, can count them.

#include <QString>
#include <QWidget>
#include <memory>

#include "data/table.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class MaskedEdit;
class Navigator;
class TableSource;
class Window;
}  // namespace ui

namespace cashbook {

class TBankOpenBalPage : public QWidget {
  Q_OBJECT

 public:
  // `window` and `conn` are the banks window's; `conn` must outlive the page's open().
  TBankOpenBalPage(ui::Window& window, data::Connection& conn);
  ~TBankOpenBalPage() override;

  // Opens the accounts of company `coyCode` for the navigator.
  void open(int coyCode);
  // Lets go of the rows before the connection closes.
  void close();
  // The page came to the front; `linkActive` is the window's bLinkActive.
  void enter(bool linkActive);
  // The accounts were changed on the accounts page.
  void reloadAccounts();

 signals:
  // An opening balance was saved.
  void saved();

 private:
  void buildLayout();
  void showCurrentAccount();
  void lookupAccount();
  void bankLeft();
  void acctLeft();
  void statementChanged();
  void recompute();
  void openingChanged();
  void depositsClicked();
  void chequesClicked();
  void pickAccount();
  void updateClicked();
  void setEntryEnabled(bool on);

  ui::Window& form_;
  data::Connection& conn_;
  data::Table accounts_;
  std::unique_ptr<ui::TableSource> source_;
  int coyCode_ = 0;
  bool linkActive_ = false;
  bool found_ = false;    // the fields name an account of the company
  bool entered_ = false;  // its opening balance was entered before (`INITBAL` not 0)
  QString refusedBank_;   // the codes last refused, so leaving a field again is quiet
  QString refusedAcct_;
  bool refusing_ = false;  // a refusal of a code is on the screen

  QLineEdit* OBBankEdit_ = nullptr;
  QLineEdit* OBAcctEdit_ = nullptr;
  QPushButton* OBAcctBtn_ = nullptr;
  QLabel* OBAcctDescLabel_ = nullptr;
  ui::MaskedEdit* OBStartDateEdit_ = nullptr;
  QLineEdit* OBStatementEdit_ = nullptr;
  QLineEdit* OBDepositsEdit_ = nullptr;
  QPushButton* OBDepositsBtn_ = nullptr;
  QLineEdit* OBChequesEdit_ = nullptr;
  QPushButton* OBChequesBtn_ = nullptr;
  QLabel* OBOpenBalLabel_ = nullptr;
  QLineEdit* OBOpenBalEdit_ = nullptr;
  QPushButton* OBUpdateBtn_ = nullptr;
  ui::Navigator* OBNavigator_ = nullptr;
};

}  // namespace cashbook
