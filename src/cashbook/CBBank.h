#pragma once
// TBankMainForm: banks and the active company's bank accounts, on pages of one window with one
// column of record buttons (Exit, New, Edit, Cancel, Save, Delete) that act on the page in front
// (ui::RecordPages): the bank page (CBBank_BankPage.h), the accounts page (CBBank_AcctPage.h) and
// the recurring-transaction page (CBBank_RecurPage.h). The opening-balance page
// (CBBank_OpenBalPage.h) has its own "UpDate" button and works only with bLinkActive.
//
// Calling contract: create it with the caller as owner, set its caption and bLinkActive, show it
// through ui::showModal, read bUpdated, destroy it. It works on the company of the first `CBCntrl`
// row and has no company field. While adding or editing only the page in front can be used and
// the window refuses to close.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

namespace ui {
class PageControl;
class RecordButtons;
class RecordPages;
}  // namespace ui

namespace cashbook {

class TBankAcctPage;
class TBankOpenBalPage;
class TBankPage;
class TBankRecurPage;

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

  data::Connection conn_;
  bool initialised_ = false;
  ui::PageControl* PageControl1_ = nullptr;
  TBankPage* bankPage_ = nullptr;  // children of the page control
  TBankAcctPage* acctPage_ = nullptr;
  TBankRecurPage* recurPage_ = nullptr;
  TBankOpenBalPage* openBalPage_ = nullptr;
  ui::RecordButtons* buttons_ = nullptr;
  ui::RecordPages* pages_ = nullptr;
};

}  // namespace cashbook
