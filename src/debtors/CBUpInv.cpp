/*
 * Lists one company's debtor rows that still carry a balance and returns the chosen row's invoice
 * number and client code. Typing in either search box looks for one matching client and reruns the
 * query for it, while an empty box or no match brings back every client. Both listings pass
 * through show(), which reloads the single query that fills the grid and that select() later
 * reads. iCoyCode must be set before the list opens, because each query is bound to it.
 */
#include "debtors/CBUpInv.h"

#include <QLineEdit>
#include <QPushButton>

#include "clients/ClientList.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;

namespace {

// Outstanding is compared at cents: sums of stored amounts carry binary noise.
const QString kUnpaid = QStringLiteral(
    "AND ROUND((D.AMOUNT + D.TOTDEBIT) - (D.AMTPAID + D.REFUND + D.TOTCREDIT + D.WROFF), 2) <> 0");

// Rounds once, after adding, so 0.1 + 0.2 comes back as 0.30 and not 0.30000000000000004. A value
// that does not convert to a number adds 0.
QVariant sumOf(const ui::GridSource& src, int row, std::initializer_list<data::Field> fields) {
  double sum = 0;
  for (const data::Field& f : fields) sum += src.value(row, f).toDouble();
  return common::roundCents(sum);
}

}  // namespace

TCoyUnpaidInvoiceListForm::TCoyUnpaidInvoiceListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("CoyUnpaidInvoiceListForm"),
                      .title = {},
                      .size = {640, 470},
                      .grid = {8, 84, 624, 300},
                      .navigator = {8, 392},
                      .select = {"BitBtn1", QStringLiteral("Select"), {448, 430, 88, 28}},
                      .close = {"CloseBitBtn", QStringLiteral("Close"), {544, 430, 88, 28}},
                      .closeIsDefault = true}) {
  auto* group = ui::makeGroup(this, "SelectGroup", QStringLiteral("   Select by Client   "),
                              {8, 8, 500, 68});
  ui::makeLabel(group, QStringLiteral("Client Code :"), {10, 26, 80, 22});
  CliCodeEdit_ = ui::makeEdit(group, "CliCodeEdit", {92, 26, 100, 22}, Clients::CLICODE.width);
  auto* pick = ui::makeLookupButton(group, "CliListBtn", {196, 26, 26, 22});
  pick->setToolTip(QStringLiteral("List/Select clients"));
  ui::makeLabel(group, QStringLiteral("Last name/Company"), {240, 8, 150, 18});
  LNameEdit_ = ui::makeEdit(group, "LNameEdit", {240, 26, 240, 22}, Clients::LNAME.width);
  auto* all =
      ui::makeButton(this, "DisplayAllBtn", QStringLiteral("Display All"), {516, 30, 116, 28});

  // The two boxes are not combined: the one edited last decides the list, and the other keeps its
  // text without effect.
  ui::on(CliCodeEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { search(Clients::CLICODE, t); });
  ui::on(LNameEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { search(Clients::LNAME, t); });
  ui::onClicked(all, this, [this] { showAll(); });
  ui::onClicked(pick, this, [this] {
    clients::TClientListForm list(this);
    list.iCoyCode = iCoyCode;
    list.SelectButton->setVisible(true);
    // Setting the text fires textChanged, so a picked code takes the same path through search() as
    // a typed one.
    if (ui::showModal(list) == QDialog::Accepted && list.bSelected)
      CliCodeEdit_->setText(list.CodeHolder.trimmed());
  });
}

void TCoyUnpaidInvoiceListForm::openList() { showAll(); }

void TCoyUnpaidInvoiceListForm::showAll() {
  // The empty second argument tells show() that this statement has no :sCliCode to bind.
  show({QStringLiteral("SELECT * FROM DEBTORS D WHERE D.COYCODE =:iCoyCode"), kUnpaid,
        QStringLiteral("ORDER BY D.CLICODE, D.INVOICENO")},
       {});
}

