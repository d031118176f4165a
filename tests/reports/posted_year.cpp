/*
 * Posts one company's trading year into an empty data folder through the cashbook, invoicing,
 * orders, debtors and GST rules, and hands back the six returns filed on the way. The set-up runs
 * first, since the later steps name the accounts, clients, supplier and stock it stores. The books
 * are the shared state: the helpers write to them through one connection, and invoice numbers run
 * on from step to step. Moving a posting across a filing or another invoice can therefore change a
 * return or fail a step.
 */
#include "posted_year.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "cashbook/BankRules.h"
#include "cashbook/RecurRules.h"
#include "data/company.h"
#include "data/connection.h"
#include "debtors/ClientNoteRules.h"
#include "gst/GstFiling.h"
#include "gst/JournalRules.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/LinePricing.h"
#include "invoicing/RecurInvoiceRules.h"
#include "orders/ClientOrderRules.h"
#include "orders/OrderRules.h"
#include "posting_steps.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace reports::testing {

// Not an unnamed namespace: the test folder builds its files together.
namespace year {

using posting::require;

// The posting steps take no company and post for company 1 themselves, and the joined keys below
// spell the 1 out (TAP-1, 1-TIMBER), so this has to stay 1 for the rows to meet.
constexpr int kYearCoy = 1;

// One line as the caller of invoice() writes it. Whether stockNo is null gives the stock flag that
// both the charge and the GST calculation take.
struct InvoiceLine {
  const char* stockNo;  // null: a general line
  const char* desc;
  double quantity;
  double unitPrice;  // GST exclusive, as the company's settings give prices
};

// The billing window's invoice, typed on `typed`: the next number, the header and its lines,
// each priced as the line window prices it.
void invoice(data::Connection& conn, const char* number, const char* client, QDate billed,
             QDate typed, QDate due, std::initializer_list<InvoiceLine> lines) {
  const QString cli = QString::fromLatin1(client);
  const QString no = QString::fromLatin1(number);
  // Takes the next number from the books and holds it against the one the caller expects. With
  // LASTINV at 1000 the first call must give 1001; the order and the recurring run use up 1002 and
  // 1004, so a call made out of turn fails here.
  const std::optional<qint64> taken = invoicing::takeInvoiceNumber(conn, kYearCoy);
  require(taken && QString::number(*taken) == no, number);
  invoicing::HeaderValues header;
  header.billingDate = billed;
  header.dueDate = due;
  header.desc = QStringLiteral("Plumbing supplies");
  // The day of entry is kept apart from the billing date: 1001 is billed on 20 April and typed on
  // 12 May. The lines get the same day as the header.
  header.today = typed;
  require(invoicing::addInvoiceHeader(conn, kYearCoy, cli, no, header).refusal ==
              invoicing::HeaderRefusal::kNone,
          number);
  const std::optional<data::Company> company = data::readCompany(conn, kYearCoy);
  require(company.has_value(), "the company");
  // require returns nothing to act on, so a missing company is tested for again before it is
  // dereferenced.
  if (!company) return;
  const invoicing::LinePricing pricing(*company, false);
  for (const InvoiceLine& l : lines) {
    const bool stock = l.stockNo != nullptr;
    invoicing::LineValues line;
    line.coyCode = kYearCoy;
    line.cliCode = cli;
    line.invoiceNo = no;
    line.desc = QString::fromLatin1(l.desc);
    line.stockNo = stock ? QString::fromLatin1(l.stockNo) : QString();
    line.stockLine = stock;
    line.quantity = l.quantity;
    line.unitPrice = l.unitPrice;
    // The GST is worked from the line's charge, not from its unit price. On 1001, 2 TAP at 20.00
    // and the fitting at 100.00 make 140.00, with 21.00 GST 161.00.
    line.charge = pricing.calcCharge(stock, l.quantity, l.unitPrice, 0);
    line.gst = pricing.lineGst(stock, line.charge);
    line.today = typed;
    require(invoicing::saveInvoiceLine(conn, line).refusal == invoicing::LineRefusal::kNone,
            number);
  }
}

// Adds an active stock item directly as a table row. The opening counts cover what the year sells:
// 7 of 20 TAP and 4 of 10 VALVE.
void item(testsupport::DataFolder& df, const char* code, const char* desc, double buy,
          double retail, double inStock) {
  df.addRow("Materials", {{"COYCODE", kYearCoy},
                          {"MATCODE", code},
                          {"MATCODECOY", QString::fromLatin1(code) + QStringLiteral("-1")},
                          {"MATACTIVE", 1},
                          {"MATDESC", desc},
                          {"MATBUY", buy},
                          {"MATPRICE", retail},
                          {"NOITEMS", inStock}});
}

// The return of the period as the return window calculates and files it.
gst::ReturnFigures fileReturn(data::Connection& conn, QDate from, QDate to, double box9 = 0,
                              double adjustment = 0) {
  // Both adjustments go into the calculation and are not added to the boxes afterwards. The fourth
  // return alone passes them; the others leave them at zero.
  const gst::ReturnInput input{
      .coyCode = kYearCoy, .period = {from, to}, .box9 = box9, .manualAdjustment = adjustment};
  const gst::ReturnFigures figures = gst::calculateReturn(conn, input);
  gst::FilingInput filing;
  filing.coyCode = kYearCoy;
  // The filed and the calculated period come from one input, and the boxes and sources from one
  // calculation, so the two calls must stay together with no posting between them.
  filing.period = input.period;
  filing.boxes = figures.boxes;
  filing.calculatedPeriod = input.period;
  filing.calculatedSources = figures.sources;
  require(gst::fileReturn(conn, filing).refusal == gst::FilingRefusal::kNone, "filing a return");
  return figures;
}

void setUp(testsupport::DataFolder& df, data::Connection& conn) {
  testsupport::updateRows("CBCntrl", "COYCODE", kYearCoy,
                          {{"BUSNAME", "Kauri Trade Ltd"},
                           {"GSTENABLED", 1},
                           {"GSTPERCENT", 15.0},
                           {"GSTTYPE", "P"},
                           {"GSTPERIOD", 2},
                           {"GSTEXCL", 1},
                           {"USETABLE1", 1},
                           {"LASTINV", 1000}});
  df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}});
  cashbook::BankAccountValues bank;
  bank.coyCode = kYearCoy;
  bank.bankCode = QStringLiteral("010203");
  bank.acctNo = QStringLiteral("1111111-00");
  bank.description = QStringLiteral("Cheque account");
  bank.lastRefNo = 100;
  bank.lastChq = 500;
  bank.isDefault = true;
  require(cashbook::storeBankAccount(conn, bank, true) == cashbook::AccountRefusal::kNone,
          "the bank account");
  // Dated the day before the year begins, so the 2,000.00 is brought forward and is no movement of
  // the year. It names the bank account by code and number, so that is stored first.
  require(cashbook::storeOpeningBalance(
              conn, {kYearCoy, bank.bankCode, bank.acctNo, 2000.00, QDate(2025, 3, 31)}, true) ==
              cashbook::OpeningRefusal::kNone,
          "the opening balance");
  posting::account(conn, "SALES", "INC", true, true, {});
  posting::account(conn, "INTEREST", "INC", false, false, {});
  posting::account(conn, "PURCHASES", "EXP", true, true, {});
  posting::account(conn, "FREIGHT", "EXP", true, true, {});
  posting::account(conn, "BANKFEES", "EXP", false, false, {});
  require(
      gst::storeJournalAccount(conn, kYearCoy, {QStringLiteral("ADJ"), QStringLiteral("Adjust")},
                               true) == gst::JournalAccountRefusal::kNone,
      "the journal account");
  posting::party(df, "BUILD", "Build Right Ltd");
  posting::party(df, "HOME", "Home Owner");
  df.addRow("CBSupp", {{"COYNO", kYearCoy},
                       {"SUPPCODE", "TIMBER"},
                       {"SUPPCOY", "1-TIMBER"},
                       {"BUSNAME", "Timber Co"},
                       {"GSTREG", 1},
                       {"SUPTRNO", "0"}});
  df.addRow("StkCntrl", {{"COYCODE", kYearCoy}, {"LASTSTKORD", 200}});
  item(df, "TAP", "Mixer tap", 10.00, 20.00, 20);
  item(df, "VALVE", "Pressure valve", 40.00, 60.00, 10);
}

