/*
 * Shows one ledger account in a panel of fields and stores it through storeLedgerAccount.
 * Activation connects conn_ and takes its mode from sAction: "EDIT" fills the panel from account
 * and locks it until Edit is pressed, while any other value opens a blank panel for a new account.
 * Saving gathers the fields into a LedgerAccountValues, and only a store without a refusal copies
 * them into account and accepts the dialog. The caller must therefore set iCoyCode, sAction and
 * account before showing it.
 */
#include "cashbook/CBAcDet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/DeptAcct.h"
#include "cashbook/LedgerRules.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TAcctDetForm::TAcctDetForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TAcctDetForm::buildLayout() {
  setGeometryRecord(QStringLiteral("AcctDetForm"));
  setBorderIcons(0);
  resize(500, 230);

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("InputPanel"));
  panel_->setGeometry(0, 0, 500, 180);
  ui::makeLabel(panel_, QStringLiteral("Account Code :"), {16, 16, 100, 22});
  AcctEdit_ = ui::makeEdit(panel_, "AcctEdit", {120, 16, 150, 22}, CBAccDet::ACCTCODE.width);
  AcctEdit_->setToolTip(QStringLiteral("Use a unique id = eg MAT+ Deptcode"));
  SpeedButton1_ = ui::makeLookupButton(panel_, "SpeedButton1", {274, 16, 26, 22});
  ui::makeLabel(panel_, QStringLiteral("Description :"), {16, 46, 100, 22});
  AcctDescEdit_ = ui::makeEdit(panel_, "AcctDescEdit", {120, 46, 360, 22}, CBAccDet::DESCR.width);
  ActiveCheckBox_ =
      ui::makeCheckBox(panel_, "ActiveCheckBox", QStringLiteral("Active"), {120, 80, 120, 22});
  GSTCheckBox_ = ui::makeCheckBox(panel_, "GSTCheckBox", QStringLiteral("Apply sales tax"),
                                  {120, 104, 140, 22});
  InclPLCheckBox_ = ui::makeCheckBox(panel_, "InclPLCheckBox", QStringLiteral("Affects tax amount"),
                                     {120, 128, 160, 22});
  InclPLCheckBox_->setToolTip(kInclPLHint);

  auto* group =
      ui::makeGroup(panel_, "TypeRadioGroup", QStringLiteral("  Type  "), {330, 80, 150, 72});
  IncomeRadio_ = ui::makeRadio(group, "IncomeRadio", QStringLiteral("Income"), {10, 20, 120, 20});
  ExpenseRadio_ =
      ui::makeRadio(group, "ExpenseRadio", QStringLiteral("Expense"), {10, 44, 120, 20});
  // The group's exclusivity clears one radio when the other is checked; onActivate has to suspend
  // it to clear both.
  type_ = new QButtonGroup(this);
  type_->addButton(IncomeRadio_, 0);
  type_->addButton(ExpenseRadio_, 1);

  // Save, Cancel and Edit are children of the window, not of panel_, so setPanelEnabled never
  // locks them.
  auto* save = ui::makeButton(this, "SaveBitBtn", QStringLiteral("Save"), {120, 190, 88, 28});
  auto* cancel = ui::makeButton(this, "CancelBitBtn", QStringLiteral("Cancel"), {216, 190, 88, 28});
  EditBitBtn_ = ui::makeButton(this, "EditBitBtn", QStringLiteral("Edit"), {312, 190, 88, 28});

  ui::onClicked(save, this, [this] { saveClicked(); });
  ui::onClicked(cancel, this, [this] { reject(); });
  // Unlocks the whole panel, then locks the code again, because the code names the row that a
  // change is written to. Focus comes last, as a disabled field cannot take it.
  ui::onClicked(EditBitBtn_, this, [this] {
    setPanelEnabled(true);
    AcctEdit_->setEnabled(false);
    AcctDescEdit_->setFocus();
  });
  ui::onClicked(SpeedButton1_, this, [this] { listClicked(); });
  ui::installFocusHighlight(*this);
}

