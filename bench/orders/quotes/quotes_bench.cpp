// The quote window on a company of 20,000 clients with 100,000 quotes and 500,000 quote lines
// (five each, line n of every quote before line n + 1 of any, so a quote's lines lie far apart),
// and 200,000 stock items, every hundredth on quantity price breaks; one client holds 1,000 of the
// quotes. Offscreen, warm cache; times are each round's own (manual time):
//   QuoteOpen:       the window made, activated on the busy client (its first quote with its
//                    lines, address and comment) and painted; arg 1 opens with no preset, on the
//                    company's first client;
//   QuoteNextClient: the client navigator's next: the client with its address, its first quote
//                    and that quote's lines, painted;
//   QuoteNextQuote:  the quote navigator's next on the busy client: the quote with its lines,
//                    painted;
//   QuoteClientSearch: a client code typed and "Search" pressed, the client shown, painted;
//   QuoteCodeKeystroke: one change of the line editor's stock code, looked up and painted. Arg 0
//                    types a code that names no item yet ("IT1", "IT12", ...), 1 whole item
//                    codes, 2 whole bar codes, 3 codes of price-break items.
//   build/bench/orders/quotes/quotes_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "orders/CBClQuote.h"
#include "orders/CBQuoteDet.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = 20000;
constexpr int kQuotes = 100000;
constexpr int kBusyQuotes = 1000;  // of the first client, every hundredth quote
constexpr int kLinesEach = 5;
constexpr int kItems = 200000;
constexpr int kBreakEvery = 100;  // every 100th item has price breaks

using Filler = bench::TableLoader;

std::string clientCode(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "K%05d", n);
  return b;
}

std::string itemCode(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", i);
  return b;
}

std::string barCode(int i) {
  char b[24];
  std::snprintf(b, sizeof b, "941%010d", i);
  return b;
}

std::string quoteNumber(int q) { return "QUO-" + std::to_string(q); }

const char* const kWords[] = {"Rewire",    "Switchboard", "Heat pump", "Lighting", "Sockets",
                              "Cable run", "Fault find",  "Alarm",     "Outdoor",  "Labour"};

void makeClients(const fs::path& dir, std::mt19937& rng) {
  Filler cl(dir, "Clients");
  Filler w(dir, "Cliwip");
  for (int n = 1; n <= kClients; ++n) {
    const std::string code = clientCode(n);
    bench::setClient(cl, code, "1", n);
    cl.set("LNAME", "Client " + std::to_string(n));
    cl.append();
    bench::setClientKeys(w, code, "1");
    w.set("POSTADDR1", std::to_string(rng() % 300 + 1) + " Main Road");
    w.set("POSTADDR3", "Wellington");
    w.set("POSTZONE", "6011");
    w.append();
  }
  cl.finish();
  w.finish();
}

