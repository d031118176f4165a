#include "app/CBCoyOps.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/CBCoyOps_figures.h"
#include "cashbook/CBBnkTrView.h"
#include "cashbook/CBCash.h"
#include "cashbook/CBSetup.h"
#include "cashbook/CBWiz.h"
#include "clients/BillClient.h"
#include "clients/CBWarQu.h"
#include "common/folders.h"
#include "common/format.h"
#include "common/geometry.h"
#include "common/gst.h"
#include "common/ini_file.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"
#include "gst/CBGSTCalc.h"
#include "gst/CBJouTran.h"
#include "invoicing/CBBillInv.h"
#include "reports/CBRpts.h"
#include "stock/QNVMat.h"
#include "suppliers/CBSupp.h"
#include "tools/CBArchiv.h"
#include "tools/CBTools.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace app {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBCntrl = data::tables::CBCntrl;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {

const QString kSection = QStringLiteral("CBCoyOpsForm");
const QString kTitle = QStringLiteral("Tarvex Fieldwise V 7.0");
// The business name of the template company: the data folder is not set up yet.
const QString kTemplateName = QStringLiteral("Name");
const QString kReset = QStringLiteral("0.00");

QString money(double v) { return ui::moneyText(v); }

// The start-up failure: which table, then the engine's reason (a journal it cannot undo, a file
// it may not read), so that a user or support can act on it.
QString openFailure(const QString& description, const QString& reason) {
  QString text = QStringLiteral("Unable to open all tables! Failed on  ") + description;
  if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
  return text;
}

