#pragma once
// TCBWizardForm: the set-up wizard for a data folder that still holds the template company. It
// shows the terms of use (`License.txt` of the data folder), then leads through three steps, each
// an ordinary maintenance window: the company, its ledger accounts, its banks and bank accounts.
// It writes nothing itself; after a step it checks that the step left rows behind.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, read
// bAgree, destroy it.
//
// Pages, each usable only once the one before it is done:
//
//   License --"I agree"--> Company --company step, a CBCntrl row--> Ledger accounts
//     --ledger step, an account of the company--> Bank Accounts ("Setup bank", "Finish")
//
// "Cancel" closes in every state. Steps can be repeated; a failed check stays on its page.

#include <QString>

#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBCntrl.h"
#include "ui/window.h"

class QPlainTextEdit;

namespace ui {
class PageControl;
}

namespace cashbook {

class TCBWizardForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBWizardForm(QWidget* owner);
  ~TCBWizardForm() override;

  // Read by the caller: the user agreed to the terms, also when the wizard was closed early.
  bool bAgree = false;
  int iPageNum = 0;  // the page in front after the last step button

  enum Page { kCompanyPage = 0, kLedgerPage = 1, kBankPage = 2, kLicensePage = 3 };

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  QWidget* page(const QString& text, const char* buttonName, const char* buttonText);
  void openTables();
  void loadTerms();
  void agreeClicked();
  void setUpCompany();
  void setupDepartment();
  void setupBank();
  void moveTo(Page p);

  data::Connection conn_;
  data::Table CBCntrlTable_{conn_, data::tables::CBCntrl::kTable, data::tables::CBCntrl::COYCODE};
  data::Table CBAccDetTable_{conn_, data::tables::CBAccDet::kTable,
                             data::tables::CBAccDet::COYCODE};
  data::Table CBBnkActTable_{conn_, data::tables::CBBnkAct::kTable,
                             data::tables::CBBnkAct::COYCODE};

  ui::PageControl* pages_ = nullptr;
  QPlainTextEdit* terms_ = nullptr;
};

}  // namespace cashbook
