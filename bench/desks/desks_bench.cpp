// Several workstations posting into one data folder at once: 1, 2, 3 and 4 processes, each making
// the same posts in turn into a folder of real size (2,000 clients with their ledgers, 100,000
// invoices with their lines and debtor rows, 100,000 receipts with their cash-journal lines, 20
// stock items, 1,000 quotes of one line). Each desk's round cycles through eleven kinds, five times
// over:
//   an invoice to a client of a general line and a line of a stock item (the item's counts saved);
//   a receipt of part of that invoice;
//   a cheque of one line to a supplier out of the one bank account;
//   a deposit entered in the register under the reference number "Add" takes;
//   at the first desk the reconciliation of its last deposit, finished (the others: a deposit);
//   a price change of every stock item (1 % up, then down);
//   at the first desk the GST return of a month before the desks' own posts, calculated and
//   filed (the others: another invoice);
//   a client's order of a stock item, provided, then invoiced from the order;
//   a run of the desk's monthly recurring invoice (set up at its first run from the desk's last
//   invoice, dated from January 2026 on);
//   a quote of the folder's 1,000, each cloned once, into the invoice of its number;
//   a stock order to the supplier for one item, received whole and completed.
// Posts take the program's own rules, so their saves wait for each other as the program's do
// (data::Transaction); the folder's files stay in the page cache.
//   Desks/n: a round's wall time, from every desk's start together to the last desk's end;
//     posts_per_s:  the desks' posts together over that time (each desk makes kPosts a round);
//     saves_per_s:  the saves those posts made (four an invoice, one a receipt, three a payment,
//                   two a deposit, two a reconciliation, one a price change, one a filing,
//                   four an order invoiced, two a recurring run and two more at its set-up, one a
//                   clone, four a stock order received);
//     refused:      the share of posts that failed (a lock held past the wait, a refusal);
//     longest_ms:   the longest post of any desk (a post that waited out the 10-s limit shows).
// The books check runs over the folder afterwards; a fault fails the program. Run:
//   build/bench/desks/desks_bench --benchmark_repetitions=1

#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "banking/CBBnkRec_post.h"
#include "banking/CBChqEnt_post.h"
#include "cashbook/BankTranRules.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "debtors/ReceiptPosting.h"
#include "gst/GstFiling.h"
#include "gst/GstReturn.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/RecurInvoiceRules.h"
#include "orders/ClientOrderRules.h"
#include "orders/OrderRules.h"
#include "orders/QuoteClone.h"
#include "stock/SaleSettingsRules.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/desks.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = 2000;
constexpr int kInvoices = 100000;  // each with one line, one debtor row and one receipt
constexpr int kFirstInvoice = 10001;
constexpr int kItems = 20;  // stock items, each sold on invoices and repriced
constexpr int kKinds = 11;
// Quotes to clone, each once: enough for 50 rounds of 4 desks. A clone's invoice takes its quote's
// number, which must lie below the invoice counter and clear of the folder's invoices.
constexpr int kQuotes = 50 * 4 * 5;
constexpr int kFirstQuote = 1;
constexpr int kPosts = 5 * kKinds;  // a desk's posts in a round: five of each kind
const banking::RecAccount kAccount{2, QStringLiteral("0305"), QStringLiteral("880012"),
                                   QStringLiteral("2-0305-880012")};
const QDate kDay{2027, 3, 3};
const QDate kGstMonth{2026, 12, 1};

std::string itemCode(int k) {
  char code[16];
  std::snprintf(code, sizeof code, "PIPE%02d", k);
  return code;
}

