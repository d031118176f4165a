/*
 * Builds a menu of setup steps and opens the matching window for each one. The buttons are made
 * from a table in buildLayout and tied to their handlers by position. Each handler creates its
 * window on the stack, sets what that window needs, and shows it modally, so the window is gone
 * when the handler returns.
 */
#include "cashbook/CBSetup.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "cashbook/CBBank.h"
#include "cashbook/CBCoy.h"
#include "cashbook/CBVal.h"
#include "layouts/CBInvFormat.h"
#include "ui/guard.h"

namespace cashbook {

TCBSetupForm::TCBSetupForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TCBSetupForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBSetupForm"), true);
  setBorderIcons(0);
  resize(420, 330);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(8, 8, 404, 314);
  panel->setFrameShape(QFrame::StyledPanel);
  // A plain child frame does not paint its own background, so without this the yellow set below
  // would not show.
  panel->setAutoFillBackground(true);
  QPalette yellow = panel->palette();
  yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
  panel->setPalette(yellow);

  struct Row {
    const char* guide;
    const char* name;
    const char* text;
  };
  // The order matters: the tooltip and the click handlers below pick their buttons by index in
  // this table.
  const Row rows[] = {{"First ", "CompanyBtn", "Company control"},
                      {"Second", "LedgerBtn", "Ledger accounts"},
                      {"Third", "BankBtn", "Bank settings"},
                      {"Optional", "InvoiceBtn", "Invoices/Statements"}};
  QPushButton* b[4];
  int y = 16;
  for (int i = 0; i < 4; ++i) {
    auto* guide = new QLabel(QString::fromLatin1(rows[i].guide), panel);
    guide->setGeometry(12, y + 4, 80, 22);
    b[i] = new QPushButton(QString::fromLatin1(rows[i].text), panel);
    b[i]->setObjectName(QString::fromLatin1(rows[i].name));
    b[i]->setGeometry(100, y, 170, 30);
    // The larger step after the third row leaves room for the bank list. The buttons stand at 16,
    // 56, 96 and 200; the third ends at 126, and the four 16-pixel lines run from 134 to 198.
    y += i == 2 ? 104 : 40;
  }
  // The banks window also keeps bank accounts, their opening balances and recurring entries.
  // Parts of the third step, not steps of their own: numbered on from "Third" they read as a
  // list that starts at 3.
  const char* bankSteps[] = {"- your banks", "- your bank accounts", "- opening balances",
                             "- recurring transactions"};
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel(QString::fromLatin1(bankSteps[i]), panel);
    l->setGeometry(120, 134 + i * 16, 220, 16);
  }
  b[3]->setToolTip(QStringLiteral("Modify invoice, quotes  and statement header formats"));
  auto* back = new QPushButton(QStringLiteral("Back"), panel);
  back->setObjectName(QStringLiteral("BackBtn"));
  back->setGeometry(100, 270, 170, 30);

  ui::onClicked(b[0], this, [this] { companyClicked(); });
  ui::onClicked(b[1], this, [this] { ledgerClicked(); });
  ui::onClicked(b[2], this, [this] { banksClicked(); });
  ui::onClicked(b[3], this, [this] { invoiceClicked(); });
  // Back closes the menu with an accepted result.
  connect(back, &QPushButton::clicked, this, &QDialog::accept);
}

void TCBSetupForm::companyClicked() {
  TCBCompanyForm company(this);
  ui::showModal(company);
}

void TCBSetupForm::ledgerClicked() {
  cashbook::TCBValidationForm ledger(this);
  ui::showModal(ledger);
}

void TCBSetupForm::invoiceClicked() {
  layouts::TInvoiceFormatForm format(this);
  format.setWindowTitle(QStringLiteral("Modify invoice and statement headers."));
  // Of the windows opened from this menu, this is the one that is handed the company number.
  format.iCoyCode = iCoyCode;
  ui::showModal(format);
}

void TCBSetupForm::banksClicked() {
  cashbook::TBankMainForm banks(this);
  banks.setWindowTitle(QStringLiteral("Setting up your bank(s) and bank account(s)."));
  banks.bLinkActive = true;
  ui::showModal(banks);
}

}  // namespace cashbook
