// The journals hub over a journal account with 20,000 posted entries, offscreen:
//   HubOpen:    the hub made, activated (tables opened, the first account's entries and its
//               posted history read) and its first paint;
//   HubSwitch:  with an account of no entries chosen, the code of the large one typed: both entry
//               lists run again for it, the account shown and the window painted;
//   Post500:    a balanced journal of 500 entries posted to the ledger (each round a new one,
//               made beforehand and not timed);
//   AssetRun:   the year's depreciation run over 10,000 assets (the register and its empty
//               schedule made anew before each round, not timed);
//   AssetNext:  over 10,000 assets with 10 schedule rows each, the maintenance window's navigator
//               moved to the next asset, its schedule read and the window painted;
//   SchedulePage: the schedule report of those assets previewed until its first page is ready.
// Times are each round's own (manual time); report the median of several rounds:
//   build/bench/gst/gst_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
// The data folder is made at start in FW_BENCH_DIR (default the system temp folder) and removed
// at exit; FW_BENCH_POSTED changes the number of posted entries.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/schema/schema.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "data/transaction.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "gst/AllAssetsRpt.h"
#include "gst/AssetRules.h"
#include "gst/CBJouTran.h"
#include "gst/DepMaint.h"
#include "gst/JournalRules.h"
#include "report/preview.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "gst bench: %s\n", what.c_str());
  std::abort();
}

int postedCount() {
  const char* env = std::getenv("FW_BENCH_POSTED");
  return env ? std::atoi(env) : 20000;
}

using JournalLoader = bench::TableLoader;

