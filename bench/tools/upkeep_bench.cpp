// The data-folder upkeep on tables of real size, as the tool windows run it:
//   Repair/CBActTr:   the index repair of a cash journal of FW_BENCH_LINES lines (default
//                     1,000,000; support/journal_folder.h, 14 tags): every tag built from one read
//                     into a new index file, synced and renamed over the old one.
//   Optimise/CBActTr: the pack of that journal with every tenth line deleted (100,000 of a
//                     million): table and index written beside it, synced, renamed through the
//                     roll-forward record. The deletions are made on a fresh copy before each
//                     round (not timed).
//   Clear/year:       the clearing of one year from a folder holding two: 200,000 of 400,000
//                     journal lines, 50,000 of 100,000 bank transactions, 30,000 of 60,000 invoices
//                     with 150,000 of their 300,000 lines, one save; on a fresh copy each round.
// Counters: sync_s, the time the files' syncs took (from the files written to the files synced,
// and for a pack the record and the folder syncs after); sync_share, its part of the round.
//   build/bench/tools/tools_bench --benchmark_filter='Repair|Optimise|Clear'
//       --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// FW_BENCH_DIR (default /tmp) holds the folders, removed at exit.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/connection.h"
#include "data/schema/schema.h"
#include "data/table_hold.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"
#include "support/journal_folder.h"
#include "support/table_loader.h"
#include "tools/ClearRange.h"
#include "tools/IndexRepair.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

fs::path benchDir() {
  const char* base = std::getenv("FW_BENCH_DIR");
  return fs::path(base ? base : "/tmp");
}

