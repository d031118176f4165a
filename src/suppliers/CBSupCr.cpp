/*
 * Lets a user step through one supplier's invoices and keep the credit and debit notes attached to
 * the invoice shown. Control runs downwards: openInvoices selects the invoices, showInvoice reads
 * the header of the current one into invoice_, openNotes selects its notes, and showRecord fills
 * the entry fields. Row changes and the two searches enter that chain at the matching level. The
 * record buttons drive mayAdd, mayEdit, saveRecord and deleteRecord, and the writing itself is
 * left to storeNote and deleteNote. onActivate must have connected and read the company's GST
 * settings before any of this works, and onClose undoes it.
 */
#include "suppliers/CBSupCr.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/format.h"
#include "common/gst.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Creditors.h"
#include "suppliers/NoteRules.h"
#include "suppliers/SpInvLst.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace suppliers {

namespace CBNotes = data::tables::CBNotes;
namespace Creditors = data::tables::Creditors;

namespace {

// Column by which a reopened query finds its way back to a row, and by which the current row is
// handed to the note rules.
const QString kRecno = QStringLiteral("RECNO");
const QString kNotSaved = QStringLiteral("Save did not succeed! Try again.");

QString money(double v) { return ui::moneyText(v); }

// NoFocus goes with read-only so that tabbing and clicking pass over the invoice fields, which are
// for display.
QLineEdit* readOnlyEdit(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

TSuppChargeCrDrForm::TSuppChargeCrDrForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigators are child widgets, deleted by the base class after this class's queries are
// already gone. They are detached here, while InvoicesQu_ and NotesQu_ still exist.
TSuppChargeCrDrForm::~TSuppChargeCrDrForm() {
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
}

// Builds the widgets first, then the query sources, then the connections. Later steps use pointers
// set by earlier ones, so the order matters: the button and tab lists need the fields, and the
// connections need both sources.
void TSuppChargeCrDrForm::buildLayout() {
  setGeometryRecord(QStringLiteral("SuppChargeCrDrForm"));
  resize(700, 470);

  auto* inv = ui::makeGroup(this, nullptr, QStringLiteral(" Invoice "), {12, 8, 560, 150});
  ui::makeLabel(inv, QStringLiteral("Charge Date :"), {10, 22, 90, 22});
  ChargeDateEdit_ = readOnlyEdit(inv, "ChargeDateEdit", {104, 22, 100, 22});
  ui::makeLabel(inv, QStringLiteral("Invoice No. :"), {220, 22, 90, 22});
  InvoiceNoEdit_ = readOnlyEdit(inv, "InvoiceNoEdit", {314, 22, 130, 22});
  ui::makeLabel(inv, QStringLiteral("Narrative :"), {10, 52, 90, 22});
  NarrativeEdit_ = readOnlyEdit(inv, "NarrativeEdit", {104, 52, 446, 22});
  ui::makeLabel(inv, QStringLiteral("Amount :"), {10, 82, 90, 22});
  InvAmountEdit_ = readOnlyEdit(inv, "InvAmountEdit", {104, 82, 90, 22});
  ui::makeLabel(inv, QStringLiteral("Tax :"), {210, 82, 40, 22});
  InvTaxEdit_ = readOnlyEdit(inv, "InvTaxEdit", {252, 82, 80, 22});
  ui::makeLabel(inv, QStringLiteral("Paid :"), {348, 82, 44, 22});
  PaidEdit_ = readOnlyEdit(inv, "PaidEdit", {394, 82, 90, 22});
  for (QLineEdit* e : {InvAmountEdit_, InvTaxEdit_, PaidEdit_}) e->setAlignment(Qt::AlignRight);
  DBNavigator1_ = new ui::Navigator(inv);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(104, 114, 120, 26);

  auto* invSearch = ui::makeGroup(this, nullptr, QStringLiteral("  Search for Invoice Number  "),
                                  {12, 164, 560, 56});
  InvSearchEdit_ =
      ui::makeEdit(invSearch, "InvSearchEdit", {10, 22, 130, 22}, Creditors::INVOICENO.width);
  InvListSpeedButton_ = ui::makeLookupButton(invSearch, "InvListSpeedButton", {144, 22, 26, 22});
  InvListSpeedButton_->setToolTip(QStringLiteral("View/select supplier invoices"));
  InvSearchBitBtn_ =
      ui::makeButton(invSearch, "InvSearchBitBtn", QStringLiteral("Search"), {178, 20, 80, 26});
  InvResultLabel_ = ui::makeLabel(invSearch, QString(), {268, 22, 280, 22}, "InvResultLabel");
  InvResultLabel_->setStyleSheet(QStringLiteral("color: red"));

  auto* note =
      ui::makeGroup(this, nullptr, QStringLiteral(" Credit/Debit note "), {12, 226, 560, 168});
  // The two radio buttons get a group box of their own because Qt makes radio buttons with the
  // same parent exclude each other. saveRecord relies on that when it tests DebitRadio_ alone.
  CrDrRadioGroup_ = ui::makeGroup(note, "CrDrRadioGroup", QString(), {10, 18, 200, 36});
  CreditRadio_ =
      ui::makeRadio(CrDrRadioGroup_, "CreditRadio", QStringLiteral("Credit"), {8, 8, 80, 20});
  DebitRadio_ =
      ui::makeRadio(CrDrRadioGroup_, "DebitRadio", QStringLiteral("Debit"), {100, 8, 80, 20});
  StatusLabel_ = ui::makeLabel(note, QString(), {300, 26, 240, 22}, "StatusLabel");
  ui::makeLabel(note, QStringLiteral("Date :"), {10, 64, 90, 22});
  DateTimePicker1_ = new ui::DatePicker(note);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(104, 64, 100, 22);
  ui::makeLabel(note, QStringLiteral("Amount :"), {10, 94, 90, 22});
  AmountEdit_ = ui::makeEdit(note, "AmountEdit", {104, 94, 90, 22}, 14);
  TaxLabel_ = ui::makeLabel(note, QStringLiteral("Tax :"), {210, 94, 40, 22}, "TaxLabel");
  TaxEdit_ = ui::makeEdit(note, "TaxEdit", {252, 94, 80, 22}, 14);
  ui::makeLabel(note, QStringLiteral("Description :"), {10, 124, 90, 22});
  DescEdit_ = ui::makeEdit(note, "DescEdit", {104, 124, 446, 22}, CBNotes::DESC.width);
  DBNavigator2_ = new ui::Navigator(this);
  DBNavigator2_->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2_->setGeometry(116, 400, 120, 26);

  auto* dateSearch = ui::makeGroup(this, nullptr, QStringLiteral("  Search by Invoice Date  "),
                                   {250, 396, 322, 56});
  DateSearchPicker_ = new ui::DatePicker(dateSearch);
  DateSearchPicker_->setObjectName(QStringLiteral("DateSearchPicker"));
  DateSearchPicker_->setGeometry(10, 22, 100, 22);
  DateSearchBitBtn_ =
      ui::makeButton(dateSearch, "DateSearchBitBtn", QStringLiteral("Search"), {116, 20, 70, 26});
  DateResultLabel_ = ui::makeLabel(dateSearch, QString(), {192, 22, 126, 22}, "DateResultLabel");
  DateResultLabel_->setStyleSheet(QStringLiteral("color: red"));

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {590, 16, 96, 28}, {0, 36});
  // Exit is moved out of the button column to the bottom of the window.
  buttons_->button(ui::RecordAction::Exit)->setGeometry(590, 424, 96, 28);
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  entryFields({CrDrRadioGroup_, DateTimePicker1_, AmountEdit_, TaxEdit_, DescEdit_});
  browseControls({DBNavigator1_, DBNavigator2_, InvSearchEdit_, InvSearchBitBtn_, DateSearchPicker_,
                  DateSearchBitBtn_});
  ui::chainTabOrder({CreditRadio_, DebitRadio_, DateTimePicker1_, AmountEdit_, TaxEdit_, DescEdit_,
                     InvSearchEdit_, InvSearchBitBtn_, DateSearchPicker_, DateSearchBitBtn_});

  // These sources wrap the member queries for the navigators. They are made before any query is
  // open; openInvoices and openNotes attach them once there are rows to show.
  invSource_ = new ui::QuerySource(InvoicesQu_, this);
  noteSource_ = new ui::QuerySource(NotesQu_, this);
  buttons_->setEditor(this);
  // Moving to another invoice reloads the header and its notes. This is done while browsing only,
  // since a reload during entry would overwrite what the user has typed.
  connect(invSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { showInvoice(); });
  });
  // The same rule one level down: a new note row is shown unless a note is being entered.
  connect(noteSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  // Ties the tax field to the amount field. proposedTax decides whether there is a value to
  // propose and may answer with none.
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::onClicked(InvSearchBitBtn_, this, [this] { searchInvoiceClicked(); });
  ui::onClicked(InvListSpeedButton_, this, [this] { invoiceListClicked(); });
  ui::onClicked(DateSearchBitBtn_, this, [this] { searchDateClicked(); });
  ui::installFocusHighlight(*this);
}

