#pragma once
// TRecTransDetForm: the schedule of one recurring transaction definition: when it repeats (weekly,
// every two or three weeks, or on a day of every so many months), when it stops (never, at a stop
// date, after a number of transactions) and whether it is active. Stored by storeSchedule
// (RecurRules.h).
//
// Calling contract: create it with the caller as owner, set sTranLinkCode (the definition's
// `TRANLINK`), bNewSched and the caption, show it through ui::showModal, read bSchedChanged,
// destroy it. A new schedule opens ready for entry; a schedule cancelled while new leaves the
// definition without one (it is not run until it has one).

#include <QString>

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

class TRecTransDetForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TRecTransDetForm(QWidget* owner);
  ~TRecTransDetForm() override;

  bool bNewSched = false;      // set by the caller: the definition was just added
  bool bSchedChanged = false;  // read by the caller: a schedule was saved
  QString sTranLinkCode;       // set by the caller: `TRANLINK` of the definition

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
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
