#pragma once
// TRecInvDetForm: the schedule of one recurring invoice: how often it repeats (weekly, every two
// or three weeks, or on a day of every so many months), when it ends (never, at a stop date,
// after a number of invoices) and whether it is active. Stored by storeRecurInvoiceSchedule
// (RecurInvoiceRules.h).
//
// Calling contract: create it with the set-up window as owner, set iSchedRecNo (the schedule's
// row), bNewSched and the caption, show it through ui::showModal, read bSchedChanged, destroy it.
// A new schedule opens ready for entry; one cancelled while new leaves the row without a
// schedule, which the run then refuses.

#include <cstdint>

#include "data/connection.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace cashbook {
struct Schedule;
}

namespace ui {
class DatePicker;
class SpinEdit;
}  // namespace ui

namespace invoicing {

class TRecInvDetForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TRecInvDetForm(QWidget* owner);
  ~TRecInvDetForm() override;

  bool bNewSched = false;      // set by the caller: the row was just added
  bool bSchedChanged = false;  // read by the caller: a schedule was saved
  uint32_t iSchedRecNo = 0;    // set by the caller: the schedule's row in `CBInvRecTr`

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void kindChosen();
  void frequencyChosen();
  void cancelClicked();
  void showSchedule(const cashbook::Schedule& s);
  [[nodiscard]] cashbook::Schedule enteredSchedule() const;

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

}  // namespace invoicing
