// CDX index speed against SQLite's own B-tree indexes, in the same run on the same rows of a narrow
// synthetic table (14 fields, each with its tag); the real cash journal is journal_table_bench.cpp:
//   seeks: 1,000,000 rows, exact seeks on a character tag and a numeric tag (random existing keys),
//          each reading a field of the row found, as SQLite's `SELECT *` does;
//   scan:  walking the character tag in order from first to last (keys only on both sides);
//   append: 100,000 rows into an empty table with 14 tags (table held exclusively, one batch), the
//          record built inside the timed part as SQLite binds inside it; counter cdx_KB is the
//          size of the index file it leaves;
//   rebuild: all 14 tags over 1,000,000 rows.
// SQLite runs on a native table in a file in the same temporary folder, one transaction for writes,
// with a page cache that holds the database.
// Run: build-dir/bench/dbf/dbf_bench --benchmark_filter=Cdx   (needs about 1 GB of disk and memory)

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/journal_folder.h"

namespace {

using namespace dbf;
namespace fs = std::filesystem;

constexpr uint32_t kRows = 1000000;
constexpr uint32_t kAppendRows = 100000;

// 14 fields: character, numeric, integer, date and logical, each with its own tag.
const std::vector<FieldSpec> kFields = {
    {"F01", 'C', 10},    {"F02", 'C', 20}, {"F03", 'N', 12, 2}, {"F04", 'I'}, {"F05", 'D'},
    {"F06", 'C', 8},     {"F07", 'N', 8},  {"F08", 'C', 6},     {"F09", 'L'}, {"F10", 'C', 30},
    {"F11", 'N', 10, 2}, {"F12", 'I'},     {"F13", 'C', 12},    {"F14", 'D'}};

std::vector<std::string> tagNames() {
  std::vector<std::string> out;
  for (const auto& f : kFields) out.push_back(f.name);
  return out;
}

struct Row {
  std::string text[6];  // F01 F02 F06 F08 F10 F13
  double num[3];        // F03 F07 F11
  int32_t integer[2];   // F04 F12
  int32_t jd[2];        // F05 F14
  bool flag;
};

Row makeRow(std::mt19937& rng) {
  static const char kAlpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  auto word = [&](size_t n) {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = kAlpha[rng() % 26];
    return s;
  };
  Row r;
  const size_t lens[6] = {10, 20, 8, 6, 30, 12};
  for (int i = 0; i < 6; ++i) r.text[i] = word(lens[i] - rng() % 3);
  r.num[0] = double(int64_t(rng() % 2000000) - 1000000) / 100.0;
  r.num[1] = double(rng() % 10000000);
  r.num[2] = double(rng() % 100000) / 100.0;
  r.integer[0] = int32_t(rng());
  r.integer[1] = int32_t(rng() % 1000);
  r.jd[0] = 2440000 + int32_t(rng() % 20000);
  r.jd[1] = 2450000 + int32_t(rng() % 5000);
  r.flag = rng() & 1;
  return r;
}

// The record image of `r` for `schema`, built straight from the byte layout (fast set-up).
void encode(const Row& r, const TableSchema& s, uint8_t* rec) {
  std::memset(rec, ' ', s.recordLength);
  auto at = [&](const char* name) { return rec + s.fields[s.fieldIndex(name)].offset; };
  const char* textFields[6] = {"F01", "F02", "F06", "F08", "F10", "F13"};
  for (int i = 0; i < 6; ++i) std::memcpy(at(textFields[i]), r.text[i].data(), r.text[i].size());
  auto num = [&](const char* name, double v, int width, int dec) {
    char buf[32];
    snprintf(buf, sizeof buf, "%*.*f", width, dec, v);
    std::memcpy(at(name), buf, width);
  };
  num("F03", r.num[0], 12, 2);
  num("F07", r.num[1], 8, 0);
  num("F11", r.num[2], 10, 2);
  std::memcpy(at("F04"), &r.integer[0], 4);
  std::memcpy(at("F12"), &r.integer[1], 4);
  auto date = [&](const char* name, int32_t jd) {
    // Civil from days (H. Hinnant), days since 1970-01-01.
    int64_t z = jd - 2440588 + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = yoe + era * 400 + (m <= 2);
    char buf[48];
    snprintf(buf, sizeof buf, "%04d%02d%02d", int(y), int(m), int(d));
    std::memcpy(at(name), buf, 8);
  };
  date("F05", r.jd[0]);
  date("F14", r.jd[1]);
  *at("F09") = r.flag ? 'T' : 'F';
}

void die(const Status& st) {
  if (!st.ok()) {
    fprintf(stderr, "%s\n", st.toString().c_str());
    std::abort();
  }
}

RecordReader readerOf(Table& t) {
  return [&t](uint32_t recno, uint8_t* buf) {
    auto rec = t.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), t.schema().recordLength);
    return Status::OK();
  };
}

