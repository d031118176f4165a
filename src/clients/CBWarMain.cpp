/*
 * Maintains the registrations of one client, stored as CLICONTACT rows of one kind. The record
 * buttons drive the form through showRecord, clearRecord, mayEdit, saveRecord and deleteRecord,
 * while the navigator moves through the rows of CliContactQu_. Checking and storing are left to
 * the registration functions: this class gathers the fields into a RegistrationValues, reports
 * refusals and reopens the query after a change. Typing or picking an item code while editing also
 * looks up its description.
 */
#include "clients/CBWarMain.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "common/format.h"
#include "common/link_key.h"
#include "data/error.h"
#include "data/tables/CliContact.h"
#include "data/tables/Materials.h"
#include "stock/ItemPicker.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace clients {

namespace CliContact = data::tables::CliContact;
namespace Materials = data::tables::Materials;

TWarrMainForm::TWarrMainForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator is a child widget and is deleted after the query members, so it must let go of the
// source first.
TWarrMainForm::~TWarrMainForm() { nav_->setSource(nullptr); }

void TWarrMainForm::buildLayout() {
  setGeometryRecord(QStringLiteral("WarrMainForm"));
  setCloseRefusal(QStringLiteral("Save or cancel before exiting!"));
  resize(560, 368);

  group_ = ui::makeGroup(this, "ArrangeGroup", QStringLiteral("  Arrangement  "), {8, 8, 544, 270});
  auto label = [this](const QString& text, int x, int y, int w = 100) {
    QLabel* l = ui::makeLabel(group_, text, {x, y, w, 22});
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  };
  label(QStringLiteral("Code :"), 8, 24);
  // The edits for stored text take their widths from the table's fields, so a changed column width
  // carries over to the form.
  MatCodeEdit_ = ui::makeEdit(group_, "MatCodeEdit", {112, 24, 180, 22}, CliContact::MATCODE.width);
  MatListBtn_ = ui::makeLookupButton(group_, "MatListBtn", {296, 24, 26, 22});
  label(QStringLiteral("Description :"), 8, 54);
  DescEdit_ = ui::makeEdit(group_, "DescEdit", {112, 54, 420, 22}, CliContact::CONDESC.width);
  label(QStringLiteral("Main Id.:"), 8, 84);
  KeyCodeEdit_ = ui::makeEdit(group_, "KeyCodeEdit", {112, 84, 180, 22}, CliContact::KEYCODE.width);
  label(QStringLiteral("Alternate Ids :"), 8, 114);
  ActCodeEdit_ = ui::makeEdit(group_, "ActCodeEdit", {112, 114, 180, 22}, CliContact::ACTCODE.width);
  RegIdEdit_ = ui::makeEdit(group_, "RegIdEdit", {300, 114, 180, 22}, CliContact::REGIDCOY.width);
  label(QStringLiteral("Starts :"), 8, 144);
  StartPicker_ = new ui::DatePicker(group_);
  StartPicker_->setObjectName(QStringLiteral("StartPicker"));
  StartPicker_->setGeometry(112, 144, 110, 22);
  label(QStringLiteral("Finishes :"), 8, 174);
  FinishPicker_ = new ui::DatePicker(group_);
  FinishPicker_->setObjectName(QStringLiteral("FinishPicker"));
  FinishPicker_->setGeometry(112, 174, 110, 22);
  label(QStringLiteral("Hours (24hr) :"), 226, 174, 96);
  HourEdit_ = ui::makeEdit(group_, "HourEdit", {326, 174, 32, 22}, 2);
  label(QStringLiteral("Minutes :"), 362, 174, 70);
  MinuteEdit_ = ui::makeEdit(group_, "MinuteEdit", {436, 174, 32, 22}, 2);
  label(QStringLiteral("Payment :"), 8, 204);
  PaidEdit_ = ui::makeEdit(group_, "PaidEdit", {112, 204, 110, 22}, 14);
  PaidEdit_->setAlignment(Qt::AlignRight);
  ClosedCheckBox_ = ui::makeCheckBox(group_, "ClosedCheckBox", QStringLiteral("Closed"),
                                     {112, 234, 100, 22});

  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("ArrangeNavigator"));
  nav_->setGeometry(8, 290, 120, 26);

  buttons_ = new ui::RecordButtons(
      *this,
      {{ui::RecordAction::New, "NewBtn", QStringLiteral("New")},
       {ui::RecordAction::Edit, "EditBtn", QStringLiteral("Edit")},
       {ui::RecordAction::Save, "SaveBtn", QStringLiteral("Save")},
       {ui::RecordAction::Cancel, "CancelBtn", QStringLiteral("Cancel ")},
       {ui::RecordAction::Delete, "DeleteBtn", QStringLiteral("Delete ")},
       {ui::RecordAction::Exit, "ExitBtn", QStringLiteral("Exit")}},
      {8, 330, 84, 28}, {90, 0});
  entryFields({group_});
  browseControls({nav_});
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(CliContactQu_, this);
  // Moving to another row refills the fields, but just while browsing. During an edit a refill
  // would overwrite what the user has typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::on(MatCodeEdit_, &QLineEdit::textChanged, this, [this] { findItem(); });
  ui::onClicked(MatListBtn_, this, [this] { pickItem(); });
  ui::chainTabOrder({MatCodeEdit_, DescEdit_, KeyCodeEdit_, ActCodeEdit_, RegIdEdit_, StartPicker_,
                     FinishPicker_, HourEdit_, MinuteEdit_, PaidEdit_, ClosedCheckBox_});
  ui::installFocusHighlight(*this);
}

void TWarrMainForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // client_ must be set before activation, since the query is keyed by its clientCoy. The
  // navigator is attached once the rows are there, and then the first display is requested.
  openRegistrations();
  nav_->setSource(source_);
  buttons_->showRecord();
}

void TWarrMainForm::openRegistrations() {
  CliContactQu_.close();
  CliContactQu_.setLive(true);  // its record numbers name the rows the rules change
  CliContactQu_.setSql({QStringLiteral("SELECT * FROM CLICONTACT"),
                        QStringLiteral("WHERE CLIENTCOY =:sClientCoy"),
                        QStringLiteral("AND CONCODE =:sConCode")});
  CliContactQu_.setString(QStringLiteral("sClientCoy"), client_.clientCoy.trimmed());
  CliContactQu_.setString(QStringLiteral("sConCode"), QString::fromUtf16(kRegistrationKind));
  CliContactQu_.open();
  source_->reload();
}

bool TWarrMainForm::hasRegistration() const { return !CliContactQu_.isEmpty(); }

// Fills the fields from the current row. With no rows it falls back on the defaults of a new
// record, so the form does not show a deleted registration's description or dates.
void TWarrMainForm::showRecord() {
  if (!hasRegistration()) {
    clearRecord();
    return;
  }
  MatCodeEdit_->setText(CliContactQu_.asString(CliContact::MATCODE));
  DescEdit_->setText(CliContactQu_.asString(CliContact::CONDESC));
  KeyCodeEdit_->setText(CliContactQu_.asString(CliContact::KEYCODE));
  ActCodeEdit_->setText(CliContactQu_.asString(CliContact::ACTCODE));
  RegIdEdit_->setText(CliContactQu_.asString(CliContact::REGIDCOY));
  StartPicker_->setDate(CliContactQu_.asDate(CliContact::OPENDATE));
  FinishPicker_->setDate(CliContactQu_.asDate(CliContact::CONDATE));
  // The amount is shown with two decimals, so 5 appears as 5.00.
  PaidEdit_->setText(common::formatFloat(u"0.00", CliContactQu_.asFloat(CliContact::PAID)));
  // The finishing time is stored as one number in UNITS, and finishTime splits it into the texts
  // for the two edits.
  const FinishTime t = finishTime(CliContactQu_.asFloat(CliContact::UNITS));
  HourEdit_->setText(t.hour);
  MinuteEdit_->setText(t.minutes);
  // Just the value 1 counts as closed; any other number leaves the box unchecked.
  ClosedCheckBox_->setChecked(CliContactQu_.asInteger(CliContact::CLOSED) == 1);
}

void TWarrMainForm::clearRecord() {
  // The identifiers keep what was shown last.
  MatCodeEdit_->clear();
  DescEdit_->clear();
  const QDate today = QDate::currentDate();
  StartPicker_->setDate(today);
  // A new registration runs for 30 days from today and ends at 12:30, unless the user changes it.
  FinishPicker_->setDate(today.addDays(30));
  HourEdit_->setText(QStringLiteral("12"));
  MinuteEdit_->setText(QStringLiteral("30"));
  PaidEdit_->setText(QStringLiteral("0.00"));
  ClosedCheckBox_->setChecked(false);
}

QWidget* TWarrMainForm::firstField(ui::EditMode) { return MatCodeEdit_; }

// Refuses an edit on an empty list, because an update needs the record number of an existing row.
bool TWarrMainForm::mayEdit() {
  if (hasRegistration()) return true;
  ui::refuse(this, QStringLiteral("No records to edit."));
  return false;
}

// Hour, minutes and payment are handed over as typed, without conversion. The checks can then tell
// "5" from "05", which a number could not show.
RegistrationValues TWarrMainForm::entry() const {
  RegistrationValues v;
  v.itemCode = MatCodeEdit_->text();
  v.description = DescEdit_->text();
  v.mainId = KeyCodeEdit_->text();
  v.altId1 = ActCodeEdit_->text();
  v.altId2 = RegIdEdit_->text();
  v.starts = StartPicker_->date();
  v.finishes = FinishPicker_->date();
  v.hour = HourEdit_->text();
  v.minutes = MinuteEdit_->text();
  v.payment = PaidEdit_->text();
  v.closed = ClosedCheckBox_->isChecked();
  return v;
}

