/*
 * Edits one line of text in a small dialog. sText carries it both ways: onActivate() copies it
 * into the field, and Save copies the field back before accepting.
 */
#include "stock/ExtraEdit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/tables/StkItems.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace stock {

TExtrasForm::TExtrasForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("ExtrasForm"));
  setGeometryRecord(QStringLiteral("ExtrasForm"));
  resize(460, 150);
  QGroupBox* panel =
      ui::makeGroup(this, "PromptPanel", QStringLiteral("  Prompt   "), {8, 8, 444, 80});
  ui::makeLabel(panel, QStringLiteral("Text to display :"), {12, 32, 120, 22});
  PromptEdit_ =
      ui::makeEdit(panel, "PromptEdit", {136, 32, 296, 22}, data::tables::StkItems::ITEMDESC.width);
  QPushButton* save =
      ui::makeButton(this, "SaveButton", QStringLiteral("Save"), {268, 108, 88, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel "), {364, 108, 88, 28});
  setCancelButton(cancel);
  setExitButton(cancel);
  // The class writes sText nowhere else, so after Cancel the caller still finds the text it set.
  ui::onClicked(save, this, [this] {
    sText = PromptEdit_->text();
    accept();
  });
  ui::onClicked(cancel, this, [this] { reject(); });
}

// The caller has to set sText before showing the form.
void TExtrasForm::onActivate() { PromptEdit_->setText(sText); }

}  // namespace stock