std::string invoiceKey(int number, const std::string& cli) {
  return std::to_string(number) + "-" + cli + "-2";
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  {
    bench::TableLoader coy(dir, "CBCntrl");
    bench::setCompany(coy, 2, "Kowhai Plumbing", "I", 2);
    coy.put("GSTENABLED", dbf::Value(int64_t(1)));
    coy.put("GSTEXCL", dbf::Value(int64_t(1)));
    coy.put("LASTINV", dbf::Value(int64_t(kFirstInvoice + kInvoices - 1)));
    coy.append();
    coy.finish();
  }
  {
    bench::TableLoader accounts(dir, "CBAccDet");
    for (const auto& [code, type] : {std::pair{"420", "INC"}, std::pair{"620", "EXP"}}) {
      accounts.set("COYCODE", "2");
      accounts.set("ACCTCODE", code);
      accounts.set("LINKCODE", "0");
      accounts.set("FULLCODE", std::string("0-") + code);
      accounts.set("TYPECODE", type);
      accounts.put("GSTAPPLIES", dbf::Value(int64_t(1)));
      accounts.append();
    }
    accounts.finish();
  }
  {
    bench::TableLoader bank(dir, "CBBnkAct");
    bank.set("COYCODE", "2");
    bank.set("BANKCODE", "0305");
    bank.set("ACCTNO", "880012");
    bank.set("BANKLINK", "2-0305-880012");
    bank.put("LASTCHQ", dbf::Value(int64_t(730)));
    bank.put("LASTREFNO", dbf::Value(int64_t(19)));
    for (const char* f : {"INITBAL", "OPENBAL", "CURRBAL"}) bank.put(f, 1000000.0);
    bank.append();
    bank.finish();
  }
  {
    bench::TableLoader suppliers(dir, "CBSupp");
    suppliers.put("COYNO", dbf::Value(int64_t(2)));
    suppliers.set("SUPPCODE", "HARDCO");
    suppliers.set("SUPPCOY", "2-HARDCO");
    suppliers.set("BUSNAME", "Hardco Building Supplies");
    suppliers.put("GSTREG", dbf::Value(int64_t(1)));
    suppliers.append();
    suppliers.finish();
  }
  {
    bench::TableLoader items(dir, "Materials");
    for (int k = 1; k <= kItems; ++k) {
      items.put("COYCODE", dbf::Value(int64_t(2)));
      items.set("MATCODE", itemCode(k));
      items.set("MATCODECOY", itemCode(k) + "-2");
      items.put("MATACTIVE", dbf::Value(int64_t(1)));
      items.set("MATDESC", "Copper pipe");
      items.set("SUPPCODE", "HARDCO");  // a stock order takes only its supplier's items
      items.put("MATBUY", 6.0);
      items.put("MATPRICE", 10.0);
      items.put("NOITEMS", 1000000.0);
      items.append();
    }
    items.finish();
    bench::TableLoader quotes(dir, "CBQuotes"), quoteLines(dir, "QuoteDet");
    for (int i = 0; i < kQuotes; ++i) {
      const std::string no = "QUO-" + std::to_string(kFirstQuote + i);
      const std::string cli = bench::clientCode(1 + i % kClients);
      quotes.put("COYCODE", dbf::Value(int64_t(2)));
      quotes.set("CLICODE", cli);
      quotes.set("QUOTENO", no);
      quotes.set("CLIENTCOY", cli + "-2");
      quotes.set("CLIQUOTECO", no + "-" + cli + "-2");
      quotes.set("QUDESC", "Hot water cylinder");
      quotes.set("QUDATE", dbf::Date{dbf::julianFromYmd(2027, 3, 1)});
      quotes.set("CURRTO", dbf::Date{dbf::julianFromYmd(2027, 3, 31)});
      quotes.put("QUAMOUNT", 115.0);
      quotes.append();
      quoteLines.put("COYCODE", dbf::Value(int64_t(2)));
      quoteLines.set("CLICODE", cli);
      quoteLines.set("QUOCLICOY", no + "-" + cli + "-2");
      quoteLines.set("QUONUM", no);
      quoteLines.put("QUOLINENUM", dbf::Value(int64_t(1)));
      quoteLines.set("LINEDESC", "Cylinder fitted");
      quoteLines.put("LINEAMT", 115.0);
      quoteLines.put("NETAMT", 100.0);
      quoteLines.put("LINEGST", 15.0);
      quoteLines.put("LINEUNITS", 1.0);
      quoteLines.put("UNITCHAR", 100.0);
      quoteLines.append();
    }
    quotes.finish();
    quoteLines.finish();
    bench::TableLoader control(dir, "StkCntrl");
    control.put("COYCODE", dbf::Value(int64_t(2)));
    control.put("LASTSTKORD", dbf::Value(int64_t(200)));
    control.append();
    control.finish();
  }
  std::mt19937 rng(84);
  const int32_t day0 = dbf::julianFromYmd(2024, 4, 1);
  std::map<int, int> billed;  // invoices of each client
  bench::TableLoader headers(dir, "CBInvoice"), lines(dir, "InvDetail"), debts(dir, "Debtors");
  bench::TableLoader receipts(dir, "Tranjou"), journal(dir, "CBActTr");
  for (int i = 0; i < kInvoices; ++i) {
    const int k = 1 + int(rng() % kClients);
    ++billed[k];
    const std::string cli = bench::clientCode(k);
    const int number = kFirstInvoice + i;
    const std::string no = std::to_string(number);
    const std::string key = invoiceKey(number, cli);
    const dbf::Date day{day0 + int32_t(rng() % 1000)};
    bench::setClientKeys(headers, cli, "2");
    headers.set("INVOICENO", no);
    headers.set("INVCLICOY", key);
    headers.set("INVDATE", day);
    headers.put("INVAMOUNT", 115.0);
    headers.put("INVGST", 15.0);
    headers.set("STATUS", "U");
    headers.append();
    lines.put("INVLINENUM", dbf::Value(int64_t(1)));
    lines.set("INVNUM", no);
    lines.set("CLICODE", cli);
    lines.put("COYCODE", dbf::Value(int64_t(2)));
    lines.set("INVCLICOY", key);
    lines.put("LINEAMT", 100.0);
    lines.put("LINEGST", 15.0);
    lines.append();
    bench::setClientKeys(debts, cli, "2");
    debts.put("INVOICENO", dbf::Value(int64_t(number)));
    debts.set("INVCLILNK", key);
    debts.set("ENTRYDATE", day);
    debts.put("AMOUNT", 115.0);
    debts.put("AMTPAID", 50.0);
    debts.append();
    const std::string ref = cli + "-420-" + no + "-1";
    bench::setReceipt(receipts, cli, "2", "C", day, 50.0);
    receipts.set("INVOICENO", no);
    receipts.set("REF", ref);
    receipts.set("LINKCODE", "0");
    receipts.set("BANKLINK", "0-0-0");
    receipts.set("BNKTRNLNK", "0-0-0");
    receipts.set("ACCTCODE", "420");
    receipts.set("PAYMETHOD", "DC");
    receipts.append();
    journal.put("TRANNUM", dbf::Value(int64_t(i + 1)));
    journal.set("COYCODE", "2");
    journal.set("SRCHCODE", ref);
    journal.set("CLIENTCODE", cli);
    journal.set("TRANTYPE", "I");
    journal.set("LINKCODE", "0");
    journal.set("FULLCODE", "0-420");
    journal.set("ACCTCODE", "420");
    journal.set("BNKLINKNO", "0-0-0");
    journal.set("BNKTRNLNK", "0-0-0");
    journal.set("TRANDATE", day);
    journal.put("AMOUNT", 50.0);
    journal.set("REASON", "PAY");
    journal.append();
  }
  headers.finish();
  lines.finish();
  debts.finish();
  receipts.finish();
  journal.finish();
  bench::TableLoader clients(dir, "Clients"), ledgers(dir, "Cliledg");
  for (int k = 1; k <= kClients; ++k) {
    const std::string cli = bench::clientCode(k);
    bench::setClient(clients, cli, "2", k);
    clients.put("CANBILL", dbf::Value(int64_t(1)));
    clients.append();
    bench::setClientKeys(ledgers, cli, "2");
    ledgers.put("YTDBILLED", 115.0 * billed[k]);
    ledgers.put("YTDPAID", 50.0 * billed[k]);
    ledgers.append();
  }
  clients.finish();
  ledgers.finish();
}

