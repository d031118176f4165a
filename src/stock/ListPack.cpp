/*
 * Lists a company's packages and hands back the code of the one selected. openList() resets the
 * result, titles the window and runs the query; select() then reads the code from the query's
 * current row. The caller has to set the company first, as both the title and the query use it.
 */
#include "stock/ListPack.h"

#include "data/company.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

TPackagesListForm::TPackagesListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("PackagesListForm"),
                             .size = {640, 420},
                             .grid = {8, 8, 624, 330},
                             .navigator = {8, 346},
                             .select = {"SelectBtn", QStringLiteral("Select"), {444, 380, 88, 28}},
                             .close = {"ExitBtn", QStringLiteral("Exit"), {544, 380, 88, 28}}}) {}

void TPackagesListForm::openList() {
  // Reset first, so closing the list without a choice leaves the code empty.
  sCode.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  // A company that cannot be found leaves only its name out of the title; the list still opens.
  setWindowTitle(QStringLiteral("List of stock packages for  ") +
                 (company ? company->busName : QString()));
  PackagesQu_.close();
  PackagesQu_.setSql({QStringLiteral("SELECT MATCODE, MATDESC, NOITEMS, MATPRICE FROM MATERIALS"),
                      QStringLiteral("WHERE COYCODE = :iCoyCode AND SUBGROUP = :sPackage"),
                      QStringLiteral("ORDER BY MATCODE")});
  PackagesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  PackagesQu_.setString(QStringLiteral("sPackage"), QStringLiteral("PACKAGE"));
  PackagesQu_.open();
  showRows(PackagesQu_,
           {{Materials::MATCODE, QStringLiteral("Code"), {}, 120, {}},
            {Materials::MATDESC, QStringLiteral("Description"), {}, 280, {}},
            {Materials::NOITEMS, QStringLiteral("Items in Stock"), {}, 90, {}},
            {Materials::MATPRICE, QStringLiteral("Retail Price"), QStringLiteral("0.00"), 90, {}}});
}

// An empty list is accepted as well and hands back an empty code, so the caller needs to test only
// the code.
bool TPackagesListForm::select() {
  sCode = PackagesQu_.isEmpty() ? QString() : PackagesQu_.asString(Materials::MATCODE);
  return true;
}

}  // namespace stock
