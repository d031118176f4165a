/*
 * Edits the credit and debit notes of one invoice, one note at a time. The record buttons work the
 * window through its methods for showing, clearing, saving and deleting, while the navigator moves
 * NotesTable_ between notes. The notes are linked to the invoice's row in DebtorsTable_, so
 * sInvCliCoy has to be set before the window is shown, as do the company, client and invoice.
 * Writes go through saveClientNote and deleteClientNote, and reload then brings the table back in
 * line. A note whose GSTCALC is not zero is locked against both.
 */
#include "debtors/CBClCrDr.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "common/format.h"
#include "common/number_text.h"
#include "data/error.h"
#include "debtors/CBCrNote.h"
#include "debtors/ClientNoteRules.h"
#include "report/preview.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace debtors {

namespace CBNotes = data::tables::CBNotes;
namespace Debtors = data::tables::Debtors;

namespace {

const QString kNotSaved = QStringLiteral("Save was not successful....try again!");

QString money(double v) { return ui::moneyText(v); }

}  // namespace

TClientCrDrForm::TClientCrDrForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator is a child widget and outlives the member NotesTable_, so it has to drop its
// source first.
TClientCrDrForm::~TClientCrDrForm() { nav_->setSource(nullptr); }

void TClientCrDrForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ClientCrDrForm"));
  setCloseRefusal(QStringLiteral("Cannot exit, save or cancel first!"));
  resize(560, 330);

  auto* kind =
      ui::makeGroup(this, "CrDrGroup", QStringLiteral(" Credit/Debit "), {16, 12, 150, 70});
  CreditRadio_ = ui::makeRadio(kind, "CreditRadio", QStringLiteral("Credit"), {10, 20, 120, 20});
  DebitRadio_ = ui::makeRadio(kind, "DebitRadio", QStringLiteral("Debit"), {10, 42, 120, 20});
  CreditRadio_->setChecked(true);
  ui::makeLabel(this, QStringLiteral("Date :"), {190, 16, 90, 22});
  CrDrDatePicker_ = new ui::DatePicker(this);
  CrDrDatePicker_->setObjectName(QStringLiteral("CrDrDatePicker"));
  CrDrDatePicker_->setGeometry(284, 16, 130, 22);
  ui::makeLabel(this, QStringLiteral("Amount :"), {190, 46, 90, 22});
  AmountEdit_ = ui::makeEdit(this, "AmountEdit", {284, 46, 110, 22});
  AmountEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(this, QStringLiteral("Tax :"), {190, 76, 90, 22});
  TaxEdit_ = ui::makeEdit(this, "TaxEdit", {284, 76, 110, 22});
  TaxEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(this, QStringLiteral("Description :"), {16, 110, 90, 22});
  DescEdit_ = ui::makeEdit(this, "DescEdit", {110, 110, 430, 22}, CBNotes::DESC.width);
  GSTLabel_ = ui::makeLabel(this, QString(), {110, 138, 300, 20}, "GSTLabel");

  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("NotesNavigator"));
  nav_->setGeometry(16, 170, 120, 26);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "NewBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBtn", QStringLiteral("Delete ")},
                             {ui::RecordAction::Exit, "ExitBtn", QStringLiteral("Exit")}},
                            {16, 210, 84, 30}, {88, 0});
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  PrintBtn_ = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {16, 250, 84, 30});

  entryFields({kind, CrDrDatePicker_, AmountEdit_, TaxEdit_, DescEdit_});
  browseControls({nav_});
  buttons_->setEditor(this);

  ui::chainTabOrder({CreditRadio_, DebitRadio_, CrDrDatePicker_, AmountEdit_, TaxEdit_, DescEdit_});
  // Ties the tax field to the amount; proposedTax decides whether there is a figure to propose.
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::onClicked(PrintBtn_, this, [this] { printClicked(); });
  ui::installFocusHighlight(*this);
}

// --- opening and closing -------------------------------------------------------------------------

