/*
 * Turns a choice between two radio buttons into a stock take audit report. Preview and Print both
 * take their layout from chosenReport(), which builds a new one per click from the company code
 * and the radio state at that moment. The layout reads its rows when it is rendered, so this
 * dialog opens no tables itself. Exit doubles as the cancel button.
 */
#include "stock/StkTAud.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "report/preview.h"
#include "report/print_layout.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace stock {

TStkTakeAuditForm::TStkTakeAuditForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TStkTakeAuditForm::buildLayout() {
  setWindowTitle(QStringLiteral("Stock take audit report."));
  resize(470, 150);
  auto* group =
      ui::makeGroup(this, "AuditGroup", QStringLiteral("  Audit selections  "), {12, 12, 300, 80});
  NotEqualRadio_ =
      ui::makeRadio(group, "NotEqualRadio", QStringLiteral("Where stock does not equal inventory"),
                    {10, 22, 280, 22});
  AllRadio_ =
      ui::makeRadio(group, "AllRadio", QStringLiteral("All stock entries"), {10, 48, 280, 22});
  NotEqualRadio_->setChecked(true);

  auto* print = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {340, 16, 110, 30});
  auto* preview = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {340, 54, 110, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {340, 106, 110, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);
  // Preview is handed the new layout outright, while Print keeps it in a local that lives until
  // printLayout() returns.
  ui::onClicked(preview, this, [this] { report::showPreview(chosenReport(), this); });
  ui::onClicked(print, this, [this] {
    const auto layout = chosenReport();
    report::printLayout(this, *layout);
  });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

std::unique_ptr<TStockTakeReportForm> TStkTakeAuditForm::chosenReport() const {
  auto layout = std::make_unique<TStockTakeReportForm>();
  layout->iCoyCode = iCoyCode;
  layout->bAllEntries = AllRadio_->isChecked();
  return layout;
}

}  // namespace stock
