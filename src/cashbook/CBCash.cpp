/*
 * Maintains a company's cash lines that belong to no bank transaction. The window holds the list
 * and the buttons, while CashLineFields holds the entry controls and does the storing and
 * removing. RecordButtons drives the work by calling back into this class as its editor: it shows,
 * clears, saves or deletes the current line. Each successful save or delete reads the list again
 * and places it on a fitting row. The caller must set iCoyCode before the window is activated,
 * because the query and the tax settings depend on it.
 */
#include "cashbook/CBCash.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/link_key.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBActTr.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBActTr = data::tables::CBActTr;

namespace {

// Identifies a line across rereads of the list, where row positions can shift; saving and deleting
// address the line by it.
const QString kRecno = QStringLiteral("RECNO");

}  // namespace

TCBCashTranForm::TCBCashTranForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grid and the navigator are child widgets, which Qt deletes only after this class's members,
// list_ among them, are gone. Detaching them here keeps them from reaching a destroyed query.
TCBCashTranForm::~TCBCashTranForm() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TCBCashTranForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBCashTranForm"));
  setCloseRefusal(QStringLiteral("Must save or cancel before exiting!"));
  resize(740, 520);

  fields_ = new CashLineFields(*this, conn_,
                               {.number = QStringLiteral("Number :"),
                                .numberName = "NumberEdit",
                                .misc = QStringLiteral("Misc "),
                                .notRegistered = QStringLiteral("is not registered for sales tax."),
                                .locked = QStringLiteral("Sales tax calculated."),
                                .notLocked = QStringLiteral("Sales tax not calculated.")},
                               {12, 16});
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(12, 232, 610, 236);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(12, 476, 120, 26);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add ")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit ")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel ")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {632, 232, 96, 28}, {0, 36});
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  entryFields({fields_->TypeRadioGroup, fields_->SuppSpeedButton, fields_->InvSpeedButton,
               fields_->AcctEdit, fields_->NarrativeEdit, fields_->DateTimePicker1,
               fields_->ZeroRatedCheckBox, fields_->AmountEdit, fields_->TaxEdit});
  browseControls({grid_, nav_});
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(list_, this);
  // A row change refreshes the fields only while browsing; during an edit it would overwrite what
  // the user has typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  // entryValid answers from fields_, so the buttons must be updated whenever its validity changes.
  connect(fields_, &CashLineFields::validityChanged, buttons_, &ui::RecordButtons::update);
  ui::chainTabOrder({fields_->MiscRadio, fields_->AcctEdit, fields_->NarrativeEdit,
                     fields_->DateTimePicker1, fields_->ZeroRatedCheckBox, fields_->AmountEdit,
                     fields_->TaxEdit});
  ui::installFocusHighlight(*this);
}

void TCBCashTranForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Cash transaction (non-bank) maintenance for: ") +
                 (company ? company->busName : QString()));
  // A company that cannot be found counts as not registered: the rate is 0 and the caption ends
  // without a name.
  const bool registered = company && company->gstEnabled;
  fields_->setCompany(iCoyCode, registered, registered ? company->gstPercent : 0.0);
  // RECNO is selected by name beside the columns because openList, saveRecord and deleteRecord
  // read it. The unset bank link picks the lines not in a bank transaction. The order puts the
  // highest record number last, which is where openList lands by default.
  list_.setSql({QStringLiteral("SELECT RECNO, * FROM CBACTTR"),
                QStringLiteral("WHERE COYCODE =:sCoyCode AND BNKLINKNO =:sBnkLinkNo"),
                QStringLiteral("AND REASON <>:sPay"), QStringLiteral("ORDER BY RECNO")});
  list_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  list_.setString(QStringLiteral("sBnkLinkNo"), common::kUnsetLink.toString());
  list_.setString(QStringLiteral("sPay"), QStringLiteral("PAY"));
  grid_->setSource(
      source_,
      {{CBActTr::ACCTCODE, QStringLiteral("Ledger account"), {}, 110, {}},
       {CBActTr::DESC, QStringLiteral("Narrative"), {}, 220, {}},
       {CBActTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}},
       {CBActTr::GSTAMT, QStringLiteral("Tax "), QStringLiteral("0.00"), 70, {}},
       {CBActTr::TRANDATE, QStringLiteral("Entry Date"), QStringLiteral("dd mmmm yyyy"), 110, {}}});
  nav_->setSource(source_);
  openList();
  buttons_->showRecord();
}

