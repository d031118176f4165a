#include "stock/Sktbelowzero.h"

#include "data/company.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

namespace {
constexpr double kLowLevel = 2;
}

TStockBelowZeroForm::TStockBelowZeroForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("StockBelowZeroForm"),
                             .size = {600, 420},
                             .grid = {8, 8, 584, 330},
                             .navigator = {8, 346},
                             .select = {"SelectBtn", QStringLiteral("Select"), {404, 380, 88, 28}},
                             .close = {"ExitBtn", QStringLiteral("Exit"), {504, 380, 88, 28}}}) {}

void TStockBelowZeroForm::openList() {
  sCode.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("List of stock items with stock level less than two for:   ") +
                 (company ? company->busName : QString()));
  ItemsQu_.close();
  ItemsQu_.setSql({QStringLiteral("SELECT MATCODE, MATDESC, NOITEMS FROM MATERIALS"),
                   QStringLiteral("WHERE COYCODE = :iCoyCode AND NOITEMS < :dNoItems"),
                   QStringLiteral("ORDER BY MATCODE")});
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.setFloat(QStringLiteral("dNoItems"), kLowLevel);
  ItemsQu_.open();
  showRows(ItemsQu_, {{Materials::MATCODE, QStringLiteral("Code"), {}, 120, {}},
                      {Materials::MATDESC, QStringLiteral("Description"), {}, 320, {}},
                      {Materials::NOITEMS, QStringLiteral("Items in Stock"), {}, 100, {}}});
}

bool TStockBelowZeroForm::select() {
  sCode = ItemsQu_.isEmpty() ? QString() : ItemsQu_.asString(Materials::MATCODE);
  return true;
}

}  // namespace stock