// cliCode must not be empty, or show() would leave :sCliCode unbound; search() calls this only
// with a code it found. One client's invoices come earliest due date first.
void TCoyUnpaidInvoiceListForm::showClient(const QString& cliCode) {
  show({QStringLiteral("SELECT * FROM DEBTORS D WHERE D.COYCODE =:iCoyCode"),
        QStringLiteral("AND D.CLICODE =:sCliCode"), kUnpaid, QStringLiteral("ORDER BY D.DUEDATE")},
       cliCode);
}

// The query is closed before its SQL changes, and the old parameters are dropped because the
// one-client statement has one more than the other.
void TCoyUnpaidInvoiceListForm::show(const QStringList& sql, const QString& cliCode) {
  UnpaidInvQu_.close();
  UnpaidInvQu_.setSql(sql);
  UnpaidInvQu_.clearParameters();
  UnpaidInvQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  if (!cliCode.isEmpty()) UnpaidInvQu_.setString(QStringLiteral("sCliCode"), cliCode);
  UnpaidInvQu_.open();
  showRows(UnpaidInvQu_,
           {{Debtors::CLICODE, QStringLiteral("Client Code"), {}, 80, {}},
            {Debtors::INVOICENO, QStringLiteral("Invoice No."), {}, 80, {}},
            {Debtors::ENTRYDATE, QStringLiteral("Invoice Date"), {}, 85, {}},
            {Debtors::DUEDATE, QStringLiteral("Date Due"), {}, 85, {}},
            {{},
             QStringLiteral(" Amount Due"),
             {},
             90,
             [](const ui::GridSource& s, int row) {
               return sumOf(s, row, {Debtors::AMOUNT, Debtors::TOTDEBIT});
             }},
            {{},
             QStringLiteral("Paid/Written off"),
             {},
             100,
             [](const ui::GridSource& s, int row) {
               // With AMOUNT 100, TOTDEBIT 15, AMTPAID 50, TOTCREDIT 10 and WROFF 5, the row shows
               // 115 due and 65 paid, and is listed because 50 is outstanding.
               return sumOf(s, row,
                            {Debtors::AMTPAID, Debtors::REFUND, Debtors::TOTCREDIT, Debtors::WROFF});
             }}});
}

// A column name cannot be a bound parameter, so `field` goes into the SQL text and must be a real
// CLIENTS column; the typed text is bound. CLICODE as second sort key settles ties: of two SMITHs
// under S10 and S20, S10 is taken.
QString TCoyUnpaidInvoiceListForm::findClient(const QString& field, const QString& text) {
  data::Query q(connection());
  q.setSql({QStringLiteral("SELECT CLICODE FROM CLIENTS WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND UPPER(%1) LIKE UPPER(:sLName)").arg(field),
            QStringLiteral("ORDER BY %1, CLICODE LIMIT 1").arg(field)});
  q.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sLName"), u'%' + text + u'%');
  q.open();
  return q.isEmpty() ? QString() : q.asString(Clients::CLICODE).trimmed();
}

void TCoyUnpaidInvoiceListForm::search(const QString& field, const QString& text) {
  if (!isShowing()) return;
  const QString wanted = text.trimmed();
  // An empty box must skip the lookup: its pattern would be "%%", which matches any name and would
  // narrow the list to the first client.
  const QString code = wanted.isEmpty() ? QString() : findClient(field, wanted);
  if (code.isEmpty())
    showAll();
  else
    showClient(code);
}

// With an empty list there is no row to read, so it returns false and leaves CodeHolder and
// sCliCode as they were.
bool TCoyUnpaidInvoiceListForm::select() {
  if (UnpaidInvQu_.isEmpty()) {
    ui::beep();
    return false;
  }
  CodeHolder = QString::number(UnpaidInvQu_.asInteger(Debtors::INVOICENO));
  sCliCode = UnpaidInvQu_.asString(Debtors::CLICODE).trimmed();
  return true;
}

}  // namespace debtors
