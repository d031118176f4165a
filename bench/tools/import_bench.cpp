// The transaction import of an interchange pair, as the import window runs it: 10,000 journal
// lines (2,000 cheques of two lines, 6,000 cash-book and deposit lines) and 2,000 transfer lines
// read from their files and imported into company 1, each line its own synced save.
// The folder: the template data folder with the cash journal of support/journal_folder.h
// (FW_IMPORT_LINES lines, default 100,000, with its 14-tag CDX and the chart of accounts), two
// bank accounts of company 1 and 20,000 bank transactions, copied afresh before each iteration
// (not timed). Argument 0 keeps the folder under FW_BENCH_DIR (default /tmp, on disk); argument 1
// under /dev/shm, where a sync costs next to nothing: the share of a line spent syncing is
// 1 - line_ms(1) / line_ms(0).
// Counters: line_ms (the run's time over its 12,000 lines), again_ms (a second run of the same
// pair, every line found already imported through the tags), errors (0 expected).
//   build/bench/tools/tools_bench --benchmark_filter=Import --benchmark_repetitions=3
// (one iteration per repetition: each copies the folder and imports 24,000 lines)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDate>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/cp1252.h"
#include "data/connection.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "support/journal_folder.h"
#include "support/table_loader.h"
#include "tools/ImportTQX.h"
#include "tools/PairLineReader.h"
#include "tools/TQXPair.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kJournalLines = 10000;
constexpr int kBankLines = 2000;
constexpr int kBankRows = 20000;
const QDate kDay(2024, 7, 3);
const char* const kAccts[] = {"12-3456-0012345-01", "12-3456-0012345-02"};

uint64_t existingLines() {
  const char* n = std::getenv("FW_IMPORT_LINES");
  return n ? std::strtoull(n, nullptr, 10) : 100000;
}

fs::path benchRoot(bool memory) {
  const char* base = std::getenv("FW_BENCH_DIR");
  return memory ? fs::path("/dev/shm") : fs::path(base ? base : "/tmp");
}

void writeLines(const fs::path& path, int count, const std::function<QString(int)>& line) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  for (int i = 0; i < count; ++i) {
    const QByteArray bytes = common::toCp1252(line(i)) + "\r\n";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
  }
  std::fclose(f);
}

