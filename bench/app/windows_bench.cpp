// Opening windows on a data folder of realistic size (bench_folder.h), offscreen, warm cache:
//   MainWindowOpen:  the main window made, formShow(), shown, formActivate(), first paint, at
//                    100,000 and 1,000,000 cash-journal lines;
//   BankListOpen:    the bank transaction list of the busy account (60,000 rows): made,
//                    activated, first paint; heap_MB is what it holds meanwhile, rows the
//                    list's count (read after the paint: the grid shows the rows read so far);
//   BankListLast:    in that window, the navigator's last-row button and the grid's repaint;
//   GridOverTable:   a banded grid over a data::Table of 100,000 bank transactions
//   (ui::TableSource),
//                    made and painted;
//   PickerKeystroke: one keystroke of a picker over the 100,000 bank transactions: the query run
//                    again with the typed prefix, the grid reloaded and painted. "code" is a
//                    prefix of a tagged code (LIKE 'x%'), "name" a case-blind prefix of a
//                    description (UPPER(x) LIKE UPPER('x%')), which no tag answers;
//   RecordNumberWalk: the walk a lazy query makes at open, alone (see there).
// Times are each round's own (manual time); report the median of several rounds:
//   build/bench/app/app_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The first run makes the folders (a few minutes, about 1 GB; FW_BENCH_CACHE says where).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/CBCoyOps.h"
#include "bench_folder.h"
#include "cashbook/CBTranLst.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "dbf/sql_context.h"
#include "ui/banded_grid.h"
#include "ui/navigator.h"
#include "ui/script.h"
#include "ui/table_source.h"

namespace {

constexpr uint32_t kBankRows = 100000;

void useFolder(uint32_t journalLines) {
  const auto dir = bench::benchFolder(journalLines, kBankRows);
  setenv("FIELDWISE_DATA", dir.c_str(), 1);
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double heapMB() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_MainWindowOpen(benchmark::State& state) {
  useFolder(uint32_t(state.range(0)));
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    t.start();
    auto w = std::make_unique<app::TCBCoyOpsForm>();
    w->formShow();
    w->show();
    w->formActivate();
    const QPixmap painted = w->grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
    w->hide();
  }
}
BENCHMARK(BM_MainWindowOpen)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Runs the bank transaction list of the busy account; `act` times what it wants inside.
template <class Act>
void withBankList(Act act) {
  ui::Script script(scriptFailed);
  script.expectWindow<cashbook::TCBBnkTranListForm>(
      QDialog::Rejected, [&](cashbook::TCBBnkTranListForm& w, ui::Driver& d) { act(w, d); });
  cashbook::TCBBnkTranListForm list(nullptr);
  list.iCoyCode = QStringLiteral("1");
  list.sBnkLink = QString::fromLatin1(bench::kChequeLink);
  list.sAcctName = QStringLiteral("Cheque account");
  (void)ui::showModal(list);
}

void BM_BankListOpen(benchmark::State& state) {
  useFolder(100000);
  double heap = 0;
  int rows = 0;
  for (auto _ : state) {
    const double before = heapMB();
    QElapsedTimer t;
    t.start();
    ui::Script script(scriptFailed);
    script.expectWindow<cashbook::TCBBnkTranListForm>(
        QDialog::Rejected, [&](cashbook::TCBBnkTranListForm& w, ui::Driver& d) {
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          heap = heapMB() - before;
          rows = d.find<ui::BandedGrid>("DBGrid1")->source()->rowCount();
        });
    cashbook::TCBBnkTranListForm list(nullptr);
    list.iCoyCode = QStringLiteral("1");
    list.sBnkLink = QString::fromLatin1(bench::kChequeLink);
    list.sAcctName = QStringLiteral("Cheque account");
    (void)ui::showModal(list);
  }
  state.counters["rows"] = rows;
  state.counters["heap_MB"] = heap;
}
BENCHMARK(BM_BankListOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BankListLast(benchmark::State& state) {
  useFolder(100000);
  for (auto _ : state) {
    withBankList([&](cashbook::TCBBnkTranListForm& w, ui::Driver& d) {
      (void)w.grab();
      auto* grid = d.find<ui::BandedGrid>("DBGrid1");
      QElapsedTimer t;
      t.start();
      d.click(QStringLiteral("DBNavigator1Last"));
      const QPixmap painted = grid->grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
      if (grid->currentIndex().row() != grid->model()->rowCount() - 1) std::abort();
    });
  }
}
BENCHMARK(BM_BankListLast)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GridOverTable(benchmark::State& state) {
  useFolder(100000);
  data::Connection conn;
  conn.connect();
  data::Table table(conn, QStringLiteral("CBBnkTr"), QStringLiteral("TRANDATE"));
  table.open();
  double heap = 0;
  for (auto _ : state) {
    const double before = heapMB();
    QElapsedTimer t;
    t.start();
    ui::BandedGrid grid;
    grid.resize(620, 270);
    ui::TableSource source(table);
    grid.setSource(&source, {{QStringLiteral("TRANNUM"), {}, {}, 110, {}},
                             {QStringLiteral("REASON"), {}, {}, 300, {}},
                             {QStringLiteral("TRANDATE"), {}, {}, 90, {}},
                             {QStringLiteral("AMOUNT"), {}, QStringLiteral("0.00"), 90, {}}});
    const QPixmap painted = grid.grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
    heap = heapMB() - before;
    grid.setSource(nullptr);
  }
  state.counters["heap_MB"] = heap;
}
BENCHMARK(BM_GridOverTable)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PickerKeystroke(benchmark::State& state, const char* where, const char* typed) {
  useFolder(100000);
  data::Connection conn;
  conn.connect();
  data::Query q(conn);
  ui::BandedGrid grid;
  grid.resize(620, 270);
  ui::QuerySource source(q);
  q.setSql({QStringLiteral("SELECT * FROM CBBNKTR"), QString::fromLatin1(where)});
  int rows = 0;
  for (auto _ : state) {
    q.close();
    QElapsedTimer t;
    t.start();
    q.setString(QStringLiteral("sTyped"), QString::fromLatin1(typed) + QLatin1Char('%'));
    q.open();
    source.reload();
    if (!grid.source())
      grid.setSource(&source, {{QStringLiteral("FULLLINK"), {}, {}, 200, {}},
                               {QStringLiteral("REASON"), {}, {}, 250, {}},
                               {QStringLiteral("AMOUNT"), {}, QStringLiteral("0.00"), 90, {}}});
    const QPixmap painted = grid.viewport()->grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
    rows = q.rowCount();
  }
  state.counters["rows"] = rows;
  grid.setSource(nullptr);
}
BENCHMARK_CAPTURE(BM_PickerKeystroke, code_1, "WHERE FULLLINK LIKE :sTyped ORDER BY FULLLINK", "1")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PickerKeystroke, code_2_02, "WHERE FULLLINK LIKE :sTyped ORDER BY FULLLINK",
                  "2-02")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PickerKeystroke, name_f,
                  "WHERE UPPER(REASON) LIKE UPPER(:sTyped) ORDER BY REASON", "f")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PickerKeystroke, name_fuel_1,
                  "WHERE UPPER(REASON) LIKE UPPER(:sTyped) ORDER BY REASON", "fuel 1")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The record-number walk a lazy query makes at open (data::Query), alone: the statement stepped
