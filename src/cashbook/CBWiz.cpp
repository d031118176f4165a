/*
 * Leads the user through the licence, the company, the ledger accounts and the banks as pages of
 * one window. All but the licence page start disabled. The company and ledger steps each open a
 * modal window, then look in the tables for a result, and only a result makes moveTo enable and
 * show the next page. The tables decide, not how the modal window was closed, so a step already
 * done can be passed again without saving anything. Finish accepts the wizard and Cancel rejects
 * it.
 */
#include "cashbook/CBWiz.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cashbook/CBBank.h"
#include "cashbook/CBCoy.h"
#include "cashbook/CBVal.h"
#include "common/cp1252.h"
#include "common/folder_file.h"
#include "data/company.h"
#include "data/tables/CBCntrl.h"
#include "data/template_folder.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace cashbook {

namespace CBCntrl = data::tables::CBCntrl;

TCBWizardForm::TCBWizardForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBWizardForm::~TCBWizardForm() = default;

// Builds a page with no parent; addTab takes it over. The items sit in the order label, button,
// stretch. The button is later found by its object name, so `buttonName` must match the name
// searched for in buildLayout.
QWidget* TCBWizardForm::page(const QString& text, const char* buttonName, const char* buttonText) {
  auto* w = new QWidget;
  auto* lay = new QVBoxLayout(w);
  auto* label = new QLabel(text, w);
  label->setWordWrap(true);
  lay->addWidget(label);
  auto* b = new QPushButton(QString::fromLatin1(buttonText), w);
  b->setObjectName(QString::fromLatin1(buttonName));
  b->setFixedWidth(160);
  lay->addWidget(b);
  lay->addStretch(1);
  return w;
}