// BUILD's order of 3 VALVE at 55.00, provided on the 15th, invoiced as the order window invoices
// it, typed on 14 July.
void orderInvoice(data::Connection& conn) {
  const std::optional<qint64> number = orders::takeOrderNumber(conn, kYearCoy);
  require(number.has_value(), "numbering the order");
  if (!number) return;
  orders::ClientOrderHeader h;
  h.coyCode = kYearCoy;
  h.orderNo = QString::number(*number);
  h.cliCode = QStringLiteral("BUILD");
  h.desc = QStringLiteral("Site valves");
  h.orderDate = QDate(2025, 6, 15);
  h.dueDate = QDate(2025, 6, 30);
  const orders::ClientOrderOutcome header = orders::saveClientOrderHeader(conn, h);
  require(header.refusal == orders::ClientOrderRefusal::kNone, "the client order");
  // header.recno ties the line to the order just saved, so the header has to be stored before it.
  require(orders::saveClientOrderLine(
              conn, kYearCoy,
              {header.recno, 0, QStringLiteral("VALVE"), QStringLiteral("Valve"), 3, 55.00, 3})
                  .refusal == orders::ClientOrderRefusal::kNone,
          "the order line");
  const std::optional<data::Company> company = data::readCompany(conn, kYearCoy);
  require(company.has_value(), "the company");
  if (!company) return;
  orders::ClientOrderInvoice v;
  v.coyCode = kYearCoy;
  v.orderNo = h.orderNo;
  v.cliCode = h.cliCode;
  v.pricing = invoicing::LinePricing(*company, false);
  v.billingDate = QDate(2025, 6, 30);
  v.dueDate = QDate(2025, 7, 31);
  v.desc = h.desc;
  v.today = QDate(2025, 7, 14);
  // 3 at 55.00 is 165.00, with 24.75 GST 189.75, which is what BUILD pays on 15 August. The price
  // is given here again because the item's own retail price is 60.00.
  v.lines = {{QStringLiteral("VALVE"), QStringLiteral("Valve"), 3, 55.00, 0}};
  const orders::ClientInvoiceOutcome made = orders::invoiceClientOrder(conn, v);
  require(made.refusal == orders::ClientOrderRefusal::kNone && made.invoiceNo == u"1002",
          "the order's invoice 1002");
}

