/*
 * Lists one company's stock items on special and hands the chosen item's code back in CodeHolder.
 * openList loads the full list and connects the grid and the navigator to items_, which
 * searchChanged then reloads with a description filter as the user types. Both loads carry the
 * company and the special flag, so a search stays within the same set of items.
 */
#include "stock/QNVSalesList.h"

#include <QLineEdit>

#include "data/company.h"
#include "data/tables/Materials.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/navigator.h"

namespace stock {

namespace Materials = data::tables::Materials;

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
  // Uses the window's own connection and has the window as its parent, which frees it.
  items_ = new ItemRows(connection(), this);
}

void TListSaleItemsForm::openList() {
  // Clears a code left from an earlier showing, so that leaving without a choice hands back none.
  CodeHolder.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Stock items on special for:  ") +
                 (company ? company->busName : QString()));
  items_->load({.coyCode = iCoyCode, .warnPer = 1, .orderBy = {Materials::MATCODE}});
  // "Percent off" shows the special's percent: ITEMWARN is the minimum stock level.
  grid()->setSource(
      items_,
      {{Materials::MATCODE, QStringLiteral("Code"), {}, 110, {}},
       {Materials::MATDESC, QStringLiteral("Description"), {}, 200, {}},
       {Materials::MATPRICE, QStringLiteral("Price "), QStringLiteral("0.00"), 70, {}},
       {Materials::NOITEMS, QStringLiteral("Items in stock"), {}, 90, {}},
       {Materials::ITEMDATE, QStringLiteral("Special starts"), {}, 90, {}},
       {Materials::MATNUM, QStringLiteral("Percent off"), QStringLiteral("0.00"), 80, {}},
       {Materials::ITEMLIFE, QStringLiteral("Flat decrease"), QStringLiteral("0.00"), 80, {}}});
  navigator()->setSource(items_);
}

// Closes the rows before the base class does its own closing, since they read through the window's
// connection.
void TListSaleItemsForm::onClose() {
  items_->close();
  ui::ListWindow::onClose();
}

void TListSaleItemsForm::searchChanged() {
  // Text changes made while the window is not showing must not start a query.
  if (!isShowing()) return;
  const QString text = SrchDescEdit_->text().trimmed();
  if (text.isEmpty()) return;  // the last list stays
  // In stored order.
  items_->load({.coyCode = iCoyCode,
                .warnPer = 1,
                .likeField = Materials::MATDESC,
                .likePattern = u'%' + text + u'%'});
}

// An empty list is accepted too, with an empty CodeHolder, so the caller has to allow for no code.
bool TListSaleItemsForm::select() {
  CodeHolder = items_->isEmpty() ? QString() : items_->item(Materials::MATCODE).toString();
  return true;
}

}  // namespace stock
