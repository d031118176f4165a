/*
 * Maintains a company's recurring invoices: a grid of stored rows above which one row at a time is
 * shown, added, edited or deleted. The record buttons drive the work through the RecordEditor
 * overrides, and a row change refills the fields only while browsing. During an add, the client
 * code and invoice number are looked up as they change, and the two valid flags carry the results
 * to saveRecord. Saving and deleting go through the recurring-invoice rules by record number; the
 * query is then refreshed and its current row set again.
 */
#include "invoicing/CBRecInvSetup.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "clients/ClientList.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBInvRecTr.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/template_folder.h"
#include "invoicing/CBCInvLst.h"
#include "invoicing/CBRecInvDet.h"
#include "invoicing/RecurInvoiceRules.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace invoicing {

namespace CBInvRecTr = data::tables::CBInvRecTr;
namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;

namespace {
// Gives two decimals, so 12.5 shows as 12.50. saveRecord reads the amount and tax back from this
// text.
QString money(double v) { return common::formatFloat(u"0.00", v); }
}  // namespace

TCBRecInvoiceForm::TCBRecInvoiceForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The query and connection are members and go before the base class deletes the child widgets, so
// the grid and navigator are detached while the query still exists.
TCBRecInvoiceForm::~TCBRecInvoiceForm() {
  RecInvDBGrid_->setSource(nullptr);
  RecInvNavigator_->setSource(nullptr);
}

void TCBRecInvoiceForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBRecInvoiceForm"));
  resize(700, 560);

  DetailsGroup_ = ui::makeGroup(this, "DetailsGroup",
                                QStringLiteral("  Recurring invoice details  "), {12, 8, 676, 200});
  auto* g = DetailsGroup_;
  ui::makeLabel(g, QStringLiteral("Client code :"), {12, 24, 150, 22});
  ClientCodeEdit_ = ui::makeEdit(g, "ClientCodeEdit", {166, 24, 110, 22}, Clients::CLICODE.width);
  ClientListBtn_ = ui::makeLookupButton(g, "ClientListBtn", {280, 24, 26, 22});
  ClientNameLabel_ = ui::makeLabel(g, QString(), {314, 24, 350, 22}, "ClientNameLabel");
  ui::makeLabel(g, QStringLiteral("Last invoice :"), {12, 52, 150, 22});
  LastInvEdit_ = ui::makeEdit(g, "LastInvEdit", {166, 52, 110, 22}, CBInvoice::INVOICENO.width);
  InvoiceListBtn_ = ui::makeLookupButton(g, "InvoiceListBtn", {280, 52, 26, 22});
  ui::makeLabel(g, QStringLiteral("Purchase order (if any):"), {12, 80, 150, 22});
  // Every invoice made carries it in its order field: no longer than that field.
  PurchOrderEdit_ =
      ui::makeEdit(g, "PurchOrderEdit", {166, 80, 200, 22}, CBInvoice::CLIJOBNO.width);
  ui::makeLabel(g, QStringLiteral("Description :"), {12, 108, 150, 22});
  DescEdit_ = ui::makeEdit(g, "DescEdit", {166, 108, 496, 22}, CBInvoice::DESC.width);
  ui::makeLabel(g, QStringLiteral("Amount :"), {12, 136, 150, 22});
  AmountEdit_ = ui::makeEdit(g, "AmountEdit", {166, 136, 110, 22});
  ui::makeLabel(g, QStringLiteral("Tax :"), {12, 164, 150, 22});
  TaxEdit_ = ui::makeEdit(g, "TaxEdit", {166, 164, 110, 22});
  // Amount and tax cannot be typed: they come from the stored row or from the template invoice.
  // With no focus policy, tabbing and clicking pass them by.
  for (QLineEdit* e : {AmountEdit_, TaxEdit_}) {
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
  }
  ui::makeLabel(g, QStringLiteral("Next payment due date :"), {380, 136, 160, 22});
  DueDatePicker_ = new ui::DatePicker(g);
  DueDatePicker_->setObjectName(QStringLiteral("DueDatePicker"));
  DueDatePicker_->setGeometry(544, 136, 118, 22);
  ui::makeLabel(g, QStringLiteral("Next run date :"), {380, 164, 160, 22});
  NextRunPicker_ = new ui::DatePicker(g);
  NextRunPicker_->setObjectName(QStringLiteral("NextRunPicker"));
  NextRunPicker_->setGeometry(544, 164, 118, 22);

  RecInvDBGrid_ = new ui::BandedGrid(this);
  RecInvDBGrid_->setObjectName(QStringLiteral("RecInvDBGrid"));
  RecInvDBGrid_->setGeometry(12, 218, 676, 230);
  RecInvNavigator_ = new ui::Navigator(this);
  RecInvNavigator_->setObjectName(QStringLiteral("RecInvNavigator"));
  RecInvNavigator_->setGeometry(12, 454, 120, 26);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                            {12, 510, 88, 30}, {94, 0});
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  setExitButton(buttons_->button(ui::RecordAction::Exit));
  CreateSchedBtn_ = ui::makeButton(this, "CreateSchedBtn", QStringLiteral("Create schedule"),
                                   {576, 510, 112, 30});

  entryFields({DetailsGroup_});
  keyFields({ClientCodeEdit_});
  browseControls({RecInvDBGrid_, RecInvNavigator_, CreateSchedBtn_});
  // RecordEditor is a private base, so only code inside this class can hand the window over as an
  // editor. This has to happen before onActivate calls showRecord on the buttons.
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(CBRecInvTrQu_, this);
  // A row change during an add or edit must not refill the fields, or it would overwrite what the
  // user has typed. saveRecord also moves the current row before the edit has ended.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::chainTabOrder(
      {ClientCodeEdit_, LastInvEdit_, PurchOrderEdit_, DescEdit_, DueDatePicker_, NextRunPicker_});
  ui::on(ClientCodeEdit_, &QLineEdit::textChanged, this, [this] { findClient(); });
  // Only an add takes its description and totals from the template. During an edit, a changed
  // number leaves those fields as they are.
  ui::on(LastInvEdit_, &QLineEdit::textChanged, this, [this] {
    if (editState().adding() && !editState().isFilling()) getInvoiceNo();
  });
  ui::onClicked(ClientListBtn_, this, [this] { clientListClicked(); });
  ui::onClicked(InvoiceListBtn_, this, [this] { invoiceListClicked(); });
  ui::onClicked(CreateSchedBtn_, this, [this] { createScheduleClicked(); });
  ui::installFocusHighlight(*this);
}

// iCoyCode must be set by now, as both the title and the list depend on it. The table has to exist
// before readSchedules selects from it, and the fields are filled last, from the row the query
// then stands on.
void TCBRecInvoiceForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // A folder made by another program may lack the schedules' table; it starts empty here.
  data::createTableIfMissing(conn_.folder(), CBInvRecTr::kTable);
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Setting up recurring invoices for:  ") +
                 (company ? company->busName : QString()));
  readSchedules();
  RecInvDBGrid_->setSource(
      source_,
      {{CBInvRecTr::LASTINVNO, QStringLiteral("Last invoice"), {}, 90, {}},
       {CBInvRecTr::DESCR, QStringLiteral("Description (included on each invoice)"), {}, 340, {}},
       {CBInvRecTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
       {CBInvRecTr::NEXTRUN, QStringLiteral("Next run date"), {}, 100, {}}});
  RecInvNavigator_->setSource(source_);
  buttons_->showRecord();
}

