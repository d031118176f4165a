/*
 * Lets the user choose a bank account and a period, then previews or prints the bank statement for
 * them. The navigator steps through the company's accounts and showAccount copies the current row
 * into the fields; typing or picking a number goes the other way, through acctNoChanged, which
 * moves the table to that account. The showing_ flag keeps these two directions from triggering
 * each other. onActivate connects and opens the tables, onClose undoes this, and the report runs
 * on the same connection in between.
 */
#include "cashbook/CBBkSDia.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/CBAcLst.h"
#include "cashbook/CBBnkSRpt.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "report/renderer.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;

// January to March belong to the year that began the previous April: 15 February 2024 gives 1
// April 2023, while 1 April 2024 gives itself.
QDate statementPeriodStart(const QDate& today) {
  return QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
}

// The tables are only bound to the connection here; onActivate connects and opens them once the
// caller has set iCoyCode.
TBankStatementDiaForm::TBankStatementDiaForm(QWidget* owner)
    : ui::Window(owner),
      CBBnkActTable_(conn_, CBBnkAct::kTable, CBBnkAct::COYCODE),
      CBBkHdrTable_(conn_, CBBkHdr::kTable, CBBkHdr::BANKCODE) {
  buildLayout();
}

// The account source is a child object, deleted by the base class after this body, so the
// navigator lets go of it while it still exists.
TBankStatementDiaForm::~TBankStatementDiaForm() { DBNavigator1_->setSource(nullptr); }

void TBankStatementDiaForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BankStatementDiaForm"));
  resize(480, 220);
  ui::makeLabel(this, QStringLiteral("Bank Account :"), {16, 14, 100, 22});
  BankCodeEdit_ = ui::makeEdit(this, "BankCodeEdit", {120, 14, 80, 22}, CBBnkAct::BANKCODE.width);
  BankCodeEdit_->setReadOnly(true);
  BankCodeEdit_->setFocusPolicy(Qt::NoFocus);
  ui::makeLabel(this, QStringLiteral("-"), {204, 14, 8, 22});
  AcctNoEdit_ = ui::makeEdit(this, "AcctNoEdit", {214, 14, 170, 22}, CBBnkAct::ACCTNO.width);
  AcctSpeedButton_ = ui::makeLookupButton(this, "AcctSpeedButton", {388, 14, 26, 22});
  AcctSpeedButton_->setToolTip(QStringLiteral("View/select from bank account list"));
  BankLabel_ = ui::makeLabel(this, QString(), {120, 40, 340, 22}, "BankLabel");
  DBNavigator1_ = new ui::Navigator(this);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(120, 66, 120, 26);

  ui::makeLabel(this, QStringLiteral("From :"), {16, 104, 50, 22});
  FromDatePicker_ = new ui::DatePicker(this);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(70, 104, 110, 22);
  ui::makeLabel(this, QStringLiteral("To :"), {200, 104, 40, 22});
  ToDatePicker_ = new ui::DatePicker(this);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(244, 104, 110, 22);

  PrintBitBtn_ = ui::makeButton(this, "PrintBitBtn", QStringLiteral("Print"), {16, 170, 96, 30});
  PreviewBitBtn_ =
      ui::makeButton(this, "PreviewBitBtn", QStringLiteral("Preview"), {120, 170, 96, 30});
  ExitBitBtn_ = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {368, 170, 96, 30});
  setExitButton(ExitBitBtn_);
  setCancelButton(ExitBitBtn_);
  ui::makeLabel(this, QStringLiteral("Fn + 1 - Help"), {240, 176, 100, 20});
  ui::chainTabOrder(
      {AcctNoEdit_, FromDatePicker_, ToDatePicker_, PrintBitBtn_, PreviewBitBtn_, ExitBitBtn_});

  // textChanged also fires for setText, so a number set by pickerClicked is looked up just like a
  // typed one.
  ui::on(AcctNoEdit_, &QLineEdit::textChanged, this, [this] { acctNoChanged(); });
  ui::onClicked(AcctSpeedButton_, this, [this] { pickerClicked(); });
  ui::onClicked(PreviewBitBtn_, this, [this] { previewClicked(); });
  ui::onClicked(PrintBitBtn_, this, [this] { printClicked(); });
  ui::onClicked(ExitBitBtn_, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

void TBankStatementDiaForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const int coy = iCoyCode.trimmed().toInt();
  const auto company = data::readCompany(conn_, coy);
  setWindowTitle(QStringLiteral("Bank Statement Report Dialogue for :  ") +
                 (company ? company->busName : QString()));
  const QDate from = statementPeriodStart(QDate::currentDate());
  FromDatePicker_->setDate(from);
  // 1 April plus 30 days proposes 1 May as the end.
  ToDatePicker_->setDate(from.addDays(30));
  CBBkHdrTable_.open();
  CBBnkActTable_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(coy)));
  CBBnkActTable_.open();
  // The source is made once and kept for a later activation, which only needs it to reload the
  // reopened table.
  if (!accountSource_) {
    accountSource_ = new ui::TableSource(CBBnkActTable_, this);
    ui::on(accountSource_, &ui::GridSource::currentRowChanged, this, [this] { showAccount(); });
  } else {
    accountSource_->reload();
  }
  DBNavigator1_->setSource(accountSource_);
  showAccount();
}

