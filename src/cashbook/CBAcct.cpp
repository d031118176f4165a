/*
 * Maintains the ledger accounts of one company in a window that pairs a grid with entry fields.
 * Activation connects, opens the account query and shows its current row; from then on buttons_
 * moves the window between browsing, adding and changing, with this window as its editor. While
 * browsing, the grid row drives the fields, and a code typed or picked from the list drives the
 * grid row. A save goes through storeLedgerAccount, after which the query and grid are read again.
 */
#include "cashbook/CBAcct.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/DeptAcct.h"
#include "cashbook/LedgerRules.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TCBCashAccountForm::TCBCashAccountForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grid and navigator are child widgets, deleted by the base class only after this class's
// members are gone. Detaching them here keeps them from reading AccountsQu_ through source_ once
// the query is destroyed.
TCBCashAccountForm::~TCBCashAccountForm() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TCBCashAccountForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBCashAccountForm"));
  setCloseRefusal(QStringLiteral("Save or cancel before exiting!"));
  resize(620, 470);

  ui::makeLabel(this, QStringLiteral("Account Code :"), {16, 16, 100, 22});
  AcctEdit_ = ui::makeEdit(this, "AcctEdit", {120, 16, 150, 22}, CBAccDet::ACCTCODE.width);
  AcctEdit_->setToolTip(QStringLiteral("Use a unique id = eg MAT+ Deptcode"));
  auto* list = ui::makeLookupButton(this, "SpeedButton1", {274, 16, 26, 22});
  DupCodeLabel_ = ui::makeLabel(this, QString(), {306, 16, 300, 22}, "DupCodeLabel");
  DupCodeLabel_->setStyleSheet(QStringLiteral("color: red"));
  ui::makeLabel(this, QStringLiteral("Description :"), {16, 46, 100, 22});
  AcctDescEdit_ = ui::makeEdit(this, "AcctDescEdit", {120, 46, 330, 22}, CBAccDet::DESCR.width);

  auto* type =
      ui::makeGroup(this, "TypeRadioGroup", QStringLiteral("  Type  "), {470, 10, 130, 70});
  IncomeRadio_ = ui::makeRadio(type, "IncomeRadio", QStringLiteral("Income"), {10, 20, 110, 20});
  ExpenseRadio_ = ui::makeRadio(type, "ExpenseRadio", QStringLiteral("Expense"), {10, 42, 110, 20});
  ActiveCheckBox_ =
      ui::makeCheckBox(this, "ActiveCheckBox", QStringLiteral("Active"), {120, 78, 80, 22});
  GSTCheckBox_ =
      ui::makeCheckBox(this, "GSTCheckBox", QStringLiteral("Apply G.S.T."), {210, 78, 110, 22});
  InclPLCheckBox_ = ui::makeCheckBox(this, "InclPLCheckBox", QStringLiteral("Affects tax amount"),
                                     {330, 78, 150, 22});
  InclPLCheckBox_->setToolTip(kInclPLHint);

  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(16, 112, 588, 250);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator4"));
  nav_->setGeometry(16, 368, 120, 26);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "NewBitBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {16, 404, 88, 28}, {96, 0});
  entryFields({type, AcctDescEdit_, ActiveCheckBox_, GSTCheckBox_, InclPLCheckBox_});
  // The code is registered apart from the other fields because it has two uses: it is the key
  // typed for a new account, and while browsing it searches the list (acctEditChange).
  keyFields({AcctEdit_});
  browseControls({grid_, nav_});
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(AccountsQu_, this);
  // The fields follow the grid only while browsing; during an entry a row change must not
  // overwrite what the user has typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  ui::chainTabOrder({AcctEdit_, AcctDescEdit_, IncomeRadio_, ExpenseRadio_, ActiveCheckBox_,
                     GSTCheckBox_, InclPLCheckBox_});
  ui::onClicked(list, this, [this] { listClicked(); });
  ui::on(AcctEdit_, &QLineEdit::textChanged, this, [this] { acctEditChange(); });
  // Set by an added account only; a changed one leaves the flag as it is.
  connect(buttons_, &ui::RecordButtons::saved, this, [this](bool added) {
    if (added) bNewAcct = true;
  });
  ui::installFocusHighlight(*this);
}

void TCBCashAccountForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // When the company cannot be read, GST counts as off and the title carries no name.
  bGSTEnabled_ = company && company->gstEnabled;
  setWindowTitle(QStringLiteral("Ledger accounts belonging to : ") +
                 (company ? company->busName : QString()));
  // The query must be open before the record is shown, since showRecord reads the fields from its
  // current row.
  changeAcctRel();
  buttons_->showRecord();
}

// Opens the company's accounts and attaches the grid and navigator to them. onClose detaches both,
// so each activation has to pass through here again.
void TCBCashAccountForm::changeAcctRel() {
  AccountsQu_.close();
  AccountsQu_.setSql(
      {QStringLiteral("SELECT * FROM CBACCDET"), QStringLiteral("WHERE COYCODE =:sCoyCode")});
  AccountsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  AccountsQu_.open();
  grid_->setSource(source_, {{CBAccDet::ACCTCODE, QStringLiteral("Account Code"), {}, 110, {}},
                             {CBAccDet::TYPECODE, QStringLiteral("Type"), {}, 60, {}},
                             {CBAccDet::DESCR, QStringLiteral("Description"), {}, 290, {}},
                             ui::flagColumn(QStringLiteral("Status"), CBAccDet::ACTACTIVE, 80,
                                            QStringLiteral("Active"), QStringLiteral("Inactive"))});
  nav_->setSource(source_);
  source_->reload();
}

