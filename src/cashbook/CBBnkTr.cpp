/*
 * Runs the register of one bank account's transactions: it finds the account, lists its
 * transactions and keeps the entry fields on the current one. A change of account, whether typed,
 * stepped to with the navigator or preset by the caller, ends in resolveAccount, which sets
 * acctFound_ and sBankLink_, reloads the list through openTransactions and shows the record. Two
 * guards keep signals from looping back: the filling state while code writes to fields, and
 * resolving_ while the account table is moved. With bExportTotal set, the form takes deposits only
 * and hands a total back in TranTotal.
 */
#include "cashbook/CBBnkTr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>

#include "banking/CBChqEnt.h"
#include "banking/CBClPay.h"
#include "cashbook/AcctLst.h"
#include "cashbook/BankKeys.h"
#include "cashbook/BankRules.h"
#include "cashbook/CBAcLst.h"
#include "cashbook/CBBkSDia.h"
#include "cashbook/CBBnkTr_account.h"
#include "cashbook/CBBnkTr_texts.h"
#include "cashbook/CBCshTrn.h"
#include "cashbook/CBDepDet.h"
#include "cashbook/CBTrDDia.h"
#include "cashbook/CBTranLst.h"
#include "cashbook/SplitTranRules.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;

using namespace bank_register;

namespace bank_register {

const QString kRecno = QStringLiteral("RECNO");
const QString kAcctCaption = QStringLiteral("Bank Acct :");
const QString kDestCaption = QStringLiteral("To Account :");
const QString kCheque = QStringLiteral("CHEQUE");

QString money(double v) { return ui::moneyText(v); }

}  // namespace bank_register

namespace {

const QString kNoAccount = QStringLiteral("Account cannot be found.");

}  // namespace

// wire uses the widgets, buttons_ and tranSource_ unchecked, so buildLayout has to come first.
TCBBankTranForm::TCBBankTranForm(QWidget* owner)
    : ui::Window(owner), accounts_(conn_, CBBnkAct::kTable, CBBnkAct::COYCODE) {
  buildLayout();
  wire();
}

TCBBankTranForm::~TCBBankTranForm() {
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
}

void TCBBankTranForm::wire() {
  buttons_->setEditor(this);
  connect(tranSource_, &ui::GridSource::currentRowChanged, this, [this] {
    // Only while browsing: a row change during an entry must not replace what the user has typed.
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::on(BankCodeEdit1_, &QLineEdit::textChanged, this, [this] {
    if (!editState().isFilling()) resolveAccount();
  });
  ui::on(AcctNoEdit_, &QLineEdit::textChanged, this, [this] {
    if (!editState().isFilling()) resolveAccount();
  });
  // editingFinished comes on Enter or when the field loses focus, so a half-typed code is not
  // refused.
  ui::on(BankCodeEdit1_, &QLineEdit::editingFinished, this,
         [this] { bankCodeLeft(BankCodeEdit1_); });
  ui::on(DestBankEdit_, &QLineEdit::editingFinished, this, [this] { bankCodeLeft(DestBankEdit_); });
  ui::onClicked(AcctSpeedButton_, this, [this] { acctPickerClicked(); });
  ui::onClicked(DestSpeedButton_, this, [this] { destPickerClicked(); });
  ui::onClicked(PurposeSpeedButton_, this, [this] { purposePickerClicked(); });
  ui::onClicked(TranSpeedButton_, this, [this] { tranListClicked(); });
  ui::onClicked(TransBitBtn_, this, [this] { auditClicked(); });
  ui::onClicked(StatementBitBtn_, this, [this] { statementClicked(); });
  ui::onClicked(UpdateBalBitBtn_, this, [this] { updateBalanceClicked(); });
  ui::onClicked(Cancel2BitBtn_, this, [this] { bottomCancelClicked(); });
  ui::onClicked(MiscBitBtn_, this, [this] { miscClicked(); });
  ui::onClicked(ReceiptsBitBtn_, this, [this] { receiptsClicked(); });
  ui::onClicked(DetailsBitBtn_, this, [this] { detailsClicked(); });
  ui::on(HasDetailsCheckBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) detailsTicked();
  });
  for (QRadioButton* r :
       {DepositRadio_, WithdrawalRadio_, TransferRadio_, InterestRadio_, FeesRadio_})
    ui::on(r, &QRadioButton::toggled, this, [this](bool on) {
      // toggled fires for the button going off as well as the one going on; reacting to the latter
      // alone runs typeChanged once per change.
      if (on) typeChanged();
    });
  ui::on(PurposeEdit_, &QLineEdit::textChanged, this, [this] { purposeChanged(); });
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::on(RefNoEdit_, &QLineEdit::textChanged, this, [this] { refChanged(); });
  ui::on(DestBankEdit_, &QLineEdit::textChanged, this, [this] { destChanged(false); });
  ui::on(DestAcctEdit_, &QLineEdit::textChanged, this, [this] { destChanged(true); });
  ui::on(SourceComboBox_, &QComboBox::currentTextChanged, this, [this] { sourceChanged(); });
  ui::on(ZeroRatedCheckBox_, &QCheckBox::toggled, this, [this](bool on) {
    // Ticking clears the tax only when the user does it; while a record is being filled in, its
    // stored tax stays.
    if (on && !editState().isFilling()) TaxEdit_->setText(money(0));
  });
}

