// A durable one-row save, as a window posts an edited row inside a save that syncs: an invoice
// header appended (memo note, two tags), or an existing one changed (a tag key moves, the memo is
// rewritten in place), each a save of its own that is on disk when commit returns. The references:
// the same row in a native SQLite table with the same indexes, an autocommit INSERT or UPDATE with
// synchronous=FULL, once with a rollback journal kept between transactions (journal_mode=PERSIST)
// and once with a write-ahead log (journal_mode=WAL). Each pair runs back to back in one process,
// timed by the wall clock (the time is spent waiting for the disk); on a machine shared with other
// work only the ratios of one run mean anything, and those of ".../in_turn" most, which runs a save
// of ours and one of the reference in turn (counter ratio: ours over the reference). Run on the
// disk to be judged:
//   FW_BENCH_DIR=/path/on/that/disk build/bench/dbf/dbf_bench --benchmark_filter=DurableSave
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dbf/cdx_index.h"
#include "dbf/journal.h"
#include "dbf/record.h"
#include "dbf/table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 200;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void check(const dbf::Status& st) {
  if (!st.ok()) die(st.toString());
}

fs::path freshFolder(const char* kind) {
  const char* env = std::getenv("FW_BENCH_DIR");
  const fs::path dir = fs::path(env ? env : fs::temp_directory_path().string()) /
                       std::string("durable_save_bench.")
                           .append(kind)
                           .append(".")
                           .append(std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string client(int64_t n) { return std::string("C").append(std::to_string(n % 17)); }
std::string note(int64_t n) { return std::string("Thanks, ").append(std::to_string(n)); }

// The invoice table and its open handle, made in a fresh folder.
struct DbfBooks {
  fs::path dir = freshFolder("dbf");
  std::unique_ptr<dbf::Table> inv;

  DbfBooks() {
    make();
    auto opened = dbf::Table::open(dir / "invoice.dbf");
    check(opened.status());
    inv = std::move(*opened);
    check(dbf::attachCdx(*inv).status());
  }
  void make() {
    auto made = dbf::Table::create(dir / "invoice.dbf",
                                   {{"INVOICENO", 'C', 20},
                                    {"CLICODE", 'C', 20},
                                    {"AMOUNT", 'N', 14, 2},
                                    {"NOTE", 'M', 4}},
                                   {.exclusive = true});
    check(made.status());
    check(dbf::attachCdx(**made, {"INVOICENO", "CLICODE"}).status());
    for (int i = 0; i < kRows; ++i) {
      dbf::RecordBuilder h(**made);
      check(h.set("INVOICENO", std::to_string(i)));
      check(h.set("CLICODE", client(i)));
      check(h.set("NOTE", std::string("Thank you for your custom.")));
      check((*made)->append(h).status());
    }
    check((*made)->close());
  }
  ~DbfBooks() {
    inv.reset();
    fs::remove_all(dir);
  }
  void save(int64_t number, bool append) {
    auto save = dbf::Journal::begin(dir, {.sync = true});
    check(save.status());
    dbf::RecordBuilder h(*inv);
    check(h.set("CLICODE", client(number)));
    check(h.set("AMOUNT", double(number)));
    check(h.set("NOTE", note(number)));
    if (append) {
      check(h.set("INVOICENO", std::to_string(number)));
      check(inv->append(h).status());
    } else {
      check(inv->update(static_cast<uint32_t>(number % kRows + 1), h));
    }
    check((*save)->commit());
  }
};

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
    die(sql + ": " + (err ? err : "?"));
}

void text(sqlite3_stmt* st, int i, const std::string& s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The same table in SQLite, with the rollback journal kept (PERSIST) or the write-ahead log.
struct SqliteBooks {
  fs::path dir = freshFolder("sqlite");
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;

  explicit SqliteBooks(bool wal) {
    if (sqlite3_open((dir / "books.db").c_str(), &db) != SQLITE_OK) die("open");
    exec(db, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=PERSIST");
    exec(db, "PRAGMA synchronous=FULL");
    exec(db,
         "CREATE TABLE invoice(INVOICENO TEXT, CLICODE TEXT, AMOUNT REAL, NOTE TEXT);"
         "CREATE INDEX inv_n ON invoice(INVOICENO); CREATE INDEX inv_c ON invoice(CLICODE);");
    exec(db, "BEGIN");
    for (int i = 0; i < kRows; ++i)
      exec(db, std::string("INSERT INTO invoice VALUES('")
                   .append(std::to_string(i))
                   .append("', '")
                   .append(client(i))
                   .append("', 0, 'Thank you for your custom.')"));
    exec(db, "COMMIT");
    sqlite3_prepare_v2(db, "INSERT INTO invoice VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE invoice SET CLICODE = ?2, AMOUNT = ?3, NOTE = ?4 WHERE rowid = ?1",
                       -1, &update, nullptr);
  }
  ~SqliteBooks() {
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_close(db);
    fs::remove_all(dir);
  }
  void save(int64_t number, bool append) {
    sqlite3_stmt* st = append ? insert : update;
    if (append)
      text(st, 1, std::to_string(number));
    else
      sqlite3_bind_int64(st, 1, number % kRows + 1);
    text(st, 2, client(number));
    sqlite3_bind_double(st, 3, double(number));
    text(st, 4, note(number));
    if (sqlite3_step(st) != SQLITE_DONE) die(sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
};

void BM_DurableSave(benchmark::State& state) {
  const bool append = state.range(0) == 0;
  DbfBooks books;
  int64_t number = 1000;
  for (auto _ : state) books.save(++number, append);
  state.SetLabel(append ? "append" : "update");
}

// Argument 1: 0 for the rollback journal, 1 for the write-ahead log.
void BM_DurableSaveSqlite(benchmark::State& state) {
  const bool append = state.range(0) == 0;
  const bool wal = state.range(1) == 1;
  SqliteBooks books(wal);
  int64_t number = 1000;
  for (auto _ : state) books.save(++number, append);
  state.SetLabel(std::string(append ? "append" : "update") + (wal ? ", WAL" : ", PERSIST"));
}

// Ours and the reference in turn, a save each per iteration, so that both meet the same load at
// the same moment: counters dbf_us and sqlite_us (a save's mean wall time each) and ratio
// (ours over the reference). The surest figure on a shared machine.
void BM_DurableSaveInTurn(benchmark::State& state) {
  const bool append = state.range(0) == 0;
  const bool wal = state.range(1) == 1;
  DbfBooks ours;
  SqliteBooks theirs(wal);
  int64_t number = 1000;
  double oursSeconds = 0, theirsSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    ++number;
    const auto t0 = Clock::now();
    ours.save(number, append);
    const auto t1 = Clock::now();
    theirs.save(number, append);
    const auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["dbf_us"] = oursSeconds / n * 1e6;
  state.counters["sqlite_us"] = theirsSeconds / n * 1e6;
  state.counters["ratio"] = theirsSeconds > 0 ? oursSeconds / theirsSeconds : 0;
  state.SetLabel(std::string(append ? "append" : "update") + (wal ? " vs WAL" : " vs PERSIST"));
}

const bool kRegistered = [] {
  for (const bool append : {true, false})
    for (const bool wal : {false, true}) {
      const std::string name = std::string("DurableSave/") + (append ? "append" : "update") +
                               (wal ? "/vs_wal" : "/vs_rollback_journal");
      benchmark::RegisterBenchmark((name + "/dbf").c_str(), BM_DurableSave)
          ->Args({append ? 0 : 1})
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((name + "/sqlite").c_str(), BM_DurableSaveSqlite)
          ->Args({append ? 0 : 1, wal ? 1 : 0})
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((name + "/in_turn").c_str(), BM_DurableSaveInTurn)
          ->Args({append ? 0 : 1, wal ? 1 : 0})
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
    }
  return true;
}();

}  // namespace