QLabel* figure(QWidget* parent, const char* name) {
  auto* l = new QLabel(kReset, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(90);
  return l;
}

QLabel* caption(QWidget* parent, const QString& text, const char* name) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

struct TCBCoyOpsForm::Labels {
  QLabel* totalBank = nullptr;
  QLabel* totalOD = nullptr;
  QLabel* totalFunds = nullptr;
  QLabel* range = nullptr;
  QLabel* cashIn = nullptr;
  QLabel* cashOut = nullptr;
  QLabel* netCash = nullptr;
  QLabel* outstanding = nullptr;
  QLabel* cliPaid = nullptr;
  QLabel* writtenOff = nullptr;
  QLabel* owing = nullptr;
  QLabel* suppPaid = nullptr;
  QLabel* gstStatus = nullptr;
  QLabel* gstNumber = nullptr;
  QLabel* gstPercent = nullptr;
  QLabel* gstPeriod = nullptr;
  QLabel* gstBasis = nullptr;
  QLabel* gstPrice = nullptr;
};

TCBCoyOpsForm::TCBCoyOpsForm(QWidget* parent)
    : QMainWindow(parent), labels_(std::make_unique<Labels>()) {
  buildLayout();
  updateButtons();
  // The company's rows: the integer COYCODE of the control row meets each detail's text key.
  for (data::Table* t : {&BranchTable, &CBBnkActTable, &CBAccDetTable, &TranjouTable, &DebtorsTable,
                         &CreditorsTable, &WriteOffsTable})
    t->setMasterLink(ControlTable, CBCntrl::COYCODE);
  CBActTrTable.setMasterLink(AccDetTable, CBAccDet::ACCTCODE);
}

TCBCoyOpsForm::~TCBCoyOpsForm() {
  // The grid reads the bank table through its source; let go of both before the tables die.
  if (bankGrid_) bankGrid_->setSource(nullptr);
  if (navigator_) navigator_->setSource(nullptr);
}

void TCBCoyOpsForm::buildLayout() {
  setObjectName(QStringLiteral("CBCoyOpsForm"));
  setWindowTitle(kTitle);
  resize(1060, 660);

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* top = new QVBoxLayout(central);

  auto* coyBox = new QGroupBox(QStringLiteral("Company"), central);
  auto* coyLayout = new QGridLayout(coyBox);
  NameEdit = new QLineEdit(coyBox);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setMaxLength(46);
  NameEdit->setReadOnly(true);
  CoyDescEdit = new QLineEdit(coyBox);
  CoyDescEdit->setObjectName(QStringLiteral("CoyDescEdit"));
  CoyDescEdit->setMaxLength(101);
  CoyDescEdit->setReadOnly(true);
  coyLayout->addWidget(new QLabel(QStringLiteral("Business name :"), coyBox), 0, 0);
  coyLayout->addWidget(NameEdit, 0, 1);
  coyLayout->addWidget(new QLabel(QStringLiteral("Description :"), coyBox), 1, 0);
  coyLayout->addWidget(CoyDescEdit, 1, 1);
  top->addWidget(coyBox);

  auto* rangeRow = new QHBoxLayout;
  DateTimePicker1 = new ui::DatePicker(central);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new ui::DatePicker(central);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  refreshButton_ = new QPushButton(QStringLiteral("Refresh "), central);
  refreshButton_->setObjectName(QStringLiteral("btRefresh"));
  rangeRow->addWidget(new QLabel(QStringLiteral("Transactions between :"), central));
  rangeRow->addWidget(DateTimePicker1);
  rangeRow->addWidget(new QLabel(QStringLiteral("and :"), central));
  rangeRow->addWidget(DateTimePicker2);
  rangeRow->addWidget(refreshButton_);
  rangeRow->addStretch(1);
  top->addLayout(rangeRow);

  auto* middle = new QHBoxLayout;
  top->addLayout(middle, 1);
  auto* left = new QVBoxLayout;
  middle->addLayout(left, 3);
  auto* right = new QVBoxLayout;
  middle->addLayout(right, 1);

  Labels& l = *labels_;
  auto* bankBox = new QGroupBox(QStringLiteral("Bank accounts"), central);
  auto* bankLayout = new QGridLayout(bankBox);
  bankGrid_ = new ui::BandedGrid(bankBox);
  bankGrid_->setObjectName(QStringLiteral("DBGrid1"));
  bankGrid_->setMinimumHeight(140);
  navigator_ = new ui::Navigator(bankBox);
  navigator_->setObjectName(QStringLiteral("DBNavigator1"));
  l.totalBank = figure(bankBox, "lbTotalBank");
  l.totalOD = figure(bankBox, "lbTotalOD");
  l.totalFunds = figure(bankBox, "lbTotalFunds");
  bankLayout->addWidget(bankGrid_, 0, 0, 1, 6);
  bankLayout->addWidget(navigator_, 1, 0, 1, 2, Qt::AlignLeft);
  bankLayout->addWidget(new QLabel(QStringLiteral("Total in bank accounts :"), bankBox), 2, 0);
  bankLayout->addWidget(l.totalBank, 2, 1);
  bankLayout->addWidget(new QLabel(QStringLiteral("Total Overdraft facility :"), bankBox), 2, 2);
  bankLayout->addWidget(l.totalOD, 2, 3);
  bankLayout->addWidget(new QLabel(QStringLiteral("Total Funds :"), bankBox), 2, 4);
  bankLayout->addWidget(l.totalFunds, 2, 5);
  left->addWidget(bankBox, 1);

  auto* cashBox = new QGroupBox(QStringLiteral("Cash summary"), central);
  auto* cash = new QGridLayout(cashBox);
  l.range = caption(cashBox, QStringLiteral("Cash situation between : "), "lbRange");
  l.cashIn = figure(cashBox, "lbCashIn");
  l.cashOut = figure(cashBox, "lbCashOut");
  l.netCash = figure(cashBox, "lbNetCash");
  l.outstanding = figure(cashBox, "lbOutstanding");
  l.cliPaid = figure(cashBox, "lbCliPaid");
  l.writtenOff = figure(cashBox, "lbWrittenOff");
  l.owing = figure(cashBox, "lbOwing");
  l.suppPaid = figure(cashBox, "lbSuppPaid");
  cash->addWidget(l.range, 0, 0, 1, 6);
  cash->addWidget(new QLabel(QStringLiteral("Cash in :"), cashBox), 1, 0);
  cash->addWidget(l.cashIn, 1, 1);
  cash->addWidget(new QLabel(QStringLiteral("Cash out :"), cashBox), 2, 0);
  cash->addWidget(l.cashOut, 2, 1);
  cash->addWidget(new QLabel(QStringLiteral("Net cash :"), cashBox), 3, 0);
  cash->addWidget(l.netCash, 3, 1);
  cash->addWidget(new QLabel(QStringLiteral("Clients :"), cashBox), 1, 2);
  cash->addWidget(new QLabel(QStringLiteral("Outstanding :"), cashBox), 2, 2);
  cash->addWidget(l.outstanding, 2, 3);
  cash->addWidget(new QLabel(QStringLiteral("Paid :"), cashBox), 3, 2);
  cash->addWidget(l.cliPaid, 3, 3);
  cash->addWidget(new QLabel(QStringLiteral("Written Off"), cashBox), 4, 2);
  cash->addWidget(l.writtenOff, 4, 3);
  cash->addWidget(new QLabel(QStringLiteral("Suppliers :"), cashBox), 1, 4);
  cash->addWidget(new QLabel(QStringLiteral("Owing :"), cashBox), 2, 4);
  cash->addWidget(l.owing, 2, 5);
  cash->addWidget(new QLabel(QStringLiteral("Paid :"), cashBox), 3, 4);
  cash->addWidget(l.suppPaid, 3, 5);
  cash->setColumnStretch(6, 1);
  left->addWidget(cashBox);

  GSTGroup = new QGroupBox(QStringLiteral("  G.S.T Settings   "), central);
  GSTGroup->setObjectName(QStringLiteral("GSTGroup"));
  auto* gst = new QVBoxLayout(GSTGroup);
  l.gstStatus = caption(GSTGroup, QStringLiteral("Status"), "lbGSTStatus");
  l.gstNumber = caption(GSTGroup, QStringLiteral("Number"), "lbGSTNumber");
  l.gstPercent = caption(GSTGroup, QStringLiteral("Percent"), "lbGSTPercent");
  l.gstPeriod = caption(GSTGroup, QStringLiteral("Imputation Period"), "lbGSTPeriod");
  l.gstBasis = caption(GSTGroup, QStringLiteral("Accounting Basis"), "lbGSTBasis");
  l.gstPrice = caption(GSTGroup, QStringLiteral("Prices"), "lbGSTPrice");
  for (QLabel* g : {l.gstStatus, l.gstNumber, l.gstPercent, l.gstPeriod, l.gstBasis, l.gstPrice})
    gst->addWidget(g);
  GSTGroup->setEnabled(false);
  right->addWidget(GSTGroup);

  auto* buttonBox = new QGroupBox(central);
  auto* buttons = new QVBoxLayout(buttonBox);
  const std::initializer_list<std::pair<const char*, const char*>> hubs = {
      {"btSettings", "System settings"},
      {"btBanking", "Banking"},
      {"btCashTrans", "Cash transactions"},
      {"btClientOps", "Client operations"},
      {"btContacts", "Contacts management"},
      {"btStock", "Stock management"},
      {"btInvoices", "Client Invoices"},
      {"btSuppliers", "Supplier operations"},
      {"btBalanceSheet", "Balance sheet (including assets register)"},
      {"btGSTReturns", "G.S.T. returns"},
      {"btReports", "Reports"},
      {"btTools", "Tools (backup / restore)"},
  };
  for (const auto& [name, text] : hubs) {
    auto* b = new QPushButton(QString::fromLatin1(text), buttonBox);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    hubButtons_.push_back(b);
  }
  auto* shutdown = new QPushButton(QStringLiteral("Shutdown"), buttonBox);
  shutdown->setObjectName(QStringLiteral("btShutdown"));
  buttons->addSpacing(8);
  buttons->addWidget(shutdown);
  buttons->addStretch(1);
  right->addWidget(buttonBox, 1);

  statusBar_ = new ui::StatusBar(this, {0, 120});
  setStatusBar(statusBar_);

  ui::onClicked(refreshButton_, this, [this] { refreshClick(); });
  ui::onClicked(hubButtons_.front(), this, [this] { settingsClick(); });
  for (QPushButton* b : hubButtons_) {
    if (b->objectName() == u"btBanking") ui::onClicked(b, this, [this] { bankingClick(); });
    if (b->objectName() == u"btGSTReturns") ui::onClicked(b, this, [this] { gstReturnsClick(); });
    if (b->objectName() == u"btCashTrans") ui::onClicked(b, this, [this] { cashTransClick(); });
    if (b->objectName() == u"btClientOps") ui::onClicked(b, this, [this] { clientOpsClick(); });
    if (b->objectName() == u"btBalanceSheet")
      ui::onClicked(b, this, [this] { balanceSheetClick(); });
    if (b->objectName() == u"btStock")
      ui::onClicked(b, this, [this] {
        // Stock changes none of the figures shown; "Refresh " recomputes them when asked.
        stock::TMaterialsForm form(this);
        form.iCoyCode = iCoyCode;
        form.sGroup.clear();
        form.bfrmCash = true;
        ui::showModal(form);
      });
    if (b->objectName() == u"btContacts") ui::onClicked(b, this, [this] { contactsClick(); });
    if (b->objectName() == u"btInvoices") ui::onClicked(b, this, [this] { invoicesClick(); });
    if (b->objectName() == u"btSuppliers")
      ui::onClicked(b, this, [this] {
        {
          suppliers::TCBSupplierForm hub(this);
          hub.iCoyCode = iCoyCode;
          ui::showModal(hub);
        }
        // Charges, notes, refunds and payments move the cash book, the bank and the suppliers.
        readAgainAfterHub();
      });
    if (b->objectName() == u"btTools") ui::onClicked(b, this, [this] { toolsClick(); });
    if (b->objectName() == u"btReports")
      ui::onClicked(b, this, [this] {
        // Reports change no figure shown.
        reports::TCBReportsForm hub(this);
        hub.iCoyCode = iCoyCode;
        ui::showModal(hub);
      });
  }
  connect(shutdown, &QPushButton::clicked, this, &QWidget::close);
}

void TCBCoyOpsForm::updateButtons() {
  // No hub may open while the tables are closed: that would hand company 0 to its window.
  for (QPushButton* b : hubButtons_) b->setEnabled(bTablesOpen);
  refreshButton_->setEnabled(bTablesOpen);
}

// --- start-up ---------------------------------------------------------------------------------

void TCBCoyOpsForm::formShow() {
  const std::filesystem::path path = common::programFolder() / common::kGeometryIni;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // Every window writes its geometry into this file later; start it empty.
    std::filesystem::create_directories(path.parent_path(), ec);
    QFile f(QString::fromStdString(path.string()));
    if (f.open(QIODevice::WriteOnly)) f.close();
  }
  ui::applyGeometryRecord(*this, kSection, true);
  const common::IniFile ini = common::programIni(common::kGeometryIni);
  // A start date that does not read as a date is treated as none.
  const auto begin = common::parseShortDate(ini.readString(kSection, u"BegDate"));
  DateTimePicker1->setDate(begin ? *begin : QDate::currentDate().addDays(-365));
}

