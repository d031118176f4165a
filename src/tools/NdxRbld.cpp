/*
 * Shows the repair window and runs the index repair from its OK button. onActivate resets the
 * labels and finds the data folder, which rebuildIndexes needs, so it has to come first.
 * rebuildIndexes then finishes interrupted saves, makes the plan and hands it to repairIndexes,
 * whose callbacks move the status line and the bar. The work runs inside the click handler, so the
 * labels are repainted by hand to show before it ends.
 */
#include "tools/NdxRbld.h"

#include <QLabel>
#include <QPushButton>

#include "data/connection.h"
#include "data/error.h"
#include "data/table_hold.h"
#include "tools/IndexRepair.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace tools {

TRebuildIndexForm::TRebuildIndexForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TRebuildIndexForm::~TRebuildIndexForm() = default;

void TRebuildIndexForm::buildLayout() {
  setWindowTitle(QStringLiteral("Rebuild Database Indexes"));
  resize(440, 230);
  ui::makeLabel(this,
                QStringLiteral("Use this form to clear up indexes that have become corrupted."),
                {16, 12, 410, 20});
  ui::makeLabel(this, QStringLiteral("Make sure no one else is using the database and back it up"),
                {16, 34, 410, 20});
  ui::makeLabel(this, QStringLiteral("before you start."), {16, 56, 410, 20});
  statusLabel_ = ui::makeLabel(this, QString(), {16, 88, 410, 20}, "lbStatus");
  resultLabel_ = ui::makeLabel(this, QString(), {16, 112, 410, 20}, "lbResult");
  progress_ = new ui::ProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(16, 140, 408, 20);
  okButton_ = ui::makeButton(this, "OKBtn", QStringLiteral("OK"), {96, 180, 80, 30});
  cancelButton_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {184, 180, 80, 30});
  exitButton_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {272, 180, 80, 30});
  okButton_->setDefault(true);
  setCancelButton(cancelButton_);
  setExitButton(exitButton_);
  ui::onClicked(okButton_, this, [this] { rebuildIndexes(); });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
  ui::chainTabOrder({okButton_, cancelButton_, exitButton_});
}

void TRebuildIndexForm::onActivate() {
  progress_->hide();
  statusLabel_->clear();
  resultLabel_->clear();
  // Only to learn where the data folder is: no table is opened.
  data::Connection conn;
  conn.connect();
  dataFolder_ = conn.folder();
}

void TRebuildIndexForm::setStatus(const QString& text) {
  statusLabel_->setText(text);
  // repaint() draws at once; a plain update would wait for the event loop, which the running
  // repair keeps busy.
  statusLabel_->repaint();
}

void TRebuildIndexForm::rebuildIndexes() {
  ui::HourglassCursor hourglass;
  resultLabel_->setText(QStringLiteral("Please wait...rebuilding."));
  resultLabel_->repaint();
  std::vector<RepairStep> plan;
  // Planning stands in the same try as the recovery: a data::Error from either ends the run here,
  // before the bar is shown or a step started.
  try {
    // A save or pack a dead program left half done is finished before any table is held.
    data::recoverSaves(dataFolder_);
    plan = repairPlan(dataFolder_);
  } catch (const data::Error& e) {
    setStatus(QString());
    ui::beep();
    ui::error(this,
              QStringLiteral("Unable to rebuild indexes.  Make sure no one is using the database!"),
              e.message());
    resultLabel_->setText(QStringLiteral("Rebuild failed. Restore backups."));
    return;
  }
  // The bar counts steps, not bytes: a plan of 35 steps gives the range 0 to 35, whatever size the
  // tables are.
  progress_->setRange(0, int(plan.size()));
  progress_->setValue(0);
  progress_->show();
  RepairOutcome outcome;
  {
    // The callbacks capture run and plan by reference, which holds because repairIndexes calls
    // them only before it returns. The block ends the LongRun before any error box opens.
    ui::LongRun run({okButton_, cancelButton_, exitButton_});
    RepairProgress progress;
    progress.starting = [&](int step) {
      setStatus(plan[size_t(step)].status);
      run.tick();
    };
    progress.done = [&](int) {
      progress_->step();
      run.tick();
    };
    outcome = repairIndexes(dataFolder_, plan, progress);
  }
  if (!outcome.complete) {
    setStatus(QStringLiteral("Failed!"));
    ui::beep();
    // failedStep is an index into this same plan whenever complete is false, so it can pick the
    // text directly.
    ui::error(this, plan[size_t(outcome.failedStep)].error, outcome.reason);
  }
  setStatus(QString());
  resultLabel_->setText(outcome.complete ? QStringLiteral("Rebuild complete.")
                                         : QStringLiteral("Rebuild did not complete."));
}

}  // namespace tools
