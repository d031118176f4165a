/*
 * Lists one company's notes in a grid and edits them through a single text field. The first
 * activation connects, runs the query and only then attaches the grid and navigator to the row
 * source. The record buttons drive the editing through the RecordEditor overrides, and the current
 * grid row decides which note is changed or deleted. A save or delete that succeeds runs the query
 * again, so the row to show has to be found afresh, by RECNO after a save and by position after a
 * delete.
 */
#include "layouts/CBInvNotes.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/company.h"
#include "data/error.h"
#include "data/tables/InvNotes.h"
#include "layouts/InvNoteRules.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace layouts {

namespace InvNotes = data::tables::InvNotes;

namespace {
const QString kRecno = QStringLiteral("RECNO");
}

TInvoiceNotesForm::TInvoiceNotesForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// NotesQu_ and conn_ are members, so they are destroyed before the base class deletes the child
// widgets. The two views therefore let go of the source here, while the query under it still
// exists.
TInvoiceNotesForm::~TInvoiceNotesForm() {
  DBGrid1_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
}

void TInvoiceNotesForm::buildLayout() {
  setGeometryRecord(QStringLiteral("InvoiceNotesForm"));
  setBorderIcons(0);
  resize(600, 420);

  GroupBox1_ = ui::makeGroup(this, "GroupBox1", QStringLiteral("  Active Note  "), {8, 8, 584, 60});
  ui::makeLabel(GroupBox1_, QStringLiteral("Note :"), {12, 26, 44, 22});
  NoteEdit_ = ui::makeEdit(GroupBox1_, "NoteEdit", {60, 26, 512, 22}, InvNotes::NOTE.width);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit ")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                            {8, 76, 90, 28}, {98, 0});

  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(8, 112, 584, 262);
  DBGrid1_->setRowSelect(true);
  DBNavigator1_ = new ui::Navigator(this);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(8, 382, 120, 26);

  entryFields({GroupBox1_});
  browseControls({DBGrid1_, DBNavigator1_});
  // RecordEditor is a private base, so this conversion works only inside the class.
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(NotesQu_, this);
  // The field follows the grid only while browsing. During an add or edit a row change must not
  // replace the text being typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::installFocusHighlight(*this);
}

void TInvoiceNotesForm::onActivate() {
  // Later activations keep the open connection, the query and the current row.
  if (opened_) return;
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Invoice notes for:  ") + (company ? company->busName : QString()));
  openNotes();
  DBGrid1_->setSource(source_, {{InvNotes::NOTE, QStringLiteral("Note"), {}, 540, {}}});
  DBNavigator1_->setSource(source_);
  // Set only after everything above has worked: an exception on the way leaves it false, and the
  // next activation starts again.
  opened_ = true;
  buttons_->showRecord();
}

// Reruns the query for iCoyCode, then reloads the source so that the views match the new rows. Row
// numbers taken before this call may no longer fit.
void TInvoiceNotesForm::openNotes() {
  NotesQu_.close();
  NotesQu_.setSql({QStringLiteral("SELECT RECNO, NOTE FROM INVNOTES"),
                   QStringLiteral("WHERE COYCODE =:iCoyCode"), QStringLiteral("ORDER BY RECNO")});
  NotesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  NotesQu_.open();
  source_->reload();
}

// Searches the open rows from the top. The comparison is made in 64 bits, so the whole uint32_t
// range matches correctly. When no row has this number, the current row stays as it is.
void TInvoiceNotesForm::goToRecno(uint32_t recno) {
  for (int r = 0; r < NotesQu_.rowCount(); ++r) {
    if (NotesQu_.valueAt(r, kRecno).toLongLong() == recno) {
      source_->setCurrentRow(r);
      return;
    }
  }
}

void TInvoiceNotesForm::showRecord() {
  NoteEdit_->setText(NotesQu_.isOpen() && !NotesQu_.isEmpty() ? NotesQu_.asString(InvNotes::NOTE)
                                                              : QString());
}

void TInvoiceNotesForm::clearRecord() { NoteEdit_->clear(); }

QWidget* TInvoiceNotesForm::firstField(ui::EditMode) { return NoteEdit_; }

// Returns true only once the note is written and the list reread. Both failure paths return before
// openNotes(), which leaves the query and the typed text as they were.
bool TInvoiceNotesForm::saveRecord(bool adding) {
  const QString text = NoteEdit_->text();
  const bool current = !NotesQu_.isEmpty();
  uint32_t recno = current ? uint32_t(NotesQu_.asInteger(kRecno)) : 0;
  NoteRefusal refusal = NoteRefusal::kNone;
  try {
    // With an empty list there is no row to change, so an edit is saved as an addition too.
    // addNote gets recno by address, and goToRecno() below looks for the value it then holds.
    if (adding || !current)
      refusal = addNote(conn_, iCoyCode, text, &recno);
    else
      refusal = changeNote(conn_, iCoyCode, recno, text);
  } catch (const data::Error&) {
    ui::showMessage(this, QStringLiteral("Save did not succeed. Try again."));
    return false;
  }
  if (refusal == NoteRefusal::kEmpty) {
    ui::showMessage(this, QStringLiteral("You must enter a note."));
    return false;
  }
  openNotes();
  goToRecno(recno);
  return true;
}

bool TInvoiceNotesForm::deleteRecord() {
  if (NotesQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  // The position is read before openNotes() replaces the rows.
  const int row = NotesQu_.row();
  try {
    deleteNote(conn_, iCoyCode, uint32_t(NotesQu_.asInteger(kRecno)));
  } catch (const data::Error& e) {
    // The note stays; said, so that a delete that did not happen is not taken for one that did.
    ui::error(this, e.message());
    return false;
  }
  openNotes();
  // Selects the note that moved up into the gap, or the new last one. Deleting row 4 of rows 0 to
  // 4 leaves four rows, so min(4, 3) selects row 3; deleting row 1 keeps row 1.
  if (!NotesQu_.isEmpty()) source_->setCurrentRow(std::min(row, NotesQu_.rowCount() - 1));
  return true;
}

// The window has no close box of its own and cannot be left while a note is being added or
// changed: only Save and Cancel are usable then. A close box the desktop draws does nothing.
bool TInvoiceNotesForm::canClose() { return editState().browsing(); }

// The views are detached first, so neither reads through the source once the connection is down.
void TInvoiceNotesForm::onClose() {
  DBGrid1_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace layouts