void TCBCoyOpsForm::formActivate() {
  if (activated_ || bTablesOpen) return;
  activated_ = true;
  QString busName;
  QString reason;
  bool found = false;
  try {
    AdsConnection1.connect();
    AdsConnection1.setHideDeleted(true);
    ControlTable.open();
    found = !ControlTable.isEmpty();
    if (found) busName = ControlTable.asString(CBCntrl::BUSNAME);
  } catch (const data::Error& e) {
    found = false;
    reason = e.message();
  }
  if (!found) {
    // Without a company row nothing can be shown; treated as the control table failing to open.
    ui::beep();
    ui::error(this, openFailure(QStringLiteral("ControlTable"), reason), ui::Buttons::Cancel);
    close();
    return;
  }
  if (busName != kTemplateName) {
    if (openTables()) ui::guard(this, [this] { setEnvironment(); });
    return;
  }
  ui::beep();
  if (!ui::askYesNo(this, QStringLiteral("Tarvex Korvin needs to be installed. Click 'Yes' to "
                                         "start the setup.")))
    return;
  if (startWizard()) {
    // The wizard's windows wrote the company row on their own connections: read it again.
    ui::guard(this, [this] { ControlTable.first(); });
    if (openTables()) ui::guard(this, [this] { setEnvironment(); });
  } else {
    ui::refuse(this, QStringLiteral("Korvin set up is not complete."));
  }
}

