// The aged debtors and aged creditors runs on a company of 5,000 clients with 100,000 invoices
// and 100,000 receipts over eighteen months, and 1,000 suppliers with 50,000 charges, 50,000
// payment lines and 100,000 other cash-journal lines (besides 10,000 invoices of a second
// company), warm cache:
//   AgedDebtorsRun:        the run's rows written (the clean-up after it is not timed);
//   AgedDebtorsFirstPage:  what Preview does before the preview shows: the run and the report's
//                          first page;
//   AgedCreditorsRun, AgedCreditorsFirstPage: the same for the aged creditors;
//   AgedCleanUp:           a debtors run's rows removed again.
//   build/bench/debtors/aged/aged_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <random>
#include <string>

#include "data/connection.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "debtors/AgedRun.h"
#include "debtors/TACDebt.h"
#include "report/renderer.h"
#include "suppliers/TACCred.h"
#include "support/data_folder.h"

namespace {

namespace fs = std::filesystem;

// Measures filling the aged debtors and aged creditors runs, drawing the first report page from
// them, and removing a run's rows. makeFolder writes the client, invoice, receipt, supplier,
// charge and cash-journal tables once, and the benchmarks then work on them through a data
// connection. Each fill returns a key code, which the report layout uses to find its rows and the
// clean-up uses to remove them. Timing is paused around whichever half of that cycle is not being
// measured.
constexpr int kClients = 5000;
constexpr int kInvoices = 100000;
constexpr int kReceipts = 100000;
constexpr int kOtherInvoices = 10000;  // of company 2
constexpr int kSuppliers = 1000;
constexpr int kCharges = 50000;
constexpr int kPayments = 50000;
constexpr int kOtherLines = 100000;  // cash-journal lines of no supplier
const QDate kToDate(2026, 6, 30);

using Filler = bench::TableLoader;

// Pads the number to five digits: code("S", 42) gives S00042. Rows refer to each other by these
// codes, so one number must give the same text in every table.
std::string code(const char* prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%05d", prefix, n);
  return buf;
}

// The fixed seed makes every run build the same data. All tables draw from one generator in turn,
// so adding or moving a draw changes every value after it.
void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(55);
  // Eighteen months back from the to-date, and a little past it.
  const int32_t day0 = dbf::julianFromYmd(2025, 1, 1);
  // Offsets 0 to 559 reach from 2025-01-01 to 2026-07-14, so some rows fall up to fourteen days
  // after kToDate.
  auto day = [&rng, day0] { return dbf::Date{day0 + int32_t(rng() % 560)}; };
  // Amounts from 0.00 to 1999.99, drawn in whole cents.
  auto money = [&rng] { return double(rng() % 200000) / 100.0; };
  {
    Filler c(dir, "Clients");
    for (int n = 0; n < kClients; ++n) {
      bench::setClient(c, code("C", n), "1", n);
      c.append();
    }
    c.finish();
  }
  {
    Filler d(dir, "Debtors");
    for (int i = 0; i < kInvoices + kOtherInvoices; ++i) {
      // The first 100,000 rows belong to company 1 and the last 10,000 to company 2. Both draw
      // from the same client codes, so only the company tells them apart.
      const int coy = i < kInvoices ? 1 : 2;
      const std::string cli = code("C", int(rng() % kClients));
      const double amount = money();
      d.set("INVOICENO", int64_t(1000 + i));
      bench::setClientKeys(d, cli, std::to_string(coy));
      d.set("DUEDATE", day());
      d.set("AMOUNT", amount);
      // Every third invoice is unpaid and the others are paid in full. Every 50th has a credit of
      // 10.00 and every 97th is written off whole. Invoice i = 150 is unpaid with a credit and no
      // write-off, while i = 0 meets all three conditions.
      d.set("AMTPAID", i % 3 ? amount : 0.0);
      d.set("TOTCREDIT", i % 50 ? 0.0 : 10.0);
      d.set("WROFF", i % 97 ? 0.0 : amount);
      d.append();
    }
    d.finish();
  }
  {
    Filler t(dir, "Tranjou");
    for (int i = 0; i < kReceipts; ++i) {
      const std::string cli = code("C", int(rng() % kClients));
      const dbf::Date paid = day();
      // Every 40th receipt is of kind S, 2,500 in all, and the rest are C.
      bench::setReceipt(t, cli, "1", i % 40 ? "C" : "S", paid, money());
      t.set("REF", cli + "-410-" + std::to_string(i));
      t.append();
    }
    t.finish();
  }
  {
    Filler s(dir, "CBSupp");
    for (int n = 0; n < kSuppliers; ++n) {
      s.set("SUPPCODE", code("S", n));
      s.set("COYNO", dbf::Value(int64_t(1)));
      s.set("FULLNAME", "Supplier number " + std::to_string(n));
      s.set("SUPPCOY", "1-" + code("S", n));
      s.append();
    }
    s.finish();
  }
  {
    Filler c(dir, "Creditors");
    for (int i = 0; i < kCharges; ++i) {
      const std::string sup = code("S", int(rng() % kSuppliers));
      c.set("COYCODE", "1");
      c.set("SUPPCODE", sup);
      c.set("INVOICENO", "INV" + std::to_string(i));
      // Joins invoice, supplier and company, as in INV12-S00007-1. The running number keeps it
      // unique even when a supplier is drawn many times.
      c.set("INVSUPCOY", "INV" + std::to_string(i) + "-" + sup + "-1");
      c.set("DUEDATE", day());
      c.set("AMOUNT", money());
      c.set("TOTDEBIT", i % 30 ? 0.0 : 5.0);
      c.append();
    }
    c.finish();
  }
  {
    Filler l(dir, "CBActTr");
    for (int i = 0; i < kPayments + kOtherLines; ++i) {
      l.set("COYCODE", "1");
      // Only the first 50,000 lines name a supplier. The other 100,000 are lines the creditors run
      // has to pass over.
      if (i < kPayments) l.set("SUPPCODE", code("S", int(rng() % kSuppliers)));
      l.set("ACCTCODE", "410");
      l.set("FULLCODE", "0-410");
      l.set("TRANDATE", day());
      l.set("REASON", i < kPayments ? "CHQ" : "REC");
      l.set("AMOUNT", money());
      l.append();
    }
    l.finish();
  }
}

