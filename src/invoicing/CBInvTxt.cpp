/*
 * Loads one invoice line's text into a single edit field and writes it back on Save, with the
 * company, invoice and line number set by the caller beforehand.
 */
#include "invoicing/CBInvTxt.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/folders.h"
#include "invoicing/InvoiceTexts.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace invoicing {

TInvTextForm::TInvTextForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("InvTextForm"));
  setGeometryRecord(QStringLiteral("InvTextForm"));
  resize(520, 100);
  TextEdit_ = ui::makeEdit(this, "TextEdit", {12, 16, 496, 22});
  QPushButton* save = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {332, 56, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {424, 56, 84, 28});
  setCancelButton(cancel);
  ui::onClicked(save, this, [this] { this->save(); });
  ui::onClicked(cancel, this, [this] { reject(); });
}

void TInvTextForm::onActivate() {
  // A company code that is not a number becomes 0 here, as toInt does on failure. save builds its
  // InvoiceTexts from the same values, so reading and writing address the same line.
  const InvoiceTexts texts(common::dataFolder(), sCoyCode.trimmed().toInt());
  TextEdit_->setText(texts.lineText(sInvoice, iLineNo));
  TextEdit_->setFocus();
}

void TInvTextForm::save() {
  InvoiceTexts texts(common::dataFolder(), sCoyCode.trimmed().toInt());
  if (!texts.writeLineText(sInvoice, iLineNo, TextEdit_->text())) {
    ui::error(this, texts.error());
    return;
  }
  accept();
}

}  // namespace invoicing