bool TCBCoyOpsForm::startWizard() {
  cashbook::TCBWizardForm wizard(this);
  ui::showModal(wizard);
  return wizard.bAgree;
}

void TCBCoyOpsForm::settingsClick() {
  {
    cashbook::TCBSetupForm setup(this);
    setup.setWindowTitle(QStringLiteral("Tarvex system settings for  ") + NameEdit->text());
    setup.iCoyCode = iCoyCode;
    ui::showModal(setup);
  }
  upDateDisplay();
  // The hub's bank window may have added or deleted accounts, and a change of GST registration
  // changes the cash figures.
  if (!bTablesOpen) return;
  upDatebankTotals();
  refreshClick();
}

void TCBCoyOpsForm::bankingClick() {
  {
    cashbook::TCBBankTransViewForm hub(this);
    hub.setWindowTitle(QStringLiteral("Banking management for  ") + NameEdit->text());
    hub.iCoyCode = iCoyCode;
    hub.sCoyNameString = NameEdit->text();
    ui::showModal(hub);
  }
  readAgainAfterHub();
}

void TCBCoyOpsForm::gstReturnsClick() {
  {
    gst::TGSTCalcForm gstForm(this);
    gstForm.setWindowTitle(QStringLiteral("G.S.T. return for  ") + NameEdit->text());
    gstForm.iCoyCode = iCoyCode;
    ui::showModal(gstForm);
  }
  // Filing locks rows but moves no amount; the figures are read again all the same, as after
  // 'Banking'.
  readAgainAfterHub();
}

