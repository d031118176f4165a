// The stock take on a company of FW_BENCH_ITEMS stock items (default 200,000), each with its work
// row: the window opened (list, first row shown, first paint), also after the work table changed;
// a search keystroke with the paint after it, and the first one after opening; the first page of
// the audit (both choices) and of the stock value report; and, on a folder of the same items
// without work rows, "Create" of every item and "Update stock" of every item counted. The
// windows run as a user drives them, through the test seam, offscreen. Report the median:
//   build/bench/stock/stock_bench --benchmark_filter=Take --benchmark_repetitions=5
//       --benchmark_report_aggregates_only
//
// The folders are made once under FW_BENCH_DIR (default the system temp folder), named after the
// item count, and kept: delete them to make them again. Each benchmark points the program at its
// folder while it runs and back at the stock bench's folder afterwards.

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "data/connection.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "data/transaction.h"
#include "report/renderer.h"
#include "stock/StkTRpt.h"
#include "stock/StkTake.h"
#include "stock/StkVal.h"
#include "stock/StockTakeRules.h"
#include "support/table_loader.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

int takeItems() {
  const char* env = std::getenv("FW_BENCH_ITEMS");
  return env ? std::atoi(env) : 200000;
}

[[noreturn]] void takeFailed(const QString& text) {
  std::fprintf(stderr, "stock take bench: %s\n", qPrintable(text));
  std::abort();
}

std::string takeCode(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", i);
  return b;
}

const char* const kTakeWords[] = {"Hex bolt",  "Coach screw", "Washer",    "Hinge",  "Bracket",
                                  "Wall plug", "Drill bit",   "Sandpaper", "Hammer", "Chisel"};

std::string takeDesc(int i) {
  return std::string(kTakeWords[i % 10]) + " size " + std::to_string(i % 97) + " no. " +
         std::to_string(i);
}

// The template folder with `n` items of company 1 and, `withTake`, a work row for each (two in
// three counted).
void makeTakeFolder(const fs::path& dir, int n, bool withTake) {
  data::createTemplateFolder(dir);
  bench::TableLoader items(dir, "Materials");
  for (int i = 1; i <= n; ++i) {
    const std::string c = takeCode(i);
    items.set("COYCODE", dbf::Value(int64_t{1}));
    items.set("MATCODE", c);
    items.set("MATCODECOY", c + "-1");
    items.set("STKLINE", "L" + std::to_string(i % 20));
    items.set("BARCODE", "941" + std::to_string(1000000000 + i));
    items.set("MATDESC", takeDesc(i));
    items.set("MATACTIVE", dbf::Value(int64_t{1}));
    items.set("NOITEMS", dbf::Value(double(i % 50)));
    items.set("MATBUY", dbf::Value(double(i % 10000) / 100.0));
    items.append();
  }
  items.finish();
  if (!withTake) return;
  bench::TableLoader take(dir, "StkTake");
  for (int i = 1; i <= n; ++i) {
    take.set("COYCODE", dbf::Value(int64_t{1}));
    take.set("MATCODE", takeCode(i));
    take.set("BARCODE", "941" + std::to_string(1000000000 + i));
    take.set("MATDESC", takeDesc(i));
    take.set("NOITEMS", dbf::Value(double(i % 50)));
    take.set("STKAMOUNT", dbf::Value(i % 3 == 0 ? 0.0 : double(i % 47)));
    take.set("SRCHNAME", "S" + std::to_string(i));
    take.append();
  }
  take.finish();
}

// Points the program at the stock take folder (`withTake`: with work rows) while it lives, made
// when missing.
class TakeFolder {
 public:
  explicit TakeFolder(bool withTake) {
    const char* env = std::getenv("FW_BENCH_DIR");
    const fs::path root = fs::path(env ? env : fs::temp_directory_path().string()) /
                          ((withTake ? "fw_stock_take_bench.1." : "fw_stock_create_bench.1.") +
                           std::to_string(takeItems()));
    const fs::path done = root / "complete";
    if (!fs::exists(done)) {
      fs::remove_all(root);
      fs::create_directories(root / "home");
      makeTakeFolder(root / "data", takeItems(), withTake);
      if (std::FILE* f = std::fopen(done.c_str(), "w")) std::fclose(f);
    }
    for (const char* name : {"FIELDWISE_DATA", "FIELDWISE_HOME"})
      if (const char* was = std::getenv(name)) saved_.push_back({name, was});
    setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
    setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  }
  ~TakeFolder() {
    for (const auto& [name, value] : saved_) setenv(name, value.c_str(), 1);
  }
  TakeFolder(const TakeFolder&) = delete;
  TakeFolder& operator=(const TakeFolder&) = delete;