// The folder and the pair beside it, made once per root.
fs::path baseFolder(bool memory) {
  const fs::path root = benchRoot(memory) / ("fw_import." + std::to_string(getpid()));
  const fs::path d = root / "base";
  if (fs::exists(d)) return d;
  fs::remove_all(root);
  fs::create_directories(root);
  data::createTemplateFolder(d);
  bench::check(bench::makeFolder(d, existingLines(), {}));
  {
    bench::TableLoader t(d, "CBBnkAct");
    for (const char* acct : kAccts) {
      t.set("COYCODE", "1");
      t.set("BANKCODE", "BNZ");
      t.set("ACCTNO", acct);
      t.set("BANKLINK", std::string("1-BNZ-") + acct);
      t.put("CURRBAL", dbf::Value(1000.0));
      t.put("INITBAL", dbf::Value(1000.0));
      t.append();
    }
    t.finish();
  }
  {
    bench::TableLoader t(d, "CBBnkTr");
    const int32_t first = dbf::julianFromYmd(2022, 4, 1);
    for (int i = 0; i < kBankRows; ++i) {
      t.put("COYCODE", dbf::Value(int64_t(1 + i % 3)));
      t.set("BANKCODE", "BNZ");
      t.set("BANKACCT", kAccts[0]);
      t.set("BNKTRNLNK", std::string("BNZ-") + kAccts[0] + "-" + std::to_string(100000 + i));
      t.put("AMOUNT", dbf::Value(double(i % 1000) - 500.0));
      t.put("TRANDATE", dbf::Value(dbf::Date{first + i % 800}));
      t.put("TRANNUM", dbf::Value(int64_t(100000 + i)));
      t.set("TRANTYPE", "WD");
      t.append();
    }
    t.finish();
  }
  writeLines(root / "TQXExp.csv", kJournalLines, [](int i) {
    tools::JournalRow r;
    r.tranDate = kDay;
    r.bankAcct = QString::fromLatin1(kAccts[(i / 5) % 2]);
    r.hasBnkAcct = 1;
    r.desc = QStringLiteral("Imported line %1, with a comma").arg(i);
    if (i % 5 < 2) {  // a cheque of two lines
      r.ref = QString::number(500000 + i / 5);
      r.lineNo = 1 + i % 5;
      r.acctCode = QString::number(101 + 2 * (i % 40));
      r.suppCode = QStringLiteral("SUP%1").arg(i % 300);
      r.reason = QStringLiteral("CHQ");
      r.tranType = QStringLiteral("E");
      r.amount = 40 + i % 97;
      r.gstAmt = r.amount * 3 / 23;
    } else {
      r.ref = QString::number(600000 + i);
      r.lineNo = 1;
      const int acct = 100 + i % 100;
      r.acctCode = QString::number(acct);
      r.reason = i % 2 ? QStringLiteral("CSH") : QStringLiteral("DEP");
      r.tranType = acct % 2 ? QStringLiteral("E") : QStringLiteral("I");
      r.amount = 10 + i % 53;
    }
    r.tranNum = r.ref.toLongLong();
    return tools::journalLine(r);
  });
  writeLines(root / "TQXBnk.csv", kBankLines, [](int i) {
    tools::BankRow r;
    r.bankCode = QStringLiteral("OLD");
    r.bankAcct = QString::fromLatin1(kAccts[i % 2]);
    r.destAcct = QString::fromLatin1(kAccts[1 - i % 2]);
    r.source = QStringLiteral("Transfer");
    r.reason = QStringLiteral("Between accounts");
    r.amount = i % 2 ? -250 : 250;
    r.tranDate = kDay;
    r.tranNum = 700000 + i;
    r.tranType = QStringLiteral("TR");
    return tools::bankLine(r);
  });
  std::atexit([] {
    for (bool m : {false, true})
      fs::remove_all(benchRoot(m) / ("fw_import." + std::to_string(getpid())));
  });
  return d;
}

// One run over the pair into the folder of `conn`; the errors it counted.
int importPair(data::Connection& conn, const fs::path& root) {
  tools::PairImporter importer(conn, 1);
  tools::ImportLog log(root / "TQXErr.txt");
  tools::PairLineReader journal(root / "TQXExp.csv"), bank(root / "TQXBnk.csv");
  (void)tools::importJournalFile(importer, journal, log);
  (void)tools::importBankFile(importer, bank, log);
  if (!log.finish()) return -1;  // the error file was not written
  return log.errors();
}

void BM_ImportPair(benchmark::State& state) {
  const bool memory = state.range(0) == 1;
  const fs::path base = baseFolder(memory);
  const fs::path root = base.parent_path();
  const fs::path work = root / "work";
  ::setenv("FIELDWISE_DATA", work.c_str(), 1);
  double runS = 0, againS = 0;
  int errors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(work);
    fs::copy(base, work, fs::copy_options::recursive);
    data::Connection conn;
    conn.connect();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    errors += importPair(conn, root);
    const Clock::time_point mid = Clock::now();
    errors += importPair(conn, root);
    runS += std::chrono::duration<double>(mid - start).count();
    againS += std::chrono::duration<double>(Clock::now() - mid).count();
  }
  const double lines = double(kJournalLines + kBankLines) * double(state.iterations());
  state.counters["line_ms"] = runS * 1000 / lines;
  state.counters["again_ms"] = againS * 1000 / lines;
  state.counters["run_s"] = benchmark::Counter(runS, benchmark::Counter::kAvgIterations);
  state.counters["errors"] = errors;
  state.SetLabel(memory ? "/dev/shm" : "disk");
}
BENCHMARK(BM_ImportPair)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
