#include "banking/CBBnkRec.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "banking/CBChqEnt.h"
#include "cashbook/CBBnkTr.h"
#include "cashbook/CBRTran.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace banking {

namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;

namespace {

const QString kNoStatement = QStringLiteral("Please enter the statement balance.");
const QString kNotEqual = QStringLiteral("Statement balance does not equal reconciled balance!");
const QString kNotWritten = QStringLiteral("The reconciliation was not saved.  Nothing was written.");
const QString kHeld = QStringLiteral(
    "Another user is changing this bank account or its transactions.  Nothing was written; "
    "please try again.");

QString notWritten(const data::Error& e) {
  return e.isLocked() ? kHeld : kNotWritten + QStringLiteral("\n\n") + e.message();
}

QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TCBBankRecForm::TCBBankRecForm(QWidget* owner)
    : ui::Window(owner),
      CBBnkActTable_(conn_, CBBnkAct::kTable, CBBnkAct::BANKLINK),
      CBBkHdrTable_(conn_, CBBkHdr::kTable, CBBkHdr::BANKCODE) {
  buildLayout();
}

TCBBankRecForm::~TCBBankRecForm() {
  DBGrid1_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
}

void TCBBankRecForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBBankRecForm"));
  resize(640, 486);

  auto* panel = ui::makeGroup(this, "AcctPanel", QString(), {12, 10, 616, 92});
  ui::makeLabel(panel, QStringLiteral("Bank :"), {10, 8, 100, 22});
  BankLabel_ = ui::makeLabel(panel, QString(), {114, 8, 360, 22}, "BankLabel");
  ui::makeLabel(panel, QStringLiteral("Bank Account :"), {10, 34, 100, 22});
  AcctLabel_ = ui::makeLabel(panel, QString(), {114, 34, 300, 22}, "AcctLabel");
  ui::makeLabel(panel, QStringLiteral("Description :"), {10, 60, 100, 22});
  DescLabel_ = ui::makeLabel(panel, QString(), {114, 60, 360, 22}, "DescLabel");
  DBNavigator1_ = new ui::Navigator(panel);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(484, 32, 120, 26);

  ui::makeLabel(this, QStringLiteral("Opening Balance :"), {12, 112, 130, 22});
  OpenBalLabel_ = ui::makeLabel(this, QStringLiteral("0.00"), {146, 112, 100, 22}, "OpenBalLabel");
  ui::makeLabel(this, QStringLiteral("Reconciled Amount:"), {12, 138, 130, 22});
  RecAmtLabel_ = ui::makeLabel(this, QStringLiteral("0.00"), {146, 138, 100, 22}, "RecAmtLabel");
  ui::makeLabel(this, QStringLiteral("Reconciled Balance"), {12, 164, 130, 22});
  RecBalLabel_ = ui::makeLabel(this, QStringLiteral("0.00"), {146, 164, 100, 22}, "RecBalLabel");
  for (QLabel* l : {OpenBalLabel_, RecAmtLabel_, RecBalLabel_})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui::makeLabel(this, QStringLiteral("Statement Balance :"), {290, 112, 130, 22});
  StatementEdit_ = ui::makeEdit(this, "StatementEdit", {424, 112, 110, 22}, 16);
  StatementEdit_->setAlignment(Qt::AlignRight);
  StatementEdit_->setToolTip(QStringLiteral("Enter the closing balance from the bank statement"));

  UpdateBitBtn_ = ui::makeButton(this, "UpdateBitBtn", QStringLiteral("Up Date"), {290, 150, 80, 30});
  UpdateBitBtn_->setToolTip(QStringLiteral("Updates ledger record"));
  RecTransBitBtn_ =
      ui::makeButton(this, "RecTransBitBtn", QStringLiteral("Rec. Trans"), {376, 150, 80, 30});
  RefreshBitBtn_ =
      ui::makeButton(this, "RefreshBitBtn", QStringLiteral("Refresh"), {462, 150, 80, 30});
  RefreshBitBtn_->setToolTip(QStringLiteral(
      "If you have entered new transactions, or altered amounts, click this to update display"));
  ExitBitBtn_ = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {548, 150, 80, 30});
  setExitButton(ExitBitBtn_);

  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(12, 196, 616, 236);  // eight rows
  DBGrid1_->setContextMenuPolicy(Qt::ActionsContextMenu);
  EditTranItem_ = new QAction(QStringLiteral("Edit selected Transaction"), DBGrid1_);
  EditTranItem_->setObjectName(QStringLiteral("EditTranItem"));
  DBGrid1_->addAction(EditTranItem_);
  DBNavigator2_ = new ui::Navigator(this);
  DBNavigator2_->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2_->setGeometry(12, 440, 120, 26);
  PresentBitBtn_ =
      ui::makeButton(this, "PresentBitBtn", QStringLiteral("Present"), {140, 438, 90, 30});

  ui::onClicked(PresentBitBtn_, this, [this] { presentClicked(); });
  ui::onClicked(UpdateBitBtn_, this, [this] { updateClicked(); });
  ui::onClicked(RecTransBitBtn_, this, [this] { recTransClicked(); });
  ui::onClicked(RefreshBitBtn_, this, [this] {
    refreshList();
    setPresentButton();
  });
  ui::onClicked(ExitBitBtn_, this, [this] { exitClicked(); });
  ui::on(EditTranItem_, &QAction::triggered, this, [this] { editSelected(); });
  tranSource_ = new ui::QuerySource(TransQu_, this);
  ui::on(tranSource_, &ui::GridSource::currentRowChanged, this, [this] { setPresentButton(); });
}