fs::path scratch(const char* what) {
  const fs::path d = benchDir() / (std::string(what) + "." + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// The times of the replacement's steps, to tell the syncs from the rest.
class StepClock : public dbf::ReplaceObserver {
 public:
  StepClock() { dbf::setReplaceObserver(this); }
  ~StepClock() override { dbf::setReplaceObserver(nullptr); }
  void at(std::string_view step) override {
    const Clock::time_point now = Clock::now();
    if (step == "written") written_ = now;
    if (step == "built") sync_ += seconds(now - written_);
    if (step == "built") built_ = now;
    if (step == "recorded") sync_ += seconds(now - built_);  // the record and the folder
    if (step.starts_with("renamed")) renamed_ = now;
    if (step == "done") sync_ += seconds(now - renamed_);  // the folder, twice
  }
  double sync() const { return sync_; }

 private:
  Clock::time_point written_, built_, renamed_;
  double sync_ = 0;
};

// A folder with the bench cash journal, made once per process.
const fs::path& journalFolder() {
  static const fs::path dir = [] {
    const fs::path d = scratch("fw_upkeep_journal");
    bench::check(bench::makeFolder(d, bench::sharedLines(), {}));
    std::atexit([] { fs::remove_all(journalFolder()); });
    return d;
  }();
  return dir;
}

void BM_Repair(benchmark::State& state) {
  const fs::path& folder = journalFolder();
  const data::schema::TableSchema* schema = data::schema::findTable("CBActTr");
  const std::vector<tools::RepairStep> plan = {
      {"CBActTr", "", "", {schema->tags.begin(), schema->tags.end()}}};
  double sync = 0;
  for (auto _ : state) {
    StepClock clock;
    const tools::RepairOutcome out = tools::repairIndexes(folder, plan);
    if (!out.complete) {
      state.SkipWithError(out.reason.toStdString().c_str());
      break;
    }
    sync += clock.sync();
  }
  state.counters["sync_s"] = benchmark::Counter(sync, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * int64_t(bench::sharedLines()));
}

// Copies the journal to `to`, every tenth line marked deleted on the way.
void copyWithDeletions(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  fs::copy_file(from / "CBActTr.cdx", to / "CBActTr.cdx");
  auto t = dbf::Table::open(from / "CBActTr.dbf", {.readOnly = true});
  bench::check(t.status());
  const uint32_t header = (*t)->schema().headerLength, len = (*t)->schema().recordLength;
  const uint32_t count = (*t)->recordCount();
  const int in = ::open((from / "CBActTr.dbf").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open((to / "CBActTr.dbf").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  std::string buf(header, '\0');
  if (::pread(in, buf.data(), header, 0) != ssize_t(header) ||
      ::pwrite(out, buf.data(), header, 0) != ssize_t(header))
    std::abort();
  const uint32_t perChunk = 8192;
  buf.resize(size_t(len) * perChunk);
  for (uint32_t first = 1; first <= count; first += perChunk) {
    const uint32_t n = std::min(perChunk, count - first + 1);
    const off_t at = off_t(header) + off_t(first - 1) * len;
    if (::pread(in, buf.data(), size_t(n) * len, at) != ssize_t(size_t(n) * len)) std::abort();
    for (uint32_t k = 0; k < n; ++k)
      if ((first + k) % 10 == 0) buf[size_t(k) * len] = '*';
    if (::pwrite(out, buf.data(), size_t(n) * len, at) != ssize_t(size_t(n) * len)) std::abort();
  }
  const char eof = 0x1A;
  if (::pwrite(out, &eof, 1, off_t(header) + off_t(count) * len) != 1) std::abort();
  ::close(in);
  ::close(out);
}

void BM_Optimise(benchmark::State& state) {
  const fs::path work = benchDir() / ("fw_upkeep_pack." + std::to_string(getpid()));
  double sync = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copyWithDeletions(journalFolder(), work);
    state.ResumeTiming();
    StepClock clock;
    const Clock::time_point start = Clock::now();
    try {
      data::TableHold(work / "CBActTr.dbf").pack();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    total += seconds(Clock::now() - start);
    sync += clock.sync();
  }
  fs::remove_all(work);
  state.counters["sync_s"] = benchmark::Counter(sync, benchmark::Counter::kAvgIterations);
  state.counters["sync_share"] = total > 0 ? sync / total : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(bench::sharedLines()));
}

constexpr int kJournalLines = 400000, kBankTransactions = 100000, kInvoices = 60000;
constexpr int kLinesPerInvoice = 5;

// Two years from 1 April 2023, the rows spread evenly over them.
dbf::Value dayOf(int i, int of) {
  static const int32_t first = dbf::julianFromYmd(2023, 4, 1);
  return dbf::Value(dbf::Date{first + int32_t(int64_t(i) * 731 / of)});
}

const fs::path& twoYearFolder() {
  static const fs::path dir = [] {
    const fs::path d = scratch("fw_upkeep_years");
    data::createTemplateFolder(d);
    std::mt19937 rng(90);
    {
      bench::TableLoader t(d, "CBActTr");
      for (int i = 0; i < kJournalLines; ++i) {
        t.set("COYCODE", std::to_string(1 + i % 3));
        t.set("ACCTCODE", std::to_string(100 + rng() % 100));
        t.set("REF", "R" + std::to_string(i));
        t.put("TRANNUM", dbf::Value(int64_t(i)));
        t.put("AMOUNT", dbf::Value(double(rng() % 100000) / 100.0));
        t.set("TRANDATE", dayOf(i, kJournalLines));
        t.append();
      }
      t.finish();
    }
    {
      bench::TableLoader t(d, "CBBnkTr");
      for (int i = 0; i < kBankTransactions; ++i) {
        t.put("COYCODE", dbf::Value(int64_t(1 + i % 3)));
        t.set("LINKCODE", std::to_string(i));
        t.put("TRANNUM", dbf::Value(int64_t(i)));
        t.set("TRANDATE", dayOf(i, kBankTransactions));
        t.append();
      }
      t.finish();
    }
    {
      bench::TableLoader inv(d, "CBInvoice");
      bench::TableLoader lines(d, "InvDetail");
      for (int i = 0; i < kInvoices; ++i) {
        const std::string key = std::to_string(10000 + i) + "-C" + std::to_string(i % 900) + "-1";
        inv.set("INVOICENO", std::to_string(10000 + i));
        inv.set("COYCODE", "1");
        inv.set("INVCLICOY", key);
        inv.set("INVDATE", dayOf(i, kInvoices));
        inv.append();
        for (int l = 0; l < kLinesPerInvoice; ++l) {
          lines.set("INVCLICOY", key);
          lines.put("INVLINENUM", dbf::Value(int64_t(l + 1)));
          lines.set("LINEDESC", "Line " + std::to_string(l + 1) + " of invoice " + key);
          lines.append();
        }
      }
      inv.finish();
      lines.finish();
    }
    std::atexit([] { fs::remove_all(twoYearFolder()); });
    return d;
  }();
  return dir;
}

void BM_Clear(benchmark::State& state) {
  const fs::path work = benchDir() / ("fw_upkeep_clear." + std::to_string(getpid()));
  int removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(work);
    fs::copy(twoYearFolder(), work);
    ::setenv("FIELDWISE_DATA", work.c_str(), 1);
    state.ResumeTiming();
    data::Connection conn;
    conn.connect();
    const tools::ClearOutcome out =
        tools::clearDateRange(conn, QDate(2024, 4, 1), QDate(2025, 3, 31));
    if (!out.done) {
      state.SkipWithError((out.failedStep + ": " + out.reason).toStdString().c_str());
      break;
    }
    removed = out.removed;
  }
  fs::remove_all(work);
  state.counters["removed"] = removed;
}

BENCHMARK(BM_Repair)
    ->Name("Repair/CBActTr")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_Optimise)
    ->Name("Optimise/CBActTr")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_Clear)->Name("Clear/year")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
