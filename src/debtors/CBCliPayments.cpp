/*
 * Shows rows of TRANJOU in one grid through three queries: the whole company by client code on
 * opening, by payment date from "Display All", and one client's by invoice number from "List". All
 * three go through show(), which reloads the one query member PaymentsQu_, and select() then reads
 * the chosen row from that same query. Typing a client code only looks up the name; the rows stay
 * as they are until "List" is pressed.
 */
#include "debtors/CBCliPayments.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "clients/ClientList.h"
#include "common/link_key.h"
#include "data/tables/Clients.h"
#include "data/tables/Tranjou.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Tranjou = data::tables::Tranjou;

TPaymentsListForm::TPaymentsListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("PaymentsListForm"),
                      .title = {},
                      .size = {600, 470},
                      .grid = {8, 84, 584, 300},
                      .navigator = {8, 392},
                      .select = {"BitBtn1", QStringLiteral("Select"), {408, 430, 88, 28}},
                      .close = {"CloseBitBtn", QStringLiteral("Close"), {504, 430, 88, 28}},
                      .closeIsDefault = true}) {
  auto* group = ui::makeGroup(this, "SelectGroup", QStringLiteral("   Select by Client   "),
                              {8, 8, 460, 68});
  ui::makeLabel(group, QStringLiteral("Client Code :"), {10, 26, 80, 22});
  CliCodeEdit_ = ui::makeEdit(group, "CliCodeEdit", {92, 26, 100, 22}, Tranjou::CLICODE.width);
  auto* pick = ui::makeLookupButton(group, "CliListBtn", {196, 26, 26, 22});
  pick->setToolTip(QStringLiteral("List/Select clients"));
  CliNameLabel_ = ui::makeLabel(group, QString(), {228, 26, 150, 22}, "CliNameLabel");
  auto* list = ui::makeButton(group, "ListBtn", QStringLiteral("List"), {384, 24, 66, 26});
  auto* all =
      ui::makeButton(this, "DisplayAllBtn", QStringLiteral("Display All"), {476, 30, 116, 28});

  ui::on(CliCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::onClicked(list, this, [this] { listClicked(); });
  ui::onClicked(all, this, [this] {
    show({QStringLiteral("SELECT * FROM TRANJOU"), QStringLiteral("WHERE COYCODE =:iCoyCode"),
          QStringLiteral("ORDER BY PAY_DATE")});
  });
  // The picked code goes in through setText, so a changed code runs codeChanged() and fetches the
  // name just as typing does. The rows are not reloaded until "List" is pressed.
  ui::onClicked(pick, this, [this] {
    clients::TClientListForm clientList(this);
    clientList.iCoyCode = iCoyCode;
    clientList.SelectButton->setVisible(true);
    if (ui::showModal(clientList) == QDialog::Accepted && clientList.bSelected)
      CliCodeEdit_->setText(clientList.CodeHolder.trimmed());
  });
}

void TPaymentsListForm::openList() {
  show({QStringLiteral("SELECT * FROM TRANJOU"), QStringLiteral("WHERE COYCODE =:iCoyCode"),
        QStringLiteral("ORDER BY CLICODE")});
}

// Each statement passed in must name :iCoyCode, and must name :sCliCode exactly when cliCode is
// not empty, since that parameter is bound only then.
void TPaymentsListForm::show(const QStringList& sql, const QString& cliCode) {
  PaymentsQu_.close();
  PaymentsQu_.setSql(sql);
  // The query object is reused, so an sCliCode bound for an earlier "List" has to go before a
  // statement that does not name it.
  PaymentsQu_.clearParameters();
  PaymentsQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  if (!cliCode.isEmpty()) PaymentsQu_.setString(QStringLiteral("sCliCode"), cliCode);
  PaymentsQu_.open();
  showRows(PaymentsQu_,
           {{Tranjou::CLICODE, QStringLiteral("Client Code"), {}, 90, {}},
            {Tranjou::INVOICENO, QStringLiteral("Invoice No."), {}, 90, {}},
            {Tranjou::PAY_DATE, QStringLiteral("Payment date"), {}, 90, {}},
            {Tranjou::AMOUNT, QStringLiteral("Paid"), QStringLiteral("0.00"), 90, {}}});
}

// The name follows the code typed; a code cleared leaves the last name shown.
void TPaymentsListForm::codeChanged() {
  const QString code = CliCodeEdit_->text().trimmed();
  if (code.isEmpty() || !isShowing()) return;
  // A query of its own, so that looking up a name leaves the listed rows and the current row in
  // PaymentsQu_ alone.
  data::Query q(connection());
  q.setSql({QStringLiteral("SELECT FULLNAME FROM CLIENTS"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND CLICODE =:sCliCode LIMIT 1")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sCliCode"), code);
  q.open();
  // The match is on the whole code and runs at each change of the text, so a half-typed code
  // normally reads "Client not found." until its last character is in.
  CliNameLabel_->setText(q.isEmpty() ? QStringLiteral("Client not found.")
                                     : q.asString(Clients::FULLNAME).trimmed());
}

void TPaymentsListForm::listClicked() {
  const QString code = CliCodeEdit_->text().trimmed();
  // A code of blanks counts as none. Stopping here also keeps an empty code from show(), which
  // would leave :sCliCode unbound.
  if (code.isEmpty()) {
    ui::showMessage(this, QStringLiteral("There must be a valid client code!"));
    return;
  }
  show({QStringLiteral("SELECT * FROM TRANJOU"), QStringLiteral("WHERE COYCODE =:iCoyCode"),
        QStringLiteral("AND CLICODE =:sCliCode"), QStringLiteral("ORDER BY INVOICENO")},
       code);
}

// With no rows there is nothing to read: it beeps, and CodeHolder and sCliCode keep their former
// values.
bool TPaymentsListForm::select() {
  if (PaymentsQu_.isEmpty()) {
    ui::beep();
    return false;
  }
  CodeHolder = PaymentsQu_.asString(Tranjou::INVOICENO).trimmed();
  sCliCode = PaymentsQu_.asString(Tranjou::CLICODE).trimmed();
  return true;
}

}  // namespace debtors
