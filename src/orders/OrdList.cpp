/*
 * Lists a company's stock orders in a grid with a navigator and leaves the number of the chosen
 * order in CodeHolder. Both widgets read from one shared row source, rows_. The radio buttons and
 * search boxes never touch the grid themselves: they run a query and hand its record numbers to
 * rows_. The company code has to be set before openList runs, because every query is limited by
 * it.
 */
#include "orders/OrdList.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "data/company.h"
#include "data/tables/StkOrder.h"
#include "orders/OrderRows.h"
#include "orders/OrderSelection.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/navigator.h"

namespace orders {

namespace StkOrder = data::tables::StkOrder;

// Builds the widgets and connects them but lists nothing; the grid gets its source in openList.
TStockListForm::TStockListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("StockListForm"),
                             .size = {760, 500},
                             .grid = {8, 8, 744, 340},
                             .navigator = {8, 356},
                             .select = {"BitBtn1", QStringLiteral("Select"), {568, 460, 88, 28}},
                             .close = {"ExitBitBtn", QStringLiteral("Exit"), {664, 460, 88, 28}}}) {
  ui::makeLabel(this, QStringLiteral("Search by client code : "), {140, 360, 170, 22});
  CliSearchEdit_ =
      ui::makeEdit(this, "CliSearchEdit", {314, 360, 140, 22}, StkOrder::CLICODE.width);
  ui::makeLabel(this, QStringLiteral("Search by supplier code :"), {140, 388, 170, 22});
  SuppSearchEdit_ =
      ui::makeEdit(this, "SuppSearchEdit", {314, 388, 140, 22}, StkOrder::SUPPCODE.width);
  auto* order =
      ui::makeGroup(this, "OrderGroup", QStringLiteral(" Set order "), {470, 352, 282, 96});
  BySuppRadio_ =
      ui::makeRadio(order, "BySuppRadio", QStringLiteral("By supplier"), {10, 20, 200, 22});
  ByDateRadio_ = ui::makeRadio(order, "ByDateRadio", QStringLiteral("By Date"), {10, 44, 200, 22});
  ByClientRadio_ =
      ui::makeRadio(order, "ByClientRadio", QStringLiteral("By client"), {10, 68, 200, 22});
  grid()->setRowSelect(true);
  rows_ = new OrderRows(connection(), this);

  // Uses clicked, which setChecked does not emit, so ticking the button in openList starts no
  // second query. Clicking a button that is already ticked lists again with the current search
  // text.
  ui::on(BySuppRadio_, &QRadioButton::clicked, this, [this] { listBy(Order::kSupplier); });
  ui::on(ByDateRadio_, &QRadioButton::clicked, this, [this] { listBy(Order::kDate); });
  ui::on(ByClientRadio_, &QRadioButton::clicked, this, [this] { listBy(Order::kClient); });
  ui::on(CliSearchEdit_, &QLineEdit::textChanged, this,
         [this] { searchTyped(CliSearchEdit_, StkOrder::CLICODE); });
  ui::on(SuppSearchEdit_, &QLineEdit::textChanged, this,
         [this] { searchTyped(SuppSearchEdit_, StkOrder::SUPPCODE); });
  ui::installFocusHighlight(*this);
}

// Detaches both widgets while they and rows_ still exist, so neither is left pointing at a
// destroyed source. This also covers a window destroyed without onClose having run.
TStockListForm::~TStockListForm() {
  grid()->setSource(nullptr);
  navigator()->setSource(nullptr);
}

void TStockListForm::openList() {
  // Drops the number left by an earlier opening, so it cannot be taken for a new choice.
  CodeHolder.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("View/select stock order for : ") +
                 (company ? company->busName : QString()));
  // Keeps the ticked button in step with the supplier ordering loaded next.
  BySuppRadio_->setChecked(true);
  rows_->setRecnos(sortedOrders(connection(), iCoyCode, OrderSort::kSupplier, {}));
  grid()->setSource(
      rows_, {{StkOrder::ORDERNO, QStringLiteral("Order No."), {}, 80, {}},
              {StkOrder::DESC, QStringLiteral("Description"), {}, 250, {}},
              {StkOrder::ORDDATE, QStringLiteral("Date"), QStringLiteral("dd mm yyyy"), 90, {}},
              {StkOrder::ORDAMOUNT, QStringLiteral("Order Value"), QStringLiteral("0.00"), 90, {}},
              {StkOrder::SUPPCODE, QStringLiteral("Supplier"), {}, 90, {}},
              {StkOrder::CLICODE, QStringLiteral("Client"), {}, 90, {}}});
  navigator()->setSource(rows_);
}

// The orderings match the search field's whole text, as typed.
void TStockListForm::listBy(Order order) {
  switch (order) {
    case Order::kSupplier:
      rows_->setRecnos(
          sortedOrders(connection(), iCoyCode, OrderSort::kSupplier, SuppSearchEdit_->text()));
      break;
    // Dates have no search box, so the text in both boxes is ignored here.
    case Order::kDate:
      rows_->setRecnos(sortedOrders(connection(), iCoyCode, OrderSort::kDate, {}));
      break;
    case Order::kClient:
      rows_->setRecnos(
          sortedOrders(connection(), iCoyCode, OrderSort::kClient, CliSearchEdit_->text()));
      break;
  }
}

// Runs on every change of the text and looks only at the box that changed; text in the other box
// does not narrow the result.
void TStockListForm::searchTyped(QLineEdit* box, const QString& field) {
  // Text can also change while there is no connection, and then no query may run.
  if (!connection().isConnected()) return;
  if (box->text().isEmpty())
    rows_->setRecnos(sortedOrders(connection(), iCoyCode, OrderSort::kSupplier, {}));
  else
    rows_->setRecnos(ordersContaining(connection(), iCoyCode, field, box->text()));
}

// Reads the current row's order number without surrounding spaces, so " 1042 " gives "1042". An
// empty list gives an empty CodeHolder and still returns true, so the caller has to check for
// that.
bool TStockListForm::select() {
  CodeHolder = rows_->isEmpty() ? QString() : rows_->item(StkOrder::ORDERNO).toString().trimmed();
  return true;
}

// The widgets let go of rows_ before it is closed, and the base class finishes last.
void TStockListForm::onClose() {
  grid()->setSource(nullptr);
  navigator()->setSource(nullptr);
  rows_->close();
  ui::ListWindow::onClose();
}

}  // namespace orders
