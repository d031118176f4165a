#include "invoicing/InvMain.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBInvoice.h"
#include "debtors/SelClStRAO.h"
#include "invoicing/CBInvPay.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;

namespace {

// Balances compare at cents, so an invoice settled in parts whose binary sum misses the total in
// the last bits still reads as paid. The fields hold cents, so a difference under half a cent is
// none (ABS, not ROUND: SQLite rounds by printing the number as text, for every row of a view).
const QString kWrittenOff = QStringLiteral("(D.WROFF <> 0 AND ABS(D.WROFF - D.AMOUNT) < 0.005)");
const QString kSettled = QStringLiteral(
    "ABS((D.AMOUNT + D.TOTDEBIT) - (D.AMTPAID + D.REFUND + D.TOTCREDIT + D.WROFF)) < 0.005");

// The condition on the debtor row of a view other than All.
QString debtorCondition(TInvoicesMainForm::View view) {
  switch (view) {
    case TInvoicesMainForm::View::kUnpaid:
      return QStringLiteral("NOT ") + kWrittenOff + QStringLiteral(" AND NOT ") + kSettled;
    case TInvoicesMainForm::View::kPaid:
      return QStringLiteral("NOT ") + kWrittenOff + QStringLiteral(" AND ") + kSettled +
             QStringLiteral(" AND ABS(D.AMOUNT + D.TOTDEBIT) >= 0.005");
    case TInvoicesMainForm::View::kWrittenOff:
      return kWrittenOff;
    case TInvoicesMainForm::View::kAll:
      break;
  }
  return {};
}

}  // namespace

TInvoicesMainForm::TInvoicesMainForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("InvoicesMainForm"),
                      .size = {860, 460},
                      .grid = {8, 8, 700, 444},
                      .navigator = {8, 420},
                      .select = {"QuickPayBtn", QStringLiteral("Quick Pay"), {720, 150, 130, 28}},
                      .close = {"ExitBtn", QStringLiteral("Exit"), {720, 222, 130, 28}}}) {
  setBorderIcons(0);
  setExitButton(closeButton());
  navigator()->hide();
  selectButton()->setToolTip(QStringLiteral("Pay the selected invoice"));
  auto* statement =
      ui::makeButton(this, "StatementBtn", QStringLiteral("Statement"), {720, 186, 130, 28});
  statement->setToolTip(QStringLiteral("Print statement for a selected client."));
  // Needs no row: an empty list passes an empty code and the dialog starts on the first client.
  ui::onClicked(statement, this, [this] {
    debtors::TSelClientStatementDia dialog(this);
    dialog.iCoyCode = iCoyCode;
    dialog.sClientCode = DebtorsQu_.isOpen() && !DebtorsQu_.isEmpty()
                             ? DebtorsQu_.asString(CBInvoice::CLICODE).trimmed()
                             : QString();
    ui::showModal(dialog);
  });
  auto* group = ui::makeGroup(this, "StatusGroup", QStringLiteral(" Status "), {720, 8, 130, 130});
  const char* names[] = {"AllRadio", "UnpaidRadio", "PaidRadio", "WrittenOffRadio"};
  const QString captions[] = {QStringLiteral("All"), QStringLiteral("Unpaid"),
                              QStringLiteral("Paid"), QStringLiteral("Written off")};
  for (int i = 0; i < 4; ++i) {
    radios_[i] = ui::makeRadio(group, names[i], captions[i], {10, 22 + 26 * i, 110, 22});
    ui::on(radios_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on && isShowing()) showView(View(i));
    });
  }
}

void TInvoicesMainForm::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Invoices list for : ") + (company ? company->busName : QString()));
  {
    const QSignalBlocker quiet(radios_[0]);
    radios_[0]->setChecked(true);
  }
  showView(View::kAll);
}

void TInvoicesMainForm::showView(View view) {
  view_ = view;
  DebtorsQu_.close();
  QStringList sql{QStringLiteral("SELECT * FROM CBINVOICE I"),
                  QStringLiteral("WHERE I.COYCODE =:sCoyCode")};
  // One pass over the company's debtor rows makes the list of keys the company's headers are
  // checked against ("+" keeps SQLite from seeking each key on the header's tag instead, which
  // costs more than the walk it saves).
  if (view != View::kAll)
    sql << QStringLiteral("AND +I.INVCLICOY IN (SELECT D.INVCLILNK FROM DEBTORS D")
        << QStringLiteral("  WHERE D.COYCODE =:sCoyCode AND ") + debtorCondition(view) +
               QStringLiteral(")");
  sql << QStringLiteral("ORDER BY I.DUEDATE, I.RECNO");
  DebtorsQu_.setSql(sql);
  DebtorsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  DebtorsQu_.open();
  showRows(DebtorsQu_,
           {{CBInvoice::INVOICENO, QStringLiteral("Invoice"), {}, 80, {}},
            {CBInvoice::DESC, QStringLiteral("Description"), {}, 230, {}},
            {CBInvoice::DUEDATE, QStringLiteral("Date due"), {}, 80, {}},
            {CBInvoice::INVAMOUNT, QStringLiteral("Total due"), QStringLiteral("0.00"), 80, {}},
            {CBInvoice::CLICODE, QStringLiteral("Client Code"), {}, 90, {}},
            {CBInvoice::CLIJOBNO, QStringLiteral("Project/Order No."), {}, 120, {}}});
}

bool TInvoicesMainForm::select() {
  if (view_ != View::kUnpaid) {
    ui::showMessage(this, QStringLiteral("Please display unpaid invoices."));
    return false;
  }
  if (DebtorsQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("No invoice to pay."));
    return false;
  }
  TInvoicePaymentForm pay(this, connection());
  pay.iCoyCode = iCoyCode;
  pay.sInvoiceNo = DebtorsQu_.asString(CBInvoice::INVOICENO).trimmed();
  pay.sClientCode = DebtorsQu_.asString(CBInvoice::CLICODE).trimmed();
  pay.setListRow({.cliCode = pay.sClientCode,
                  .invoiceNo = pay.sInvoiceNo,
                  .desc = DebtorsQu_.asString(CBInvoice::DESC),
                  .jobCoy = DebtorsQu_.asString(CBInvoice::CLIJOBCOY),
                  .jobNo = DebtorsQu_.asString(CBInvoice::CLIJOBNO),
                  .clientCoy = DebtorsQu_.asString(CBInvoice::CLIENTCOY),
                  .zeroRated = DebtorsQu_.asInteger(CBInvoice::ZERORATED) == 1});
  ui::showModal(pay);
  showView(View::kUnpaid);
  return false;
}

}  // namespace invoicing
