// The stock management window on a company of FW_BENCH_ITEMS stock items (default 200,000):
// opening it (the list, the first item shown, the stock value, the first paint; again after the
// items' table changed, which makes it read the items again), 'Recalc totals',
// and one search keystroke or code search with the paint after it; the stock-item pickers:
// opening, choosing another order, one description search keystroke; the full stock list by lines
// and groups and the report of the one supplier of them all, rendered whole and previewed to their
// first page; the inventory export; the
// specials and low-stock lists and a specials search keystroke; the price change. The
// windows run as a user drives them, through the test seam, offscreen. Times are each round's own;
// report the median:
//   build/bench/stock/stock_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// The data folder is made once under FW_BENCH_DIR (default the system temp folder), named after
// the item count, and kept: delete it to make it again. `Materials` is written in one batch and its
// tags built by sorting, as bulk work does.
//   build/bench/stock/stock_bench --benchmark_filter=Open

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/schema/schema.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/AllMatList.h"
#include "stock/DisList.h"
#include "stock/InventoryExport.h"
#include "stock/QNVMat.h"
#include "stock/QNVSalesList.h"
#include "stock/SaleSettingsRules.h"
#include "stock/Sktbelowzero.h"
#include "stock/StkListRpt.h"
#include "stock/StkRpt.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

int items() {
  const char* env = std::getenv("FW_BENCH_ITEMS");
  return env ? std::atoi(env) : 200000;
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "stock bench folder: %s\n", what.c_str());
  std::abort();
}

void check(const dbf::Status& st, const char* what) {
  if (!st.ok()) die(std::string(what) + ": " + st.toString());
}

std::string code(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", i);
  return b;
}

// 13 digits: 94, then 1 and the item's number in ten digits.
std::string barCode(int i) {
  char b[24];
  std::snprintf(b, sizeof b, "941%010d", i);
  return b;
}

const char* const kWords[] = {"Hex bolt",  "Coach screw", "Washer",    "Hinge",  "Bracket",
                              "Wall plug", "Drill bit",   "Sandpaper", "Hammer", "Chisel"};

// The template folder with `n` items of company 1 in `Materials`.
void makeFolder(const fs::path& dir, int n) {
  data::createTemplateFolder(dir);
  for (const char* ext : {".dbf", ".cdx"})
    if (auto p = dbf::findFileCaseBlind(dir, std::string("Materials") + ext); p.ok())
      fs::remove(*p);
  const auto* schema = data::schema::findTable("Materials");
  auto made =
      dbf::Table::create(dir / "Materials.dbf", data::dbfFields(*schema), {.exclusive = true});
  check(made.status(), "Materials");
  std::unique_ptr<dbf::Table> table = std::move(*made);
  check(table->beginBatch(), "Materials");
  dbf::RecordBuilder row(*table);
  std::mt19937 random(7);
  for (int i = 1; i <= n; ++i) {
    const std::string c = code(i);
    check(row.set("COYCODE", dbf::Value(int64_t{1})), "COYCODE");
    check(row.set("MATCODE", dbf::Value(c)), "MATCODE");
    check(row.set("MATCODECOY", dbf::Value(c + "-1")), "MATCODECOY");
    check(row.set("STOCKCODE", dbf::Value(c + "-SUPP")), "STOCKCODE");
    check(row.set("SUPPCODE", dbf::Value(std::string("SUPP"))), "SUPPCODE");
    check(row.set("STKLINE", dbf::Value(std::string("L").append(std::to_string(i % 20)))),
          "STKLINE");
    check(row.set("STKGROUP", dbf::Value(std::string("G").append(std::to_string(i % 7)))),
          "STKGROUP");
    check(row.set("BARCODE", dbf::Value(barCode(i))), "BARCODE");
    check(row.set("MATDESC", dbf::Value(std::string(kWords[i % 10]) + " size " +
                                        std::to_string(i % 97) + " no. " + std::to_string(i))),
          "MATDESC");
    check(row.set("SRCHNAME", dbf::Value(std::string("S").append(std::to_string(i)))), "SRCHNAME");
    check(row.set("MATACTIVE", dbf::Value(int64_t{1})), "MATACTIVE");
    check(row.set("LINENO", dbf::Value(int64_t{4})), "LINENO");
    check(row.set("NOITEMS", dbf::Value(double(random() % 50))), "NOITEMS");
    check(row.set("MATBUY", dbf::Value(double(random() % 10000) / 100.0)), "MATBUY");
    check(row.set("MATPRICE", dbf::Value(double(random() % 20000) / 100.0)), "MATPRICE");
    // One item in ten on special, for the specials list.
    check(row.set("WARNPER", dbf::Value(int64_t{i % 10 == 0 ? 1 : 0})), "WARNPER");
    check(table->append(row).status(), "Materials");
    row.clear();
  }
  check(table->endBatch(), "Materials");
  std::vector<std::string> tags(schema->tags.begin(), schema->tags.end());
  check(dbf::attachCdx(*table, tags).status(), "Materials");
  check(table->close(), "Materials");
}

