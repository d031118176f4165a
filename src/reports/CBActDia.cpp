/*
 * Runs the monthly actuals report from a small dialog: it has work rows written under a run key,
 * gives that key to the layout, prints or previews, and then removes the rows. A printout is
 * cleaned up before run returns, while a preview leaves its key in pendingKeys_ until its window
 * finishes or the dialog closes. Filling, layout and clean-up share the dialog's one connection,
 * so clean-up has to come before the disconnect.
 */
#include "reports/CBActDia.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "data/company.h"
#include "data/error.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "report/renderer.h"
#include "reports/ActualsRun.h"
#include "reports/CBActRpt.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"

namespace reports {

namespace {
// Names the table the error carries, so the user learns which one failed.
QString unreadable(const data::Error& e) {
  return QStringLiteral("The table %1 cannot be read.").arg(e.object());
}
}  // namespace

TActualIncomeExpenseDiaForm::TActualIncomeExpenseDiaForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
}

TActualIncomeExpenseDiaForm::~TActualIncomeExpenseDiaForm() = default;

void TActualIncomeExpenseDiaForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ActualIncomeExpenseDiaForm"));
  resize(420, 170);
  QLabel* startLabel = ui::makeLabel(this, QStringLiteral("Beginning of reporting period :"),
                                     {16, 16, 200, 22}, "StartLabel");
  StartDatePicker_ = new ui::DatePicker(this);
  StartDatePicker_->setObjectName(QStringLiteral("StartDatePicker"));
  StartDatePicker_->setGeometry(220, 16, 110, 22);
  StartDatePicker_->setToolTip(QStringLiteral("Enter the date the year began"));
  startLabel->setBuddy(StartDatePicker_);
  QLabel* endLabel =
      ui::makeLabel(this, QStringLiteral("End of report period :"), {16, 48, 200, 22}, "EndLabel");
  EndDatePicker_ = new ui::DatePicker(this);
  EndDatePicker_->setObjectName(QStringLiteral("EndDatePicker"));
  EndDatePicker_->setGeometry(220, 48, 110, 22);
  endLabel->setBuddy(EndDatePicker_);
  ExclGSTChkBox_ =
      ui::makeCheckBox(this, "ExclGSTChkBox", QStringLiteral("Exclude G.S.T."), {16, 80, 160, 22});

  PrintBtn_ = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {16, 124, 96, 30});
  PreviewBtn_ = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {120, 124, 96, 30});
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {308, 124, 96, 30});
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);
  ui::chainTabOrder(
      {StartDatePicker_, EndDatePicker_, ExclGSTChkBox_, PrintBtn_, PreviewBtn_, ExitBtn_});

  // A new start date overwrites the end date, even one the user typed: 1 April 2024 gives 31 March
  // 2025. Changing the end date leaves the start alone.
  ui::on(StartDatePicker_, &ui::DatePicker::dateChanged, this,
         [this](const QDate& d) { EndDatePicker_->setDate(actualsEndDate(d)); });
  ui::onClicked(PrintBtn_, this, [this] { run(true); });
  ui::onClicked(PreviewBtn_, this, [this] { run(false); });
  ui::onClicked(ExitBtn_, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

// Also runs again after a preview closes, through ui::reactivate, hence the test that keeps an
// open connection from being opened twice.
void TActualIncomeExpenseDiaForm::onActivate() {
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Define summarised actual expenditure report for : ") +
                 (company ? company->busName.trimmed() : QString()));
  // On 20 April 2025 the day 30 days earlier is 21 March, so the default is still 1 April 2024; on
  // 1 May 2025 it becomes 1 April 2025.
  const QDate start = actualsDefaultStart(QDate::currentDate());
  StartDatePicker_->setDate(start);
  // Set directly as well, so that the end date does not depend on the start picker reporting a
  // change.
  EndDatePicker_->setDate(actualsEndDate(start));
  ExclGSTChkBox_->setChecked(false);
}

void TActualIncomeExpenseDiaForm::run(bool print) {
  ActualsFill fill;
  try {
    fill = fillActuals(conn_, {.coyCode = iCoyCode,
                               .start = StartDatePicker_->date(),
                               .end = EndDatePicker_->date(),
                               .excludeGst = ExclGSTChkBox_->isChecked()});
  } catch (const data::Error& e) {
    ui::error(this, unreadable(e));
    return;
  }
  // A refusal has written nothing, so there is no key to clear.
  if (fill.refusal == ActualsRefusal::kInUse) {
    ui::refuse(this, kActualsInUse);
    return;
  }
  const QString key = fill.keyCode;
  auto layout = std::make_unique<TYTDActuals>(conn_);
  // Must be set before printing or rendering, because the layout looks up its rows by this key
  // when the report starts.
  layout->sKeyCode = key;
  if (print) {
    try {
      report::printLayout(this, *layout);
    } catch (const data::Error& e) {
      // The rows go before the message is shown, so they do not wait for the user to answer it.
      clear(key);
      ui::error(this, unreadable(e));
      return;
    }
    clear(key);
    return;
  }
  report::Document doc;
  try {
    doc = report::render(*layout);
  } catch (const data::Error& e) {
    clear(key);
    ui::error(this, unreadable(e));
    return;
  }
  // Noted before the window opens, so that onClose can find the rows of a preview that is still
  // up.
  pendingKeys_ << key;
  auto* p = new report::PreviewWindow(std::move(doc), this);
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  // The run's rows go with the preview; the dialog then returns to its defaults.
  connect(p, &QDialog::finished, this, [this, key] {
    ui::guard(this, [this, key] {
      clear(key);
      // The preview can finish because the dialog is closing; only a dialog still on screen is
      // reset to its defaults.
      if (isShowing()) ui::reactivate(*this);
    });
  });
  ui::showModeless(*p);
}

// A clean-up another user holds off leaves the rows, kept apart by their key.
void TActualIncomeExpenseDiaForm::clear(const QString& keyCode) {
  // The key leaves the list first, so a removal that is refused is not tried again at closing.
  pendingKeys_.removeAll(keyCode);
  if (conn_.isConnected()) (void)clearActuals(conn_, keyCode);
}

// Loops over a copy because clear takes keys out of pendingKeys_. The disconnect comes last, since
// clear removes no rows once the connection is gone.
void TActualIncomeExpenseDiaForm::onClose() {
  // A preview still open when the dialog closes takes its rows with the dialog.
  for (const QString& key : QStringList(pendingKeys_)) ui::guard(this, [this, key] { clear(key); });
  conn_.disconnect();
}

}  // namespace reports