// The saves of a desk's post number `n` (Desk::post).
int savesOf(int desk, int n) {
  constexpr int kInvoiceSaves = 4;  // the number, the header, two lines
  switch (n % kKinds) {
    case 0:
      return kInvoiceSaves;
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
    case 4:
      return 2;
    case 5:
      return 1;
    case 6:
      return desk == 0 ? 1 : kInvoiceSaves;
    case 7:
      return 4;  // the order's number, header and line, and its invoice
    case 8:
      return n < kKinds ? 4 : 2;  // the schedule set up at the first run; a number and the run
    case 9:
      return 1;
    default:
      return 4;  // the order's number, header and line, and its completion
  }
}

// One desk's post number `n` of a round, as the opening comment lists them; a receipt is taken
// against the desk's last invoice, the reconciliation presents the desk's last deposit.
class Desk {
 public:
  // `rounds`: the rounds of every benchmark run before this one, so each clones quotes of its own.
  Desk(int desk, int round, int rounds)
      : desk_(desk),
        quote_((rounds * 4 + desk) * (kPosts / kKinds)),
        rng_(uint32_t(1000 * round + desk)) {}

  void post(data::Connection& conn, int n) {
    switch (n % kKinds) {
      case 0:
        bill(conn);
        break;
      case 1:
        receive(conn);
        break;
      case 2:
        pay(conn, n);
        break;
      case 3:
        deposit(conn, n);
        break;
      case 4:
        if (desk_ == 0)
          reconcile(conn);
        else
          deposit(conn, n);
        break;
      case 5:
        reprice(conn, n);
        break;
      case 6:
        if (desk_ == 0)
          fileGst(conn);
        else
          bill(conn);
        break;
      case 7:
        orderInvoice(conn);
        break;
      case 8:
        runRecurring(conn);
        break;
      case 9:
        cloneQuote(conn, n);
        break;
      default:
        receiveStock(conn);
    }
  }