void TCBCashAccountForm::showRecord() {
  DupCodeLabel_->clear();
  const bool any = !AccountsQu_.isEmpty();
  // A flag counts as set only when it is exactly 1. Testing `any` first keeps an empty list from
  // being read, and its boxes come out clear.
  auto flag = [&](const data::Field& f) { return any && AccountsQu_.asInteger(f) == 1; };
  AcctEdit_->setText(any ? AccountsQu_.asString(CBAccDet::ACCTCODE) : QString());
  // Everything other than "EXP", an empty list included, shows as Income.
  if (any && AccountsQu_.asString(CBAccDet::TYPECODE) == u"EXP")
    ExpenseRadio_->setChecked(true);
  else
    IncomeRadio_->setChecked(true);
  AcctDescEdit_->setText(any ? AccountsQu_.asString(CBAccDet::DESCR) : QString());
  InclPLCheckBox_->setChecked(flag(CBAccDet::INCLPL));
  GSTCheckBox_->setChecked(flag(CBAccDet::GSTAPPLIES));
  ActiveCheckBox_->setChecked(flag(CBAccDet::ACTACTIVE));
}

void TCBCashAccountForm::clearRecord() {
  // "Apply G.S.T." keeps the state shown for the previous account.
  bValidCode_ = false;
  DupCodeLabel_->clear();
  IncomeRadio_->setChecked(true);
  AcctEdit_->clear();
  AcctDescEdit_->clear();
  ActiveCheckBox_->setChecked(true);
  InclPLCheckBox_->setChecked(true);
}

bool TCBCashAccountForm::mayEdit() {
  if (AccountsQu_.isEmpty()) {
    // Nothing to change: no row to write into.
    ui::refuse(this, QStringLiteral("There is no account to edit.  Press New to add one."));
    return false;
  }
  // The code of an existing row is valid already, and acctEditChange does no check while a row is
  // being changed, so the flag is set here.
  bValidCode_ = true;
  return true;
}

QWidget* TCBCashAccountForm::firstField(ui::EditMode mode) {
  // A change starts at the description, because the code identifies the row.
  return mode == ui::EditMode::Adding ? AcctEdit_ : AcctDescEdit_;
}

bool TCBCashAccountForm::saveRecord(bool adding) {
  LedgerAccountValues v;
  // Trimmed just as in acctEditChange, so the code stored is the one that was checked for
  // duplicates.
  v.code = AcctEdit_->text().trimmed();
  v.description = AcctDescEdit_->text();
  v.typeCode = ExpenseRadio_->isChecked() ? QStringLiteral("EXP") : QStringLiteral("INC");
  v.active = ActiveCheckBox_->isChecked();
  v.gstApplies = GSTCheckBox_->isChecked();
  v.inclPL = InclPLCheckBox_->isChecked();
  try {
    if (storeLedgerAccount(conn_, iCoyCode, v, adding, LedgerLevel::kCompanyAtEverySave) !=
        LedgerRefusal::kNone)
      return false;
  } catch (const data::Error& e) {
    // Nothing was written; tell the user rather than leave the save unanswered.
    ui::refuse(
        this,
        QStringLiteral("The account %1 was not saved.  Try again.\n\n%2").arg(v.code, e.message()),
        ui::MessageKind::Error);
    return false;
  }
  // The order matters: findAccount searches the rows held by the query, so a new account can be
  // found only after the refresh and reload.
  AccountsQu_.refresh();
  source_->reload();
  if (adding) findAccount(v.code);
  return true;
}

// Runs at each change of the code text. When adding, it looks the code up: with an account MAT1
// stored, typing MAT10 shows the red message at "MAT1" and clears it at "MAT10". An empty code
// shows no message but is still not valid. When browsing, the text selects the matching row
// instead.
void TCBCashAccountForm::acctEditChange() {
  // Text that the window itself puts in while filling the fields is neither a search nor an entry.
  if (editState().isFilling()) return;
  if (editState().adding()) {
    const QString code = AcctEdit_->text().trimmed();
    const bool duplicate = !code.isEmpty() && ledgerAccountExists(conn_, iCoyCode, code);
    bValidCode_ = !code.isEmpty() && !duplicate;
    DupCodeLabel_->setText(
        duplicate ? QStringLiteral("This code is a duplicate of an existing one.") : QString());
    // Comes after bValidCode_ is set, so that the buttons are brought up to date with the new
    // state.
    buttons_->update();
  } else if (editState().browsing()) {
    findAccount(AcctEdit_->text().trimmed());
  }
}

// Needs the whole code in the same case: a partly typed code matches nothing and leaves row and
// fields alone.
void TCBCashAccountForm::findAccount(const QString& code) {
  for (int r = 0; r < AccountsQu_.rowCount(); ++r) {
    if (AccountsQu_.valueAt(r, CBAccDet::ACCTCODE).toString() == code) {
      source_->setCurrentRow(r);
      // Shown directly, because the row handler set up in buildLayout acts only while browsing.
      buttons_->showRecord();
      return;
    }
  }
}

void TCBCashAccountForm::listClicked() {
  TDeptAcctListForm list(this);
  list.setWindowTitle(QStringLiteral("Select/View accounts"));
  list.iCoycode = iCoyCode;
  list.sTypeCode = QStringLiteral("BOTH");
  list.sLinkCode.clear();
  // During an entry the list is for viewing only, so a pick cannot replace the code being entered.
  list.SelectBitBtn->setEnabled(editState().browsing());
  // Setting the text fires acctEditChange, which moves the grid to the chosen account.
  if (ui::showModal(list) == QDialog::Accepted) AcctEdit_->setText(list.CodeHolder);
}

bool TCBCashAccountForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Save or cancel before exiting!"), ui::MessageKind::Warning);
  return false;
}

void TCBCashAccountForm::onClose() {
  // The grid and navigator let go of the source before its connection is closed.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace cashbook
