#include "invoicing/CBBillInv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cashbook/Emailer.h"
#include "clients/BillClient.h"
#include "clients/CliJobList.h"
#include "clients/ClientAddress.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "clients/ContactList.h"
#include "clients/Customer.h"
#include "clients/WarrantyRules.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBCoy.h"
#include "data/tables/CBInvCon.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Contacts.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/KNGlobal.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBAgeLst.h"
#include "debtors/DebtsMain.h"
#include "invoicing/CBCInvLst.h"
#include "invoicing/CBInvDetails.h"
#include "invoicing/CBInvFor.h"
#include "invoicing/CBInvTxt.h"
#include "invoicing/CBJCInvDetails.h"
#include "invoicing/CBQInvPay.h"
#include "invoicing/CBRInv.h"
#include "invoicing/CBTempAddr.h"
#include "invoicing/DebtorFigures.h"
#include "invoicing/InvMain.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceTexts.h"
#include "layouts/CBInvNotes.h"
#include "layouts/InvoiceLayout.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/ItemsPrompt.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace invoicing {

namespace CBInvCon = data::tables::CBInvCon;
namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;
namespace Cliledg = data::tables::Cliledg;
namespace Cliwip = data::tables::Cliwip;
namespace Contacts = data::tables::Contacts;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace cliJobs = data::tables::cliJobs;

namespace {

const QString kOrderNo = QStringLiteral("Order No. :");
const QString kCouldNotPost = QStringLiteral("Could not update debtors. Click Save to try again.");

QString money(double v) { return ui::moneyText(v); }

QLineEdit* figure(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  e->setStyleSheet(QStringLiteral("background: yellow"));
  return e;
}

QPushButton* notYet(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  QPushButton* b = ui::makeButton(parent, name, caption, r);
  b->setEnabled(false);
  return b;
}

// The tables the window reads at once; the optional modules' come after them when present.
const data::TableName* const kTables[] = {&data::tables::CBCntrl::kTable,
                                          &Clients::kTable,
                                          &CBInvoice::kTable,
                                          &data::tables::CBAccDet::kTable,
                                          &data::tables::CBCoy::kTable,
                                          &Debtors::kTable,
                                          &InvDetail::kTable,
                                          &data::tables::Materials::kTable,
                                          &Contacts::kTable,
                                          &CBInvCon::kTable,
                                          &Cliledg::kTable,
                                          &Cliwip::kTable,
                                          &cliJobs::kTable};
const data::TableName* const kJobTables[] = {&data::tables::Tsledger::kTable,
                                             &data::tables::Matledg::kTable,
                                             &data::tables::PLTLedger::kTable};

}  // namespace

class TBillingForm::HeaderEditor : public ui::RecordEditor {
 public:
  explicit HeaderEditor(TBillingForm& w) : w_(w) {}
  void showRecord() override { w_.showInvoice(); }
  void clearRecord() override { w_.initialiseFields(); }
  bool mayAdd() override { return w_.mayAddHeader(); }
  bool mayEdit() override { return w_.mayEditHeader(); }
  bool saveRecord(bool adding) override { return w_.saveHeader(adding); }
  QWidget* firstField(ui::EditMode) override {
    return w_.Edit2_->isEnabled() ? static_cast<QWidget*>(w_.Edit2_) : w_.ChargesDescrEdit_;
  }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TBillingForm& w_;
};

TBillingForm::TBillingForm(QWidget* owner)
    : ui::Window(owner), headerEditor_(std::make_unique<HeaderEditor>(*this)) {
  buildLayout();
  wire();
}

TBillingForm::~TBillingForm() {
  ClientNavigator_->setSource(nullptr);
  DBNavigator3_->setSource(nullptr);
  DBGrid1_->setSource(nullptr);
}

void TBillingForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BillingForm"));
  resize(900, 748);
  setCloseRefusal(QStringLiteral("Cannot exit...cancel or save first!"));

  auto* client = ui::makeGroup(this, nullptr, QStringLiteral("  Client  "), {12, 6, 430, 58});
  Label16_ = ui::makeLabel(client, QString(), {10, 24, 250, 22}, "Label16");
  ClientNavigator_ = new ui::Navigator(client);
  ClientNavigator_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNavigator_->setGeometry(266, 22, 120, 26);
  ClientListBtn_ = ui::makeLookupButton(client, "ClientListBtn", {394, 24, 26, 22});
  ClientListBtn_->setToolTip(QStringLiteral("Select from client list"));

  auto* find = ui::makeGroup(this, nullptr, QStringLiteral("  Find Client   "), {450, 6, 438, 58});
  ui::makeLabel(find, QStringLiteral("Client Code :"), {8, 24, 78, 22});
  CliCodeEdit_ = ui::makeEdit(find, "CliCodeEdit", {86, 24, 80, 22}, Clients::CLICODE.width);
  SearchBtn_ = ui::makeButton(find, "SearchBtn", QStringLiteral("Search"), {170, 22, 60, 26});
  SearchBtn_->setToolTip(QStringLiteral("Enter client code and click the Search button"));
  ui::makeLabel(find, QStringLiteral("Last name :"), {238, 24, 70, 22});
  LastNameEdit_ = ui::makeEdit(find, "LastNameEdit", {310, 24, 120, 22}, Clients::LNAME.width);

  HeaderGroup_ =
      ui::makeGroup(this, "HeaderGroup", QStringLiteral("  Invoice  "), {12, 70, 620, 212});
  InvNoLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Invoice :"), {10, 22, 90, 22});
  InvNoEdit_ = ui::makeEdit(HeaderGroup_, "InvNoEdit", {104, 22, 100, 22});
  InvNoEdit_->setReadOnly(true);
  InvNoEdit_->setFocusPolicy(Qt::NoFocus);
  InvNoEdit_->setStyleSheet(QStringLiteral("background: yellow"));
  InvNoEdit_->setToolTip(QStringLiteral("Invoice number is generated automatically"));
  OrderLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Order number :"), {220, 22, 90, 22},
                              "OrderLabel");
  Edit2_ = ui::makeEdit(HeaderGroup_, "Edit2", {312, 22, 150, 22}, CBInvoice::CLIJOBNO.width);
  JobListBtn_ = ui::makeLookupButton(HeaderGroup_, "JobListBtn", {466, 22, 26, 22});
  JobListBtn_->setEnabled(false);
  DueLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Payment Due By: "), {10, 52, 100, 22},
                            "DueLabel");
  DueDatePicker_ = new ui::DatePicker(HeaderGroup_);
  DueDatePicker_->setObjectName(QStringLiteral("DueDatePicker"));
  DueDatePicker_->setGeometry(112, 52, 100, 22);
  BillingLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Billing Date :"), {220, 52, 90, 22},
                                "BillingLabel");
  BillingDate_ = new ui::DatePicker(HeaderGroup_);
  BillingDate_->setObjectName(QStringLiteral("BillingDate"));
  BillingDate_->setGeometry(312, 52, 100, 22);
  ui::makeLabel(HeaderGroup_, QStringLiteral("Who for :"), {10, 82, 90, 22});
  ContactEdit_ = ui::makeEdit(HeaderGroup_, "ContactEdit", {104, 82, 200, 22});
  ContactListBtn_ = ui::makeLookupButton(HeaderGroup_, "ContactListBtn", {308, 82, 26, 22});
  ui::makeLabel(HeaderGroup_, QStringLiteral("Description :"), {10, 112, 90, 22});
  ChargesDescrEdit_ =
      ui::makeEdit(HeaderGroup_, "ChargesDescrEdit", {104, 112, 500, 22}, CBInvoice::DESC.width);
  CheckBox1_ = ui::makeCheckBox(HeaderGroup_, "CheckBox1", QStringLiteral("Zero rated supplies"),
                                {104, 142, 160, 22});
  // Shows the invoice's state; the currency dialog changes it.
  CheckBox10_ = ui::makeCheckBox(HeaderGroup_, "CheckBox10", QStringLiteral("Foreign currency set"),
                                 {280, 142, 160, 22});
  CheckBox10_->setAttribute(Qt::WA_TransparentForMouseEvents);
  CheckBox10_->setFocusPolicy(Qt::NoFocus);
  CheckBox10_->setVisible(false);
  DBNavigator3_ = new ui::Navigator(HeaderGroup_);
  DBNavigator3_->setObjectName(QStringLiteral("DBNavigator3"));
  DBNavigator3_->setGeometry(104, 174, 120, 26);
  InvListBtn_ = ui::makeLookupButton(HeaderGroup_, "InvListBtn", {230, 176, 26, 22});
  InvListBtn_->setToolTip(QStringLiteral("View/Search/select all invoices"));
  Memo1_ = new QPlainTextEdit(this);
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  Memo1_->setGeometry(640, 76, 248, 90);
  Memo1_->setReadOnly(true);
  Memo1_->setFocusPolicy(Qt::NoFocus);
  Memo1_->setStyleSheet(QStringLiteral("background: yellow"));
  Label10_ = ui::makeLabel(this, QString(), {640, 172, 248, 24}, "Label10");
  Label28_ = ui::makeLabel(this, QString(), {640, 200, 248, 24}, "Label28");
  for (QLabel* l : {Label10_, Label28_})
    l->setStyleSheet(QStringLiteral("color: red; font-size: 14pt; font-weight: bold"));

  auto* totals = ui::makeGroup(this, nullptr, QString(), {640, 228, 248, 96});
  ui::makeLabel(totals, QStringLiteral("Total excl. tax. :"), {8, 8, 110, 22});
  ExclTaxEdit_ = figure(totals, "ExclTaxEdit", {120, 8, 110, 22});
  ui::makeLabel(totals, QStringLiteral("Total tax :"), {8, 36, 110, 22});
  TaxEdit_ = figure(totals, "TaxEdit", {120, 36, 110, 22});
  TotalLabel_ =
      ui::makeLabel(totals, QStringLiteral("Total due : "), {8, 64, 110, 22}, "TotalLabel");
  TotalEdit_ = figure(totals, "TotalEdit", {120, 64, 110, 22});

  headerButtons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddHdrBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditHdrBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel ")}},
                            {12, 288, 80, 28}, {86, 0});
  DeleteBitBtn_ =
      ui::makeButton(this, "DeleteBitBtn", QStringLiteral("Delete"), {356, 288, 80, 28});

  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(12, 330, 876, 144);
  DBGrid1_->setRowSelect(true);

  auto* comment = ui::makeGroup(this, nullptr, QStringLiteral("  Comment  "), {12, 478, 876, 54});
  Edit1_ = ui::makeEdit(comment, "Edit1", {10, 22, 740, 22});
  RetainBox_ = ui::makeCheckBox(comment, "RetainBox", QStringLiteral("Retain"), {764, 22, 100, 22});

  auto* details =
      ui::makeGroup(this, nullptr, QStringLiteral("  Maintain Details  "), {12, 536, 360, 56});
  AddDetBtn_ = ui::makeButton(details, "AddDetBtn", QStringLiteral("Add "), {8, 20, 80, 28});
  EditDetBtn_ = ui::makeButton(details, "EditDetBtn", QStringLiteral("Edit "), {92, 20, 80, 28});
  DelDetBtn_ = ui::makeButton(details, "DelDetBtn", QStringLiteral("Delete"), {176, 20, 80, 28});
  TextBtn_ = ui::makeButton(details, "TextBtn", QStringLiteral("Text"), {260, 20, 80, 28});
  TextBtn_->setToolTip(QStringLiteral("Maintain text for the selected invoice line"));
  EmailBtn_ = ui::makeButton(this, "EmailBtn", QStringLiteral("Email"), {380, 556, 70, 28});
  CloneBtn_ = ui::makeButton(this, "CloneBtn", QStringLiteral("Clone"), {454, 556, 70, 28});
  PayBtn_ = ui::makeButton(this, "PayBtn", QStringLiteral("Pay"), {528, 556, 70, 28});
  ForCurrBtn_ =
      ui::makeButton(this, "ForCurrBtn", QStringLiteral("Foreign currency"), {602, 556, 120, 28});
  buildPrintGroup();
  auto* exit = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {808, 556, 80, 28});
  setExitButton(exit);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);

  // The side panel.
  ClientsBtn_ = ui::makeButton(this, "ClientsBtn", QStringLiteral("Clients"), {12, 708, 100, 28});
  ClientOpsBtn_ =
      ui::makeButton(this, "ClientOpsBtn", QStringLiteral("Client Ops"), {116, 708, 100, 28});
  int x = 220;
  for (const char* caption :
       {"Invoice Ops", "Unpaid invoices", "Statements", "Recurring", "Debtors"}) {
    QPushButton* b = notYet(this, nullptr, QString::fromLatin1(caption), {x, 708, 108, 28});
    if (caption[0] == 'I') {
      InvoiceOpsBtn_ = b;
      b->setObjectName(QStringLiteral("InvoiceOpsBtn"));
      b->setEnabled(true);
    } else if (caption[0] == 'R') {
      RecurringBtn_ = b;
      b->setObjectName(QStringLiteral("RecurringBtn"));
    } else if (caption[0] == 'U') {
      UnpaidBtn_ = b;
      b->setObjectName(QStringLiteral("UnpaidBtn"));
      b->setEnabled(true);
    } else if (caption[0] == 'S') {
      StatementsBtn_ = b;
      b->setObjectName(QStringLiteral("StatementsBtn"));
      b->setEnabled(true);
    } else if (caption[0] == 'D') {
      DebtorsBtn_ = b;
      b->setObjectName(QStringLiteral("DebtorsBtn"));
      b->setEnabled(true);
    }
    x += 112;
  }
  NotesBtn_ = ui::makeButton(this, "NotesBtn", QStringLiteral("Notes"), {x, 708, 108, 28});
  resize(900, 748);
}

