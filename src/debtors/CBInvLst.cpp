/*
 * Lists one client's rows of CBINVOICE and hands back the invoice number of the row chosen.
 * openList() turns the caller's client code and company code into the link key the rows are
 * searched by, and select() reads from the same query that fills the grid. The window itself, its
 * buttons and its connection come from ui::ListWindow.
 */
#include "debtors/CBInvLst.h"

#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/tables/CBInvoice.h"
#include "ui/messages.h"

namespace debtors {

namespace CBInvoice = data::tables::CBInvoice;

TClientInvoiceListForm::TClientInvoiceListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("ClientInvoiceListForm"),
                             .title = {},
                             .size = {640, 400},
                             .grid = {8, 8, 624, 310},
                             .navigator = {8, 326},
                             .select = {"BitBtn1", QStringLiteral("Select"), {448, 360, 88, 28}},
                             .close = {"CloseBitBtn", QStringLiteral("Close"), {544, 360, 88, 28}},
                             .closeIsDefault = true}) {}

void TClientInvoiceListForm::openList() {
  // The client's invoices by their link key, in the order they were written.
  InvoicesQu_.close();
  InvoicesQu_.setSql({QStringLiteral("SELECT * FROM CBINVOICE"),
                      QStringLiteral("WHERE CLIENTCOY =:sClientCoy ORDER BY RECNO")});
  // The company code arrives as text: " 12 " becomes 12, and text that is no whole number becomes
  // 0, so the key is then built for company 0 instead of the call failing.
  const int coy = static_cast<int>(common::readWholeNumber(iCoyCode.trimmed()).value_or(0));
  InvoicesQu_.setString(QStringLiteral("sClientCoy"),
                        clients::clientLinkKey(sCliCode.trimmed(), coy));
  InvoicesQu_.open();
  showRows(InvoicesQu_,
           {{CBInvoice::CLICODE, QStringLiteral("Client Code"), {}, 80, {}},
            {CBInvoice::INVOICENO, QStringLiteral("Invoice No."), {}, 70, {}},
            {CBInvoice::DESC, QStringLiteral("Description"), {}, 180, {}},
            {CBInvoice::INVDATE, QStringLiteral("Invoice Date"), {}, 75, {}},
            {CBInvoice::INVAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 75, {}},
            {CBInvoice::DUEDATE, QStringLiteral("Due Date"), {}, 75, {}},
            ui::flagColumn(QStringLiteral("Has Details"), CBInvoice::HASDETAILS, 70)});
}

bool TClientInvoiceListForm::select() {
  // An empty list gives no choice: the user is told why, and CodeHolder keeps its former value.
  if (InvoicesQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No invoices for this client.  Close and change client."));
    return false;
  }
  CodeHolder = InvoicesQu_.asString(CBInvoice::INVOICENO).trimmed();
  return true;
}

}  // namespace debtors
