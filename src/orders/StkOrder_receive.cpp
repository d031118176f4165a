// The stock order window's buttons that receive an order: the line editor, the fulfilment grid,
// the pick list from sales and the supplier's invoice. Each window gets the order as values and
// saves through the order rules; the order is shown again afterwards.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <limits>

#include "common/folder_file.h"
#include "data/query.h"
#include "orders/CBFullFill.h"
#include "orders/CBInvOrd.h"
#include "orders/OrdPick.h"
#include "orders/OrderRows.h"
#include "orders/SaleRows.h"
#include "orders/SpOrdDet.h"
#include "orders/StkOrder.h"
#include "ui/messages.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace orders {

OrderContext TStockOrderForm::orderContext() const {
  OrderContext c;
  c.coyCode = iCoyCode;
  c.headerRecno = rows_->currentRecno();
  c.orderNo = NumberEdit_->text().trimmed();
  c.suppCode = SuppCodeEdit_->text().trimmed();
  c.suppName = SuppNameLabel_->text();
  c.gstPercent = dGSTPercent;
  c.coyGst = bCoyGST;
  c.supplierGst = bGSTEnabled;
  c.pricesIncludeGst = bAddGST;
  c.clothing = bClSh;
  return c;
}

void TStockOrderForm::showAgain(int lineRow) {
  rows_->setRecnos(rows_->recnos());
  buttons_->showRecord();
  if (lineRow >= 0) lineSource_->setCurrentRow(lineRow);
}

void TStockOrderForm::addLineClicked() {
  if (!hasOrder_) return;
  if (ClosedBox_->isChecked()) {
    ui::refuse(this, QStringLiteral("Cannot add to order.  It has been closed."));
    return;
  }
  if (PlacedBox_->isChecked()) {
    ui::refuse(this, QStringLiteral("Cannot add to order.  It has been placed."));
    return;
  }
  TSuppOrderDetailForm editor(this);
  editor.iCoyCode = iCoyCode;
  editor.sStatus = QStringLiteral("ADD");
  editor.setOrder(orderContext());
  editor.setWindowTitle(QStringLiteral("Adding order line for order: ") + NumberEdit_->text());
  if (ui::showModal(editor) != QDialog::Accepted) return;
  showAgain(std::numeric_limits<int>::max());  // the new line is the last
}

// Lines of placed and closed orders are edited too: that is how goods are received by line.
void TStockOrderForm::editLineClicked() {
  if (!hasOrder_ || LinesQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No stock order details to edit."));
    return;
  }
  const int row = lineSource_->currentRow();
  TSuppOrderDetailForm editor(this);
  editor.iCoyCode = iCoyCode;
  editor.sStatus = QStringLiteral("ED");
  editor.setOrder(orderContext(), uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong()));
  editor.setWindowTitle(QStringLiteral("Editing order line for order: ") + NumberEdit_->text());
  if (ui::showModal(editor) != QDialog::Accepted) return;
  showAgain(row);
}

void TStockOrderForm::fromSalesClicked() {
  if (!hasOrder_) return;
  if (!common::findFileCaseBlind(conn_.folder(), QStringLiteral("SalesDet.dbf"))) {
    ui::refuse(this, QStringLiteral("This option needs Kestin to work."));
    return;
  }
  const OrderContext order = orderContext();
  if (order.suppCode.isEmpty()) return;
  SaleRows sales;
  sales.load(conn_, iCoyCode, order.suppCode, std::nullopt);
  if (sales.rowCount() == 0) {
    ui::showMessage(this, QStringLiteral("No sales for this supplier."));
    return;
  }
  TOrderPickForm pick(this);
  pick.setOrder(order);
  pick.bUpDated = false;
  pick.today = today;
  ui::showModal(pick);
  if (pick.bUpDated) showAgain(lineSource_->currentRow());
}

void TStockOrderForm::invoiceClicked() {
  if (!hasOrder_) return;
  if (bInvoiced_) {
    ui::showMessage(this,
                    QStringLiteral("Invoice already exists.  To modify click Charges button."));
    return;
  }
  TInvOrderForm invoice(this);
  invoice.setOrder(orderContext());
  invoice.today = today;
  invoice.setWindowTitle(QStringLiteral("Creating invoice for order :  ") + NumberEdit_->text());
  ui::showModal(invoice);
  showAgain(lineSource_->currentRow());  // tests again whether the order is invoiced
}

void TStockOrderForm::selectedClicked() {
  if (!hasOrder_) return;
  const int row = lineSource_->currentRow();
  TOrderFullForm grid(this);
  grid.iCoyCode = iCoyCode;
  grid.sOrdNo = NumberEdit_->text().trimmed();
  ui::showModal(grid);
  showAgain(row);
}

}  // namespace orders
