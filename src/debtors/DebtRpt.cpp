/*
 * Builds a client balance report from four sections: invoices, receipts, write-offs and notes. The
 * constructor only lays out bands and hands them lambdas, which read the form's fields while the
 * report renders. openData clears the totals and prepares the four queries with company and
 * period; then openClient, called from the client line, adds the client code, opens them and works
 * out that client's figures. The client balance uses the current client's values, while the
 * closing total uses the d... fields that openClient adds up along the way.
 */
#include "debtors/DebtRpt.h"

#include "common/link_key.h"
#include "common/rounding.h"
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

// Only "DR" in capitals, ignoring outer spaces, counts as a debit. Other values, a blank one
// included, are treated as credits.
bool isDebit(const QVariant& crdr) { return crdr.toString().trimmed() == QStringLiteral("DR"); }

// Rounds after each addition so that binary remainders do not build up: 0.1 + 0.2 gives
// 0.30000000000000004, which goes back to 0.30 before the next row. A value that cannot be read as
// a number adds 0.
double sumOf(const data::Query& q, const QString& field) {
  double s = 0;
  for (int r = 0; r < q.rowCount(); ++r) s = common::roundCents(s + q.valueAt(r, field).toDouble());
  return s;
}
}  // namespace

TDebtorsBalanceForm::TDebtorsBalanceForm()
    : ClientReportLayout(QStringLiteral("Client Balances/Work-in-progress")) {
  using report::PrintContext;

  addClientReportHeader(
      *this, [this] { return QStringLiteral("Tarvex Korvin : ") + busName_; },
      QStringLiteral("Page : "));
  addClientReportTitle(*this, QStringLiteral("Client Balances/Work-in-progress"), [this] {
    return periodLine(PeriodWording::kOneClientBalance, choice);
  });
  // openClient has to run before hasDue_ is returned, because it opens this client's queries and
  // sets the flag. The sections and the balance that follow rely on that work.
  report::Group& client = addClientLine(*this, [this](PrintContext& c) {
    openClient(c);
    return hasDue_;
  });

  // The sections get a condition that never fails, unlike the client line and the balance, which
  // depend on hasDue_.
  const auto always = [] { return true; };
  SectionDef invoices =
      invoicesSection(QStringLiteral("Invoices"), QStringLiteral("Total billed :"));
  invoices.amountHeading = QStringLiteral("Invoice Amount");
  invoices.dateHeading = QStringLiteral("Invoice date");
  invoices.dateFormat = QStringLiteral("dd mmmm yyyy");
  addSection(*this, invoices_, invoices, always);
  SectionDef receipts = receiptsSection();
  receipts.amountHeading = QStringLiteral("Amount paid");
  receipts.dateFormat = QStringLiteral("dd mmmm yyyy");
  addSection(*this, receipts_, receipts, always);
  addSection(*this, writeOffs_,
             {.title = QStringLiteral("Write Offs "),
              .amountHeading = QStringLiteral("Amount Written Off"),
              .dateHeading = QStringLiteral("Entry Date"),
              .footer = QStringLiteral("Total Written off :"),
              .codeField = Writeoff::INVOICENO,
              .descField = Writeoff::NARRATIVE,
              .amountField = Writeoff::AMOUNT,
              .dateField = Writeoff::ENT_DATE,
              .amountFormat = QStringLiteral("0.00"),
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
                    // The sign is turned for print only. openClient keeps debits_ as a positive
                    // sum, which is why the balance below adds it.
                    const double a = c.number(CBNotes::CRDRAMOUNT);
                    return isDebit(c.value(CBNotes::CRDR)) ? -a : a;
                  }},
             always);

  // With invoices 500, credits 50, debits 20, receipts 100 and write-offs 30 the balance is 500 -
  // 50 + 20 - (100 + 30) = 340. The lambda captures this, not the values, so it sees the client
  // being printed.
  addClientBalance(
      client, QStringLiteral("Balance :"), [this] { return hasDue_; },
      [this] { return invoices_.sum - credits_ + debits_ - (receipts_.sum + writeOffs_.sum); });
  // The same sum over the whole run, grouped differently: 500 + 20 - (100 + 30 + 50) is again 340
  // for that one client.
  addClientReportTotal(*this, QStringLiteral("Total Net Debt Balance"), [this] {
    return dBilled + dDebits - (dPaid + dWrittenOff + dCredits);
  });
}

