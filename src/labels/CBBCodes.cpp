/*
 * Asks for a number of labels and queues them for one code. onActivate opens the window's own
 * connection and resets the box to 3; save() reads the box, queues through that connection and
 * closes the window, and onClose drops the connection. iCoyCode and sBarCode are read only when
 * saving, so they must be set by then.
 */
#include "labels/CBBCodes.h"

#include <QPushButton>

#include "data/error.h"
#include "labels/LabelQueueRules.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace labels {

namespace {

// A band of the sheet holds three labels.
constexpr int kStep = 3;

}  // namespace

TBarCodesForm::TBarCodesForm(QWidget* owner) : ui::Window(owner) {
  setBorderIcons(0);
  buildLayout();
}

TBarCodesForm::~TBarCodesForm() = default;

void TBarCodesForm::buildLayout() {
  resize(380, 110);
  ui::makeLabel(this, QStringLiteral("Number of labels to print for this item :"),
                {12, 18, 250, 22});
  CountSpinEdit_ = new ui::SpinEdit(this, 0, 0, kStep, kStep);
  CountSpinEdit_->setObjectName(QStringLiteral("CountSpinEdit"));
  CountSpinEdit_->setGeometry(268, 16, 90, 24);
  SaveButton_ = ui::makeButton(this, "SaveButton", QStringLiteral("Save"), {110, 66, 80, 28});
  QPushButton* exit = ui::makeButton(this, "ExitButton", QStringLiteral("Exit"), {200, 66, 80, 28});
  SaveButton_->setDefault(true);
  setExitButton(exit);
  setCancelButton(exit);  // Escape leaves as Exit does
  ui::onClicked(SaveButton_, this, [this] { save(); });
  ui::onClicked(exit, this, [this] { done(QDialog::Rejected); });
}

// frameGeometry() takes in the title bar and move() places the frame's corner, so both frames
// share a centre; without an owner the window is not moved.
void TBarCodesForm::onShow() {
  if (QWidget* owner = parentWidget()) {
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
  }
}

void TBarCodesForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  CountSpinEdit_->setValue(kStep);
  SaveButton_->setEnabled(true);
}

void TBarCodesForm::onClose() { conn_.disconnect(); }

bool TBarCodesForm::save() {
  // The text as it stands: what was typed, not the last value the box accepted.
  const std::optional<int> count = labelCount(CountSpinEdit_->text());
  if (!count) {
    ui::showMessage(this,
                    QStringLiteral("Please enter the number of labels to print (multiples of 3)."));
    return false;
  }
  try {
    // Connecting is inside the try too, so a data::Error from it is told like one from the
    // queueing.
    conn_.connect();
    queueLabels(conn_, iCoyCode, sBarCode, *count);
  } catch (const data::Error& e) {
    ui::error(this, QStringLiteral("The labels could not be queued: ") + e.message());
    return false;
  }
  // Reached only once the rows are queued: a second press while the window closes cannot queue
  // them again, and a failed try leaves the button enabled.
  SaveButton_->setEnabled(false);
  done(QDialog::Accepted);
  return true;
}

}  // namespace labels
