// The stock order window on a company of 100,000 supplier stock orders with 1,000,000 order lines
// (ten each, line n of every order before line n + 1 of any, so an order's lines lie far apart),
// 200 suppliers, 20,000 items and a supplier invoice for every tenth order. Offscreen, warm cache;
// times are each round's own (manual time):
//   OrderWindowOpen:     the window made, activated (the list of orders, the order asked for, or
//                        the first with arg 1, with its supplier, invoice state and lines) and
//                        painted;
//   OrderWindowNext:     the order navigator's next: the next order with its lines, painted;
//   OrderListOpen:       the order list made, activated (every order by supplier and date) and
//                        painted;
//   OrderListKeystroke:  one change of the order list's supplier search, the list shown again
//                        and painted;
//   CompleteOrder500:    "Fullfilled" on an order of 500 lines, answered Yes, through to the
//                        order shown closed.
//   LineSave:            the line editor's "Save " of a new line of 4 units, through to the
//                        editor closed: for an item of the order's supplier (arg 0) and for a code
//                        that names no item, so a new item is made (arg 1);
//   LineCodeTyped:       one change of the line editor's stock code that names no item (every
//                        item of the company read for it);
//   GridOpen500:         "Selected" on an order of 500 lines, through to the fulfilment grid
//                        painted;
//   GridRow:             a provided quantity typed in the grid and the row left, through to the
//                        next row shown with the field on it, painted;
//   FromSales:           "From sales" over 100,000 sale lines, through to the pick list painted
//                        with the sales of the last 30 days.
//   build/bench/orders/orders_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "orders/CBFullFill.h"
#include "orders/OrdList.h"
#include "orders/OrdPick.h"
#include "orders/SpOrdDet.h"
#include "orders/StkOrder.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/grid_source.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOrders = 100000;
constexpr int kLinesEach = 10;
constexpr int kSuppliers = 200;
constexpr int kItems = 20000;
constexpr int kLongOrders = 32;  // of 500 lines each, numbered after the others: completion takes
                                 // them from the first, the grid the last
constexpr int kLongLines = 500;
constexpr int kSales = 100000;
const QDate kSalesToday{2024, 6, 30};  // sales run over the 60 days before it

using Filler = bench::TableLoader;

std::string supplierCode(int n) {
  static const char* const kNames[] = {"BOLT",  "COBALT", "HINGE", "TIMBER", "PAINT",
                                       "STEEL", "NAIL",   "GLASS", "PIPE",   "TILE"};
  return std::string(kNames[n % 10]) + std::to_string(n);
}