void TCBCoyOpsForm::readAgainAfterHub() {
  // The hub's windows wrote bank transactions, balances and cash-journal lines on their own
  // connections: the account tables are read again before the figures are.
  upDateAcctTotals();
  upDateClientTotals();
  upDateSuppTotals();
  ui::guard(this, [this] {
    CBBnkActTable.close();
    CBBnkActTable.open();
    upDatebankTotals();
    CBAccDetTable.close();
    CBAccDetTable.open();
  });
}

void TCBCoyOpsForm::cashTransClick() {
  // Nothing is recomputed afterwards: the figures wait for "Refresh ".
  cashbook::TCBCashTranForm cash(this);
  const auto company = data::readCompany(AdsConnection1, iCoyCode);
  cash.setWindowTitle(QStringLiteral("Cash transactions of :  ") +
                      (company ? company->busName : QString()));
  cash.iCoyCode = iCoyCode;
  ui::showModal(cash);
}

void TCBCoyOpsForm::balanceSheetClick() {
  {
    gst::TJournalTransForm hub(this);
    hub.iCoyCode = iCoyCode;
    ui::showModal(hub);
  }
  // Posted adjustments are cash-journal lines of the period.
  upDateAcctTotals();
}

void TCBCoyOpsForm::clientOpsClick() {
  {
    clients::TBillClientForm hub(this);
    hub.iCoyCode = iCoyCode;
    ui::showModal(hub);
  }
  // The hub's windows may have changed receipts, debtors and write-offs, and banked receipts
  // move the bank balances: shown at once, not after "Refresh ".
  readAgainAfterHub();
}

void TCBCoyOpsForm::contactsClick() {
  {
    clients::TWarrQuForm hub(this);
    hub.sConCode = QStringLiteral("WAR");
    hub.iCoyCode = iCoyCode;
    ui::showModal(hub);
  }
  // The hub's client window may have changed clients.
  upDateClientTotals();
}

