#include "tools/CBTools.h"

#include <QPushButton>
#include <string_view>
#include <vector>

#include "tools/CBArchiv.h"
#include "tools/CBClrPY.h"
#include "tools/NdxRbld.h"
#include "tools/TQXRbld.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace tools {

namespace {
constexpr int kW = 190, kH = 32, kGap = 8;
QRect cell(int column, int row) {
  return {12 + column * (kW + kGap), 12 + row * (kH + kGap), kW, kH};
}
}  // namespace

TCBToolsForm::TCBToolsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TCBToolsForm::buildLayout() {
  setWindowTitle(QStringLiteral("Tarvex Korvin - Tools"));
  setGeometryRecord(QStringLiteral("CBToolsForm"));
  setBorderIcons(0);
  resize(12 + 2 * (kW + kGap) + 4, 12 + 7 * (kH + kGap) + 4);

  struct HubButton {
    const char* name;
    const char* caption;
  };
  // One column, top to bottom; the windows of the restore and the exchange come with later work.
  const HubButton buttons[] = {
      {"BackupBtn", "Backup Entire System"}, {"RecoverBtn", "Recover System"},
      {"RepairBtn", "Repair database"},      {"ClearBtn", "Clear Previous Year"},
      {"OptimiseBtn", "Optimise System"},    {"ExportBtn", "Export transactions"},
      {"ImportBtn", "Import transactions"},
  };
  std::vector<QWidget*> order;
  int row = 0;
  for (const HubButton& b : buttons) {
    QPushButton* w = ui::makeButton(this, b.name, QString::fromLatin1(b.caption), cell(0, row++));
    const std::string_view name = b.name;
    if (name == "BackupBtn") {
      ui::onClicked(w, this, [this] {
        TCBArchiveForm form(this);
        ui::showModal(form);
      });
    } else if (name == "RepairBtn") {
      ui::onClicked(w, this, [this] {
        TRebuildIndexForm form(this);
        ui::showModal(form);
      });
    } else if (name == "ClearBtn") {
      ui::onClicked(w, this, [this] {
        TClearPrevYearForm form(this);
        ui::showModal(form);
      });
    } else if (name == "OptimiseBtn") {
      ui::onClicked(w, this, [this] {
        TTQXDBRebuildForm form(this);
        ui::showModal(form);
      });
    } else {
      w->setEnabled(false);
    }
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
