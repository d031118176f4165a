// Appending and scanning a 20-field table (C, N, D, L, M) through dbf::Table, against the same rows
// in a native SQLite table (one transaction). Rows: FW_BENCH_ROWS, default 1,000,000. Files go to
// FW_BENCH_DIR (default the system temp folder) and are removed at exit.
//   build/bench/dbf/dbf_bench --benchmark_filter=Table/

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/date.h"
#include "dbf/table.h"
#include "support/journal_folder.h"

namespace {

namespace fs = std::filesystem;

// Times appending to and scanning a 20-field DBF table against the same work on a native SQLite
// table. A field's type, and its value in a given row, come from small functions of the field
// index and row number, so both engines store equal data without keeping it in memory. The append
// benchmarks leave their files in a shared folder, and the scans read those files, so registration
// order matters. A DBF scan builds its own file when none exists, while a SQLite scan stops with
// an error.
int64_t rows() {
  const char* env = std::getenv("FW_BENCH_ROWS");
  return env ? std::atoll(env) : 1000000;
}

// The lambda runs on the first call alone, so later calls return the same folder. The process id
// in the name keeps two runs at the same time from writing to each other's files.
const fs::path& benchDir() {
  static const fs::path dir = [] {
    const char* env = std::getenv("FW_BENCH_DIR");
    fs::path d = fs::path(env ? env : fs::temp_directory_path().string()) /
                 ("dbf_bench." + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] { fs::remove_all(benchDir()); });
    return d;
  }();
  return dir;
}

// Field i of the 20: C x6, N x6 (half with decimals), D x3, L x3, M x2.
char typeOf(int i) { return "CCCCCCNNNNNNDDDLLLMM"[i]; }

std::vector<dbf::FieldSpec> fields() {
  std::vector<dbf::FieldSpec> f;
  for (int i = 0; i < 20; ++i) {
    dbf::FieldSpec s{.name = std::string("F") + std::to_string(i), .type = typeOf(i)};
    if (s.type == 'C') s.length = 20;
    // Fields 6 to 11 are numeric: F7, F9 and F11 get two decimals, F6, F8 and F10 none. The same
    // odd-index test picks money() or whole() in both loaders and REAL or INTEGER in the SQLite
    // table, so all of these must change together.
    if (s.type == 'N') s.length = 12, s.decimals = i % 2 ? 2 : 0;
    f.push_back(s);
  }
  return f;
}

// The value of field i in row r, the same for both engines.
std::string text(int i, int64_t r) { return "name " + std::to_string(r * 7 + i); }
// Stays within 0 to 999999, which fits the 12-character numeric fields. Row 2 of field 6 gives 2 *
// 31 + 6 = 68.
int64_t whole(int i, int64_t r) { return (r * 31 + i) % 1000000; }
// Works in cents and divides last, so values run from 0.00 to 99999.99 with two decimals at most.
// Row 100 of field 7 gives 1307 cents, or 13.07.
double money(int i, int64_t r) { return static_cast<double>((r * 13 + i) % 10000000) / 100.0; }
// Dates cycle through 9000 consecutive days, from 2000-01-01 to 2024-08-21.
int32_t day(int i, int64_t r) {
  return dbf::julianFromYmd(2000, 1, 1) + static_cast<int32_t>((r + i) % 9000);
}

// Builds the table from nothing and returns the first failure. The .fpt memo file is removed along
// with the table, because the M fields keep their text there and an old one would outlive its
// table.
dbf::Status buildDbf(const fs::path& path, int64_t n) {
  fs::remove(path);
  fs::remove(fs::path(path).replace_extension(".fpt"));
  auto t = dbf::Table::create(path, fields(), dbf::CreateOptions{.exclusive = true});
  if (!t.ok()) return t.status();
  dbf::Table& tb = **t;
  // One builder serves every row. That works because the loop below sets all twenty fields each
  // time, so no value is carried over from the row before.
  dbf::RecordBuilder b(tb);
  DBF_RETURN_IF_ERROR(tb.beginBatch());
  for (int64_t r = 0; r < n; ++r) {
    for (int i = 0; i < 20; ++i) {
      dbf::Status st;
      switch (typeOf(i)) {
        case 'C':
        case 'M':
          st = b.set(i, text(i, r));
          break;
        case 'N':
          st = i % 2 ? b.set(i, money(i, r)) : b.set(i, whole(i, r));
          break;
        case 'D':
          st = b.set(i, dbf::Date{day(i, r)});
          break;
        case 'L':
          st = b.set(i, (r + i) % 2 == 0);
          break;
      }
      DBF_RETURN_IF_ERROR(st);
    }
    DBF_RETURN_IF_ERROR(tb.append(b).status());
  }
  // The batch opened before the first row has to end before the table is closed.
  DBF_RETURN_IF_ERROR(tb.endBatch());
  return tb.close();
}

}  // namespace

using dbf::Status;

