/*
 * Shows and edits the schedule of one recurring definition. The kind and frequency radio buttons
 * decide which detail inputs are visible. showSchedule puts a Schedule into the controls and
 * enteredSchedule reads one back, so a new schedule field has to be added to both. Saving passes
 * the entered values to storeSchedule, whose answer decides between a message and success.
 * `bNewSched` must be set before the window is activated, since onActivate then goes straight into
 * editing; `bSchedChanged` reports a successful save.
 */
#include "cashbook/ScheduleWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "cashbook/RecurRules.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace cashbook {

namespace {

// A row stored without a kind shows none chosen; the group's exclusivity would keep one.
void uncheckAll(std::initializer_list<QRadioButton*> radios) {
  for (QRadioButton* r : radios) {
    // Exclusivity is off just for the uncheck and is then restored, so a later pick clears the
    // other buttons again.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
}

}  // namespace

ScheduleWindow::ScheduleWindow(QWidget* owner, const Design& design)
    : ui::Window(owner), notFound_(design.notFound) {
  buildLayout(design);
}

ScheduleWindow::~ScheduleWindow() = default;

void ScheduleWindow::buildLayout(const Design& design) {
  setGeometryRecord(design.geometry);
  setWindowTitle(design.caption);
  resize(470, 330);

  TypeRadioGroup_ = ui::makeGroup(this, "TypeRadioGroup", QStringLiteral(" Transaction Type "),
                                  {12, 8, 216, 112});
  ContRadio_ =
      ui::makeRadio(TypeRadioGroup_, "ContRadio", QStringLiteral("No set end"), {10, 24, 200, 20});
  StopDateRadio_ = ui::makeRadio(TypeRadioGroup_, "StopDateRadio", QStringLiteral("Set stop Date"),
                                 {10, 50, 200, 20});
  FixedNumRadio_ = ui::makeRadio(TypeRadioGroup_, "FixedNumRadio",
                                 QStringLiteral("Fixed number of transactions"), {10, 76, 200, 20});
  // A separate parent from the kind buttons: Qt makes radio buttons exclusive among siblings, so
  // kind and frequency are chosen independently.
  FreqRadioGroup_ =
      ui::makeGroup(this, "FreqRadioGroup", QStringLiteral(" Run Frequency "), {240, 8, 218, 112});
  MonthDayRadio_ = ui::makeRadio(FreqRadioGroup_, "MonthDayRadio",
                                 QStringLiteral("Specify which date of month"), {10, 20, 204, 20});
  WeeklyRadio_ =
      ui::makeRadio(FreqRadioGroup_, "WeeklyRadio", QStringLiteral("Weekly"), {10, 42, 200, 20});
  TwoWeeksRadio_ = ui::makeRadio(FreqRadioGroup_, "TwoWeeksRadio",
                                 QStringLiteral("Every two weeks"), {10, 64, 200, 20});
  ThreeWeeksRadio_ = ui::makeRadio(FreqRadioGroup_, "ThreeWeeksRadio",
                                   QStringLiteral("Every three weeks"), {10, 86, 200, 20});

  DayMonthGroup_ = ui::makeGroup(this, "DayMonthGroup",
                                 QStringLiteral(" Which day of which month "), {12, 128, 446, 56});
  ui::makeLabel(DayMonthGroup_, QStringLiteral("Every  "), {10, 24, 46, 22});
  // The upper limits, 31 here, 12 for the months and kMaxRuns for the run count, are those of a
  // complete schedule (RecurRules.h (3)). The lower one comes from the design.
  DaySpinEdit_ = new ui::SpinEdit(DayMonthGroup_, design.lowest, 31, 1);
  DaySpinEdit_->setObjectName(QStringLiteral("DaySpinEdit"));
  DaySpinEdit_->setGeometry(58, 24, 56, 22);
  ui::makeLabel(DayMonthGroup_, QStringLiteral("day of each "), {122, 24, 84, 22});
  MonthSpinEdit_ = new ui::SpinEdit(DayMonthGroup_, design.lowest, 12, 1);
  MonthSpinEdit_->setObjectName(QStringLiteral("MonthSpinEdit"));
  MonthSpinEdit_->setGeometry(208, 24, 56, 22);
  ui::makeLabel(DayMonthGroup_, QStringLiteral("Month(s)"), {272, 24, 80, 22});

  NumTransLabel_ = ui::makeLabel(this, design.numTransText, {12, 196, 160, 22}, "NumTransLabel");
  NumTransSpinEdit_ = new ui::SpinEdit(this, design.lowest, kMaxRuns, 1);
  NumTransSpinEdit_->setObjectName(QStringLiteral("NumTransSpinEdit"));
  NumTransSpinEdit_->setGeometry(176, 196, 80, 22);
  // Takes the same place as the run count above; kindChosen shows at most one of the two pairs.
  StopDateLabel_ =
      ui::makeLabel(this, QStringLiteral("Stop Date :"), {12, 196, 160, 22}, "StopDateLabel");
  StopDatePicker_ = new ui::DatePicker(this);
  StopDatePicker_->setObjectName(QStringLiteral("StopDatePicker"));
  StopDatePicker_->setGeometry(176, 196, 110, 22);
  ActiveCheckBox_ =
      ui::makeCheckBox(this, "ActiveCheckBox", QStringLiteral("Active "), {12, 230, 120, 22});

  buttons_ = new ui::RecordButtons(*this,
                                   {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                                    {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                                    {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")}},
                                   {12, 284, 96, 30}, {104, 0});
  // Cancel of a new schedule has its own notice first, so it is this window's button.
  CancelBitBtn_ =
      ui::makeButton(this, "CancelBitBtn", QStringLiteral("Cancel"), {220, 284, 96, 30});
  // Buttons spaced 104 apart from 12 put the third at 220, where Cancel stands, so Save moves on
  // to 324.
  buttons_->button(ui::RecordAction::Save)->setGeometry(324, 284, 96, 30);
  setCancelButton(CancelBitBtn_);
  setExitButton(buttons_->button(ui::RecordAction::Exit));

  entryFields({TypeRadioGroup_, FreqRadioGroup_, DayMonthGroup_, NumTransSpinEdit_, StopDatePicker_,
               ActiveCheckBox_});
  ui::chainTabOrder({ContRadio_, StopDateRadio_, FixedNumRadio_, MonthDayRadio_, WeeklyRadio_,
                     TwoWeeksRadio_, ThreeWeeksRadio_, DaySpinEdit_, MonthSpinEdit_,
                     NumTransSpinEdit_, StopDatePicker_, ActiveCheckBox_});
  // A pick toggles two buttons, the old one off and the new one on. Reacting to "on" alone handles
  // it once.
  for (QRadioButton* r : {ContRadio_, StopDateRadio_, FixedNumRadio_})
    ui::on(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) kindChosen();
    });
  for (QRadioButton* r : {MonthDayRadio_, WeeklyRadio_, TwoWeeksRadio_, ThreeWeeksRadio_})
    ui::on(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) frequencyChosen();
    });
  ui::onClicked(CancelBitBtn_, this, [this] { cancelClicked(); });
  buttons_->setEditor(this);
  // No button has been toggled since the handlers were connected, so the detail inputs get their
  // first visibility from these two calls.
  kindChosen();
  frequencyChosen();
  ui::installFocusHighlight(*this);
}

