/*
 * Asks for a period and prints or previews the report that a derived dialog supplies. Activation
 * opens the connection, names the company in the title and resets the dates; closing disconnects.
 * Both buttons lead to run(), which has makeReport() build a fresh layout, fills in its company
 * and dates, and then prints or renders it. The tables are read during that last step, so read
 * errors are caught around it.
 */
#include "reports/StatementDialog.h"

#include <QLabel>
#include <QPushButton>

#include "data/company.h"
#include "data/error.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "report/renderer.h"
#include "reports/StatementLayout.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"

namespace reports {

// From April on the year began this calendar year, before that in the previous one: 31 March 2024
// gives 1 April 2023, and 1 April 2024 gives itself.
QDate financialYearStart(const QDate& today) {
  return QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
}

StatementDialog::StatementDialog(QWidget* owner, const Captions& captions)
    : ui::Window(owner), captions_(captions) {
  setGeometryRecord(captions_.geometry);
  resize(420, 150);
  QLabel* from = ui::makeLabel(this, captions_.fromLabel, {16, 16, 130, 22}, "FromLabel");
  FromDatePicker_ = new ui::DatePicker(this);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(150, 16, 110, 22);
  from->setBuddy(FromDatePicker_);
  QLabel* to = ui::makeLabel(this, captions_.toLabel, {16, 48, 130, 22}, "ToLabel");
  ToDatePicker_ = new ui::DatePicker(this);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(150, 48, 110, 22);
  to->setBuddy(ToDatePicker_);
  QPushButton* print = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {16, 100, 96, 30});
  QPushButton* preview =
      ui::makeButton(this, "PreviewBtn", captions_.previewButton, {120, 100, 96, 30});
  QPushButton* exit = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {308, 100, 96, 30});
  setExitButton(exit);
  setCancelButton(exit);
  ui::chainTabOrder({FromDatePicker_, ToDatePicker_, print, preview, exit});
  ui::onClicked(print, this, [this] { run(true); });
  ui::onClicked(preview, this, [this] { run(false); });
  ui::onClicked(exit, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

StatementDialog::~StatementDialog() = default;

// Runs again after a preview closes, hence the check before connecting. Dates the user had picked
// are overwritten, and a company that cannot be found leaves the title with its prefix alone.
void StatementDialog::onActivate() {
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(captions_.titlePrefix + (company ? company->busName.trimmed() : QString()));
  const QDate today = QDate::currentDate();
  ToDatePicker_->setDate(today);
  FromDatePicker_->setDate(financialYearStart(today));
}

void StatementDialog::run(bool print) {
  // A new report per press, so no rows or settings carry over from an earlier run.
  std::unique_ptr<StatementLayout> report = makeReport();
  report->iCoyCode = iCoyCode;
  report->sLinkCode = QString();
  report->dFromDate = FromDatePicker_->date();
  report->dToDate = ToDatePicker_->date();
  const auto unreadable = [this](const data::Error& e) {
    ui::error(this, QStringLiteral("The table %1 cannot be read.").arg(e.object()));
  };
  if (print) {
    bool printed = false;
    try {
      printed = report::printLayout(this, *report);
    } catch (const data::Error& e) {
      unreadable(e);
      return;
    }
    // The dialog closes after a successful print; otherwise it stays open with its dates for
    // another try.
    if (printed) accept();
    return;
  }
  // Rendered completely before a window exists, so a failed read leaves no empty preview behind.
  report::Document doc;
  try {
    doc = report::render(*report);
  } catch (const data::Error& e) {
    unreadable(e);
    return;
  }
  auto* p = new report::PreviewWindow(std::move(doc), this);
  // The preview is modeless and outlives this function, so it deletes itself when closed; the
  // dialog as its parent covers the case where the dialog goes first.
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  p->setWindowState(p->windowState() | Qt::WindowMaximized);
  p->zoomToFit();
  // Closing the preview brings the dialog back to its defaults.
  connect(p, &QDialog::finished, this, [this] {
    // The dialog may have been closed while the preview was still up, and must not be reactivated
    // then.
    if (isShowing()) ui::guard(this, [this] { ui::reactivate(*this); });
  });
  ui::showModeless(*p);
}

void StatementDialog::onClose() { conn_.disconnect(); }

}  // namespace reports