// Creating, filling and closing the table all lie inside the timed loop, as does removing the file
// of an earlier iteration.
static void BM_TableAppend(benchmark::State& state) {
  const int64_t n = rows();
  for (auto _ : state) {
    Status st = buildDbf(benchDir() / "bench.dbf", n);
    if (!st.ok()) state.SkipWithError(st.toString().c_str());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

static void BM_TableScan(benchmark::State& state) {
  const fs::path path = benchDir() / "bench.dbf";
  // Lets the scan run alone under a filter. If the append benchmark ran first, its file is reused
  // and nothing is built here.
  if (!fs::exists(path)) {
    Status st = buildDbf(path, rows());
    if (!st.ok()) state.SkipWithError(st.toString().c_str());
  }
  // Counts rows as they are read instead of trusting rows(), so the reported rate still fits if a
  // read fails and ends the pass early.
  int64_t scanned = 0;
  for (auto _ : state) {
    auto t = dbf::Table::open(path, dbf::OpenOptions{.readOnly = true});
    if (!t.ok()) {
      state.SkipWithError(t.status().toString().c_str());
      break;
    }
    dbf::RecordView rec;
    dbf::Value v;
    size_t sink = 0;
    // Record numbers start at 1, so the last one equals recordCount().
    for (uint32_t r = 1; r <= (*t)->recordCount(); ++r) {
      if (!(*t)->read(r, &rec).ok()) break;
      for (size_t i = 0; i < 20; ++i) {
        if (!rec.value(i, &v).ok()) {
          state.SkipWithError("decode failed");
          break;
        }
        // Adding up the index of the type held gives each decoded value a use at almost no cost,
        // and DoNotOptimize then keeps the sum alive.
        sink += v.index();
      }
      ++scanned;
    }
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(scanned);
}

static void BM_TableSqliteInsert(benchmark::State& state) {
  const int64_t n = rows();
  for (auto _ : state) {
    const fs::path path = benchDir() / "bench.sqlite";
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    bench::sqliteHoldInCache(db, uint64_t{1} << 30);
    std::string ddl = "CREATE TABLE t(";
    for (int i = 0; i < 20; ++i) {
      const char t = typeOf(i);
      // Builds "F0 TEXT, F1 TEXT" and so on, with no comma before the first column. Dates are kept
      // as text and logicals as integers, so F6 is INTEGER, F7 REAL, F12 TEXT and F15 INTEGER.
      ddl += (i ? ", F" : "F") + std::to_string(i) +
             (t == 'C' || t == 'M' || t == 'D' ? " TEXT"
              : t == 'N' && i % 2              ? " REAL"
                                               : " INTEGER");
    }
    sqlite3_exec(db, (ddl + ")").c_str(), nullptr, nullptr, nullptr);
    // Without an explicit transaction SQLite would commit after each INSERT, and the commits would
    // outweigh the inserts being measured.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    // The twenty placeholders match fields 0 to 19. SQLite numbers parameters from 1, hence i + 1
    // in the binds below.
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                       &ins, nullptr);
    for (int64_t r = 0; r < n; ++r) {
      for (int i = 0; i < 20; ++i) {
        switch (typeOf(i)) {
          case 'C':
          case 'M': {
            const std::string s = text(i, r);
            // SQLITE_TRANSIENT makes SQLite take its own copy at once. It is needed because s is
            // gone at the end of this case, before sqlite3_step runs.
            sqlite3_bind_text(ins, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
          }
          case 'N':
            if (i % 2)
              sqlite3_bind_double(ins, i + 1, money(i, r));
            else
              sqlite3_bind_int64(ins, i + 1, whole(i, r));
            break;
          case 'D': {
            const dbf::Ymd y = dbf::ymdFromJulian(day(i, r));
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y.year, y.month, y.day);
            // The text is ten characters without its terminator: row 0 of field 12 is 2000-01-13.
            sqlite3_bind_text(ins, i + 1, buf, 10, SQLITE_TRANSIENT);
            break;
          }
          case 'L':
            sqlite3_bind_int(ins, i + 1, (r + i) % 2 == 0);
            break;
        }
      }
      if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      // A statement that has run must be reset before it can be bound and stepped for the next
      // row.
      sqlite3_reset(ins);
    }
    // An unfinalized statement would make sqlite3_close refuse to close the database.
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

static void BM_TableSqliteScan(benchmark::State& state) {
  int64_t scanned = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open((benchDir() / "bench.sqlite").c_str(), &db);
    bench::sqliteHoldInCache(db, uint64_t{1} << 30);
    sqlite3_stmt* sel = nullptr;
    // sqlite3_open creates an empty database if the file is missing, so a missing insert run shows
    // up here, as an unknown table t.
    if (sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &sel, nullptr) != SQLITE_OK) {
      state.SkipWithError("run BM_TableSqliteInsert first");
      sqlite3_close(db);
      break;
    }
    size_t sink = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
      for (int i = 0; i < 20; ++i) {
        switch (sqlite3_column_type(sel, i)) {
          case SQLITE_INTEGER:
            sink += static_cast<size_t>(sqlite3_column_int64(sel, i));
            break;
          case SQLITE_FLOAT:
            sink += static_cast<size_t>(sqlite3_column_double(sel, i));
            break;
          default: {
            const unsigned char* s = sqlite3_column_text(sel, i);
            // Copy as the engine does, so both scans hand out owned text.
            std::string copy(reinterpret_cast<const char*>(s), sqlite3_column_bytes(sel, i));
            sink += copy.size();
          }
        }
      }
      ++scanned;
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_finalize(sel);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(scanned);
}

// Benchmarks run in the order registered, so both appends come before the scans that need their
// files. One iteration is enough for an append, since it already writes every row. Real time is
// used so that waiting for the disk counts.
BENCHMARK(BM_TableAppend)
    ->Name("Table/append20/dbf")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TableSqliteInsert)
    ->Name("Table/append20/sqlite")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TableScan)
    ->Name("Table/scan20/dbf")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TableSqliteScan)
    ->Name("Table/scan20/sqlite")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
