// The transaction exports into other programs' formats, each as the export window runs it: the
// selection read, then the writer. The folder: the template data folder with the cash journal of
// support/journal_folder.h (FW_EXPORT_LINES lines, default 300,000, over three companies from 1
// April 2022), 20,000 bank transactions of company 1 in the period on the journal's own bank
// accounts and numbers (so the MYOB journal finds their rows), 10,000 cheques with two lines each,
// and an empty CASHMAN.DBF. The period, 232 days of company 1, holds about 100,000 journal rows.
//   CashMan / Excel / QIF: the journal selection, then the file.
//   MYOB: the bank selection, then JOURNAL.txt (the journal selection grouped once, no query per
//     transaction) and SPENDMONEY.txt (the cheques and their lines in two passes).
//   Trevant: the journal selection (with an export code given to every account, which the bench
//     chart lacks), then its rows into CASHMAN.DBF beside the table, synced and renamed.
// Counters: rows (journal rows, bank transactions or table rows written) and select_s (the
// selection's share).
//   build/bench/tools/tools_bench --benchmark_filter=ExportFormat --benchmark_repetitions=3
// FW_BENCH_DIR (default /tmp) holds the folder; it is removed at exit.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDate>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/connection.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "support/journal_folder.h"
#include "support/table_loader.h"
#include "tools/ExportMYOB.h"
#include "tools/ExportSelection.h"
#include "tools/ExportText.h"
#include "tools/ExportTrevant.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBankRows = 20000;
constexpr int kCheques = 10000;
const QDate kFrom(2022, 4, 1);
const QDate kTo = kFrom.addDays(231);

uint64_t exportLines() {
  const char* n = std::getenv("FW_EXPORT_LINES");
  return n ? std::strtoull(n, nullptr, 10) : 300000;
}

const fs::path& formatsFolder() {
  static const fs::path dir = [] {
    const char* base = std::getenv("FW_BENCH_DIR");
    const fs::path d =
        fs::path(base ? base : "/tmp") / ("fw_formats_data." + std::to_string(getpid()));
    fs::remove_all(d);
    data::createTemplateFolder(d);
    bench::check(bench::makeFolder(d, exportLines(), {}));
    data::createTable(d, "CASHMAN");
    const int32_t first = dbf::julianFromYmd(2022, 4, 1);
    {
      bench::TableLoader t(d, "CBBnkTr");
      for (int i = 0; i < kBankRows; ++i) {
        t.put("COYCODE", dbf::Value(int64_t(1)));
        t.set("BANKCODE", "BNZ");
        t.set("BANKACCT", "12-3456-00" + std::to_string(1000 + i % 3) + "-00");
        t.set("SOURCE", i % 50 == 0 ? "TRNFR" : "DEP");
        t.set("REASON", "Takings " + std::to_string(i) + ", shop 3");
        t.put("AMOUNT", dbf::Value(double(i % 100000) / 100.0 - 300.0));
        t.put("TRANDATE", dbf::Value(dbf::Date{first + i % 232}));
        t.put("TRANNUM", dbf::Value(int64_t(1 + 2 * i)));
        t.append();
      }
      t.finish();
    }
    {
      bench::TableLoader h(d, "CBChhdr");
      bench::TableLoader l(d, "CBChqDet");
      for (int i = 0; i < kCheques; ++i) {
        const std::string number = std::to_string(500000 + i);
        const dbf::Value date(dbf::Date{first + i % 232});
        h.set("COYCODE", "1");
        h.set("CHEQUENO", number);
        h.put("AMOUNT", dbf::Value(double(i % 5000) + 0.5));
        h.put("CHQDATE", date);
        h.append();
        for (int k = 0; k < 2; ++k) {
          l.put("COYCODE", dbf::Value(int64_t(1)));
          l.set("CHEQUENO", number);
          l.set("ACCTNO", std::to_string(101 + 2 * ((i + k) % 50)));
          l.set("NARRATIVE", "Part " + std::to_string(k) + ", cheque " + number);
          l.put("TOT_AMT", dbf::Value(double(i % 5000) / 2 + 0.25));
          l.put("GSTAMT", dbf::Value(double(i % 500) / 10));
          l.put("CHQDATE", date);
          l.append();
        }
      }
      h.finish();
      l.finish();
    }
    std::atexit([] { fs::remove_all(formatsFolder()); });
    return d;
  }();
  return dir;
}

data::Connection& connection() {
  static data::Connection* conn = [] {
    ::setenv("FIELDWISE_DATA", formatsFolder().c_str(), 1);
    auto* c = new data::Connection;
    c->connect();
    return c;
  }();
  return *conn;
}

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

using TextWriter = tools::ExportOutcome (*)(const fs::path&, const tools::JournalRows&,
                                            const tools::ExportProgress&);

void runText(benchmark::State& state, TextWriter writer) {
  data::Connection& conn = connection();
  double selectS = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const tools::JournalRows journal = tools::selectJournal(conn, 1, kFrom, kTo);
    selectS += since(start);
    const tools::ExportOutcome out = writer(conn.folder(), journal, {});
    if (!out.written) {
      state.SkipWithError(("export failed: " + out.why.toStdString()).c_str());
      return;
    }
    rows = journal.size();
  }
  state.counters["rows"] = double(rows);
  state.counters["select_s"] = benchmark::Counter(selectS, benchmark::Counter::kAvgIterations);
}

void BM_ExportFormatCashMan(benchmark::State& state) { runText(state, tools::exportCashMan); }
void BM_ExportFormatExcel(benchmark::State& state) { runText(state, tools::exportExcel); }
void BM_ExportFormatQIF(benchmark::State& state) { runText(state, tools::exportQIF); }

void BM_ExportFormatMYOB(benchmark::State& state) {
  data::Connection& conn = connection();
  double selectS = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const tools::BankRows bank = tools::selectBank(conn, 1, kFrom, kTo);
    selectS += since(start);
    const tools::ExportOutcome out = tools::exportMYOB(
        conn, 1, kFrom, kTo, bank, QStringLiteral("1-1120"), QStringLiteral("1-1100"));
    if (!out.written) {
      state.SkipWithError(("export failed: " + out.why.toStdString()).c_str());
      return;
    }
    rows = bank.size();
  }
  state.counters["rows"] = double(rows);
  state.counters["select_s"] = benchmark::Counter(selectS, benchmark::Counter::kAvgIterations);
}

void BM_ExportFormatTrevant(benchmark::State& state) {
  data::Connection& conn = connection();
  double selectS = 0;
  int rows = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    tools::JournalRows journal = tools::selectJournal(conn, 1, kFrom, kTo);
    for (tools::JournalRow& r : journal) r.expCode = QStringLiteral("X-") + r.acctCode;
    selectS += since(start);
    const tools::TrevantResult out = tools::exportTrevant(
        conn.folder(), journal, {QStringLiteral("2-100"), QStringLiteral("2-200")},
        QDate::currentDate());
    if (!out.written) {
      state.SkipWithError(("export failed: " + out.message.toStdString()).c_str());
      return;
    }
    rows = out.copied + 4;
  }
  state.counters["rows"] = rows;
  state.counters["select_s"] = benchmark::Counter(selectS, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ExportFormatCashMan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFormatExcel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFormatQIF)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFormatMYOB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportFormatTrevant)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
