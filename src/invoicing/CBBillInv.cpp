/*
 * Runs a company's billing window: it opens the tables, shows clients with their invoices and
 * lines, edits the invoice header, and prints or e-mails the chosen invoice. Tables that cannot be
 * opened are collected in `failedTables_`, and later steps ask opened() before relying on one. Row
 * changes in the client and invoice queries drive what is shown, but only while browsing, so an
 * edit in progress keeps its fields. Every print button ends in printClicked(), which picks a
 * layout, asks for an address if needed, and sends the result to the preview or to email().
 */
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
// Tried only when openTables() finds the job module's file, so a company folder without that
// module reports no failure for them.
const data::TableName* const kJobTables[] = {&data::tables::Tsledger::kTable,
                                             &data::tables::Matledg::kTable,
                                             &data::tables::PLTLedger::kTable};

}  // namespace

// Passes the record buttons' callbacks on to the window, which keeps the invoice logic and the
// fields. It holds a plain reference, so it must not outlive the window; `headerEditor_` owns it
// there.
class TBillingForm::HeaderEditor : public ui::RecordEditor {
 public:
  explicit HeaderEditor(TBillingForm& w) : w_(w) {}
  void showRecord() override { w_.showInvoice(); }
  void clearRecord() override { w_.initialiseFields(); }
  bool mayAdd() override { return w_.mayAddHeader(); }
  bool mayEdit() override { return w_.mayEditHeader(); }
  bool saveRecord(bool adding) override { return w_.saveHeader(adding); }
  // Editing starts in the order field when that is enabled, otherwise in the charges text. The
  // cast gives both branches the common type QWidget*.
  QWidget* firstField(ui::EditMode) override {
    return w_.Edit2_->isEnabled() ? static_cast<QWidget*>(w_.Edit2_) : w_.ChargesDescrEdit_;
  }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TBillingForm& w_;
};

// The editor is created before the body runs because wire() hands it to the buttons, and
// buildLayout() comes before wire() because the connections need the widgets.
TBillingForm::TBillingForm(QWidget* owner)
    : ui::Window(owner), headerEditor_(std::make_unique<HeaderEditor>(*this)) {
  buildLayout();
  wire();
}

// The navigators and the grid are child widgets, destroyed by the base class after this window's
// own members are gone. Detaching them first leaves them no source to read from in between.
TBillingForm::~TBillingForm() {
  ClientNavigator_->setSource(nullptr);
  DBNavigator3_->setSource(nullptr);
  DBGrid1_->setSource(nullptr);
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
  // A row change during an edit is ignored, since showing another client would overwrite what is
  // being typed.
  connect(clientSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { showClient(); });
  });
  // Goes through the buttons, which hold `headerEditor_`, rather than straight to showInvoice(),
  // so that buttons and fields stay on the same record.
  connect(invSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { headerButtons_->showRecord(); });
  });
  ui::onClicked(SearchBtn_, this, [this] { searchClicked(); });
  ui::on(LastNameEdit_, &QLineEdit::textChanged, this, [this] { lastNameChanged(); });
  ui::onClicked(ClientListBtn_, this, [this] { clientListClicked(); });
  ui::onClicked(ContactListBtn_, this, [this] { contactListClicked(); });
  // textEdited fires only for typing by the user, so a contact filled in by the program does not
  // count as an edit. The order and last-name fields use textChanged, which fires for both.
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
  // clicked, unlike toggled, is not emitted by setChecked, so setting the box from a stored
  // invoice does not run the handler.
  ui::on(RetainBox_, &QCheckBox::clicked, this, [this](bool on) { retainClicked(on); });
  ui::onClicked(PrintBtn_, this, [this] { printClicked(PrintButton::kPrint); });
  ui::onClicked(ServiceBtn_, this, [this] { printClicked(PrintButton::kService); });
  ui::onClicked(ProjectBtn_, this, [this] { printClicked(PrintButton::kProject); });
  ui::onClicked(DeliveryBtn_, this, [this] { printClicked(PrintButton::kDelivery); });
  ui::onClicked(FCPrintBtn_, this, [this] { printClicked(PrintButton::kForeignCurrency); });
  ui::onClicked(EmailBtn_, this, [this] { printClicked(PrintButton::kEmail); });
}

