#include "debtors/DebtRpt.h"

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"

namespace debtors {

namespace CBNotes = data::tables::CBNotes;
namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {
constexpr double kW = kClientReportWidth;
const QString kInvDesc = QStringLiteral("INVDESC");

bool isDebit(const QVariant& crdr) { return crdr.toString().trimmed() == QStringLiteral("DR"); }

double sumOf(const data::Query& q, const QString& field) {
  double s = 0;
  for (int r = 0; r < q.rowCount(); ++r) s = common::roundCents(s + q.valueAt(r, field).toDouble());
  return s;
}
}  // namespace

TDebtorsBalanceForm::TDebtorsBalanceForm() {
  reportTitle = QStringLiteral("Client Balances/Work-in-progress");
  page.size = report::PageSetup::kLetter;
  previewMaximised = true;
  printIfEmpty = false;
  setDataSource(&clients_);
  beforeReport = [this] { openData(); };
  using report::PrintContext;

  addClientReportHeader(
      *this, [this] { return QStringLiteral("Tarvex Korvin : ") + busName_; },
      QStringLiteral("Page : "));
  report::Band& title = addTitle(16);
  title.addText({0, 0, kW, 7}, QStringLiteral("Client Balances/Work-in-progress"),
                report::boldFont(14), Qt::AlignHCenter | Qt::AlignVCenter);
  title.addComputed(
      {0, 8, kW, 6},
      [this](const PrintContext&) { return periodLine(PeriodWording::kOneClientBalance, choice); },
      {}, Qt::AlignHCenter | Qt::AlignVCenter);

  report::Group& client = addGroup(Clients::CLICODE);
  report::Band& line = client.addHeader(9);
  line.addField({0, 2, 30, 6}, Clients::CLICODE, {}, report::boldFont(11));
  line.addField({32, 2, 140, 6}, Clients::FULLNAME, {}, report::boldFont(11));
  line.beforePrint = [this](PrintContext& c) {
    openClient(c);
    return hasDue_;
  };

  const auto always = [] { return true; };
  addSection(*this, invoices_,
             {.title = QStringLiteral("Invoices"),
              .amountHeading = QStringLiteral("Invoice Amount"),
              .dateHeading = QStringLiteral("Invoice date"),
              .footer = QStringLiteral("Total billed :"),
              .codeField = Debtors::INVOICENO,
              .descField = kInvDesc,
              .amountField = Debtors::AMOUNT,
              .dateField = Debtors::DUEDATE,
              .dateFormat = QStringLiteral("dd mmmm yyyy")},
             always);
  addSection(*this, receipts_,
             {.title = QStringLiteral("Payments "),
              .amountHeading = QStringLiteral("Amount paid"),
              .dateHeading = QStringLiteral("Pay Date"),
              .footer = QStringLiteral("Total Paid :"),
              .codeField = Tranjou::INVOICENO,
              .descField = kInvDesc,
              .amountField = Tranjou::AMOUNT,
              .dateField = Tranjou::PAY_DATE,
              .dateFormat = QStringLiteral("dd mmmm yyyy")},
             always);
  addSection(*this, writeOffs_,
             {.title = QStringLiteral("Write Offs "),
              .amountHeading = QStringLiteral("Amount Written Off"),
              .dateHeading = QStringLiteral("Entry Date"),
              .footer = QStringLiteral("Total Written off :"),
              .codeField = Writeoff::INVOICENO,
              .descField = Writeoff::NARRATIVE,
              .amountField = Writeoff::AMOUNT,
              .dateField = Writeoff::ENT_DATE,
              .amountFormat = QStringLiteral("00.00"),
              .dateFormat = QStringLiteral("dd mmmm yyyy")},
             always);
  addSection(*this, notes_,
             {.title = QStringLiteral("Credits/Debits"),
              .amountHeading = QStringLiteral("Credit/Debit Amount"),
              .dateHeading = QStringLiteral("Credit/Debit Date"),
              .footer = QStringLiteral("Total Credits/Debits"),
              .codeField = CBNotes::INVCODLINE,
              .descField = CBNotes::DESC,
              .amountField = CBNotes::CRDRAMOUNT,
              .dateField = CBNotes::CRDR_DATE,
              .dateFormat = QStringLiteral("dd mmmm yyyy"),
              .amount =
                  [](const PrintContext& c) {
                    const double a = c.number(CBNotes::CRDRAMOUNT);
                    return isDebit(c.value(CBNotes::CRDR)) ? -a : a;
                  }},
             always);

  report::Band& balance = client.addFooter(10);
  balance.printWhen = [this](const PrintContext&) { return hasDue_; };
  balance.addLine({100, 1}, {kW, 1});
  balance.addText({40, 3, 80, 5}, QStringLiteral("Balance :"), report::boldFont(),
                  Qt::AlignRight | Qt::AlignVCenter);
  balance.addComputed(
      {kClientAmountLeft, 3, 30, 5},
      [this](const PrintContext&) {
        return common::formatFloat(u"0.00", common::roundCents(invoices_.sum - credits_ + debits_ -
                                                               (receipts_.sum + writeOffs_.sum)));
      },
      report::boldFont(), Qt::AlignRight | Qt::AlignVCenter);

  report::Band& summary = addSummary(12);
  summary.addLine({0, 2}, {kW, 2});
  summary.addText({20, 4, 100, 6}, QStringLiteral("Total Net Debt Balance"), report::boldFont(11),
                  Qt::AlignRight | Qt::AlignVCenter);
  summary.addComputed(
      {kClientAmountLeft, 4, 30, 6},
      [this](const PrintContext&) {
        return common::formatFloat(
            u"0.00", common::roundCents(dBilled + dDebits - (dPaid + dWrittenOff + dCredits)));
      },
      report::boldFont(11), Qt::AlignRight | Qt::AlignVCenter);
}

TDebtorsBalanceForm::~TDebtorsBalanceForm() = default;

void TDebtorsBalanceForm::openData() {
  dBilled = dPaid = dWrittenOff = dCredits = dDebits = 0;
  credits_ = debits_ = 0;
  hasDue_ = false;
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, choice.iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  const QString coy = common::coyText(choice.iCoyCode);

  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode"),
                     choice.bOneClient
                         ? QStringLiteral("AND CLICODE = :sCliCode AND :sCliCode <> ''")
                         : QString(),
                     QStringLiteral("ORDER BY FULLNAME")});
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
       QStringLiteral("FROM TRANJOU T WHERE T.CLICODE = :sCliCode AND T.COYCODE = :sCoyCode"),
       QStringLiteral("AND T.PAYEE = 'C' AND T.PAY_DATE BETWEEN :dFrom AND :dTo"),
       QStringLiteral("ORDER BY T.PAY_DATE")});
  writeOffs_.query.setSql(
      {QStringLiteral("SELECT INVOICENO, NARRATIVE, AMOUNT, ENT_DATE FROM WRITEOFF"),
       QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode"),
       QStringLiteral("AND ENT_DATE BETWEEN :dFrom AND :dTo ORDER BY ENT_DATE")});
  notes_.query.setSql(
      {QStringLiteral("SELECT INVCODLINE, \"DESC\", CRDR, CRDRAMOUNT, CRDR_DATE FROM CBNOTES"),
       QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode"),
       QStringLiteral("AND CRDR_DATE BETWEEN :dFrom AND :dTo ORDER BY CRDR_DATE")});
  for (ReportSection* s : {&invoices_, &receipts_, &writeOffs_, &notes_}) {
    s->query.close();
    s->query.setString(QStringLiteral("sCoyCode"), coy);
    s->query.setDate(QStringLiteral("dFrom"), choice.start());
    s->query.setDate(QStringLiteral("dTo"), choice.dToDate);
  }
}