// Points the program at the folder for `n` items, made when missing.
void useFolder(int n) {
  const char* env = std::getenv("FW_BENCH_DIR");
  const fs::path root = fs::path(env ? env : fs::temp_directory_path().string()) /
                        ("fw_stock_bench.3." + std::to_string(n));
  const fs::path done = root / "complete";
  if (!fs::exists(done)) {
    fs::remove_all(root);
    fs::create_directories(root / "home");
    makeFolder(root / "data", n);
    std::FILE* f = std::fopen(done.c_str(), "w");
    if (f) std::fclose(f);
  }
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Runs `act` on the window shown for company 1; the window closes when it returns.
template <class F>
void withWindow(F act) {
  ui::Script script(scriptFailed);
  script.expectWindow<stock::TMaterialsForm>(QDialog::Rejected, std::move(act));
  stock::TMaterialsForm form(nullptr);
  form.iCoyCode = 1;
  (void)ui::showModal(form);
}

// From nothing to the first paint: the window made and activated (the list run, the first item
// shown, the stock value summed) and painted. The items' snapshot of the first round is found by
// the later ones while the table is unchanged.
void BM_OpenWindow(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer t;
    ui::Script script(scriptFailed);
    script.expectWindow<stock::TMaterialsForm>(QDialog::Rejected, [&](stock::TMaterialsForm& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    stock::TMaterialsForm form(nullptr);
    form.iCoyCode = 1;
    (void)ui::showModal(form);
  }
}
BENCHMARK(BM_OpenWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// Moves the items' table's file time back, as a save by anyone moves it, so the next opening
// reads the items again; `round` makes each time differ.
void changeItems(int round) {
  const fs::path materials = fs::path(std::getenv("FIELDWISE_DATA")) / "Materials.dbf";
  static const fs::file_time_type was = fs::last_write_time(materials);
  fs::last_write_time(materials, was - std::chrono::seconds(round));
}

// The opening after the items' table was written since the last one.
void BM_OpenWindowAfterAChange(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    changeItems(++round);
    QElapsedTimer t;
    ui::Script script(scriptFailed);
    script.expectWindow<stock::TMaterialsForm>(QDialog::Rejected, [&](stock::TMaterialsForm& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    stock::TMaterialsForm form(nullptr);
    form.iCoyCode = 1;
    (void)ui::showModal(form);
  }
}
BENCHMARK(BM_OpenWindowAfterAChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// 'Recalc totals': the stock value over every item.
void BM_RecalcTotals(benchmark::State& state) {
  withWindow([&](stock::TMaterialsForm&, ui::Driver& d) {
    for (auto _ : state) d.click(QStringLiteral("RecalcButton"));
  });
}
BENCHMARK(BM_RecalcTotals)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke of the description search, `from` typed already, `to` the next, and the window
// painted again.
void searchKeystroke(benchmark::State& state, const QString& from, const QString& to) {
  withWindow([&](stock::TMaterialsForm& w, ui::Driver& d) {
    for (auto _ : state) {
      d.setText(QStringLiteral("SrchDescEdit"), from);
      QElapsedTimer t;
      t.start();
      d.setText(QStringLiteral("SrchDescEdit"), to);
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    }
  });
}
void BM_SearchKeystroke_HitAtStart(benchmark::State& state) {
  searchKeystroke(state, QStringLiteral("hex"), QStringLiteral("hex "));
}
void BM_SearchKeystroke_HitHalfway(benchmark::State& state) {
  const QString n = QString::number(items() / 2);
  searchKeystroke(state, QStringLiteral("no. ") + n.left(n.size() - 1), QStringLiteral("no. ") + n);
}
void BM_SearchKeystroke_NoHit(benchmark::State& state) {
  searchKeystroke(state, QStringLiteral("nowher"), QStringLiteral("nowhere"));
}
BENCHMARK(BM_SearchKeystroke_HitAtStart)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke_HitHalfway)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke_NoHit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The code search button and the paint after it: a code halfway down the list, a bar code (found
// after no code held it), and a text found nowhere.
void codeSearch(benchmark::State& state, const QString& text) {
  withWindow([&](stock::TMaterialsForm& w, ui::Driver& d) {
    d.setText(QStringLiteral("SrchCodeEdit"), text);
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      d.click(QStringLiteral("SrchCodeButton"));
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    }
  });
}
void BM_CodeSearch_CodeHalfway(benchmark::State& state) {
  codeSearch(state, QString::fromStdString(code(items() / 2)));
}
void BM_CodeSearch_BarCodeHalfway(benchmark::State& state) {
  codeSearch(state, QString::fromStdString(barCode(items() / 2)));
}
void BM_CodeSearch_NoHit(benchmark::State& state) { codeSearch(state, QStringLiteral("ZZ99")); }
BENCHMARK(BM_CodeSearch_CodeHalfway)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeSearch_BarCodeHalfway)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeSearch_NoHit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The stock-item pickers: from nothing to the first paint, by stock code.
template <class Picker>
void BM_PickerOpen(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer t;
    ui::Script script(scriptFailed);
    script.expectWindow<Picker>(QDialog::Rejected, [&](Picker& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    Picker picker(nullptr);
    picker.iCoyCode = 1;
    (void)ui::showModal(picker);
  }
}
BENCHMARK(BM_PickerOpen<stock::TListMatCodesForm>)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpen<stock::TListDisCodesForm>)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same after the items' table was written since the last opening.
template <class Picker>
void BM_PickerOpenAfterAChange(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    changeItems(++round);
    QElapsedTimer t;
    ui::Script script(scriptFailed);
    script.expectWindow<Picker>(QDialog::Rejected, [&](Picker& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    Picker picker(nullptr);
    picker.iCoyCode = 1;
    (void)ui::showModal(picker);
  }
}
BENCHMARK(BM_PickerOpenAfterAChange<stock::TListMatCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpenAfterAChange<stock::TListDisCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A picker open, the order chosen (`radio`) and the list painted again.
template <class Picker>
void pickerOrder(benchmark::State& state, const char* radio) {
  ui::Script script(scriptFailed);
  script.expectWindow<Picker>(QDialog::Rejected, [&](Picker& w, ui::Driver& d) {
    for (auto _ : state) {
      d.setChecked(QStringLiteral("ByCodeRadio"), true);
      QElapsedTimer t;
      t.start();
      d.setChecked(QString::fromLatin1(radio), true);
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    }
  });
  Picker picker(nullptr);
  picker.iCoyCode = 1;
  (void)ui::showModal(picker);
}
template <class Picker>
void BM_PickerByDescription(benchmark::State& state) {
  pickerOrder<Picker>(state, "ByDescRadio");
}
template <class Picker>
void BM_PickerByBarCode(benchmark::State& state) {
  pickerOrder<Picker>(state, "ByBarRadio");
}
BENCHMARK(BM_PickerByDescription<stock::TListMatCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerByBarCode<stock::TListMatCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerByDescription<stock::TListDisCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerByBarCode<stock::TListDisCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One keystroke of a picker's description search and the paint after it.
template <class Picker>
void BM_PickerSearchKeystroke(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<Picker>(QDialog::Rejected, [&](Picker& w, ui::Driver& d) {
    for (auto _ : state) {
      d.setText(QStringLiteral("SrchDescEdit"), QStringLiteral("hex"));
      QElapsedTimer t;
      t.start();
      d.setText(QStringLiteral("SrchDescEdit"), QStringLiteral("hex "));
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    }
  });
  Picker picker(nullptr);
  picker.iCoyCode = 1;
  (void)ui::showModal(picker);
}
BENCHMARK(BM_PickerSearchKeystroke<stock::TListMatCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerSearchKeystroke<stock::TListDisCodesForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A report from nothing to its pages: the rows read and every page laid out (the engine gives no
// page before the last is laid out).
template <class L>
void renderReport(benchmark::State& state, L& layout) {
  for (auto _ : state) {
    const report::Document doc = report::render(layout);
    state.counters["pages"] = double(doc.pages.size());
    benchmark::DoNotOptimize(doc);
  }
}
void BM_FullListByLinesAndGroups(benchmark::State& state) {
  stock::TNotBooksRptForm layout;
  layout.iCoyCode = 1;
  renderReport(state, layout);
}
void BM_SupplierReport(benchmark::State& state) {
  stock::TQNVStkAuditForm layout;
  layout.iCoyCode = 1;
  layout.sSuppCode = QStringLiteral("SUPP");
  renderReport(state, layout);
}
BENCHMARK(BM_FullListByLinesAndGroups)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the dialogs show: the preview made over the layout to its first page painted, the rest
// still to come.
template <class L>
void firstPage(benchmark::State& state, const std::function<void(L&)>& setUp) {
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto layout = std::make_unique<L>();
    layout->iCoyCode = 1;
    setUp(*layout);
    report::PreviewWindow preview(std::move(layout));
    preview.resize(900, 1000);
    const QPixmap painted = preview.grab();
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    benchmark::DoNotOptimize(painted);
  }
}
void BM_FullListFirstPage(benchmark::State& state) {
  firstPage<stock::TNotBooksRptForm>(state, [](stock::TNotBooksRptForm&) {});
}
void BM_SupplierReportFirstPage(benchmark::State& state) {
  firstPage<stock::TQNVStkAuditForm>(
      state, [](stock::TQNVStkAuditForm& l) { l.sSuppCode = QStringLiteral("SUPP"); });
}
BENCHMARK(BM_FullListFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplierReportFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// The inventory export of every item, full form with lines and groups, to a file in the temp
// folder.
void BM_InventoryExport(benchmark::State& state) {
  const QString path = QString::fromStdString(
      (fs::temp_directory_path() / ("fw_stock_bench_" + std::to_string(getpid()) + ".csv"))
          .string());
  data::Connection conn;
  conn.connect();
  for (auto _ : state) {
    const stock::InventoryResult r =
        stock::exportInventory(conn, 1, {.linesAndGroups = true}, path);
    if (r.outcome != stock::InventoryResult::Outcome::kWritten) die("export failed");
    state.counters["items"] = r.items;
  }
  fs::remove(path.toStdString());
}
BENCHMARK(BM_InventoryExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list of items on special (one in ten) and the low-stock list: from nothing to the first
// paint.
BENCHMARK(BM_PickerOpen<stock::TListSaleItemsForm>)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpen<stock::TStockBelowZeroForm>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One keystroke of the specials list's description search and the paint after it.
void BM_SpecialsSearchKeystroke(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<stock::TListSaleItemsForm>(
      QDialog::Rejected, [&](stock::TListSaleItemsForm& w, ui::Driver& d) {
        for (auto _ : state) {
          d.setText(QStringLiteral("SrchDescEdit"), QStringLiteral("hex"));
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("SrchDescEdit"), QStringLiteral("hex "));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  stock::TListSaleItemsForm list(nullptr);
  list.iCoyCode = 1;
  (void)ui::showModal(list);
}
BENCHMARK(BM_SpecialsSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

// The price change over every item, retail and distributor prices, in one save; up and down in
// turn so the prices stay near where they were.
void BM_PriceChange(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  double percent = 10;
  for (auto _ : state) {
    state.counters["items"] =
        stock::updateStockPrices(conn, 1, percent, stock::PriceCoverage::kRetailAndDistributor);
    percent = percent > 0 ? -100.0 / 11 : 10;
  }
}
BENCHMARK(BM_PriceChange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  useFolder(items());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