TDebtorsBalanceForm::~TDebtorsBalanceForm() = default;

// Prepares a render without opening the section queries, as no client is known yet. The totals
// start from 0 here because the same form can render more than once, and old sums would otherwise
// be added to new ones.
void TDebtorsBalanceForm::openData() {
  dBilled = dPaid = dWrittenOff = dCredits = dDebits = 0;
  credits_ = debits_ = 0;
  hasDue_ = false;
  openCompany();
  const QString coy = common::coyText(choice.iCoyCode);

  openClients(QStringLiteral("CLICODE, FULLNAME"), choice.bOneClient, QStringLiteral("FULLNAME"));

  invoices_.query.setSql(clientInvoicesSql(QStringLiteral("DUEDATE")));
  // Supplier refunds share the journal, and a supplier's code may be a client's.
  receipts_.query.setSql(clientReceiptsSql(
      {QStringLiteral("FROM TRANJOU T WHERE T.CLICODE = :sCliCode AND T.COYCODE = :sCoyCode"),
       QStringLiteral("AND T.PAYEE = 'C' AND T.PAY_DATE BETWEEN :dFrom AND :dTo"),
       QStringLiteral("ORDER BY T.PAY_DATE")}));
  writeOffs_.query.setSql(
      {QStringLiteral("SELECT INVOICENO, NARRATIVE, AMOUNT, ENT_DATE FROM WRITEOFF"),
       QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode"),
       QStringLiteral("AND ENT_DATE BETWEEN :dFrom AND :dTo ORDER BY ENT_DATE")});
  // DESC is a reserved word in SQL, so the column name has to stay in quotes.
  notes_.query.setSql(
      {QStringLiteral("SELECT INVCODLINE, \"DESC\", CRDR, CRDRAMOUNT, CRDR_DATE FROM CBNOTES"),
       QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode"),
       QStringLiteral("AND CRDR_DATE BETWEEN :dFrom AND :dTo ORDER BY CRDR_DATE")});
  // The loop binds the same names in all four queries, so their SQL must go on using :sCoyCode,
  // :dFrom and :dTo. These hold for the whole render; only :sCliCode changes, in openClient.
  for (ReportSection* s : {&invoices_, &receipts_, &writeOffs_, &notes_}) {
    s->query.close();
    s->query.setString(QStringLiteral("sCoyCode"), coy);
    s->query.setDate(QStringLiteral("dFrom"), choice.start());
    s->query.setDate(QStringLiteral("dTo"), choice.dToDate);
  }
}

// Runs for each client row: reopens the four queries for that code, splits the notes into credits
// and debits, then adds the client to the totals of the run.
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
    // The reference selects which sum the note goes to, so one rounding line serves both. Notes CR
    // 50, DR 20 and CR 5 end as credits_ 55 and debits_ 20.
    double& kind = isDebit(notes_.query.valueAt(r, CBNotes::CRDR)) ? debits_ : credits_;
    kind = common::roundCents(kind + a);
  }
  // Added whether or not hasDue_ is set. A client with no invoice due but a receipt of 40 prints
  // no balance, yet raises dPaid by 40 and so lowers the closing total by 40. The sums come
  // straight from the query rows, not from the sections' own sum.
  dBilled = common::roundCents(dBilled + sumOf(invoices_.query, Debtors::AMOUNT));
  dPaid = common::roundCents(dPaid + sumOf(receipts_.query, Tranjou::AMOUNT));
  dWrittenOff = common::roundCents(dWrittenOff + sumOf(writeOffs_.query, Writeoff::AMOUNT));
  dCredits = common::roundCents(dCredits + credits_);
  dDebits = common::roundCents(dDebits + debits_);
}

}  // namespace debtors
