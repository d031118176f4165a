/*
 * Fills the base list window with the company's items whose stock is under a fixed level and hands
 * back the code of the chosen one. openList() loads items_ and then gives it to both the grid and
 * the navigator, so the two share one current row, which select() reads.
 */
#include "stock/Sktbelowzero.h"

#include "data/company.h"
#include "data/tables/Materials.h"
#include "ui/navigator.h"

namespace stock {

namespace Materials = data::tables::Materials;

namespace {
// The window title spells this limit out as "two", so the two must be changed together.
constexpr double kLowLevel = 2;
}

TStockBelowZeroForm::TStockBelowZeroForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("StockBelowZeroForm"),
                             .size = {600, 420},
                             .grid = {8, 8, 584, 330},
                             .navigator = {8, 346},
                             .select = {"SelectBtn", QStringLiteral("Select"), {404, 380, 88, 28}},
                             .close = {"ExitBtn", QStringLiteral("Exit"), {504, 380, 88, 28}}}) {
  items_ = new ItemRows(connection(), this);
}

void TStockBelowZeroForm::openList() {
  // Emptied at each opening, so that closing without a choice does not leave the last code behind.
  sCode.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("List of stock items with stock level less than two for:   ") +
                 (company ? company->busName : QString()));
  items_->load({.coyCode = iCoyCode, .below = kLowLevel, .orderBy = {Materials::MATCODE}});
  grid()->setSource(items_, {{Materials::MATCODE, QStringLiteral("Code"), {}, 120, {}},
                             {Materials::MATDESC, QStringLiteral("Description"), {}, 320, {}},
                             {Materials::NOITEMS, QStringLiteral("Items in Stock"), {}, 100, {}}});
  navigator()->setSource(items_);
}

bool TStockBelowZeroForm::select() {
  sCode = items_->isEmpty() ? QString() : items_->item(Materials::MATCODE).toString();
  return true;
}

void TStockBelowZeroForm::onClose() {
  items_->close();
  ui::ListWindow::onClose();
}

}  // namespace stock
