#include "cashbook/CBAcDet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/CBAcct.h"
#include "cashbook/CBVal.h"
#include "cashbook/DeptAcct.h"
#include "common/link_key.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TAcctDetForm::TAcctDetForm(TCBValidationForm& settings)
    : ui::Window(&settings), settings_(settings) {
  buildLayout();
}

void TAcctDetForm::buildLayout() {
  setGeometryRecord(QStringLiteral("AcctDetForm"));
  setBorderIcons(0);
  resize(500, 230);

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("InputPanel"));
  panel_->setGeometry(0, 0, 500, 180);
  auto* codeLabel = new QLabel(QStringLiteral("Account Code :"), panel_);
  codeLabel->setGeometry(16, 16, 100, 22);
  AcctEdit_ = new QLineEdit(panel_);
  AcctEdit_->setObjectName(QStringLiteral("AcctEdit"));
  AcctEdit_->setGeometry(120, 16, 150, 22);
  AcctEdit_->setMaxLength(15);
  AcctEdit_->setToolTip(QStringLiteral("Use a unique id = eg MAT+ Deptcode"));
  SpeedButton1_ = new QPushButton(QStringLiteral("..."), panel_);
  SpeedButton1_->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1_->setGeometry(274, 16, 26, 22);
  auto* descLabel = new QLabel(QStringLiteral("Description :"), panel_);
  descLabel->setGeometry(16, 46, 100, 22);
  AcctDescEdit_ = new QLineEdit(panel_);
  AcctDescEdit_->setObjectName(QStringLiteral("AcctDescEdit"));
  AcctDescEdit_->setGeometry(120, 46, 360, 22);
  AcctDescEdit_->setMaxLength(250);

  ActiveCheckBox_ = new QCheckBox(QStringLiteral("Active"), panel_);
  ActiveCheckBox_->setObjectName(QStringLiteral("ActiveCheckBox"));
  ActiveCheckBox_->setGeometry(120, 80, 120, 22);
  GSTCheckBox_ = new QCheckBox(QStringLiteral("Apply sales tax"), panel_);
  GSTCheckBox_->setObjectName(QStringLiteral("GSTCheckBox"));
  GSTCheckBox_->setGeometry(120, 104, 140, 22);
  InclPLCheckBox_ = new QCheckBox(QStringLiteral("Affects tax amount"), panel_);
  InclPLCheckBox_->setObjectName(QStringLiteral("InclPLCheckBox"));
  InclPLCheckBox_->setGeometry(120, 128, 160, 22);
  InclPLCheckBox_->setToolTip(
      QStringLiteral("Check if this account is to be included in the profit and lost statement"));

  auto* group = new QGroupBox(QStringLiteral("  Type  "), panel_);
  group->setObjectName(QStringLiteral("TypeRadioGroup"));
  group->setGeometry(330, 80, 150, 72);
  IncomeRadio_ = new QRadioButton(QStringLiteral("Income"), group);
  IncomeRadio_->setObjectName(QStringLiteral("IncomeRadio"));
  IncomeRadio_->setGeometry(10, 20, 120, 20);
  ExpenseRadio_ = new QRadioButton(QStringLiteral("Expense"), group);
  ExpenseRadio_->setObjectName(QStringLiteral("ExpenseRadio"));
  ExpenseRadio_->setGeometry(10, 44, 120, 20);
  type_ = new QButtonGroup(this);
  type_->addButton(IncomeRadio_, 0);
  type_->addButton(ExpenseRadio_, 1);

  const char* names[] = {"SaveBitBtn", "CancelBitBtn", "EditBitBtn"};
  const char* captions[] = {"Save", "Cancel", "Edit"};
  QPushButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    b[i]->setObjectName(QString::fromLatin1(names[i]));
    b[i]->setGeometry(120 + i * 96, 190, 88, 28);
  }
  EditBitBtn_ = b[2];

  ui::onClicked(b[0], this, [this] { saveClicked(); });
  ui::onClicked(b[1], this, [this] { reject(); });
  ui::onClicked(EditBitBtn_, this, [this] {
    setPanelEnabled(true);
    AcctEdit_->setEnabled(false);
    AcctDescEdit_->setFocus();
  });
  ui::onClicked(SpeedButton1_, this, [this] { listClicked(); });
  ui::installFocusHighlight(*this);
}