void TDebtorsBalanceForm::openClient(const report::PrintContext& c) {
  const QString code = c.text(Clients::CLICODE).trimmed();
  for (ReportSection* s : {&invoices_, &receipts_, &writeOffs_, &notes_}) {
    s->query.setString(QStringLiteral("sCliCode"), code);
    s->open();
  }
  hasDue_ = !invoices_.query.isEmpty();
  credits_ = debits_ = 0;
  for (int r = 0; r < notes_.query.rowCount(); ++r) {
    const double a = common::roundCents(notes_.query.valueAt(r, CBNotes::CRDRAMOUNT).toDouble());
    double& kind = isDebit(notes_.query.valueAt(r, CBNotes::CRDR)) ? debits_ : credits_;
    kind = common::roundCents(kind + a);
  }
  dBilled = common::roundCents(dBilled + sumOf(invoices_.query, Debtors::AMOUNT));
  dPaid = common::roundCents(dPaid + sumOf(receipts_.query, Tranjou::AMOUNT));
  dWrittenOff = common::roundCents(dWrittenOff + sumOf(writeOffs_.query, Writeoff::AMOUNT));
  dCredits = common::roundCents(dCredits + credits_);
  dDebits = common::roundCents(dDebits + debits_);
}

}  // namespace debtors