 private:
  std::vector<std::pair<const char*, std::string>> saved_;
};

double takeSeconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Moves the work table's file time back, as a save by anyone moves it, so the next opening reads
// the work rows again; `round` makes each time differ.
void changeTake(int round) {
  const fs::path take = fs::path(std::getenv("FIELDWISE_DATA")) / "StkTake.dbf";
  static const fs::file_time_type was = fs::last_write_time(take);
  fs::last_write_time(take, was - std::chrono::seconds(round));
}

// From nothing to the first paint: the window made and activated (the work rows listed, the first
// shown) and painted; `changed`, with the work table written since the last opening.
void takeOpen(benchmark::State& state, bool changed) {
  TakeFolder folder(true);
  int round = 0;
  for (auto _ : state) {
    if (changed) changeTake(++round);
    QElapsedTimer t;
    ui::Script script(takeFailed);
    script.expectWindow<stock::TStockTakeForm>(QDialog::Rejected, [&](stock::TStockTakeForm& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(takeSeconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    stock::TStockTakeForm form(nullptr);
    form.iCoyCode = 1;
    (void)ui::showModal(form);
  }
}
void BM_TakeOpenWindow(benchmark::State& state) { takeOpen(state, false); }
void BM_TakeOpenWindowAfterAChange(benchmark::State& state) { takeOpen(state, true); }
BENCHMARK(BM_TakeOpenWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeOpenWindowAfterAChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// One keystroke of a search as typed, `from` typed already, `to` the next, and the paint after it.
void takeKeystroke(benchmark::State& state, const char* field, const QString& from,
                   const QString& to) {
  TakeFolder folder(true);
  ui::Script script(takeFailed);
  script.expectWindow<stock::TStockTakeForm>(QDialog::Rejected,
                                             [&](stock::TStockTakeForm& w, ui::Driver& d) {
                                               for (auto _ : state) {
                                                 d.setText(QString::fromLatin1(field), from);
                                                 QElapsedTimer t;
                                                 t.start();
                                                 d.setText(QString::fromLatin1(field), to);
                                                 const QPixmap painted = w.grab();
                                                 state.SetIterationTime(takeSeconds(t));
                                                 benchmark::DoNotOptimize(painted);
                                               }
                                             });
  stock::TStockTakeForm form(nullptr);
  form.iCoyCode = 1;
  (void)ui::showModal(form);
}
void BM_TakeSearchKeystroke_DescHalfway(benchmark::State& state) {
  const QString n = QString::number(takeItems() / 2);
  takeKeystroke(state, "SrchDescEdit", QStringLiteral("no. ") + n.left(n.size() - 1),
                QStringLiteral("no. ") + n);
}
void BM_TakeSearchKeystroke_NameNoHit(benchmark::State& state) {
  takeKeystroke(state, "SrchNameEdit", QStringLiteral("nowher"), QStringLiteral("nowhere"));
}
// A changed letter rather than one more: every row looked at again.
void BM_TakeSearchKeystroke_NameNoHitChanged(benchmark::State& state) {
  takeKeystroke(state, "SrchNameEdit", QStringLiteral("nowherx"), QStringLiteral("nowhere"));
}
BENCHMARK(BM_TakeSearchKeystroke_DescHalfway)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeSearchKeystroke_NameNoHit)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeSearchKeystroke_NameNoHitChanged)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first keystroke of a search after the window opened; `changed`, with the work table
// written since the last opening.
void takeFirstKeystroke(benchmark::State& state, bool changed) {
  TakeFolder folder(true);
  int round = 0;
  for (auto _ : state) {
    if (changed) changeTake(++round);
    ui::Script script(takeFailed);
    script.expectWindow<stock::TStockTakeForm>(
        QDialog::Rejected, [&](stock::TStockTakeForm& w, ui::Driver& d) {
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("SrchDescEdit"), QStringLiteral("n"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(takeSeconds(t));
          benchmark::DoNotOptimize(painted);
        });
    stock::TStockTakeForm form(nullptr);
    form.iCoyCode = 1;
    (void)ui::showModal(form);
  }
}
void BM_TakeSearchFirstKeystroke(benchmark::State& state) { takeFirstKeystroke(state, false); }
void BM_TakeSearchFirstKeystrokeAfterAChange(benchmark::State& state) {
  takeFirstKeystroke(state, true);
}
BENCHMARK(BM_TakeSearchFirstKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeSearchFirstKeystrokeAfterAChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// A report from nothing to its first page, as the preview shows it.
void firstPage(benchmark::State& state, report::Layout& layout) {
  for (auto _ : state) {
    report::PageRenderer pages(layout);
    std::optional<report::Page> first = pages.nextPage();
    if (!first) takeFailed(QStringLiteral("no first page"));
    benchmark::DoNotOptimize(first);
  }
}
void BM_TakeAuditFirstPage_NotEqual(benchmark::State& state) {
  TakeFolder folder(true);
  stock::TStockTakeReportForm layout;
  layout.iCoyCode = 1;
  firstPage(state, layout);
}
void BM_TakeAuditFirstPage_All(benchmark::State& state) {
  TakeFolder folder(true);
  stock::TStockTakeReportForm layout;
  layout.iCoyCode = 1;
  layout.bAllEntries = true;
  firstPage(state, layout);
}
void BM_TakeStockValueFirstPage(benchmark::State& state) {
  TakeFolder folder(true);
  stock::TStockValueForm layout;
  layout.iCoyCode = 1;
  firstPage(state, layout);
}
BENCHMARK(BM_TakeAuditFirstPage_NotEqual)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TakeAuditFirstPage_All)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TakeStockValueFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Create" of every item; the take is cleared again between rounds, untimed.
void BM_TakeCreateAll(benchmark::State& state) {
  TakeFolder folder(false);
  data::Connection conn;
  conn.connect();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const stock::TakeCreated made =
        stock::createStockTake(conn, 1, stock::TakeSelection::kAll, QString());
    state.SetIterationTime(takeSeconds(t));
    if (made.outcome != stock::TakeCreation::kCreated) takeFailed(QStringLiteral("not created"));
    state.counters["rows"] = made.rows;
    conn.disconnect();  // the rules want no handle of this connection on the work table
    conn.connect();
    if (stock::clearStockTake(conn, 1).outcome != stock::TakeEnd::kDone)
      takeFailed(QStringLiteral("not cleared"));
  }
}
BENCHMARK(BM_TakeCreateAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// "Update stock" with every item counted at a quantity other than its own; the take is created
// and counted before each round, untimed.
void BM_TakeUpdateStock(benchmark::State& state) {
  TakeFolder folder(false);
  data::Connection conn;
  conn.connect();
  int round = 0;
  for (auto _ : state) {
    if (stock::createStockTake(conn, 1, stock::TakeSelection::kAll, QString()).outcome !=
        stock::TakeCreation::kCreated)
      takeFailed(QStringLiteral("not created"));
    {
      data::Transaction txn(conn);
      data::Table take(conn, QStringLiteral("StkTake"));
      take.open();
      ++round;
      for (take.first(); !take.eof(); take.next()) {
        auto row = data::editRow(take);
        row.set(QStringLiteral("STKAMOUNT"), take.asFloat(QStringLiteral("NOITEMS")) + round);
        row.post();
      }
      take.close();
      txn.commit();
    }
    conn.disconnect();
    conn.connect();
    QElapsedTimer t;
    t.start();
    const stock::TakeEnded ended = stock::updateStockFromTake(conn, 1);
    state.SetIterationTime(takeSeconds(t));
    if (ended.outcome != stock::TakeEnd::kDone) takeFailed(QStringLiteral("not updated"));
    state.counters["items"] = ended.itemsChanged;
  }
}
BENCHMARK(BM_TakeUpdateStock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