void ScheduleWindow::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // Cleared at each activation, so it tells only of saves made since then.
  bSchedChanged = false;
  buttons_->showRecord();
  if (bNewSched) {
    {
      // This tick is a default and not the user's choice, so it is made in the filling state,
      // which ends with the block, before editing starts.
      const auto filling = editState().filling();
      ContRadio_->setChecked(true);
    }
    // A new schedule is in editing from the start, so canClose holds the window open until it is
    // saved or cancelled.
    editState().startEdit();
    buttons_->update();
  }
}

void ScheduleWindow::kindChosen() {
  const bool stop = StopDateRadio_->isChecked();
  const bool fixed = FixedNumRadio_->isChecked();
  // Picking a stop date by hand proposes today. During filling the picker is left alone, because
  // showSchedule ends with a call to this method and the stored date would be replaced by today's.
  if (stop && !editState().isFilling()) StopDatePicker_->setDate(QDate::currentDate());
  StopDateLabel_->setVisible(stop);
  StopDatePicker_->setVisible(stop);
  NumTransLabel_->setVisible(fixed);
  NumTransSpinEdit_->setVisible(fixed);
}

// The day and month inputs matter to a monthly schedule only. Hiding them does not clear them.
void ScheduleWindow::frequencyChosen() { DayMonthGroup_->setVisible(MonthDayRadio_->isChecked()); }

void ScheduleWindow::showRecord() {
  const auto s = storedSchedule();
  // With nothing stored the controls keep what they show.
  if (s) showSchedule(*s);
}

