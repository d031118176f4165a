/*
 * Builds the banks window: four tabbed pages that share one connection, with a column of record
 * buttons beside them. Construction only lays the window out and wires the signals; the first
 * activation connects, finds the active company and opens the pages. Saves made through the
 * buttons, the recurring page or the opening-balance page set bUpdated for the caller to read.
 * Closing makes the pages let go of their rows before the connection goes.
 */
#include "cashbook/CBBank.h"

#include <QPushButton>

#include "cashbook/CBBank_AcctPage.h"
#include "cashbook/CBBank_BankPage.h"
#include "cashbook/CBBank_OpenBalPage.h"
#include "cashbook/CBBank_RecurPage.h"
#include "data/company.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/record_buttons.h"
#include "ui/record_page.h"
#include "ui/widgets.h"

namespace cashbook {

TBankMainForm::TBankMainForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TBankMainForm::~TBankMainForm() = default;

void TBankMainForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BankMainForm"));
  setCloseRefusal(QStringLiteral("Cannot exit.  Save or cancel first!"));
  setWindowTitle(QStringLiteral("Maintain Bank"));
  resize(720, 520);

  PageControl1_ = new ui::PageControl(this);
  PageControl1_->setObjectName(QStringLiteral("PageControl1"));
  PageControl1_->setGeometry(8, 8, 590, 504);
  bankPage_ = new TBankPage(*this, conn_);
  acctPage_ = new TBankAcctPage(*this, conn_);
  PageControl1_->addTab(bankPage_, QStringLiteral("Bank Information"));
  PageControl1_->addTab(acctPage_, QStringLiteral("Bank Account(s)"));
  // Tab positions follow the order of the addTab calls and must match enum Page: this page is
  // added third, so its index is 2, the kOpenBalPage that the tab handler below tests for.
  openBalPage_ = new TBankOpenBalPage(*this, conn_);
  PageControl1_->addTab(openBalPage_, QStringLiteral("Opening balances"));
  recurPage_ = new TBankRecurPage(*this, conn_);
  PageControl1_->addTab(recurPage_, QStringLiteral("Recurring Transactions"));

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "NewBitBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                            {612, 40, 96, 30}, {0, 40});
  buttons_->setSaveRefusal(
      QStringLiteral("Save did not succeed - make sure you have entered all the key fields!"));
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  connect(buttons_, &ui::RecordButtons::saved, this, [this] { bUpdated = true; });
  connect(recurPage_, &TBankRecurPage::scheduleSaved, this, [this] { bUpdated = true; });
  connect(openBalPage_, &TBankOpenBalPage::saved, this, [this] { bUpdated = true; });
  // The opening-balance page moves over the accounts the accounts page keeps.
  connect(buttons_, &ui::RecordButtons::saved, openBalPage_, &TBankOpenBalPage::reloadAccounts);
  connect(buttons_, &ui::RecordButtons::deleted, openBalPage_, &TBankOpenBalPage::reloadAccounts);
  pages_ = new ui::RecordPages(*PageControl1_, *buttons_);
  // Entering the page waits for the first activation, because until then the connection is not
  // made and the page has not been opened.
  ui::on(PageControl1_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == kOpenBalPage && initialised_) openBalPage_->enter(bLinkActive);
  });
  ui::installFocusHighlight(*this);
}

void TBankMainForm::onActivate() {
  // A window can be activated many times while it is open; running the rest again would jump back
  // to the bank page and reopen every page under the user.
  if (initialised_) return;
  initialised_ = true;
  bUpdated = false;
  PageControl1_->setCurrentIndex(kBankPage);
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readActiveCompany(conn_);
  bankPage_->open();
  // Without an active company the code is 0, and the accounts page then filters on company 0.
  acctPage_->open(company ? company->coyCode : 0);
  recurPage_->open(company ? company->coyCode : 0);
  openBalPage_->open(company ? company->coyCode : 0);
  // The fields are filled only once the pages are open; the opening-balance page is left out here
  // because it is filled through enter() when its tab comes to the front.
  bankPage_->display();
  acctPage_->display();
  recurPage_->display();
  pages_->update();
}

void TBankMainForm::onClose() {
  bankPage_->close();
  acctPage_->close();
  recurPage_->close();
  openBalPage_->close();
  conn_.disconnect();
}

}  // namespace cashbook