void sqliteExec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    fprintf(stderr, "%s: %s\n", sql, err);
    std::abort();
  }
}

const char* kSqliteTable =
    "CREATE TABLE t(f01 TEXT, f02 TEXT, f03 REAL, f04 INTEGER, f05 INTEGER, f06 TEXT, f07 REAL,"
    " f08 TEXT, f09 INTEGER, f10 TEXT, f11 REAL, f12 INTEGER, f13 TEXT, f14 INTEGER)";

void sqliteInsert(sqlite3_stmt* ins, const Row& r) {
  const int textCols[6] = {1, 2, 6, 8, 10, 13};
  for (int i = 0; i < 6; ++i)
    sqlite3_bind_text(ins, textCols[i], r.text[i].data(), int(r.text[i].size()), SQLITE_STATIC);
  sqlite3_bind_double(ins, 3, r.num[0]);
  sqlite3_bind_double(ins, 7, r.num[1]);
  sqlite3_bind_double(ins, 11, r.num[2]);
  sqlite3_bind_int(ins, 4, r.integer[0]);
  sqlite3_bind_int(ins, 12, r.integer[1]);
  sqlite3_bind_int(ins, 5, r.jd[0]);
  sqlite3_bind_int(ins, 14, r.jd[1]);
  sqlite3_bind_int(ins, 9, r.flag);
  sqlite3_step(ins);
  sqlite3_reset(ins);
}

void createSqliteIndexes(sqlite3* db) {
  for (int i = 1; i <= 14; ++i) {
    char sql[64];
    snprintf(sql, sizeof sql, "CREATE INDEX i%02d ON t(f%02d)", i, i);
    sqliteExec(db, sql);
  }
}

// The million-row table, its CDX (14 tags) and the same rows in SQLite with 14 indexes; made once.
struct BigData {
  fs::path dir;
  std::unique_ptr<Table> table;
  CdxIndex* index = nullptr;
  sqlite3* db = nullptr;
  std::vector<Row> probes;  // rows whose keys the seeks look up

