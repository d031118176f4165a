// The client order window on a company of 100,000 client orders with 500,000 order lines (five
// each, line n of every order before line n + 1 of any), 2,000 clients with their address rows
// and ledgers and 20,000 items; 32 further orders of 200 lines each are invoiced. Offscreen, warm
// cache; times are each round's own (manual time):
//   ClientOrderWindowOpen:  the window made, activated (the client orders, the first shown with
//                           its client, invoice state and lines) and painted;
//   ClientOrderWindowNext:  the order navigator's next: the next order with its lines, painted;
//   InvoiceFromOrder200:    "Generate " in the invoice window of a 200-line order, through to the
//                           invoice, its lines, stock, debtor row and ledger written.
//   build/bench/orders/clients/client_orders_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run.

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "orders/CBGenOrdInv.h"
#include "orders/KNClientOrder.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOrders = 100000;
constexpr int kLinesEach = 5;
constexpr int kClients = 2000;
constexpr int kItems = 20000;
// Each invoice round uses up one of these, so this caps the rounds in one run: 5 rounds by 5
// repetitions take 25 of the 32, and a seventh repetition would run out.
constexpr int kLongOrders = 32;
constexpr int kLongLines = 200;

using Filler = bench::TableLoader;

// Pads to six digits, so 42 gives "IT000042" and the text order of the codes is also their number
// order.
std::string itemCode(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", n);
  return b;
}
std::string clientCode(int n) { return "CL" + std::to_string(n); }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  // The fixed seed and the plain % on its output give the same data at each run, so timings can be
  // compared. A draw added or moved changes every value drawn after it.
  std::mt19937 rng(7);
  {
    Filler c(dir, "CBCntrl");
    c.set("COYCODE", int64_t(1));
    c.set("BUSNAME", "Kowhai Hardware");
    c.set("GSTENABLED", int64_t(1));
    c.set("GSTPERCENT", 15.0);
    c.append();
    c.finish();
    Filler s(dir, "StkCntrl");
    s.set("COYCODE", int64_t(1));
    // Equals the highest order number written below, 100,032; keep the two in step.
    s.set("LASTSTKORD", int64_t(kOrders + kLongOrders));
    s.append();
    s.finish();
  }
  {
    Filler cl(dir, "Clients");
    Filler w(dir, "Cliwip");
    Filler l(dir, "Cliledg");
    for (int n = 0; n < kClients; ++n) {
      const std::string code = clientCode(n);
      // The three rows of a client must carry the same keys: client 7 is "CL7" with "CL7-1" in
      // each table.
      for (Filler* t : {&cl, &w, &l}) {
        t->set("CLICODE", code);
        t->set("COYCODE", "1");
        t->set("CLIENTCOY", code + "-1");
      }
      cl.set("FULLNAME", "Client " + std::to_string(n));
      w.set("POSTADDR1", "PO Box " + std::to_string(n));
      w.set("EMAILID", code + "@example.nz");
      cl.append();
      w.append();
      l.append();
    }
    cl.finish();
    w.finish();
    l.finish();
  }
  {
    Filler m(dir, "Materials");
    for (int n = 0; n < kItems; ++n) {
      const std::string code = itemCode(n);
      m.set("COYCODE", int64_t(1));
      m.set("MATCODE", code);
      m.set("MATCODECOY", code + "-1");
      m.set("MATDESC", "Item " + std::to_string(n));
      m.set("MATACTIVE", int64_t(1));
      m.set("MATBUY", 4.0);
      m.set("UNITS", "EA");
      m.set("NOITEMS", double(rng() % 50));
      m.set("ITEMSTOCK", double(rng() % 20));
      m.append();
    }
    m.finish();
  }
  const int32_t day0 = dbf::julianFromYmd(2022, 4, 1);
  const int allOrders = kOrders + kLongOrders;
  {
    Filler h(dir, "StkOrder");
    for (int i = 1; i <= allOrders; ++i) {
      const std::string number = std::to_string(i);
      // Drawn once per order, since the code goes into three fields that must agree: order 17 of
      // client 5 has "CL5", "CL5-1" and "17-CL5".
      const std::string cli = clientCode(int(rng() % kClients));
      h.set("CLICODE", cli);
      h.set("CLIENTCOY", cli + "-1");
      h.set("ORDSUPNO", number + "-" + cli);
      h.set("COYCODE", "1");
      // Integer division moves the date on a day per hundred orders: 1 to 99 fall on 1 April 2022,
      // 100 to 199 on 2 April.
      h.set("ORDDATE", dbf::Date{day0 + i / 100});
      h.set("ORDERNO", number);
      h.set("ORDCOYNO", number + "-1");
      h.set("ORDAMOUNT", 0.0);
      h.set("DESC", "Order " + number);
      h.append();
    }
    h.finish();
  }
  {
    Filler l(dir, "OrdDetail");
    // ORDNOCOY has to match the ORDCOYNO of the order's header, "17-1" for order 17, as it ties
    // the line to its order.
    auto line = [&](int order, int n) {
      const std::string number = std::to_string(order);
      l.set("COYCODE", int64_t(1));
      l.set("ORDNOCOY", number + "-1");
      l.set("ORDNUM", number);
      l.set("LINEUNITS", double(1 + n % 12));
      l.set("ORDPROV", double(n % 3));
      l.set("NETAMT", 2.5);
      l.set("LINEAMT", 2.5 * double(1 + n % 12));
      l.set("LINEDESC", "Item line " + std::to_string(n));
      l.set("STOCKNO", itemCode(int(rng() % kItems)));
      l.append();
    };
    // With the line number in the outer loop, order 1 has records 1, 100,001, 200,001 and so on,
    // so reading one order cannot gain from its lines being neighbours.
    for (int n = 1; n <= kLinesEach; ++n)
      for (int i = 1; i <= kOrders; ++i) line(i, n);
    // Here the order is the outer loop, so the 200 lines of a long order are consecutive records.
    for (int i = kOrders + 1; i <= allOrders; ++i)
      for (int n = 1; n <= kLongLines; ++n) line(i, n);
    l.finish();
  }
}

