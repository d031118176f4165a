/*
 * Lets the user choose one of the company's bank accounts and banks a single receipt into it. On
 * activation the window opens a filtered account table on the caller's connection and puts a
 * source over it for the navigator. showAccount copies the current row into the read-only fields,
 * and depositClicked takes the bank code and account number back from those fields. The write
 * itself is left to bankReceipt.
 */
#include "debtors/CBBnkPay.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/CBAcLst.h"
#include "common/link_key.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/Tranjou.h"
#include "debtors/ReceiptBanking.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace debtors {

namespace CBBnkAct = data::tables::CBBnkAct;
namespace Tranjou = data::tables::Tranjou;

namespace {
const QString kNotMade = QStringLiteral("Deposit not made.  Nothing was written.");
const QString kNoAccount = QStringLiteral("There is no bank account to deposit into.");
}  // namespace

TBankPaymentForm::TBankPaymentForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator, a child widget, outlives the member accounts_, so it has to drop its source
// first.
TBankPaymentForm::~TBankPaymentForm() { nav_->setSource(nullptr); }

void TBankPaymentForm::useReceipt(data::Connection& conn, uint32_t receipt) {
  conn_ = &conn;
  receipt_ = receipt;
}

void TBankPaymentForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BankPaymentForm"));
  resize(520, 210);
  auto* group = ui::makeGroup(this, "DepositGroup", QStringLiteral(" Deposit Account "),
                              {8, 8, 504, 100});
  ui::makeLabel(group, QStringLiteral("Bank Acct  :"), {10, 24, 80, 22});
  BankCodeEdit_ = ui::makeEdit(group, "BankCodeEdit", {92, 24, 70, 22});
  AcctNoEdit_ = ui::makeEdit(group, "AcctNoEdit", {166, 24, 150, 22});
  // The account is chosen from the list or with the navigator, never typed.
  for (QLineEdit* e : {BankCodeEdit_, AcctNoEdit_}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  AcctListBtn_ = ui::makeLookupButton(group, "AcctListBtn", {320, 24, 26, 22});
  AcctListBtn_->setToolTip(QStringLiteral("View/select from bank account list"));
  AcctDescLabel_ = ui::makeLabel(group, QString(), {92, 50, 400, 20}, "AcctDescLabel");
  nav_ = new ui::Navigator(group);
  nav_->setObjectName(QStringLiteral("BankNavigator"));
  nav_->setGeometry(92, 72, 120, 24);
  ui::makeLabel(this, QStringLiteral("Narrative : "), {8, 120, 80, 22});
  NarrativeEdit_ = ui::makeEdit(this, "NarrativeEdit", {90, 120, 422, 22},
                                data::tables::CBBnkTr::REASON.width);
  DepositBtn_ = ui::makeButton(this, "DepositBtn", QStringLiteral("Deposit"), {318, 170, 94, 30});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {418, 170, 94, 30});
  setCancelButton(CancelBtn_);
  ui::chainTabOrder({NarrativeEdit_, DepositBtn_, CancelBtn_, AcctListBtn_});
  ui::onClicked(AcctListBtn_, this, [this] { pickAccount(); });
  ui::onClicked(DepositBtn_, this, [this] { depositClicked(); });
  connect(CancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
}

void TBankPaymentForm::onActivate() {
  // Cleared on each activation, so a cancelled deposit is not mistaken for the success of an
  // earlier one.
  bBanked = false;
  // Without a prior useReceipt there is no connection to read from, and the window rejects itself.
  if (conn_ == nullptr) {
    done(QDialog::Rejected);
    return;
  }
  try {
    accounts_ = std::make_unique<data::Table>(*conn_, CBBnkAct::kTable, CBBnkAct::COYCODE);
    accounts_->setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(iCoyCode)));
    accounts_->open();
    source_ = new ui::TableSource(*accounts_, this);
    // Moving with the navigator changes the current row; this keeps the fields, and so the account
    // deposited into, in step with it.
    connect(source_, &ui::GridSource::currentRowChanged, this,
            [this] { ui::guard(this, [this] { showAccount(); }); });
    nav_->setSource(source_);
    showAccount();

    data::Query receipt(*conn_);
    receipt.setSql({QStringLiteral("SELECT * FROM TRANJOU WHERE RECNO = :iRecno")});
    receipt.setInteger(QStringLiteral("iRecno"), receipt_);
    receipt.open();
    // A payment method of EFT and invoice 1042 give "EFT Payment for invoice 1042". If the receipt
    // is not found, the field is left as it was.
    if (!receipt.isEmpty())
      NarrativeEdit_->setText(receipt.asString(Tranjou::PAYMETHOD).trimmed() +
                              QStringLiteral(" Payment for invoice ") +
                              receipt.asString(Tranjou::INVOICENO).trimmed());
  } catch (const data::Error& e) {
    ui::beep();
    ui::error(this, e.message());
  }
  NarrativeEdit_->setFocus();
}

void TBankPaymentForm::onClose() {
  // The navigator reads through the source and the source through the table, so each is let go
  // before the thing it depends on.
  nav_->setSource(nullptr);
  delete source_;
  source_ = nullptr;
  accounts_.reset();
}

void TBankPaymentForm::showAccount() {
  // False for a table that was not made, is not open or has no accounts; the fields are then
  // blanked instead of keeping an earlier account.
  const bool any = accounts_ && accounts_->isOpen() && !accounts_->isEmpty();
  BankCodeEdit_->setText(any ? accounts_->asString(CBBnkAct::BANKCODE).trimmed() : QString());
  AcctNoEdit_->setText(any ? accounts_->asString(CBBnkAct::ACCTNO).trimmed() : QString());
  AcctDescLabel_->setText(any ? accounts_->asString(CBBnkAct::DESC).trimmed() : QString());
}

void TBankPaymentForm::pickAccount() {
  cashbook::TAcctSelForm list(this);
  list.bUseBankLink = false;
  list.sCoyCode = common::coyText(iCoyCode);
  list.BitBtn1->setEnabled(true);
  if (ui::showModal(list) != QDialog::Accepted || list.CodeHolder.trimmed().isEmpty()) return;
  // The chosen account number is looked up among this company's accounts. If it is not there, the
  // current account and the fields stay as they are.
  if (accounts_ && accounts_->locate(CBBnkAct::ACCTNO, list.CodeHolder.trimmed())) {
    source_->reload();
    showAccount();
  }
}

void TBankPaymentForm::depositClicked() {
  if (!accounts_ || accounts_->isEmpty()) {
    ui::refuse(this, kNoAccount);
    return;
  }
  ReceiptDeposit d;
  d.coyCode = iCoyCode;
  d.receipt = receipt_;
  d.bankCode = BankCodeEdit_->text();
  d.acctNo = AcctNoEdit_->text();
  d.narrative = NarrativeEdit_->text();
  BankingOutcome out;
  try {
    // A thrown error and a refusal both leave the window open with its entries intact, so the user
    // can try again or choose another account.
    out = bankReceipt(*conn_, d);
  } catch (const data::Error&) {
    ui::refuse(this, kNotMade);
    return;
  }
  if (out.refusal == BankingRefusal::kNoAccount) {
    ui::refuse(this, kNoAccount);
    return;
  }
  if (out.refusal != BankingRefusal::kNone) {
    ui::refuse(this, kNotMade);
    return;
  }
  // Set only once bankReceipt has reported no refusal, and before accept() hands control back to
  // the caller that reads it.
  bBanked = true;
  accept();
}

}  // namespace debtors
