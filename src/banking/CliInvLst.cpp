/*
 * Lists one client's invoices and lets the user jump to a row by number or date before choosing
 * it. openList() runs the query and hands it to the grid; both searches then walk the rows of
 * InvoiceQu_ and go to the first match through moveTo(), without running the query again. select()
 * reads the query's current row, so the choice relies on grid and query sharing one position.
 */
#include "banking/CliInvLst.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/tables/CBInvoice.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/grid_source.h"
#include "ui/guard.h"

namespace banking {

namespace CBInvoice = data::tables::CBInvoice;

TClientInvoiceSrchForm::TClientInvoiceSrchForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("ClientInvoiceSrchForm"),
                             .size = {640, 420},
                             .grid = {8, 8, 624, 270},
                             .navigator = {8, 286},
                             .select = {"SelectBtn", QStringLiteral("Select"), {448, 380, 88, 28}},
                             .close = {"CloseBtn", QStringLiteral("Close"), {544, 380, 88, 28}},
                             .closeIsDefault = true}) {
  grid()->setRowSelect(true);
  auto* search = ui::makeGroup(this, "SearchBox", {}, {8, 318, 420, 92});
  ui::makeLabel(search, QStringLiteral("Invoice Number :"), {10, 14, 110, 22});
  // Typing is limited to the column's own width, since a longer number could match no row.
  InvNoEdit_ = ui::makeEdit(search, "InvNoEdit", {124, 14, 150, 22}, CBInvoice::INVOICENO.width);
  QPushButton* byNumber =
      ui::makeButton(search, "NumberBtn", QStringLiteral("Number"), {284, 12, 90, 26});
  ui::makeLabel(search, QStringLiteral("Invoice date :"), {10, 52, 110, 22});
  InvDatePicker_ = new ui::DatePicker(search);
  InvDatePicker_->setObjectName(QStringLiteral("InvDatePicker"));
  InvDatePicker_->setGeometry(124, 52, 150, 22);
  QPushButton* byDate =
      ui::makeButton(search, "DateBtn", QStringLiteral("Date"), {284, 50, 90, 26});
  ui::onClicked(byNumber, this, [this] { findNumber(); });
  ui::onClicked(byDate, this, [this] { findDate(); });
}

// Drops the previous choice and closes the query before giving it new SQL, so the window can be
// opened again for another client. sClientCoy must be set by then, as it is bound here.
void TClientInvoiceSrchForm::openList() {
  sInvoiceNo.clear();
  InvDatePicker_->setDate(QDate::currentDate());
  InvoiceQu_.close();
  InvoiceQu_.setSql({QStringLiteral("SELECT * FROM CBINVOICE I"),
                     QStringLiteral("WHERE I.CLIENTCOY =:sClientCoy")});
  InvoiceQu_.setString(QStringLiteral("sClientCoy"), sClientCoy.trimmed());
  InvoiceQu_.open();
  showRows(InvoiceQu_,
           {{CBInvoice::INVOICENO, QStringLiteral("Invoice No."), {}, 100, {}},
            {CBInvoice::DESC, QStringLiteral("Description"), {}, 220, {}},
            {CBInvoice::INVDATE,
             QStringLiteral("Invoice Date"),
             QStringLiteral("dd mmmm yyyy"),
             120,
             {}},
            {CBInvoice::INVAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
            {CBInvoice::INVGST, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}}});
}

void TClientInvoiceSrchForm::moveTo(int row) { grid()->source()->setCurrentRow(row); }

// Compares whole trimmed texts, so 12 finds neither 123 nor 0012. A blank entry or a number not in
// the list leaves the current row alone.
void TClientInvoiceSrchForm::findNumber() {
  const QString wanted = InvNoEdit_->text().trimmed();
  if (wanted.isEmpty()) return;
  for (int r = 0; r < InvoiceQu_.rowCount(); ++r)
    if (InvoiceQu_.valueAt(r, CBInvoice::INVOICENO).toString().trimmed() == wanted)
      return moveTo(r);
}

// Only the exact day matches. The query sets no order, so among several invoices of one date the
// first row as delivered is taken.
void TClientInvoiceSrchForm::findDate() {
  const QDate wanted = InvDatePicker_->date();
  for (int r = 0; r < InvoiceQu_.rowCount(); ++r)
    if (InvoiceQu_.valueAt(r, CBInvoice::INVDATE).toDate() == wanted) return moveTo(r);
}

// Returns true even for an empty list, with sInvoiceNo empty; the emptiness check keeps it from
// reading a field where there is no row.
bool TClientInvoiceSrchForm::select() {
  sInvoiceNo =
      InvoiceQu_.isEmpty() ? QString() : InvoiceQu_.asString(CBInvoice::INVOICENO).trimmed();
  return true;
}

}  // namespace banking