// Lists every recurring invoice of the company, with no test of run date or active mark, so rows
// that the run window leaves out can still be changed here.
void TCBRecInvoiceForm::readSchedules() {
  CBRecInvTrQu_.close();
  CBRecInvTrQu_.setLive(true);
  CBRecInvTrQu_.setSql(
      {QStringLiteral("SELECT * FROM CBINVRECTR"), QStringLiteral("WHERE COYNO =:iCoyCode")});
  CBRecInvTrQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  CBRecInvTrQu_.open();
  source_->reload();
}

// Fills the fields from the query's current row; with no rows, the texts are blank and the dates
// null.
void TCBRecInvoiceForm::showRecord() {
  const bool any = !CBRecInvTrQu_.isEmpty();
  auto text = [&](const data::Field& f) {
    return any ? CBRecInvTrQu_.asString(f).trimmed() : QString();
  };
  auto number = [&](const data::Field& f) {
    return any ? money(CBRecInvTrQu_.asFloat(f)) : QString();
  };
  ClientCodeEdit_->setText(text(CBInvRecTr::WHO));
  findClient();  // the same text does not signal a change
  LastInvEdit_->setText(text(CBInvRecTr::LASTINVNO));
  DescEdit_->setText(text(CBInvRecTr::DESCR));
  AmountEdit_->setText(number(CBInvRecTr::AMOUNT));
  TaxEdit_->setText(number(CBInvRecTr::GSTAMT));
  PurchOrderEdit_->setText(text(CBInvRecTr::TRANLINK));
  DueDatePicker_->setDate(any ? CBRecInvTrQu_.asDate(CBInvRecTr::RUNDATE) : QDate());
  NextRunPicker_->setDate(any ? CBRecInvTrQu_.asDate(CBInvRecTr::NEXTRUN) : QDate());
  // A stored row counts as valid as it stands. This must follow findClient, which clears
  // bValidClient_ when the client code is blank or no longer found.
  bValidClient_ = true;
  bValidInvoice_ = true;
}

// Prepares an add. Both flags start false, so nothing can be saved until a client and a template
// invoice have been found.
void TCBRecInvoiceForm::clearRecord() {
  bValidClient_ = false;
  bValidInvoice_ = false;
  ClientCodeEdit_->clear();
  ClientNameLabel_->clear();
  LastInvEdit_->clear();
  DescEdit_->clear();
  PurchOrderEdit_->clear();
  AmountEdit_->setText(money(0));
  TaxEdit_->setText(money(0));
  const QDate today = QDate::currentDate();
  // On 10 March the next run date is set to 11 March and the payment due date to 30 March.
  NextRunPicker_->setDate(today.addDays(1));
  DueDatePicker_->setDate(today.addDays(20));
}

bool TCBRecInvoiceForm::mayEdit() {
  if (CBRecInvTrQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No recurring invoices set up.  Click Add to create."));
    return false;
  }
  // An edit starts from a stored row, so both lookups count as passed until a field change says
  // otherwise.
  bValidClient_ = true;
  bValidInvoice_ = true;
  return true;
}

// An edit starts at the invoice number, since the client code is the key field and is entered on
// an add.
QWidget* TCBRecInvoiceForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? ClientCodeEdit_ : LastInvEdit_;
}

// The pick lists are offered only on an add, when the client and template are being chosen.
void TCBRecInvoiceForm::controlsChanged(ui::EditMode mode) {
  const bool adding = mode == ui::EditMode::Adding;
  ClientListBtn_->setVisible(adding);
  InvoiceListBtn_->setVisible(adding);
}

// Runs at each change of the code, so a half-typed code shows as not found until it is complete.
// The client found is kept in foundCliCode_ and foundCliName_ for the invoice list; both are
// cleared first, so a failed lookup cannot leave the previous client there.
void TCBRecInvoiceForm::findClient() {
  const QString code = ClientCodeEdit_->text();
  foundCliCode_.clear();
  foundCliName_.clear();
  if (code.trimmed().isEmpty()) {
    ClientNameLabel_->clear();
    bValidClient_ = false;
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT * FROM CLIENTS"), QStringLiteral("WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND CLICODE =:sCliCode")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sCliCode"), code);
  q.open();
  if (q.isEmpty()) {
    ClientNameLabel_->setText(QStringLiteral("Client code not found"));
    bValidClient_ = false;
    return;
  }
  foundCliCode_ = q.asString(Clients::CLICODE).trimmed();
  foundCliName_ = q.asString(Clients::FULLNAME).trimmed();
  ClientNameLabel_->setText(foundCliName_);
  bValidClient_ = true;
}

