#pragma once
// TBankMainForm: banks and the active company's bank accounts, on pages of one window with one
// column of buttons (Exit, New, Edit, Cancel, Save, Delete) that act on the page in front.
// The opening-balance and recurring-transaction pages are present but not yet in use.
//
// Calling contract: create it with the caller as owner, set its caption and bLinkActive, show it
// through ui::showModal, read bUpdated, destroy it. It works on the company of the first `CBCntrl`
// row and has no company field.
//
// Mode, per page in front (ui::EditState): New -> adding, Edit -> editing; Save (when it wrote)
// and Cancel -> browsing. While adding or editing only the page in front can be used and the
// window refuses to close. The keys it keeps are those of BankKeys.h.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBCntrl.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class PageControl;
class TableSource;
}  // namespace ui

namespace cashbook {

class TBankMainForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TBankMainForm(QWidget* owner);
  ~TBankMainForm() override;

  bool bLinkActive = false;  // set by the caller: the opening-balance page may be used
  bool bUpdated = false;     // read by the caller: something was saved
  QString sNameString;       // set by some callers; not used

  enum Page { kBankPage = 0, kAcctPage = 1, kOpenBalPage = 2, kRecurPage = 3 };

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  QWidget* buildBankPage();
  QWidget* buildAcctPage();
  void openTables();
  void changeControls();
  void pageChanged();

  void newClicked();
  void editClicked();
  void cancelClicked();
  void saveClicked();
  void deleteClicked();

  // Bank page.
  void displayBank();
  void clearBank();
  void bankCodeChanged();
  bool saveBank();
  void deleteBank();
  // Accounts page.
  void displayAccount();
  void clearAccount();
  void acctBankChanged();
  void acctNoChanged();
  void defaultClicked(bool on);
  bool saveAccount();
  void deleteAccount();
  void pickBank();

  [[nodiscard]] bool entryValid() const;

  data::Connection conn_;
  data::Table CBCntrlTable_{conn_, data::tables::CBCntrl::kTable, data::tables::CBCntrl::COYCODE};
  data::Table BankTable_{conn_, data::tables::CBBkHdr::kTable, data::tables::CBBkHdr::BANKCODE};
  data::Table BankChkTable_{conn_, data::tables::CBBkHdr::kTable, data::tables::CBBkHdr::BANKCODE};
  data::Table AcctTable_{conn_, data::tables::CBBnkAct::kTable, data::tables::CBBnkAct::COYCODE};
  data::Table AcctChkTable_{conn_, data::tables::CBBnkAct::kTable, data::tables::CBBnkAct::ACCTNO};
  data::Table BankAcctsTable_{conn_, data::tables::CBBnkAct::kTable,
                              data::tables::CBBnkAct::BANKCODE};
  data::Table DefaultChkTable_{conn_, data::tables::CBBnkAct::kTable,
                               data::tables::CBBnkAct::COYCODE};
  data::Table TranTable_{conn_, data::tables::CBBnkTr::kTable, data::tables::CBBnkTr::BANKLINK};
  std::unique_ptr<ui::TableSource> bankSource_;
  std::unique_ptr<ui::TableSource> acctSource_;

  int coyCode_ = 0;
  bool initialised_ = false;
  bool displaying_ = false;  // fields are being filled from a row, not typed
  bool bankValid_ = false;   // bank page: the code may be saved
  bool acctBankOk_ = true;   // accounts page: the bank code is empty or on file
  bool acctNoOk_ = true;     // accounts page: the new number is not in use

  ui::PageControl* PageControl1_ = nullptr;
  QPushButton* ExitBitBtn_ = nullptr;
  QPushButton* NewBitBtn_ = nullptr;
  QPushButton* EditBitBtn_ = nullptr;
  QPushButton* CancelBitBtn_ = nullptr;
  QPushButton* SaveBitBtn_ = nullptr;
  QPushButton* DeleteBitBtn_ = nullptr;

  // Bank page.
  QLineEdit* BankCodeEdit_ = nullptr;
  QLabel* DupCodeLabel_ = nullptr;
  QLineEdit* BankNameEdit_ = nullptr;
  QLineEdit* BranchEdit_ = nullptr;
  QLineEdit* PostAddrEdit_[3] = {};
  QLineEdit* PhyAddrEdit_[3] = {};
  QLineEdit* PostCodeEdit_ = nullptr;
  QLineEdit* PhoneEdit_ = nullptr;
  QLineEdit* FaxEdit_ = nullptr;
  QLineEdit* EmailEdit_ = nullptr;
  QLineEdit* ContactEdit_ = nullptr;
  QLabel* DefAcctLabel_ = nullptr;
  QLineEdit* DefAcctEdit_ = nullptr;
  ui::Navigator* BankNav_ = nullptr;

  // Accounts page.
  QLineEdit* AcctBankEdit_ = nullptr;
  QPushButton* BankLookupBtn_ = nullptr;
  QLabel* AcctBankNameLabel_ = nullptr;
  QLineEdit* AcctNoEdit_ = nullptr;
  QCheckBox* DefaultCheckBox_ = nullptr;
  QLineEdit* AcctDescEdit_ = nullptr;
  QLineEdit* LastChqEdit_ = nullptr;
  QLineEdit* LastTranEdit_ = nullptr;
  QCheckBox* ODCheckBox_ = nullptr;
  QLabel* ODAmountLabel_ = nullptr;
  QLineEdit* ODAmountEdit_ = nullptr;
  ui::BandedGrid* AcctGrid_ = nullptr;
  ui::Navigator* AcctNav_ = nullptr;
};

}  // namespace cashbook
