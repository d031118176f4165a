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
//   QuotePickerOpen: the quote picker made, activated on the company's 100,000 quotes and painted;
//   QuotePrintPdf:   a quote of 40 lines rendered and written as the e-mail's PDF file;
//   QuoteClone:      a quote of 200 lines (half of them stock items, a tenth packages of three
//                    components) cloned into its invoice, posted, with its stock moved; the
//                    invoice is deleted again between rounds, untimed. The company has 50,000
//                    invoices of two lines each with their debtor rows.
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

#include "data/connection.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "invoicing/InvoiceDeletion.h"
#include "orders/CBCIQuoteLst.h"
#include "orders/CBClQuote.h"
#include "orders/CBQuoteDet.h"
#include "orders/PrntQQuo.h"
#include "orders/QuoteClone.h"
#include "report/painter.h"
#include "report/renderer.h"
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
constexpr int kInvoices = 50000;
constexpr int kPrintQuote = kQuotes + 1;  // 40 lines
constexpr int kCloneQuote = kQuotes + 2;  // 200 lines
constexpr int kPackages = 20;             // items IT000001.. are packages of the next three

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
    m.set("NOITEMS", 1000.0);
    if (i <= kPackages) m.set("SUBGROUP", "PACKAGE");
    m.append();
  }
  m.finish();
  Filler parts(dir, "StkItems");
  for (int p = 1; p <= kPackages; ++p) {
    for (int k = 1; k <= 3; ++k) {
      parts.set("COYCODE", int64_t(1));
      parts.set("STKCODE", itemCode(p));
      parts.set("ITEMCOY", "PACKAGE");
      parts.set("ITEMCODE", itemCode(1000 + p * 3 + k));
      parts.set("ITEMSTKD", double(k));
      parts.append();
    }
  }
  parts.finish();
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

// Invoices 1.. of random clients, two lines each, with their debtor rows.
void makeInvoices(const fs::path& dir, std::mt19937& rng) {
  Filler h(dir, "CBInvoice");
  Filler d(dir, "InvDetail");
  Filler r(dir, "Debtors");
  const int32_t day0 = dbf::julianFromYmd(2022, 4, 1);
  for (int i = 1; i <= kInvoices; ++i) {
    const std::string n = std::to_string(i);
    const std::string code = clientCode(2 + int(rng() % (kClients - 1)));
    const std::string key = n + "-" + code + "-1";
    const double amount = double(rng() % 100000) / 100.0;
    h.set("INVOICENO", n);
    h.set("CLICODE", code);
    h.set("INVCLICOY", key);
    h.set("CLIENTCOY", code + "-1");
    h.set("COYCODE", "1");
    h.set("HASDETAILS", int64_t(1));
    h.set("INVDATE", dbf::Date{day0 + i / 50});
    h.set("INVAMOUNT", 2 * amount);
    h.append();
    for (int k = 1; k <= 2; ++k) {
      d.set("INVLINENUM", int64_t(k));
      d.set("INVNUM", n);
      d.set("CLICODE", code);
      d.set("INVCLICOY", key);
      d.set("COYCODE", int64_t(1));
      d.set("LINEDESC", "Labour");
      d.set("LINEAMT", amount);
      d.append();
    }
    r.set("INVOICENO", int64_t(i));
    r.set("CLICODE", code);
    r.set("INVCLILNK", key);
    r.set("CLIENTCOY", code + "-1");
    r.set("COYCODE", "1");
    r.set("AMOUNT", 2 * amount);
    r.append();
  }
  h.finish();
  d.finish();
  r.finish();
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
  std::vector<int> clientOf(kCloneQuote + 1, 1);
  {
    Filler h(dir, "CBQuotes");
    const int32_t day0 = dbf::julianFromYmd(2022, 4, 1);
    for (int q = 1; q <= kCloneQuote; ++q) {
      const int client = clientOf[size_t(q)] =
          q > kQuotes || q % (kQuotes / kBusyQuotes) == 0 ? 1 : 2 + int(rng() % (kClients - 1));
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
  for (int n = 1; n <= 200; ++n) {
    for (int q = 1; q <= kCloneQuote; ++q) {
      if (n > (q == kCloneQuote ? 200 : q == kPrintQuote ? 40 : kLinesEach)) continue;
      const std::string code = clientCode(clientOf[size_t(q)]);
      // Half the long quotes' lines are stock items, a tenth of those packages.
      if (q > kQuotes && n % 2 == 0)
        l.set("STOCKNO", n % 20 == 0 ? itemCode(1 + n / 20) : itemCode(5000 + n));
      else
        l.set("STOCKNO", "");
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
  makeInvoices(dir, rng);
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

void BM_QuotePickerOpen(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<orders::TClientQuoteSrchForm>(QDialog::Rejected,
                                                      [&](orders::TClientQuoteSrchForm& w) {
                                                        const QPixmap painted = w.grab();
                                                        state.SetIterationTime(seconds(t));
                                                        benchmark::DoNotOptimize(painted);
                                                      });
    t.start();
    orders::TClientQuoteSrchForm w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_QuotePickerOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuotePrintPdf(benchmark::State& state) {
  const QString file =
      QString::fromStdString((fs::temp_directory_path() / "quote_bench.pdf").string());
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    orders::TPrintQuickQuoteForm layout(nullptr);
    layout.iCoyCode = 1;
    layout.sQuoteNo = QString::fromStdString(quoteNumber(kPrintQuote));
    layout.sClientCoy = QString::fromStdString(clientCode(1) + "-1");
    layout.bIncNotes = true;
    report::PageRenderer pages(layout);
    if (!report::writePdf(pages, file)) state.SkipWithError("the PDF was not written");
    state.SetIterationTime(seconds(t));
  }
  fs::remove(file.toStdString());
}
BENCHMARK(BM_QuotePrintPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuoteClone(benchmark::State& state) {
  data::Connection conn;
  conn.setHideDeleted(true);
  conn.connect();
  const orders::CloneValues v{.coyCode = 1,
                              .quoteNo = QString::fromStdString(quoteNumber(kCloneQuote)),
                              .cliCode = QString::fromStdString(clientCode(1)),
                              .desc = QStringLiteral("Rewire"),
                              .billingDate = QDate(2027, 3, 3),
                              .dueDate = QDate(2027, 4, 2)};
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const orders::CloneOutcome out = orders::cloneQuote(conn, v);
    state.SetIterationTime(seconds(t));
    if (out.refusal != orders::CloneRefusal::kNone || out.lines != 200)
      state.SkipWithError("the quote was not cloned");
    if (invoicing::deleteInvoice(conn, 1, v.cliCode, out.invoiceNo).refusal !=
        invoicing::DeleteRefusal::kNone)
      state.SkipWithError("the invoice was not deleted");
  }
}
BENCHMARK(BM_QuoteClone)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "quotes_bench", makeFolder);
}
