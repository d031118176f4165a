// SQL over DBF tables against the same rows in native SQLite tables with the same indexes, in the
// same run, on 1,000,000 cash-journal-like rows (10 companies, 100 accounts, 3 years of dates; a
// narrow table: the real one is in journal_table_bench.cpp), SQLite's page cache holding its file:
//   SumIndexed: SUM(AMOUNT) of one company, type and year (tag / index on COYCODE);
//   ScanFilter: SUM(AMOUNT) over every row with a filter on an unindexed column;
//   Join:       SUM of the journal rows of one company's expense accounts (tag on ACCTCODE).
// Run: build-dir/bench/dbf/dbf_bench --benchmark_filter=Sql   (about 300 MB of disk)
// FW_BENCH_ROWS=n uses n journal rows instead (a smaller run for a profiler).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "dbf/cdx_index.h"
#include "dbf/date.h"
#include "dbf/record.h"
#include "dbf/sql_context.h"
#include "dbf/table.h"
#include "support/journal_folder.h"

namespace {

using namespace dbf;
namespace fs = std::filesystem;

// An unset, non-numeric, zero or negative FW_BENCH_ROWS gives the default; "5000" gives 5,000
// journal rows. CBACCDET keeps its size whatever this returns.
uint32_t rowCount() {
  const char* env = std::getenv("FW_BENCH_ROWS");
  const long n = env ? std::strtol(env, nullptr, 10) : 0;
  return n > 0 ? static_cast<uint32_t>(n) : 1000000;
}

// Both databases are written from one stream of generated values, so the two sides answer from
// equal rows. The constructor finishes and closes the DBF tables before it opens ctx on their
// folder; native stays open from the load through to the queries.
struct Fixture {
  fs::path dir;
  std::unique_ptr<SqlContext> ctx;
  sqlite3* native = nullptr;