std::string itemCode(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", n);
  return b;
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(11);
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
    s.set("LASTSTKORD", int64_t(kOrders + kLongOrders));
    s.append();
    s.finish();
  }
  {
    Filler s(dir, "CBSupp");
    for (int n = 0; n < kSuppliers; ++n) {
      const std::string code = supplierCode(n);
      s.set("SUPPCODE", code);
      s.set("COYNO", int64_t(1));
      s.set("SUPPCOY", "1-" + code);
      s.set("BUSNAME", code + " Limited");
      s.set("EMAIL", "orders@" + code + ".nz");
      s.set("GSTREG", int64_t(1));
      s.append();
    }
    s.finish();
  }
  {
    Filler m(dir, "Materials");
    for (int n = 0; n < kItems; ++n) {
      const std::string code = itemCode(n);
      m.set("COYCODE", int64_t(1));
      m.set("MATCODE", code);
      m.set("MATCODECOY", code + "-1");
      m.set("BUSCODE", std::string("B").append(std::to_string(n)));
      m.set("MATDESC", std::string("Item ").append(std::to_string(n)));
      m.set("SUPPCODE", supplierCode(n % kSuppliers));
      m.set("MATACTIVE", int64_t(1));
      m.set("MATBUY", 4.0);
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
    Filler cr(dir, "Creditors");
    for (int i = 1; i <= allOrders; ++i) {
      const std::string number = std::to_string(i);
      const std::string supp = supplierCode(int(rng() % kSuppliers));
      h.set("SUPPCODE", supp);
      h.set("ORDSUPNO", number + "-" + supp);
      h.set("COYCODE", "1");
      h.set("ORDDATE", dbf::Date{day0 + i / 100});
      h.set("ORDERNO", number);
      h.set("ORDCOYNO", number + "-1");
      h.set("ORDAMOUNT", double(rng() % 100000) / 100.0);
      h.set("DESC", "Restock " + number);
      h.set("SENT", int64_t(i % 3 == 0 ? 1 : 0));
      h.append();
      if (i % 10 == 0) {
        cr.set("COYCODE", "1");
        cr.set("SUPPCODE", supp);
        cr.set("SUPPCOY", "1-" + supp);
        cr.set("INVSUPLNK", number);
        cr.set("INVOICENO", "S" + number);
        cr.append();
      }
    }
    h.finish();
    cr.finish();
  }
  {
    Filler l(dir, "OrdDetail");
    auto line = [&](int order, int n) {
      const std::string number = std::to_string(order);
      const std::string code = itemCode(int(rng() % kItems));
      l.set("COYCODE", int64_t(1));
      l.set("ORDNOCOY", number + "-1");
      l.set("ORDNUM", number);
      l.set("LINEITEM", "S");
      l.set("LINEUNITS", double(1 + n % 12));
      l.set("ORDPROV", double(n % 3));
      l.set("UNITCHAR", 2.5);
      l.set("LINEAMT", 2.5 * double(1 + n % 12));
      l.set("LINEDESC", "Item line " + std::to_string(n));
      l.set("STOCKNO", code);
      l.append();
    };
    for (int n = 1; n <= kLinesEach; ++n)
      for (int i = 1; i <= kOrders; ++i) line(i, n);
    for (int i = kOrders + 1; i <= allOrders; ++i)
      for (int n = 1; n <= kLongLines; ++n) line(i, n);
    l.finish();
  }
  {
    Filler sales(dir, "SalesDet");
    const int32_t first =
        dbf::julianFromYmd(kSalesToday.year(), kSalesToday.month(), kSalesToday.day()) - 60;
    for (int n = 0; n < kSales; ++n) {
      sales.set("COYCODE", int64_t(1));
      sales.set("MATCODE", itemCode(int(rng() % kItems)));
      sales.set("SLIPNO", int64_t(n / 3 + 1));
      sales.set("SALEDESC", "Sold item");
      sales.set("NOITEMS", 1.0);
      sales.set("SALEDATE", dbf::Date{first + int32_t(rng() % 61)});
      sales.append();
    }
    sales.finish();
  }
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_OrderWindowOpen(benchmark::State& state) {
  const bool preset = state.range(0) == 0;
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<orders::TStockOrderForm>(QDialog::Rejected,
                                                 [&](orders::TStockOrderForm& w) {
                                                   const QPixmap painted = w.grab();
                                                   state.SetIterationTime(seconds(t));
                                                   benchmark::DoNotOptimize(painted);
                                                 });
    t.start();
    orders::TStockOrderForm w(nullptr);
    w.iCoyCode = 1;
    if (preset) w.sStkOrder = QString::number(kOrders - 7);
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_OrderWindowOpen)
    ->ArgName("no_preset")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OrderWindowNext(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TStockOrderForm>(QDialog::Rejected,
                                               [&](orders::TStockOrderForm& w, ui::Driver& d) {
                                                 for (auto _ : state) {
                                                   QElapsedTimer t;
                                                   t.start();
                                                   d.click(QStringLiteral("OrderNavigatorNext"));
                                                   const QPixmap painted = w.grab();
                                                   state.SetIterationTime(seconds(t));
                                                   benchmark::DoNotOptimize(painted);
                                                 }
                                               });
  orders::TStockOrderForm w(nullptr);
  w.iCoyCode = 1;
  w.sStkOrder = QStringLiteral("50000");
  (void)ui::showModal(w);
}
BENCHMARK(BM_OrderWindowNext)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OrderListOpen(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<orders::TStockListForm>(QDialog::Rejected, [&](orders::TStockListForm& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    orders::TStockListForm w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_OrderListOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OrderListKeystroke(benchmark::State& state) {
  // What a user types, a key at a time, then takes back to nothing (every order again, by supplier
  // and date): each narrows or widens the list.
  const QStringList typed{"c", "co", "cob", "coba", "cob", "co", "c",
                          "",  "t",  "ti",  "tim",  "ti",  "t",  ""};
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TStockListForm>(
      QDialog::Rejected, [&](orders::TStockListForm& w, ui::Driver& d) {
        int i = 0;
        for (auto _ : state) {
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("SuppSearchEdit"), typed[i++ % typed.size()]);
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  orders::TStockListForm w(nullptr);
  w.iCoyCode = 1;
  (void)ui::showModal(w);
}
BENCHMARK(BM_OrderListKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CompleteOrder500(benchmark::State& state) {
  static int next = kOrders + 1;  // each round completes an order not completed yet
  for (auto _ : state) {
    if (next > kOrders + kLongOrders) {
      state.SkipWithError("no open order of 500 lines left");
      break;
    }
    ui::Script script(scriptFailed);
    script.expectWindow<orders::TStockOrderForm>(
        QDialog::Rejected, [&](orders::TStockOrderForm&, ui::Driver& d) {
          script.expectMessage(
              {.text = QStringLiteral("This completes, and closes, the order. Proceed?"),
               .answer = ui::Answer::Yes});
          QElapsedTimer t;
          t.start();
          d.click(QStringLiteral("FullfilledBtn"));
          state.SetIterationTime(seconds(t));
        });
    orders::TStockOrderForm w(nullptr);
    w.iCoyCode = 1;
    w.sStkOrder = QString::number(next++);
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_CompleteOrder500)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The stock order window on order `number`; `act` runs in it.
template <class F>
void inOrderWindow(int number, F act) {
  ui::Script script(scriptFailed);
  script.expectWindow<orders::TStockOrderForm>(
      QDialog::Rejected, [&](orders::TStockOrderForm& w, ui::Driver& d) { act(script, w, d); });
  orders::TStockOrderForm w(nullptr);
  w.iCoyCode = 1;
  w.sStkOrder = QString::number(number);
  w.today = kSalesToday;
  (void)ui::showModal(w);
}

// An item code of the supplier the order window shows ("TIMBER3": items 3, 203, 403, ...).
QString supplierItem(ui::Driver& d, int nth) {
  const QString supp = d.text(QStringLiteral("SuppCodeEdit"));
  qsizetype i = supp.size();
  while (i > 0 && supp[i - 1].isDigit()) --i;
  return QString::fromStdString(itemCode(supp.mid(i).toInt() + kSuppliers * (nth % 100)));
}

void BM_LineSave(benchmark::State& state) {
  const bool newItem = state.range(0) == 1;
  inOrderWindow(kOrders / 2, [&](ui::Script& script, orders::TStockOrderForm&, ui::Driver& d) {
    int n = 0;
    for (auto _ : state) {
      const QString code = newItem ? QStringLiteral("NEW%1").arg(++n) : supplierItem(d, ++n);
      script.expectWindow<orders::TSuppOrderDetailForm>(
          QDialog::Rejected, [&](orders::TSuppOrderDetailForm&, ui::Driver& e) {
            e.setText(QStringLiteral("StockCodeEdit"), code);
            e.setText(QStringLiteral("NoOrderedEdit"), QStringLiteral("4"));
            e.setText(QStringLiteral("BuyPriceEdit"), QStringLiteral("4.00"));
            QElapsedTimer t;
            t.start();
            e.click(QStringLiteral("SaveBtn"));
            state.SetIterationTime(seconds(t));
          });
      d.click(QStringLiteral("AddDetBtn"));
    }
  });
}
BENCHMARK(BM_LineSave)
    ->ArgName("new_item")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LineCodeTyped(benchmark::State& state) {
  inOrderWindow(kOrders / 2, [&](ui::Script& script, orders::TStockOrderForm&, ui::Driver& d) {
    script.expectWindow<orders::TSuppOrderDetailForm>(
        QDialog::Rejected, [&](orders::TSuppOrderDetailForm&, ui::Driver& e) {
          int n = 0;
          for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            e.setText(QStringLiteral("StockCodeEdit"), QStringLiteral("NEW%1").arg(++n));
            state.SetIterationTime(seconds(t));
          }
        });
    d.click(QStringLiteral("AddDetBtn"));
  });
}
BENCHMARK(BM_LineCodeTyped)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GridOpen500(benchmark::State& state) {
  inOrderWindow(kOrders + kLongOrders,
                [&](ui::Script& script, orders::TStockOrderForm&, ui::Driver& d) {
                  for (auto _ : state) {
                    QElapsedTimer t;
                    script.expectWindow<orders::TOrderFullForm>(
                        QDialog::Rejected, [&](orders::TOrderFullForm& g) {
                          const QPixmap painted = g.grab();
                          state.SetIterationTime(seconds(t));
                          benchmark::DoNotOptimize(painted);
                        });
                    t.start();
                    d.click(QStringLiteral("SelectedBtn"));
                  }
                });
}
BENCHMARK(BM_GridOpen500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GridRow(benchmark::State& state) {
  inOrderWindow(kOrders + kLongOrders - 1, [&](ui::Script& script, orders::TStockOrderForm&,
                                               ui::Driver& d) {
    script.expectWindow<orders::TOrderFullForm>(
        QDialog::Rejected, [&](orders::TOrderFullForm& g, ui::Driver& e) {
          ui::GridSource* rows = e.find<ui::BandedGrid>(QStringLiteral("FullFillGrid"))->source();
          int row = 0;
          for (auto _ : state) {
            e.setText(QStringLiteral("ProvidedEdit"), QString::number(1 + row % 7));
            QElapsedTimer t;
            t.start();
            rows->setCurrentRow(++row % kLongLines);
            const QPixmap painted = g.grab();
            state.SetIterationTime(seconds(t));
            benchmark::DoNotOptimize(painted);
          }
        });
    d.click(QStringLiteral("SelectedBtn"));
  });
}
BENCHMARK(BM_GridRow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FromSales(benchmark::State& state) {
  inOrderWindow(kOrders / 3, [&](ui::Script& script, orders::TStockOrderForm&, ui::Driver& d) {
    for (auto _ : state) {
      QElapsedTimer t;
      script.expectWindow<orders::TOrderPickForm>(QDialog::Rejected,
                                                  [&](orders::TOrderPickForm& p) {
                                                    const QPixmap painted = p.grab();
                                                    state.SetIterationTime(seconds(t));
                                                    benchmark::DoNotOptimize(painted);
                                                  });
      t.start();
      d.click(QStringLiteral("FromSalesBtn"));
    }
  });
}
BENCHMARK(BM_FromSales)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The saves above write order lines, order values, items and new items: their tags must hold.
  return bench::runOverDataFolder(
      argc, argv, "orders_bench", makeFolder,
      [](const std::filesystem::path& folder) { return testsupport::booksCheck(folder); });
}