  BigData() {
    dir = fs::temp_directory_path() / ("cdx_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    auto made = Table::create(dir / "big.dbf", kFields, {.exclusive = true});
    die(made.status());
    const TableSchema schema = (*made)->schema();
    die((*made)->close());
    made = Result<std::unique_ptr<Table>>(Status::NotFound("closed"));  // lets go of the open lock
    sqlite3_open((dir / "native.db").c_str(), &db);
    sqliteExec(db, "PRAGMA journal_mode=WAL");
    bench::sqliteHoldInCache(db, uint64_t{1} << 30);
    sqliteExec(db, kSqliteTable);
    sqliteExec(db, "BEGIN");
    sqlite3_stmt* ins;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    std::mt19937 rng(1);
    {
      // The DBF rows written straight after the header, then the count.
      auto f = File::open(dir / "big.dbf", OpenMode::kReadWrite);
      die(f.status());
      std::vector<uint8_t> buf;
      const uint32_t len = schema.recordLength;
      for (uint32_t r = 0; r < kRows; ++r) {
        Row row = makeRow(rng);
        if (r % 1000 == 0) probes.push_back(row);
        buf.resize(buf.size() + len);
        encode(row, schema, buf.data() + buf.size() - len);
        sqliteInsert(ins, row);
      }
      buf.push_back(0x1A);
      die((*f)->write(schema.headerLength, buf.data(), buf.size()));
      uint8_t count[4];
      std::memcpy(count, &kRows, 4);
      die((*f)->write(4, count, 4));
    }
    sqlite3_finalize(ins);
    sqliteExec(db, "COMMIT");
    createSqliteIndexes(db);
    auto t = Table::open(dir / "big.dbf", {.exclusive = true});
    die(t.status());
    table = std::move(*t);
    auto idx = attachCdx(*table, tagNames());
    die(idx.status());
    index = *idx;
    std::shuffle(probes.begin(), probes.end(), rng);
  }
  ~BigData() {
    table.reset();
    sqlite3_close(db);
    fs::remove_all(dir);
  }
};

BigData& big() {
  static BigData data;
  return data;
}

std::string charKey(const Row& r) { return cdxkey::character(r.text[1], 20); }
std::string numKey(const Row& r) { return cdxkey::number(r.num[0]); }

// `statement`: the seeks run inside one read bracket, as a query holds it for its statement (and as
// SQLite holds its read lock); otherwise each seek takes the CDX lock byte and checks the counter.
void BM_CdxSeek(benchmark::State& state, const char* tag, std::string (*key)(const Row&),
                bool statement) {
  BigData& d = big();
  CdxCursor c(*d.index->tag(tag));
  if (statement) die(d.index->file().beginRead());
  std::vector<std::string> keys;
  for (const Row& r : d.probes) keys.push_back(key(r));
  const size_t f03 = static_cast<size_t>(d.table->schema().fieldIndex("F03"));
  size_t i = 0;
  double sum = 0;
  Value v;
  for (auto _ : state) {
    auto found = c.seek(keys[i++ % keys.size()]);
    if (!found.ok() || !*found) state.SkipWithError("seek missed");
    auto rec = d.table->read(c.recno());
    if (!rec.ok() || !rec->value(f03, &v).ok()) state.SkipWithError("read failed");
    if (const double* x = std::get_if<double>(&v)) sum += *x;
  }
  benchmark::DoNotOptimize(sum);
  if (statement) die(d.index->file().endRead());
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(statement ? "engine CdxCursor::seek + Table::read + field, one read bracket"
                           : "engine CdxCursor::seek + Table::read + field, a bracket each");
}

void BM_SqliteSeek(benchmark::State& state, const char* sql, bool text) {
  BigData& d = big();
  sqlite3_stmt* q;
  sqlite3_prepare_v2(d.db, sql, -1, &q, nullptr);
  size_t i = 0;
  double sum = 0;
  for (auto _ : state) {
    const Row& r = d.probes[i++ % d.probes.size()];
    if (text)
      sqlite3_bind_text(q, 1, r.text[1].data(), int(r.text[1].size()), SQLITE_STATIC);
    else
      sqlite3_bind_double(q, 1, r.num[0]);
    if (sqlite3_step(q) != SQLITE_ROW) state.SkipWithError("seek missed");
    sum += sqlite3_column_double(q, 2);  // f03
    sqlite3_reset(q);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(q);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("sqlite3 SELECT * WHERE key = ?1, stepped, one column");
}

// "InStatement": the seeks run inside one read bracket, as a query holds it for its statement;
// otherwise each seek takes the CDX lock byte and checks the change counter.
const bool kSeeksRegistered = [] {
  for (const bool statement : {false, true}) {
    const std::string kind = statement ? "SeekInStatement/" : "Seek/";
    benchmark::RegisterBenchmark((kind + "narrow_F02_character/dbf").c_str(), BM_CdxSeek, "F02",
                                 charKey, statement);
    benchmark::RegisterBenchmark((kind + "narrow_F02_character/sqlite").c_str(), BM_SqliteSeek,
                                 "SELECT * FROM t WHERE f02 = ?1", true);
    benchmark::RegisterBenchmark((kind + "narrow_F03_numeric/dbf").c_str(), BM_CdxSeek, "F03",
                                 numKey, statement);
    benchmark::RegisterBenchmark((kind + "narrow_F03_numeric/sqlite").c_str(), BM_SqliteSeek,
                                 "SELECT * FROM t WHERE f03 = ?1", false);
  }
  return true;
}();

void BM_CdxScan(benchmark::State& state) {
  BigData& d = big();
  CdxCursor c(*d.index->tag("F02"));
  for (auto _ : state) {
    die(d.index->file().beginRead());
    uint64_t sum = 0;
    for (auto ok = c.first(); ok.ok() && *ok; ok = c.next()) sum += c.recno();
    die(d.index->file().endRead());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SqliteScan(benchmark::State& state) {
  BigData& d = big();
  sqlite3_stmt* q;
  sqlite3_prepare_v2(d.db, "SELECT rowid FROM t ORDER BY f02", -1, &q, nullptr);
  for (auto _ : state) {
    uint64_t sum = 0;
    while (sqlite3_step(q) == SQLITE_ROW) sum += sqlite3_column_int64(q, 0);
    sqlite3_reset(q);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(q);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_CdxScan)->Name("TagWalk/narrow_F02/dbf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteScan)->Name("TagWalk/narrow_F02/sqlite")->Unit(benchmark::kMillisecond);

void BM_CdxRebuild14(benchmark::State& state) {
  BigData& d = big();
  for (auto _ : state) die(d.index->rebuild(kRows, readerOf(*d.table)));
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SqliteCreateIndex14(benchmark::State& state) {
  BigData& d = big();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 1; i <= 14; ++i) {
      char sql[32];
      snprintf(sql, sizeof sql, "DROP INDEX i%02d", i);
      sqliteExec(d.db, sql);
    }
    state.ResumeTiming();
    createSqliteIndexes(d.db);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_CdxRebuild14)
    ->Name("Rebuild/narrow14/dbf")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SqliteCreateIndex14)
    ->Name("Rebuild/narrow14/sqlite")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_CdxAppend14(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("cdx_append." + std::to_string(getpid()));
  uintmax_t cdxBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto t = Table::create(dir / "a.dbf", kFields, {.exclusive = true});
    die(t.status());
    auto idx = attachCdx(**t, tagNames());
    die(idx.status());
    die((*idx)->setExclusive(true));
    std::mt19937 rng(2);
    std::vector<Row> rows;
    for (uint32_t i = 0; i < kAppendRows; ++i) rows.push_back(makeRow(rng));
    state.ResumeTiming();
    die((*t)->beginBatch());
    RecordBuilder b(**t);
    for (const Row& r : rows) {
      b.clear();
      die(b.set("F01", Value(r.text[0])));
      die(b.set("F02", Value(r.text[1])));
      die(b.set("F03", Value(r.num[0])));
      die(b.set("F04", Value(int64_t(r.integer[0]))));
      die(b.set("F05", Value(Date{r.jd[0]})));
      die(b.set("F06", Value(r.text[2])));
      die(b.set("F07", Value(r.num[1])));
      die(b.set("F08", Value(r.text[3])));
      die(b.set("F09", Value(r.flag)));
      die(b.set("F10", Value(r.text[4])));
      die(b.set("F11", Value(r.num[2])));
      die(b.set("F12", Value(int64_t(r.integer[1]))));
      die(b.set("F13", Value(r.text[5])));
      die(b.set("F14", Value(Date{r.jd[1]})));
      die((*t)->append(b).status());
    }
    die((*t)->endBatch());
    die((*idx)->flush());
    state.PauseTiming();
    die((*t)->close());
    cdxBytes = fs::file_size(dir / "a.cdx");
    state.ResumeTiming();
  }
  fs::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * kAppendRows);
  state.counters["cdx_KB"] = static_cast<double>(cdxBytes) / 1024;
}

void BM_SqliteInsert14(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("sqlite_append." + std::to_string(getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    sqlite3* db;
    sqlite3_open((dir / "a.db").c_str(), &db);
    sqliteExec(db, "PRAGMA journal_mode=WAL");
    bench::sqliteHoldInCache(db, uint64_t{256} << 20);
    sqliteExec(db, kSqliteTable);
    createSqliteIndexes(db);
    std::mt19937 rng(2);
    std::vector<Row> rows;
    for (uint32_t i = 0; i < kAppendRows; ++i) rows.push_back(makeRow(rng));
    sqlite3_stmt* ins;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    state.ResumeTiming();
    sqliteExec(db, "BEGIN");
    for (const Row& r : rows) sqliteInsert(ins, r);
    sqliteExec(db, "COMMIT");
    state.PauseTiming();
    sqlite3_finalize(ins);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  fs::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * kAppendRows);
}

BENCHMARK(BM_CdxAppend14)
    ->Name("Append/narrow14_batch/dbf")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SqliteInsert14)
    ->Name("Append/narrow14_batch/sqlite")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