 private:
  // Every rule's "none" refusal is 0.
  static void refuse(const char* what, int refusal) {
    if (refusal != 0)
      throw std::runtime_error(std::string(what) + " refused (" + std::to_string(refusal) + ")");
  }
  void bill(data::Connection& conn) {
    client_ = QString::fromStdString(bench::clientCode(1 + int(rng_() % kClients)));
    const auto number = invoicing::takeInvoiceNumber(conn, 2);
    if (!number) throw std::runtime_error("no invoice number");
    invoice_ = QString::number(*number);
    invoicing::HeaderValues h;
    h.billingDate = h.today = kDay;
    h.dueDate = invoicing::proposedDueDate(kDay);
    h.desc = QStringLiteral("Call-out");
    refuse("header", int(invoicing::addInvoiceHeader(conn, 2, client_, invoice_, h).refusal));
    invoicing::LineValues line;
    line.coyCode = 2;
    line.cliCode = client_;
    line.invoiceNo = invoice_;
    line.today = kDay;
    line.desc = QStringLiteral("Labour");
    line.quantity = 1;
    line.unitPrice = line.charge = 100.0;
    line.gst = 15.0;
    refuse("invoice line", int(invoicing::saveInvoiceLine(conn, line).refusal));
    // A stock line as well, so the item's counts are saved with the invoice.
    line.desc = QStringLiteral("Copper pipe");
    line.stockNo = QString::fromStdString(itemCode(1 + int(rng_() % kItems)));
    line.stockLine = true;
    line.quantity = 2;
    line.unitPrice = 10.0;
    line.charge = 20.0;
    line.gst = 3.0;
    refuse("stock line", int(invoicing::saveInvoiceLine(conn, line).refusal));
  }
  // A client's order of a stock item, provided as it is entered, then invoiced as the order window
  // invoices it.
  void orderInvoice(data::Connection& conn) {
    const std::optional<qint64> number = orders::takeOrderNumber(conn, 2);
    if (!number) throw std::runtime_error("no order number");
    orders::ClientOrderHeader h;
    h.coyCode = 2;
    h.orderNo = QString::number(*number);
    h.cliCode = QString::fromStdString(bench::clientCode(1 + int(rng_() % kClients)));
    h.desc = QStringLiteral("Site pipe");
    h.orderDate = h.dueDate = kDay;
    const orders::ClientOrderOutcome header = orders::saveClientOrderHeader(conn, h);
    refuse("client order", int(header.refusal));
    const QString item = QString::fromStdString(itemCode(1 + int(rng_() % kItems)));
    refuse("client order line",
           int(orders::saveClientOrderLine(
                   conn, 2, {header.recno, 0, item, QStringLiteral("Copper pipe"), 3, 10.0, 3})
                   .refusal));
    const std::optional<data::Company> company = data::readCompany(conn, 2);
    if (!company) throw std::runtime_error("no company");
    orders::ClientOrderInvoice v;
    v.coyCode = 2;
    v.orderNo = h.orderNo;
    v.cliCode = h.cliCode;
    v.pricing = invoicing::LinePricing(*company, false);
    v.billingDate = v.today = kDay;
    v.dueDate = invoicing::proposedDueDate(kDay);
    v.desc = h.desc;
    v.lines = {{item, QStringLiteral("Copper pipe"), 3, 10.0, 0}};
    refuse("order invoice", int(orders::invoiceClientOrder(conn, v).refusal));
  }
  // The desk's monthly schedule, set up at its first run to copy the desk's last invoice, run
  // once more each time: its runs are dated from January 2026 on, months before the desks' own
  // posts and before the month filed.
  void runRecurring(data::Connection& conn) {
    if (schedule_ == 0) {
      invoicing::RecurInvoiceValues v;
      v.coyCode = 2;
      v.cliCode = client_;
      v.invoiceNo = invoice_;
      v.descr = QStringLiteral("Maintenance");
      v.amount = 138.0;  // the invoice's two lines with their GST
      v.gst = 18.0;
      v.nextRun = v.dueBase = QDate(2026, 1, 1);
      const invoicing::RecurInvoiceOutcome stored = invoicing::storeRecurInvoice(conn, v, 0);
      refuse("schedule", int(stored.refusal));
      cashbook::Schedule s;
      s.kind = cashbook::ScheduleKind::kContinuous;
      s.runDay = 1;
      s.runMonths = 1;
      refuse("schedule's frequency",
             int(invoicing::storeRecurInvoiceSchedule(conn, stored.recno, s, true)));
      schedule_ = stored.recno;
    }
    refuse("recurring run", int(invoicing::runRecurringInvoice(conn, 2, schedule_, kDay).failed));
  }
  // A quote no desk cloned before, cloned into the invoice of its number.
  void cloneQuote(data::Connection& conn, int n) const {
    const int i = (quote_ + n / kKinds) % kQuotes;
    orders::CloneValues v;
    v.coyCode = 2;
    v.quoteNo = QStringLiteral("QUO-") + QString::number(kFirstQuote + i);
    v.cliCode = QString::fromStdString(bench::clientCode(1 + i % kClients));
    v.desc = QStringLiteral("Hot water cylinder");
    v.billingDate = kDay;
    v.dueDate = invoicing::proposedDueDate(kDay);
    refuse("quote clone", int(orders::cloneQuote(conn, v).refusal));
  }
  // A stock order to the supplier for one item, the whole of it arrived and the order completed.
  void receiveStock(data::Connection& conn) {
    const std::optional<qint64> number = orders::takeOrderNumber(conn, 2);
    if (!number) throw std::runtime_error("no order number");
    orders::OrderHeader h;
    h.coyCode = 2;
    h.orderNo = QString::number(*number);
    h.suppCode = QStringLiteral("HARDCO");
    h.desc = QStringLiteral("Pipe restock");
    h.orderDate = kDay;
    const orders::HeaderOutcome header = orders::saveOrderHeader(conn, h);
    refuse("stock order", int(header.refusal));
    orders::OrderLineValues line;
    line.headerRecno = header.recno;
    line.stockCode = QString::fromStdString(itemCode(1 + int(rng_() % kItems)));
    line.desc = QStringLiteral("Copper pipe");
    line.ordered = line.providedNow = 10;
    line.buyPrice = 6.0;
    line.gstRate = 15.0;
    line.total = orders::orderLineTotal(line.ordered, line.buyPrice, line.gstRate, false);
    refuse("stock order line", int(orders::saveOrderLine(conn, 2, line).refusal));
    refuse("stock order received", int(orders::completeOrder(conn, 2, header.recno).refusal));
  }
  // Up one round, down the next, so the prices stay near where they began.
  static void reprice(data::Connection& conn, int n) {
    const double percent = (n / kKinds) % 2 == 0 ? 1.0 : -1.0;
    if (stock::updateStockPrices(conn, 2, percent, stock::PriceCoverage::kNotBuyPrice) != kItems)
      throw std::runtime_error("price change missed items");
  }
  // The month of the folder's last invoices, calculated and filed as the return window does; the
  // desks' own posts fall in a later month, so filing never locks an invoice a desk is still
  // adding lines to.
  static void fileGst(data::Connection& conn) {
    const gst::ReturnInput input{.coyCode = 2, .period = {kGstMonth, gst::periodEnd(kGstMonth, 1)}};
    const gst::ReturnFigures figures = gst::calculateReturn(conn, input);
    gst::FilingInput filing;
    filing.coyCode = 2;
    filing.period = input.period;
    filing.boxes = figures.boxes;
    filing.calculatedPeriod = input.period;
    filing.calculatedSources = figures.sources;
    const gst::FilingOutcome filed = gst::fileReturn(conn, filing);
    if (filed.refusal != gst::FilingRefusal::kNone)
      throw std::runtime_error("GST filing refused (" + std::to_string(int(filed.refusal)) + ") " +
                               filed.reason.toStdString());
  }
  void receive(data::Connection& conn) {
    debtors::NewReceipt r;
    r.coyCode = 2;
    r.cliCode = client_;
    r.invoiceNo = invoice_;
    r.acctCode = QStringLiteral("420");
    r.payDate = kDay;
    r.amount = 50.0;
    r.tax = 6.52;
    refuse("receipt", int(debtors::postReceipt(conn, r).refusal));
  }
  static void pay(data::Connection& conn, int n) {
    const auto reserved = banking::reserveNumbers(conn, 2, QStringLiteral("880012"));
    if (!reserved) throw std::runtime_error("no numbers");
    const banking::PaymentValues v{2,
                                   QStringLiteral("0305"),
                                   QStringLiteral("880012"),
                                   banking::PayType::kCheque,
                                   QString::number(reserved->cheque()),
                                   kDay,
                                   QStringLiteral("HARDCO")};
    const banking::PaymentOutcome cheque = banking::addPayment(conn, v, *reserved);
    refuse("payment", int(cheque.refusal));
    banking::LineValues l;
    l.acctCode = QStringLiteral("620");
    l.amount = 1.0 + n % 7;
    refuse("payment line", int(banking::saveLine(conn, 2, cheque.recno, 0, l).refusal));
  }
  // The register's "Add" takes the number, its "Save" stores the deposit.
  void deposit(data::Connection& conn, int n) {
    const qint64 ref = cashbook::takeRegisterRefNo(conn, kAccount.link);
    if (ref == 0) throw std::runtime_error("no reference number");
    cashbook::BankTranValues v;
    v.coyCode = 2;
    v.bankCode = kAccount.bankCode;
    v.acctNo = kAccount.acctNo;
    v.type = cashbook::BankTranType::kDeposit;
    v.refNo = ref;
    v.date = kDay;
    v.narrative = QStringLiteral("Takings");
    v.source = QStringLiteral("EFTPOS");
    v.purpose = QStringLiteral("420");
    v.amount = 20.0 + n;
    const auto saved = cashbook::saveBankTran(conn, v, 0, {.duplicate = true});
    refuse("deposit", int(saved.refusal));
    deposit_ = saved.recno;
  }
  // The desk's last deposit presented, and the reconciliation finished up to it.
  void reconcile(data::Connection& conn) const {
    if (deposit_ == 0) throw std::runtime_error("no deposit to reconcile");
    refuse("presented", int(banking::togglePresented(conn, kAccount, deposit_).refusal));
    const banking::RecFigures f = banking::recFigures(conn, kAccount);
    refuse("reconciliation",
           int(banking::finishReconciliation(conn, kAccount, f.recBalance(), kDay)));
  }