// Times the fill alone. Its rows are cleared with the clock stopped, as otherwise they would pile
// up and each iteration would work on larger tables. The connection is opened before the loop, so
// connecting is not timed either.
template <class Fill>
void run(benchmark::State& state, Fill fill) {
  data::Connection conn;
  conn.connect();
  for (auto _ : state) {
    const debtors::AgedFill made = fill(conn);
    state.PauseTiming();
    (void)debtors::clearAgedRun(conn, made.keyCode);
    state.ResumeTiming();
  }
}

// Layout has to be named by the caller, while Fill is deduced from the argument.
template <class Layout, class Fill>
void firstPage(benchmark::State& state, Fill fill) {
  data::Connection conn;
  conn.connect();
  size_t items = 0;
  for (auto _ : state) {
    const debtors::AgedFill made = fill(conn);
    // A new layout for each pass, given the key code of the run just made. Its fields are set
    // before the renderer is built on it. Both objects are destroyed after timing resumes, so
    // their teardown is part of the figure.
    Layout layout;
    layout.iCoyCode = 1;
    layout.sKeyCode = made.keyCode;
    layout.dToDate = kToDate;
    report::PageRenderer pages(layout);
    items = pages.nextPage()->items.size();
    state.PauseTiming();
    (void)debtors::clearAgedRun(conn, made.keyCode);
    state.ResumeTiming();
  }
  // Shows the item count of the last page drawn, so that a run which found no data can be told
  // from a fast one.
  state.counters["items"] = double(items);
}

debtors::AgedFill debtorsRun(data::Connection& conn) {
  return debtors::fillAgedDebtors(conn, {.coyCode = 1, .toDate = kToDate});
}

debtors::AgedFill creditorsRun(data::Connection& conn) {
  return debtors::fillAgedCreditors(conn, 1, kToDate);
}

void BM_AgedDebtorsRun(benchmark::State& state) { run(state, debtorsRun); }
BENCHMARK(BM_AgedDebtorsRun)->Unit(benchmark::kMillisecond);

void BM_AgedDebtorsFirstPage(benchmark::State& state) {
  firstPage<debtors::TAgedDebtReportForm>(state, debtorsRun);
}
BENCHMARK(BM_AgedDebtorsFirstPage)->Unit(benchmark::kMillisecond);

void BM_AgedCreditorsRun(benchmark::State& state) { run(state, creditorsRun); }
BENCHMARK(BM_AgedCreditorsRun)->Unit(benchmark::kMillisecond);

void BM_AgedCreditorsFirstPage(benchmark::State& state) {
  firstPage<suppliers::TAgedCredReportForm>(state, creditorsRun);
}
BENCHMARK(BM_AgedCreditorsFirstPage)->Unit(benchmark::kMillisecond);

// The reverse of run(): the fill happens with the clock stopped and only the removal is timed.
// Each pass needs a new fill, because the one before has removed its rows.
void BM_AgedCleanUp(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  for (auto _ : state) {
    state.PauseTiming();
    const debtors::AgedFill made = debtorsRun(conn);
    state.ResumeTiming();
    benchmark::DoNotOptimize(debtors::clearAgedRun(conn, made.keyCode));
  }
}
BENCHMARK(BM_AgedCleanUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "aged_bench", makeFolder);
}
