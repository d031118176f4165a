#pragma once
// TClearPrevYearForm: the clearing of a date range. The user picks the first and last date and
// presses "Clear"; after an OK to the question naming the range, every company's transactions
// dated in it are removed, all of them or, should a step fail, none (ClearRange.h). The status
// line says how the run ended and a line of its own why a run failed. A run can be repeated.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, destroy
// it. The caller holds no table of the data folder meanwhile; the window holds none outside a run.

#include <QDate>
#include <QPair>

#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace tools {

// The range the window opens with: the last complete financial year (1 April to 31 March) before
// the one `today` falls in, never starting before `firstTransaction` (when valid).
[[nodiscard]] QPair<QDate, QDate> proposedClearRange(const QDate& today,
                                                     const QDate& firstTransaction);

class TClearPrevYearForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TClearPrevYearForm(QWidget* owner);
  ~TClearPrevYearForm() override;

  int iCoyCode = 0;  // the company; the tools hub leaves it 0 and the run does not use it
  QDate today;       // the day the proposed range is counted from; invalid: the current date

 protected:
  void onShow() override;
  void onActivate() override;

 private:
  void buildLayout();
  void clearClicked();

  ui::DatePicker* DateTimePicker1_ = nullptr;  // start
  ui::DatePicker* DateTimePicker2_ = nullptr;  // end
  QLabel* Label4_ = nullptr;                   // status
  QLabel* reasonLabel_ = nullptr;
  QPushButton* BitBtn1_ = nullptr;  // Clear
  QPushButton* BitBtn2_ = nullptr;  // Exit
};

}  // namespace tools