void TClientCrDrForm::onActivate() {
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    DebtorsTable_.open();
    // Without the invoice's debtor row the notes list stays empty and nothing is saved.
    const QString key = sInvCliCoy.trimmed();
    if (key.isEmpty() || !DebtorsTable_.seek(key)) DebtorsTable_.close();
    // The notes follow the debtor row the seek landed on, so DebtorsTable_ has to be positioned,
    // or closed, before the link is made and the notes are opened.
    NotesTable_.setMasterLink(DebtorsTable_, Debtors::INVCLILNK);
    NotesTable_.setFilter(data::Filter().notEqual(CBNotes::CLICODE, QString()));
    NotesTable_.open();
    bTablesOpen_ = true;
  } catch (const data::Error& e) {
    conn_.disconnect();
    ui::beep();
    ui::error(this, QStringLiteral("Unable to open all tables!\n\n") + e.message());
    done(QDialog::Rejected);
    return;
  }
  if (!source_) {
    // Made once and kept for later showings; onClose only takes it off the navigator.
    source_ = new ui::TableSource(NotesTable_, this);
    connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
      // While a note is being entered, a change of row must not overwrite what the user has typed.
      if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
    });
  }
  NotesTable_.first();
  source_->reload();
  nav_->setSource(source_);
  buttons_->showRecord();
}

void TClientCrDrForm::onClose() {
  // The navigator lets go first, so it does not read through a connection that has been closed.
  nav_->setSource(nullptr);
  conn_.disconnect();
  bTablesOpen_ = false;
}

bool TClientCrDrForm::any() const {
  // The flag is tested first, so after a close this answers false without touching the tables. A
  // cursor at the end also counts as no note, since it has no current row to show, edit or delete.
  return bTablesOpen_ && NotesTable_.isOpen() && !NotesTable_.isEmpty() && !NotesTable_.eof();
}

void TClientCrDrForm::reload(uint32_t recno) {
  // Picks up what was written through the connection and not through this table, then returns to
  // the given record. Zero leaves the cursor where the refresh put it.
  NotesTable_.refresh();
  if (recno != 0) {
    try {
      NotesTable_.gotoBookmark({recno});
    } catch (const data::Error&) {
      // Gone from sight (another user deleted it): the first note instead.
      NotesTable_.first();
    }
  }
  source_->reload();
}

// --- showing a note ------------------------------------------------------------------------------

void TClientCrDrForm::showRecord() {
  if (!any()) {
    clearRecord();
    return;
  }
  (NotesTable_.asString(CBNotes::CRDR) == u"CR" ? CreditRadio_ : DebitRadio_)->setChecked(true);
  CrDrDatePicker_->setDate(NotesTable_.asDate(CBNotes::CRDR_DATE));
  AmountEdit_->setText(money(NotesTable_.asFloat(CBNotes::CRDRAMOUNT)));
  TaxEdit_->setText(money(NotesTable_.asFloat(CBNotes::GSTAMT)));
  DescEdit_->setText(NotesTable_.asString(CBNotes::DESC).trimmed());
  // mayEdit and deleteRecord test the same field, so the label tells the user beforehand whether
  // the note is locked.
  GSTLabel_->setText(NotesTable_.asInteger(CBNotes::GSTCALC) != 0
                         ? QStringLiteral("In a filed GST return.")
                         : QStringLiteral("Not yet in a filed GST return."));
}

void TClientCrDrForm::clearRecord() {
  // A blank note is a credit of zero dated today; an empty list shows the same.
  CreditRadio_->setChecked(true);
  CrDrDatePicker_->setDate(today);
  AmountEdit_->setText(money(0));
  TaxEdit_->setText(money(0));
  DescEdit_->clear();
  GSTLabel_->clear();
}

QWidget* TClientCrDrForm::firstField(ui::EditMode) { return CrDrDatePicker_; }

std::optional<QString> TClientCrDrForm::proposedTax(double amount) const {
  // No value means the tax is left alone. Without this, filling in a stored note's amount could
  // replace its recorded GST with a computed one. During entry an amount of zero or less proposes
  // zero tax.
  if (editState().isFilling() || editState().browsing()) return std::nullopt;
  return ui::taxText(amount > 0 ? proposedNoteGst(amount, bGSTEnabled, dGSTPercent) : 0.0);
}

