#pragma once
// ScheduleWindow: the schedule of one recurring definition (a bank transaction or an invoice): how
// often it repeats (weekly, every two or three weeks, or on a day of every so many months), when
// it ends (never, at a stop date, after a number of runs) and whether it is active. The
// definitions' tables share the schedule's fields and its rules (RecurRules.h); a member window
// says which row it shows and how it stores it.
//
// Calling contract of every member: create it with the caller as owner, name its row, set
// bNewSched and the caption, show it through ui::showModal, read bSchedChanged, destroy it. A new
// schedule opens ready for entry; one cancelled while new leaves its row without a schedule,
// which no run takes.

#include <QString>
#include <optional>

#include "data/connection.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class DatePicker;
class SpinEdit;
}  // namespace ui

namespace cashbook {

struct Schedule;
enum class ScheduleRefusal;

class ScheduleWindow : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  ~ScheduleWindow() override;

  bool bNewSched = false;      // set by the caller: the row was just added
  bool bSchedChanged = false;  // read by the caller: a schedule was saved

 protected:
  // What differs between the members' windows.
  struct Design {
    QString geometry;      // the section of the stored position
    QString caption;       // until the caller sets its own
    QString numTransText;  // the caption of the number of runs
    QString notFound;      // told when the row is gone at a save
    // The lowest value the day, month and number fields take: 0 lets a 0 typed there be refused
    // at the save rather than changed where it is typed.
    int lowest = 1;
  };
  ScheduleWindow(QWidget* owner, const Design& design);

  // The schedule stored in the row; none when the row is gone.
  [[nodiscard]] virtual std::optional<Schedule> storedSchedule() = 0;
  // Stores `s` in the row (`newSchedule`: bNewSched).
  [[nodiscard]] virtual ScheduleRefusal storeSchedule(const Schedule& s, bool newSchedule) = 0;
  [[nodiscard]] data::Connection& connection() { return conn_; }

  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout(const Design& design);
  void kindChosen();
  void frequencyChosen();
  void cancelClicked();
  void showSchedule(const Schedule& s);
  [[nodiscard]] Schedule enteredSchedule() const;

  // ui::RecordEditor
  void showRecord() override;
  bool saveRecord(bool adding) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  QString notFound_;
  ui::RecordButtons* buttons_ = nullptr;

  QGroupBox* TypeRadioGroup_ = nullptr;
  QRadioButton* ContRadio_ = nullptr;
  QRadioButton* StopDateRadio_ = nullptr;
  QRadioButton* FixedNumRadio_ = nullptr;
  QGroupBox* FreqRadioGroup_ = nullptr;
  QRadioButton* MonthDayRadio_ = nullptr;
  QRadioButton* WeeklyRadio_ = nullptr;
  QRadioButton* TwoWeeksRadio_ = nullptr;
  QRadioButton* ThreeWeeksRadio_ = nullptr;
  QGroupBox* DayMonthGroup_ = nullptr;
  ui::SpinEdit* DaySpinEdit_ = nullptr;
  ui::SpinEdit* MonthSpinEdit_ = nullptr;
  QLabel* NumTransLabel_ = nullptr;
  ui::SpinEdit* NumTransSpinEdit_ = nullptr;
  QLabel* StopDateLabel_ = nullptr;
  ui::DatePicker* StopDatePicker_ = nullptr;
  QCheckBox* ActiveCheckBox_ = nullptr;
  QPushButton* CancelBitBtn_ = nullptr;
};

}  // namespace cashbook