void TCBCashTranForm::openList(uint32_t recno, int row) {
  list_.close();
  list_.open();
  // With five lines and no arguments this gives row 4, the last; an empty list gives -1. A record
  // number that is found overrides it, and one that is not found leaves this row in place.
  int at = row >= 0 ? row : list_.rowCount() - 1;
  if (recno != 0)
    for (int r = 0; r < list_.rowCount(); ++r)
      if (list_.valueAt(r, kRecno).toUInt() == recno) at = r;
  list_.setRow(at);
  // The source is told last, once the query is open and on its row, so that the grid shows both.
  source_->reload();
}

void TCBCashTranForm::showRecord() {
  if (list_.isEmpty())
    fields_->clearLine();
  else
    fields_->showLine(list_, list_.asInteger(CBActTr::TRANNUM));
}

// A new line gets the company's next number. The date is today's for the first line of an empty
// list; otherwise a null date is passed.
void TCBCashTranForm::clearRecord() {
  fields_->clearForNew(nextCashLineNo(conn_, iCoyCode),
                       list_.isEmpty() ? QDate::currentDate() : QDate());
}

// Refuses with a reason when there is no line or when its tax has been counted. Counterpart rows
// are handled in controlsChanged instead, by disabling the buttons.
bool TCBCashTranForm::mayEdit() {
  if (list_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No record to edit... click Add."));
    return false;
  }
  if (fields_->locked()) {
    ui::refuse(this, QStringLiteral("Cannot edit... sales imputation has been run."));
    return false;
  }
  return true;
}

bool TCBCashTranForm::saveRecord(bool adding) {
  const uint32_t recno = adding ? 0 : uint32_t(list_.asInteger(kRecno));
  // Yields the record number of the stored line, or nothing if it was not stored; then the list
  // stays as it is and the caller learns of the failure.
  const auto saved = fields_->save(CashLineKind::kCash, recno,
                                   QStringLiteral("Cannot edit... sales imputation has been run."));
  if (!saved) return false;
  openList(*saved);
  return true;
}

bool TCBCashTranForm::deleteRecord() {
  if (list_.isEmpty()) return false;
  // Noted before the removal, so that the list can return to the same place. Deleting row 2 of
  // five leaves the former row 3 current, as it has moved up.
  const int at = list_.row();
  if (!fields_->remove(uint32_t(list_.asInteger(kRecno)))) return false;
  openList(0, at);
  return true;
}

// A new line starts at its ledger account, an existing one at its narrative.
QWidget* TCBCashTranForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(fields_->AcctEdit)
                                      : fields_->NarrativeEdit;
}

void TCBCashTranForm::controlsChanged(ui::EditMode mode) {
  // A private counterpart row belongs to the line it was split from.
  const bool open = mode == ui::EditMode::Browsing && !fields_->counterpart();
  buttons_->button(ui::RecordAction::Edit)->setEnabled(open);
  buttons_->button(ui::RecordAction::Delete)->setEnabled(open);
}

// An open edit blocks closing, so typed values are not lost without a decision.
bool TCBCashTranForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Must save or cancel before exiting!"), ui::MessageKind::Error);
  return false;
}

void TCBCashTranForm::onClose() {
  // The displays let go of the query before it is closed, and the connection goes last because the
  // query runs on it.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  list_.close();
  conn_.disconnect();
}

}  // namespace cashbook
