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

namespace {

const QString kRecno = QStringLiteral("RECNO");
const QString kAcctCaption = QStringLiteral("Bank Acct :");
const QString kDestCaption = QStringLiteral("To Account :");
const QString kNoAccount = QStringLiteral("Account cannot be found.");
const QString kNotSaved = QStringLiteral("Transaction not saved!");
const QString kCheque = QStringLiteral("CHEQUE");

QString money(double v) { return ui::moneyText(v); }

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 80) {
  return ui::makeLabel(parent, text, {x, y, w, 22});
}

// What the register says for a refusal of a save or delete.
struct Refusal {
  QString text;
  ui::MessageKind kind = ui::MessageKind::Plain;
};

Refusal saveRefusal(BankTranRefusal r) {
  using R = BankTranRefusal;
  switch (r) {
    case R::kNoDestAccount:
      return {QStringLiteral("Please select a destination bank account.")};
    case R::kDestIsSource:
      return {QStringLiteral("Destination Account cannot be the same as source!"),
              ui::MessageKind::Error};
    case R::kUnknownDest:
      return {QStringLiteral("No such account, or cannot use it!")};
    case R::kDestChanged:
      return {QStringLiteral("The receiving account of a saved transfer cannot be changed.")};
    case R::kLockedTransfer:
      return {QStringLiteral(
          "Transfer has been reconciled or you are viewing the destination. Cannot edit.")};
    case R::kBadJournalAccount:
      return {QStringLiteral(
          "Please select a valid journal account (Withdrawal/expense, deposit/income).")};
    case R::kBranchNotLinked:
      return {QStringLiteral("Bank account is not linked to account department!")};
    case R::kNoSource:
      return {QStringLiteral("Please select a source.")};
    case R::kDuplicateRef:
      return {QStringLiteral("Reference number is a duplicate.")};
    case R::kNoAmount:
      return {QStringLiteral("Transaction amount must be entered!"), ui::MessageKind::Error};
    case R::kReconciled:
      return {QStringLiteral("Entry has been reconciled....cannot change its amount!"),
              ui::MessageKind::Error};
    case R::kGstLocked:
      return {QStringLiteral("Cannot edit... sales imputation has been run.")};
    default:
      return {kNotSaved};
  }
}

Refusal deleteRefusal(BankTranRefusal r) {
  using R = BankTranRefusal;
  switch (r) {
    case R::kHasDetails:
      return {QStringLiteral("Remove all transaction details to delete.")};
    case R::kCheque:
      return {QStringLiteral("Transaction is a cheque... delete in cheques maintenance!"),
              ui::MessageKind::Error};
    case R::kReconciled:
      return {QStringLiteral("Entry has been reconciled....cannot delete!"),
              ui::MessageKind::Error};
    case R::kLockedTransfer:
      return {QStringLiteral("Must delete from the source account!"), ui::MessageKind::Error};
    case R::kGstLocked:
      return {QStringLiteral("Cannot delete, G.S.T. has been calculated.")};
    default:
      return {QStringLiteral("Transaction not deleted!")};
  }
}

// The overdraft questions; true when the user goes on.
bool askOverdraft(QWidget* parent, BankTranRefusal r) {
  ui::beep();
  return ui::askYesNo(parent, r == BankTranRefusal::kBeyondFacility
                                  ? QStringLiteral("Transaction exceeds overdraft limit...proceed?")
                                  : QStringLiteral("Overdraft not permitted...proceed anyway?"));
}

bool isOverdraftQuestion(BankTranRefusal r) {
  return r == BankTranRefusal::kOverdraftNotPermitted || r == BankTranRefusal::kBeyondFacility;
}

}  // namespace

TCBBankTranForm::TCBBankTranForm(QWidget* owner)
    : ui::Window(owner), accounts_(conn_, CBBnkAct::kTable, CBBnkAct::COYCODE) {
  buildLayout();
  wire();
}

TCBBankTranForm::~TCBBankTranForm() {
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
}

void TCBBankTranForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBBankTranForm"));
  setBorderIcons(0);
  setCloseRefusal(QStringLiteral("Must save or cancel before exiting!"));
  resize(700, 404);

  AcctLabel_ = ui::makeLabel(this, kAcctCaption, {12, 12, 80, 22}, "AcctLabel");
  BankCodeEdit1_ = ui::makeEdit(this, "BankCodeEdit1", {96, 12, 80, 22}, CBBkHdr::BANKCODE.width);
  ui::makeLabel(this, QStringLiteral("-"), {180, 12, 8, 22});
  AcctNoEdit_ = ui::makeEdit(this, "AcctNoEdit", {192, 12, 170, 22}, CBBnkAct::ACCTNO.width);
  AcctSpeedButton_ = ui::makeLookupButton(this, "AcctSpeedButton", {366, 12, 26, 22});
  AcctSpeedButton_->setToolTip(QStringLiteral("View/select from bank account list"));
  DBNavigator1_ = new ui::Navigator(this);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(410, 10, 120, 26);
  AcctDescLabel_ = ui::makeLabel(this, QString(), {96, 38, 440, 20}, "AcctDescLabel");

  auto* type = ui::makeGroup(this, "TypeRadioGroup", QStringLiteral("  Type  "), {12, 62, 540, 50});
  TypeRadioGroup_ = type;
  DepositRadio_ = ui::makeRadio(type, "DepositRadio", QStringLiteral("Deposit"), {10, 22, 90, 20});
  WithdrawalRadio_ =
      ui::makeRadio(type, "WithdrawalRadio", QStringLiteral("Withdrawal"), {105, 22, 100, 20});
  TransferRadio_ =
      ui::makeRadio(type, "TransferRadio", QStringLiteral("Transfer"), {215, 22, 90, 20});
  InterestRadio_ =
      ui::makeRadio(type, "InterestRadio", QStringLiteral("Interest"), {315, 22, 90, 20});
  FeesRadio_ = ui::makeRadio(type, "FeesRadio", QStringLiteral("Fees/Debits"), {415, 22, 110, 20});

  caption(this, QStringLiteral("Ref. No."), 12, 122);
  RefNoEdit_ = ui::makeEdit(this, "RefNoEdit", {96, 122, 110, 22}, CBBnkTr::TRANNUM.width);
  TranSpeedButton_ = ui::makeLookupButton(this, "TranSpeedButton", {210, 122, 26, 22});
  TranSpeedButton_->setToolTip(QStringLiteral("View/select transactions"));
  HasDetailsCheckBox_ = ui::makeCheckBox(this, "HasDetailsCheckBox", QStringLiteral("Has details"),
                                         {260, 122, 120, 22});
  HasDetailsCheckBox_->setToolTip(
      QStringLiteral("Check this if the transaction is for multiple journal accounts"));
  ReconciledCheckBox_ = ui::makeCheckBox(this, "ReconciledCheckBox", QStringLiteral("Reconciled"),
                                         {400, 122, 110, 22});
  ReconciledCheckBox_->setEnabled(false);

  SourceLabel_ = caption(this, QStringLiteral("Source :"), 12, 152);
  SourceComboBox_ = new QComboBox(this);
  SourceComboBox_->setObjectName(QStringLiteral("SourceComboBox"));
  SourceComboBox_->setGeometry(96, 152, 150, 22);
  SourceComboBox_->setEditable(true);
  SourceComboBox_->setMaxVisibleItems(11);
  SourceComboBox_->setInsertPolicy(QComboBox::NoInsert);
  SourceComboBox_->lineEdit()->setMaxLength(CBBnkTr::SOURCE.width);
  SourceComboBox_->addItems({QStringLiteral("EFTPOS"), QStringLiteral("Credit Card"),
                             QStringLiteral("Cash"), QStringLiteral("Transfer"), kCheque,
                             QStringLiteral("Misc"), QStringLiteral("ATM"), QStringLiteral("FEES"),
                             QStringLiteral("INT"), QStringLiteral("AP"),
                             QStringLiteral("DETAILS")});
  SourceComboBox_->setCurrentIndex(-1);

  // A transfer has no source: its other account takes the row.
  DestLabel_ = ui::makeLabel(this, kDestCaption, {12, 152, 80, 22}, "DestLabel");
  DestDashLabel_ = ui::makeLabel(this, QStringLiteral("-"), {180, 152, 8, 22});
  DestBankEdit_ = ui::makeEdit(this, "DestBankEdit", {96, 152, 80, 22}, CBBkHdr::BANKCODE.width);
  DestAcctEdit_ = ui::makeEdit(this, "DestAcctEdit", {192, 152, 170, 22}, CBBnkAct::ACCTNO.width);
  DestSpeedButton_ = ui::makeLookupButton(this, "DestSpeedButton", {366, 152, 26, 22});
  DestSpeedButton_->setToolTip(QStringLiteral("View/select from bank account list"));
  DestDescLabel_ = ui::makeLabel(this, QString(), {400, 152, 170, 22}, "DestDescLabel");

  PurposeLabel_ = caption(this, QStringLiteral("Purpose :"), 12, 182);
  PurposeEdit_ = ui::makeEdit(this, "PurposeEdit", {96, 182, 150, 22}, CBAccDet::ACCTCODE.width);
  PurposeSpeedButton_ = ui::makeLookupButton(this, "PurposeSpeedButton", {250, 182, 26, 22});
  PurposeSpeedButton_->setToolTip(QStringLiteral("View/select from account list"));
  PurposeDescLabel_ = ui::makeLabel(this, QString(), {284, 182, 290, 22}, "PurposeDescLabel");

  caption(this, QStringLiteral("Narrative :"), 12, 212);
  NarrativeEdit_ = ui::makeEdit(this, "NarrativeEdit", {96, 212, 456, 22}, CBBnkTr::REASON.width);
  caption(this, QStringLiteral("Date :"), 12, 242);
  DateTimePicker1_ = new ui::DatePicker(this);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(96, 242, 110, 22);

  AmountLabel_ = caption(this, QStringLiteral("Amount :"), 12, 272);
  AmountEdit_ = ui::makeEdit(this, "AmountEdit", {96, 272, 110, 22}, 14);
  TaxLabel_ = caption(this, QStringLiteral("Tax :"), 220, 272, 40);
  TaxEdit_ = ui::makeEdit(this, "TaxEdit", {262, 272, 90, 22}, 14);
  ZeroRatedCheckBox_ = ui::makeCheckBox(this, "ZeroRatedCheckBox", QStringLiteral("Zero Rated"),
                                        {366, 272, 110, 22});
  JournalLabel_ = ui::makeLabel(this, QString(), {96, 300, 456, 22}, "JournalLabel");
  JournalLabel_->setStyleSheet(QStringLiteral("color: red"));
  DBNavigator2_ = new ui::Navigator(this);
  DBNavigator2_->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2_->setGeometry(96, 328, 120, 26);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save ")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {584, 12, 100, 28}, {0, 34});
  buttons_->button(ui::RecordAction::Exit)->setGeometry(584, 366, 100, 28);
  DetailsBitBtn_ =
      ui::makeButton(this, "DetailsBitBtn", QStringLiteral("View details"), {584, 182, 100, 28});
  MiscBitBtn_ = ui::makeButton(this, "MiscBitBtn", QStringLiteral("Misc"), {584, 216, 100, 28});
  ReceiptsBitBtn_ =
      ui::makeButton(this, "ReceiptsBitBtn", QStringLiteral("Receipts"), {584, 250, 100, 28});
  TransBitBtn_ =
      ui::makeButton(this, "TransBitBtn", QStringLiteral("Transactions"), {584, 290, 100, 28});
  StatementBitBtn_ =
      ui::makeButton(this, "StatementBitBtn", QStringLiteral("Statement"), {584, 324, 100, 28});
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  NotOnStmtLabel_ = ui::makeLabel(this, QStringLiteral("Enter deposits not on statement."),
                                  {12, 74, 540, 22}, "NotOnStmtLabel");
  NotOnStmtLabel_->setStyleSheet(QStringLiteral("font-weight: bold"));
  TotalLabel_ =
      ui::makeLabel(this, QStringLiteral("Transaction total :"), {300, 330, 120, 22}, "TotalLabel");
  TotalValueLabel_ = ui::makeLabel(this, QString(), {424, 330, 110, 22}, "TotalValueLabel");
  UpdateBalBitBtn_ = ui::makeButton(this, "UpdateBalBitBtn", QStringLiteral("UpDate Balance"),
                                    {464, 366, 112, 28});
  Cancel2BitBtn_ =
      ui::makeButton(this, "Cancel2BitBtn", QStringLiteral("Cancel"), {584, 366, 100, 28});
  for (QWidget* w :
       {static_cast<QWidget*>(NotOnStmtLabel_), static_cast<QWidget*>(TotalLabel_),
        static_cast<QWidget*>(TotalValueLabel_), static_cast<QWidget*>(UpdateBalBitBtn_),
        static_cast<QWidget*>(Cancel2BitBtn_)})
    w->hide();

  keyFields({TypeRadioGroup_, RefNoEdit_, DestBankEdit_, DestAcctEdit_});
  entryFields({SourceComboBox_, PurposeEdit_, NarrativeEdit_, DateTimePicker1_, AmountEdit_,
               TaxEdit_, ZeroRatedCheckBox_});
  browseControls({BankCodeEdit1_, AcctNoEdit_, AcctSpeedButton_, DBNavigator1_, DBNavigator2_});
  ui::chainTabOrder({BankCodeEdit1_, AcctNoEdit_, DepositRadio_, WithdrawalRadio_, TransferRadio_,
                     InterestRadio_, FeesRadio_, RefNoEdit_, SourceComboBox_, DestBankEdit_,
                     DestAcctEdit_, PurposeEdit_, NarrativeEdit_, DateTimePicker1_, AmountEdit_,
                     TaxEdit_, ZeroRatedCheckBox_});
  tranSource_ = new ui::QuerySource(tranIds_, this);
  DBNavigator2_->setSource(tranSource_);
  ui::installFocusHighlight(*this);
}