// Runs before anything is read. A company that cannot be found counts as not registered, with a
// rate of 0, so the tax fields stay hidden and the proposed tax is zero.
void TSuppChargeCrDrForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  registered_ = company && company->gstEnabled;
  rate_ = registered_ ? company->gstPercent : 0.0;
  openInvoices();
}

// Reselects the supplier's invoices in RECNO order and shows the current one. A recno other than 0
// makes that invoice current; 0, the default, leaves the query on the row where opening put it.
void TSuppChargeCrDrForm::openInvoices(uint32_t recno) {
  InvoicesQu_.close();
  InvoicesQu_.setSql({QStringLiteral("SELECT RECNO, INVOICENO FROM CREDITORS"),
                      QStringLiteral("WHERE SUPPCOY = :sSuppCoy"),
                      QStringLiteral("ORDER BY RECNO")});
  InvoicesQu_.setString(QStringLiteral("sSuppCoy"), sSuppCoy.trimmed());
  InvoicesQu_.open();
  // The test on recno sits in the loop condition, so with 0 no row is visited. A recno that is not
  // in the result leaves the row unchanged.
  for (int r = 0; recno != 0 && r < InvoicesQu_.rowCount(); ++r)
    if (InvoicesQu_.valueAt(r, kRecno).toUInt() == recno) InvoicesQu_.setRow(r);
  // The row is set before the source is attached and reloaded, so that the navigator starts from
  // the row just chosen. showInvoice is then called directly and does not depend on a row change
  // being signalled.
  DBNavigator1_->setSource(invSource_);
  invSource_->reload();
  showInvoice();
}

