// The transaction export of the interchange pair, as the export window runs it: the journal
// selection of one company and period read (tools::selectJournal), then the pair written
// (tools::exportTQX, which reads the bank selection itself) into the data folder.
// The folder: the template data folder with the cash journal of support/journal_folder.h
// (FW_EXPORT_LINES lines, default 300,000, over three companies from 1 April 2022, 900 lines a
// day; CBActTr.dbf with its 14-tag CDX and the chart of accounts) and 40,000 bank transactions
// (CBBnkTr.dbf with its CDX), half of them company 1's in the period. The period, 232 days of
// company 1, holds about 100,000 journal rows (a fifth of the lines name division accounts the
// company does not have and are left out, as the selection leaves them out) and 20,000 bank rows.
// Counters: journal_rows and bank_rows written, select_s (the journal selection's share of the
// time), max_gap_ms (the longest time between two
// progress calls of the run, its start and end included: how long the window's bar can stand
// still) and the file sizes.
//   build/bench/tools/tools_bench --benchmark_filter=Export --benchmark_repetitions=3
// FW_BENCH_DIR (default /tmp) holds the folder; it is removed at exit.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/connection.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "support/journal_folder.h"
#include "support/table_loader.h"
#include "tools/ExportSelection.h"
#include "tools/ExportTQX.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBankRows = 40000;
const QDate kFrom(2022, 4, 1);
const QDate kTo = kFrom.addDays(231);

uint64_t exportLines() {
  const char* n = std::getenv("FW_EXPORT_LINES");
  return n ? std::strtoull(n, nullptr, 10) : 300000;
}

const fs::path& exportFolder() {
  static const fs::path dir = [] {
    const char* base = std::getenv("FW_BENCH_DIR");
    const fs::path d =
        fs::path(base ? base : "/tmp") / ("fw_export_data." + std::to_string(getpid()));
    fs::remove_all(d);
    data::createTemplateFolder(d);
    bench::check(bench::makeFolder(d, exportLines(), {}));
    bench::TableLoader t(d, "CBBnkTr");
    const int32_t first = dbf::julianFromYmd(2022, 4, 1);
    for (int i = 0; i < kBankRows; ++i) {
      // Company 1 on even rows, dated through the period; company 2 on odd ones.
      const int coy = 1 + i % 2;
      t.put("COYCODE", dbf::Value(int64_t(coy)));
      t.set("BANKCODE", "BNZ");
      t.set("BANKACCT", "12-3456-0012345-0" + std::to_string(coy));
      t.set("REASON", "Payment " + std::to_string(i) + ", shop 3");
      t.put("AMOUNT", dbf::Value(double(i % 100000) / 100.0 - 300.0));
      t.put("CONFIRMED", dbf::Value(int64_t(1)));
      t.put("TRANDATE", dbf::Value(dbf::Date{first + (i / 2) % 232}));
      t.put("TRANNUM", dbf::Value(int64_t(100000 - i)));
      t.set("TRANTYPE", "WD");
      t.put("CSHACCDET", dbf::Value(int64_t(1)));
      t.append();
    }
    t.finish();
    std::atexit([] { fs::remove_all(exportFolder()); });
    return d;
  }();
  return dir;
}

void BM_ExportPair(benchmark::State& state) {
  const fs::path folder = exportFolder();
  ::setenv("FIELDWISE_DATA", folder.c_str(), 1);
  data::Connection conn;
  conn.connect();
  double maxGap = 0, selectS = 0;
  int journalRows = 0, bankRows = 0;
  for (auto _ : state) {
    Clock::time_point last = Clock::now();
    double gap = 0;
    auto tick = [&] {
      const Clock::time_point now = Clock::now();
      gap = std::max(gap, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    };
    const Clock::time_point start = Clock::now();
    const tools::JournalRows journal =
        tools::selectJournal(conn, 1, kFrom, kTo, [&](int) { tick(); });
    selectS += std::chrono::duration<double>(Clock::now() - start).count();
    const tools::PairResult r =
        tools::exportTQX(conn, 1, kFrom, kTo, journal, [&](int, int) { tick(); });
    tick();
    if (r.outcome != tools::PairResult::Outcome::kWritten) {
      state.SkipWithError(("export failed: " + r.why.toStdString()).c_str());
      return;
    }
    maxGap = std::max(maxGap, gap);
    journalRows = r.journalLines;
    bankRows = r.bankLines;
  }
  state.counters["journal_rows"] = journalRows;
  state.counters["bank_rows"] = bankRows;
  state.counters["max_gap_ms"] = maxGap;
  state.counters["select_s"] = benchmark::Counter(selectS, benchmark::Counter::kAvgIterations);
  state.counters["exp_MB"] = double(fs::file_size(folder / "TQXExp.csv")) / 1e6;
  state.counters["bnk_MB"] = double(fs::file_size(folder / "TQXBnk.csv")) / 1e6;
}
BENCHMARK(BM_ExportPair)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
