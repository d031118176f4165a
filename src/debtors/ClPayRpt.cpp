/*
 * Builds the bands once in the constructor and reads the data at each render. openData() resets
 * the totals and prepares both section statements without running them; as each client's line
 * comes up, openClient() fills in that client's keys and opens them. The flag shown_ it leaves
 * behind decides whether the client's line, sections and balance print, and the balance band then
 * adds the section sums to the report totals.
 */
#include "debtors/ClPayRpt.h"

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/tables/Clients.h"

namespace debtors {

namespace Clients = data::tables::Clients;

TClientPaymentsForm::TClientPaymentsForm()
    : ClientReportLayout(QStringLiteral("Client Invoices and Payments")) {
  using report::PrintContext;

  addClientReportHeader(
      *this, [this] { return busName_; }, QStringLiteral("Page No. : "));
  addClientReportTitle(*this, QStringLiteral("Client Invoices and Payments"),
                       [this] { return periodLine(PeriodWording::kPayments, choice); });
  report::Group& client = addClientLine(*this, [this](PrintContext& c) {
    openClient(c);
    return shown_;
  });

  const auto shown = [this] { return shown_; };
  addSection(*this, invoices_,
             invoicesSection(QStringLiteral("Invoice Details"), QStringLiteral("Total owing :")),
             shown);
  addSection(*this, receipts_, receiptsSection(), shown);

  report::Band& balance = addClientBalance(client, QStringLiteral("Client's Balance :"), shown,
                                          [this] { return invoices_.sum - receipts_.sum; });
  // The sums are added here, after the client's rows have been printed, because the next
  // openClient() restarts them. With 300.00 invoiced and 120.00 received the band shows 180.00,
  // dDebt grows by 300.00 and dPaid by 120.00.
  balance.afterPrint = [this](PrintContext&) {
    dDebt = common::roundCents(dDebt + invoices_.sum);
    dPaid = common::roundCents(dPaid + receipts_.sum);
  };

  addClientReportTotal(*this, QStringLiteral("Net amount owed :"),
                       [this] { return dDebt - dPaid; });
}

TClientPaymentsForm::~TClientPaymentsForm() = default;

void TClientPaymentsForm::openData() {
  // A layout can be rendered more than once, so totals from an earlier render must not carry over.
  dDebt = dPaid = 0;
  shown_ = false;
  openCompany();
  const QString coy = common::coyText(choice.iCoyCode);

  // One table, no sort: the query keeps record numbers and reads a client as a page needs it.
  openClients(QStringLiteral("CLICODE, CLIENTCOY, FULLNAME"), choice.bOneClient);

  invoices_.query.setSql(clientInvoicesSql(QStringLiteral("DUEDATE")));
  // Supplier refunds share the journal, and a supplier's code may be a client's.
  receipts_.query.setSql(clientReceiptsSql(
      {QStringLiteral("FROM TRANJOU T WHERE T.CLIENTCOY = :sClientCoy AND T.PAYEE = 'C'"),
       QStringLiteral("AND T.PAY_DATE BETWEEN :dFrom AND :dTo")}));
  invoices_.query.close();
  invoices_.query.setString(QStringLiteral("sCoyCode"), coy);
  for (ReportSection* s : {&invoices_, &receipts_}) {
    s->query.close();
    s->query.setDate(QStringLiteral("dFrom"), choice.start());
    s->query.setDate(QStringLiteral("dTo"), choice.dToDate);
  }
}

void TClientPaymentsForm::openClient(const report::PrintContext& c) {
  invoices_.query.setString(QStringLiteral("sCliCode"), c.text(Clients::CLICODE).trimmed());
  invoices_.open();
  shown_ = !invoices_.query.isEmpty();
  // The receipts query is left as it was, with the previous client's rows and sum, so whatever
  // reads it has to depend on shown_.
  if (!shown_) return;
  receipts_.query.setString(QStringLiteral("sClientCoy"), c.text(Clients::CLIENTCOY).trimmed());
  receipts_.open();
}

}  // namespace debtors