// The monthly maintenance schedule copying 1003, one run from 1 September, run on 10 October.
void lateRecurringRun(data::Connection& conn) {
  // The amount includes GST: 200.00 plus 30.00, the same as invoice 1003, which postYear stores
  // before this runs.
  invoicing::RecurInvoiceValues v;
  v.coyCode = kYearCoy;
  v.cliCode = QStringLiteral("BUILD");
  v.invoiceNo = QStringLiteral("1003");
  v.descr = QStringLiteral("Maintenance");
  v.amount = 230.00;
  v.gst = 30.00;
  v.nextRun = QDate(2025, 9, 1);
  v.dueBase = QDate(2025, 9, 1);
  const invoicing::RecurInvoiceOutcome stored = invoicing::storeRecurInvoice(conn, v, 0);
  require(stored.refusal == invoicing::RecurInvoiceRefusal::kNone, "the schedule");
  // Monthly on the 1st, limited to a single run, so one call below makes the one invoice expected.
  cashbook::Schedule s;
  s.kind = cashbook::ScheduleKind::kFixedNumber;
  s.runDay = 1;
  s.runMonths = 1;
  s.numTrans = 1;
  require(invoicing::storeRecurInvoiceSchedule(conn, stored.recno, s, true) ==
              cashbook::ScheduleRefusal::kNone,
          "the schedule's frequency");
  // The scheduled day, 1 September, and the day of the run, 10 October, fall in different return
  // periods.
  const invoicing::RecurRunResult run =
      invoicing::runRecurringInvoice(conn, kYearCoy, stored.recno, QDate(2025, 10, 10));
  require(run.failed == invoicing::RecurRunStep::kNone && run.invoiceNo == u"1004",
          "the recurring run's invoice 1004");
}

