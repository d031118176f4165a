/*
 * Prints a statement of a client's overdue invoices, with the balance and tax of each. prepareRows
 * sets the heading and opens the client rows; startClient then loads one client's unpaid debtor
 * entries into invoices_, which the list built in the constructor prints, and leaves their totals
 * in figures_.
 */
#include "layouts/OverDueInvSta.h"

#include <cmath>
#include <unordered_map>

#include "common/format.h"
#include "common/gst.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;

namespace {

using Ctx = report::PrintContext;

constexpr double kWidth = 195.9;
constexpr double kRow = 5.0;
// Not database fields: these name the two worked-out columns of invoices_, and the list's fields
// find them by the same names.
const QString kDue = QStringLiteral("DUE");
const QString kTax = QStringLiteral("TAX");

StatementDesign design() {
  StatementDesign d;
  d.logo = false;
  d.taxInvoiceLine = QStringLiteral("Tax invoice if payment made ");
  d.exclCaption = QStringLiteral("Amount (Excl tax) :");
  d.taxCaption = QStringLiteral("Total tax :");
  return d;
}

}  // namespace

// The column order given to invoices_ is the order in which startClient fills each row; change
// both together.
TOverDueInvStatement::TOverDueInvStatement(QWidget* owner, data::Connection& conn)
    : StatementLayout(owner, &conn, design()),
      invoices_({Debtors::INVOICENO, Debtors::DUEDATE, CBInvoice::DESC, kDue, kTax}, {}) {
  report::SubDetail& list = addSubDetail(
      [this](const Ctx&) -> report::DataSource* {
        return invoices_.rowCount() > 0 ? &invoices_ : nullptr;
      },
      kRow);
  report::Band& head = list.addHeader(8);
  head.addLine({0, 7.5}, {kWidth, 7.5}, 0.1);
  const report::FontSpec bold = report::boldFont(10);
  head.addText({0, 2, 28, kRow}, QStringLiteral("Invoice"), bold);
  head.addText({30, 2, 38, kRow}, QStringLiteral("Due date"));
  head.addText({140, 2, 30, kRow}, QStringLiteral("Amount due"), {}, Qt::AlignRight);
  head.addText({172, 2, kWidth - 172, kRow}, QStringLiteral("Tax "), {}, Qt::AlignRight);
  report::Band& b = list.band;
  b.addField({0, 0, 28, kRow}, Debtors::INVOICENO);
  b.addField({30, 0, 38, kRow}, Debtors::DUEDATE, QStringLiteral("dd mmmm yyyy"));
  b.addField({70, 0, 68, kRow}, CBInvoice::DESC);
  b.addField({140, 0, 30, kRow}, kDue, QStringLiteral("0.00"), {}, Qt::AlignRight);
  b.addField({172, 0, kWidth - 172, kRow}, kTax, QStringLiteral("0.00"), {}, Qt::AlignRight);
}

// The date shown here is also the cut-off in startClient, where the test is strict: an invoice due
// on dtDateTo itself is left out.
void TOverDueInvStatement::prepareRows() {
  setPeriodLine(QStringLiteral("For the period to : ") + common::shortDate(dtDateTo));
  setNotes(bInclNotes);
  openClientRows(sCliCode);
}

// clientFromRow comes first because the debtor query below needs client_.code. Clearing the rows
// keeps the previous client's invoices off this statement.
void TOverDueInvStatement::startClient(const report::PrintContext& c) {
  clientFromRow(c);
  invoices_.setRows({});
  data::Connection& conn = connection();
  const QString clientCoy = c.text(Clients::CLIENTCOY);
  // Descriptions are read once per client and looked up by trimmed invoice number, sparing a query
  // per debtor row. If a number occurs twice, emplace keeps the first.
  std::unordered_map<QString, QString> descs;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT INVOICENO, \"DESC\" FROM CBINVOICE"),
              QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
    q.setString(QStringLiteral("sClientCoy"), clientCoy);
    q.open();
    for (q.first(); !q.eof(); q.next())
      descs.emplace(q.asString(CBInvoice::INVOICENO).trimmed(), q.asString(CBInvoice::DESC));
  }
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT INVOICENO, DUEDATE, AMOUNT, TOTDEBIT, AMTPAID, REFUND,"),
            QStringLiteral("TOTCREDIT, WROFF FROM DEBTORS"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND CLICODE =:sCliCode"),
            QStringLiteral("AND DUEDATE < :dDateTo")});
  q.setString(QStringLiteral("sCoyCode"), iCoyCode.trimmed());
  q.setString(QStringLiteral("sCliCode"), client_.code);
  q.setDate(QStringLiteral("dDateTo"), dtDateTo);
  q.open();
  const data::Company& coy = company();
  std::vector<QVariantList> rows;
  double due = 0, tax = 0;
  for (q.first(); !q.eof(); q.next()) {
    auto f = [&q](const QString& field) { return q.asFloat(field); };
    // For example, 100 charged plus 10 debited, less 50 paid and 5 credited, leaves 55. Rounding
    // comes before the zero test so that a floating-point residue counts as settled; a negative
    // balance stays and lowers the total.
    const double balance = common::roundCents(
        (f(Debtors::AMOUNT) + f(Debtors::TOTDEBIT)) -
        (f(Debtors::AMTPAID) + f(Debtors::REFUND) + f(Debtors::TOTCREDIT) + f(Debtors::WROFF)));
    if (balance == 0) continue;
    const double gst = coy.gstEnabled && coy.gstPercent != 0
                           ? common::roundCents(common::gstFromInclusive(balance, coy.gstPercent))
                           : 0.0;
    // The number is read as a float here but as text above, so 1042.0 becomes "1042" to match the
    // key. Without a match the row still prints, with an empty description.
    const QString no = QString::number(std::llround(f(Debtors::INVOICENO)));
    const auto d = descs.find(no);
    rows.push_back(
        {no, q.value(Debtors::DUEDATE), d == descs.end() ? QString() : d->second, balance, gst});
    due += balance;
    tax += gst;
  }
  invoices_.setRows(std::move(rows));
  // The sums are of amounts already rounded to cents; rounding again removes binary drift, as when
  // three times 0.10 adds up to slightly over 0.30.
  figures_.due = common::roundCents(due);
  figures_.tax = common::roundCents(tax);
}

}  // namespace layouts
