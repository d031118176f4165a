/*
 * Collects one bar code in a small modal dialog. An edit that leaves at least four characters
 * copies the field into the public result and enables Save, and the caller reads that result after
 * the dialog has closed as accepted. Activation empties the result and turns Save off, so both
 * depend on what is typed afterwards.
 */
#include "invoicing/CBVRBarCode.h"

#include <QLineEdit>
#include <QPushButton>

#include "data/tables/Materials.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace invoicing {

namespace {
constexpr int kShortest = 4;
}

TVoltarosBarCodeForm::TVoltarosBarCodeForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("VoltarosBarCodeForm"));
  setWindowTitle(QStringLiteral("Creating barcode"));
  setBorderIcons(0);
  resize(330, 110);
  ui::makeLabel(this, QStringLiteral("Bar code : "), {16, 20, 70, 22});
  BarCodeEdit_ =
      ui::makeEdit(this, "BarCodeEdit", {90, 20, 220, 22}, data::tables::Materials::BARCODE.width);
  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {136, 66, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {226, 66, 84, 28});
  setCancelButton(cancel);
  ui::onClicked(SaveBtn_, this, [this] { accept(); });
  ui::onClicked(cancel, this, [this] { reject(); });
  ui::on(BarCodeEdit_, &QLineEdit::textChanged, this, [this] { textChanged(); });
}

void TVoltarosBarCodeForm::onActivate() {
  BarCodeEdit_->setFocus();
  SaveBtn_->setEnabled(false);
  sBarCode.clear();
}

// An emptied field changes nothing: the last code of four or more characters stays.
void TVoltarosBarCodeForm::textChanged() {
  const QString text = BarCodeEdit_->text();
  if (text.isEmpty()) return;
  // With one to three characters Save goes off but sBarCode keeps its earlier value: after 1234 is
  // cut back to 123 it still holds 1234.
  SaveBtn_->setEnabled(text.size() >= kShortest);
  if (text.size() >= kShortest) sBarCode = text;
}

}  // namespace invoicing