void TCBWizardForm::buildLayout() {
  setWindowTitle(QStringLiteral("Tarvex Korvin set up Wizard"));
  setBorderIcons(0);
  resize(600, 440);

  pages_ = new ui::PageControl(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setGeometry(8, 8, 584, 380);
  // The order of the addTab calls fixes the page indexes, and the page constants must agree with
  // it: the buttons are looked up through pages_->widget with those constants. The licence is
  // added last although it is the first page shown.
  pages_->addTab(page(QStringLiteral("Press \"Company setup\" to open the company set-up form. "
                                     "Enter your business name, address, contact details and "
                                     "G.S.T. settings, then save them. At least one company must "
                                     "be completed before you can go on to the next step."),
                      "Button1", "Company setup"),
                 QStringLiteral("Company"));
  pages_->addTab(page(QStringLiteral("Press \"Ledger accounts\" to open the accounts set-up "
                                     "form and add the accounts your business needs: its "
                                     "income, its expenses, and what it owns and owes. A new "
                                     "company starts with none."),
                      "Button2", "Ledger accounts"),
                 QStringLiteral("Ledger accounts"));
  QWidget* bank = page(QStringLiteral("Have your latest bank statements at hand: you will need "
                                      "your bank account numbers and their opening balances. "
                                      "Press \"Setup bank\" to enter your banks and bank "
                                      "accounts, then \"Finish\"."),
                       "Button5", "Setup bank");
  auto* finish = new QPushButton(QStringLiteral("Finish"), bank);
  finish->setObjectName(QStringLiteral("Button7"));
  finish->setFixedWidth(160);
  // Index 2 is the place of the stretch, after the label at 0 and the button at 1, so Finish lands
  // directly under "Setup bank" and the stretch stays last.
  static_cast<QVBoxLayout*>(bank->layout())->insertWidget(2, finish);
  pages_->addTab(bank, QStringLiteral("Bank Accounts"));

  auto* licence = new QWidget;
  auto* lay = new QVBoxLayout(licence);
  terms_ = new QPlainTextEdit(licence);
  terms_->setObjectName(QStringLiteral("Memo1"));
  terms_->setReadOnly(true);
  terms_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lay->addWidget(terms_, 1);
  auto* agree = new QPushButton(QStringLiteral("I agree"), licence);
  agree->setObjectName(QStringLiteral("Button4"));
  agree->setFixedWidth(160);
  lay->addWidget(agree);
  pages_->addTab(licence, QStringLiteral("License"));

  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Button3"));
  cancel->setGeometry(8, 400, 100, 28);

  ui::onClicked(agree, this, [this] { agreeClicked(); });
  ui::onClicked(pages_->widget(kCompanyPage)->findChild<QPushButton*>(QStringLiteral("Button1")),
                this, [this] {
                  setUpCompany();
                  // Read after the step has run: it holds the next page if the step succeeded and
                  // this page if it was refused.
                  iPageNum = pages_->currentIndex();
                });
  ui::onClicked(pages_->widget(kLedgerPage)->findChild<QPushButton*>(QStringLiteral("Button2")),
                this, [this] {
                  setupDepartment();
                  iPageNum = pages_->currentIndex();
                });
  ui::onClicked(bank->findChild<QPushButton*>(QStringLiteral("Button5")), this,
                [this] { setupBank(); });
  connect(finish, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The licence page is made current before the other three are disabled, so the page on view is not
// one of those being disabled. Each activation clears the agreement and locks the steps again.
void TCBWizardForm::onActivate() {
  openTables();
  moveTo(kLicensePage);
  bAgree = false;
  loadTerms();
  for (int p : {kCompanyPage, kLedgerPage, kBankPage}) pages_->setPageEnabled(p, false);
}

// The company table is opened first because the other two are linked to it by COYCODE and follow
// its current row. That is why the later test for an empty account table concerns this company
// alone.
void TCBWizardForm::openTables() {
  conn_.setHideDeleted(true);
  conn_.connect();
  CBCntrlTable_.open();
  for (data::Table* t : {&CBAccDetTable_, &CBBnkActTable_}) {
    t->setMasterLink(CBCntrlTable_, CBCntrl::COYCODE);
    t->open();
  }
}

// The file name is matched without regard to case, which matters where the file system tells the
// cases apart. The text is decoded as Windows-1252 and its line ends reduced to a single newline.
// A file that is found but cannot be opened gives the same message as a missing one.
void TCBWizardForm::loadTerms() {
  const auto file = common::findFileCaseBlind(conn_.folder(), QStringLiteral("License.txt"));
  QFile f(file ? QString::fromStdString(file->string()) : QString());
  if (file && f.open(QIODevice::ReadOnly)) {
    terms_->setPlainText(
        common::fromCp1252(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return;
  }
  terms_->setPlainText(
      QStringLiteral("The terms of use (License.txt) could not be found in the data folder."));
}

// Pages are only unlocked here, never locked, so the steps already passed stay open for another
// visit.
void TCBWizardForm::moveTo(Page p) {
  pages_->setPageEnabled(p, true);
  pages_->setCurrentIndex(p);
}

void TCBWizardForm::agreeClicked() {
  moveTo(kCompanyPage);
  bAgree = true;
}

// The inner block destroys the company window before the tables are read again. Reopening picks up
// what was saved, and first() puts the master table on its first row, which the linked tables
// follow. If the window is closed with the template's name unchanged, the step is refused and the
// page stays.
void TCBWizardForm::setUpCompany() {
  {
    TCBCompanyForm company(this);
    ui::showModal(company);
  }
  CBCntrlTable_.reopen();
  CBCntrlTable_.first();
  // The template's company row is always there; the company exists once it has been named.
  const auto company = data::readActiveCompany(conn_);
  if (!company || company->busName.trimmed() == QLatin1String(data::kTemplateBusinessName)) {
    ui::refuse(this, QStringLiteral("No Company created!"));
    return;
  }
  moveTo(kLedgerPage);
}

void TCBWizardForm::setupDepartment() {
  {
    cashbook::TCBValidationForm ledger(this);
    ui::showModal(ledger);
  }
  // The ledger window works on a connection of its own, so this table is reopened to see the
  // accounts added there. One account is enough to go on.
  CBAccDetTable_.reopen();
  CBAccDetTable_.first();
  if (CBAccDetTable_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No ledger accounts created!"));
    return;
  }
  moveTo(kBankPage);
}

// Shows no other page afterwards: the user stays here, may open the banks again, and leaves by
// Finish or Cancel.
void TCBWizardForm::setupBank() {
  // No check follows: a company may keep its banks later, from the settings hub.
  cashbook::TBankMainForm banks(this);
  banks.setWindowTitle(QStringLiteral("Setting up bank(s) and bank account(s)."));
  // The page's text asks for the opening balances; the company they belong to is saved by now.
  const auto company = data::readActiveCompany(conn_);
  // The test for a company comes first because the name can only be read when a row was found;
  // without one the flag is false.
  banks.bLinkActive = company && company->busName.trimmed() != data::kTemplateBusinessName;
  ui::showModal(banks);
}

void TCBWizardForm::onClose() {
  // The linked tables close before the company table they depend on, the reverse of openTables,
  // and the connection goes last.
  for (data::Table* t : {&CBBnkActTable_, &CBAccDetTable_, &CBCntrlTable_}) t->close();
  conn_.disconnect();
}

}  // namespace cashbook