void TCBBankTranForm::presetAccount(const QString& bankCode, const QString& acctNo) {
  // Makes onActivate keep this account instead of starting on the first one, so call this before
  // the form is shown. The lookup waits until then, because the connection is not open yet.
  preset_ = true;
  const auto filling = editState().filling();
  BankCodeEdit1_->setText(bankCode.trimmed());
  AcctNoEdit_->setText(acctNo.trimmed());
}

void TCBBankTranForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  coy_ = sActCoy.trimmed().toInt();
  const auto company = data::readCompany(conn_, coy_);
  setWindowTitle((bExportTotal ? QStringLiteral(" Entering deposits not on statement for : ")
                               : QStringLiteral(" Bank Transaction maintenance for : ")) +
                 (company ? company->busName : QString()));
  if (bExportTotal) {
    // Deposits only, on the account the caller chose, counted in the total it reads back.
    TypeRadioGroup_->hide();
    setType(BankTranType::kDeposit);
    for (QWidget* w :
         {static_cast<QWidget*>(NotOnStmtLabel_), static_cast<QWidget*>(TotalLabel_),
          static_cast<QWidget*>(TotalValueLabel_), static_cast<QWidget*>(UpdateBalBitBtn_),
          static_cast<QWidget*>(Cancel2BitBtn_)})
      w->show();
    buttons_->button(ui::RecordAction::Exit)->hide();
    buttons_->button(ui::RecordAction::Cancel)->hide();
    // The close box leaves as the bottom "Cancel" does; Escape still cancels only the entry.
    setExitButton(Cancel2BitBtn_);
  }
  bGSTEnabled_ = company && company->gstEnabled;
  busName_ = company ? company->busName : QString();
  // company is dereferenced only when bGSTEnabled_ is true, which implies that the company was
  // read; otherwise the rate is 0.
  dGSTPercent_ = bGSTEnabled_ ? company->gstPercent : 0.0;

  accounts_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(coy_)));
  accounts_.open();
  if (!accountSource_) {
    accountSource_ = new ui::TableSource(accounts_, this);
    connect(accountSource_, &ui::GridSource::currentRowChanged, this, [this] {
      // resolveAccount itself moves the table, so without resolving_ it would be called again from
      // inside its own search.
      if (editState().browsing() && !resolving_) ui::guard(this, [this] { accountMoved(); });
    });
  } else {
    accountSource_->reload();
  }
  DBNavigator1_->setSource(accountSource_);
  if (!preset_ && !accounts_.isEmpty()) {
    const auto filling = editState().filling();
    BankCodeEdit1_->setText(accounts_.asString(CBBnkAct::BANKCODE).trimmed());
    AcctNoEdit_->setText(accounts_.asString(CBBnkAct::ACCTNO).trimmed());
  }
  resolveAccount(sTranRef.trimmed());
}

// Both fields are written under the filling guard, whose block ends before resolveAccount.
// Unguarded, the first setText would look up the new bank code with the old account number.
void TCBBankTranForm::accountMoved() {
  {
    const auto filling = editState().filling();
    BankCodeEdit1_->setText(accounts_.asString(CBBnkAct::BANKCODE).trimmed());
    AcctNoEdit_->setText(accounts_.asString(CBBnkAct::ACCTNO).trimmed());
  }
  resolveAccount();
}