// Finds out which tables can be used without throwing: each is tried on its own, so one bad file
// does not hide the state of the others, and the user gets a single message at the end.
void TBillingForm::openTables() {
  failedTables_.clear();
  auto tryOpen = [this](const data::TableName& name) {
    try {
      // The table object is a temporary, gone at the end of the statement; this only tests that
      // the file opens.
      data::Table(conn_, name).open();
    } catch (const data::Error&) {
      failedTables_.insert(name);
    }
  };
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
  } catch (const data::Error&) {
    // Without a connection nothing can be tried, so all the basic tables count as failed and
    // opened() answers false for them.
    for (const data::TableName* t : kTables) failedTables_.insert(*t);
  }
  if (conn_.isConnected()) {
    for (const data::TableName* t : kTables) tryOpen(*t);
    // The presence of TimCode.dbf, in any letter case, is what marks the job module as installed.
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
      // A control table without a row for this company is treated like one that did not open,
      // which makes onActivate() stop before it loads clients.
      failedTables_.insert(data::tables::CBCntrl::kTable);
    }
  }
  if (!failedTables_.isEmpty()) ui::refuse(this, QStringLiteral("Could not open all tables."));
}

// True means "did not fail". A table that was never tried also passes, so for the job module's
// tables `jobModule_` has to be asked as well.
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
      // The row is tested first because an empty table has no value to read. A folder without the
      // file leaves `bClSh` false without a message; a file that is there but fails to open gets
      // one.
      bClSh = !global.isEmpty() && global.asInteger(data::tables::KNGlobal::CLOTHING) == 1;
    } catch (const data::Error&) {
      failedTables_.insert(data::tables::KNGlobal::kTable);
      ui::refuse(this, QStringLiteral("Could not open all tables."));
    }
  }
}

// Job costing needs three things: the module's file, a readable jobs table, and at least one job
// of this company. With any of them missing `bJCinst` stays false.
void TBillingForm::checkJobCosting() {
  bJCinst = false;
  if (!jobModule_ || !opened(cliJobs::kTable)) return;
  data::Query jobs(conn_);
  jobs.setSql({QStringLiteral("SELECT RECNO FROM CLIJOBS WHERE COYCODE = :sCoyCode LIMIT 1")});
  // The company code is bound as text made by coyText(), not as an integer, because this table's
  // `COYCODE` is compared as a string.
  jobs.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  jobs.open();
  bJCinst = !jobs.isEmpty();
}

void TBillingForm::onActivate() {
  if (opened_) return;
  // Set before the tables are tried, so an activation that arrives while a message from below is
  // showing returns at once instead of loading everything twice.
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
  // Without clients or the company's control row there is nothing to bill, so only the buttons are
  // brought up to date.
  if (!opened(Clients::kTable) || !opened(data::tables::CBCntrl::kTable)) {
    headerButtons_->update();
    return;
  }
  // A caller can name a client, and with it an invoice, to open on. An invoice number without a
  // client code is ignored, because the invoice key includes the client.
  const bool preset = !sClientCode.trimmed().isEmpty();
  openClients(!preset);
  // When the named client is not found, the window still has to show something, so the current
  // client is shown.
  if (preset && !findClient(sClientCode)) showClient();
  // The invoice is looked for only when the window really stands on the named client; after a
  // failed search `cliCode_` would build another client's key.
  if (preset && cliCode_ == sClientCode.trimmed() && !sInvNum.trimmed().isEmpty()) {
    const QString key = invoiceLinkKey(sInvNum, cliCode_, iCoyCode);
    for (int r = 0; r < InvoicesQu_.rowCount(); ++r) {
      if (InvoicesQu_.valueAt(r, CBInvoice::INVCLICOY).toString().trimmed() == key) {
        // Moving the query's row directly goes round the grid, so the source is reloaded and the
        // record shown explicitly. If no row matches, the selection stays as it was.
        InvoicesQu_.setRow(r);
        invSource_->reload();
        headerButtons_->showRecord();
        break;
      }
    }
  }
}