// Looks up the template by company, client code and number, and copies its description and totals
// into the fields. A blank number clears only the valid flag and leaves the other fields alone.
void TCBRecInvoiceForm::getInvoiceNo() {
  const QString number = LastInvEdit_->text();
  if (number.trimmed().isEmpty()) {
    bValidInvoice_ = false;
    return;
  }
  const auto t = findRecurTemplate(conn_, iCoyCode, ClientCodeEdit_->text(), number);
  if (!t) {
    // The message takes the place of the description. With bValidInvoice_ false, saveRecord
    // refuses, so this text is not stored as a description.
    DescEdit_->setText(QStringLiteral("Invoice could not be found."));
    bValidInvoice_ = false;
    return;
  }
  DescEdit_->setText(t->desc);
  AmountEdit_->setText(money(t->amount));
  TaxEdit_->setText(money(t->gst));
  // A template without an order number leaves any purchase order already typed in place.
  if (!t->orderNo.isEmpty()) PurchOrderEdit_->setText(t->orderNo);
  bValidInvoice_ = true;
}

void TCBRecInvoiceForm::clientListClicked() {
  clients::TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  // Setting the text triggers findClient, which fills in the name and the valid flag. Closing the
  // list without a selection changes nothing.
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected)
    ClientCodeEdit_->setText(list.CodeHolder);
}

// The list is limited to the client that findClient last found, not to whatever text stands in the
// code field.
void TCBRecInvoiceForm::invoiceListClicked() {
  TInvoiceSrchForm list(this);
  list.setWindowTitle(QStringLiteral("List/select invoices for: ") + foundCliName_);
  list.iCoyCode = iCoyCode;
  list.sCliCode = foundCliCode_;
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected) return;
  const QString number = list.sInvoiceNo.trimmed();
  if (number.isEmpty()) return;
  // The same number again changes no text, and the template is looked up all the same.
  if (LastInvEdit_->text() == number)
    getInvoiceNo();
  else
    LastInvEdit_->setText(number);
}

// Refuses until both lookups have passed; if both failed, both messages are shown. Returning false
// tells the caller that nothing was saved.
bool TCBRecInvoiceForm::saveRecord(bool adding) {
  if (!bValidClient_ || !bValidInvoice_) {
    if (!bValidClient_)
      ui::refuse(this, QStringLiteral("Client code selected is not valid.  Please reselect."));
    if (!bValidInvoice_)
      ui::refuse(this, QStringLiteral("Invoice number selected is not valid.  Please reselect."));
    return false;
  }
  RecurInvoiceValues v;
  v.coyCode = iCoyCode;
  v.cliCode = ClientCodeEdit_->text();
  v.invoiceNo = LastInvEdit_->text();
  v.orderNo = PurchOrderEdit_->text();
  v.descr = DescEdit_->text();
  // Text that cannot be read as a number, a blank included, is stored as 0.
  v.amount = common::readNumber(AmountEdit_->text()).value_or(0);
  v.gst = common::readNumber(TaxEdit_->text()).value_or(0);
  v.nextRun = NextRunPicker_->date();
  v.dueBase = DueDatePicker_->date();
  // Record number 0 marks a new row; an edit passes the number of the row the query stands on.
  const uint32_t current = adding ? 0 : CBRecInvTrQu_.recno();
  RecurInvoiceOutcome out;
  try {
    out = storeRecurInvoice(conn_, v, current);
  } catch (const data::Error&) {
    // Any value other than kNone would do here, since every refusal leads to the same message
    // below.
    out.refusal = RecurInvoiceRefusal::kNotFound;  // rolled back: nothing was saved
  }
  if (out.refusal != RecurInvoiceRefusal::kNone) {
    ui::refuse(this, QStringLiteral("Recurring invoice could not be saved.  Try again."));
    return false;
  }
  // The refresh comes first because a new row is not in the old result, and goToRow could not find
  // it there.
  CBRecInvTrQu_.refresh();
  source_->reload();
  goToRow(out.recno);
  // A new row gets its schedule at once; the buttons show the row once this returns.
  if (adding) modifySchedule(out.recno, true);
  return true;
}