bool TClientCrDrForm::mayEdit() {
  if (!any()) {
    ui::refuse(this, QStringLiteral("No credits/debits to edit."));
    return false;
  }
  // Stops the edit before it begins. saveClientNote can still refuse for the same reason, for
  // example when GST is run while the note is being edited.
  if (NotesTable_.asInteger(CBNotes::GSTCALC) != 0) {
    ui::refuse(this, QStringLiteral("Cannot edit. G.S.T. has been run."));
    return false;
  }
  return true;
}

// --- saving and deleting -------------------------------------------------------------------------

bool TClientCrDrForm::saveRecord(bool adding) {
  // The early returns below leave the fields as typed, because reload is reached only after a
  // successful write.
  const QString amountText = AmountEdit_->text().trimmed();
  if (amountText.isEmpty()) {
    ui::showMessage(this, QStringLiteral("You must enter an amount!"));
    ui::refuse(this, kNotSaved);
    return false;
  }
  const auto amount = ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"));
  if (!amount) return false;
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return false;
  // The negated comparison also refuses NaN, which a test for <= 0 would let through. Direction is
  // held in note.credit, so a debit of 25.00 is stored as amount 25.00 with credit false.
  if (!(*amount > 0)) {
    ui::refuse(this, QStringLiteral("The amount must be greater than zero!"));
    ui::refuse(this, kNotSaved);
    return false;
  }
  ClientNote note;
  note.coyCode = iCoyCode;
  note.cliCode = sCliCode;
  note.invoiceNo = sInvoiceNo;
  note.invCliCoy = sInvCliCoy;
  note.credit = CreditRadio_->isChecked();
  note.amount = *amount;
  note.gst = *tax;
  note.date = CrDrDatePicker_->date();
  note.description = DescEdit_->text();
  NoteOutcome out;
  try {
    // Record number 0 stands for a new note; an edit passes the current one. The number that comes
    // back is the record reload moves to.
    out = saveClientNote(conn_, note, adding ? 0 : NotesTable_.recno());
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  // A locked note gets two messages: the reason here, then the general one below.
  if (out.refusal == NoteRefusal::kGstLocked)
    ui::refuse(this, QStringLiteral("Cannot edit. G.S.T. has been run."));
  if (out.refusal != NoteRefusal::kNone) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  reload(out.recno);
  return true;
}

bool TClientCrDrForm::deleteRecord() {
  if (!any()) return false;
  if (NotesTable_.asInteger(CBNotes::GSTCALC) != 0) {
    ui::refuse(this,
               QStringLiteral("Cannot delete note...has been included in G.S.T. imputation!"));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm deletion of this note."))) return false;
  // Taken while the note still exists; once it is deleted, its place in the table can no longer be
  // asked for.
  const data::Bookmark next = NotesTable_.neighbour();
  NoteRefusal refusal;
  try {
    refusal = deleteClientNote(conn_, sInvCliCoy, NotesTable_.recno());
  } catch (const data::Error& e) {
    ui::refuse(this, QStringLiteral("The note was not deleted.  Try again.\n\n") + e.message());
    return false;
  }
  // The lock was tested before the question, but a GST run may take in the note while the user is
  // deciding, so the answer of deleteClientNote is checked as well.
  if (refusal == NoteRefusal::kGstLocked) {
    ui::refuse(this,
               QStringLiteral("Cannot delete note...has been included in G.S.T. imputation!"));
    return false;
  }
  reload(next.recno);
  return true;
}

// --- printing ------------------------------------------------------------------------------------

void TClientCrDrForm::printClicked() {
  // The layout is given the company, invoice and client but no record number, so the note current
  // on screen is not singled out. Ownership passes to showPreview.
  auto note = std::make_unique<TCreditNoteForm>();
  note->iCoyCode = iCoyCode;
  note->sInvNum = sInvoiceNo;
  note->sCliCode = sCliCode;
  report::showPreview(std::move(note), this);
}

}  // namespace debtors