// Key that links notes to the invoice shown, used for the notes query as well as for storing and
// deleting. It is an empty string when no invoice is shown.
QString TSuppChargeCrDrForm::invoiceKeyShown() const {
  return invoice_ ? invoice_->invSupCoy : QString();
}

// Reads the full header of the current invoice, because InvoicesQu_ carries just RECNO and
// INVOICENO. invoice_ is reset first, so with no invoices, or a header that cannot be read, it
// stays empty and mayAdd refuses new notes.
void TSuppChargeCrDrForm::showInvoice() {
  invoice_.reset();
  if (!InvoicesQu_.isEmpty())
    invoice_ = readChargeHeader(conn_, uint32_t(InvoicesQu_.asInteger(kRecno)));
  // A default header stands in when there is no invoice, so one set of lines both fills and blanks
  // the fields. h is a reference to one of the two, hence none must live as long as h is used.
  const ChargeHeader none;
  const ChargeHeader& h = invoice_ ? *invoice_ : none;
  ChargeDateEdit_->setText(common::shortDate(h.entryDate));
  InvoiceNoEdit_->setText(h.invoiceNo);
  NarrativeEdit_->setText(h.desc);
  InvAmountEdit_->setText(money(h.amount));
  InvTaxEdit_->setText(money(h.gstAmount));
  PaidEdit_->setText(money(h.amtPaid));
  openNotes();
}

