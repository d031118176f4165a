#include "stock/QNVSalesList.h"

#include <QLineEdit>

#include "data/company.h"
#include "data/tables/Materials.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace stock {

namespace Materials = data::tables::Materials;

namespace {

const QString kSpecialColumns = QStringLiteral(
    "SELECT MATCODE, MATDESC, MATPRICE, NOITEMS, ITEMDATE, MATNUM, ITEMLIFE FROM MATERIALS");

}  // namespace

TListSaleItemsForm::TListSaleItemsForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("ListSaleItemsForm"),
                             .size = {800, 460},
                             .grid = {8, 40, 784, 330},
                             .navigator = {8, 380},
                             .select = {"SelectBtn", QStringLiteral("Select"), {604, 420, 88, 28}},
                             .close = {"ExitBtn", QStringLiteral("Exit"), {704, 420, 88, 28}}}) {
  ui::makeLabel(this, QStringLiteral("Search description : "), {8, 8, 150, 22});
  SrchDescEdit_ = ui::makeEdit(this, "SrchDescEdit", {160, 8, 300, 22});
  ui::on(SrchDescEdit_, &QLineEdit::textChanged, this, [this] { searchChanged(); });
}

void TListSaleItemsForm::openList() {
  CodeHolder.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Stock items on special for:  ") +
                 (company ? company->busName : QString()));
  ItemsQu_.close();
  ItemsQu_.setSql({kSpecialColumns, QStringLiteral("WHERE COYCODE = :iCoyCode AND WARNPER = 1"),
                   QStringLiteral("ORDER BY MATCODE")});
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.open();
  // "Percent off" shows the special's percent: ITEMWARN is the minimum stock level.
  showRows(
      ItemsQu_,
      {{Materials::MATCODE, QStringLiteral("Code"), {}, 110, {}},
       {Materials::MATDESC, QStringLiteral("Description"), {}, 200, {}},
       {Materials::MATPRICE, QStringLiteral("Price "), QStringLiteral("0.00"), 70, {}},
       {Materials::NOITEMS, QStringLiteral("Items in stock"), {}, 90, {}},
       {Materials::ITEMDATE, QStringLiteral("Special starts"), {}, 90, {}},
       {Materials::MATNUM, QStringLiteral("Percent off"), QStringLiteral("0.00"), 80, {}},
       {Materials::ITEMLIFE, QStringLiteral("Flat decrease"), QStringLiteral("0.00"), 80, {}}});
}

void TListSaleItemsForm::searchChanged() {
  if (!isShowing()) return;
  const QString text = SrchDescEdit_->text().trimmed();
  if (text.isEmpty()) return;  // the last list stays
  ItemsQu_.close();
  ItemsQu_.setSql({kSpecialColumns, QStringLiteral("WHERE COYCODE = :iCoyCode AND WARNPER = 1"),
                   QStringLiteral("AND UPPER(MATDESC) LIKE UPPER(:sMatDesc)")});
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.setString(QStringLiteral("sMatDesc"), u'%' + text + u'%');
  ItemsQu_.open();
  reloadRows();
}

bool TListSaleItemsForm::select() {
  CodeHolder = ItemsQu_.isEmpty() ? QString() : ItemsQu_.asString(Materials::MATCODE);
  return true;
}

}  // namespace stock
