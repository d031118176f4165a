/*
 * Lists a company's items whose buy price is 0 and hands the chosen code back in sCode. openList
 * runs the query and shows it in the grid, and select takes the code from the current row of that
 * same query, so ItemsQu_ must stay open while the window is in use.
 */
#include "stock/Stknobuy.h"

#include "data/company.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

TNoBuyPriceForm::TNoBuyPriceForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("NoBuyPriceForm"),
                             .size = {640, 420},
                             .grid = {8, 8, 624, 330},
                             .navigator = {8, 346},
                             .select = {"SelectBtn", QStringLiteral("Select"), {444, 380, 88, 28}},
                             .close = {"ExitBtn", QStringLiteral("Exit"), {544, 380, 88, 28}}}) {}

void TNoBuyPriceForm::openList() {
  // Cleared before anything is read, so a code from an earlier opening cannot pass for a new
  // choice.
  sCode.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("List of stock items with no buy price for  ") +
                 (company ? company->busName : QString()));
  ItemsQu_.close();
  ItemsQu_.setSql({QStringLiteral("SELECT MATCODE, MATDESC, NOITEMS, MATPRICE FROM MATERIALS"),
                   QStringLiteral("WHERE COYCODE = :iCoyCode AND MATBUY = 0"),
                   QStringLiteral("ORDER BY MATCODE")});
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.open();
  showRows(ItemsQu_,
           {{Materials::MATCODE, QStringLiteral("Code"), {}, 120, {}},
            {Materials::MATDESC, QStringLiteral("Description"), {}, 280, {}},
            {Materials::NOITEMS, QStringLiteral("Items in Stock"), {}, 90, {}},
            {Materials::MATPRICE, QStringLiteral("Retail Price"), QStringLiteral("0.00"), 90, {}}});
}

bool TNoBuyPriceForm::select() {
  // With an empty list the result is still true and sCode is empty, so a caller has to take an
  // empty sCode as nothing chosen.
  sCode = ItemsQu_.isEmpty() ? QString() : ItemsQu_.asString(Materials::MATCODE);
  return true;
}

}  // namespace stock
