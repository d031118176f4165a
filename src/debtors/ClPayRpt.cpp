#include "debtors/ClPayRpt.h"

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;

namespace {
const QString kInvDesc = QStringLiteral("INVDESC");
}  // namespace

TClientPaymentsForm::TClientPaymentsForm() : ClientReportLayout(QStringLiteral("Client Invoices and Payments")) {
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
             {.title = QStringLiteral("Invoice Details"),
              .amountHeading = QStringLiteral("Billed"),
              .dateHeading = QStringLiteral("Due date"),
              .footer = QStringLiteral("Total owing :"),
              .codeField = Debtors::INVOICENO,
              .descField = kInvDesc,
              .amountField = Debtors::AMOUNT,
              .dateField = Debtors::DUEDATE},
             shown);
  addSection(*this, receipts_,
             {.title = QStringLiteral("Payments "),
              .amountHeading = QStringLiteral("Paid"),
              .dateHeading = QStringLiteral("Pay Date"),
              .footer = QStringLiteral("Total Paid :"),
              .codeField = Tranjou::INVOICENO,
              .descField = kInvDesc,
              .amountField = Tranjou::AMOUNT,
              .dateField = Tranjou::PAY_DATE},
             shown);

  report::Band& balance = addClientBalance(client, QStringLiteral("Client's Balance :"), shown,
                                          [this] { return invoices_.sum - receipts_.sum; });
  balance.afterPrint = [this](PrintContext&) {
    dDebt = common::roundCents(dDebt + invoices_.sum);
    dPaid = common::roundCents(dPaid + receipts_.sum);
  };

  addClientReportTotal(*this, QStringLiteral("Net amount owed :"),
                       [this] { return dDebt - dPaid; });
}

TClientPaymentsForm::~TClientPaymentsForm() = default;

void TClientPaymentsForm::openData() {
  dDebt = dPaid = 0;
  shown_ = false;
  openCompany();
  const QString coy = common::coyText(choice.iCoyCode);

  // One table, no sort: the query keeps record numbers and reads a client as a page needs it.
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, CLIENTCOY, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode"),
                     choice.bOneClient
                         ? QStringLiteral("AND CLICODE = :sCliCode AND :sCliCode <> ''")
                         : QString()});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), coy);
  if (choice.bOneClient)
    ClientsQu_.setString(QStringLiteral("sCliCode"), choice.sCliCode.trimmed());
  ClientsQu_.open();

  invoices_.query.setSql(clientInvoicesSql(QStringLiteral("DUEDATE")));
  // Supplier refunds share the journal, and a supplier's code may be a client's.
  receipts_.query.setSql(
      {QStringLiteral("SELECT T.INVOICENO, T.AMOUNT, T.PAY_DATE,"),
       QStringLiteral("  (SELECT I.\"DESC\" FROM CBINVOICE I WHERE I.CLIENTCOY = T.CLIENTCOY"
                      " AND I.INVOICENO = T.INVOICENO LIMIT 1) AS INVDESC"),
       QStringLiteral("FROM TRANJOU T WHERE T.CLIENTCOY = :sClientCoy AND T.PAYEE = 'C'"),
       QStringLiteral("AND T.PAY_DATE BETWEEN :dFrom AND :dTo")});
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
  if (!shown_) return;
  receipts_.query.setString(QStringLiteral("sClientCoy"), c.text(Clients::CLIENTCOY).trimmed());
  receipts_.open();
}

}  // namespace debtors