void TCBBankRecForm::onActivate() {
  if (btablesOpen_) return;
  if (!openTables()) {
    account_ = {};
    setPresentButton();
    return;
  }
  bRunning_ = true;
}

bool TCBBankRecForm::openTables() {
  QString why;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    CBBkHdrTable_.open();
    // The tables the list and the marks write: a missing one is named here, not by a query.
    for (const data::TableName& name : {CBBnkTr::kTable, CBChhdr::kTable}) {
      data::Table t(conn_, name);
      t.open();
    }
    CBBnkActTable_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(iCoyCode)));
    CBBnkActTable_.open();
    if (accountSource_) {
      accountSource_->reload();
      DBNavigator1_->setSource(accountSource_);
      showAccount();
      btablesOpen_ = true;
      return true;
    }
    accountSource_ = new ui::TableSource(CBBnkActTable_, this);
    ui::on(accountSource_, &ui::GridSource::currentRowChanged, this, [this] {
      // Leaving an account keeps the statement typed for it.
      if (bRunning_) keepStatementTyped();
      showAccount();
    });
    DBNavigator1_->setSource(accountSource_);
    showAccount();
    btablesOpen_ = true;
    return true;
  } catch (const data::Error& e) {
    why = e.message();
  }
  DBGrid1_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
  TransQu_.close();
  CBBnkActTable_.close();
  CBBkHdrTable_.close();
  conn_.disconnect();
  for (QLabel* l : {BankLabel_, AcctLabel_, DescLabel_}) l->clear();
  StatementEdit_->clear();
  ui::error(this, QStringLiteral("Unable to open all tables!\n\n") + why);
  return false;
}

