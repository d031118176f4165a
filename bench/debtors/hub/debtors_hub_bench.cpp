// The debtors hub, the outstanding-invoice report and the statements-by-age window on a company
// of 5,000 clients with 100,000 debtor rows (about a third still owed) and 100,000 receipts,
// besides 10,000 debtor rows of a second company, warm cache:
//   HubOpen:               the hub shown until its list is painted;
//   OutstandingFirstPage:  what Preview does before the report shows: its first page;
//   StatementsByAgeOpen:   the statements-by-age window shown until its list of the 5,000
//                          clients is painted, the run built on the way (its clean-up at Exit
//                          is not timed).
//   build/bench/debtors/hub/debtors_hub_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "debtors/CBAgeLst.h"
#include "debtors/CBOutInv.h"
#include "debtors/DebtsMain.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = 5000;
constexpr int kInvoices = 100000;
constexpr int kReceipts = 100000;
constexpr int kOtherInvoices = 10000;  // of company 2

using bench::clientCode;

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(56);
  const int32_t day0 = dbf::julianFromYmd(2025, 1, 1);
  auto day = [&rng, day0] { return dbf::Date{day0 + int32_t(rng() % 560)}; };
  auto money = [&rng] { return double(rng() % 200000) / 100.0; };
  {
    bench::TableLoader c(dir, "Clients");
    bench::TableLoader w(dir, "Cliwip");
    for (int n = 0; n < kClients; ++n) {
      bench::setClient(c, clientCode(n), "1", n);
      bench::setClientKeys(w, clientCode(n), "1");
      c.append();
      w.append();
    }
    c.finish();
    w.finish();
  }
  {
    bench::TableLoader d(dir, "Debtors");
    for (int i = 0; i < kInvoices + kOtherInvoices; ++i) {
      const int coy = i < kInvoices ? 1 : 2;
      const std::string cli = clientCode(int(rng() % kClients));
      const double amount = money();
      const dbf::Date due = day();
      d.set("INVOICENO", int64_t(1000 + i));
      bench::setClientKeys(d, cli, std::to_string(coy));
      d.set("ENTRYDATE", due);
      d.set("DUEDATE", due);
      d.set("AMOUNT", amount);
      d.set("AMTPAID", i % 3 ? amount : 0.0);
      d.set("TOTDEBIT", i % 40 ? 0.0 : 15.0);
      d.set("TOTCREDIT", i % 50 ? 0.0 : 10.0);
      d.set("WROFF", i % 97 ? 0.0 : amount);
      d.append();
    }
    d.finish();
  }
  {
    bench::TableLoader t(dir, "Tranjou");
    for (int i = 0; i < kReceipts; ++i) {
      const std::string cli = clientCode(int(rng() % kClients));
      const dbf::Date paid = day();
      bench::setReceipt(t, cli, "1", i % 40 ? "C" : "S", paid, money());
      t.set("REF", cli + "-410-" + std::to_string(i));
      t.append();
    }
    t.finish();
  }
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The window T opened and painted, as the user first sees it; closed untimed by `close`.
template <class T>
void openPainted(benchmark::State& state, const char* close) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<T>([&](T& w, ui::Driver& d) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
      d.click(QString::fromLatin1(close));
    });
    t.start();
    T w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
}

void BM_HubOpen(benchmark::State& state) {
  openPainted<debtors::TDebtorsMainForm>(state, "ExitBtn");
}
BENCHMARK(BM_HubOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OutstandingFirstPage(benchmark::State& state) {
  size_t items = 0;
  for (auto _ : state) {
    debtors::TCBOutstandingInvoiceForm report;
    report.iCoyCode = 1;
    report::PageRenderer pages(report);
    items = pages.nextPage()->items.size();
  }
  state.counters["items"] = double(items);
}
BENCHMARK(BM_OutstandingFirstPage)->Unit(benchmark::kMillisecond);

void BM_StatementsByAgeOpen(benchmark::State& state) {
  openPainted<debtors::TAgedDebtorsListForm>(state, "ExitBtn");
}
BENCHMARK(BM_StatementsByAgeOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "debtors_hub_bench", makeFolder);
}
