/*
 * Lists a company's stock items in one flat grid for the user to pick from. The constructor hands
 * ItemPicker the layout, the columns and the question asked for a discontinued item; after that
 * the form only decides the sort order of each runItems() call.
 */
#include "stock/AllMatList.h"

#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

TListMatCodesForm::TListMatCodesForm(QWidget* owner)
    : ItemPicker(owner,
                 {.geometrySection = QStringLiteral("ListMatCodesForm"),
                  .size = {760, 520},
                  .grid = {8, 8, 744, 370},
                  .navigator = {8, 386},
                  .select = {"SelectButton", QStringLiteral("Select"), {568, 482, 88, 28}},
                  .close = {"ExitButton", QStringLiteral("Exit"), {664, 482, 88, 28}}},
                 QStringLiteral("Item has been discontinued. Select anyway?")) {
  setColumns({{Materials::BARCODE, QStringLiteral("Bar code"), {}, 110, {}},
              {Materials::SUPPCODE, QStringLiteral("Supplier"), {}, 70, {}},
              {Materials::MATCODE, QStringLiteral("Stock Code"), {}, 110, {}},
              {Materials::MATDESC, QStringLiteral("Description"), {}, 260, {}},
              {Materials::MATPRICE, QStringLiteral("Price"), QStringLiteral("0.00"), 70, {}},
              {Materials::NOITEMS, QStringLiteral("Items in stock"), {}, 80, {}}});
  buildImageButton({472, 482, 88, 28});
  buildOrderAndSearch({560, 382, 192, 96}, {8, 420, 500, 22});
}

// The base part runs first, so that refresh() queries an opened picker.
void TListMatCodesForm::openList() {
  ItemPicker::openList();
  refresh();
}

void TListMatCodesForm::refresh() { runItems({.orderBy = {orderField()}}); }

// Ignores the chosen order and sorts by supplier, then by stock code within each supplier.
void TListMatCodesForm::descEmptied() {
  runItems({.orderBy = {Materials::SUPPCODE, Materials::MATCODE}});
}

}  // namespace stock