  Fixture() {
    dir = fs::temp_directory_path() / ("fw_sql_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The fixed seed makes every run generate the same rows. The draws are separate statements in
    // the order company, account, day, type, amount; reordering or adding one changes all later
    // data and so the sums.
    std::mt19937 rng(7);
    sqlite3_open((dir / "native.db").c_str(), &native);
    bench::sqliteHoldInCache(native, uint64_t{1} << 30);
    // The BEGIN at the end of this batch stays open across the inserts into both tables, until the
    // COMMIT after the second load; otherwise each insert would be its own transaction. With the
    // journal off, ROLLBACK cannot undo a load.
    sqlite3_exec(native,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE CBACTTR(COYCODE INTEGER, ACCTCODE TEXT, TRANDATE TEXT, TRANTYPE "
                 "TEXT, AMOUNT REAL, DESC TEXT);"
                 "CREATE TABLE CBACCDET(COYCODE INTEGER, ACCTCODE TEXT, TYPECODE TEXT);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(native, "INSERT INTO CBACTTR VALUES(?,?,?,?,?,?)", -1, &ins, nullptr);
    {
      auto t = Table::create(dir / "CBACTTR.dbf",
                             {{"COYCODE", 'N', 3},
                              {"ACCTCODE", 'C', 10},
                              {"TRANDATE", 'D'},
                              {"TRANTYPE", 'C', 1},
                              {"AMOUNT", 'N', 12, 2},
                              {"DESC", 'C', 30}},
                             {.exclusive = true});
      Table& tb = **t;
      (void)tb.beginBatch();
      // Day offsets run from 0 to 1094, so dates span 2022-04-01 to 2025-03-30, which wholly
      // covers the year that kSum asks for.
      const int32_t day0 = julianFromYmd(2022, 4, 1);
      const uint32_t rows = rowCount();
      for (uint32_t i = 0; i < rows; ++i) {
        const int64_t coy = 1 + rng() % 10;
        // Accounts are the texts "100" to "199", the same range the CBACCDET loop writes, so each
        // journal row has exactly one matching account row in its company.
        const std::string acct = std::to_string(100 + rng() % 100);
        const int32_t jd = day0 + static_cast<int32_t>(rng() % 1095);
        const std::string type = rng() % 2 ? "I" : "E";
        // Whole cents from 0.00 to 999.99, which fit the two decimals of the AMOUNT field. The
        // 900.0 bound to kScan therefore keeps about a tenth of the rows.
        const double amount = static_cast<double>(rng() % 100000) / 100.0;
        const std::string desc = "Line " + std::to_string(i);
        RecordBuilder b(tb);
        (void)b.set(0, Value(coy));
        (void)b.set(1, Value(acct));
        (void)b.set(2, Value(Date{jd}));
        (void)b.set(3, Value(type));
        (void)b.set(4, Value(amount));
        (void)b.set(5, Value(desc));
        (void)tb.append(b);
        const Ymd d = ymdFromJulian(jd);
        char date[16];
        // Zero-padded year-month-day text sorts in date order, which the native side's BETWEEN on
        // a TEXT column depends on.
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        sqlite3_bind_int64(ins, 1, coy);
        sqlite3_bind_text(ins, 2, acct.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 5, amount);
        sqlite3_bind_text(ins, 6, desc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        // A stepped statement must be reset before it can be bound again. Reset keeps the old
        // bindings, but all six are overwritten for the next row.
        sqlite3_reset(ins);
      }
      (void)tb.endBatch();
      (void)attachCdx(tb, {"COYCODE", "ACCTCODE"});
      (void)tb.close();
    }
    sqlite3_finalize(ins);
    sqlite3_prepare_v2(native, "INSERT INTO CBACCDET VALUES(?,?,?)", -1, &ins, nullptr);
    {
      auto t = Table::create(dir / "CBACCDET.dbf",
                             {{"COYCODE", 'N', 3}, {"ACCTCODE", 'C', 10}, {"TYPECODE", 'C', 3}},
                             {.exclusive = true});
      Table& tb = **t;
      // 10 companies by 100 accounts make 1,000 rows. Odd account numbers are EXP, so each company
      // has 50 expense accounts for the join to find.
      for (int64_t coy = 1; coy <= 10; ++coy)
        for (int a = 100; a < 200; ++a) {
          const std::string type = a % 2 ? "EXP" : "INC";
          RecordBuilder b(tb);
          (void)b.set(0, Value(coy));
          (void)b.set(1, Value(std::to_string(a)));
          (void)b.set(2, Value(type));
          (void)tb.append(b);
          sqlite3_bind_int64(ins, 1, coy);
          // SQLITE_TRANSIENT makes SQLite copy the text at once. The temporary string is gone when
          // this statement ends, before the step reads the value.
          sqlite3_bind_text(ins, 2, std::to_string(a).c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(ins, 3, type.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_step(ins);
          sqlite3_reset(ins);
        }
      (void)attachCdx(tb, {"COYCODE", "ACCTCODE"});
      (void)tb.close();
    }
    sqlite3_finalize(ins);
    // The indexes are built after the load, in one go, rather than kept up row by row. ANALYZE
    // comes last so that its statistics cover the full tables and all four indexes.
    sqlite3_exec(native,
                 "COMMIT; CREATE INDEX a_coy ON CBACTTR(COYCODE);"
                 "CREATE INDEX a_acct ON CBACTTR(ACCTCODE);"
                 "CREATE INDEX d_coy ON CBACCDET(COYCODE); CREATE INDEX d_acct ON "
                 "CBACCDET(ACCTCODE); ANALYZE",
                 nullptr, nullptr, nullptr);
    auto opened = SqlContext::open(dir);
    if (opened.ok()) ctx = std::move(opened.value());
  }
  // The context and the native connection are let go before their folder is deleted. The
  // error_code overload keeps a failed removal from throwing out of the destructor.
  ~Fixture() {
    ctx.reset();
    sqlite3_close(native);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Built on the first call and shared by every benchmark here until the program exits. Callers
// fetch it before their timed loop, so the long load is not measured.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// With the default row count about 1,000,000 x 1/10 x 1/2 x 366/1095, or some 16,700 rows, pass
// all three conditions, while the company alone selects about 100,000.
const char* const kSum =
    "SELECT SUM(AMOUNT) FROM CBACTTR WHERE COYCODE = :c AND TRANTYPE = :t AND TRANDATE BETWEEN "
    ":a AND :b";
const char* const kScan = "SELECT SUM(AMOUNT) FROM CBACTTR WHERE AMOUNT > :x";
const char* const kJoin =
    "SELECT SUM(C.AMOUNT) FROM CBACCDET D, CBACTTR C WHERE D.COYCODE = :c AND D.TYPECODE = :t "
    "AND C.ACCTCODE = D.ACCTCODE AND C.COYCODE = D.COYCODE";

// Parameters are found by searching the statement text, so one function serves all three queries.
// A new query must not use a longer name starting with one of these, such as ":acct", which would
// match ":a". The values must stay equal to those in runNative.
void bindAll(SqlStatement& s, const char* sql) {
  const std::string q(sql);
  if (q.find(":c") != std::string::npos) (void)s.bindInt("c", 3);
  if (q.find(":t") != std::string::npos) (void)s.bindText("t", q == kJoin ? "EXP" : "I");
  if (q.find(":a") != std::string::npos) (void)s.bindText("a", "2023-04-01");
  if (q.find(":b") != std::string::npos) (void)s.bindText("b", "2024-03-31");
  if (q.find(":x") != std::string::npos) (void)s.bindDouble("x", 900.0);
}

void runDbf(benchmark::State& state, const char* sql) {
  Fixture& f = fixture();
  auto st = f.ctx->prepare(sql);
  if (!st.ok()) {
    state.SkipWithError(st.status().toString().c_str());
    return;
  }
  bindAll(**st, sql);
  double sum = 0;
  // Taken by value, so that the loop's work does not change it and the later subtraction leaves
  // out what earlier benchmarks counted.
  const SqlCounters before = f.ctx->counters();
  for (auto _ : state) {
    (void)(*st)->reset();
    // SUM without GROUP BY gives a single row, so this one step does the whole query.
    auto more = (*st)->step();
    if (more.ok() && *more) {
      const SqlValue v = (*st)->column(0);
      if (auto* d = std::get_if<double>(&v)) sum = *d;
    }
    benchmark::DoNotOptimize(sum);
  }
  // Shown for both sides of a pair, so a difference in the answers is visible beside the times.
  state.counters["sum"] = sum;
  // How the rows were reached, per run: a plan change shows here first.
  const SqlCounters& after = f.ctx->counters();
  const double runs = static_cast<double>(state.iterations());
  state.counters["walks"] = static_cast<double>(after.tagWalks - before.tagWalks) / runs;
  state.counters["visited"] = static_cast<double>(after.rowsVisited - before.rowsVisited) / runs;
}

void runNative(benchmark::State& state, const char* sql) {
  Fixture& f = fixture();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(f.native, sql, -1, &st, nullptr);
  const std::string q(sql);
  // SQLite returns index 0 for a name the statement lacks, so each binding below applies only
  // where its parameter occurs. The names include the colon here, unlike in bindAll.
  auto bind = [&](const char* n, auto fn) {
    const int i = sqlite3_bind_parameter_index(st, n);
    if (i > 0) fn(i);
  };
  bind(":c", [&](int i) { sqlite3_bind_int64(st, i, 3); });
  // The comparison is of the text, not of pointers. SQLITE_STATIC suffices because string literals
  // outlive the statement.
  bind(":t", [&](int i) { sqlite3_bind_text(st, i, q == kJoin ? "EXP" : "I", -1, SQLITE_STATIC); });
  bind(":a", [&](int i) { sqlite3_bind_text(st, i, "2023-04-01", -1, SQLITE_STATIC); });
  bind(":b", [&](int i) { sqlite3_bind_text(st, i, "2024-03-31", -1, SQLITE_STATIC); });
  bind(":x", [&](int i) { sqlite3_bind_double(st, i, 900.0); });
  double sum = 0;
  for (auto _ : state) {
    // Reset makes the statement run again from the start and keeps its bindings, so they are set
    // once, outside the timed loop.
    sqlite3_reset(st);
    if (sqlite3_step(st) == SQLITE_ROW) sum = sqlite3_column_double(st, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sum"] = sum;
  sqlite3_finalize(st);
}

// Each wrapper fixes one side and one statement, since a function registered by BENCHMARK without
// arguments receives only the state.
void BM_SqlSumIndexed_Dbf(benchmark::State& s) { runDbf(s, kSum); }
void BM_SqlSumIndexed_Native(benchmark::State& s) { runNative(s, kSum); }
void BM_SqlScanFilter_Dbf(benchmark::State& s) { runDbf(s, kScan); }
void BM_SqlScanFilter_Native(benchmark::State& s) { runNative(s, kScan); }
void BM_SqlJoin_Dbf(benchmark::State& s) { runDbf(s, kJoin); }
void BM_SqlJoin_Native(benchmark::State& s) { runNative(s, kJoin); }

// No iteration count is set for these, so the library picks one by running time; the per-run
// division in runDbf keeps its counters comparable between runs.
BENCHMARK(BM_SqlSumIndexed_Dbf)->Name("Sql/narrow_SumIndexed/dbf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlSumIndexed_Native)
    ->Name("Sql/narrow_SumIndexed/sqlite")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlScanFilter_Dbf)->Name("Sql/narrow_ScanFilter/dbf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlScanFilter_Native)
    ->Name("Sql/narrow_ScanFilter/sqlite")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlJoin_Dbf)->Name("Sql/narrow_Join/dbf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlJoin_Native)->Name("Sql/narrow_Join/sqlite")->Unit(benchmark::kMillisecond);

}  // namespace