// Aborting at once keeps a window that strays from the script from yielding a time for the wrong
// work.
[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_ClientOrderWindowOpen(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    // Only registers the step; the callback runs inside showModal below. It holds the timer by
    // reference, so it reads the start made after this call, and it stops the time before the
    // window closes.
    script.expectWindow<orders::TClientOrderForm>(QDialog::Rejected,
                                                  [&](orders::TClientOrderForm& w) {
                                                    // grab() renders the widget into a pixmap, which
                                                    // forces the painting to happen within the timed
                                                    // part even with no screen.
                                                    const QPixmap painted = w.grab();
                                                    state.SetIterationTime(seconds(t));
                                                    benchmark::DoNotOptimize(painted);
                                                  });
    t.start();
    orders::TClientOrderForm w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_ClientOrderWindowOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClientOrderWindowNext(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TClientOrderForm>(QDialog::Rejected,
                                                [&](orders::TClientOrderForm& w, ui::Driver& d) {
                                                  // The rounds run inside the callback, so one window
                                                  // serves them all and neither its opening nor its
                                                  // closing is timed. Each round starts from the order
                                                  // the last one left.
                                                  for (auto _ : state) {
                                                    QElapsedTimer t;
                                                    t.start();
                                                    d.click(QStringLiteral("OrderNavigatorNext"));
                                                    const QPixmap painted = w.grab();
                                                    state.SetIterationTime(seconds(t));
                                                    benchmark::DoNotOptimize(painted);
                                                  }
                                                });
  orders::TClientOrderForm w(nullptr);
  w.iCoyCode = 1;
  w.sStkOrder = QStringLiteral("50000");
  (void)ui::showModal(w);
}
BENCHMARK(BM_ClientOrderWindowNext)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InvoiceFromOrder200(benchmark::State& state) {
  // Both are static because the function is called again for each repetition over the same folder,
  // where earlier orders are already invoiced. They must advance together, one each per round.
  static int next = kOrders + 1;  // each round invoices an order not invoiced yet
  static int invoiceNo = 0;       // and takes the next number
  for (auto _ : state) {
    // After SkipWithError the loop has to be left by hand, as the library does not end it.
    if (next > kOrders + kLongOrders) {
      state.SkipWithError("no order of 200 lines left to invoice");
      break;
    }
    ui::Script script(scriptFailed);
    script.expectWindow<orders::TClientOrderForm>(QDialog::Rejected, [&](orders::TClientOrderForm&,
                                                                         ui::Driver& d) {
      // Each expectation is registered before the click that brings up its window or message,
      // because the click does not return until that has been dealt with.
      script.expectWindow<orders::TGenerateOrderInvoiceForm>([&](orders::TGenerateOrderInvoiceForm&,
                                                                 ui::Driver& g) {
        // The number is part of the expected text. The folder starts with no invoices, so the
        // first round expects 1.
        script.expectMessage(
            {.text = QStringLiteral("Invoice number  %1  successfully created.").arg(++invoiceNo)});
        QElapsedTimer t;
        // Started only now, with both windows already open, so just the generating click is
        // measured.
        t.start();
        g.click(QStringLiteral("BitBtn1"));
        state.SetIterationTime(seconds(t));
      });
      d.click(QStringLiteral("InvoiceBtn"));
    });
    orders::TClientOrderForm w(nullptr);
    w.iCoyCode = 1;
    w.sStkOrder = QString::number(next++);
    (void)ui::showModal(w);
  }
}
// The count is fixed because rounds cannot be repeated on the same order; left to choose, the
// library could ask for more than the 32 there are.
BENCHMARK(BM_InvoiceFromOrder200)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The invoice runs write invoices, lines, debtor rows, ledgers and items: the books must hold.
  return bench::runOverDataFolder(
      argc, argv, "client_orders_bench", makeFolder,
      [](const std::filesystem::path& folder) { return testsupport::booksCheck(folder); });
}
