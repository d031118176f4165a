/*
 * Builds the report selection dialog and turns its choices into one layout object. Preview and
 * Print both go through chosenLayout, which makes a new layout at each click, so each run follows
 * the choices as they stand then and shares no data with an earlier one.
 */
#include "stock/StkLGrpR.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "report/painter.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace stock {

TStockRptsForm::TStockRptsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TStockRptsForm::buildLayout() {
  setWindowTitle(QStringLiteral("Stock report selection."));
  resize(360, 170);
  FormatGroup_ =
      ui::makeGroup(this, "FormatGroup", QStringLiteral("  Define Format  "), {12, 12, 200, 80});
  GroupedRadio_ = ui::makeRadio(FormatGroup_, "GroupedRadio", QStringLiteral("By lines and groups"),
                                {10, 22, 180, 22});
  NoGroupRadio_ =
      ui::makeRadio(FormatGroup_, "NoGroupRadio", QStringLiteral("No grouping"), {10, 48, 180, 22});
  // One choice is set from the start, so chosenLayout needs to look only at this button and take
  // the other for granted.
  GroupedRadio_->setChecked(true);
  TextCheckBox_ =
      ui::makeCheckBox(this, "TextCheckBox", QStringLiteral("Export as text"), {12, 104, 200, 22});
  auto* preview =
      ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview "), {236, 18, 110, 30});
  auto* print = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {236, 56, 110, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {236, 126, 110, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);
  // The grouping has no effect on the text layout, so it is hidden while that is ticked. The radio
  // buttons keep their state and count again when it is unticked.
  ui::on(TextCheckBox_, &QCheckBox::toggled, this,
         [this](bool on) { FormatGroup_->setVisible(!on); });
  ui::onClicked(preview, this, [this] { previewClicked(); });
  ui::onClicked(print, this, [this] { printClicked(); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// The text tick is tested first and overrides the rest; then grouping and clothing mode pick one
// of four. Grouped with bHasclothing set gives TClothingGrpRptForm, ungrouped without it
// TStkNoGrpRptForm.
std::unique_ptr<StockListLayout> TStockRptsForm::chosenLayout() const {
  std::unique_ptr<StockListLayout> l;
  if (TextCheckBox_->isChecked())
    l = std::make_unique<TStkNoGrpRptExpForm>();
  else if (GroupedRadio_->isChecked())
    l = bHasclothing ? std::unique_ptr<StockListLayout>(std::make_unique<TClothingGrpRptForm>())
                     : std::make_unique<TNotBooksRptForm>();
  else
    l = bHasclothing ? std::unique_ptr<StockListLayout>(std::make_unique<TStkClNoGrpRptForm>())
                     : std::make_unique<TStkNoGrpRptForm>();
  // Set before the layout is handed out, because its queries use the company when the report
  // starts.
  l->iCoyCode = iCoyCode;
  return l;
}

// The layout reads through a connection of its own, so the preview shows page one while the rest
// is still to come.
void TStockRptsForm::previewClicked() { report::showPreview(chosenLayout(), this); }

void TStockRptsForm::printClicked() {
  // The layout stays owned here while it prints; the preview is given ownership instead.
  const auto layout = chosenLayout();
  report::printLayout(this, *layout);
}

}  // namespace stock
