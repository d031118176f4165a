// The cash journal (CBActTr: the real schema, 33 fields, 840-byte records, 14 tags) against the
// same rows in native SQLite with the same indexes, analysed and with a page cache that holds the
// database. Each pair does the same work in its timed part: a line is generated and then built
// into a record (ours) or bound (SQLite); a query is stepped to its end. Both sides run warm and
// at least three iterations: SQLite's cache is filled by reading the table and each of its indexes
// whole before the first, as ours runs on files the kernel caches and on its own caches. Each
// benchmark's label says what it measures, and after each pair its time ratio is printed:
//   taskset -c 6,7 build/bench/dbf/dbf_bench --benchmark_filter='CBActTr|Append'
//   Append/batch:   FW_BENCH_APPEND_ROWS (default 200,000) lines into an empty table, the
//                   table held exclusively in one batch / one SQLite transaction; counter
//                   peak_MB is the process's peak resident memory over the timed part, added_MB
//                   its rise over what the process held when the part began (what earlier
//                   benchmarks keep);
//   Append/shared:  FW_BENCH_SHARED_ROWS (default 20,000) lines, each a save of its own with the
//                   locks taken / an autocommit INSERT with SQLite's rollback journal, neither
//                   synced; counter cdx_KB, for both Append/batch and Append/shared, is the
//                   size of the index file they leave (FW_BENCH_SHARED_ROWS=1000 gives a table
//                   small enough for every record number to fit leaf entries of two bytes);
//   Append/into_1M: FW_BENCH_INTO_ROWS (default 100,000) lines appended in one batch / one
//                   transaction to a copy of the folder's full CBActTr / native database, so
//                   every tag takes keys among a million others;
//   Append/shared_into_1M: FW_BENCH_SHARED_INTO_ROWS (default 5,000) lines into such a copy, each
//                   a save of its own / an autocommit INSERT, as Append/shared: each save finds
//                   its leaves among a million keys a tag, mostly not yet in any cache;
//   Rebuild:        every tag of the folder's CBActTr / REINDEX;
//   Join:           one company's expense accounts (CBAccDet) joined to their journal lines;
//   SumCompany:     one company's amounts over a year (walks COYCODE, a third of the rows);
//   SumAccount:     one account's amounts in one company (walks ACCTCODE, a sparse walk).
// The folder: support/journal_folder.h (FW_BENCH_FOLDER to reuse one, FW_BENCH_LINES its size).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/sql_context.h"
#include "dbf/table.h"
#include "support/journal_folder.h"
#include "support/process_memory.h"