void TCBCoyOpsForm::invoicesClick() {
  {
    invoicing::TBillingForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  // Postings move the clients' ledger and debtor rows; receipts taken there may be banked.
  readAgainAfterHub();
}

void TCBCoyOpsForm::toolsClick() {
  // The tools hold tables alone and copy or replace their files: this window lets go of every
  // table and its connection first.
  closeAllTables();
  bTablesOpen = false;
  updateButtons();
  {
    tools::TCBToolsForm hub(this);
    hub.iCoyCode = iCoyCode;
    ui::showModal(hub);
  }
  // A restore may have replaced the tables, the company with them: all is read afresh.
  try {
    AdsConnection1.connect();
    AdsConnection1.setHideDeleted(true);
  } catch (const data::Error& e) {
    ui::beep();
    ui::error(this, openFailure(QStringLiteral("ControlTable"), e.message()), ui::Buttons::Cancel);
    close();
    return;
  }
  if (openTables()) ui::guard(this, [this] { setEnvironment(); });
}

bool TCBCoyOpsForm::openTables() {
  const std::initializer_list<std::pair<data::Table*, const char*>> order = {
      {&ControlTable, "ControlTable"},
      {&BranchTable, "Departments/divisions"},
      {&CBBnkActTable, "Banks"},
      {&CBAccDetTable, "Ledger"},
      {&BankActTable, "Banks"},
      {&AccDetTable, "Ledger"},
      {&CBActTrTable, "Transaction journal"},
      {&TranjouTable, "Payments journal"},
      {&DebtorsTable, "Debtors"},
      {&CreditorsTable, "Creditors"},
  };
  for (const auto& [table, description] : order) {
    try {
      table->open();
    } catch (const data::Error& e) {
      ui::beep();
      ui::error(this, openFailure(QString::fromLatin1(description), e.message()),
                ui::Buttons::Cancel);
      close();
      return false;
    }
  }
  bTablesOpen = true;
  updateButtons();
  return true;
}

void TCBCoyOpsForm::setEnvironment() {
  displayCompany();
  statusBar_->setPanelText(1, common::formatDate(u"dd mmm yyyy", QDate::currentDate()));
  DateTimePicker2->setDate(QDate::currentDate());
  GSTGroup->setEnabled(false);
  if (!bankSource_) {
    bankSource_ = std::make_unique<ui::TableSource>(CBBnkActTable);
    bankGrid_->setSource(bankSource_.get(),
                         {{CBBnkAct::BANKCODE, "Bank", {}, 55, {}},
                          {CBBnkAct::ACCTNO, "Account No", {}, 150, {}},
                          {CBBnkAct::DESC, "Description", {}, 120, {}},
                          {CBBnkAct::CURRBAL, "Current Bal.", "0.00", 85, {}},
                          {CBBnkAct::OPENBAL, "Rec. Bal.", "0.00", 80, {}},
                          {CBBnkAct::REC_DATE, "Rec. Date", {}, 80, {}},
                          {{},
                           "OD",
                           {},
                           35,
                           [](const ui::GridSource& s, int row) -> QVariant {
                             return s.value(row, CBBnkAct::ALLOWOD).toLongLong() != 0
                                        ? QStringLiteral("Yes")
                                        : QStringLiteral("No");
                           }},
                          {CBBnkAct::ODAMOUNT, "OD Limit", "0.00", 75, {}}});
    navigator_->setSource(bankSource_.get());
  }
  upDatebankTotals();
  upDateAcctTotals();
  upDateClientTotals();
  upDateSuppTotals();
}

void TCBCoyOpsForm::displayCompany() {
  Labels& l = *labels_;
  // The control table's current row is the active company: the first in `COYCODE` order.
  const auto company =
      data::readCompany(AdsConnection1, int(ControlTable.asInteger(CBCntrl::COYCODE)));
  if (!company) return;
  const data::Company& c = *company;
  iCoyCode = c.coyCode;
  NameEdit->setText(c.busName);
  setWindowTitle(kTitle + QStringLiteral(" company operations : ") + c.busName);
  CoyDescEdit->setText(c.coyDesc);
  bArchive = c.recAuto;
  bGSTReg = c.gstEnabled;
  if (c.gstEnabled) {
    dGSTPercent = c.gstPercent;
    l.gstStatus->setText(QStringLiteral("Enabled."));
    l.gstNumber->setText(QStringLiteral("Number is: ") + c.gstNumber);
    l.gstPercent->setText(QStringLiteral("Percent is : ") + common::formatFloat(u"", dGSTPercent));
    l.gstPeriod->setText(QStringLiteral("Imputation period is every %1 month(s)").arg(c.gstPeriod));
    if (c.gstType == u"I")
      l.gstBasis->setText(QStringLiteral("Accounting basis is : Invoice."));
    else if (c.gstType == u"P")
      l.gstBasis->setText(QStringLiteral("Accounting basis is : Payment."));
    else if (c.gstType == u"H")
      l.gstBasis->setText(QStringLiteral("Accounting basis is : Hybrid."));
    l.gstPrice->setText(c.gstExclusive ? QStringLiteral("and is exclusive.")
                                       : QStringLiteral("and is inclusive."));
  } else {
    l.gstStatus->setText(QStringLiteral("Disabled."));
    l.gstNumber->setText(c.gstNumber.trimmed().isEmpty()
                             ? QStringLiteral("No tax number.")
                             : QStringLiteral("Number is: ") + c.gstNumber);
    l.gstPercent->setText(QStringLiteral("0.00"));
    l.gstPeriod->setText(QStringLiteral("Imputation period not set."));
    l.gstBasis->setText(QStringLiteral("Accounting basis not defined."));
    l.gstPrice->setText(QString());
  }
}

void TCBCoyOpsForm::upDateDisplay() {
  const data::Bookmark here = ControlTable.bookmark();
  ControlTable.reopen();
  if (here.valid()) ControlTable.gotoBookmark(here);
  displayCompany();
}

// --- shut-down --------------------------------------------------------------------------------

void TCBCoyOpsForm::closeAllTables() {
  for (data::Table* t :
       {&ControlTable, &BranchTable, &CBBnkActTable, &CBAccDetTable, &BankActTable, &AccDetTable,
        &CBActTrTable, &TranjouTable, &DebtorsTable, &CreditorsTable, &WriteOffsTable})
    t->close();
  AdsConnection1.disconnect();
}

void TCBCoyOpsForm::closeEvent(QCloseEvent* e) {
  if (!closed_) {
    closed_ = true;
    ui::guard(this, [this] { formClose(); });
  }
  e->accept();
}

void TCBCoyOpsForm::formClose() {
  const QString begDate = common::shortDate(DateTimePicker1->date());
  closeAllTables();
  if (bArchive && ui::askOkCancel(this, QStringLiteral("Connect backup media. Click 'Ok' when "
                                                       "ready."))) {
    tools::TCBArchiveForm backup(this);
    ui::showModal(backup);
  }
  // A maximised or minimised window keeps the size it will return to.
  const bool shrunk = windowState() & (Qt::WindowMaximized | Qt::WindowMinimized);
  const QRect normal =
      shrunk && normalGeometry().isValid() ? normalGeometry() : QRect(pos(), size());
  common::IniFile ini = common::programIni(common::kGeometryIni);
  const int state = windowState() & Qt::WindowMaximized   ? 2
                    : windowState() & Qt::WindowMinimized ? 1
                                                          : 0;
  QString error;
  const bool stored =
      common::writeGeometry(kSection, {normal.x(), normal.y(), normal.width(), normal.height()},
                            &error) &&
      ini.writeInteger(kSection, u"State", state) && ini.writeString(kSection, u"BegDate", begDate);
  // Other windows may have told of this file already in this run.
  if (!stored && common::firstFaultOf(ini.path()))
    ui::warning(this, error.isEmpty() ? ini.lastError() : error);
}

// --- dashboard --------------------------------------------------------------------------------

DateRange TCBCoyOpsForm::range() const { return {startDate(), endDate()}; }
QDate TCBCoyOpsForm::startDate() const { return DateTimePicker1->date(); }
QDate TCBCoyOpsForm::endDate() const { return DateTimePicker2->date(); }

void TCBCoyOpsForm::refreshClick() {
  if (!bTablesOpen) return;
  upDatebankTotals();
  upDateAcctTotals();
  upDateClientTotals();
  upDateSuppTotals();
}

void TCBCoyOpsForm::upDatebankTotals() {
  Labels& l = *labels_;
  if (bankSource_) bankSource_->reload();
  const auto t = bankTotals(CBBnkActTable);
  l.totalBank->setText(t ? money(t->balance) : kReset);
  l.totalOD->setText(t ? money(t->overdraft) : kReset);
  l.totalFunds->setText(t ? money(t->funds()) : kReset);
}

void TCBCoyOpsForm::upDateAcctTotals() {
  Labels& l = *labels_;
  l.range->setText(QStringLiteral("Cash situation between : ") + common::shortDate(startDate()) +
                   QStringLiteral(" and ") + common::shortDate(endDate()));
  const auto t = cashTotals(AdsConnection1, CBAccDetTable, iCoyCode, range(), bGSTReg);
  l.cashIn->setText(t ? money(t->in) : kReset);
  l.cashOut->setText(t ? money(t->out) : kReset);
  l.netCash->setText(t ? money(t->net()) : kReset);
}

void TCBCoyOpsForm::upDateClientTotals() {
  Labels& l = *labels_;
  WriteOffsTable.open();
  const ClientTotals t =
      clientTotals(AdsConnection1, iCoyCode, TranjouTable, DebtorsTable, WriteOffsTable, range());
  WriteOffsTable.close();
  l.cliPaid->setText(t.received ? money(*t.received) : kReset);
  l.writtenOff->setText(money(t.writtenOff));
  l.outstanding->setText(money(t.outstanding));
}

void TCBCoyOpsForm::upDateSuppTotals() {
  Labels& l = *labels_;
  const auto t = supplierTotals(CreditorsTable, range());
  l.owing->setText(t ? money(t->owing) : kReset);
  l.suppPaid->setText(t ? money(t->paid) : kReset);
}

}  // namespace app
