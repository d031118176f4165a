/*
 * Lists one supplier's invoices in a grid and hands the number of the chosen one back through
 * CodeHolder. The caller's sSuppCoy is read when openList runs, so it must be set before the
 * window opens. openList fills the grid and select copies the number from the query's current row.
 */
#include "suppliers/SpInvLst.h"

#include <QPushButton>

#include "data/tables/Creditors.h"
#include "ui/messages.h"

namespace suppliers {

namespace Creditors = data::tables::Creditors;

TInvoiceListForm::TInvoiceListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("InvoiceListForm"),
                             .title = QStringLiteral("View/Select Supplier Invoices"),
                             .size = {660, 360},
                             .grid = {8, 8, 644, 270},
                             .navigator = {8, 286},
                             .select = {"BitBtn1", QStringLiteral("Select"), {468, 322, 88, 28}},
                             .close = {"CloseBitBtn", QStringLiteral("Close"), {564, 322, 88, 28}}}) {
  grid()->setRowSelect(true);
}

void TInvoiceListForm::openList() {
  // Cleared first so that a number from an earlier opening cannot pass for a new choice.
  CodeHolder.clear();
  CreditorsQu_.close();
  CreditorsQu_.setSql({QStringLiteral("SELECT * FROM CREDITORS"),
                       QStringLiteral("WHERE SUPPCOY = :sSuppCoy"),
                       QStringLiteral("ORDER BY INVOICENO")});
  CreditorsQu_.setString(QStringLiteral("sSuppCoy"), sSuppCoy.trimmed());
  CreditorsQu_.open();
  showRows(CreditorsQu_,
           {{Creditors::INVOICENO, QStringLiteral("Invoice No."), {}, 100, {}},
            {Creditors::DESC, QStringLiteral("Description"), {}, 150, {}},
            {Creditors::ENTRYDATE, QStringLiteral("Charge Date"), {}, 90, {}},
            {Creditors::AMOUNT, QStringLiteral("Total Amount"), QStringLiteral("0.00"), 90, {}},
            {Creditors::GSTAMOUNT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}},
            {Creditors::AMTPAID, QStringLiteral("Amount paid"), QStringLiteral("0.00"), 90, {}}});
  // Tested after showRows, so the grid has its columns even without rows. The button is only ever
  // disabled here; enabling it is left to the caller.
  if (CreditorsQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No invoices for this supplier!"), ui::MessageKind::Error);
    BitBtn1->setEnabled(false);
  }
}

// The current row of the query is the choice. On an empty list it returns false and leaves
// CodeHolder empty, as openList set it.
bool TInvoiceListForm::select() {
  if (CreditorsQu_.isEmpty()) return false;
  CodeHolder = CreditorsQu_.asString(Creditors::INVOICENO);
  return true;
}

}  // namespace suppliers
