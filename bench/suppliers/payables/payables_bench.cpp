// The supplier hub and the accounts-payable report on a company of 10,000 suppliers, one of them
// with 2,000 invoices (with 500 payments, 500 refunds and 500 notes), among 12,000 invoices of
// 100,000 charge lines in all, offscreen, warm cache:
//   HubOpen:         the hub made, activated (the suppliers listed by business name, the first
//                    one's details read and summed) and painted;
//   HubSelect:       a supplier chosen by its code in the hub's search: its four detail views read
//                    again, the ten figures computed, painted. Arg 0 chooses the supplier with
//                    2,000 invoices, 1 a supplier with one;
//   ReportFirstPage: the all-suppliers report over every charge line (detail, all charges, no
//                    start date) made and its first page rendered, as the preview shows it.
// Times are each round's own (manual time):
//   build/bench/suppliers/payables/payables_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "report/renderer.h"
#include "suppliers/CBSRptA1.h"
#include "suppliers/CBSupp.h"
#include "support/table_loader.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

// Codes run from 1 to this number, and the random draws for the other invoices cover the same
// range. At 10,000 the last code still has the same width as the rest.
constexpr int kSuppliers = 10000;
// HubSelect also chooses the supplier numbered one higher, so this must stay below kSuppliers.
constexpr int kBusySupplier = 5000;
constexpr int kBusyInvoices = 2000;
constexpr int kOtherInvoices = 10000;  // one each for other suppliers
// Eight lines on each of 12,000 invoices make 96,000; a ninth pass adds the last 4,000.
constexpr int kLinesEach = 8;          // 12,000 invoices of 8 or 9 lines: 100,000 lines
constexpr int kBusyMovements = 500;    // payments, refunds and notes of the busy supplier

// Pads to five digits, so 5000 gives S05000 and text order is number order up to 99999. Every
// table and search here builds its codes through this, which keeps them matching.
std::string supplierCode(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "S%05d", n);
  return b;
}

// The draws below take rng() % 10, so that 10 must change with the number of words.
const char* const kWords[] = {"Hardware", "Timber", "Plumbing", "Electrical", "Paint",
                              "Roofing",  "Glass",  "Concrete", "Steel",      "Fixings"};

