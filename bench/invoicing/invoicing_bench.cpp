// The invoice list on a company of 100,000 invoices with their debtor rows (and 5,000 of a second
// company), offscreen, warm cache:
//   ListOpen:  the list made, activated (every invoice of the company, by due date) and painted;
//   ListView:  one choice of the " Status " group: the view read again and painted. Arg 1 Unpaid,
//              2 Paid, 3 Written off, 0 All (each timed from the view before it).
// The rows are 40 % paid, 40 % unpaid (a tenth of them over-paid or partly written off), 10 %
// written off whole and 10 % not yet billed (a debtor row of 0), due over three years in no order.
// Times are each round's own (manual time):
//   build/bench/invoicing/invoicing_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "invoicing/InvMain.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInvoices = 100000;     // of company 1
constexpr int kOtherInvoices = 5000;  // of company 2
constexpr int kClients = 2000;

using Filler = bench::TableLoader;

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(49);
  Filler inv(dir, "CBInvoice");
  Filler deb(dir, "Debtors");
  const int32_t day0 = dbf::julianFromYmd(2024, 4, 1);
  auto add = [&](int coy, int number) {
    const std::string c = std::to_string(coy);
    const std::string client = std::string("C").append(std::to_string(1 + rng() % kClients));
    const std::string no = std::to_string(number);
    const std::string key = no + "-" + client + "-" + c;
    const int32_t due = day0 + int32_t(rng() % 1100);
    const double amount = double(1000 + rng() % 100000) / 100.0;
    inv.set("INVOICENO", no);
    inv.set("CLICODE", client);
    inv.set("COYCODE", c);
    inv.set("CLIENTCOY", client + "-" + c);
    inv.set("INVCLICOY", key);
    inv.set("LINKCODE", "0-0");
    inv.set("STATUS", "U");
    inv.set("DESC", "Plumbing and drainage, job " + no);
    inv.set("INVDATE", dbf::Date{due - 20});
    inv.set("DUEDATE", dbf::Date{due});
    inv.set("INVAMOUNT", amount);
    inv.set("INVGST", double(int64_t(amount * 100) * 3 / 23) / 100.0);
    inv.append();
    const int kind = int(rng() % 10);
    deb.set("INVOICENO", dbf::Value(int64_t(number)));
    deb.set("CLICODE", client);
    deb.set("CLIENTCOY", client + "-" + c);
    deb.set("COYCODE", c);
    deb.set("INVCLILNK", key);
    deb.set("ENTRYDATE", dbf::Date{due - 20});
    deb.set("DUEDATE", dbf::Date{due});
    deb.set("AMOUNT", kind == 9 ? 0.0 : amount);
    if (kind < 4) deb.set("AMTPAID", amount);          // paid
    if (kind == 4) deb.set("AMTPAID", amount + 10.0);  // over-paid
    if (kind == 5) deb.set("WROFF", 5.0);              // partly written off
    if (kind == 8) deb.set("WROFF", amount);           // written off
    deb.append();
  };
  for (int n = 1; n <= kInvoices; ++n) add(1, n);
  for (int n = 1; n <= kOtherInvoices; ++n) add(2, kInvoices + n);
  inv.finish();
  deb.finish();
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

int shownRows(ui::Driver& d) {
  return d.find<QAbstractItemView>(QStringLiteral("DBGrid1"))->model()->rowCount();
}

void BM_ListOpen(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<invoicing::TInvoicesMainForm>(
        QDialog::Rejected, [&](invoicing::TInvoicesMainForm& w, ui::Driver& d) {
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          rows = shownRows(d);
        });
    t.start();
    invoicing::TInvoicesMainForm w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ListOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListView(benchmark::State& state) {
  const char* const radios[] = {"AllRadio", "UnpaidRadio", "PaidRadio", "WrittenOffRadio"};
  const int view = int(state.range(0));
  const QString before = QString::fromLatin1(radios[view == 0 ? 3 : view - 1]);
  const QString chosen = QString::fromLatin1(radios[view]);
  int rows = 0;
  ui::Script script(scriptFailed);
  script.expectWindow<invoicing::TInvoicesMainForm>(
      QDialog::Rejected, [&](invoicing::TInvoicesMainForm& w, ui::Driver& d) {
        for (auto _ : state) {
          state.PauseTiming();
          d.setChecked(before, true);
          state.ResumeTiming();
          QElapsedTimer t;
          t.start();
          d.setChecked(chosen, true);
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
        rows = shownRows(d);
      });
  invoicing::TInvoicesMainForm w(nullptr);
  w.iCoyCode = 1;
  (void)ui::showModal(w);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ListView)
    ->ArgName("view")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "invoicing_bench", makeFolder);
}
