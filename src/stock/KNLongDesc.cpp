/*
 * Loads the long description of one stock code when the window is activated, stores it on Accept
 * and removes it on Clear. The storing and clearing functions answer with a reason, empty on
 * success; a reason is shown and the window stays open with its text kept.
 */
#include "stock/KNLongDesc.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "stock/ItemDetailRules.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace stock {

TLongDescForm::TLongDescForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("LongDescForm"));
  resize(520, 340);
  Memo1_ = new QPlainTextEdit(this);
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  Memo1_->setGeometry(8, 8, 504, 280);
  QPushButton* accept =
      ui::makeButton(this, "AcceptButton", QStringLiteral("Accept"), {236, 300, 84, 28});
  QPushButton* clear =
      ui::makeButton(this, "ClearButton", QStringLiteral("Clear"), {332, 300, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel"), {428, 300, 84, 28});
  setCancelButton(cancel);
  setExitButton(cancel);
  ui::onClicked(accept, this, [this] { acceptText(); });
  ui::onClicked(clear, this, [this] { clearText(); });
  ui::onClicked(cancel, this, [this] { reject(); });
}

void TLongDescForm::onActivate() {
  Memo1_->setPlainText(readLongDesc(dataFolder, sStockCode, iCoyCode));
}

void TLongDescForm::acceptText() {
  const QString text = Memo1_->toPlainText();
  // An empty box is not written, so accepting it leaves the stored description as it is; removing
  // one is the job of clearText().
  if (!text.isEmpty()) {
    const QString why = writeLongDesc(dataFolder, sStockCode, iCoyCode, text);
    if (!why.isEmpty()) {
      ui::refuse(this, why);
      return;
    }
  }
  done(QDialog::Accepted);
}

void TLongDescForm::clearText() {
  if (Memo1_->toPlainText().isEmpty()) return;
  // Takes effect at once: Cancel afterwards closes the window but does not bring the stored text
  // back.
  const QString why = clearLongDesc(dataFolder, sStockCode, iCoyCode);
  if (!why.isEmpty()) {
    ui::refuse(this, why);
    return;
  }
  Memo1_->clear();
}

}  // namespace stock