void TCBBankTranForm::resolveAccount(const QString& tranRef) {
  const QString bank = BankCodeEdit1_->text().trimmed();
  const QString acct = AcctNoEdit_->text().trimmed();
  // Cleared first, so a failed lookup cannot leave the previous account's link in use by the list
  // or the totals.
  acctFound_ = false;
  sBankLink_.clear();
  if (acct.isEmpty()) {
    AcctDescLabel_->clear();
  } else {
    const QString link = bankLink(coy_, bank, acct);
    resolving_ = true;
    // The account must match on company, bank and number together, through the link made from all
    // three; a blank bank code counts as not found.
    const bool found =
        !bank.isEmpty() && accounts_.isOpen() && accounts_.locate(CBBnkAct::BANKLINK, link);
    if (found) {
      acctFound_ = true;
      sBankLink_ = link;
      AcctDescLabel_->setText(accounts_.asString(CBBnkAct::DESC).trimmed());
      accountSource_->reload();
    } else {
      AcctDescLabel_->setText(kNoAccount);
    }
    resolving_ = false;
  }
  openTransactions(tranRef);
  buttons_->showRecord();
}

// A nonzero recno decides the row and tranRef is then ignored; otherwise tranRef is compared with
// TRANNUM. With no match, or neither given, the last row is chosen.
void TCBBankTranForm::openTransactions(const QString& tranRef, uint32_t recno) {
  tranIds_.close();
  if (acctFound_) {
    tranIds_.setSql({QStringLiteral("SELECT RECNO, TRANNUM FROM CBBNKTR"),
                     QStringLiteral("WHERE BANKLINK =:sBankLink"),
                     QStringLiteral("ORDER BY RECNO")});
    tranIds_.setString(QStringLiteral("sBankLink"), sBankLink_);
    tranIds_.open();
    // The rows are in RECNO order, so the default is the highest record number: row 4 of 5. An
    // empty result gives -1.
    int row = tranIds_.rowCount() - 1;
    const auto wanted = common::readWholeNumber(tranRef);
    for (int r = 0; r < tranIds_.rowCount(); ++r) {
      if (recno != 0 && tranIds_.valueAt(r, kRecno).toUInt() == recno) row = r;
      if (recno == 0 && wanted && tranIds_.valueAt(r, CBBnkTr::TRANNUM).toLongLong() == *wanted) {
        row = r;
        break;
      }
    }
    tranIds_.setRow(row);
  }
  // Also needed when no account was found: tranIds_ is closed by then and the list has to drop its
  // old rows.
  tranSource_->reload();
}

void TCBBankTranForm::bankCodeLeft(QLineEdit* edit) {
  if (!edit->isEnabled() || editState().isFilling()) return;
  const QString code = edit->text().trimmed();
  // The refusal can take the focus and so fire editingFinished again; remembering the code keeps
  // it from being refused twice running. Both bank fields share this memory.
  if (code.isEmpty() || code == refusedBank_ || bankExists(conn_, code)) return;
  refusedBank_ = code;
  ui::refuse(this, QStringLiteral("Cannot find this bank code"));
}

void TCBBankTranForm::auditClicked() {
  TCBDetailedTransAuditDiaForm dialog(this);
  const QString acctNo = AcctNoEdit_->text().trimmed();
  dialog.sBankDesc = bankAccountText(BankCodeEdit1_->text(), acctNo) + QStringLiteral(" : ") +
                     AcctDescLabel_->text();
  dialog.sBankLink = sBankLink_;
  dialog.sBankAcct = acctNo;
  dialog.iCoyCode = coy_;
  ui::showModal(dialog);
}

void TCBBankTranForm::statementClicked() {
  TBankStatementDiaForm dialog(this);
  dialog.iCoyCode = sActCoy;
  ui::showModal(dialog);
}

void TCBBankTranForm::showTotal() {
  if (!bExportTotal) return;
  TotalValueLabel_->setText(money(acctFound_ ? accountTranTotal(conn_, sBankLink_) : 0.0));
}

void TCBBankTranForm::updateBalanceClicked() {
  // Summed afresh from the data rather than taken from the label; an account that was not found
  // gives 0.
  TranTotal = acctFound_ ? accountTranTotal(conn_, sBankLink_) : 0.0;
  done(QDialog::Accepted);
}

void TCBBankTranForm::bottomCancelClicked() {
  // An entry in progress is dropped first, since canClose accepts nothing but browsing.
  if (!editState().browsing()) {
    editState().cancel();
    buttons_->showRecord();
  }
  TranTotal = 0;
  done(QDialog::Rejected);
}

bool TCBBankTranForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Must save or cancel before exiting!"), ui::MessageKind::Error);
  return false;
}

void TCBBankTranForm::onClose() {
  DBNavigator1_->setSource(nullptr);
  // Closing the query and reloading its source empties the list before the connection it came from
  // goes away.
  tranIds_.close();
  tranSource_->reload();
  accounts_.close();
  conn_.disconnect();
}

}  // namespace cashbook