const dbf::Date kDate{int32_t(QDate(2027, 3, 31).toJulianDay())};

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  JournalLoader ledger(dir, "CBAccDet");
  for (auto [code, type, gst] : {std::tuple{"SALES", "INC", 1}, std::tuple{"WAGES", "EXP", 0}}) {
    ledger.set("COYCODE", "1");
    ledger.set("ACCTCODE", code);
    ledger.set("LINKCODE", "0");
    ledger.set("FULLCODE", std::string("0-") + code);
    ledger.set("TYPECODE", type);
    ledger.put("GSTAPPLIES", int64_t{gst});
    ledger.set("DESCR", code);
    ledger.append();
  }
  ledger.finish();
  JournalLoader accounts(dir, "CBJournal");
  for (const char* code : {"BIG", "EMPTY", "POST"}) {
    accounts.put("COYCODE", int64_t{1});
    accounts.set("JCODE", code);
    accounts.set("JDESC", code);
    accounts.set("JCODECOY", std::string(code) + "-1");
    accounts.set("JDEFDRLNK", "WAGES");
    accounts.set("JDEFCRLNK", "SALES");
    accounts.append();
  }
  accounts.finish();
  JournalLoader control(dir, "CBJouCntr");
  control.put("COYCODE", int64_t{1});
  control.put("LSTJOUNO", int64_t{100000});
  control.put("PER_BEG", dbf::Date{int32_t(QDate(2026, 4, 1).toJulianDay())});
  control.put("PER_END", kDate);
  control.append();
  control.finish();
  JournalLoader entries(dir, "CBJouTran");
  for (int i = 0; i < postedCount(); ++i) {
    const bool credit = i % 2 == 0;
    entries.put("COYCODE", int64_t{1});
    entries.set("LINKCODE", "0");
    entries.set("JCODE", "BIG");
    entries.set("JCODECOY", "BIG-1");
    entries.set("JTRANNO", std::to_string(100000 + i / 2));
    entries.set("JCRDR", credit ? "CR" : "DR");
    entries.set("JTYPE", credit ? "I" : "E");
    entries.put("JAMOUNT", credit ? 25.0 : -25.0);
    entries.set("JACCTCODE", credit ? "SALES" : "WAGES");
    entries.put("JDATE", kDate);
    entries.set("JDESC", "Journal adjustment.");
    entries.put("JPOSTED", int64_t{1});
    entries.append();
  }
  entries.finish();
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_HubOpen(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<gst::TJournalTransForm>(QDialog::Rejected, [&](gst::TJournalTransForm& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    gst::TJournalTransForm hub(nullptr);
    hub.iCoyCode = 1;
    (void)ui::showModal(hub);
  }
}
BENCHMARK(BM_HubOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HubSwitch(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<gst::TJournalTransForm>(
      QDialog::Rejected, [&](gst::TJournalTransForm& w, ui::Driver& d) {
        for (auto _ : state) {
          d.setText(QStringLiteral("JCodeEdit"), QStringLiteral("EMPTY"));
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("JCodeEdit"), QStringLiteral("BIG"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  gst::TJournalTransForm hub(nullptr);
  hub.iCoyCode = 1;
  (void)ui::showModal(hub);
}
BENCHMARK(BM_HubSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Post500(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  for (auto _ : state) {
    {
      data::Transaction txn(conn);
      data::Table entries(conn, QStringLiteral("CBJouTran"));
      entries.open();
      for (int i = 0; i < 500; ++i) {
        const bool credit = i % 2 == 0;
        entries.append();
        entries.setInteger(QStringLiteral("COYCODE"), 1);
        entries.setString(QStringLiteral("LINKCODE"), QStringLiteral("0"));
        entries.setString(QStringLiteral("JCODE"), QStringLiteral("POST"));
        entries.setString(QStringLiteral("JCODECOY"), QStringLiteral("POST-1"));
        entries.setString(QStringLiteral("JTRANNO"), QStringLiteral("200000"));
        entries.setString(QStringLiteral("JCRDR"),
                          credit ? QStringLiteral("CR") : QStringLiteral("DR"));
        entries.setString(QStringLiteral("JTYPE"),
                          credit ? QStringLiteral("I") : QStringLiteral("E"));
        entries.setFloat(QStringLiteral("JAMOUNT"), credit ? 10.0 : -10.0);
        entries.setString(QStringLiteral("JACCTCODE"),
                          credit ? QStringLiteral("SALES") : QStringLiteral("WAGES"));
        entries.setDate(QStringLiteral("JDATE"), QDate(2027, 3, 31));
        entries.setInteger(QStringLiteral("JPOSTED"), 0);
        entries.post();
      }
      txn.commit();
    }
    QElapsedTimer t;
    t.start();
    const auto out = gst::postJournal(conn, 1, QStringLiteral("POST"));
    state.SetIterationTime(seconds(t));
    if (out.posted != 500) die("posting refused");
  }
}
BENCHMARK(BM_Post500)->UseManualTime()->Unit(benchmark::kMillisecond);

// The asset register of company 1 made anew: 10,000 assets, half straight line and half
// diminishing value, bought over ten years, with no schedule yet, and the control row at 2026/2027.
void makeAssets() {
  const fs::path dir(std::getenv("FIELDWISE_DATA"));
  JournalLoader control(dir, "CBDepCntr");
  control.put("COYCODE", int64_t{1});
  control.set("CAPCODE1", "PLANT");
  control.set("DEPCODE", "0-PLANT");
  for (auto [field, v] : {std::pair{"FINYRBEG_D", 1}, std::pair{"FINYRBEG_M", 4},
                          std::pair{"FINYREND_D", 31}, std::pair{"FINYREND_M", 3}})
    control.put(field, int64_t{v});
  control.set("CURR_YEAR", "2026/2027");
  control.append();
  control.finish();
  JournalLoader items(dir, "DepItem");
  for (int i = 0; i < 10000; ++i) {
    items.put("COYCODE", int64_t{1});
    items.set("SRCHCODE", "1-0-PLANT-" + std::to_string(i));
    items.set("ITEMDESC", "Asset " + std::to_string(i));
    items.put("PUR_DATE", dbf::Date{int32_t(QDate(2017, 1, 1).addDays(i % 3650).toJulianDay())});
    items.put("PUR_PRICE", 1000.0 + i);
    items.put("CUR_VALUE", 1000.0 + i);
    items.set("DEPMETHOD", i % 2 == 0 ? "SL" : "DV");
    items.put("DEP_RATE", 12.5);
    items.put("DISPOSED", int64_t{0});
    items.put("POOLED", int64_t{0});
    items.append();
  }
  items.finish();
  JournalLoader(dir, "DepDetails").finish();
  JournalLoader(dir, "DepYrs").finish();
}

void BM_AssetRun(benchmark::State& state) {
  for (auto _ : state) {
    makeAssets();
    data::Connection conn;
    conn.connect();
    QElapsedTimer t;
    t.start();
    const auto out = gst::runDepreciation(conn, 1);
    state.SetIterationTime(seconds(t));
    if (out.count != 10000) die("the run did not depreciate every asset");
  }
}
BENCHMARK(BM_AssetRun)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten schedule rows for each of the 10,000 assets.
void makeSchedules() {
  makeAssets();
  const fs::path dir(std::getenv("FIELDWISE_DATA"));
  JournalLoader rows(dir, "DepDetails");
  for (int i = 0; i < 10000; ++i)
    for (int y = 0; y < 10; ++y) {
      rows.put("COYCODE", int64_t{1});
      rows.set("SRCHCODE", "1-0-PLANT-" + std::to_string(i));
      rows.put("PER_BEG", dbf::Date{int32_t(QDate(2016 + y, 4, 1).toJulianDay())});
      rows.put("PER_END", dbf::Date{int32_t(QDate(2017 + y, 3, 31).toJulianDay())});
      rows.put("DEP_AMOUNT", 50.0);
      rows.put("CUR_VALUE", 1000.0 - 50.0 * (y + 1));
      rows.append();
    }
  rows.finish();
}

void BM_AssetNext(benchmark::State& state) {
  makeSchedules();
  ui::Script script(scriptFailed);
  script.expectWindow<gst::TDepMaintainForm>(QDialog::Rejected,
                                             [&](gst::TDepMaintainForm& w, ui::Driver& d) {
                                               for (auto _ : state) {
                                                 QElapsedTimer t;
                                                 t.start();
                                                 d.click(QStringLiteral("AssetNavigatorNext"));
                                                 const QPixmap painted = w.grab();
                                                 state.SetIterationTime(seconds(t));
                                                 benchmark::DoNotOptimize(painted);
                                               }
                                             });
  gst::TDepMaintainForm form(nullptr);
  form.iCoyCode = 1;
  (void)ui::showModal(form);
}
BENCHMARK(BM_AssetNext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SchedulePage(benchmark::State& state) {
  makeSchedules();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto layout = std::make_unique<gst::TAllAssetsReport>();
    layout->iCoyCode = 1;
    report::PreviewWindow* preview = report::showPreview(std::move(layout));
    const report::Page* first = preview->page(0);
    state.SetIterationTime(seconds(t));
    if (!first) die("no first page");
    delete preview;
  }
}
BENCHMARK(BM_SchedulePage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "gst_bench", makeFolder);
}