// Fills six tables from one generator with a fixed seed, so each run of the same build measures
// the same data. The tables share the sequence: a draw added or removed in one changes the values
// of everything filled after it.
void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(58);
  {
    std::vector<int> order(kSuppliers);
    for (int i = 0; i < kSuppliers; ++i) order[i] = i + 1;
    // Shuffling the numbers 1 to 10,000 gives each supplier one row but leaves the file in neither
    // code nor name order.
    std::shuffle(order.begin(), order.end(), rng);
    bench::TableLoader s(dir, "CBSupp");
    for (int n : order) {
      const std::string code = supplierCode(n);
      s.set("SUPPCODE", code);
      s.set("COYNO", int64_t(1));
      s.set("SUPPCOY", "1-" + code);
      // The number keeps business names distinct even when the same two words are drawn again.
      s.set("BUSNAME", std::string(kWords[rng() % 10]) + " " + kWords[rng() % 10] + " " +
                           std::to_string(n) + " Ltd");
      s.set("PHONENO", "04 555 " + std::to_string(1000 + n % 9000));
      s.set("GSTREG", int64_t(1));
      s.set("SUPTRNO", std::string("0"));
      s.append();
    }
    s.finish();
  }
  // Dates are this day plus 0 to 599, so they run from 1 April 2025 to 21 November 2026, before
  // the report's end date.
  const int32_t day0 = dbf::julianFromYmd(2025, 4, 1);
  struct Inv {
    int supplier, number;
  };
  std::vector<Inv> invoices;
  // The busy supplier's invoices come first in the list, which puts them among those that get a
  // ninth line below.
  for (int i = 1; i <= kBusyInvoices; ++i) invoices.push_back({kBusySupplier, i});
  for (int i = 1; i <= kOtherInvoices; ++i) invoices.push_back({1 + int(rng() % kSuppliers), i});
  // Joins invoice number, supplier and company, as in INV7-S05000-1. Creditors and CBCrDet both
  // store it in INVSUPCOY, so a line finds its invoice only while both use this one function.
  auto key = [](const Inv& v) {
    return "INV" + std::to_string(v.number) + "-" + supplierCode(v.supplier) + "-1";
  };
  {
    bench::TableLoader c(dir, "Creditors");
    for (const Inv& v : invoices) {
      const std::string code = supplierCode(v.supplier);
      const int32_t entry = day0 + int32_t(rng() % 600);
      // Draws whole cents and divides, giving 0.00 to 999.99 with at most two decimals.
      const double amount = double(rng() % 100000) / 100.0;
      c.set("COYCODE", std::string("1"));
      c.set("INVOICENO", "INV" + std::to_string(v.number));
      c.set("SUPPCODE", code);
      c.set("SUPPCOY", "1-" + code);
      c.set("INVSUPCOY", key(v));
      c.set("DESC", std::string("Materials for job ") + std::to_string(v.number));
      c.set("ENTRYDATE", dbf::Date{entry});
      c.set("DUEDATE", dbf::Date{entry + 20});
      c.set("AMOUNT", amount);
      // About half the invoices are paid in full and the others not at all; none is part paid.
      c.set("AMTPAID", rng() % 2 ? amount : 0.0);
      c.append();
    }
    c.finish();
  }
  {
    // Line n of every invoice before line n + 1 of any, as years of entry spread them.
    bench::TableLoader l(dir, "CBCrDet");
    int lines = 0;
    for (int n = 1; n <= kLinesEach + 1; ++n) {
      for (const Inv& v : invoices) {
        // Only the ninth pass can stop here. It starts at 96,000 lines and ends after 4,000 more:
        // the busy supplier's 2,000 invoices and the first 2,000 others. The break leaves just the
        // inner loop, but n is then at its last value, so filling ends.
        if (n > kLinesEach && lines >= 100000) break;
        const double amount = double(rng() % 10000) / 100.0;
        l.set("COYCODE", int64_t(1));
        l.set("SUPPCODE", supplierCode(v.supplier));
        l.set("INVSUPCOY", key(v));
        l.set("LINENO", int64_t(n));
        l.set("ACCTNO", std::string(n % 2 ? "STAT" : "POST"));
        l.set("NARRATIVE",
              std::string(kWords[rng() % 10]) + " for job " + std::to_string(v.number));
        l.set("CHAR_AMT", amount);
        l.append();
        ++lines;
      }
    }
    l.finish();
  }
  // Has the form of SUPPCOY in CBSupp, here 1-S05000, and ties the movements below to the busy
  // supplier.
  const std::string busy = "1-" + supplierCode(kBusySupplier);
  {
    bench::TableLoader h(dir, "CBChhdr");
    for (int i = 1; i <= kBusyMovements; ++i) {
      h.set("COYCODE", std::string("1"));
      h.set("SUPPCOY", busy);
      h.set("CHEQUENO", std::to_string(i));
      h.set("BANKCODE", std::string("0102"));
      h.set("ACCTCODE", std::string("555001"));
      h.set("CHQDATE", dbf::Date{day0 + int32_t(rng() % 600)});
      h.set("AMOUNT", double(rng() % 50000) / 100.0);
      h.append();
    }
    h.finish();
  }
  {
    bench::TableLoader t(dir, "Tranjou");
    for (int i = 1; i <= kBusyMovements; ++i) {
      t.set("COYCODE", std::string("1"));
      t.set("PAYEE", std::string("S"));
      t.set("SUPPCOY", busy);
      // Numbers 1 to 500 all exist among the busy supplier's 2,000 invoices.
      t.set("INVOICENO", "INV" + std::to_string(i));
      t.set("PAY_DATE", dbf::Date{day0 + int32_t(rng() % 600)});
      t.set("AMOUNT", double(rng() % 5000) / 100.0);
      t.append();
    }
    t.finish();
  }
  {
    bench::TableLoader n(dir, "CBNotes");
    for (int i = 1; i <= kBusyMovements; ++i) {
      n.set("COYCODE", std::string("1"));
      n.set("SUPPCOY", busy);
      // Odd rows are CR and even ones DR, 250 of each.
      n.set("CRDR", std::string(i % 2 ? "CR" : "DR"));
      n.set("CRDRAMOUNT", double(rng() % 5000) / 100.0);
      n.set("CRDR_DATE", dbf::Date{day0 + int32_t(rng() % 600)});
      n.append();
    }
    n.finish();
  }
}