// Reselects the notes of the invoice shown and displays the current one. saveRecord passes the
// recno of the note it stored to land on it again; the default 0 looks for no row.
void TSuppChargeCrDrForm::openNotes(uint32_t recno) {
  NotesQu_.close();
  NotesQu_.setSql({QStringLiteral("SELECT RECNO, CRDR, CRDRAMOUNT, GSTAMT, CRDR_DATE, \"DESC\","),
                   QStringLiteral("       GSTCALC FROM CBNOTES"),
                   QStringLiteral("WHERE INVCODECOY = :sInvSupCoy"),
                   QStringLiteral("ORDER BY RECNO")});
  NotesQu_.setString(QStringLiteral("sInvSupCoy"), invoiceKeyShown());
  NotesQu_.open();
  for (int r = 0; recno != 0 && r < NotesQu_.rowCount(); ++r)
    if (NotesQu_.valueAt(r, kRecno).toUInt() == recno) NotesQu_.setRow(r);
  DBNavigator2_->setSource(noteSource_);
  noteSource_->reload();
  // Going through the buttons rather than calling showRecord directly lets them bring their own
  // state into line with the new row.
  buttons_->showRecord();
}

// --- the note -----------------------------------------------------------------------------------

void TSuppChargeCrDrForm::showRecord() {
  // Tax is shown when both the company and the supplier are registered. This is set before the
  // test for an empty result, so it also holds for the blank fields of an invoice without notes.
  const bool taxShown = registered_ && bSuppReg;
  TaxLabel_->setVisible(taxShown);
  TaxEdit_->setVisible(taxShown);
  // Without notes the fields show the same defaults as a new note, and the status is blanked
  // because there is no note to describe. Further down, a kind other than CR is shown as a debit.
  if (NotesQu_.isEmpty()) {
    clearRecord();
    StatusLabel_->clear();
    return;
  }
  (NotesQu_.asString(CBNotes::CRDR).trimmed() == u"CR" ? CreditRadio_ : DebitRadio_)
      ->setChecked(true);
  AmountEdit_->setText(money(NotesQu_.asFloat(CBNotes::CRDRAMOUNT)));
  TaxEdit_->setText(money(NotesQu_.asFloat(CBNotes::GSTAMT)));
  DateTimePicker1_->setDate(NotesQu_.asDate(CBNotes::CRDR_DATE));
  DescEdit_->setText(NotesQu_.asString(CBNotes::DESC));
  StatusLabel_->setText(NotesQu_.asInteger(CBNotes::GSTCALC) != 0
                            ? QStringLiteral("In a filed GST return.")
                            : QStringLiteral("Not yet in a filed GST return."));
}

// Starting values of a new note: a credit, dated today, with amount and tax at zero. showRecord
// uses them too when the invoice has no notes.
void TSuppChargeCrDrForm::clearRecord() {
  CreditRadio_->setChecked(true);
  DateTimePicker1_->setDate(QDate::currentDate());
  AmountEdit_->setText(money(0));
  TaxEdit_->setText(money(0));
  DescEdit_->clear();
}

// Besides giving permission, this loads businessShare_ for the invoice. proposedTax needs that
// figure as soon as an amount is typed, so it has to be read before entry begins.
bool TSuppChargeCrDrForm::mayAdd() {
  if (!invoice_) return false;
  businessShare_ = noteBusinessShare(conn_, iCoyCode, invoice_->invSupCoy);
  return true;
}

