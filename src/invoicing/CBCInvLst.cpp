/*
 * Lists one client's invoices and hands back the one picked. The caller sets sCliCode and iCoyCode
 * first, because openList builds the query's client key from them. The two search buttons move the
 * current row within the rows already loaded and never query again. select then copies the current
 * row's number and client code into sInvoiceNo and sClientCode, where the caller reads them.
 */
#include "invoicing/CBCInvLst.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include "clients/ClientKeys.h"
#include "data/tables/CBInvoice.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/grid_source.h"
#include "ui/guard.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;

TInvoiceSrchForm::TInvoiceSrchForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("InvoiceSrchForm"),
                             .title = {},
                             .size = {640, 430},
                             .grid = {8, 8, 624, 280},
                             .navigator = {8, 296},
                             .select = {"BitBtn1", QStringLiteral("Select"), {448, 390, 88, 28}},
                             .close = {"CloseBitBtn", QStringLiteral("Close"), {544, 390, 88, 28}},
                             .closeIsDefault = true}) {
  grid()->setRowSelect(true);
  ui::makeLabel(this, QStringLiteral("Invoice Number :"), {8, 334, 110, 22});
  InvNoEdit_ = ui::makeEdit(this, "InvNoEdit", {120, 334, 150, 22}, CBInvoice::INVOICENO.width);
  QPushButton* byNumber =
      ui::makeButton(this, "NumberBtn", QStringLiteral("Number"), {278, 332, 90, 26});
  ui::makeLabel(this, QStringLiteral("Invoice date :"), {8, 368, 110, 22});
  InvDatePicker_ = new ui::DatePicker(this);
  InvDatePicker_->setObjectName(QStringLiteral("InvDatePicker"));
  InvDatePicker_->setGeometry(120, 368, 150, 22);
  QPushButton* byDate = ui::makeButton(this, "DateBtn", QStringLiteral("Date"), {278, 366, 90, 26});
  // The tab order is set explicitly because the grid and the Select and Close buttons come from
  // the base class and are created before the search fields.
  ui::chainTabOrder({InvNoEdit_, byNumber, InvDatePicker_, byDate, grid(), BitBtn1, closeButton()});
  ui::onClicked(byNumber, this, [this] { findNumber(); });
  ui::onClicked(byDate, this, [this] { findDate(); });
}

// Invoice numbers are text: they list in text order ("1000" before "999"), as the client's other
// invoice lists show them.
void TInvoiceSrchForm::openList() {
  InvDatePicker_->setDate(QDate::currentDate());
  // Closed first so that the window can be opened again for another client with a new statement
  // and key.
  InvoicesQu_.close();
  InvoicesQu_.setSql({QStringLiteral("SELECT * FROM CBINVOICE"),
                      QStringLiteral("WHERE CLIENTCOY =:sClientCoy"),
                      QStringLiteral("ORDER BY INVOICENO")});
  InvoicesQu_.setString(QStringLiteral("sClientCoy"),
                        clients::clientLinkKey(sCliCode.trimmed(), iCoyCode));
  InvoicesQu_.open();
  showRows(InvoicesQu_,
           {{CBInvoice::INVOICENO, QStringLiteral("Invoice No."), {}, 90, {}},
            {CBInvoice::DESC, QStringLiteral("Description"), {}, 220, {}},
            {CBInvoice::INVDATE, QStringLiteral("Date"), QStringLiteral("dd mmmm yyyy"), 120, {}},
            {CBInvoice::INVAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
            {CBInvoice::CLICODE, QStringLiteral("Client Code"), {}, 90, {}}});
}

void TInvoiceSrchForm::moveTo(int row) { grid()->source()->setCurrentRow(row); }

void TInvoiceSrchForm::findNumber() {
  // Looks for the whole number, with spaces trimmed on both sides: "100" does not find "1000".
  // Without a match the current row stays where it is.
  const QString wanted = InvNoEdit_->text().trimmed();
  if (wanted.isEmpty()) return;
  for (int r = 0; r < InvoicesQu_.rowCount(); ++r)
    if (InvoicesQu_.valueAt(r, CBInvoice::INVOICENO).toString().trimmed() == wanted)
      return moveTo(r);
}

void TInvoiceSrchForm::findDate() {
  // Stops at the first invoice of that day in list order. If "1000" and "999" share the date,
  // "1000" is chosen.
  const QDate wanted = InvDatePicker_->date();
  for (int r = 0; r < InvoicesQu_.rowCount(); ++r)
    if (InvoicesQu_.valueAt(r, CBInvoice::INVDATE).toDate() == wanted) return moveTo(r);
}

bool TInvoiceSrchForm::select() {
  // An empty list gives two empty strings and still returns true, so a caller has to test
  // sInvoiceNo before using it.
  const bool any = !InvoicesQu_.isEmpty();
  sInvoiceNo = any ? InvoicesQu_.asString(CBInvoice::INVOICENO).trimmed() : QString();
  sClientCode = any ? InvoicesQu_.asString(CBInvoice::CLICODE).trimmed() : QString();
  return true;
}

}  // namespace invoicing