// The first pass saves the debit to FREIGHT and the second the credit to PURCHASES, 50.00 each, so
// the journal balances and total expenses stay the same.
void journal(data::Connection& conn) {
  for (const bool credit : {false, true}) {
    gst::JournalEntryValues e;
    e.journalCode = QStringLiteral("ADJ");
    e.credit = credit;
    e.acctCode = QString::fromLatin1(credit ? "PURCHASES" : "FREIGHT");
    e.description = QStringLiteral("Freight charged as purchases");
    e.date = QDate(2025, 8, 31);
    e.amount = 50.00;
    require(gst::saveJournalEntry(conn, kYearCoy, e, 0).refusal == gst::JournalEntryRefusal::kNone,
            "a journal entry");
  }
  // Posts by journal code and not entry by entry, so both sides have to be saved first.
  require(gst::postJournal(conn, kYearCoy, QStringLiteral("ADJ")).refusal ==
              gst::JournalPostRefusal::kNone,
          "posting the journal");
}

}  // namespace year

// Goes through the year one return at a time: post the period's documents, file, go on. Steps are
// not sorted by document date: S100 of 5 May precedes invoice 1001, dated 20 April but typed 12
// May.
PostedYear postYear(testsupport::DataFolder& df, data::Connection& conn) {
  using banking::PayType;
  using cashbook::BankTranType;
  using posting::charge;
  using posting::payment;
  using posting::receipt;
  using posting::register_;
  year::setUp(df, conn);
  PostedYear out;

  // April and May, payments basis.
  register_(conn, BankTranType::kDeposit, "SALES", QDate(2025, 4, 10), 460.00, 60.00);
  // Paid only on 10 June, so the charge and its payment lie on either side of the first filing. At
  // 15 % the GST in an inclusive amount is 3/23 of it: 690.00 x 3 / 23 = 90.00.
  charge(conn, "S100", QDate(2025, 5, 5), "PURCHASES", 690.00, 90.00);
  year::invoice(conn, "1001", "HOME", QDate(2025, 4, 20), QDate(2025, 5, 12), QDate(2025, 5, 20),
                {{"TAP", "Mixer tap", 2, 20.00}, {nullptr, "Fitting", 1, 100.00}});
  // Part of the 161.00 billed; the other 46.00 comes on 5 July, after the first return is filed.
  receipt(conn, "HOME", "1001", QDate(2025, 5, 25), 115.00, 15.00);
  register_(conn, BankTranType::kWithdrawal, "BANKFEES", QDate(2025, 5, 31), 10.00, 0);
  out.returns[0] = year::fileReturn(conn, QDate(2025, 4, 1), QDate(2025, 5, 31));

  // June and July.
  payment(conn, PayType::kCheque, "TIMBER", QDate(2025, 6, 10), "PURCHASES", 690.00, 90.00, "S100");
  year::orderInvoice(conn);
  register_(conn, BankTranType::kDeposit, "SALES", QDate(2025, 7, 1), 230.00, 30.00);
  receipt(conn, "HOME", "1001", QDate(2025, 7, 5), 46.00, 6.00);
  out.returns[1] = year::fileReturn(conn, QDate(2025, 6, 1), QDate(2025, 7, 31));

  // August and September, the last on payments basis.
  year::invoice(conn, "1003", "BUILD", QDate(2025, 8, 1), QDate(2025, 8, 1), QDate(2025, 8, 31),
                {{nullptr, "Maintenance", 1, 200.00}});
  receipt(conn, "BUILD", "1002", QDate(2025, 8, 15), 189.75, 24.75);
  year::journal(conn);
  register_(conn, BankTranType::kDeposit, "SALES", QDate(2025, 9, 10), 115.00, 15.00);
  charge(conn, "S101", QDate(2025, 9, 20), "PURCHASES", 345.00, 45.00);
  register_(conn, BankTranType::kDeposit, "INTEREST", QDate(2025, 9, 30), 18.50, 0);
  // Run before the third filing although its day is 10 October, so that 1004 is in the books when
  // that return is calculated and the basis change is asked.
  year::lateRecurringRun(conn);
  out.returns[2] = year::fileReturn(conn, QDate(2025, 8, 1), QDate(2025, 9, 30));
  // Asked while GSTTYPE is still P. Open at this point are invoices 1003 and 1004, 230.00 each,
  // and TIMBER's charge S101, 345.00.
  out.change = gst::basisChange(conn, year::kYearCoy, u'P', u'I', 2, QDate(2025, 10, 20));
  testsupport::updateRows("CBCntrl", "COYCODE", year::kYearCoy, {{"GSTTYPE", "I"}});

  // October and November, invoice basis: the first return takes the change's adjustment.
  payment(conn, PayType::kTransfer, "TIMBER", QDate(2025, 10, 15), "PURCHASES", 345.00, 45.00,
          "S101");
  // 60.00 and 80.00 come to 161.00 with GST. The credit note takes off 23.00 and HOME pays 69.00
  // in December, which leaves 69.00 owing at the year's end.
  year::invoice(conn, "1005", "HOME", QDate(2025, 10, 20), QDate(2025, 11, 3), QDate(2025, 11, 20),
                {{"VALVE", "Pressure valve", 1, 60.00}, {nullptr, "Labour", 1, 80.00}});
  posting::require(
      debtors::saveClientNote(conn,
                              {year::kYearCoy, QStringLiteral("HOME"), QStringLiteral("1005"),
                               invoicing::invoiceLinkKey(u"1005", u"HOME", year::kYearCoy), true,
                               23.00, 3.00, QDate(2025, 10, 25), QStringLiteral("Returned valve")},
                              0)
              .refusal == debtors::NoteRefusal::kNone,
      "the credit note");
  receipt(conn, "BUILD", "1003", QDate(2025, 11, 5), 230.00, 30.00);
  register_(conn, BankTranType::kDeposit, "SALES", QDate(2025, 11, 12), 57.50, 7.50);
  // Without a basis change the return is still filed, with both adjustments at zero, so a caller
  // has to check out.change itself.
  out.returns[3] =
      year::fileReturn(conn, QDate(2025, 10, 1), QDate(2025, 11, 30),
                       out.change ? out.change->box9 : 0, out.change ? out.change->box13 : 0);

  // December and January.
  charge(conn, "S102", QDate(2025, 12, 5), "PURCHASES", 230.00, 30.00);
  receipt(conn, "HOME", "1005", QDate(2025, 12, 15), 69.00, 9.00);
  payment(conn, PayType::kCheque, "TIMBER", QDate(2026, 1, 20), "PURCHASES", 230.00, 30.00, "S102");
  register_(conn, BankTranType::kWithdrawal, "BANKFEES", QDate(2026, 1, 31), 10.00, 0);
  out.returns[4] = year::fileReturn(conn, QDate(2025, 12, 1), QDate(2026, 1, 31));

  // February and March; the last invoice typed after the year's end.
  register_(conn, BankTranType::kDeposit, "SALES", QDate(2026, 2, 10), 345.00, 45.00);
  // Stored before the last return is calculated, though typed in April. 5 at 20.00 come to 115.00
  // with GST, and no receipt follows.
  year::invoice(conn, "1006", "BUILD", QDate(2026, 3, 25), QDate(2026, 4, 14), QDate(2026, 3, 31),
                {{"TAP", "Mixer tap", 5, 20.00}});
  out.returns[5] = year::fileReturn(conn, QDate(2026, 2, 1), QDate(2026, 3, 31));
  return out;
}

}  // namespace reports::testing