void TCBBankRecForm::showAccount() {
  const bool any = CBBnkActTable_.isOpen() && !CBBnkActTable_.isEmpty();
  account_ = {};
  QString bank;
  if (any) {
    account_ = {iCoyCode, CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed(),
                CBBnkActTable_.asString(CBBnkAct::ACCTNO).trimmed(),
                CBBnkActTable_.asString(CBBnkAct::BANKLINK).trimmed()};
    if (CBBkHdrTable_.seek(account_.bankCode))
      bank = CBBkHdrTable_.asString(CBBkHdr::NAME).trimmed() + QStringLiteral(" Branch : ") +
             CBBkHdrTable_.asString(CBBkHdr::BRANCH).trimmed();
  }
  BankLabel_->setText(bank);
  AcctLabel_->setText(any ? account_.bankCode + QLatin1Char('-') + account_.acctNo : QString());
  DescLabel_->setText(any ? CBBnkActTable_.asString(CBBnkAct::DESC).trimmed() : QString());
  TransQu_.close();
  TransQu_.setSql({QStringLiteral("select * from CBBnkTr"),
                   QStringLiteral("WHERE BANKLINK = :sBankLink AND RECONCILED = :iRec"),
                   QStringLiteral("order by TRANDATE, TRANNUM")});
  TransQu_.setString(QStringLiteral("sBankLink"), account_.link);
  TransQu_.setInteger(QStringLiteral("iRec"), 0);
  TransQu_.setLive(true);
  TransQu_.open();
  if (DBGrid1_->source() != tranSource_) {
    DBGrid1_->setSource(tranSource_,
                        {{CBBnkTr::REASON, QStringLiteral("Description"), {}, 220, {}},
                         {CBBnkTr::TRANNUM, QStringLiteral("Cheque/ Tran. No."), {}, 110, {}},
                         {CBBnkTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
                         {CBBnkTr::TRANDATE, QStringLiteral("Date"), {}, 80, {}},
                         ui::flagColumn(QStringLiteral("Presented"), CBBnkTr::CONFIRMED, 70)});
    DBNavigator2_->setSource(tranSource_);
  } else {
    tranSource_->reload();
  }
  recompute();
  StatementEdit_->setText(any ? money(CBBnkActTable_.asFloat(CBBnkAct::PREVBAL)) : QString());
  setPresentButton();
}

void TCBBankRecForm::refreshList() {
  if (!TransQu_.isOpen()) return;
  TransQu_.refresh();
  tranSource_->reload();
}

void TCBBankRecForm::recompute() {
  const RecFigures f = account_.link.isEmpty() ? RecFigures{} : recFigures(conn_, account_);
  openBal_ = f.openBal;
  recAmount_ = f.recAmount;
  showFigures();
}

void TCBBankRecForm::showFigures() {
  OpenBalLabel_->setText(money(openBal_));
  RecAmtLabel_->setText(money(recAmount_));
  RecBalLabel_->setText(money(RecFigures{openBal_, recAmount_}.recBalance()));
}

void TCBBankRecForm::setPresentButton() {
  const bool any = TransQu_.isOpen() && !TransQu_.isEmpty();
  PresentBitBtn_->setEnabled(any);
  PresentBitBtn_->setText(any && TransQu_.asInteger(CBBnkTr::CONFIRMED) == 1
                              ? QStringLiteral("Cancel")
                              : QStringLiteral("Present"));
  EditTranItem_->setEnabled(any);
  UpdateBitBtn_->setEnabled(!account_.link.isEmpty());
}

std::optional<double> TCBBankRecForm::typedStatement() {
  const QString text = StatementEdit_->text();
  if (text.trimmed().isEmpty()) {
    ui::refuse(this, kNoStatement);
    StatementEdit_->setFocus();
    return std::nullopt;
  }
  const auto v = statementBalance(text);
  if (!v) {
    ui::refuse(this,
               QStringLiteral("'%1' is not a valid number for the Statement Balance.").arg(text));
    StatementEdit_->setFocus();
  }
  return v;
}

void TCBBankRecForm::keepStatementTyped() {
  if (account_.link.isEmpty()) return;
  const QString text = StatementEdit_->text();
  const auto v = text.trimmed().isEmpty() ? std::optional<double>(0.0) : statementBalance(text);
  if (!v) return;  // not a number: what was kept stays
  try {
    (void)keepStatement(conn_, account_, *v);
  } catch (const data::Error& e) {
    ui::error(this, QStringLiteral("The statement balance was not kept.\n\n") + e.message());
  }
}

void TCBBankRecForm::presentClicked() {
  if (!TransQu_.isOpen() || TransQu_.isEmpty()) return;
  if (!typedStatement()) return;
  PresentOutcome out;
  try {
    out = togglePresented(conn_, account_, TransQu_.recno());
  } catch (const data::Error& e) {
    ui::error(this, notWritten(e));
    return;
  }
  if (out.refusal != RecRefusal::kNone) {
    // Another user reconciled or removed it meanwhile.
    refreshList();
    recompute();
  } else {
    recAmount_ = common::roundCents(recAmount_ + (out.presented ? out.amount : -out.amount));
    showFigures();
    refreshList();
  }
  setPresentButton();
}

void TCBBankRecForm::updateClicked() {
  if (account_.link.isEmpty()) return;
  const auto statement = typedStatement();
  if (!statement) return;
  if (RecFigures{openBal_, recAmount_}.recBalance() != *statement) {
    ui::refuse(this, kNotEqual);
    return;
  }
  bRunning_ = false;
  RecRefusal r = RecRefusal::kNone;
  try {
    r = finishReconciliation(conn_, account_, *statement, QDate::currentDate());
  } catch (const data::Error& e) {
    bRunning_ = true;
    ui::error(this, notWritten(e));
    return;
  }
  // The account row changed under the table: read it again where it stands.
  CBBnkActTable_.refresh();
  showAccount();
  bRunning_ = true;
  // The figures shown were stale: another user presented or cancelled meanwhile.
  if (r == RecRefusal::kNotBalanced) ui::refuse(this, kNotEqual);
}

void TCBBankRecForm::recTransClicked() {
  bool ran = false;
  {
    cashbook::TRecTransForm form(this);
    form.bTranRun = false;
    form.sCoyName = windowTitle();
    form.sCoyCode = common::coyText(iCoyCode);
    ui::showModal(form);
    ran = form.bTranRun;
  }
  if (ran && btablesOpen_) {
    keepStatementTyped();
    showAccount();
  }
}

void TCBBankRecForm::editSelected() {
  if (!TransQu_.isOpen() || TransQu_.isEmpty()) return;
  const QString number = common::formatFloat(u"", TransQu_.asFloat(CBBnkTr::TRANNUM));
  if (TransQu_.asString(CBBnkTr::TRANTYPE).trimmed() == u"CHQ") {
    TChqEntryForm form(this);
    form.sActCoy = common::coyText(iCoyCode);
    form.openOnPayment(number, account_.bankCode, account_.acctNo);
    ui::showModal(form);
  } else {
    cashbook::TCBBankTranForm form(this);
    form.sActCoy = common::coyText(iCoyCode);
    form.bExportTotal = false;
    form.bLinkActive = true;
    form.sTranRef = number;
    form.presetAccount(account_.bankCode, account_.acctNo);
    ui::showModal(form);
  }
  refreshList();
  recompute();
  TransQu_.first();
  tranSource_->reload();
  setPresentButton();
}

void TCBBankRecForm::exitClicked() {
  if (bRunning_) keepStatementTyped();
  reject();
}

void TCBBankRecForm::onClose() {
  bRunning_ = false;
  DBGrid1_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
  TransQu_.close();
  CBBnkActTable_.close();
  CBBkHdrTable_.close();
  conn_.disconnect();
  btablesOpen_ = false;
}

}  // namespace banking
