// A seek as a window makes it, through data::Table on a shared open of the cash journal (CBActTr,
// real schema, FW_BENCH_LINES lines), against the same lookup in native SQLite (the same rows and
// indexes, analysed, a page cache that holds the database, filled beforehand by reading the table
// and the index sought on whole). Both read a field of the row found: AMOUNT, after
// data::Table::seek on our side (tag seek, record read, field decoded: the whole of what a window
// pays, several times the engine cursor's seek alone that bench/dbf/cdx_bench times), from
// `SELECT *` on SQLite's. Each benchmark's label says so; the pair's time ratio follows it:
//   taskset -c 6,7 build/bench/data/data_bench
//   Seek/SRCHCODE:  a character key, about one row each (search codes of existing lines);
//   Seek/TRANNUM:   a numeric key (transaction numbers of existing lines).
// The folder: support/journal_folder.h.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/table.h"
#include "support/journal_folder.h"

namespace {

using namespace bench;

// Keys of existing lines, spread over the table and shuffled.
std::vector<dbf::Value> probes(const char* field) {
  int f = 0;
  while (cbActTr().fields[f].name != field) ++f;
  std::vector<dbf::Value> out;
  LineMaker maker;
  for (uint64_t i = 0; i < sharedLines(); ++i) {
    const std::vector<dbf::Value>& v = maker.next();
    if (i % 997 == 0) out.push_back(v[f]);
  }
  std::mt19937 rng(5);
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

QVariant toVariant(const dbf::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return QString::fromStdString(*s);
  if (const auto* n = std::get_if<int64_t>(&v)) return QVariant(qlonglong(*n));
  return {};
}

void seekDbf(benchmark::State& state, const char* field) {
  setenv("FIELDWISE_DATA", sharedFolder().c_str(), 1);
  const std::vector<dbf::Value> keys = probes(field);
  std::vector<QVariant> wanted;
  for (const dbf::Value& k : keys) wanted.push_back(toVariant(k));
  data::Connection conn;
  conn.connect();
  data::Table t(conn, "CBActTr", field);
  t.open();
  size_t i = 0;
  double sum = 0;
  for (auto _ : state) {
    if (!t.seek(wanted[i++ % wanted.size()])) state.SkipWithError("seek missed");
    sum += t.asFloat("AMOUNT");
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("data::Table::seek + asFloat(AMOUNT), per seek");
}

void seekSqlite(benchmark::State& state, const char* field) {
  const std::vector<dbf::Value> keys = probes(field);
  sqlite3* db = nullptr;
  sqlite3_open((sharedFolder() / "native.db").c_str(), &db);
  sqliteHoldInCache(db, std::filesystem::file_size(sharedFolder() / "native.db"));
  // count(*) alone would read only the smallest index: the table itself and the index sought on.
  sqlite3_exec(db, "SELECT count(AMOUNT) FROM CBActTr NOT INDEXED", nullptr, nullptr, nullptr);
  const std::string index = std::string("SELECT count(*) FROM CBActTr INDEXED BY CBActTr_") + field;
  sqlite3_exec(db, index.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* q = nullptr;
  const std::string sql = std::string("SELECT * FROM CBActTr WHERE ") + field + " = ?1";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
  int amount = 0;
  while (sqlite3_column_name(q, amount) != std::string("AMOUNT")) ++amount;
  size_t i = 0;
  double sum = 0;
  for (auto _ : state) {
    const dbf::Value& k = keys[i++ % keys.size()];
    if (const auto* s = std::get_if<std::string>(&k))
      sqlite3_bind_text(q, 1, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    else
      sqlite3_bind_int64(q, 1, std::get<int64_t>(k));
    if (sqlite3_step(q) != SQLITE_ROW) state.SkipWithError("seek missed");
    sum += sqlite3_column_double(q, amount);
    sqlite3_reset(q);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("sqlite3 SELECT * WHERE key = ?1, stepped, column AMOUNT, per seek");
  sqlite3_finalize(q);
  sqlite3_close(db);
}

const bool registered = [] {
  for (const char* field : {"SRCHCODE", "TRANNUM"}) {
    benchmark::RegisterBenchmark((std::string("Seek/") + field + "/dbf").c_str(), seekDbf, field)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Seek/") + field + "/sqlite").c_str(), seekSqlite,
                                 field)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