// The views let go of their sources before the connection closes, so a repaint cannot ask for rows
// through a closed connection.
void TBillingForm::onClose() {
  ClientNavigator_->setSource(nullptr);
  DBNavigator3_->setSource(nullptr);
  DBGrid1_->setSource(nullptr);
  conn_.disconnect();
}

// --- printing and e-mail ------------------------------------------------------------------------

PrintBoxes TBillingForm::printBoxes() const {
  // Read afresh at each call: printClicked() may untick the manual address between two calls, and
  // the later one has to see it.
  return {.incPhNo = PhoneBox_->isChecked(),
          .incNotes = NotesBox_->isChecked(),
          .letterhead = LetterheadBox_->isChecked(),
          .incText = TextBox_->isChecked(),
          .manualAddress = ManualAddressBox_->isChecked(),
          .useContact = ContactBox_->isChecked(),
          .noDiscount = NoDiscountBox_->isChecked()};
}

// The layout is chosen twice. The first choice, without an address, only finds out whether this
// button prints anything for the invoice, so the user is not asked for an address in vain; the
// second one includes the address.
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
  // Must come before the final chooseLayout(), which reads the boxes again.
  if (step.untickManualAddress) ManualAddressBox_->setChecked(false);
  std::optional<TempAddress> address;
  if (step.ask) {
    TTempAddressForm dialog(this);
    dialog.iCoyCode = iCoyCode;
    dialog.sInvNo = invoice.invoiceNo;
    ui::showModal(dialog);
    // If the dialog is not accepted, `address` stays empty and printing goes on without a typed
    // address.
    if (dialog.bAccepted)
      address = TempAddress{dialog.Edit1->text(), dialog.Edit2->text(), dialog.Edit3->text(),
                            dialog.Edit4->text()};
  }
  std::unique_ptr<layouts::InvoiceLayout> layout =
      makeLayout(chooseLayout(button, printBoxes(), invoice, address), this);
  if (!layout) return;
  if (button == PrintButton::kEmail) {
    // email() only borrows the layout, which is freed on return; the preview below takes ownership
    // of it.
    email(*layout);
    return;
  }
  report::showPreview(std::move(layout), this);
  // A manual address holds for one preview; the next print starts with the box unticked.
  ManualAddressBox_->setChecked(false);
}

// The file is replaced only once the whole PDF is written, so a failed export leaves the last
// e-mail's file and opens no e-mail window.
void TBillingForm::email(layouts::InvoiceLayout& layout) {
  const QString file = QString::fromStdString(emailPdfFile(coupon_).string());
  report::WriteResult written;
  {
    // The inner block ends the renderer's life once the PDF is written, before the result is
    // judged and the e-mail window opens.
    report::PageRenderer pages(layout);
    written = report::writePdf(pages, file);
  }
  if (!written) {
    ui::error(this, QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
    return;
  }
  // A client key can have several rows; the one with the lowest record number supplies the
  // address, so the choice is the same each time.
  data::Query address(conn_);
  address.setSql({QStringLiteral("SELECT EMAILID FROM CLIWIP WHERE CLIENTCOY = :sClientCoy"),
                  QStringLiteral("ORDER BY RECNO LIMIT 1")});
  address.setString(QStringLiteral("sClientCoy"), clientCoy_);
  address.open();
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  // Left empty when the client has no address. That is the case in which an address typed in the
  // e-mail window comes back and is stored for the client below.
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