namespace {

using namespace bench;
namespace fs = std::filesystem;

uint64_t envRows(const char* name, uint64_t fallback) {
  const char* env = std::getenv(name);
  const long long n = env ? std::atoll(env) : 0;
  return n > 0 ? static_cast<uint64_t>(n) : fallback;
}

using bench::statusMb;

// Starts a peak over the timed part and returns what the process holds at its start. Heap that
// earlier benchmarks freed is handed back first; what they still hold (folders kept open for the
// next benchmark, caches) stays resident and sets a floor under peak_MB, so added_MB, the peak's
// rise over that floor, is the figure for this benchmark's own memory.
double resetPeak() {
  malloc_trim(0);
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return statusMb("VmRSS");
}

void reportPeak(benchmark::State& state, double floor) {
  const double peak = statusMb("VmHWM");
  state.counters["peak_MB"] = peak;
  state.counters["added_MB"] = peak - floor;
}

fs::path scratch(const char* what) {
  const fs::path d =
      fs::temp_directory_path() / (std::string(what) + "." + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

const char* const kRowsPerSecond = "rows/s: lines appended per second of processor time";
const char* const kKeysPerSecond =
    "keys/s: rows x 14 tags (indexes) rebuilt per second of processor time";

// Each line built into a record and appended: one save each unless a batch is open.
void appendLines(dbf::Table& tb, LineMaker& maker, uint64_t rows) {
  dbf::RecordBuilder b(tb);
  for (uint64_t i = 0; i < rows; ++i) {
    b.clear();
    check(setRow(b, maker.next()));
    check(tb.append(b).status());
  }
}

// Each line bound and stepped: a transaction each unless one is open.
void insertLines(benchmark::State& state, sqlite3* db, sqlite3_stmt* ins, LineMaker& maker,
                 uint64_t rows) {
  for (uint64_t i = 0; i < rows; ++i) {
    bindRow(ins, maker.next());
    if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(ins);
  }
}

// An empty CBActTr with its 14 tags, left closed.
void makeEmptyJournal(const fs::path& dir) {
  auto t = dbf::Table::create(dir / "CBActTr.dbf", cbActTr().fields, {.exclusive = true});
  check(t.status());
  check(dbf::attachCdx(**t, cbActTr().tags).status());
  check((*t)->close());
}

void appendDbf(benchmark::State& state, bool exclusive) {
  const uint64_t rows =
      exclusive ? envRows("FW_BENCH_APPEND_ROWS", 200000) : envRows("FW_BENCH_SHARED_ROWS", 20000);
  double floor = 0;
  uintmax_t cdxBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = scratch("append_dbf");
    makeEmptyJournal(dir);
    auto t = dbf::Table::open(dir / "CBActTr.dbf", {.exclusive = exclusive});
    check(t.status());
    auto idx = dbf::attachCdx(**t);
    check(idx.status());
    if (exclusive) check((*idx)->setExclusive(true));
    dbf::Table& tb = **t;
    LineMaker maker;
    floor = resetPeak();
    state.ResumeTiming();
    if (exclusive) check(tb.beginBatch());
    appendLines(tb, maker, rows);
    if (exclusive) check(tb.endBatch());
    check(tb.close());
    state.PauseTiming();
    t->reset();
    cdxBytes = fs::file_size(dir / "CBActTr.cdx");
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
  state.SetLabel(kRowsPerSecond);
  state.counters["cdx_KB"] = static_cast<double>(cdxBytes) / 1024;
  reportPeak(state, floor);
}

void appendSqlite(benchmark::State& state, bool exclusive) {
  const uint64_t rows =
      exclusive ? envRows("FW_BENCH_APPEND_ROWS", 200000) : envRows("FW_BENCH_SHARED_ROWS", 20000);
  double floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = scratch("append_sqlite");
    sqlite3* db = nullptr;
    sqlite3_open((dir / "native.db").c_str(), &db);
    // Not synced, as our saves are not; a rollback journal per transaction, as ours has one.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqliteHoldInCache(db, rows * 2048);
    sqlite3_exec(db, sqliteCreate(cbActTr()).c_str(), nullptr, nullptr, nullptr);
    for (const std::string& sql : sqliteIndexes(cbActTr()))
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, sqliteInsert(cbActTr()).c_str(), -1, &ins, nullptr);
    LineMaker maker;
    floor = resetPeak();
    state.ResumeTiming();
    if (exclusive) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    insertLines(state, db, ins, maker, rows);
    if (exclusive) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_finalize(ins);
    sqlite3_close(db);
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
  state.SetLabel(kRowsPerSecond);
  reportPeak(state, floor);
}

// A copy of the folder's CBActTr and CDX, or of its native database, made outside the timed part.
fs::path copyOfFolder(const char* what, std::initializer_list<const char*> files) {
  const fs::path dir = scratch(what);
  for (const char* f : files) fs::copy_file(sharedFolder() / f, dir / f);
  return dir;
}

void appendInto1MDbf(benchmark::State& state) {
  const uint64_t rows = envRows("FW_BENCH_INTO_ROWS", 100000);
  double floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = copyOfFolder("into_dbf", {"CBActTr.dbf", "CBActTr.cdx"});
    LineMaker maker(7);
    floor = resetPeak();
    state.ResumeTiming();
    auto t = dbf::Table::open(dir / "CBActTr.dbf", {.exclusive = true});
    check(t.status());
    auto idx = dbf::attachCdx(**t);
    check(idx.status());
    check((*idx)->setExclusive(true));
    dbf::Table& tb = **t;
    check(tb.beginBatch());
    appendLines(tb, maker, rows);
    check(tb.endBatch());
    check(tb.close());
    state.PauseTiming();
    t->reset();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
  state.SetLabel(kRowsPerSecond);
  reportPeak(state, floor);
}

void appendInto1MSqlite(benchmark::State& state) {
  const uint64_t rows = envRows("FW_BENCH_INTO_ROWS", 100000);
  double floor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = copyOfFolder("into_sqlite", {"native.db"});
    LineMaker maker(7);
    floor = resetPeak();
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "native.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqliteHoldInCache(db, fs::file_size(dir / "native.db") + rows * 2048);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, sqliteInsert(cbActTr()).c_str(), -1, &ins, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    insertLines(state, db, ins, maker, rows);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(ins);
    sqlite3_close(db);
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
  state.SetLabel(kRowsPerSecond);
  reportPeak(state, floor);
}

// One-row saves into the copy of the full table, opened shared outside the timed part as the
// native database is opened outside it.
void appendSharedInto1MDbf(benchmark::State& state) {
  const uint64_t rows = envRows("FW_BENCH_SHARED_INTO_ROWS", 5000);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = copyOfFolder("shared_into_dbf", {"CBActTr.dbf", "CBActTr.cdx"});
    auto t = dbf::Table::open(dir / "CBActTr.dbf");
    check(t.status());
    check(dbf::attachCdx(**t).status());
    dbf::Table& tb = **t;
    LineMaker maker(7);
    state.ResumeTiming();
    appendLines(tb, maker, rows);
    state.PauseTiming();
    check(tb.close());
    t->reset();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
  state.SetLabel(kRowsPerSecond);
}

void appendSharedInto1MSqlite(benchmark::State& state) {
  const uint64_t rows = envRows("FW_BENCH_SHARED_INTO_ROWS", 5000);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = copyOfFolder("shared_into_sqlite", {"native.db"});
    sqlite3* db = nullptr;
    sqlite3_open((dir / "native.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqliteHoldInCache(db, fs::file_size(dir / "native.db") + rows * 2048);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, sqliteInsert(cbActTr()).c_str(), -1, &ins, nullptr);
    LineMaker maker(7);
    state.ResumeTiming();
    insertLines(state, db, ins, maker, rows);
    state.PauseTiming();
    sqlite3_finalize(ins);
    sqlite3_close(db);
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
  state.SetLabel(kRowsPerSecond);
}

// The folder's CBActTr opened exclusively, its tags rebuilt by sorting.
void rebuildDbf(benchmark::State& state) {
  const fs::path& dir = sharedFolder();
  auto t = dbf::Table::open(dir / "CBActTr.dbf", {.exclusive = true});
  check(t.status());
  auto idx = dbf::attachCdx(**t);
  check(idx.status());
  dbf::Table& tb = **t;
  const uint32_t len = tb.schema().recordLength;
  dbf::RecordReader read = [&tb, len](uint32_t recno, uint8_t* buf) {
    auto rec = tb.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), len);
    return dbf::Status::OK();
  };
  for (auto _ : state) check((*idx)->rebuild(tb.recordCount(), read));
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * tb.recordCount() * cbActTr().tags.size()));
  state.SetLabel(kKeysPerSecond);
}