bool TSuppChargeCrDrForm::mayEdit() {
  // A note counted in a filed return is left as it is, without a word.
  if (NotesQu_.isEmpty() || NotesQu_.asInteger(CBNotes::GSTCALC) != 0) return false;
  // Read again for an edit, since the share left from an earlier entry may belong to another
  // invoice.
  businessShare_ = noteBusinessShare(conn_, iCoyCode, invoiceKeyShown());
  return true;
}

// Works out the tax to put beside an amount. No value means the tax field is left alone, whereas a
// zero overwrites it.
std::optional<QString> TSuppChargeCrDrForm::proposedTax(double amount) const {
  // While a record is being loaded the stored tax has to stand, so nothing is proposed; the same
  // goes for browsing.
  if (editState().isFilling() || editState().browsing()) return std::nullopt;
  if (!registered_ || !bSuppReg) return ui::taxText(0);
  // Only the business part carries tax. An amount of 80.00 with a share of 25 gives 80 * 25 / 100
  // = 20.00, and the tax is taken from 20.00. A share of 0 gives 0 and ends at the next test.
  const double business = common::roundCents(amount * businessShare_ / 100.0);
  // An account without a business part proposes nothing: a tax typed stays.
  if (!(business > 0)) return std::nullopt;
  return ui::taxText(common::gstFromInclusive(business, rate_));
}

// Checks the fields, hands them to storeNote and reopens the notes on the stored row. A false
// return means that nothing was saved, and the user has been told why.
bool TSuppChargeCrDrForm::saveRecord(bool adding) {
  const QString amountText = AmountEdit_->text().trimmed();
  // Empty text and amounts that round to zero cents, such as 0.004, get the specific message here.
  // Text that is not a number leaves typed empty and passes on to readNumberField.
  const auto typed = common::readNumber(amountText);
  if (amountText.isEmpty() || (typed && common::roundCents(*typed) == 0)) {
    ui::refuse(this, QStringLiteral("Please include an amount for the credit/debit!"));
    return false;
  }
  const auto amount = ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"));
  if (!amount) return false;
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return false;
  NoteValues v;
  v.kind = DebitRadio_->isChecked() ? NoteKind::kDebit : NoteKind::kCredit;
  v.amount = *amount;
  v.tax = *tax;
  v.date = DateTimePicker1_->date();
  v.desc = DescEdit_->text();
  // A recno of 0 tells storeNote to add a note; otherwise it is the current row's, which is why
  // the current row must not move during an edit.
  const uint32_t recno = adding ? 0 : uint32_t(NotesQu_.asInteger(kRecno));
  NoteOutcome out;
  try {
    out = storeNote(conn_, iCoyCode, invoiceKeyShown(), recno, v);
  } catch (const data::Error& e) {
    // Neither the note nor the invoice's totals were written.
    ui::refuse(this, kNotSaved + QStringLiteral("\n\n") + e.message());
    return false;
  }
  // There is no default case, so a refusal added to NoteRefusal needs a case here. Without one it
  // would run past the switch and be treated as a successful save.
  switch (out.refusal) {
    case NoteRefusal::kNone:
      break;
    case NoteRefusal::kNoAmount:
      ui::refuse(this, QStringLiteral("Please include an amount for the credit/debit!"));
      return false;
    case NoteRefusal::kNotPositive:
      ui::refuse(this, QStringLiteral("There must be a credit/debit amount greater than zero!"));
      return false;
    case NoteRefusal::kNotFound:
    case NoteRefusal::kGstLocked:
      ui::refuse(this, kNotSaved);
      return false;
  }
  openNotes(out.recno);
  return true;
}

