#pragma once
// The dialog the financial statements share: a period (1 April of the current financial year to
// today, again each time it becomes active, so after every preview), Print, Preview and Exit. Print prints the report and closes; Preview shows it maximised and fitted,
// and leaves the dialog open. A table that cannot be read is named and no report is shown.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "ui/window.h"

class QPushButton;

namespace ui {
class DatePicker;
}

namespace reports {

class StatementLayout;

class StatementDialog : public ui::Window {
  Q_OBJECT

 public:
  int iCoyCode = 0;  // set by the caller: the company

 protected:
  struct Captions {
    QString geometry;     // the window geometry record
    QString titlePrefix;  // + BUSNAME
    QString fromLabel;
    QString toLabel;
    QString previewButton;
  };
  StatementDialog(QWidget* owner, const Captions& captions);
  ~StatementDialog() override;
  void onActivate() override;
  void onClose() override;
  [[nodiscard]] virtual std::unique_ptr<StatementLayout> makeReport() = 0;

  data::Connection conn_;

 private:
  void run(bool print);

  Captions captions_;
  ui::DatePicker* FromDatePicker_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
};

// 1 April of the financial year `today` falls in.
[[nodiscard]] QDate financialYearStart(const QDate& today);

}  // namespace reports