// Works in three steps: check the entry, store it, then reopen the list on the saved row.
// Returning false reports that the record was not saved.
bool TWarrMainForm::saveRecord(bool adding) {
  const RegistrationValues v = entry();
  const auto refusals = registrationRefusals(v);
  // Each refusal gets its own message, so the user learns of all the problems in one attempt.
  // Nothing has been stored at this point.
  for (const RegistrationRefusal r : refusals) {
    switch (r) {
      case RegistrationRefusal::kNoDescription:
        ui::refuse(this,
                   QStringLiteral("Please enter a description so the registration can be "
                                  "identified."));
        break;
      case RegistrationRefusal::kMinutesNotTwoDigits:
        ui::refuse(this, QStringLiteral("Please enter minutes as two digits - eg 05, or 30"));
        break;
      case RegistrationRefusal::kTimeOutOfRange:
        ui::refuse(this, QStringLiteral("Please enter a time between 0:00 and 23:59."));
        break;
      default:
        ui::refuse(this, QStringLiteral("Error occurred while updating."));
        break;
    }
  }
  if (!refusals.empty()) return false;
  // Storing can fail in two ways: a returned refusal or a thrown data::Error. Both are gathered
  // here and end in one message, with the error's own text added when there is one.
  RegistrationRefusal r = RegistrationRefusal::kNone;
  QString why;
  try {
    r = adding ? addRegistration(conn_, client_, v)
               : updateRegistration(conn_, client_, data::Bookmark{CliContactQu_.recno()}, v);
  } catch (const data::Error& e) {
    why = e.message();
  }
  if (!why.isEmpty() || r != RegistrationRefusal::kNone) {
    ui::refuse(this, why.isEmpty() ? QStringLiteral("Error occurred while updating.")
                                   : QStringLiteral("Error occurred while updating.\n\n") + why);
    return false;
  }
  // The saved registration stays the one shown.
  const int row = CliContactQu_.row();
  openRegistrations();
  source_->setCurrentRow(adding ? CliContactQu_.rowCount() - 1 : row);
  return true;
}

bool TWarrMainForm::deleteRecord() {
  if (!hasRegistration()) return false;
  // The index is remembered because reopening loses the position. The row that followed the
  // deleted one then takes its place: after deleting index 1 of four, index 1 is the former index
  // 2.
  const int row = CliContactQu_.row();
  (void)deleteRegistration(conn_, client_.clientCoy, data::Bookmark{CliContactQu_.recno()});
  openRegistrations();
  source_->setCurrentRow(row);
  return true;
}

void TWarrMainForm::findItem() {
  const QString code = MatCodeEdit_->text();
  // This runs on every change of the code. It must do nothing while a record is being filled in or
  // browsed, or the item's description would replace the one stored with the registration.
  if (code.isEmpty() || editState().isFilling() || editState().browsing()) return;
  MaterialsQu_.close();
  MaterialsQu_.setSql({QStringLiteral("SELECT MATDESC, MATACTIVE FROM MATERIALS"),
                       QStringLiteral("WHERE COYCODE =:iCoyCode"),
                       QStringLiteral("AND MATCODE =:sMatCode")});
  MaterialsQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoycode));
  MaterialsQu_.setString(QStringLiteral("sMatCode"), code);
  MaterialsQu_.open();
  // An unknown code is accepted silently and leaves the description as it is, so an item that is
  // not in MATERIALS can be entered with a description of its own.
  if (MaterialsQu_.isEmpty()) return;
  DescEdit_->setText(MaterialsQu_.asString(Materials::MATDESC));
  // A discontinued item brings up a message but is not rejected: its code and description stay in
  // the fields.
  if (MaterialsQu_.asInteger(Materials::MATACTIVE) == 0)
    ui::refuse(this, QStringLiteral("This item has been discontinued!"));
}

// The flat picker for a company without stock lines, the one by line and group otherwise.
void TWarrMainForm::pickItem() {
  const std::unique_ptr<stock::ItemPicker> picker = stock::makeItemPicker(this, conn_, iCoycode);
  // While browsing, the picker can be opened to look around, but its select button is disabled.
  picker->SelectButton->setEnabled(!editState().browsing());
  ui::showModal(*picker);
  // Setting the code fires textChanged, so findItem fills in the description just as it does for a
  // typed code.
  if (picker->bSelected && !editState().browsing()) MatCodeEdit_->setText(picker->CodeHolder);
}

void TWarrMainForm::onClose() {
  // The navigator is detached before its query closes, and both queries are closed before the
  // connection they use. onActivate attaches it again.
  nav_->setSource(nullptr);
  CliContactQu_.close();
  MaterialsQu_.close();
  conn_.disconnect();
}

}  // namespace clients