void TBillingForm::buildPrintGroup() {
  auto* print =
      ui::makeGroup(this, nullptr, QStringLiteral("  Print controls  "), {12, 596, 876, 106});
  PrintBtn_ = ui::makeButton(print, "PrintBtn", QStringLiteral("Invoice"), {8, 20, 90, 28});
  PrintBtn_->setToolTip(QStringLiteral("Print invoice, with notes if required"));
  ServiceBtn_ = ui::makeButton(print, "ServiceBtn", QStringLiteral("Service"), {102, 20, 90, 28});
  ServiceBtn_->setToolTip(QStringLiteral("Print service invoice - with payment slip"));
  ProjectBtn_ = ui::makeButton(print, "ProjectBtn", QStringLiteral("Project"), {196, 20, 90, 28});
  ProjectBtn_->setToolTip(QStringLiteral("Print job invoice - no notes or payment slip"));
  DeliveryBtn_ =
      ui::makeButton(print, "DeliveryBtn", QStringLiteral("Delivery docket"), {290, 20, 120, 28});
  DeliveryBtn_->setToolTip(QStringLiteral("Preview/print delivery docket"));
  FCPrintBtn_ =
      ui::makeButton(print, "FCPrintBtn", QStringLiteral("Foreign currency"), {414, 20, 130, 28});
  FCPrintBtn_->setVisible(false);
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
    QRect at;
  } boxes[] = {
      {&PhoneBox_, "PhoneBox", "Include contact number  ", {8, 54, 200, 22}},
      {&NotesBox_, "NotesBox", "Include notes ", {214, 54, 150, 22}},
      {&LetterheadBox_, "LetterheadBox", "Use preprinted  letterhead", {370, 54, 220, 22}},
      {&TextBox_, "TextBox", "Include text", {596, 54, 150, 22}},
      {&ManualAddressBox_, "ManualAddressBox", "Insert manual delivery address", {8, 78, 250, 22}},
      {&ContactBox_, "ContactBox", "Contact as primary address", {264, 78, 220, 22}},
      {&NoDiscountBox_, "NoDiscountBox", "Exclude discount column", {490, 78, 220, 22}},
  };
  for (const auto& b : boxes)
    *b.box = ui::makeCheckBox(print, b.name, QString::fromLatin1(b.caption), b.at);
}

void TBillingForm::wire() {
  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  invSource_ = new ui::QuerySource(InvoicesQu_, this);
  lineSource_ = new ui::QuerySource(LinesQu_, this);
  headerButtons_->setEditor(headerEditor_.get());
  headerEditor_->entryFields(
      {Edit2_, DueDatePicker_, BillingDate_, ContactEdit_, ChargesDescrEdit_, CheckBox1_});
  headerEditor_->browseControls({ClientNavigator_, ClientListBtn_, CliCodeEdit_, SearchBtn_,
                                 LastNameEdit_, DBNavigator3_, DBGrid1_, ClientsBtn_, ClientOpsBtn_,
                                 InvoiceOpsBtn_, UnpaidBtn_, StatementsBtn_, DebtorsBtn_,
                                 NotesBtn_});
  connect(clientSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { showClient(); });
  });
  connect(invSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { headerButtons_->showRecord(); });
  });
  ui::onClicked(SearchBtn_, this, [this] { searchClicked(); });
  ui::on(LastNameEdit_, &QLineEdit::textChanged, this, [this] { lastNameChanged(); });
  ui::onClicked(ClientListBtn_, this, [this] { clientListClicked(); });
  ui::onClicked(ContactListBtn_, this, [this] { contactListClicked(); });
  ui::on(ContactEdit_, &QLineEdit::textEdited, this, [this] { contactEdited(); });
  ui::on(Edit2_, &QLineEdit::textChanged, this, [this] { orderChanged(); });
  ui::onClicked(ClientsBtn_, this, [this] { clientsClicked(); });
  ui::onClicked(ClientOpsBtn_, this, [this] { clientOpsClicked(); });
  ui::onClicked(InvoiceOpsBtn_, this, [this] { invoiceOpsClicked(); });
  ui::onClicked(DebtorsBtn_, this, [this] { debtorsClicked(); });
  ui::onClicked(UnpaidBtn_, this, [this] {
    debtors::TDebtorsMainForm hub(this);
    hub.iCoyCode = iCoyCode;
    ui::showModal(hub);
  });
  ui::onClicked(StatementsBtn_, this, [this] {
    debtors::TAgedDebtorsListForm list(this);
    list.iCoyCode = iCoyCode;
    ui::showModal(list);
  });
  headerEditor_->browseControls({RecurringBtn_});
  ui::onClicked(RecurringBtn_, this, [this] {
    TRecInvoiceForm run(this);
    run.sCoyCode = QString::number(iCoyCode);
    ui::showModal(run);
  });
  ui::onClicked(PayBtn_, this, [this] { payClicked(); });
  ui::onClicked(InvListBtn_, this, [this] { invoiceListClicked(); });
  ui::onClicked(ForCurrBtn_, this, [this] { foreignCurrencyClicked(); });
  ui::onClicked(NotesBtn_, this, [this] { notesClicked(); });
  ui::onClicked(JobListBtn_, this, [this] { jobListClicked(); });
  ui::onClicked(AddDetBtn_, this, [this] { lineWindow(true); });
  ui::onClicked(EditDetBtn_, this, [this] { lineWindow(false); });
  ui::onClicked(DelDetBtn_, this, [this] { deleteLineClicked(); });
  ui::onClicked(DeleteBitBtn_, this, [this] { deleteInvoiceClicked(); });
  ui::onClicked(CloneBtn_, this, [this] { cloneClicked(); });
  ui::onClicked(TextBtn_, this, [this] { textClicked(); });
  ui::on(RetainBox_, &QCheckBox::clicked, this, [this](bool on) { retainClicked(on); });
  ui::onClicked(PrintBtn_, this, [this] { printClicked(PrintButton::kPrint); });
  ui::onClicked(ServiceBtn_, this, [this] { printClicked(PrintButton::kService); });
  ui::onClicked(ProjectBtn_, this, [this] { printClicked(PrintButton::kProject); });
  ui::onClicked(DeliveryBtn_, this, [this] { printClicked(PrintButton::kDelivery); });
  ui::onClicked(FCPrintBtn_, this, [this] { printClicked(PrintButton::kForeignCurrency); });
  ui::onClicked(EmailBtn_, this, [this] { printClicked(PrintButton::kEmail); });
}

void TBillingForm::openTables() {
  failedTables_.clear();
  auto tryOpen = [this](const data::TableName& name) {
    try {
      data::Table(conn_, name).open();
    } catch (const data::Error&) {
      failedTables_.insert(name);
    }
  };
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
  } catch (const data::Error&) {
    for (const data::TableName* t : kTables) failedTables_.insert(*t);
  }
  if (conn_.isConnected()) {
    for (const data::TableName* t : kTables) tryOpen(*t);
    jobModule_ =
        common::findFileCaseBlind(conn_.folder(), QStringLiteral("TimCode.dbf")).has_value();
    if (jobModule_)
      for (const data::TableName* t : kJobTables) tryOpen(*t);
  }
  if (opened(data::tables::CBCntrl::kTable)) {
    const auto company = data::readCompany(conn_, iCoyCode);
    if (company) {
      busName_ = company->busName;
      setWindowTitle(QStringLiteral("Billing : ") + company->busCode + u' ' + company->busName);
      gstRegistered_ = company->gstEnabled;
      bAddTax = company->useTable1;
    } else {
      failedTables_.insert(data::tables::CBCntrl::kTable);
    }
  }
  if (!failedTables_.isEmpty()) ui::refuse(this, QStringLiteral("Could not open all tables."));
}

bool TBillingForm::opened(const data::TableName& table) const {
  return !failedTables_.contains(table);
}

// The optional modules' files, found whatever their letter case.
void TBillingForm::readOptionFiles() {
  const auto folder = conn_.folder();
  checkJobCosting();
  bClSh = false;
  if (common::findFileCaseBlind(folder, QStringLiteral("KNGlobal.dbf"))) {
    try {
      data::Table global(conn_, data::tables::KNGlobal::kTable);
      global.open();
      bClSh = !global.isEmpty() && global.asInteger(data::tables::KNGlobal::CLOTHING) == 1;
    } catch (const data::Error&) {
      failedTables_.insert(data::tables::KNGlobal::kTable);
      ui::refuse(this, QStringLiteral("Could not open all tables."));
    }
  }
}