// Ends the whole program, since a time taken after an unexpected window would mean nothing.
// abort() skips the cleanup in main, so the temporary folder stays behind.
[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

// SetIterationTime takes seconds, hence the division of the nanoseconds.
double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_HubOpen(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    // The callback runs inside showModal below, so it may use the timer started after this
    // registration. It reads the time straight after the paint, which leaves closing and
    // destroying the window out of the figure.
    script.expectWindow<suppliers::TCBSupplierForm>(QDialog::Rejected,
                                                    [&](suppliers::TCBSupplierForm& w) {
                                                      const QPixmap painted = w.grab();
                                                      state.SetIterationTime(seconds(t));
                                                      benchmark::DoNotOptimize(painted);
                                                    });
    t.start();
    suppliers::TCBSupplierForm w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_HubOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HubSelect(benchmark::State& state) {
  const QString wanted =
      QString::fromStdString(supplierCode(state.range(0) == 0 ? kBusySupplier : kBusySupplier + 1));
  ui::Script script(scriptFailed);
  double invoices = 0;
  // The whole measuring loop runs inside one open window, so opening it is never part of a round.
  script.expectWindow<suppliers::TCBSupplierForm>(
      QDialog::Rejected, [&](suppliers::TCBSupplierForm& w, ui::Driver& d) {
        for (auto _ : state) {
          state.PauseTiming();
          // Without this step, later rounds would set the text the box already holds and there
          // would be no new choice to measure.
          d.setText(QStringLiteral("CodeSearchEdit"), QStringLiteral("S00001"));  // away, untimed
          state.ResumeTiming();
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("CodeSearchEdit"), wanted);
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
        // Read after the last round, while the wanted supplier is still chosen. Reported as a
        // counter, it shows which supplier's figures were on screen.
        invoices = w.totals().invoices + w.totals().prevInvoices;
      });
  suppliers::TCBSupplierForm w(nullptr);
  w.iCoyCode = 1;
  (void)ui::showModal(w);
  state.counters["invoiced"] = invoices;
}
BENCHMARK(BM_HubSelect)
    ->ArgName("one_invoice")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReportFirstPage(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    suppliers::TCBSuppRptAllForm1 layout;
    layout.choice.iCoyCode = 1;
    // Later than every generated entry date, so the end date excludes no charge.
    layout.choice.dToDate = QDate(2030, 1, 1);
    report::PageRenderer pages(layout);
    const auto first = pages.nextPage();
    state.SetIterationTime(seconds(t));
    // Reports the benchmark as an error, so that a report without pages does not pass for a fast
    // one.
    if (!first) state.SkipWithError("no first page");
    benchmark::DoNotOptimize(first);
  }
}
BENCHMARK(BM_ReportFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is made, which picks its platform then; the 1 replaces a value
  // already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer to
  // a literal.
  char tmp[] = "/tmp/fw_payables_bench_XXXXXX";
  if (!mkdtemp(tmp)) return 1;
  const fs::path root(tmp);
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  makeFolder(root / "data");
  // Made before the benchmarks because widgets and pixmaps need it. It also takes Qt's own options
  // out of argv, so the check for unrecognized arguments below does not see them.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(root);
  return 0;
}
