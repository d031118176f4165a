#include "cashbook/CBAcct.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/DeptAcct.h"
#include "common/link_key.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "ui/banded_grid.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBCntrl = data::tables::CBCntrl;

void storeLedgerAccount(data::Query& accounts, int coyCode, const LedgerAccountInput& in,
                        bool adding) {
  if (adding)
    accounts.append();
  else
    accounts.edit();
  try {
    if (adding) {
      accounts.setValue(CBAccDet::COYCODE, common::coyText(coyCode));
      accounts.setValue(CBAccDet::ACCTCODE, in.code);
      accounts.setValue(CBAccDet::LINKCODE, common::kCompanyLinkCode.toString());
      accounts.setValue(CBAccDet::FULLCODE, common::companyFullCode(in.code));
      accounts.setValue(CBAccDet::ACTRANNO, 1);
      accounts.setValue(CBAccDet::HASBUDGET, 0);
      // The domestic split is set elsewhere; a new account starts without one. Saving an
      // existing account leaves it alone, since the postings read it.
      accounts.setValue(CBAccDet::ALLOCPER, 0);
      accounts.setValue(CBAccDet::DOMESTIC, 0);
      for (const data::Field& f :
           {CBAccDet::DOMLINK, CBAccDet::DOMACCT, CBAccDet::DOMDEPT, CBAccDet::DOMFULLCOD})
        accounts.setValue(f, QString());
    }
    if (in.markCompanyLevel) {
      accounts.setValue(CBAccDet::BRANCH, QStringLiteral("0"));
      accounts.setValue(CBAccDet::COYACCT, 1);
    }
    accounts.setValue(CBAccDet::TYPECODE, in.typeCode);
    accounts.setValue(CBAccDet::DESCR, in.description);
    accounts.setValue(CBAccDet::INCLPL, in.inclPL ? 1 : 0);
    accounts.setValue(CBAccDet::ACTACTIVE, in.active ? 1 : 0);
    accounts.setValue(CBAccDet::GSTAPPLIES, in.gstApplies ? 1 : 0);
    accounts.post();
  } catch (const data::Error&) {
    accounts.cancel();
    throw;
  }
}

bool ledgerAccountExists(data::Table& companyAccounts, const QString& code,
                         const QString& fullCode) {
  if (companyAccounts.locate(CBAccDet::ACCTCODE, code)) return true;
  return !fullCode.isEmpty() && companyAccounts.locate(CBAccDet::FULLCODE, fullCode);
}

namespace {
QString statusText(const ui::GridSource& s, int row) {
  return s.value(row, CBAccDet::ACTACTIVE).toInt() == 1 ? QStringLiteral("Active")
                                                        : QStringLiteral("Inactive");
}
}  // namespace

TCBCashAccountForm::TCBCashAccountForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBCashAccountForm::~TCBCashAccountForm() = default;

void TCBCashAccountForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBCashAccountForm"));
  setCloseRefusal(QStringLiteral("Save or cancel before exiting!"));
  resize(620, 470);

  auto* codeLabel = new QLabel(QStringLiteral("Account Code :"), this);
  codeLabel->setGeometry(16, 16, 100, 22);
  AcctEdit_ = new QLineEdit(this);
  AcctEdit_->setObjectName(QStringLiteral("AcctEdit"));
  AcctEdit_->setGeometry(120, 16, 150, 22);
  AcctEdit_->setMaxLength(15);
  AcctEdit_->setToolTip(QStringLiteral("Use a unique id = eg MAT+ Deptcode"));
  SpeedButton1_ = new QPushButton(QStringLiteral("..."), this);
  SpeedButton1_->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1_->setGeometry(274, 16, 26, 22);

  auto* descLabel = new QLabel(QStringLiteral("Description :"), this);
  descLabel->setGeometry(16, 46, 100, 22);
  AcctDescEdit_ = new QLineEdit(this);
  AcctDescEdit_->setObjectName(QStringLiteral("AcctDescEdit"));
  AcctDescEdit_->setGeometry(120, 46, 330, 22);
  AcctDescEdit_->setMaxLength(250);

  auto* type = new QGroupBox(QStringLiteral("  Type  "), this);
  type->setObjectName(QStringLiteral("TypeRadioGroup"));
  type->setGeometry(470, 10, 130, 70);
  TypeRadioGroup_ = type;
  IncomeRadio_ = new QRadioButton(QStringLiteral("Income"), type);
  IncomeRadio_->setObjectName(QStringLiteral("IncomeRadio"));
  IncomeRadio_->setGeometry(10, 20, 110, 20);
  ExpenseRadio_ = new QRadioButton(QStringLiteral("Expense"), type);
  ExpenseRadio_->setObjectName(QStringLiteral("ExpenseRadio"));
  ExpenseRadio_->setGeometry(10, 42, 110, 20);

  ActiveCheckBox_ = new QCheckBox(QStringLiteral("Active"), this);
  ActiveCheckBox_->setObjectName(QStringLiteral("ActiveCheckBox"));
  ActiveCheckBox_->setGeometry(120, 78, 80, 22);
  GSTCheckBox_ = new QCheckBox(QStringLiteral("Apply G.S.T."), this);
  GSTCheckBox_->setObjectName(QStringLiteral("GSTCheckBox"));
  GSTCheckBox_->setGeometry(210, 78, 110, 22);
  InclPLCheckBox_ = new QCheckBox(QStringLiteral("Affects tax amount"), this);
  InclPLCheckBox_->setObjectName(QStringLiteral("InclPLCheckBox"));
  InclPLCheckBox_->setGeometry(330, 78, 150, 22);
  InclPLCheckBox_->setToolTip(
      QStringLiteral("Uncheck if account is not included in Profit and Loss statement"));

  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(16, 112, 588, 250);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator4"));
  nav_->setGeometry(16, 368, 120, 26);

  const char* names[] = {"NewBitBtn", "EditBitBtn", "SaveBitBtn", "CancelBitBtn", "ExitBitBtn"};
  const char* captions[] = {"New", "Edit", "Save", "Cancel", "Exit"};
  QPushButton* b[5];
  for (int i = 0; i < 5; ++i) {
    b[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    b[i]->setObjectName(QString::fromLatin1(names[i]));
    b[i]->setGeometry(16 + i * 96, 404, 88, 28);
  }
  NewBitBtn_ = b[0];
  EditBitBtn_ = b[1];
  SaveBitBtn_ = b[2];
  CancelBitBtn_ = b[3];
  ExitBitBtn_ = b[4];
  auto* help = new QLabel(QStringLiteral("F1 - Help"), this);
  help->setGeometry(520, 440, 80, 20);

  setTabOrder(AcctEdit_, AcctDescEdit_);
  setTabOrder(AcctDescEdit_, IncomeRadio_);
  setTabOrder(IncomeRadio_, ExpenseRadio_);
  setTabOrder(ExpenseRadio_, ActiveCheckBox_);
  setTabOrder(ActiveCheckBox_, GSTCheckBox_);
  setTabOrder(GSTCheckBox_, InclPLCheckBox_);

  ui::onClicked(NewBitBtn_, this, [this] { newClicked(); });
  ui::onClicked(EditBitBtn_, this, [this] { editClicked(); });
  ui::onClicked(SaveBitBtn_, this, [this] { saveClicked(); });
  ui::onClicked(CancelBitBtn_, this, [this] { cancelClicked(); });
  ui::onClicked(ExitBitBtn_, this, [this] { reject(); });
  ui::onClicked(SpeedButton1_, this, [this] { listClicked(); });
  connect(AcctEdit_, &QLineEdit::textChanged, this,
          [this] { ui::guard(this, [this] { acctEditChange(); }); });
  connect(&editState(), &ui::EditState::modeChanged, this, [this] { changeControls(); });
  ui::installFocusHighlight(*this);
  changeControls();
}

void TCBCashAccountForm::onActivate() {
  openTables();
  getCoy();
  changeAcctRel();
  displayFields();
  changeControls();
}

void TCBCashAccountForm::openTables() {
  conn_.setHideDeleted(true);
  conn_.connect();
  AcctControlTable_.open();
  AcctChkTable_.open();
}

void TCBCashAccountForm::getCoy() {
  QString name;
  if (AcctControlTable_.seek(iCoyCode)) {
    name = AcctControlTable_.asString(CBCntrl::BUSNAME);
    bGSTEnabled_ = AcctControlTable_.asInteger(CBCntrl::GSTENABLED) == 1;
  }
  setWindowTitle(QStringLiteral("Ledger accounts belonging to : ") + name);
  AcctChkTable_.setFilter(data::Filter().equal(CBAccDet::COYCODE, common::coyText(iCoyCode)));
}

void TCBCashAccountForm::changeAcctRel() {
  AccountsQu_.close();
  AccountsQu_.sql().clear();
  AccountsQu_.sql().add(QStringLiteral("SELECT * FROM CBACCDET"));
  AccountsQu_.sql().add(QStringLiteral("WHERE COYCODE =:sCoyCode"));
  AccountsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  AccountsQu_.setLive(true);
  AccountsQu_.open();
  if (!source_) {
    source_ = std::make_unique<ui::QuerySource>(AccountsQu_);
    grid_->setSource(source_.get(),
                     {{CBAccDet::ACCTCODE, QStringLiteral("Account Code"), {}, 110, {}},
                      {CBAccDet::TYPECODE, QStringLiteral("Type"), {}, 60, {}},
                      {CBAccDet::DESCR, QStringLiteral("Description"), {}, 290, {}},
                      {{}, QStringLiteral("Status"), {}, 80, statusText}});
    nav_->setSource(source_.get());
    connect(source_.get(), &ui::GridSource::currentRowChanged, this, [this] {
      if (editState().browsing()) ui::guard(this, [this] { displayFields(); });
    });
  } else {
    source_->reload();
  }
}