// to its end, or stopped once it gave the first screen's rows. Each statement in SQL's order, as
// the windows write it, and where a tag gives the rows in that order without SQL sorting them:
//   code_1_ordered / bank_ordered: the picker's and the bank list's statements;
//   code_1_tag:  the picker's without its ORDER BY, the rows coming in the FULLLINK tag's order;
//   bank_tag:    the bank list's rows walked through the TRANDATE tag, the other terms checked.
// Args: the rows wanted, 0 for all.
void BM_RecordNumberWalk(benchmark::State& state, const char* sql) {
  useFolder(100000);
  data::Connection conn;
  conn.connect();
  auto prepared = conn.sqlContext().prepare(sql);
  if (!prepared.ok()) scriptFailed(QString::fromStdString(prepared.status().toString()));
  dbf::SqlStatement& stmt = **prepared;
  const int wanted = int(state.range(0));
  int rows = 0;
  for (auto _ : state) {
    (void)stmt.reset();
    rows = 0;
    QElapsedTimer t;
    t.start();
    bool ok = true;
    if (wanted == 0) {
      ok = stmt.stepEach([&] { ++rows; }).ok();
    } else {
      while (rows < wanted) {
        auto more = stmt.step();
        ok = more.ok();
        if (!ok || !*more) break;
        ++rows;
      }
    }
    if (!ok) scriptFailed(QString::fromLatin1(sql));
    state.SetIterationTime(seconds(t));
  }
  (void)stmt.reset();
  state.counters["rows"] = rows;
}
#define FW_WALK(name, sql)                          \
  BENCHMARK_CAPTURE(BM_RecordNumberWalk, name, sql) \
      ->Arg(0)                                      \
      ->Arg(256)                                    \
      ->UseManualTime()                             \
      ->Unit(benchmark::kMillisecond)
FW_WALK(code_1_ordered, "SELECT rowid FROM CBBNKTR WHERE FULLLINK LIKE '1%' ORDER BY FULLLINK");
FW_WALK(code_1_tag, "SELECT rowid FROM CBBNKTR WHERE FULLLINK LIKE '1%'");
FW_WALK(bank_ordered,
        "SELECT rowid FROM CBBNKTR WHERE COYCODE = 1 AND BANKLINK = '1-BNZ-010203-1234567-00' "
        "ORDER BY TRANDATE");
FW_WALK(bank_tag,
        "SELECT rowid FROM CBBNKTR WHERE +COYCODE = 1 AND +BANKLINK = '1-BNZ-010203-1234567-00' "
        "AND TRANDATE >= '1900-01-01'");
#undef FW_WALK

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Geometry and settings files go to a folder of the run's own, never the user's.
  char home[] = "/tmp/fw_app_bench_home_XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("FIELDWISE_HOME", home, 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(home);
  return 0;
}
