// The invoice line window on a company of 200,000 stock items (and 2,000 of a second company),
// with 2,000 items on quantity price breaks, offscreen, warm cache:
//   LineOpen:       the line window made, activated and painted; arg 0 adds a line, 1 edits one;
//   CodeKeystroke:  one change of the stock code as a user types it, looked up and painted. Arg 0
//                   types a code that names no item yet ("IT1", "IT12", ...: the code and then
//                   the bar code are looked up), 1 whole item codes, 2 whole bar codes.
// Times are each round's own (manual time):
//   build/bench/invoicing/lines/invoice_lines_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds), with every
// tag of the schemas: on a stock file without the `BARCODE` tag a code that is no item's reads the
// whole file at each keystroke.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "invoicing/CBInvDetails.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 200000;     // of company 1
constexpr int kOtherItems = 2000;  // of company 2
constexpr int kBreakEvery = 100;   // every 100th item has price breaks

using Filler = bench::TableLoader;

std::string code(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", i);
  return b;
}

std::string barCode(int i) {
  char b[24];
  std::snprintf(b, sizeof b, "941%010d", i);
  return b;
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(44);
  {
    Filler m(dir, "Materials");
    for (int coy : {1, 2}) {
      for (int i = 1; i <= (coy == 1 ? kItems : kOtherItems); ++i) {
        const std::string c = code(i);
        m.set("COYCODE", int64_t(coy));
        m.set("MATCODE", c);
        m.set("MATCODECOY", c + "-" + std::to_string(coy));
        m.set("BARCODE", barCode(i));
        m.set("MATDESC", "Stock item " + std::to_string(i));
        m.set("MATPRICE", double(rng() % 100000) / 100.0);
        m.set("MATBUY", 1.0);
        m.set("MATACTIVE", int64_t(1));
        m.set("UNITS", std::string("ea"));
        m.set("NOITEMS", double(rng() % 100));
        m.append();
      }
    }
    m.finish();
  }
  {
    Filler b(dir, "VOLTAROSPL");
    for (int i = kBreakEvery; i <= kItems; i += kBreakEvery) {
      b.set("COYCODE", int64_t(1));
      b.set("PRODCODE", code(i));
      b.set("PRICE1", 8.0);
      b.set("BREAK1", int64_t(5));
      b.set("PRICE2", 7.25);
      b.append();
    }
    b.finish();
  }
  {
    Filler c(dir, "CBCntrl");
    c.set("COYCODE", int64_t(1));
    c.set("BUSCODE", std::string("KP"));
    c.set("BUSNAME", std::string("Kowhai Plumbing"));
    c.set("GSTENABLED", int64_t(1));
    c.set("GSTPERCENT", 15.0);
    c.append();
    c.finish();
  }
  {
    Filler h(dir, "CBInvoice");
    h.set("INVOICENO", std::string("4410"));
    h.set("CLICODE", std::string("KAURI"));
    h.set("COYCODE", std::string("1"));
    h.set("CLIENTCOY", std::string("KAURI-1"));
    h.set("INVCLICOY", std::string("4410-KAURI-1"));
    h.set("STATUS", std::string("U"));
    h.append();
    h.finish();
  }
  {
    Filler l(dir, "InvDetail");
    for (int n = 1; n <= 20; ++n) {
      l.set("INVCLICOY", std::string("4410-KAURI-1"));
      l.set("INVLINENUM", int64_t(n));
      l.set("COYCODE", int64_t(1));
      l.set("STOCKNO", code(n * 1000));
      l.set("LINEDESC", "Stock item " + std::to_string(n * 1000));
      l.set("LINEUNITS", 2.0);
      l.set("UNITCHAR", 10.0);
      l.set("LINEAMT", 20.0);
      l.set("LINEGST", 2.61);
      l.append();
    }
    l.finish();
  }
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void setUp(invoicing::TCBInvoiceDetailsForm& w, bool editing) {
  w.iCoyCode = 1;
  w.sCliCode = QStringLiteral("KAURI");
  w.sActType = editing ? QStringLiteral("ED") : QStringLiteral("ADD");
  w.setInvoiceLine(QStringLiteral("4410"), editing ? 5 : 0);
}

void BM_LineOpen(benchmark::State& state) {
  const bool editing = state.range(0) == 1;
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<invoicing::TCBInvoiceDetailsForm>(QDialog::Rejected,
                                                          [&](invoicing::TCBInvoiceDetailsForm& w) {
                                                            const QPixmap painted = w.grab();
                                                            state.SetIterationTime(seconds(t));
                                                            benchmark::DoNotOptimize(painted);
                                                          });
    t.start();
    invoicing::TCBInvoiceDetailsForm w(nullptr);
    setUp(w, editing);
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_LineOpen)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CodeKeystroke(benchmark::State& state) {
  const int kind = int(state.range(0));
  std::mt19937 rng(7);
  ui::Script script(scriptFailed);
  script.expectWindow<invoicing::TCBInvoiceDetailsForm>(
      QDialog::Rejected, [&](invoicing::TCBInvoiceDetailsForm& w, ui::Driver& d) {
        const char* const partial[] = {"I", "IT", "IT1", "IT12", "IT123", "IT1234", "IT12"};
        int i = 0;
        for (auto _ : state) {
          // Items off the price breaks: the bar-code dialog would wait for a user.
          int n = 1 + int(rng() % kItems);
          if (n % kBreakEvery == 0) ++n;
          const QString typed = kind == 0   ? QString::fromLatin1(partial[i++ % 7])
                                : kind == 1 ? QString::fromStdString(code(n))
                                            : QString::fromStdString(barCode(n));
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("StockCodeEdit"), typed);
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  invoicing::TCBInvoiceDetailsForm w(nullptr);
  setUp(w, false);
  (void)ui::showModal(w);
}
BENCHMARK(BM_CodeKeystroke)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "invoice_lines_bench", makeFolder);
}