void TBillingForm::checkJobCosting() {
  bJCinst = false;
  if (!jobModule_ || !opened(cliJobs::kTable)) return;
  data::Query jobs(conn_);
  jobs.setSql({QStringLiteral("SELECT RECNO FROM CLIJOBS WHERE COYCODE = :sCoyCode LIMIT 1")});
  jobs.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  jobs.open();
  bJCinst = !jobs.isEmpty();
}

void TBillingForm::onActivate() {
  if (opened_) return;
  opened_ = true;
  openTables();
  JobListBtn_->setVisible(jobModule_);
  if (conn_.isConnected()) readOptionFiles();
  // Only the standard notes print at an invoice's foot, so only they tick the box.
  if (conn_.isConnected()) {
    try {
      NotesBox_->setChecked(hasStandardNotes(conn_, iCoyCode));
    } catch (const data::Error&) {
      NotesBox_->setChecked(false);
    }
  }
  bAllPaid = false;
  if (!opened(Clients::kTable) || !opened(data::tables::CBCntrl::kTable)) {
    headerButtons_->update();
    return;
  }
  const bool preset = !sClientCode.trimmed().isEmpty();
  openClients(!preset);
  if (preset && !findClient(sClientCode)) showClient();
  if (preset && cliCode_ == sClientCode.trimmed() && !sInvNum.trimmed().isEmpty()) {
    const QString key = invoiceLinkKey(sInvNum, cliCode_, iCoyCode);
    for (int r = 0; r < InvoicesQu_.rowCount(); ++r) {
      if (InvoicesQu_.valueAt(r, CBInvoice::INVCLICOY).toString().trimmed() == key) {
        InvoicesQu_.setRow(r);
        invSource_->reload();
        headerButtons_->showRecord();
        break;
      }
    }
  }
}

void TBillingForm::onClose() {
  ClientNavigator_->setSource(nullptr);
  DBNavigator3_->setSource(nullptr);
  DBGrid1_->setSource(nullptr);
  conn_.disconnect();
}

// --- clients ------------------------------------------------------------------------------------

// The list holds record numbers and reads a client's fields when it is shown (data/query.h); the
// searches read codes and last names whole, once (clientIndex).
void TBillingForm::openClients(bool show) {
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, CLIENTCOY, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode ORDER BY RECNO")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  clientIndex_.reset();
  ClientNavigator_->setSource(clientSource_);
  clientSource_->reload();
  if (show) showClient();
}

// Read whole (the record number makes it so), in the list's order: row r here is row r of the
// list. Should another program add or delete a client in between, the list is read again.
const TBillingForm::ClientIndex& TBillingForm::clientIndex() {
  for (int attempt = 0; !clientIndex_; ++attempt) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT RECNO, CLICODE, LNAME FROM CLIENTS"),
              QStringLiteral("WHERE COYCODE = :sCoyCode ORDER BY RECNO")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
    q.open();
    const int n = q.rowCount();
    if (n != ClientsQu_.rowCount() && attempt == 0) {
      ClientsQu_.reopen();
      clientSource_->reload();
      continue;
    }
    ClientIndex index;
    index.rowOfCode.reserve(n);
    index.lastNames.reserve(size_t(n));
    for (int r = 0; r < n && r < ClientsQu_.rowCount(); ++r) {
      index.rowOfCode.insert(q.valueAt(r, Clients::CLICODE).toString().trimmed(), r);
      index.lastNames.push_back(q.valueAt(r, Clients::LNAME).toString());
    }
    clientIndex_ = std::move(index);
  }
  return *clientIndex_;
}

// Before any search has read the index (a preset client at opening), the client's row is counted:
// the list is in record order, so it is the number of the company's clients before it.
int TBillingForm::clientRow(const QString& code) {
  if (!clientIndex_) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM CLIENTS WHERE COYCODE = :sCoyCode"),
              QStringLiteral("AND RECNO < (SELECT RECNO FROM CLIENTS"),
              QStringLiteral("WHERE CLICODE = :sCode AND COYCODE = :sCoyCode"),
              QStringLiteral("ORDER BY RECNO LIMIT 1)")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
    q.setString(QStringLiteral("sCode"), code);
    q.open();
    const int row = q.isEmpty() ? -1 : int(q.asInteger(QStringLiteral("N")));
    if (row >= 0 && row < ClientsQu_.rowCount() &&
        ClientsQu_.valueAt(row, Clients::CLICODE).toString().trimmed() == code)
      return row;
  }
  const auto& rows = clientIndex().rowOfCode;
  const auto found = rows.constFind(code);
  return found == rows.cend() ? -1 : *found;
}

bool TBillingForm::findClient(const QString& code) {
  const int row = clientRow(code.trimmed());
  if (row < 0) return false;
  ClientsQu_.setRow(row);
  clientSource_->reload();
  showClient();
  return true;
}

void TBillingForm::showClient() {
  const bool any = !ClientsQu_.isEmpty();
  cliCode_ = any ? ClientsQu_.asString(Clients::CLICODE).trimmed() : QString();
  clientCoy_ = any ? ClientsQu_.asString(Clients::CLIENTCOY).trimmed() : QString();
  clientText_ =
      any ? cliCode_ + u' ' + ClientsQu_.asString(Clients::FULLNAME).trimmed() : QString();
  Label16_->setText(clientText_);
  QStringList address;
  if (any && opened(Cliwip::kTable)) {
    data::Query wip(conn_);
    wip.setSql({QStringLiteral("SELECT ") + clients::documentAddressSql() +
                    QStringLiteral(", POSTZONE FROM CLIWIP"),
                QStringLiteral("WHERE CLIENTCOY = :sClientCoy ORDER BY RECNO LIMIT 1")});
    wip.setString(QStringLiteral("sClientCoy"), clientCoy_);
    wip.open();
    if (!wip.isEmpty())
      for (const data::Field& f :
           {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3, Cliwip::POSTZONE})
        address << wip.asString(f).trimmed();
  }
  Memo1_->setPlainText(address.join(u'\n'));
  openInvoices();
}

void TBillingForm::searchClicked() {
  if (!CliCodeEdit_->text().trimmed().isEmpty()) findClient(CliCodeEdit_->text());
}

// The client whose last name holds the text anywhere, in either case; of several, the first by last
// name. Answered from the clients listed at opening, as UPPER(LNAME) LIKE UPPER('%text%') would
// answer it; a wildcard typed goes to the table.
void TBillingForm::lastNameChanged() {
  const QString text = LastNameEdit_->text().trimmed();
  if (text.isEmpty() || !opened(Clients::kTable)) return;
  if (!text.contains(u'%') && !text.contains(u'_')) {
    const ClientIndex& index = clientIndex();
    int best = -1;
    for (int r = 0; r < int(index.lastNames.size()); ++r) {
      const QString& name = index.lastNames[size_t(r)];
      if (clients::containsCaseBlind(name, text) &&
          (best < 0 || name < index.lastNames[size_t(best)]))
        best = r;
    }
    if (best >= 0) {
      ClientsQu_.setRow(best);
      clientSource_->reload();
      showClient();
    }
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT CLICODE FROM CLIENTS C"),
            QStringLiteral("WHERE UPPER(C.LNAME) LIKE UPPER(:sLName)"),
            QStringLiteral("AND C.COYCODE = :iCoyCode"),
            QStringLiteral("ORDER BY C.LNAME LIMIT 1")});
  q.setString(QStringLiteral("sLName"), u'%' + text + u'%');
  q.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  q.open();
  if (!q.isEmpty()) findClient(q.asString(Clients::CLICODE));
}