void TCBBankTranForm::wire() {
  buttons_->setEditor(this);
  connect(tranSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::on(BankCodeEdit1_, &QLineEdit::textChanged, this, [this] {
    if (!editState().isFilling()) resolveAccount();
  });
  ui::on(AcctNoEdit_, &QLineEdit::textChanged, this, [this] {
    if (!editState().isFilling()) resolveAccount();
  });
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
      if (on) typeChanged();
    });
  ui::on(PurposeEdit_, &QLineEdit::textChanged, this, [this] { purposeChanged(); });
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::on(RefNoEdit_, &QLineEdit::textChanged, this, [this] { refChanged(); });
  ui::on(DestBankEdit_, &QLineEdit::textChanged, this, [this] { destChanged(false); });
  ui::on(DestAcctEdit_, &QLineEdit::textChanged, this, [this] { destChanged(true); });
  ui::on(SourceComboBox_, &QComboBox::currentTextChanged, this, [this] { sourceChanged(); });
  ui::on(ZeroRatedCheckBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on && !editState().isFilling()) TaxEdit_->setText(money(0));
  });
}

void TCBBankTranForm::presetAccount(const QString& bankCode, const QString& acctNo) {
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
  dGSTPercent_ = bGSTEnabled_ ? company->gstPercent : 0.0;

  accounts_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(coy_)));
  accounts_.open();
  if (!accountSource_) {
    accountSource_ = new ui::TableSource(accounts_, this);
    connect(accountSource_, &ui::GridSource::currentRowChanged, this, [this] {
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
  acctFound_ = false;
  sBankLink_.clear();
  if (acct.isEmpty()) {
    AcctDescLabel_->clear();
  } else {
    const QString link = bankLink(coy_, bank, acct);
    resolving_ = true;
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

void TCBBankTranForm::openTransactions(const QString& tranRef, uint32_t recno) {
  tranIds_.close();
  if (acctFound_) {
    tranIds_.setSql({QStringLiteral("SELECT RECNO, TRANNUM FROM CBBNKTR"),
                     QStringLiteral("WHERE BANKLINK =:sBankLink"),
                     QStringLiteral("ORDER BY RECNO")});
    tranIds_.setString(QStringLiteral("sBankLink"), sBankLink_);
    tranIds_.open();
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
  tranSource_->reload();
}

void TCBBankTranForm::bankCodeLeft(QLineEdit* edit) {
  if (!edit->isEnabled() || editState().isFilling()) return;
  const QString code = edit->text().trimmed();
  if (code.isEmpty() || code == refusedBank_ || bankExists(conn_, code)) return;
  refusedBank_ = code;
  ui::refuse(this, QStringLiteral("Cannot find this bank code"));
}

// --- showing ------------------------------------------------------------------------------------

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
  TranTotal = acctFound_ ? accountTranTotal(conn_, sBankLink_) : 0.0;
  done(QDialog::Accepted);
}

void TCBBankTranForm::bottomCancelClicked() {
  if (!editState().browsing()) {
    editState().cancel();
    buttons_->showRecord();
  }
  TranTotal = 0;
  done(QDialog::Rejected);
}

void TCBBankTranForm::showRecord() {
  showTotal();
  shown_.reset();
  bCashTranFound_ = false;
  bDestRec_ = false;
  gstLocked_ = false;
  JournalLabel_->clear();
  if (acctFound_ && !tranIds_.isEmpty())
    shown_ = readBankTran(conn_, uint32_t(tranIds_.asInteger(kRecno)));
  if (!shown_) {
    clearForNew(0);
    return;
  }
  const BankTranRow& r = *shown_;
  ReconciledCheckBox_->setChecked(r.reconciled);
  RefNoEdit_->setText(QString::number(r.tranNum));
  DateTimePicker1_->setDate(r.date);
  NarrativeEdit_->setText(r.reason);
  PurposeEdit_->setText(r.isCheque() ? QString() : r.purpose);
  setType(tranTypeOf(r.tranType).value_or(BankTranType::kWithdrawal));

  const bool sending = r.isTransfer() && !r.destAcct.isEmpty();
  AcctLabel_->setText(!r.isTransfer() ? kAcctCaption
                      : sending       ? QStringLiteral("From :")
                                      : QStringLiteral("To :"));
  DestLabel_->setText(!r.isTransfer() ? kDestCaption
                      : sending       ? QStringLiteral("To :")
                                      : QStringLiteral("From :"));
  DestBankEdit_->setText(!r.isTransfer() ? QString() : sending ? r.destBank : r.sourceBank);
  DestAcctEdit_->setText(!r.isTransfer() ? QString() : sending ? r.destAcct : r.sourceAcct);
  checkDest(false);
  bDestRec_ = transferLocked(conn_, coy_, r);

  bool lineShown = false;
  HasDetailsCheckBox_->setChecked(false);
  ZeroRatedCheckBox_->setChecked(false);
  TaxEdit_->setText(money(0));
  if (!r.isCheque() && !r.isTransfer()) {
    if (r.hasDetails) {
      PurposeEdit_->clear();
      // A split row whose lines are gone shows as a plain one.
      HasDetailsCheckBox_->setChecked(hasDetailLines(conn_, coy_, r));
    } else if (const auto line = findBankTranLine(conn_, coy_, r)) {
      bCashTranFound_ = true;
      lineShown = true;
      gstLocked_ = line->gstLocked;
      // Why the amount, tax, account and date cannot be changed.
      if (gstLocked_) JournalLabel_->setText(QStringLiteral("Sales tax calculated."));
      AmountEdit_->setText(money(line->amount));
      TaxEdit_->setText(money(line->gstAmt));
      ZeroRatedCheckBox_->setChecked(line->zeroRated);
    } else {
      JournalLabel_->setText(QStringLiteral("Cannot find journal entry..edit and save to create!"));
    }
  }
  if (!r.isTransfer()) SourceComboBox_->setEditText(r.source);
  if (!lineShown) AmountEdit_->setText(money(std::abs(r.amount)));
  if (r.isTransfer() || r.isCheque() || HasDetailsCheckBox_->isChecked()) {
    PurposeDescLabel_->clear();
    bGSTApplies_ = false;
    purposeValid_ = false;
  } else {
    checkPurpose(false);
  }
  applyVisibility();
}

// Adding steps 1 to 3: the blank entry, numbered `refNo` (none: 0).
void TCBBankTranForm::clearForNew(qint64 refNo) {
  setType(BankTranType::kDeposit);
  HasDetailsCheckBox_->setChecked(false);
  ReconciledCheckBox_->setChecked(false);
  ZeroRatedCheckBox_->setChecked(false);
  AcctLabel_->setText(kAcctCaption);
  DestLabel_->setText(kDestCaption);
  DestBankEdit_->clear();
  DestAcctEdit_->clear();
  DestDescLabel_->clear();
  destValid_ = false;
  JournalLabel_->clear();
  RefNoEdit_->setText(refNo > 0 ? QString::number(refNo) : QString());
  if (SourceComboBox_->currentText() == kCheque)
    SourceComboBox_->setCurrentText(QStringLiteral("Misc"));
  if (PurposeEdit_->text().trimmed().isEmpty()) NarrativeEdit_->clear();
  checkPurpose(!editState().browsing());
  AmountEdit_->setText(money(0));
  TaxEdit_->setText(money(0));
  applyVisibility();
}

void TCBBankTranForm::applyVisibility() {
  const BankTranType t = chosenType();
  const bool adding = editState().adding();
  const bool cheque = !adding && shown_ && shown_->isCheque();
  const bool details = HasDetailsCheckBox_->isChecked();
  const bool transfer = t == BankTranType::kTransfer;
  const bool depOrWd = t == BankTranType::kDeposit || t == BankTranType::kWithdrawal;
  const bool tax = depOrWd && !details && !cheque && bGSTEnabled_ && bGSTApplies_;
  HasDetailsCheckBox_->setVisible(depOrWd && !cheque);
  SourceLabel_->setVisible(!transfer);
  SourceComboBox_->setVisible(!transfer);
  for (QWidget* w :
       {static_cast<QWidget*>(PurposeLabel_), static_cast<QWidget*>(PurposeEdit_),
        static_cast<QWidget*>(PurposeSpeedButton_), static_cast<QWidget*>(PurposeDescLabel_)})
    w->setVisible(!transfer && !details && !cheque);
  for (QWidget* w :
       {static_cast<QWidget*>(DestLabel_), static_cast<QWidget*>(DestDashLabel_),
        static_cast<QWidget*>(DestBankEdit_), static_cast<QWidget*>(DestAcctEdit_),
        static_cast<QWidget*>(DestSpeedButton_), static_cast<QWidget*>(DestDescLabel_)})
    w->setVisible(transfer);
  AmountLabel_->setVisible(!cheque);
  AmountEdit_->setVisible(!cheque);
  TaxLabel_->setVisible(tax);
  TaxEdit_->setVisible(tax);
  ZeroRatedCheckBox_->setVisible(tax);
  DetailsBitBtn_->setVisible(details && editState().browsing());
  MiscBitBtn_->setVisible(depOrWd && details && !bExportTotal);
  ReceiptsBitBtn_->setVisible(t == BankTranType::kDeposit && details && !bExportTotal);
}

BankTranType TCBBankTranForm::chosenType() const {
  if (WithdrawalRadio_->isChecked()) return BankTranType::kWithdrawal;
  if (TransferRadio_->isChecked()) return BankTranType::kTransfer;
  if (InterestRadio_->isChecked()) return BankTranType::kInterest;
  if (FeesRadio_->isChecked()) return BankTranType::kFees;
  return BankTranType::kDeposit;
}

void TCBBankTranForm::setType(BankTranType type) {
  const auto filling = editState().filling();
  switch (type) {
    case BankTranType::kDeposit:
      DepositRadio_->setChecked(true);
      break;
    case BankTranType::kWithdrawal:
      WithdrawalRadio_->setChecked(true);
      break;
    case BankTranType::kTransfer:
      TransferRadio_->setChecked(true);
      break;
    case BankTranType::kInterest:
      InterestRadio_->setChecked(true);
      break;
    case BankTranType::kFees:
      FeesRadio_->setChecked(true);
      break;
  }
}

int TCBBankTranForm::accountCount() const {
  return accountSource_ ? accountSource_->rowCount() : 0;
}

// --- entry --------------------------------------------------------------------------------------

void TCBBankTranForm::typeChanged() {
  if (editState().isFilling()) return;
  const BankTranType t = chosenType();
  if (t != BankTranType::kDeposit && t != BankTranType::kWithdrawal) {
    // Only deposits and withdrawals are split.
    const auto filling = editState().filling();
    HasDetailsCheckBox_->setChecked(false);
  }
  if (editState().adding()) {
    if (t == BankTranType::kTransfer && accountCount() < 2) {
      ui::refuse(this, QStringLiteral("Only one bank account set up. Nothing to transfer to!"),
                 ui::MessageKind::Error);
      setType(BankTranType::kDeposit);
    } else if (t == BankTranType::kInterest || t == BankTranType::kFees) {
      const bool interest = t == BankTranType::kInterest;
      SourceComboBox_->setCurrentText(interest ? QStringLiteral("INT") : QStringLiteral("FEES"));
      NarrativeEdit_->setText(interest ? QStringLiteral("Interest.")
                                       : QStringLiteral("Bank fees."));
    } else if (t == BankTranType::kTransfer) {
      PurposeEdit_->clear();
      DestBankEdit_->setFocus();
    }
  }
  applyVisibility();
  buttons_->update();
}

void TCBBankTranForm::purposeChanged() {
  if (editState().isFilling()) return;
  checkPurpose(!editState().browsing());
  // The tax follows the account as well as the amount.
  ui::proposeTax(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  buttons_->update();
}

void TCBBankTranForm::checkPurpose(bool entering) {
  const QString code = PurposeEdit_->text().trimmed();
  purposeValid_ = false;
  bGSTApplies_ = false;
  PurposeDescLabel_->clear();
  if (!code.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT TYPECODE, DESCR, BRANCH, GSTAPPLIES FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coy_));
    q.setString(QStringLiteral("sAcctCode"), code);
    q.open();
    const BankTranType t = chosenType();
    const QString typeCode = q.isEmpty() ? QString() : q.asString(CBAccDet::TYPECODE).trimmed();
    const bool branchOk =
        q.isEmpty() || !acctFound_ || accounts_.asInteger(CBBnkAct::BRALLOC) != 1 ||
        q.asString(CBAccDet::BRANCH).trimmed() == accounts_.asString(CBBnkAct::BRANCH).trimmed();
    if (q.isEmpty()) {
      PurposeDescLabel_->setText(QStringLiteral("Cannot find account!"));
    } else if (!branchOk) {
      PurposeDescLabel_->setText(
          QStringLiteral("Bank account is not linked to account department!"));
    } else {
      bGSTApplies_ = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
      const QString descr = q.asString(CBAccDet::DESCR).trimmed();
      if (entering) NarrativeEdit_->setText(descr);
      PurposeDescLabel_->setText(descr);
      purposeValid_ = true;
      if (t == BankTranType::kDeposit && typeCode == u"EXP") {
        purposeValid_ = false;
        if (entering)
          PurposeDescLabel_->setText(
              QStringLiteral("Journal account for a deposit must be income."));
      } else if (t == BankTranType::kWithdrawal && typeCode == u"INC") {
        purposeValid_ = false;
        if (entering)
          PurposeDescLabel_->setText(
              QStringLiteral("Journal account for a withdrawal must be expense."));
      }
    }
  }
  applyVisibility();
}

std::optional<QString> TCBBankTranForm::proposedTax(double amount) const {
  if (editState().isFilling() || editState().browsing()) return std::nullopt;
  const bool taxed = bGSTEnabled_ && bGSTApplies_ && !ZeroRatedCheckBox_->isChecked();
  return ui::taxText(taxed && amount > 0 ? common::gstFromInclusive(amount, dGSTPercent_) : 0.0);
}

void TCBBankTranForm::refChanged() {
  if (editState().isFilling() || !editState().adding()) return;
  const auto n = common::readWholeNumber(RefNoEdit_->text());
  refValid_ = n && *n > 0;
  if (refValid_ && refNoTaken(conn_, coy_, sBankLink_, *n)) {
    refValid_ = false;
    ui::beep();
  }
  buttons_->update();
}

void TCBBankTranForm::destChanged(bool number) {
  if (editState().isFilling() || !editState().adding()) return;
  checkDest(true, number);
  buttons_->update();
}

void TCBBankTranForm::checkDest(bool entering, bool number) {
  destValid_ = false;
  DestDescLabel_->clear();
  const QString bank = DestBankEdit_->text().trimmed();
  const QString acct = DestAcctEdit_->text().trimmed();
  if (acct.isEmpty()) return;
  if (entering && number && acct == AcctNoEdit_->text().trimmed()) {
    ui::refuse(this, QStringLiteral("Destination Account cannot be the same as source!"),
               ui::MessageKind::Error);
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT DESC FROM CBBNKACT"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND BANKLINK =:sBankLink")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coy_));
  q.setString(QStringLiteral("sBankLink"), bankLink(coy_, bank, acct));
  q.open();
  if (q.isEmpty()) {
    DestDescLabel_->setText(QStringLiteral("No such account, or cannot use it!"));
    return;
  }
  DestDescLabel_->setText(q.asString(CBBnkAct::DESC).trimmed());
  destValid_ = true;
  if (entering)
    NarrativeEdit_->setText(QStringLiteral("Transfer to: ") + bank + QLatin1Char(' ') + acct);
}

void TCBBankTranForm::sourceChanged() {
  if (SourceComboBox_->currentText() != kCheque) {
    // Only a source of the list: letters typed on the way to one are not.
    if (SourceComboBox_->findText(SourceComboBox_->currentText()) >= 0)
      lastSource_ = SourceComboBox_->currentText();
    return;
  }
  if (editState().isFilling() || !editState().adding()) return;
  if (chosenType() != BankTranType::kWithdrawal) {
    ui::refuse(this, QStringLiteral("You must also select the 'Withdrawal' button!"));
    return;
  }
  // A cheque is entered in cheque entry, not here: a new payment of this account on the date
  // typed. Its lines (account, narrative, amount) are typed there.
  bool saved = false;
  {
    banking::TChqEntryForm cheques(this);
    cheques.sActCoy = common::coyText(coy_);
    cheques.startNewPayment(BankCodeEdit1_->text().trimmed(), AcctNoEdit_->text().trimmed(),
                            DateTimePicker1_->date());
    ui::showModal(cheques);
    saved = cheques.bHdrSaved;
  }
  if (!saved) {
    // No payment made: the entry stays as typed, on the source it had.
    const auto filling = editState().filling();
    SourceComboBox_->setCurrentText(lastSource_.isEmpty() ? QStringLiteral("Misc") : lastSource_);
    return;
  }
  editState().cancel();
  ui::showMessage(this, QStringLiteral("The payment was saved in cheque entry, where it is kept; "
                                       "the entry typed here was not saved."));
  openTransactions({});
  buttons_->showRecord();
}

// --- pickers ------------------------------------------------------------------------------------

void TCBBankTranForm::acctPickerClicked() {
  TAcctSelForm list(this);
  list.sCoyCode = common::coyText(coy_);
  list.bUseBankLink = false;
  if (ui::showModal(list) != QDialog::Accepted || !editState().browsing()) return;
  {
    const auto filling = editState().filling();
    BankCodeEdit1_->setText(list.sBankCode.trimmed());
    AcctNoEdit_->setText(list.CodeHolder.trimmed());
  }
  resolveAccount();
}

void TCBBankTranForm::destPickerClicked() {
  TAcctSelForm list(this);
  list.sCoyCode = common::coyText(coy_);
  list.bUseBankLink = false;
  // A saved transfer keeps its receiving account: only a new one is chosen.
  const bool choosing = editState().adding();
  list.BitBtn1->setEnabled(choosing);
  if (ui::showModal(list) != QDialog::Accepted || !choosing) return;
  {
    const auto filling = editState().filling();
    DestBankEdit_->setText(list.sBankCode.trimmed());
    DestAcctEdit_->setText(list.CodeHolder.trimmed());
  }
  checkDest(true, true);
  buttons_->update();
}

void TCBBankTranForm::purposePickerClicked() {
  TAcctsListForm list(this);
  list.iCoyCode = coy_;
  const BankTranType t = chosenType();
  list.sTranType = t == BankTranType::kDeposit || t == BankTranType::kInterest
                       ? QStringLiteral("INC")
                       : QStringLiteral("EXP");
  const bool choosing = PurposeEdit_->isEnabled() && !editState().browsing();
  list.BitBtn1->setEnabled(choosing);
  if (ui::showModal(list) == QDialog::Accepted && choosing) PurposeEdit_->setText(list.CodeHolder);
}

void TCBBankTranForm::tranListClicked() {
  if (!acctFound_) return;
  TCBBnkTranListForm list(this);
  list.iCoyCode = common::coyText(coy_);
  list.sBnkLink = sBankLink_;
  list.sAcctName = AcctDescLabel_->text();
  list.BitBtn2->setEnabled(editState().browsing());
  if (ui::showModal(list) != QDialog::Accepted || !editState().browsing()) return;
  openTransactions(list.sNoHolder);
  buttons_->showRecord();
}

// --- split transactions -------------------------------------------------------------------------

void TCBBankTranForm::detailsTicked() {
  if (editState().isFilling() || editState().browsing()) return;
  SourceComboBox_->setCurrentText(QStringLiteral("DETAILS"));
  if (editState().adding()) NarrativeEdit_->clear();
  PurposeDescLabel_->clear();
  buttons_->update();
}

void TCBBankTranForm::miscClicked() {
  const BankTranType t = chosenType();
  if (editState().browsing() || !HasDetailsCheckBox_->isChecked() ||
      (t != BankTranType::kDeposit && t != BankTranType::kWithdrawal))
    return;
  const bool adding = editState().adding();
  if (!adding && !shown_) return;
  const qint64 refNo =
      adding ? common::readWholeNumber(RefNoEdit_->text()).value_or(0) : shown_->tranNum;
  if (adding && !refValid_) {
    ui::refuse(this, QStringLiteral("Reference number is a duplicate."));
    return;
  }
  const bool deposit = t == BankTranType::kDeposit;
  const QString bank = BankCodeEdit1_->text().trimmed();
  const QString acct = AcctNoEdit_->text().trimmed();
  const QString link = common::joinKey({bank, acct, QString::number(refNo)});
  TCBCshTrnForm lines(this);
  lines.setWindowTitle(
      (deposit ? QStringLiteral("Miscellaneous transaction details (deposit) for: ")
               : QStringLiteral("Miscellaneous transaction details (withdrawal) for: ")) +
      busName_ + QStringLiteral(" Bank a/c : ") + bank + QLatin1Char('-') + acct);
  lines.sActCoy = common::coyText(coy_);
  lines.iTranNum = refNo;
  lines.iRefNo = refNo;
  lines.sBankAcct = acct;
  lines.sLinkCode = common::kCompanyLinkCode.toString();
  lines.iBranch = 0;
  lines.dCurrTot = adding ? 0.0 : shown_->amount;
  lines.sTranType = tranTypeCode(t);
  lines.dTranDate = DateTimePicker1_->date();
  lines.sBankLink = link;
  lines.sBnkTrnLnk = common::joinKey({link, common::coyText(coy_)});
  lines.bGSTEnabled = bGSTEnabled_;
  lines.dGSTPercent = dGSTPercent_;
  ui::showModal(lines);

  const uint32_t recno = adding ? 0 : shown_->recno;
  uint32_t shown = recno;
  if (lines.bSelected) {
    const QString failure = QStringLiteral("Transaction details not saved!");
    if (saveSplit(recno, refNo, failure)) {
      shown = uint32_t(tranIds_.isEmpty() ? 0 : tranIds_.asInteger(kRecno));
    } else {
      // The lines go back to the cash transactions rather than stay with a transaction that
      // does not hold them.
      try {
        releaseSplitLines(conn_, coy_, lines.takenLines);
      } catch (const data::Error& e) {
        ui::error(this, failure + QStringLiteral("\n\n") + e.message());
      }
    }
  }
  endSplitFlow(shown);
}

void TCBBankTranForm::receiptsClicked() {
  if (editState().browsing() || !HasDetailsCheckBox_->isChecked() ||
      chosenType() != BankTranType::kDeposit)
    return;
  const bool adding = editState().adding();
  if (!adding && !shown_) return;
  const qint64 refNo =
      adding ? common::readWholeNumber(RefNoEdit_->text()).value_or(0) : shown_->tranNum;
  if (adding && !refValid_) {
    ui::refuse(this, QStringLiteral("Reference number is a duplicate."));
    return;
  }
  const double before = adding ? 0.0 : shown_->amount;
  const QString bank = BankCodeEdit1_->text().trimmed();
  const QString acct = AcctNoEdit_->text().trimmed();
  const QString link = common::joinKey({bank, acct, QString::number(refNo)});
  QPushButton* cancel = buttons_->button(ui::RecordAction::Cancel);
  cancel->setEnabled(false);
  banking::TCBClientPaytoDepositForm receipts(this);
  receipts.setWindowTitle(QStringLiteral("Adding payments to deposit for : ") + bank +
                          QLatin1Char('-') + acct);
  receipts.iCoyCode = coy_;
  receipts.sTranNum = QString::number(refNo);
  receipts.sAcctNo = acct;
  receipts.sBnkLinkNo = sBankLink_;
  receipts.sBnkTrnLnk = common::joinKey({link, common::coyText(coy_)});
  if (ui::showModal(receipts) != QDialog::Accepted) {
    cancel->setEnabled(true);
    return;
  }
  AmountEdit_->setText(money(common::roundCents(receipts.depositTotal() + before)));
  TaxEdit_->setText(money(receipts.dTotalGST));
  const uint32_t recno = adding ? 0 : shown_->recno;
  uint32_t shown = recno;
  const QString failure = QStringLiteral("Transaction details not saved!");
  if (saveSplit(recno, refNo, failure)) {
    shown = uint32_t(tranIds_.isEmpty() ? 0 : tranIds_.asInteger(kRecno));
  } else {
    // The receipts go back to waiting rather than stay with a deposit that does not hold them.
    try {
      releaseSplitLines(conn_, coy_, receipts.bankedLines());
    } catch (const data::Error& e) {
      ui::error(this, failure + QStringLiteral("\n\n") + e.message());
    }
  }
  endSplitFlow(shown);
}

bool TCBBankTranForm::saveSplit(uint32_t recno, qint64 refNo, const QString& failure) {
  SplitTranValues v;
  v.coyCode = coy_;
  v.bankCode = BankCodeEdit1_->text().trimmed();
  v.acctNo = AcctNoEdit_->text().trimmed();
  v.type = chosenType();
  v.refNo = refNo;
  v.date = DateTimePicker1_->date();
  v.narrative = NarrativeEdit_->text();
  BankTranConsent consent;
  SplitOutcome out;
  try {
    for (;;) {
      out = saveSplitTran(conn_, v, recno, consent);
      if (!isSplitQuestion(out.refusal)) break;
      if (!askSplitOverdraft(this, out.refusal)) return false;
      consent.overdraft = true;
    }
  } catch (const data::Error& e) {
    // Nothing of the save was written.
    ui::refuse(this, failure + QStringLiteral("\n\n") + e.message());
    return false;
  }
  if (out.refusal != SplitRefusal::kNone) {
    const QString text = splitRefusalText(out.refusal);
    ui::refuse(this, text.isEmpty() ? failure : text);
    return false;
  }
  openTransactions({}, out.recno);
  return true;
}

void TCBBankTranForm::endSplitFlow(uint32_t recno) {
  editState().cancel();
  openTransactions({}, recno);
  buttons_->showRecord();
}

void TCBBankTranForm::detailsClicked() {
  if (!editState().browsing() || !shown_ || !shown_->hasDetails) return;
  const BankTranRow r = *shown_;
  TDepositDetailsForm details(this);
  details.setWindowTitle(QStringLiteral("Details for : ") + AcctDescLabel_->text() +
                         QLatin1Char(' ') + QStringLiteral("Transaction no : ") +
                         QString::number(r.tranNum));
  details.iCoyCode = coy_;
  details.sBnkTrnLnk = r.tranLink.isEmpty()
                           ? common::joinKey({r.bankCode, r.acctNo, QString::number(r.tranNum)})
                           : r.tranLink;
  details.sBnkLinkNo = r.bankLink;
  details.bReconciled = r.reconciled;
  details.bGSTEnabled = bGSTEnabled_;
  ui::showModal(details);
  // The transaction already follows its lines; it may be gone.
  if (details.bRemoved || details.bNewAmt) {
    openTransactions({}, r.recno);
    buttons_->showRecord();
  }
}

// --- record buttons -----------------------------------------------------------------------------

bool TCBBankTranForm::mayAdd() {
  if (!acctFound_) return false;
  takenRef_ = takeRegisterRefNo(conn_, sBankLink_);
  return takenRef_ > 0;
}

void TCBBankTranForm::clearRecord() {
  if (bExportTotal) DateTimePicker1_->setDate(QDate::currentDate());
  clearForNew(takenRef_);
  refValid_ = !refNoTaken(conn_, coy_, sBankLink_, takenRef_);
}

bool TCBBankTranForm::mayEdit() {
  if (!shown_) {
    ui::refuse(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  if (bDestRec_) {
    ui::refuse(
        this, QStringLiteral(
                  "Transfer has been reconciled or you are viewing the destination. Cannot edit."));
    return false;
  }
  if (!shown_->isCheque()) return true;
  // A cheque is changed in cheque entry; the register then shows it as stored.
  const QString ref = QString::number(shown_->tranNum);
  {
    banking::TChqEntryForm cheques(this);
    cheques.sActCoy = common::coyText(coy_);
    cheques.openOnPayment(ref, shown_->bankCode, shown_->acctNo);
    ui::showModal(cheques);
  }
  openTransactions(ref);
  buttons_->showRecord();
  return false;
}

bool TCBBankTranForm::saveRecord(bool adding) {
  const uint32_t recno = adding || !shown_ ? 0 : shown_->recno;
  // An entry being split here is saved from the lines taken so far; a saved split transaction
  // keeps its amount and is saved below.
  if (HasDetailsCheckBox_->isChecked() && !(shown_ && !adding && shown_->hasDetails)) {
    if (!saveSplit(recno, common::readWholeNumber(RefNoEdit_->text()).value_or(0), kNotSaved))
      return false;
    return true;
  }
  BankTranValues v;
  v.coyCode = coy_;
  v.bankCode = BankCodeEdit1_->text().trimmed();
  v.acctNo = AcctNoEdit_->text().trimmed();
  v.type = chosenType();
  v.refNo = common::readWholeNumber(RefNoEdit_->text()).value_or(0);
  v.date = DateTimePicker1_->date();
  v.narrative = NarrativeEdit_->text();
  v.source = SourceComboBox_->currentText().trimmed();
  v.purpose = PurposeEdit_->text().trimmed();
  const auto amount = ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"), 0.0);
  if (!amount) return false;
  v.amount = *amount;
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return false;
  v.tax = *tax;
  v.zeroRated = ZeroRatedCheckBox_->isChecked();
  v.destBankCode = DestBankEdit_->text().trimmed();
  v.destAcctNo = DestAcctEdit_->text().trimmed();
  v.leaveBalance = bExportTotal;

  BankTranConsent consent;
  BankTranOutcome out;
  try {
    for (;;) {
      out = saveBankTran(conn_, v, recno, consent);
      if (out.refusal == BankTranRefusal::kDuplicateEntry) {
        if (!ui::askYesNo(this,
                          QStringLiteral("New entry matches entry No. %1 for %2. Save anyway?")
                              .arg(out.duplicateNo)
                              .arg(out.duplicateReason)))
          return false;
        consent.duplicate = true;
      } else if (isOverdraftQuestion(out.refusal)) {
        if (!askOverdraft(this, out.refusal)) return false;
        consent.overdraft = true;
      } else {
        break;
      }
    }
  } catch (const data::Error& e) {
    // Nothing of the save was written; the user may try again.
    ui::refuse(this, kNotSaved + QStringLiteral("\n\n") + e.message());
    return false;
  }
  if (out.refusal != BankTranRefusal::kNone) {
    const Refusal r = saveRefusal(out.refusal);
    ui::refuse(this, r.text, r.kind);
    return false;
  }
  openTransactions({}, out.recno);
  return true;
}

bool TCBBankTranForm::deleteRecord() {
  if (!shown_) return false;
  const int at = tranIds_.row();
  BankTranConsent consent;
  try {
    for (;;) {
      const BankTranOutcome out = deleteBankTran(conn_, coy_, shown_->recno, consent, bExportTotal);
      if (isOverdraftQuestion(out.refusal)) {
        if (!askOverdraft(this, out.refusal)) return false;
        consent.overdraft = true;
        continue;
      }
      if (out.refusal != BankTranRefusal::kNone && out.refusal != BankTranRefusal::kNotFound) {
        const Refusal r = deleteRefusal(out.refusal);
        ui::refuse(this, r.text, r.kind);
        return false;
      }
      break;
    }
  } catch (const data::Error& e) {
    // Nothing was deleted.
    ui::refuse(this,
               (shown_->isTransfer()
                    ? QStringLiteral("Transfer transaction could not be deleted. Or switch to the "
                                     "source account!")
                    : QStringLiteral("Could not delete account entry %1!").arg(shown_->tranNum)) +
                   QStringLiteral("\n\n") + e.message());
    return false;
  }
  openTransactions({});
  if (at >= 0 && at < tranIds_.rowCount()) {
    tranIds_.setRow(at);
    tranSource_->reload();
  }
  return true;
}

bool TCBBankTranForm::entryValid() const {
  if (!acctFound_) return false;
  const bool adding = editState().adding();
  if (adding && !refValid_) return false;
  if (chosenType() == BankTranType::kTransfer) return adding ? destValid_ : true;
  if (HasDetailsCheckBox_->isChecked()) return true;
  return purposeValid_;
}

QWidget* TCBBankTranForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(PurposeEdit_) : NarrativeEdit_;
}

void TCBBankTranForm::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  const bool editing = mode == ui::EditMode::Editing;
  const BankTranType t = chosenType();
  // A split entry's amount is the sum of its lines.
  const bool split = !browsing && HasDetailsCheckBox_->isChecked();
  const bool reconciled = editing && shown_ && shown_->reconciled;
  const bool locked = editing && gstLocked_;
  auto* add = buttons_->button(ui::RecordAction::New);
  auto* edit = buttons_->button(ui::RecordAction::Edit);
  auto* del = buttons_->button(ui::RecordAction::Delete);
  add->setEnabled(browsing && acctFound_);
  // Edit hands a cheque to cheque entry.
  edit->setEnabled(browsing && acctFound_);
  del->setEnabled(browsing && acctFound_ && shown_.has_value());
  SourceComboBox_->setEnabled(!browsing && t != BankTranType::kInterest &&
                              t != BankTranType::kFees);
  for (QWidget* w : {static_cast<QWidget*>(PurposeEdit_), static_cast<QWidget*>(DateTimePicker1_)})
    w->setEnabled(!browsing && !locked);
  for (QWidget* w : {static_cast<QWidget*>(AmountEdit_), static_cast<QWidget*>(TaxEdit_),
                     static_cast<QWidget*>(ZeroRatedCheckBox_)})
    w->setEnabled(!browsing && !reconciled && !locked && !split);
  // A split transaction's amount follows its lines: a reconciled one takes no more.
  const bool details = HasDetailsCheckBox_->isChecked();
  // Deposits not on the statement leave the balance alone: they are not split.
  HasDetailsCheckBox_->setEnabled(!browsing && !details && !reconciled && !bExportTotal);
  MiscBitBtn_->setEnabled(!browsing && details && !reconciled && !bExportTotal);
  DetailsBitBtn_->setEnabled(browsing && details);
  ReceiptsBitBtn_->setEnabled(!browsing && details && t == BankTranType::kDeposit && !reconciled &&
                              !bExportTotal);
  TransBitBtn_->setEnabled(browsing);
  UpdateBalBitBtn_->setEnabled(browsing);
  // Deposits not on the statement belong to the account the caller chose.
  if (bExportTotal)
    for (QWidget* w :
         {static_cast<QWidget*>(BankCodeEdit1_), static_cast<QWidget*>(AcctNoEdit_),
          static_cast<QWidget*>(AcctSpeedButton_), static_cast<QWidget*>(DBNavigator1_)})
      w->setEnabled(false);
  applyVisibility();
}

bool TCBBankTranForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Must save or cancel before exiting!"), ui::MessageKind::Error);
  return false;
}

void TCBBankTranForm::onClose() {
  DBNavigator1_->setSource(nullptr);
  tranIds_.close();
  tranSource_->reload();
  accounts_.close();
  conn_.disconnect();
}

}  // namespace cashbook