// Every page of `table` and of each of its indexes read once. count(*) alone would read only the
// smallest index; a column no index holds, read with no index, reads the table itself.
void warmSqlite(sqlite3* db, const TableDef& t, const char* column) {
  const std::string table =
      "SELECT count(" + std::string(column) + ") FROM " + t.name + " NOT INDEXED";
  sqlite3_exec(db, table.c_str(), nullptr, nullptr, nullptr);
  for (const std::string& tag : t.tags) {
    const std::string index =
        "SELECT count(*) FROM " + t.name + " INDEXED BY " + t.name + "_" + tag;
    sqlite3_exec(db, index.c_str(), nullptr, nullptr, nullptr);
  }
}

sqlite3* openNative() {
  sqlite3* db = nullptr;
  sqlite3_open((sharedFolder() / "native.db").c_str(), &db);
  sqliteHoldInCache(db, fs::file_size(sharedFolder() / "native.db"));
  // Warm, as our side runs on pages the kernel holds and on caches earlier benchmarks filled.
  warmSqlite(db, cbActTr(), "AMOUNT");
  warmSqlite(db, cbAccDet(), "*");
  return db;
}

void rebuildSqlite(benchmark::State& state) {
  sqlite3* db = openNative();
  for (auto _ : state) sqlite3_exec(db, "REINDEX CBActTr", nullptr, nullptr, nullptr);
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * sharedLines() * cbActTr().tags.size()));
  state.SetLabel(kKeysPerSecond);
  sqlite3_close(db);
}

struct Query {
  const char* sql;
  const char* text[2];  // parameters :a and :b as text, or nullptr
};