void TCBCashAccountForm::displayFields() {
  displaying_ = true;
  const bool any = !AccountsQu_.isEmpty();
  auto text = [&](const QString& f) { return any ? AccountsQu_.asString(f) : QString(); };
  auto flag = [&](const QString& f) { return any && AccountsQu_.asInteger(f) == 1; };
  AcctEdit_->setText(text(CBAccDet::ACCTCODE));
  if (text(CBAccDet::TYPECODE) == u"EXP")
    ExpenseRadio_->setChecked(true);
  else
    IncomeRadio_->setChecked(true);
  AcctDescEdit_->setText(text(CBAccDet::DESCR));
  InclPLCheckBox_->setChecked(flag(CBAccDet::INCLPL));
  GSTCheckBox_->setChecked(flag(CBAccDet::GSTAPPLIES));
  ActiveCheckBox_->setChecked(flag(CBAccDet::ACTACTIVE));
  displaying_ = false;
}

void TCBCashAccountForm::changeControls() {
  const bool browsing = editState().browsing();
  NewBitBtn_->setEnabled(browsing);
  EditBitBtn_->setEnabled(browsing);
  ExitBitBtn_->setEnabled(browsing);
  CancelBitBtn_->setEnabled(!browsing);
  SaveBitBtn_->setEnabled(!browsing && bValidCode_);
  for (QWidget* w : {static_cast<QWidget*>(TypeRadioGroup_), static_cast<QWidget*>(AcctDescEdit_),
                     static_cast<QWidget*>(ActiveCheckBox_), static_cast<QWidget*>(GSTCheckBox_),
                     static_cast<QWidget*>(InclPLCheckBox_)})
    w->setEnabled(!browsing);
  AcctEdit_->setEnabled(editState().adding());
  grid_->setEnabled(browsing);
  nav_->setEnabled(browsing);
}

void TCBCashAccountForm::newClicked() {
  bValidCode_ = false;
  if (!editState().startAdd()) return;
  displaying_ = true;
  IncomeRadio_->setChecked(true);
  AcctEdit_->clear();
  AcctDescEdit_->clear();
  ActiveCheckBox_->setChecked(true);
  InclPLCheckBox_->setChecked(true);
  displaying_ = false;
  changeControls();
  AcctEdit_->setFocus();
}

void TCBCashAccountForm::editClicked() {
  if (AccountsQu_.isEmpty()) {
    // Nothing to change: no row to write into.
    ui::beep();
    ui::showMessage(this, QStringLiteral("There is no account to edit.  Press New to add one."));
    return;
  }
  bValidCode_ = true;
  editState().startEdit();
  changeControls();
  AcctDescEdit_->setFocus();
}

void TCBCashAccountForm::cancelClicked() {
  editState().cancel();
  displayFields();
  changeControls();
}

void TCBCashAccountForm::saveClicked() {
  const bool adding = editState().adding();
  if (!editState().save([this] { return upDateFields(); })) return;
  if (adding) bNewAcct = true;
  source_->reload();
  displayFields();
  changeControls();
}

bool TCBCashAccountForm::upDateFields() {
  LedgerAccountInput in;
  in.code = AcctEdit_->text().trimmed();
  in.description = AcctDescEdit_->text();
  in.typeCode = ExpenseRadio_->isChecked() ? QStringLiteral("EXP") : QStringLiteral("INC");
  in.active = ActiveCheckBox_->isChecked();
  in.gstApplies = GSTCheckBox_->isChecked();
  in.inclPL = InclPLCheckBox_->isChecked();
  in.markCompanyLevel = true;
  try {
    storeLedgerAccount(AccountsQu_, iCoyCode, in, editState().adding());
  } catch (const data::Error& e) {
    // The row edit is already cancelled; tell the user rather than leave the save unanswered.
    ui::beep();
    ui::error(this, QStringLiteral("The account %1 was not saved.  Try again.\n\n%2")
                        .arg(in.code, e.message()));
    return false;
  }
  return true;
}

void TCBCashAccountForm::acctEditChange() {
  if (displaying_) return;
  if (editState().adding()) {
    bValidCode_ = false;
    const QString code = AcctEdit_->text().trimmed();
    if (!code.isEmpty()) {
      if (ledgerAccountExists(AcctChkTable_, code))
        ui::showMessage(this, QStringLiteral("This code is a duplicate of an existing one."));
      else
        bValidCode_ = true;
    }
    changeControls();
  } else if (editState().browsing()) {
    findAccount(AcctEdit_->text().trimmed());
  }
}

void TCBCashAccountForm::findAccount(const QString& code) {
  for (int r = 0; r < AccountsQu_.rowCount(); ++r) {
    if (AccountsQu_.valueAt(r, CBAccDet::ACCTCODE).toString() == code) {
      source_->setCurrentRow(r);
      displayFields();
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
  list.SelectBitBtn->setEnabled(editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted) AcctEdit_->setText(list.CodeHolder);
}

bool TCBCashAccountForm::canClose() {
  if (editState().browsing()) return true;
  ui::beep();
  ui::warning(this, QStringLiteral("Save or cancel before exiting!"));
  return false;
}

void TCBCashAccountForm::onClose() {
  AccountsQu_.close();
  conn_.disconnect();
}

}  // namespace cashbook
