/*
 * Shows a window that runs optimiseTables() over the data folder and reports how it went. The
 * constructor only lays out the controls; onActivate() finds the folder and enables Proceed, and a
 * click on Proceed makes one run in getTables(). The run takes place inside the click, on the
 * window's own thread, and moves the bar through a callback before each table. Its outcome decides
 * the closing message, the reason line and whether the bar is filled.
 */
#include "tools/TQXRbld.h"

#include <QLabel>
#include <QPushButton>

#include "data/connection.h"
#include "data/error.h"
#include "data/table_hold.h"
#include "tools/TableOptimise.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/widgets.h"

namespace tools {

namespace {
// Panels count from 0; panel 0 keeps the fixed text set in buildLayout().
constexpr int kMessagePanel = 1;
}

TTQXDBRebuildForm::TTQXDBRebuildForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TTQXDBRebuildForm::~TTQXDBRebuildForm() = default;

void TTQXDBRebuildForm::buildLayout() {
  setWindowTitle(QStringLiteral("Optimising Tarvex Database"));
  setGeometryRecord(QStringLiteral("TQXDBRebuildForm"));
  setBorderIcons(0);
  resize(560, 250);
  QLabel* text = ui::makeLabel(
      this,
      QStringLiteral("This utility allows you to provide more space on the disk drive.  Make sure "
                     "no one else is using any of the Tarvex systems when you run this utility "
                     "and also make sure you have backed up the database first"),
      {16, 12, 528, 60});
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  progress_ = new ui::ProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(16, 92, 528, 20);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  reasonLabel_ = ui::makeLabel(this, QString(), {16, 118, 528, 40}, "lbReason");
  reasonLabel_->setWordWrap(true);
  reasonLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  proceedButton_ =
      ui::makeButton(this, "ProceedBtn", QStringLiteral("Proceed"), {178, 166, 96, 30});
  exitButton_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {286, 166, 96, 30});
  statusBar_ = new ui::StatusBar(this, {160, 0});
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setGeometry(0, 226, 560, 24);
  statusBar_->setPanelText(0, QStringLiteral("Rebuild database"));
  setExitButton(exitButton_);
  setCancelButton(exitButton_);
  ui::onClicked(proceedButton_, this, [this] { getTables(); });
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
  ui::chainTabOrder({proceedButton_, exitButton_});
}

void TTQXDBRebuildForm::onActivate() {
  // Only to learn where the data folder is: no table is opened. A folder that cannot be reached
  // (its error shown by the window's guard) leaves nothing to pack.
  proceedButton_->setEnabled(false);
  // A local, so it ends with this function: only the folder's path is kept, and getTables() works
  // from that path alone.
  data::Connection conn;
  conn.connect();
  dataFolder_ = conn.folder();
  proceedButton_->setEnabled(true);
}

void TTQXDBRebuildForm::getTables() {
  ui::HourglassCursor hourglass;
  ui::LongRun run({proceedButton_, exitButton_});
  reasonLabel_->clear();
  statusBar_->setPanelText(kMessagePanel, QStringLiteral("Please wait....rebuilding database."));
  progress_->setValue(0);
  // Paints the message now, as the run below keeps this function busy and an ordinary update would
  // wait for the event loop.
  statusBar_->repaint();
  OptimiseOutcome outcome;
  try {
    // A save or pack a dead program left half done is finished before any table is held.
    data::recoverSaves(dataFolder_);
    OptimiseProgress progress;
    // Called before each table. With both optional groups there are 33 + 6 + 2 = 41 tables, which
    // bring the bar to 82 of 100. The reference to run is good only during this call of
    // getTables().
    progress.packing = [this, &run](const QString&) {
      progress_->step(2);
      run.tick();
    };
    outcome = optimiseTables(dataFolder_, progress);
  } catch (const data::Error& e) {
    // optimiseTables() reports a failed pack in its outcome, but an error from recoverSaves()
    // arrives here. outcome.done is still false then, so the run ends as not successful with this
    // message as its reason.
    outcome.reason = e.message();
  }
  // The steps are fewer than the bar's length, so a whole run must fill it itself.
  if (outcome.done) progress_->setValue(progress_->maximum());
  statusBar_->setPanelText(
      kMessagePanel, outcome.done
                         ? QStringLiteral("Rebuild successful.")
                         : QStringLiteral("Rebuild did not succeed.  Was someone else using the "
                                          "program?"));
  // Empty after a whole run, as a reason is set only where a run stops.
  reasonLabel_->setText(outcome.reason);
}

}  // namespace tools
