#include "debtors/ClPayRpt.h"

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;

namespace {
constexpr double kW = kClientReportWidth;
const QString kInvDesc = QStringLiteral("INVDESC");
}  // namespace

TClientPaymentsForm::TClientPaymentsForm() {
  reportTitle = QStringLiteral("Client Invoices and Payments");
  page.size = report::PageSetup::kLetter;
  previewMaximised = true;
  printIfEmpty = false;
  setDataSource(&clients_);
  beforeReport = [this] { openData(); };
  using report::PrintContext;

  addClientReportHeader(
      *this, [this] { return busName_; }, QStringLiteral("Page No. : "));
  report::Band& title = addTitle(16);
  title.addText({0, 0, kW, 7}, QStringLiteral("Client Invoices and Payments"), report::boldFont(14),
                Qt::AlignHCenter | Qt::AlignVCenter);
  title.addComputed(
      {0, 8, kW, 6},
      [this](const PrintContext&) { return periodLine(PeriodWording::kPayments, choice); }, {},
      Qt::AlignHCenter | Qt::AlignVCenter);

  report::Group& client = addGroup(Clients::CLICODE);
  report::Band& line = client.addHeader(9);
  line.addField({0, 2, 30, 6}, Clients::CLICODE, {}, report::boldFont(11));
  line.addField({32, 2, 140, 6}, Clients::FULLNAME, {}, report::boldFont(11));
  line.beforePrint = [this](PrintContext& c) {
    openClient(c);
    return shown_;
  };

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

  report::Band& balance = client.addFooter(10);
  balance.printWhen = [this](const PrintContext&) { return shown_; };
  balance.addLine({100, 1}, {kW, 1});
  balance.addText({40, 3, 80, 5}, QStringLiteral("Client's Balance :"), report::boldFont(),
                  Qt::AlignRight | Qt::AlignVCenter);
  balance.addComputed(
      {kClientAmountLeft, 3, 30, 5},
      [this](const PrintContext&) {
        return common::formatFloat(u"0.00", common::roundCents(invoices_.sum - receipts_.sum));
      },
      report::boldFont(), Qt::AlignRight | Qt::AlignVCenter);
  balance.afterPrint = [this](PrintContext&) {
    dDebt = common::roundCents(dDebt + invoices_.sum);
    dPaid = common::roundCents(dPaid + receipts_.sum);
  };

  report::Band& summary = addSummary(12);
  summary.addLine({0, 2}, {kW, 2});
  summary.addText({20, 4, 100, 6}, QStringLiteral("Net amount owed :"), report::boldFont(11),
                  Qt::AlignRight | Qt::AlignVCenter);
  summary.addComputed(
      {kClientAmountLeft, 4, 30, 6},
      [this](const PrintContext&) {
        return common::formatFloat(u"0.00", common::roundCents(dDebt - dPaid));
      },
      report::boldFont(11), Qt::AlignRight | Qt::AlignVCenter);
}

TClientPaymentsForm::~TClientPaymentsForm() = default;

void TClientPaymentsForm::openData() {
  dDebt = dPaid = 0;
  shown_ = false;
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, choice.iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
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

  invoices_.query.setSql(
      {QStringLiteral("SELECT D.INVOICENO, D.AMOUNT, D.DUEDATE,"),
       QStringLiteral("  (SELECT I.\"DESC\" FROM CBINVOICE I WHERE I.INVCLICOY = D.INVCLILNK"
                      " LIMIT 1) AS INVDESC"),
       QStringLiteral("FROM DEBTORS D WHERE D.CLICODE = :sCliCode AND D.COYCODE = :sCoyCode"),
       QStringLiteral("AND D.DUEDATE BETWEEN :dFrom AND :dTo ORDER BY D.DUEDATE")});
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
