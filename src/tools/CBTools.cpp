/*
 * Lays out fixed cells, the tool buttons down the first column and 'Back' heading the second. The
 * constructor does all the wiring, from a table pairing each button with a callback. A click
 * builds that tool's form on the stack, shows it modally and destroys it on return.
 */
#include "tools/CBTools.h"

#include <QPushButton>
#include <functional>
#include <vector>

#include "tools/CBArRes.h"
#include "tools/CBArchiv.h"
#include "tools/CBClrPY.h"
#include "tools/CBImpTQX.h"
#include "tools/CBTQXExp.h"
#include "tools/NdxRbld.h"
#include "tools/TQXRbld.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace tools {

namespace {
constexpr int kW = 190, kH = 32, kGap = 8;
// With a 12-pixel margin, cell(0, 1) starts at y = 12 + 40 = 52 and cell(1, 0) at x = 12 + 198 =
// 210.
QRect cell(int column, int row) {
  return {12 + column * (kW + kGap), 12 + row * (kH + kGap), kW, kH};
}

// Shows tool window W above `hub`.
template <class W>
std::function<void()> opens(QWidget* hub) {
  return [hub] {
    W form(hub);
    ui::showModal(form);
  };
}
}  // namespace

TCBToolsForm::TCBToolsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TCBToolsForm::buildLayout() {
  setWindowTitle(QStringLiteral("Tarvex Korvin - Tools"));
  setGeometryRecord(QStringLiteral("CBToolsForm"));
  setBorderIcons(0);
  // The 7 is the number of tool buttons and must grow with the table below; the height is then 12
  // + 280 + 4 = 296.
  resize(12 + 2 * (kW + kGap) + 4, 12 + 7 * (kH + kGap) + 4);

  struct HubButton {
    const char* name;
    const char* caption;
    std::function<void()> open;  // empty: the tool comes with later work
  };
  // One column, top to bottom.
  const HubButton buttons[] = {
      {"BackupBtn", "Backup Entire System", opens<TCBArchiveForm>(this)},
      {"RecoverBtn", "Recover System", opens<TRestoreArchiveForm>(this)},
      {"RepairBtn", "Repair database", opens<TRebuildIndexForm>(this)},
      {"ClearBtn", "Clear Previous Year", opens<TClearPrevYearForm>(this)},
      {"OptimiseBtn", "Optimise System", opens<TTQXDBRebuildForm>(this)},
      {"ExportBtn", "Export transactions",
       [this] {
         // The company is read at the click, not here: this layout is built in the constructor,
         // before the caller can set iCoyCode.
         TExportTQXForm form(this);
         form.iCoyCode = iCoyCode;
         ui::showModal(form);
       }},
      {"ImportBtn", "Import transactions", opens<TImportTQXForm>(this)},
  };
  std::vector<QWidget*> order;
  int row = 0;
  for (const HubButton& b : buttons) {
    QPushButton* w = ui::makeButton(this, b.name, QString::fromLatin1(b.caption), cell(0, row++));
    if (b.open)
      ui::onClicked(w, this, b.open);
    else
      w->setEnabled(false);
    order.push_back(w);
  }
  QPushButton* back = ui::makeButton(this, "BackBtn", QStringLiteral("Back"), cell(1, 0));
  order.push_back(back);
  setExitButton(back);
  setCancelButton(back);
  ui::onClicked(back, this, [this] { reject(); });
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace tools
