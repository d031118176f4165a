/*
 * Lays out and feeds a report of client balances with sections for invoices, receipts, credits and
 * refunds. The constructor only declares the bands, whose lambdas run at print time; openData
 * resets the totals and prepares the queries for a render, and openClient runs them for the client
 * whose line is reached. shown_ is the shared switch: openClient sets it from the invoices, and it
 * decides whether that client's line, sections and balance print.
 */
#include "debtors/CBClBalRpt.h"

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Clients.h"

namespace debtors {

namespace CBChhdr = data::tables::CBChhdr;
namespace CBNotes = data::tables::CBNotes;
namespace Clients = data::tables::Clients;

namespace {
const QString kChqDesc = QStringLiteral("CHQDESC");
}  // namespace

TClientBalancesForm::TClientBalancesForm()
    : ClientReportLayout(QStringLiteral("Client Balances")) {
  using report::PrintContext;

  addClientReportHeader(
      *this, [this] { return QStringLiteral("Tarvex Korvin : ") + busName_; },
      QStringLiteral("Page : "));
  addClientReportTitle(*this, QStringLiteral("Client Balances"), [this] {
    return periodLine(PeriodWording::kAllClientsBalance, choice);
  });
  // openClient runs inside the line's own condition, so shown_ and the section data are settled
  // before the bands below ask for them.
  report::Group& client = addClientLine(*this, [this](PrintContext& c) {
    openClient(c);
    return shown_;
  });

  const auto shown = [this] { return shown_; };
  addSection(*this, invoices_,
             invoicesSection(QStringLiteral("Invoices"), QStringLiteral("Total billed :")), shown);
  addSection(*this, receipts_, receiptsSection(), shown);
  addSection(*this, credits_,
             {.title = QStringLiteral("Credits "),
              .amountHeading = QStringLiteral("Amount"),
              .dateHeading = QStringLiteral("Date"),
              .footer = QStringLiteral("Total credits :"),
              .codeField = CBNotes::INVCODLINE,
              .descField = CBNotes::DESC,
              .amountField = CBNotes::CRDRAMOUNT,
              .dateField = CBNotes::CRDR_DATE},
             shown);
  addSection(*this, refunds_,
             {.title = QStringLiteral("Refunds :"),
              .amountHeading = QStringLiteral("Amount"),
              .dateHeading = QStringLiteral("Date"),
              .footer = QStringLiteral("Total refunds :"),
              .codeField = CBChhdr::CHEQUENO,
              .descField = kChqDesc,
              .amountField = CBChhdr::AMOUNT,
              .dateField = CBChhdr::CHQDATE},
             shown);

  report::Band& balance =
      addClientBalance(client, QStringLiteral("Client's Balance :"), shown, [this] {
        return invoices_.sum - (receipts_.sum + credits_.sum + refunds_.sum);
      });
  // Adds a client once its balance has printed. One billed 500.00 with credits of 50.00, receipts
  // of 200.00 and no refunds adds 450.00 to dDebt and 200.00 to dPaid, so the last line grows by
  // 250.00, the balance just shown. Rounding at each step keeps fractions of a cent from building
  // up.
  balance.afterPrint = [this](PrintContext&) {
    dDebt = common::roundCents(dDebt + invoices_.sum - (credits_.sum + refunds_.sum));
    dPaid = common::roundCents(dPaid + receipts_.sum);
  };

  addClientReportTotal(*this, QStringLiteral("Net amount outstanding :"),
                       [this] { return dDebt - dPaid; });
}

TClientBalancesForm::~TClientBalancesForm() = default;

void TClientBalancesForm::openData() {
  // The same layout can be rendered again, and without this reset a second render would add to the
  // totals of the first.
  dDebt = dPaid = 0;
  shown_ = false;
  openCompany();
  const QString coy = common::coyText(choice.iCoyCode);

  // One table, no sort: the query keeps record numbers and reads a client as a page needs it.
  openClients(QStringLiteral("CLICODE, CLIENTCOY, FULLNAME"), false);

  invoices_.query.setSql(clientInvoicesSql(QStringLiteral("ENTRYDATE")));
  // Supplier refunds share the journal, and a supplier's code may be a client's.
  receipts_.query.setSql(clientReceiptsSql(
      {QStringLiteral("FROM TRANJOU T WHERE T.CLIENTCOY = :sClientCoy AND T.PAYEE = 'C'")}));
  // Debit notes are left out by the CRDR test, and BETWEEN takes in both end dates. DESC is quoted
  // because it is an SQL keyword.
  credits_.query.setSql(
      {QStringLiteral("SELECT INVCODLINE, \"DESC\", CRDRAMOUNT, CRDR_DATE FROM CBNOTES"),
       QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode AND CRDR = 'CR'"),
       QStringLiteral("AND CRDR_DATE BETWEEN :dFrom AND :dTo ORDER BY CRDR_DATE")});
  // The subquery yields at most one narrative per cheque. A plain join would repeat the cheque,
  // and its amount in the total, for each detail line.
  refunds_.query.setSql(
      {QStringLiteral("SELECT H.CHEQUENO, H.AMOUNT, H.CHQDATE,"),
       QStringLiteral("  (SELECT Q.NARRATIVE FROM CBCHQDET Q WHERE Q.CHQSUPLNK = H.CHQSUPLNK"
                      " LIMIT 1) AS CHQDESC"),
       QStringLiteral("FROM CBCHHDR H WHERE H.CLICODE = :sCliCode AND H.COYCODE = :sCoyCode"),
       QStringLiteral("AND H.CHQDATE BETWEEN :dFrom AND :dTo ORDER BY H.CHQDATE")});
  // Receipts stay out of this loop because their condition has no period: they count whatever
  // their date.
  for (ReportSection* s : {&invoices_, &credits_, &refunds_}) {
    s->query.close();
    s->query.setString(QStringLiteral("sCoyCode"), coy);
    s->query.setDate(QStringLiteral("dFrom"), choice.start());
    s->query.setDate(QStringLiteral("dTo"), choice.dToDate);
  }
  receipts_.query.close();
}

void TClientBalancesForm::openClient(const report::PrintContext& c) {
  const QString code = c.text(Clients::CLICODE).trimmed();
  invoices_.query.setString(QStringLiteral("sCliCode"), code);
  // Invoices are opened first because they alone decide whether the client appears. Without any,
  // the other three queries are not run and may still hold an earlier client's rows, which shown_
  // keeps off the page.
  invoices_.open();
  shown_ = !invoices_.query.isEmpty();
  if (!shown_) return;
  receipts_.query.setString(QStringLiteral("sClientCoy"), c.text(Clients::CLIENTCOY).trimmed());
  for (ReportSection* s : {&credits_, &refunds_})
    s->query.setString(QStringLiteral("sCliCode"), code);
  for (ReportSection* s : {&receipts_, &credits_, &refunds_}) s->open();
}

}  // namespace debtors