const Query kJoin = {
    "SELECT SUM(C.AMOUNT) FROM CBACCDET D, CBACTTR C WHERE D.COYCODE = :a AND D.TYPECODE = :b "
    "AND C.ACCTCODE = D.ACCTCODE AND C.COYCODE = D.COYCODE",
    {"2", "EXP"}};
const Query kSumCompany = {
    "SELECT SUM(AMOUNT) FROM CBACTTR WHERE COYCODE = :a AND TRANDATE BETWEEN :b AND '2024-03-31'",
    {"2", "2023-04-01"}};
const Query kSumAccount = {"SELECT SUM(AMOUNT) FROM CBACTTR WHERE ACCTCODE = :a AND COYCODE = :b",
                           {"151", "1"}};

void queryDbf(benchmark::State& state, const Query& q) {
  auto ctx = dbf::SqlContext::open(sharedFolder());
  check(ctx.status());
  auto st = (*ctx)->prepare(q.sql);
  check(st.status());
  check((*st)->bindText("a", q.text[0]));
  check((*st)->bindText("b", q.text[1]));
  double sum = 0;
  const dbf::SqlCounters before = (*ctx)->counters();
  for (auto _ : state) {
    check((*st)->reset());
    auto more = (*st)->step();
    check(more.status());
    if (*more) {
      const dbf::SqlValue v = (*st)->column(0);
      if (const auto* d = std::get_if<double>(&v)) sum = *d;
    }
    benchmark::DoNotOptimize(sum);
  }
  const dbf::SqlCounters& after = (*ctx)->counters();
  const double runs = static_cast<double>(state.iterations());
  state.counters["sum"] = sum;
  state.counters["visited"] = static_cast<double>(after.rowsVisited - before.rowsVisited) / runs;
  state.counters["read_MB"] =
      static_cast<double>(after.bytesRead - before.bytesRead) / runs / (1 << 20);
  state.SetLabel("SqlContext statement, prepared once, stepped to its end each iteration");
}

void querySqlite(benchmark::State& state, const Query& q) {
  sqlite3* db = openNative();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, q.sql, -1, &st, nullptr);
  sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":a"), q.text[0], -1, SQLITE_STATIC);
  sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":b"), q.text[1], -1, SQLITE_STATIC);
  double sum = 0;
  for (auto _ : state) {
    sqlite3_reset(st);
    if (sqlite3_step(st) == SQLITE_ROW) sum = sqlite3_column_double(st, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sum"] = sum;
  state.SetLabel("sqlite3 statement, prepared once, stepped to its end each iteration");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

const bool registered = [] {
  using benchmark::kMillisecond;
  benchmark::RegisterBenchmark("Append/batch/dbf", appendDbf, true)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Append/batch/sqlite", appendSqlite, true)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Append/shared/dbf", appendDbf, false)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Append/shared/sqlite", appendSqlite, false)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Append/into_1M/dbf", appendInto1MDbf)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Append/into_1M/sqlite", appendInto1MSqlite)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Append/shared_into_1M/dbf", appendSharedInto1MDbf)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Append/shared_into_1M/sqlite", appendSharedInto1MSqlite)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Rebuild/CBActTr/dbf", rebuildDbf)
      ->Unit(kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Rebuild/CBActTr/sqlite", rebuildSqlite)
      ->Unit(kMillisecond)
      ->Iterations(3);
  // The long statements a fixed number of times; the short one as often as a second takes.
  for (const auto& [name, q, times] :
       {std::tuple{"Join", &kJoin, 5}, std::tuple{"SumCompany", &kSumCompany, 5},
        std::tuple{"SumAccount", &kSumAccount, 0}}) {
    const Query* query = q;
    const int iterations = times;
    auto* ours =
        benchmark::RegisterBenchmark((std::string(name) + "/CBActTr/dbf").c_str(),
                                     [query](benchmark::State& s) { queryDbf(s, *query); });
    auto* theirs =
        benchmark::RegisterBenchmark((std::string(name) + "/CBActTr/sqlite").c_str(),
                                     [query](benchmark::State& s) { querySqlite(s, *query); });
    for (auto* b : {ours, theirs}) {
      b->Unit(kMillisecond);
      if (iterations > 0)
        b->Iterations(iterations);
      else
        b->MinTime(1.0);
    }
  }
  return true;
}();

}  // namespace
