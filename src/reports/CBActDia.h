#pragma once
// TActualIncomeExpenseDiaForm: the monthly actuals dialog. It takes the start of a twelve-month
// period (the end follows it) and whether GST is left out, writes the run's work rows
// (reports/ActualsRun.h), prints or previews the actuals layout on them, and removes them when the
// printout is sent or the preview closes. The dialog stays open; after a preview its dates and
// box return to their defaults.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QStringList>

#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace reports {

class TActualIncomeExpenseDiaForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TActualIncomeExpenseDiaForm(QWidget* owner);
  ~TActualIncomeExpenseDiaForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void run(bool print);
  void clear(const QString& keyCode);

  data::Connection conn_;
  QStringList pendingKeys_;  // runs whose preview is still open
  ui::DatePicker* StartDatePicker_ = nullptr;
  ui::DatePicker* EndDatePicker_ = nullptr;
  QCheckBox* ExclGSTChkBox_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* PreviewBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace reports
