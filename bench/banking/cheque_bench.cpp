// The cheque picker and the cheque listing on the company of banking_bench.cpp (100,000 payments
// with three lines each, a hundred a day), warm cache:
//   ChequePickerOpen:   the picker opened on every payment of the company, to its first paint;
//   ChequePickerGoTo:   the first "Go to" of a showing, to the next paint (Arg 0: a number in
//                       the middle of the list, 1: a number no payment has);
//   ChequeListingPage:  the listing of 10,000 payments (100 days) with their lines, to its first
//                       page rendered.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "banking/CBCheqLst.h"
#include "banking/CBChqRpt.h"
#include "data/connection.h"
#include "report/renderer.h"
#include "ui/script.h"

namespace {

[[noreturn]] void chequeScriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double chequeSeconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_ChequePickerOpen(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    ui::Script script(chequeScriptFailed);
    QElapsedTimer t;
    script.expectWindow<banking::TCoyChequeListForm>(
        QDialog::Rejected, [&](banking::TCoyChequeListForm& w, ui::Driver& d) {
          const QPixmap painted = w.grab();
          state.SetIterationTime(chequeSeconds(t));
          benchmark::DoNotOptimize(painted);
          rows = d.find<QAbstractItemView>(QStringLiteral("DBGrid1"))->model()->rowCount();
        });
    t.start();
    banking::TCoyChequeListForm w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ChequePickerOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChequePickerGoTo(benchmark::State& state) {
  const QString number = state.range(0) == 0 ? QStringLiteral("50000") : QStringLiteral("100017");
  // Each round opens the picker afresh (untimed) and times its first "Go to", which reads the
  // numbers of the list; later ones only look them up.
  for (auto _ : state) {
    ui::Script script(chequeScriptFailed);
    script.expectWindow<banking::TCoyChequeListForm>(
        QDialog::Rejected, [&](banking::TCoyChequeListForm& w, ui::Driver& d) {
          d.setText(QStringLiteral("Edit1"), number);
          QElapsedTimer t;
          t.start();
          d.click(QStringLiteral("GoBtn"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(chequeSeconds(t));
          benchmark::DoNotOptimize(painted);
        });
    banking::TCoyChequeListForm w(nullptr);
    w.iCoyCode = 1;
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_ChequePickerGoTo)
    ->ArgName("missing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ChequeListingPage(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  const QDate first(2022, 4, 1);
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    banking::TChequeReportForm listing(conn);
    listing.sCoyCode = QStringLiteral("1");
    listing.bUseFromDate = true;
    listing.dFromDate = first.addDays(300);
    listing.dToDate = first.addDays(399);
    listing.bDisplayDetails = true;
    report::PageRenderer pages(listing);
    const auto page = pages.nextPage();
    state.SetIterationTime(chequeSeconds(t));
    if (!page || page->items.empty()) chequeScriptFailed(QStringLiteral("no first page"));
  }
}
BENCHMARK(BM_ChequeListingPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
