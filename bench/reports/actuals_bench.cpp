// The monthly actuals on the reports bench's folder (reports_bench.cpp: 500 accounts, each with a
// report category, and 1,000,000 lines of the company over 2026), warm cache:
//   ActualsMonthSums: the one pass that sums each account's twelve months;
//   ActualsPreview:   what Preview does before the first page shows: the run's work rows written
//                     and the layout rendered whole;
//   ActualsCleanUp:   the run's rows removed again (the fill before it is not timed).

#include <benchmark/benchmark.h>

#include "data/connection.h"
#include "report/renderer.h"
#include "reports/ActualsRun.h"
#include "reports/CBActRpt.h"
#include "reports/PeriodSums.h"

namespace {

const reports::ActualsRequest kRequest{
    .coyCode = 1, .start = QDate(2026, 1, 1), .end = QDate(2026, 12, 31), .excludeGst = false};

void BM_ActualsMonthSums(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  size_t accounts = 0;
  for (auto _ : state) {
    accounts = reports::readMonthSums(conn, 1, kRequest.start).size();
    benchmark::DoNotOptimize(accounts);
  }
  state.counters["accounts"] = double(accounts);
}
BENCHMARK(BM_ActualsMonthSums)->Unit(benchmark::kMillisecond);

void BM_ActualsPreview(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  size_t pages = 0;
  for (auto _ : state) {
    const reports::ActualsFill run = reports::fillActuals(conn, kRequest);
    reports::TYTDActuals layout(conn);
    layout.sKeyCode = run.keyCode;
    pages = report::render(layout).pages.size();
    state.PauseTiming();
    (void)reports::clearActuals(conn, run.keyCode);
    state.ResumeTiming();
  }
  state.counters["pages"] = double(pages);
}
BENCHMARK(BM_ActualsPreview)->Unit(benchmark::kMillisecond);

void BM_ActualsCleanUp(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  for (auto _ : state) {
    state.PauseTiming();
    const reports::ActualsFill run = reports::fillActuals(conn, kRequest);
    state.ResumeTiming();
    benchmark::DoNotOptimize(reports::clearActuals(conn, run.keyCode));
  }
}
BENCHMARK(BM_ActualsCleanUp)->Unit(benchmark::kMillisecond);

}  // namespace