void TBankStatementDiaForm::showAccount() {
  // With no accounts the fields keep their present contents.
  if (!CBBnkActTable_.isOpen() || CBBnkActTable_.isEmpty()) return;
  const QString bankCode = CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed();
  const QString bank =
      CBBkHdrTable_.seek(bankCode) ? CBBkHdrTable_.asString(CBBkHdr::NAME).trimmed() : QString();
  // Without the flag, filling AcctNoEdit_ would call acctNoChanged, which would search the table
  // and come back here.
  showing_ = true;
  BankCodeEdit_->setText(bankCode);
  AcctNoEdit_->setText(CBBnkActTable_.asString(CBBnkAct::ACCTNO).trimmed());
  showing_ = false;
  BankLabel_->setText(bank + QLatin1Char(' ') + CBBnkActTable_.asString(CBBnkAct::DESC).trimmed());
}

void TBankStatementDiaForm::acctNoChanged() {
  const QString acctNo = AcctNoEdit_->text().trimmed();
  if (showing_ || acctNo.isEmpty() || !CBBnkActTable_.isOpen()) return;
  // The search goes by account number alone, within the company filter set in onActivate; the bank
  // code is not part of it.
  if (CBBnkActTable_.locate(CBBnkAct::ACCTNO, acctNo)) {
    // The navigator follows; its move shows the account (or, when it stays, show it here).
    if (accountSource_) accountSource_->reload();
    showAccount();
  } else {
    BankLabel_->setText(QStringLiteral("Cannot find this bank account!"));
  }
}

void TBankStatementDiaForm::pickerClicked() {
  TAcctSelForm picker(this);
  picker.bUseBankLink = false;
  picker.sCoyCode = iCoyCode;
  picker.BitBtn1->setEnabled(true);
  if (ui::showModal(picker) == QDialog::Accepted) AcctNoEdit_->setText(picker.CodeHolder);
}

void TBankStatementDiaForm::setUp(TCBBankStatementRptForm& report) const {
  report.iCoyCode = iCoyCode;
  // The text goes over as it stands; the report trims it when it binds its query.
  report.sAcctNo = AcctNoEdit_->text();
  report.dFromDate = FromDatePicker_->date();
  report.dToDate = ToDatePicker_->date();
}

void TBankStatementDiaForm::previewClicked() {
  // The layout borrows conn_, so it lives only for this call, while the dialog is still connected.
  TCBBankStatementRptForm report(conn_);
  setUp(report);
  report::showPreview(report::render(report), this);
}

void TBankStatementDiaForm::printClicked() {
  TCBBankStatementRptForm report(conn_);
  setUp(report);
  report::printLayout(this, report);
}

// Users of the tables go first: the navigator is detached, then the tables close, and the
// connection drops last.
void TBankStatementDiaForm::onClose() {
  DBNavigator1_->setSource(nullptr);
  CBBnkActTable_.close();
  CBBkHdrTable_.close();
  conn_.disconnect();
}

}  // namespace cashbook