// Asks first, then deletes the current note and stays near the same place in the list.
bool TSuppChargeCrDrForm::deleteRecord() {
  if (NotesQu_.isEmpty()) return false;
  // Tested on the loaded row so that the user is not asked to confirm a deletion that will be
  // refused. deleteNote can still answer kGstLocked, as the row on screen may be older than the
  // table.
  if (NotesQu_.asInteger(CBNotes::GSTCALC) != 0) {
    ui::showMessage(this, QStringLiteral("Cannot delete this note.  G.S.T. has been calculated."));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this note?"))) return false;
  // Remembered before openNotes, because reopening the query loses the position.
  const int at = NotesQu_.row();
  try {
    if (deleteNote(conn_, iCoyCode, invoiceKeyShown(), uint32_t(NotesQu_.asInteger(kRecno))) ==
        NoteRefusal::kGstLocked) {
      ui::showMessage(this,
                      QStringLiteral("Cannot delete this note.  G.S.T. has been calculated."));
      return false;
    }
  } catch (const data::Error& e) {
    ui::refuse(this, QStringLiteral("Unable to delete this note.\n\n") + e.message());
    return false;
  }
  openNotes();
  NotesQu_.setRow(at);
  noteSource_->reload();
  return true;
}

// The cast gives the conditional a common type, as a radio button and a date picker are otherwise
// unrelated pointer types.
QWidget* TSuppChargeCrDrForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(CreditRadio_) : DateTimePicker1_;
}

// New needs an invoice to attach to; Edit and Delete need a note. Edit stays enabled on a note
// counted in a filed return, and it is mayEdit that turns it down.
void TSuppChargeCrDrForm::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  const bool notes = !NotesQu_.isEmpty();
  buttons_->button(ui::RecordAction::New)->setEnabled(browsing && invoice_.has_value());
  buttons_->button(ui::RecordAction::Edit)->setEnabled(browsing && notes);
  buttons_->button(ui::RecordAction::Delete)->setEnabled(browsing && notes);
}

// --- searches -----------------------------------------------------------------------------------

void TSuppChargeCrDrForm::searchInvoiceClicked() {
  const QString number = InvSearchEdit_->text().trimmed();
  if (number.isEmpty()) {
    ui::refuse(this, QStringLiteral("There is no invoice number to search for!"));
    return;
  }
  for (int r = 0; r < InvoicesQu_.rowCount(); ++r) {
    if (InvoicesQu_.valueAt(r, Creditors::INVOICENO).toString() == number) {
      invSource_->setCurrentRow(r);
      showInvoice();
      InvResultLabel_->clear();
      return;
    }
  }
  ui::beep();
  InvResultLabel_->setText(QStringLiteral("Invoice not found!"));
}

// The number picked goes into the search box and no further; the user still presses Search to move
// to that invoice.
void TSuppChargeCrDrForm::invoiceListClicked() {
  TInvoiceListForm list(this);
  list.sSuppCoy = sSuppCoy;
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && !list.CodeHolder.isEmpty())
    InvSearchEdit_->setText(list.CodeHolder);
}

// Compares with the date of each note of the invoice shown, not with invoice dates, and stops at
// the first match. Notes of other invoices are not looked at.
void TSuppChargeCrDrForm::searchDateClicked() {
  const QDate wanted = DateSearchPicker_->date();
  for (int r = 0; r < NotesQu_.rowCount(); ++r) {
    if (NotesQu_.valueAt(r, CBNotes::CRDR_DATE).toDate() == wanted) {
      noteSource_->setCurrentRow(r);
      buttons_->showRecord();
      DateResultLabel_->clear();
      return;
    }
  }
  ui::beep();
  DateResultLabel_->setText(QStringLiteral("No Invoice with this date!"));
}

// An unfinished entry keeps the window open: the user has to save or cancel first.
bool TSuppChargeCrDrForm::canClose() {
  if (editState().browsing()) return true;
  ui::beep();
  return false;
}

// Takes things down in the reverse of their setup: navigators off, queries closed, sources
// reloaded so that they see the closed queries, and the connection last because the queries run on
// it.
void TSuppChargeCrDrForm::onClose() {
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
  InvoicesQu_.close();
  NotesQu_.close();
  invSource_->reload();
  noteSource_->reload();
  conn_.disconnect();
}

}  // namespace suppliers
