#pragma once
// The frame the aged debtors and aged creditors dialogs share: one date, "Print ", "Preview" and
// "Exit". Each Print or Preview builds a fresh run into `TACdebt` (debtors/AgedRun.h) under the
// hourglass, prints or previews its report, and removes that run's rows once the printout is sent,
// the preview closes or the report fails; other runs' rows are never touched. A preview still open
// when the dialog closes is closed with it. The dialog stays open.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QDate>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "data/connection.h"
#include "debtors/AgedRun.h"
#include "ui/window.h"

class QPushButton;

namespace report {
class PreviewWindow;
}
namespace ui {
class DatePicker;
}

namespace debtors {

class AgedLayout;

class AgedDialog : public ui::Window {
  Q_OBJECT

 public:
  ~AgedDialog() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  struct Texts {
    QString caption;
    QString dateLabel;
    QString geometrySection;
  };
  // `todayAfterPreview`: the date returns to today each time a preview closes; otherwise the
  // date chosen stays for the whole showing.
  AgedDialog(QWidget* owner, const Texts& texts, bool todayAfterPreview);

  // Builds the run as at `toDate`; throws and refuses as the fills of AgedRun.h.
  [[nodiscard]] virtual AgedFill build(data::Connection& conn, const QDate& toDate) = 0;
  [[nodiscard]] virtual std::unique_ptr<AgedLayout> makeLayout() = 0;

  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout(const Texts& texts);
  void run(bool print);
  void clear(const QString& keyCode);

  bool todayAfterPreview_;
  bool dateSet_ = false;  // this showing
  data::Connection conn_;
  // Previews still open, each with the run it shows.
  std::vector<std::pair<QPointer<report::PreviewWindow>, QString>> previews_;
  ui::DatePicker* ToDatePicker_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* PreviewBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace debtors