void TAcctDetForm::setPanelEnabled(bool on) {
  // The search is recursive, so it also reaches the radios inside the group box. The children are
  // switched one by one because Qt keeps every child of a disabled parent disabled, and the list
  // button could then not be turned back on.
  for (QWidget* w : panel_->findChildren<QWidget*>()) w->setEnabled(on);
  // The list button only views; it is there in every mode.
  SpeedButton1_->setEnabled(true);
}

void TAcctDetForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  if (sAction == u"EDIT") {
    showAccount(account);
    setPanelEnabled(false);
    EditBitBtn_->setVisible(true);
  } else {
    AcctEdit_->clear();
    AcctDescEdit_->clear();
    ActiveCheckBox_->setChecked(true);
    GSTCheckBox_->setChecked(true);
    // An account made the plain way belongs in the profit and loss; left clear, its lines never
    // reach the income statement.
    InclPLCheckBox_->setChecked(true);
    // Neither type is chosen; an account saved so is an expense account.
    type_->setExclusive(false);
    IncomeRadio_->setChecked(false);
    ExpenseRadio_->setChecked(false);
    type_->setExclusive(true);
    setPanelEnabled(true);
    EditBitBtn_->setVisible(false);
    AcctEdit_->setFocus();
  }
}

void TAcctDetForm::showAccount(const LedgerAccountValues& a) {
  AcctEdit_->setText(a.code);
  // Any type code other than "EXP" shows as Income.
  if (a.typeCode == u"EXP")
    ExpenseRadio_->setChecked(true);
  else
    IncomeRadio_->setChecked(true);
  AcctDescEdit_->setText(a.description);
  InclPLCheckBox_->setChecked(a.inclPL);
  GSTCheckBox_->setChecked(a.gstApplies);
  ActiveCheckBox_->setChecked(a.active);
}

void TAcctDetForm::saveClicked() {
  const QString code = AcctEdit_->text().trimmed();
  if (code.isEmpty()) {
    ui::refuse(this, QStringLiteral("You must enter a ledger code."));
    return;
  }
  LedgerAccountValues v;
  v.code = code;
  v.description = AcctDescEdit_->text();
  // Tests Income rather than Expense, so that a new account with neither radio checked is stored
  // as "EXP".
  v.typeCode = IncomeRadio_->isChecked() ? QStringLiteral("INC") : QStringLiteral("EXP");
  v.active = ActiveCheckBox_->isChecked();
  v.gstApplies = GSTCheckBox_->isChecked();
  v.inclPL = InclPLCheckBox_->isChecked();
  // The same test as in onActivate: whatever is not "EDIT" adds an account.
  const bool adding = sAction != u"EDIT";
  const QString failed = QStringLiteral("Save did not succeed.  Try again.");
  LedgerRefusal refusal;
  try {
    refusal = storeLedgerAccount(conn_, iCoyCode, v, adding, LedgerLevel::kKeysWhenAdding);
  } catch (const data::Error&) {
    // Nothing was written; the user may try again.
    ui::refuse(this, failed);
    return;
  }
  if (refusal == LedgerRefusal::kDuplicate)
    ui::refuse(this, QStringLiteral("This code is a duplicate of an existing one."));
  if (refusal != LedgerRefusal::kNone) {
    ui::refuse(this, failed);
    return;
  }
  // Reached only after a successful store, so a refused or failed save leaves the caller's account
  // as it was.
  account = v;
  accept();
}

void TAcctDetForm::listClicked() {
  // A view of the accounts: "Select" is off, so nothing comes back into the code field.
  TDeptAcctListForm list(this);
  list.SelectBitBtn->setEnabled(false);
  list.iCoycode = iCoyCode;
  list.setWindowTitle(QStringLiteral("View accounts."));
  list.sTypeCode = QStringLiteral("BOTH");
  list.sLinkCode.clear();
  if (ui::showModal(list) == QDialog::Accepted && sAction != u"EDIT")
    AcctEdit_->setText(list.CodeHolder);
}

void TAcctDetForm::onClose() { conn_.disconnect(); }

}  // namespace cashbook