// Returns true only when the row is gone. An empty list, a No to the question and a failed delete
// all leave the rows as they were.
bool TCBRecInvoiceForm::deleteRecord() {
  if (CBRecInvTrQu_.isEmpty()) return false;
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this recurring invoice?")))
    return false;
  bool gone = false;
  try {
    gone = deleteRecurInvoice(conn_, iCoyCode, CBRecInvTrQu_.recno());
  } catch (const data::Error&) {
    gone = false;  // rolled back: the row stays
  }
  if (!gone) {
    ui::refuse(this,
               QStringLiteral("Could not delete the current record. Check it is not being used."));
    return false;
  }
  // The position is noted before the refresh so that the cursor stays near the deleted row: after
  // row 2 of rows 0 to 4 goes, row 2 is the one that was row 3.
  const int at = CBRecInvTrQu_.row();
  CBRecInvTrQu_.refresh();
  CBRecInvTrQu_.setRow(at);
  source_->reload();
  return true;
}

void TCBRecInvoiceForm::createScheduleClicked() {
  if (CBRecInvTrQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No recurring invoices set up.  Click Add to create."));
    return;
  }
  // Opens the schedule of the row already stored, so it is passed as an existing one. The fields
  // are then shown again, as the schedule window may have changed the row.
  modifySchedule(CBRecInvTrQu_.recno(), false);
  buttons_->showRecord();
}

// Shows the schedule window for one row and then returns to that row. The title takes its
// description from the edit field, which must still belong to the row. The query is refreshed
// afterwards because the schedule is stored outside it.
void TCBRecInvoiceForm::modifySchedule(uint32_t recno, bool newSched) {
  {
    TRecInvDetForm form(this);
    form.iSchedRecNo = recno;
    form.bNewSched = newSched;
    form.setWindowTitle((newSched ? QStringLiteral("Create schedule for recurring invoice : ")
                                  : QStringLiteral("Edit recurring invoice schedule : ")) +
                        DescEdit_->text());
    ui::showModal(form);
  }
  CBRecInvTrQu_.refresh();
  source_->reload();
  goToRow(recno);
}

// Searches by record number because positions can shift after a refresh. If the number is absent,
// the loop ends on the last row, and that becomes the current one: with 4 rows, row 3.
void TCBRecInvoiceForm::goToRow(uint32_t recno) {
  for (int r = 0; r < CBRecInvTrQu_.rowCount(); ++r) {
    CBRecInvTrQu_.setRow(r);
    if (CBRecInvTrQu_.recno() == recno) break;
  }
  source_->setCurrentRow(CBRecInvTrQu_.row());
}

// An add or edit in progress must be saved or cancelled first, so typed values are not lost by
// closing the window.
bool TCBRecInvoiceForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Save or cancel before exiting!"), ui::MessageKind::Error);
  return false;
}

// The widgets are detached before the query closes, and the connection is dropped last because the
// query runs on it.
void TCBRecInvoiceForm::onClose() {
  RecInvDBGrid_->setSource(nullptr);
  RecInvNavigator_->setSource(nullptr);
  CBRecInvTrQu_.close();
  source_->reload();
  conn_.disconnect();
}

}  // namespace invoicing