void TBillingForm::clientListClicked() {
  clients::TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected) findClient(list.CodeHolder);
}

void TBillingForm::clientsClicked() {
  clients::TCustomerForm form(this);
  form.setWindowTitle(QStringLiteral("Maintain Customers for : ") + busName_);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

void TBillingForm::clientOpsClicked() {
  clients::TBillClientForm form(this);
  form.setWindowTitle(QStringLiteral("Maintain Customers for : ") + busName_);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

void TBillingForm::invoiceOpsClicked() {
  TInvoicesMainForm list(this);
  list.iCoyCode = iCoyCode;
  ui::showModal(list);
}

void TBillingForm::debtorsClicked() {
  debtors::TClientAgedDebtorsForm dialog(this);
  dialog.iCoyCode = iCoyCode;
  ui::showModal(dialog);
}

void TBillingForm::notesClicked() {
  layouts::TInvoiceNotesForm notes(this);
  notes.iCoyCode = iCoyCode;
  ui::showModal(notes);
}

// --- invoices -----------------------------------------------------------------------------------

// Read lazily, as the clients are: a client with thousands of invoices costs the one shown.
void TBillingForm::openInvoices() {
  InvoicesQu_.close();
  if (!opened(CBInvoice::kTable)) {
    headerButtons_->showRecord();
    return;
  }
  InvoicesQu_.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE CLIENTCOY = :sClientCoy"),
                      QStringLiteral("ORDER BY RECNO")});
  InvoicesQu_.setString(QStringLiteral("sClientCoy"), clientCoy_);
  InvoicesQu_.open();
  DBNavigator3_->setSource(invSource_);
  invSource_->reload();
  headerButtons_->showRecord();
}

void TBillingForm::initialiseFields() {
  const auto filling = editState().filling();
  BillingDate_->setDate(today);
  DueDatePicker_->setDate(proposedDueDate(today));
  InvNoEdit_->clear();
  CheckBox1_->setChecked(false);
  ExclTaxEdit_->setText(money(0));
  TaxEdit_->setText(money(0));
  TotalEdit_->setText(money(0));
  ChargesDescrEdit_->clear();
  Edit2_->clear();
  ContactEdit_->clear();
  CheckBox10_->setVisible(false);
  Label10_->clear();
  Label28_->clear();
  bIsJob = false;
  coupon_ = false;
  OrderLabel_->setText(kOrderNo);
  pickedContact_.reset();
  shownContact_.clear();
  Edit1_->clear();
  RetainBox_->setChecked(false);
  FCPrintBtn_->setVisible(false);
  if (editState().adding()) {
    DBGrid1_->setVisible(false);
    if (const auto number = takeInvoiceNumber(conn_, iCoyCode))
      InvNoEdit_->setText(QString::number(*number));
  }
}

void TBillingForm::showInvoice() {
  hasInvoice_ = InvoicesQu_.isOpen() && !InvoicesQu_.isEmpty();
  bAllPaid = false;
  shown_ = {};
  if (!hasInvoice_) {
    initialiseFields();
    DueLabel_->setText(QStringLiteral("Payment due by:"));
    BillingLabel_->setText(QStringLiteral("Entered date:"));
    TotalLabel_->setText(QStringLiteral("Total due:"));
    openLines();
    return;
  }
  const auto filling = editState().filling();
  const double total = InvoicesQu_.asFloat(CBInvoice::INVAMOUNT);
  const double gst = InvoicesQu_.asFloat(CBInvoice::INVGST);
  InvNoEdit_->setText(InvoicesQu_.asString(CBInvoice::INVOICENO).trimmed());
  TotalEdit_->setText(money(total));
  TaxEdit_->setText(money(gst));
  ExclTaxEdit_->setText(money(total - gst));
  ChargesDescrEdit_->setText(InvoicesQu_.asString(CBInvoice::DESC).trimmed());
  DueDatePicker_->setDate(InvoicesQu_.asDate(CBInvoice::DUEDATE));
  BillingDate_->setDate(InvoicesQu_.asDate(CBInvoice::INVDATE));
  bIsJob = !InvoicesQu_.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty();
  OrderLabel_->setText(bIsJob ? QStringLiteral("Project/Job:") : QStringLiteral("Order no. :"));
  Edit2_->setText(InvoicesQu_.asString(CBInvoice::CLIJOBNO).trimmed());
  CheckBox1_->setChecked(InvoicesQu_.asInteger(CBInvoice::ZERORATED) == 1);
  FCPrintBtn_->setVisible(!InvoicesQu_.asString(CBInvoice::FORCURR).trimmed().isEmpty());
  coupon_ = InvoicesQu_.asString(CBInvoice::STATUS).trimmed() == u"C";
  shown_.coupon = coupon_;
  shown_.jobInvoice = bIsJob;
  shown_.projectLedger = InvoicesQu_.asString(CBInvoice::LINKCODE).trimmed() == u"JC";
  const bool currency = !InvoicesQu_.asString(CBInvoice::FORCURR).trimmed().isEmpty();
  CheckBox10_->setChecked(currency);
  CheckBox10_->setVisible(currency);
  HeaderGroup_->setTitle(coupon_ ? QStringLiteral("  Credit coupon  ")
                                 : QStringLiteral("  Invoice  "));
  PrintBtn_->setText(coupon_ ? QStringLiteral("Print") : QStringLiteral("Invoice"));
  if (coupon_) {
    Label10_->setText(QStringLiteral("Credit coupon."));
    Label28_->setText(QStringLiteral("Redeemed to date : ") +
                      money(InvoicesQu_.asFloat(CBInvoice::CRAMT)));
    DueLabel_->setText(QStringLiteral("Expires on:"));
    BillingLabel_->setText(QStringLiteral("Created on:"));
    TotalLabel_->setText(QStringLiteral("Redemption value:"));
  } else {
    DueLabel_->setText(QStringLiteral("Payment due by:"));
    BillingLabel_->setText(QStringLiteral("Entered date:"));
    TotalLabel_->setText(QStringLiteral("Total due:"));
    Label10_->clear();
    Label28_->clear();
  }
  showContact();
  showComment();
  if (!coupon_) showPaidState();
  pickedContact_.reset();
  openLines();
}

void TBillingForm::showPaidState() {
  std::optional<DebtorFigures> figures;
  if (!opened(Debtors::kTable)) return;
  if (const auto row = readDebtorAmounts(conn_, iCoyCode, cliCode_, InvNoEdit_->text()))
    figures = debtorFigures(*row);
  Label28_->setText(paidStateText(figures));
  bAllPaid = figures && figures->fullyPaid;
  shown_.hasPayments = figures && figures->hasPayments;
}

void TBillingForm::showContact() {
  if (!opened(CBInvCon::kTable) || !opened(Contacts::kTable)) {
    shownContact_.clear();
    ContactEdit_->clear();
    return;
  }
  const auto contact = invoiceContact(conn_, iCoyCode, cliCode_, InvNoEdit_->text());
  shownContact_ = contact ? contact->code : QString();
  ContactEdit_->setText(contact ? contact->name : QString());
}