  int desk_;
  int quote_;  // the first of the desk's quotes this round
  uint32_t deposit_ = 0;
  uint32_t schedule_ = 0;
  std::mt19937 rng_;
  QString client_, invoice_;
};

void BM_Desks(benchmark::State& state) {
  const int desks = int(state.range(0));
  static int rounds = 0;  // of every run so far
  int round = 0;
  double posts = 0, saves = 0, refused = 0, seconds = 0, longest = 0;
  for (auto _ : state) {
    ++round;
    std::map<int, Desk> byDesk;  // each desk's own, in its own process
    const auto began = std::chrono::steady_clock::now();
    const auto calls =
        testsupport::runDesks(desks, kPosts, [&](data::Connection& conn, int desk, int n) {
          byDesk.try_emplace(desk, desk, round, rounds).first->second.post(conn, n);
        });
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.SetIterationTime(s);
    seconds += s;
    posts += double(calls.size());
    for (const auto& c : calls) {
      saves += savesOf(c.desk, c.round);
      refused += c.error.empty() ? 0 : 1;
      longest = std::max(longest, c.ms);
    }
    ++rounds;
    std::fputs(testsupport::failures(calls).c_str(), stderr);  // why, for the reader
  }
  state.counters["posts_per_s"] = posts / seconds;
  state.counters["saves_per_s"] = saves / seconds;
  state.counters["refused"] = posts > 0 ? refused / posts : 0;
  state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_Desks)
    ->Name("Desks")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(
      argc, argv, "desks_bench", makeFolder,
      [](const fs::path& folder) { return testsupport::booksCheck(folder); });
}