void makeItems(const fs::path& dir, std::mt19937& rng) {
  Filler m(dir, "Materials");
  for (int i = 1; i <= kItems; ++i) {
    const std::string c = itemCode(i);
    m.set("COYCODE", int64_t(1));
    m.set("MATCODE", c);
    m.set("MATCODECOY", c + "-1");
    m.set("BARCODE", barCode(i));
    m.set("MATDESC", "Stock item " + std::to_string(i));
    m.set("MATPRICE", double(rng() % 100000) / 100.0);
    m.set("MATACTIVE", int64_t(1));
    m.set("UNITS", "ea");
    m.append();
  }
  m.finish();
  Filler b(dir, "VOLTAROSPL");
  for (int i = kBreakEvery; i <= kItems; i += kBreakEvery) {
    b.set("COYCODE", int64_t(1));
    b.set("PRODCODE", itemCode(i));
    b.set("PRICE1", 8.0);
    b.set("BREAK1", int64_t(5));
    b.set("PRICE2", 7.25);
    b.append();
  }
  b.finish();
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(45);
  {
    Filler c(dir, "CBCntrl");
    c.set("COYCODE", int64_t(1));
    c.set("BUSNAME", "Rata Electrical");
    c.set("BUSCODE", "RE");
    c.set("GSTENABLED", int64_t(1));
    c.set("GSTPERCENT", 15.0);
    c.set("LASTINV", int64_t(kQuotes));
    c.append();
    c.finish();
  }
  makeClients(dir, rng);
  makeItems(dir, rng);
  std::vector<int> clientOf(kQuotes + 1);
  {
    Filler h(dir, "CBQuotes");
    const int32_t day0 = dbf::julianFromYmd(2022, 4, 1);
    for (int q = 1; q <= kQuotes; ++q) {
      const int client = clientOf[size_t(q)] =
          q % (kQuotes / kBusyQuotes) == 0 ? 1 : 2 + int(rng() % (kClients - 1));
      const std::string code = clientCode(client);
      const int32_t day = day0 + q / 100;
      h.set("COYCODE", int64_t(1));
      h.set("CLICODE", code);
      h.set("QUOTENO", quoteNumber(q));
      h.set("CLIENTCOY", code + "-1");
      h.set("CLIQUOTECO", quoteNumber(q) + "-" + code + "-1");
      h.set("JOBNO", "PO-" + std::to_string(q));
      h.set("QUDESC", std::string(kWords[rng() % 10]) + " at the house");
      h.set("QUDATE", dbf::Date{day});
      h.set("CURRTO", dbf::Date{day + 30});
      h.set("QUAMOUNT", double(rng() % 500000) / 100.0);
      h.append();
    }
    h.finish();
  }
  Filler l(dir, "QuoteDet");
  for (int n = 1; n <= kLinesEach; ++n) {
    for (int q = 1; q <= kQuotes; ++q) {
      const std::string code = clientCode(clientOf[size_t(q)]);
      const double amount = double(rng() % 20000) / 100.0;
      l.set("COYCODE", int64_t(1));
      l.set("CLICODE", code);
      l.set("QUOCLICOY", quoteNumber(q) + "-" + code + "-1");
      l.set("QUONUM", quoteNumber(q));
      l.set("QUOLINENUM", int64_t(n));
      l.set("LINEITEM", "each");
      l.set("LINEAMT", amount);
      l.set("NETAMT", amount);
      l.set("UNITCHAR", amount);
      l.set("LINEUNITS", 1.0);
      l.set("LINEGST", double(int64_t(amount * 100) * 3 / 23) / 100.0);
      l.set("LINEDESC", std::string(kWords[rng() % 10]) + ", line " + std::to_string(n));
      l.append();
    }
  }
  l.finish();
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Times `step` and the painting of `w` that follows it.
template <class Step>
void timed(benchmark::State& state, QWidget& w, Step step) {
  QElapsedTimer t;
  t.start();
  step();
  const QPixmap painted = w.grab();
  state.SetIterationTime(seconds(t));
  benchmark::DoNotOptimize(painted);
}

void BM_QuoteOpen(benchmark::State& state) {
  const bool preset = state.range(0) == 0;
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<orders::TQuickQuoteForm>(QDialog::Rejected,
                                                 [&](orders::TQuickQuoteForm& w) {
                                                   const QPixmap painted = w.grab();
                                                   state.SetIterationTime(seconds(t));
                                                   benchmark::DoNotOptimize(painted);
                                                 });
    t.start();
    orders::TQuickQuoteForm w(nullptr);
    w.iCoyCode = 1;
    if (preset) w.sClientCode = QString::fromStdString(clientCode(1));
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_QuoteOpen)
    ->ArgName("no_preset")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_QuoteNextClient(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TQuickQuoteForm>(
      QDialog::Rejected, [&](orders::TQuickQuoteForm& w, ui::Driver& d) {
        int shown = 1;
        for (auto _ : state) {
          if (shown == kClients) {  // back to the first, untimed
            state.PauseTiming();
            d.click(QStringLiteral("ClientNavigatorFirst"));
            shown = 1;
            state.ResumeTiming();
          }
          timed(state, w, [&d] { d.click(QStringLiteral("ClientNavigatorNext")); });
          ++shown;
        }
      });
  orders::TQuickQuoteForm w(nullptr);
  w.iCoyCode = 1;
  (void)ui::showModal(w);
}
BENCHMARK(BM_QuoteNextClient)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuoteNextQuote(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TQuickQuoteForm>(
      QDialog::Rejected, [&](orders::TQuickQuoteForm& w, ui::Driver& d) {
        int shown = 1;
        for (auto _ : state) {
          if (shown == kBusyQuotes) {
            state.PauseTiming();
            d.click(QStringLiteral("QuoteNavigatorFirst"));
            shown = 1;
            state.ResumeTiming();
          }
          timed(state, w, [&d] { d.click(QStringLiteral("QuoteNavigatorNext")); });
          ++shown;
        }
      });
  orders::TQuickQuoteForm w(nullptr);
  w.iCoyCode = 1;
  w.sClientCode = QString::fromStdString(clientCode(1));
  (void)ui::showModal(w);
}
BENCHMARK(BM_QuoteNextQuote)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuoteClientSearch(benchmark::State& state) {
  std::mt19937 rng(9);
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TQuickQuoteForm>(
      QDialog::Rejected, [&](orders::TQuickQuoteForm& w, ui::Driver& d) {
        for (auto _ : state) {
          const QString code = QString::fromStdString(clientCode(1 + int(rng() % kClients)));
          timed(state, w, [&] {
            d.setText(QStringLiteral("CliCodeEdit"), code);
            d.click(QStringLiteral("SearchBtn"));
          });
        }
      });
  orders::TQuickQuoteForm w(nullptr);
  w.iCoyCode = 1;
  (void)ui::showModal(w);
}
BENCHMARK(BM_QuoteClientSearch)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuoteCodeKeystroke(benchmark::State& state) {
  const int kind = int(state.range(0));
  std::mt19937 rng(7);
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TCBQuoteDetailsForm>(
      QDialog::Rejected, [&](orders::TCBQuoteDetailsForm& w, ui::Driver& d) {
        const char* const partial[] = {"I", "IT", "IT1", "IT12", "IT123", "IT1234", "IT12"};
        int i = 0;
        for (auto _ : state) {
          const int n = 1 + int(rng() % kItems);
          const int breakItem = kBreakEvery * (1 + int(rng() % (kItems / kBreakEvery)));
          const QString typed = kind == 0   ? QString::fromLatin1(partial[i++ % 7])
                                : kind == 1 ? QString::fromStdString(itemCode(n))
                                : kind == 2 ? QString::fromStdString(barCode(n))
                                            : QString::fromStdString(itemCode(breakItem));
          timed(state, w, [&] { d.setText(QStringLiteral("StockCodeEdit"), typed); });
        }
      });
  orders::TCBQuoteDetailsForm w(nullptr);
  w.iCoyCode = 1;
  w.sActType = QStringLiteral("ADD");
  w.sCliCode = QString::fromStdString(clientCode(1));
  w.bPriceBreaks = true;
  w.setQuoteLine(QString::fromStdString(quoteNumber(100)), 0);
  (void)ui::showModal(w);
}
BENCHMARK(BM_QuoteCodeKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "quotes_bench", makeFolder);
}
