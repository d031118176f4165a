#include "pricelists/ZarnImport.h"

#include <QLabel>
#include <QPushButton>

#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/platform.h"

namespace pricelists {

TZarnImportForm::TZarnImportForm(QWidget* owner) : ui::Window(owner) {
  resize(460, 150);
  setWindowTitle(QStringLiteral("Importing Zarn stock data."));
  Label1_ = ui::makeLabel(this, QString(), {12, 14, 436, 44}, "Label1");
  Label1_->setWordWrap(true);
  ProgressBar1_ = new ui::ProgressBar(this);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->setGeometry(12, 66, 436, 22);
  ProgressBar1_->setRange(0, 1000);
  ExitButton_ = ui::makeButton(this, "ExitButton", QStringLiteral("Exit"), {348, 104, 100, 30});
  setExitButton(ExitButton_);
  setCancelButton(ExitButton_);
  connect(ExitButton_, &QPushButton::clicked, this, &QDialog::accept);
}

TZarnImportForm::~TZarnImportForm() = default;

void TZarnImportForm::onActivate() {
  // The work is done once, at the first showing.
  if (started_) return;
  started_ = true;
  ExitButton_->hide();
  Label1_->clear();
  ProgressBar1_->setValue(0);
  const bool ok = ui::guard(this, [this] {
    conn_.setHideDeleted(true);
    conn_.connect();
    merge_ = std::make_unique<ZarnMerge>(conn_, iCoyCode, sFileName);
  });
  if (!ok) {
    result_.state = ZarnState::kFailed;
    Label1_->setText(zarnOutcome(result_));
    ExitButton_->show();
    return;
  }
  hourglass_.emplace();
  ui::post(this, [this] { stepMerge(); });
}

void TZarnImportForm::stepMerge() {
  if (!merge_) return;
  const bool ok = ui::guard(this, [this] {
    if (merge_->state() == ZarnState::kMerging) merge_->step(kRowsPerStep);
    if (merge_->state() == ZarnState::kMerged) merge_->finish();
  });
  ProgressBar1_->setValue(merge_->permille());
  if (ok && merge_->state() == ZarnState::kMerging) {
    ui::post(this, [this] { stepMerge(); });
    return;
  }
  result_ = merge_->result();
  if (!ok) result_.state = ZarnState::kFailed;
  merge_.reset();
  hourglass_.reset();
  QString text = zarnOutcome(result_);
  if (!result_.failure.isEmpty())
    text += u' ' + result_.failure + QStringLiteral(" Nothing was stored.");
  Label1_->setText(text);
  ExitButton_->show();
}

bool TZarnImportForm::canClose() { return !merge_ && ui::Window::canClose(); }

void TZarnImportForm::onClose() {
  merge_.reset();
  conn_.disconnect();
}

}  // namespace pricelists