void TAcctDetForm::setPanelEnabled(bool on) {
  for (QWidget* w : panel_->findChildren<QWidget*>()) w->setEnabled(on);
  // The list button only views; it is there in every mode.
  SpeedButton1_->setEnabled(true);
}

void TAcctDetForm::onActivate() {
  if (sAction == u"EDIT") {
    showAccount();
    setPanelEnabled(false);
    EditBitBtn_->setVisible(true);
  } else {
    AcctEdit_->clear();
    AcctDescEdit_->clear();
    ActiveCheckBox_->setChecked(true);
    GSTCheckBox_->setChecked(true);
    InclPLCheckBox_->setChecked(false);
    type_->setExclusive(false);
    IncomeRadio_->setChecked(false);
    ExpenseRadio_->setChecked(false);
    type_->setExclusive(true);
    setPanelEnabled(true);
    EditBitBtn_->setVisible(false);
    AcctEdit_->setFocus();
  }
}

void TAcctDetForm::showAccount() {
  data::Query& q = settings_.AccountsQu_;
  if (q.isEmpty()) return;
  AcctEdit_->setText(q.asString(CBAccDet::ACCTCODE));
  if (q.asString(CBAccDet::TYPECODE) == u"EXP")
    ExpenseRadio_->setChecked(true);
  else
    IncomeRadio_->setChecked(true);
  AcctDescEdit_->setText(q.asString(CBAccDet::DESCR));
  InclPLCheckBox_->setChecked(q.asInteger(CBAccDet::INCLPL) == 1);
  GSTCheckBox_->setChecked(q.asInteger(CBAccDet::GSTAPPLIES) == 1);
  ActiveCheckBox_->setChecked(q.asInteger(CBAccDet::ACTACTIVE) == 1);
}

void TAcctDetForm::saveClicked() {
  const QString code = AcctEdit_->text().trimmed();
  if (code.isEmpty()) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("You must enter a ledger code."));
    return;
  }
  // A new account starts with neither type chosen; guessing one would misplace it in the reports.
  if (!IncomeRadio_->isChecked() && !ExpenseRadio_->isChecked()) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("Please choose the account type: Income or Expense."));
    return;
  }
  if (!write(code)) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("Save did not succeed.  Try again."));
    return;
  }
  accept();
}

bool TAcctDetForm::write(const QString& code) {
  const bool adding = sAction != u"EDIT";
  if (adding &&
      ledgerAccountExists(settings_.CBAccDetTable_, code, common::fullCode(sLinkCode, code))) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("This code is a duplicate of an existing one."));
    return false;
  }
  if (!adding && settings_.AccountsQu_.isEmpty()) return false;
  LedgerAccountInput in;
  in.code = code;
  in.description = AcctDescEdit_->text();
  in.typeCode = IncomeRadio_->isChecked() ? QStringLiteral("INC") : QStringLiteral("EXP");
  in.active = ActiveCheckBox_->isChecked();
  in.gstApplies = GSTCheckBox_->isChecked();
  in.inclPL = InclPLCheckBox_->isChecked();
  in.markCompanyLevel = false;
  try {
    storeLedgerAccount(settings_.AccountsQu_, iCoyCode, in, adding);
  } catch (const data::Error&) {
    // The row edit was cancelled; the user is told below and may try again.
    return false;
  }
  return true;
}

void TAcctDetForm::listClicked() {
  const QString before = AcctEdit_->text();
  TDeptAcctListForm list(this);
  list.SelectBitBtn->setEnabled(false);
  list.iCoycode = iCoyCode;
  list.setWindowTitle(QStringLiteral("View accounts."));
  list.sTypeCode = QStringLiteral("BOTH");
  list.sLinkCode.clear();
  if (ui::showModal(list) != QDialog::Accepted) return;
  AcctEdit_->setText(list.CodeHolder);
  if (sAction != u"EDIT") return;
  data::Query& q = settings_.AccountsQu_;
  for (int r = 0; r < q.rowCount(); ++r) {
    if (q.valueAt(r, CBAccDet::ACCTCODE).toString() == list.CodeHolder) {
      settings_.source_->setCurrentRow(r);
      showAccount();
      return;
    }
  }
  AcctEdit_->setText(before);
}

}  // namespace cashbook