void TBillingForm::openLines() {
  LinesQu_.close();
  if (!opened(InvDetail::kTable)) {
    DBGrid1_->setVisible(false);
    return;
  }
  LinesQu_.setSql({QStringLiteral("SELECT RECNO, * FROM INVDETAIL WHERE INVCLICOY = :sInvCliCoy"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setString(
      QStringLiteral("sInvCliCoy"),
      hasInvoice_ ? InvoicesQu_.asString(CBInvoice::INVCLICOY).trimmed() : QString());
  LinesQu_.open();
  if (!DBGrid1_->source())
    DBGrid1_->setSource(
        lineSource_,
        {{InvDetail::LINEDESC, QStringLiteral("Description"), {}, 330, {}},
         {InvDetail::LINEITEM, QStringLiteral("Unit of Measure"), {}, 110, {}},
         {InvDetail::LINEDISC, QStringLiteral("Discount"), QStringLiteral("0.00"), 80, {}},
         {InvDetail::LINEUNITS, QStringLiteral("Units"), QStringLiteral("0.00"), 80, {}},
         {InvDetail::LINEAMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 100, {}},
         {InvDetail::LINEGST, QStringLiteral("Tax"), QStringLiteral("0.00"), 100, {}}});
  lineSource_->reload();
  DBGrid1_->setVisible(hasInvoice_);
  enableLineButtons();
}

void TBillingForm::orderChanged() {
  if (editState().isFilling() || !editState().adding() || followingOrder_ ||
      !opened(cliJobs::kTable))
    return;
  const auto job = findInvoiceJob(conn_, iCoyCode, cliCode_, Edit2_->text());
  bIsJob = job.has_value();
  OrderLabel_->setText(bIsJob ? QStringLiteral("Project :") : kOrderNo);
  if (!job) return;
  followingOrder_ = true;
  Edit2_->setText(job->jobNo);
  ChargesDescrEdit_->setText(job->desc);
  followingOrder_ = false;
}

// The job list is where job cards are made ("New Job"): the first job of the company switches job
// costing on.
void TBillingForm::jobListClicked() {
  clients::TListJobsForm list(this);
  list.iCoyCode = iCoyCode;
  list.sClientCoy = clientCoy_;
  list.NewJobButton->setEnabled(true);
  const bool chosen = ui::showModal(list) == QDialog::Accepted;
  checkJobCosting();
  if (chosen && !list.sCliJobNo.trimmed().isEmpty()) Edit2_->setText(list.sCliJobNo.trimmed());
}

void TBillingForm::contactListClicked() {
  clients::TContactListForm list(this);
  list.setWindowTitle(QStringLiteral("Contacts of : ") + clientText_);
  list.iCoyCode = iCoyCode;
  list.sCliCode = cliCode_;
  list.sClientCoy = clientCoy_;
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected || editState().browsing()) return;
  data::Query contact(conn_);
  contact.setSql({QStringLiteral("SELECT FIRSTNAME, LASTNAME FROM CONTACTS"),
                  QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND CONTCODE = :sCode"),
                  QStringLiteral("ORDER BY RECNO LIMIT 1")});
  contact.setString(QStringLiteral("sClientCoy"), clientCoy_);
  contact.setString(QStringLiteral("sCode"), list.CodeHolder.trimmed());
  contact.open();
  if (contact.isEmpty()) {
    ContactEdit_->clear();
    return;
  }
  pickedContact_ = list.CodeHolder.trimmed();
  ContactEdit_->setText(contact.asString(data::tables::Contacts::FIRSTNAME).trimmed() + u' ' +
                        contact.asString(data::tables::Contacts::LASTNAME).trimmed());
}

// A name typed over is not a contact: only emptying the field means something, a cleared link.
void TBillingForm::contactEdited() {
  if (ContactEdit_->text().trimmed().isEmpty()) pickedContact_ = QString();
}

// A fully paid invoice takes no receipt; one that was never posted to debtors has no row to pay.
void TBillingForm::payClicked() {
  if (bAllPaid) {
    ui::beep();
    return;
  }
  if (!readDebtorAmounts(conn_, iCoyCode, cliCode_, InvNoEdit_->text())) {
    ui::refuse(this, QStringLiteral("Click 'Edit' and 'Save' to update"));
    return;
  }
  TBillInvoicePaymentForm pay(this, conn_);
  pay.iCoyCode = iCoyCode;
  pay.sInvoiceNo = InvNoEdit_->text().trimmed();
  pay.sClientCode = cliCode_;
  pay.today = today;
  ui::showModal(pay);
  headerButtons_->showRecord();
}

void TBillingForm::invoiceListClicked() {
  TInvoiceSrchForm list(this);
  list.setWindowTitle(QStringLiteral("List/select invoices for: ") + clientText_);
  list.iCoyCode = iCoyCode;
  list.sCliCode = cliCode_;
  list.BitBtn1->setEnabled(editState().browsing());
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected ||
      list.sInvoiceNo.trimmed().isEmpty() || !editState().browsing())
    return;
  const QString number = list.sInvoiceNo.trimmed();
  for (int r = 0; r < InvoicesQu_.rowCount(); ++r) {
    if (InvoicesQu_.valueAt(r, CBInvoice::INVOICENO).toString().trimmed() == number) {
      InvoicesQu_.setRow(r);
      invSource_->reload();
      headerButtons_->showRecord();
      return;
    }
  }
}

void TBillingForm::foreignCurrencyClicked() {
  TForeignCurrenyForm dialog(this, conn_);
  dialog.setInvoice(iCoyCode, cliCode_, InvNoEdit_->text());
  ui::showModal(dialog);
  InvoicesQu_.refresh();
  headerButtons_->showRecord();
}

// --- the header ---------------------------------------------------------------------------------

bool TBillingForm::mayAddHeader() {
  data::Query any(conn_);
  any.setSql({QStringLiteral("SELECT RECNO FROM CLIENTS LIMIT 1")});
  any.open();
  if (any.isEmpty() || cliCode_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Create a client before attempting to create an invoice."));
    return false;
  }
  return true;
}

bool TBillingForm::mayEditHeader() {
  if (!hasInvoice_) {
    ui::refuse(this, QStringLiteral("No invoice to edit.  Click Add to create one."));
    return false;
  }
  switch (headerEditRefusal(conn_, iCoyCode, cliCode_, InvNoEdit_->text())) {
    case HeaderRefusal::kCoupon:
      ui::refuse(this, QStringLiteral("Credit coupon!  You may not modify these."));
      return false;
    case HeaderRefusal::kGstLocked:
      ui::refuse(
          this,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      return false;
    case HeaderRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("No invoice to edit.  Click Add to create one."));
      return false;
    default:
      return true;
  }
}

bool TBillingForm::saveHeader(bool adding) {
  HeaderValues v;
  v.orderNo = Edit2_->text();
  v.jobInvoice = bIsJob;
  v.jobCosting = bJCinst;
  v.billingDate = BillingDate_->date();
  v.dueDate = DueDatePicker_->date();
  v.desc = ChargesDescrEdit_->text();
  v.zeroRated = CheckBox1_->isChecked();
  v.total = adding ? 0.0 : InvoicesQu_.asFloat(CBInvoice::INVAMOUNT);
  v.gst = adding ? 0.0 : InvoicesQu_.asFloat(CBInvoice::INVGST);
  v.contact = pickedContact_;
  v.today = today;
  HeaderOutcome out;
  try {
    out = adding ? addInvoiceHeader(conn_, iCoyCode, cliCode_, InvNoEdit_->text(), v)
                 : changeInvoiceHeader(conn_, iCoyCode, cliCode_, InvNoEdit_->text(), v);
  } catch (const data::Error&) {
    ui::refuse(this, kCouldNotPost);
    return false;
  }
  switch (out.refusal) {
    case HeaderRefusal::kNone:
      break;
    case HeaderRefusal::kDuplicate:
      ui::refuse(this, QStringLiteral("Cannot save, this is a duplicate invoice number."));
      return false;
    case HeaderRefusal::kCoupon:
      ui::refuse(this, QStringLiteral("Credit coupon!  You may not modify these."));
      return false;
    case HeaderRefusal::kGstLocked:
      ui::refuse(
          this,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      return false;
    case HeaderRefusal::kNotFound:
    case HeaderRefusal::kNotPosted:
      ui::refuse(this, kCouldNotPost);
      return false;
  }
  bValuesChanged = true;
  // The buttons show the invoice again once browsing: move to the one saved first. A new one is
  // the last, so the search runs from the end.
  InvoicesQu_.close();
  InvoicesQu_.open();
  const QString key = invoiceLinkKey(InvNoEdit_->text().trimmed(), cliCode_, iCoyCode);
  for (int r = InvoicesQu_.rowCount() - 1; r >= 0; --r) {
    if (InvoicesQu_.valueAt(r, CBInvoice::INVCLICOY).toString().trimmed() == key) {
      InvoicesQu_.setRow(r);
      break;
    }
  }
  invSource_->reload();
  return true;
}

void TBillingForm::applyEnabling() {
  const bool browsing = editState().browsing();
  const bool contacts = opened(Contacts::kTable) && opened(CBInvCon::kTable);
  ContactListBtn_->setEnabled(contacts && !cliCode_.isEmpty());
  if (!contacts) ContactEdit_->setEnabled(false);
  Edit2_->setEnabled(!browsing && !(editState().editing() && bIsJob));
  OrderLabel_->setEnabled(Edit2_->isEnabled());
  if (!browsing) OrderLabel_->setText(bIsJob ? QStringLiteral("Project :") : kOrderNo);
  JobListBtn_->setEnabled(Edit2_->isEnabled() && jobModule_ && opened(cliJobs::kTable));
  // A header save takes or keeps a number, writes the header and posts it.
  bool headers = true;
  for (const data::TableName* t : {&data::tables::CBCntrl::kTable, &Clients::kTable,
                                   &CBInvoice::kTable, &Debtors::kTable, &Cliledg::kTable})
    headers = headers && opened(*t);
  if (!headers)
    for (ui::RecordAction a : {ui::RecordAction::New, ui::RecordAction::Edit})
      if (QPushButton* b = headerButtons_->button(a)) b->setEnabled(false);
  DBGrid1_->setEnabled(browsing);
  InvListBtn_->setEnabled(browsing && opened(CBInvoice::kTable) && !cliCode_.isEmpty());

  const bool invoice = browsing && hasInvoice_;
  const InvoiceButtons allowed = invoiceButtons(invoice ? &shown_ : nullptr);
  auto enable = [this](QPushButton* b, bool on) { b->setEnabled(on && !waiting_.contains(b)); };
  enable(DeleteBitBtn_, allowed.remove);
  enable(PayBtn_, allowed.pay && opened(Debtors::kTable));
  enable(CloneBtn_, allowed.clone);
  enable(ForCurrBtn_, allowed.foreignCurrency);
  enable(ProjectBtn_, allowed.project);
  for (QPushButton* b : {PrintBtn_, ServiceBtn_, DeliveryBtn_, FCPrintBtn_, EmailBtn_})
    enable(b, invoice);
  PhoneBox_->setEnabled(browsing);
  NotesBox_->setEnabled(browsing);
  enableLineButtons();
}

// --- the lines ----------------------------------------------------------------------------------

void TBillingForm::enableLineButtons() {
  const bool on = opened(InvDetail::kTable) && opened(CBInvoice::kTable) &&
                  opened(Debtors::kTable) && editState().browsing() && hasInvoice_ && !coupon_;
  AddDetBtn_->setEnabled(on);
  EditDetBtn_->setEnabled(on);
  // Deleting needs no line window: job invoices' lines go too.
  DelDetBtn_->setEnabled(opened(InvDetail::kTable) && opened(CBInvoice::kTable) &&
                         editState().browsing() && hasInvoice_ && !coupon_);
  TextBtn_->setEnabled(opened(InvDetail::kTable) && editState().browsing() && hasInvoice_);
}

void TBillingForm::lineWindow(bool adding) {
  if (!adding && LinesQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Please click Add (F10) to create a new line."));
    return;
  }
  if (shown_.projectLedger) {
    ui::refuse(this, adding ? QStringLiteral("This invoice cannot be added to.  It was created "
                                             "from project ledger entries.")
                            : QStringLiteral("This invoice was created from Project ledgers.  "
                                             "Cannot edit!"));
    return;
  }
  if (adding && shown_.hasPayments) {
    ui::refuse(this,
               QStringLiteral("You cannot add to this invoice. Payments have already been made!"));
    return;
  }
  // A filed invoice keeps its figures: its lines change only through credit and debit notes.
  if (headerEditRefusal(conn_, iCoyCode, cliCode_, InvNoEdit_->text()) ==
      HeaderRefusal::kGstLocked) {
    ui::refuse(this, QStringLiteral(
                         "This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
    return;
  }
  const uint32_t lineRecno = adding || LinesQu_.isEmpty()
                                 ? 0
                                 : uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong());
  // Either line window: an invoice with payments lets a line's description change only.
  const bool billed = !adding && shown_.hasPayments;
  if (bJCinst && bIsJob) {
    TCBJCInvoiceDetailsForm form(this);
    form.iCoyCode = iCoyCode;
    form.sActType = adding ? QStringLiteral("ADD") : QStringLiteral("ED");
    const QString type =
        LinesQu_.isEmpty() ? QString() : LinesQu_.asString(InvDetail::DETTYPE).trimmed();
    form.sDetType = type == u"E"   ? QStringLiteral("EMP")
                    : type == u"P" ? QStringLiteral("PLT")
                                   : QStringLiteral("GEN");
    form.sCliCode = cliCode_;
    form.sJobNo = Edit2_->text().trimmed();
    form.bBilled = billed;
    form.today = today;
    form.setInvoiceLine(InvNoEdit_->text(), lineRecno);
    ui::showModal(form);
  } else {
    TCBInvoiceDetailsForm form(this);
    form.iCoyCode = iCoyCode;
    form.sActType = adding ? QStringLiteral("ADD") : QStringLiteral("ED");
    form.sCliCode = cliCode_;
    form.bBilled = billed;
    form.today = today;
    form.setInvoiceLine(InvNoEdit_->text(), lineRecno);
    ui::showModal(form);
  }
  // The line window saved through its own connection: the header's totals are read again.
  InvoicesQu_.refresh();
  headerButtons_->showRecord();
}

// --- deleting and cloning -----------------------------------------------------------------------

bool TBillingForm::refuseDeletion(DeleteRefusal refusal) {
  switch (refusal) {
    case DeleteRefusal::kNone:
      return false;
    case DeleteRefusal::kCoupon:
      ui::refuse(this, QStringLiteral("Credit note! May not be deleted."));
      break;
    case DeleteRefusal::kHasPayments:
      ui::refuse(this, QStringLiteral("Invoice has payments.  Cannot delete!"));
      break;
    case DeleteRefusal::kProjectLedger:
      ui::refuse(this, QStringLiteral("Cannot delete this invoice. It was created in Project "
                                      "Management. Use a write off instead!"));
      break;
    case DeleteRefusal::kGstLocked:
      ui::refuse(
          this,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      break;
    case DeleteRefusal::kNothing:
      ui::showMessage(this, QStringLiteral("Nothing to delete."));
      break;
    case DeleteRefusal::kBilled:
      ui::refuse(this,
                 QStringLiteral(
                     "Cannot delete this line... invoice has been billed. Enter a credit note."));
      break;
    case DeleteRefusal::kNoLines:
      ui::refuse(this, QStringLiteral("There are no details to delete!"));
      break;
    case DeleteRefusal::kInventory:
      ui::refuse(this, QStringLiteral("Could not update inventory."));
      break;
  }
  return true;
}

void TBillingForm::deleteInvoiceClicked() {
  const QString number = hasInvoice_ ? InvNoEdit_->text().trimmed() : QString();
  if (refuseDeletion(invoiceDeleteRefusal(conn_, iCoyCode, cliCode_, number))) return;
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this invoice."))) return;
  DeleteOutcome out;
  try {
    out = deleteInvoice(conn_, iCoyCode, cliCode_, number);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not delete Invoice details!"));
    return;
  }
  if (refuseDeletion(out.refusal)) return;
  if (!out.fileError.isEmpty()) ui::warning(this, out.fileError);
  const int row = InvoicesQu_.row();
  InvoicesQu_.close();
  InvoicesQu_.open();
  if (!InvoicesQu_.isEmpty()) InvoicesQu_.setRow(std::min(row, InvoicesQu_.rowCount() - 1));
  invSource_->reload();
  headerButtons_->showRecord();
}

void TBillingForm::deleteLineClicked() {
  const uint32_t recno =
      LinesQu_.isEmpty() ? 0 : uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong());
  DeleteOutcome out;
  try {
    out = deleteInvoiceLine(conn_, iCoyCode, cliCode_, InvNoEdit_->text(), recno);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not delete Invoice details!"));
    return;
  }
  if (refuseDeletion(out.refusal)) return;
  if (!out.fileError.isEmpty()) ui::warning(this, out.fileError);
  InvoicesQu_.refresh();
  headerButtons_->showRecord();
  // Which of an item's individual pieces came back is chosen there.
  if (bClSh && !out.itemsCode.isEmpty()) {
    stock::TItemsPromptForm prompt(this);
    prompt.iCoyCode = iCoyCode;
    prompt.sMatCode = out.itemsCode;
    prompt.sAction = QStringLiteral("RETURN");
    prompt.sDesc = out.itemsDesc;
    prompt.edQty->setText(common::formatFloat(u"0.00", out.itemsUnits));
    ui::showModal(prompt);
  }
}

// Nothing puts an invoice in the billed state a clone starts from, so "Clone" only refuses.
void TBillingForm::cloneClicked() {
  ui::refuse(this, coupon_ ? QStringLiteral("Credit notes may not be cloned.  Generate in Kestin.")
                           : QStringLiteral("This invoice has not been billed.  Only billed "
                                            "invoices can be cloned."));
}

// --- line texts and the comment ------------------------------------------------------------------

void TBillingForm::textClicked() {
  if (LinesQu_.isEmpty()) {
    ui::refuse(this,
               QStringLiteral("Please create at least one detail line to associate text with."));
    return;
  }
  TInvTextForm form(this);
  form.setWindowTitle(QStringLiteral("Text for invoice item."));
  form.sCoyCode = common::coyText(iCoyCode);
  form.iLineNo = LinesQu_.asInteger(InvDetail::INVLINENUM);
  form.sInvoice = InvNoEdit_->text().trimmed();
  ui::showModal(form);
}

void TBillingForm::showComment() {
  const QString text = InvoiceTexts(conn_.folder(), iCoyCode).comment(InvNoEdit_->text());
  Edit1_->setText(text);
  RetainBox_->setChecked(!text.isEmpty());
}

// The field is stored only when "Retain" is ticked; later changes wait for the next tick.
void TBillingForm::retainClicked(bool on) {
  const QString number = InvNoEdit_->text().trimmed();
  if (number.isEmpty()) return;
  InvoiceTexts texts(conn_.folder(), iCoyCode);
  if (on ? texts.writeComment(number, Edit1_->text()) : texts.eraseComment(number)) {
    if (!on) Edit1_->clear();
    return;
  }
  RetainBox_->setChecked(!on);
  ui::error(this, texts.error());
}

// --- printing and e-mail ------------------------------------------------------------------------

PrintBoxes TBillingForm::printBoxes() const {
  return {.incPhNo = PhoneBox_->isChecked(),
          .incNotes = NotesBox_->isChecked(),
          .letterhead = LetterheadBox_->isChecked(),
          .incText = TextBox_->isChecked(),
          .manualAddress = ManualAddressBox_->isChecked(),
          .useContact = ContactBox_->isChecked(),
          .noDiscount = NoDiscountBox_->isChecked()};
}

void TBillingForm::printClicked(PrintButton button) {
  if (!hasInvoice_) return;
  PrintedInvoice invoice{.coyCode = iCoyCode,
                         .invoiceNo = InvNoEdit_->text(),
                         .clientCode = cliCode_,
                         .rowClientCode = InvoicesQu_.asString(CBInvoice::CLICODE),
                         .comment = Edit1_->text(),
                         .coupon = coupon_,
                         .fullyPaid = bAllPaid};
  if (chooseLayout(button, printBoxes(), invoice).kind == InvoiceLayoutKind::kNone) return;
  const AddressStep step = addressStep(button, printBoxes(), coupon_);
  if (step.untickManualAddress) ManualAddressBox_->setChecked(false);
  std::optional<TempAddress> address;
  if (step.ask) {
    TTempAddressForm dialog(this);
    dialog.iCoyCode = iCoyCode;
    dialog.sInvNo = invoice.invoiceNo;
    ui::showModal(dialog);
    if (dialog.bAccepted)
      address = TempAddress{dialog.Edit1->text(), dialog.Edit2->text(), dialog.Edit3->text(),
                            dialog.Edit4->text()};
  }
  std::unique_ptr<layouts::InvoiceLayout> layout =
      makeLayout(chooseLayout(button, printBoxes(), invoice, address), this);
  if (!layout) return;
  if (button == PrintButton::kEmail) {
    email(*layout);
    return;
  }
  report::showPreview(std::move(layout), this);
  ManualAddressBox_->setChecked(false);
}

// The file is replaced only once the whole PDF is written, so a failed export leaves the last
// e-mail's file and opens no e-mail window.
void TBillingForm::email(layouts::InvoiceLayout& layout) {
  const QString file = QString::fromStdString(emailPdfFile(coupon_).string());
  report::WriteResult written;
  {
    report::PageRenderer pages(layout);
    written = report::writePdf(pages, file);
  }
  if (!written) {
    ui::error(this, QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
    return;
  }
  data::Query address(conn_);
  address.setSql({QStringLiteral("SELECT EMAILID FROM CLIWIP WHERE CLIENTCOY = :sClientCoy"),
                  QStringLiteral("ORDER BY RECNO LIMIT 1")});
  address.setString(QStringLiteral("sClientCoy"), clientCoy_);
  address.open();
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  form.sEmailAddress = address.isEmpty() ? QString() : address.asString(Cliwip::EMAILID).trimmed();
  form.sFileLoc = file;
  form.sType = QStringLiteral("INV");
  form.bUseStandText = true;
  form.edSubject()->setText(emailSubject(coupon_));
  form.CheckBox2()->setVisible(true);
  ui::showModal(form);
  // The window hands back an address only when it was given none.
  if (!form.sNewAddr.isEmpty())
    (void)clients::storeClientEmail(conn_, iCoyCode, cliCode_, form.sNewAddr);
}

}  // namespace invoicing