// Has to run while editState() is filling; otherwise the closing kindChosen call would overwrite a
// stored stop date with today's.
void ScheduleWindow::showSchedule(const Schedule& s) {
  switch (s.kind) {
    case ScheduleKind::kContinuous:
      ContRadio_->setChecked(true);
      break;
    case ScheduleKind::kStopDate:
      StopDateRadio_->setChecked(true);
      break;
    case ScheduleKind::kFixedNumber:
      FixedNumRadio_->setChecked(true);
      break;
    case ScheduleKind::kNone:
      uncheckAll({ContRadio_, StopDateRadio_, FixedNumRadio_});
      break;
  }
  QRadioButton* const frequency[] = {MonthDayRadio_, WeeklyRadio_, TwoWeeksRadio_,
                                     ThreeWeeksRadio_};
  // The array order follows `weekly`: 0 is the monthly button and 2 is every two weeks. A value
  // outside 0 to 3 leaves the frequency buttons as they were.
  if (s.weekly >= 0 && s.weekly <= 3) frequency[s.weekly]->setChecked(true);
  StopDatePicker_->setDate(s.stopDate.isValid() ? s.stopDate : QDate::currentDate());
  // Values the schedule does not use may be stored as 0 and are shown as 1, for example the run
  // count of one without a set end.
  NumTransSpinEdit_->setValue(std::max(s.numTrans, 1));
  DaySpinEdit_->setValue(std::max(s.runDay, 1));
  MonthSpinEdit_->setValue(std::max(s.runMonths, 1));
  ActiveCheckBox_->setChecked(s.active);
  // Needed even though the buttons have handlers: unchecking all of them, or checking one that was
  // already checked, calls neither method.
  kindChosen();
  frequencyChosen();
}

// Reads the hidden inputs as well, so a schedule without a set end still carries a stop date and a
// run count; `kind` tells which of them counts.
Schedule ScheduleWindow::enteredSchedule() const {
  Schedule s;
  s.kind = ContRadio_->isChecked()       ? ScheduleKind::kContinuous
           : StopDateRadio_->isChecked() ? ScheduleKind::kStopDate
           : FixedNumRadio_->isChecked() ? ScheduleKind::kFixedNumber
                                         : ScheduleKind::kNone;
  // No frequency chosen gives -1, since 0 already means monthly. It lies outside the valid range,
  // so such a schedule is not complete.
  s.weekly = WeeklyRadio_->isChecked()       ? 1
             : TwoWeeksRadio_->isChecked()   ? 2
             : ThreeWeeksRadio_->isChecked() ? 3
             : MonthDayRadio_->isChecked()   ? 0
                                             : -1;
  s.runDay = DaySpinEdit_->value();
  s.runMonths = MonthSpinEdit_->value();
  s.stopDate = StopDatePicker_->date();
  s.numTrans = NumTransSpinEdit_->value();
  s.active = ActiveCheckBox_->isChecked();
  return s;
}

// A refusal returns before the flags change, so a new schedule that is corrected and saved again
// is still stored as new.
bool ScheduleWindow::saveRecord(bool) {
  switch (storeSchedule(enteredSchedule(), bNewSched)) {
    case ScheduleRefusal::kNone:
      break;
    case ScheduleRefusal::kIncomplete:
      ui::refuse(this, QStringLiteral("Must enter valid values to save!"), ui::MessageKind::Error);
      return false;
    case ScheduleRefusal::kNotFound:
      ui::refuse(this, notFound_);
      return false;
  }
  bSchedChanged = true;
  // Further saves in this window are changes to an existing schedule, and Cancel no longer gives
  // its notice.
  bNewSched = false;
  return true;
}

void ScheduleWindow::cancelClicked() {
  if (editState().browsing()) return;
  // The notice does not stop the cancel; editing ends after it either way.
  if (bNewSched) ui::refuse(this, QStringLiteral("Must complete the schedule, or delete entry!"));
  editState().cancel();
  // Shows the stored schedule again in place of the abandoned entries.
  buttons_->showRecord();
}

void ScheduleWindow::controlsChanged(ui::EditMode mode) {
  // Cancel is not one of the buttons in `buttons_`, so its state is kept in step with the edit
  // mode here.
  CancelBitBtn_->setEnabled(mode != ui::EditMode::Browsing);
}

bool ScheduleWindow::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Save or cancel before exiting!"), ui::MessageKind::Error);
  return false;
}

// Ends the connection that onActivate opened.
void ScheduleWindow::onClose() { conn_.disconnect(); }

}  // namespace cashbook
