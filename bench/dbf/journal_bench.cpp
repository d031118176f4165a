// The cost of the all-or-nothing save: an invoice-like save of ten lines over six tables (control
// row, invoice with a memo note, lines, stock items, debtor, ledger; each with its CDX), posted
// outside a save (each row write then a save of its own, unsynced), in a save that does not sync,
// in a save that syncs (the journal before the writes it protects, the changed files at commit:
// src/dbf/README.md), and outside a save with the data files synced at the end; and a one-row post outside
// any save. Run on the disk to be judged: FW_BENCH_DIR=/path/on/that/disk. The reference: the
// same rows in native SQLite tables with the same indexes and a rollback journal, each statement
// its own transaction where ours is a save of its own, one transaction where ours is one save,
// synced (synchronous=FULL) where ours syncs and not (OFF) where ours does not.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbf/cdx_index.h"
#include "dbf/journal.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/journal_folder.h"

namespace {

namespace fs = std::filesystem;

// Posts the same rows to dbf tables and to SQLite, so that each way of saving can be timed against
// its counterpart. Two lambdas run during static initialisation and register the benchmarks; a
// Mode value travels as the integer benchmark argument and picks how the writes are wrapped, while
// the posting code itself stays the same. On the dbf side makeBooks fills a fresh folder,
// postInvoice writes one invoice, and the benchmark adds a journal or syncAll around it.
// NativeBooks does the same for SQLite behind prepared statements. Set-up happens before the
// timing loop, and a failed write aborts the process rather than being timed.
enum Mode { kNoJournal, kJournalNoSync, kJournalSync, kNoJournalDataSync };

// Owns the open tables, so it can be moved but not copied. It has no destructor that removes dir:
// the benchmarks close the tables by assigning an empty Books and then delete the folder
// themselves.
struct Books {
  fs::path dir;
  std::unique_ptr<dbf::Table> ctl, inv, line, item, debtor, ledger;
};

[[noreturn]] void die(const dbf::Status& st) {
  std::fprintf(stderr, "%s\n", st.toString().c_str());
  std::abort();
}

void check(const dbf::Status& st) {
  if (!st.ok()) die(st);
}

// Creates the table and its tags under an exclusive open, then closes it and opens it again with
// default options, so the timed writes don't run on the exclusive handle. The tag list is given
// only at creation; the second attachCdx names none.
std::unique_ptr<dbf::Table> make(const fs::path& path, std::vector<dbf::FieldSpec> fields,
                                 std::vector<std::string> tags) {
  auto t = dbf::Table::create(path, fields, {.exclusive = true});
  if (!t.ok()) die(t.status());
  if (!tags.empty()) check(dbf::attachCdx(**t, tags).status());
  check((*t)->close());
  // Destroys the closed Table inside the Result, so that the exclusive handle is gone before the
  // same path is opened again.
  t->reset();
  auto opened = dbf::Table::open(path);
  check(opened.status());
  check(dbf::attachCdx(**opened).status());
  // The Result is a named variable holding a unique_ptr, so the table has to be moved out of it
  // explicitly.
  return std::move(*opened);
}

// The mode only goes into the folder name here; the tables are the same for each mode. Later code
// depends on the order of the rows added: the control row is record 1, and ITEMn is record n + 1.
Books makeBooks(int mode) {
  Books b;
  const char* env = std::getenv("FW_BENCH_DIR");
  b.dir = fs::path(env ? env : fs::temp_directory_path().string()) /
          ("journal_bench." + std::to_string(getpid()) + "." + std::to_string(mode));
  // Google Benchmark may call a benchmark function several times while it settles the iteration
  // count, so each call clears what an earlier one with the same process id and mode could have
  // left.
  fs::remove_all(b.dir);
  fs::create_directories(b.dir);
  b.ctl = make(b.dir / "ctl.dbf", {{"COYCODE", 'I'}, {"LASTINV", 'N', 12}}, {"COYCODE"});
  b.inv =
      make(b.dir / "invoice.dbf",
           {{"INVOICENO", 'C', 20}, {"CLICODE", 'C', 20}, {"AMOUNT", 'N', 14, 2}, {"NOTE", 'M', 4}},
           {"INVOICENO", "CLICODE"});
  b.line =
      make(b.dir / "detail.dbf", {{"INVNUM", 'C', 20}, {"ITEM", 'C', 25}, {"AMOUNT", 'N', 14, 2}},
           {"INVNUM", "ITEM"});
  b.item = make(b.dir / "materials.dbf", {{"CODE", 'C', 25}, {"ONHAND", 'N', 12, 3}}, {"CODE"});
  b.debtor = make(b.dir / "debtors.dbf", {{"INVNUM", 'C', 20}, {"OWING", 'N', 14, 2}}, {"INVNUM"});
  b.ledger =
      make(b.dir / "cliledg.dbf", {{"CLICODE", 'C', 20}, {"AMOUNT", 'N', 14, 2}}, {"CLICODE"});
  dbf::RecordBuilder c(*b.ctl);
  check(c.set("COYCODE", int64_t(1)));
  check(b.ctl->append(c).status());
  for (int i = 0; i < 500; ++i) {
    dbf::RecordBuilder m(*b.item);
    check(m.set("CODE", "ITEM" + std::to_string(i)));
    check(m.set("ONHAND", 1000.0));
    check(b.item->append(m).status());
  }
  return b;
}

// Makes 24 row writes: the control row, the header, ten lines each with a stock update, the debtor
// and the ledger. It knows nothing of journals; whether these are 24 saves or one depends on what
// the caller has begun.
void postInvoice(Books& b, int64_t number) {
  const std::string no = std::to_string(number);
  dbf::RecordBuilder c(*b.ctl);
  check(c.set("LASTINV", number));
  check(b.ctl->update(1, c));
  dbf::RecordBuilder h(*b.inv);
  check(h.set("INVOICENO", no));
  check(h.set("CLICODE", std::string("ACME")));
  check(h.set("AMOUNT", 1150.0));
  check(h.set("NOTE", std::string("Thank you for your custom.")));
  check(b.inv->append(h).status());
  for (int i = 0; i < 10; ++i) {
    dbf::RecordBuilder l(*b.line);
    check(l.set("INVNUM", no));
    // Spreads the lines over the 500 items. Invoice 1 takes ITEM7, ITEM44 and so on up to ITEM340
    // (7 + 9 * 37). The offsets reach only 333, below 500, so the ten items of one invoice are
    // always distinct.
    check(l.set("ITEM", "ITEM" + std::to_string((number * 7 + i * 37) % 500)));
    check(l.set("AMOUNT", 115.0));
    check(b.line->append(l).status());
    dbf::RecordBuilder m(*b.item);
    // Depends on the invoice number so that the stored quantity varies from one invoice to the
    // next: 998 for invoice 1, 900 for invoice 99, 999 again for invoice 100.
    check(m.set("ONHAND", 999.0 - double(number % 100)));
    // Same formula as the item code above, plus one because records count from 1: ITEM7 is record
    // 8. The record is reached by number, without a seek on the tag.
    check(b.item->update(static_cast<uint32_t>((number * 7 + i * 37) % 500 + 1), m));
  }
  dbf::RecordBuilder d(*b.debtor);
  check(d.set("INVNUM", no));
  check(d.set("OWING", 1150.0));
  check(b.debtor->append(d).status());
  dbf::RecordBuilder g(*b.ledger);
  check(g.set("CLICODE", std::string("ACME")));
  check(g.set("AMOUNT", 1150.0));
  check(b.ledger->append(g).status());
}

// Syncs table, memo and index files one by one, after the invoice's writes have been made. This
// gives no grouping of the writes, unlike a journal; it only adds the cost of forcing the files
// out.
void syncAll(Books& b) {
  for (dbf::Table* t :
       {b.ctl.get(), b.inv.get(), b.line.get(), b.item.get(), b.debtor.get(), b.ledger.get()}) {
    check(t->file().sync());
    // Only the invoice table has a memo field, so the pointer is tested before use.
    if (t->memoFile()) check(t->memoFile()->file().sync());
    // The cast is unchecked. It holds because make attaches a CDX to every table in Books; a table
    // with another kind of index, or none, must not be added to this list.
    check(static_cast<dbf::CdxIndex*>(t->index())->file().file().sync());
  }
}

void BM_PostTenLineInvoice(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Books b = makeBooks(mode);
  int64_t number = 0;
  for (auto _ : state) {
    ++number;
    if (mode == kNoJournal || mode == kNoJournalDataSync) {
      postInvoice(b, number);
      if (mode == kNoJournalDataSync) syncAll(b);
      continue;
    }
    // The save is begun on the folder, and postInvoice is not handed the journal, so the same
    // posting code serves with and without one. The handle lives to the end of the iteration, past
    // the commit.
    auto j = dbf::Journal::begin(b.dir, {.sync = mode == kJournalSync});
    check(j.status());
    postInvoice(b, number);
    check((*j)->commit());
  }
  state.SetLabel(mode == kNoJournal       ? "row by row, no sync"
                 : mode == kJournalNoSync ? "one save, no sync"
                 : mode == kJournalSync   ? "one save, synced"
                                          : "row by row, data files synced");
  // The path is copied first because assigning an empty Books clears b.dir. The assignment also
  // closes the tables, which must happen before their folder is removed.
  const fs::path dir = b.dir;
  b = Books();
  fs::remove_all(dir);
}

// The same books in SQLite: the six tables with their indexes, the control row and 500 items.
struct NativeBooks {
  fs::path dir;
  sqlite3* db = nullptr;
  // Prepared once in the constructor and reused for each post, so the timed loops don't pay for
  // parsing SQL.
  sqlite3_stmt *ctl = nullptr, *inv = nullptr, *line = nullptr, *item = nullptr, *debtor = nullptr,
               *ledger = nullptr, *invUpdate = nullptr;

  // The flag chooses only the synchronous setting, which is made before any transaction starts
  // because SQLite does not let it change inside one. The tables must exist before the statements
  // are prepared, since SQLite compiles them against the schema.
  explicit NativeBooks(bool sync) {
    const char* env = std::getenv("FW_BENCH_DIR");
    dir = fs::path(env ? env : fs::temp_directory_path().string()) /
          ("journal_bench_sqlite." + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    sqlite3_open((dir / "books.db").c_str(), &db);
    bench::sqliteHoldInCache(db, uint64_t{64} << 20);
    exec(sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    exec(
        "CREATE TABLE ctl(COYCODE INTEGER, LASTINV INTEGER);"
        "CREATE INDEX ctl_c ON ctl(COYCODE);"
        "CREATE TABLE invoice(INVOICENO TEXT, CLICODE TEXT, AMOUNT REAL, NOTE TEXT);"
        "CREATE INDEX inv_n ON invoice(INVOICENO); CREATE INDEX inv_c ON invoice(CLICODE);"
        "CREATE TABLE detail(INVNUM TEXT, ITEM TEXT, AMOUNT REAL);"
        "CREATE INDEX det_n ON detail(INVNUM); CREATE INDEX det_i ON detail(ITEM);"
        "CREATE TABLE materials(CODE TEXT, ONHAND REAL); CREATE INDEX mat_c ON materials(CODE);"
        "CREATE TABLE debtors(INVNUM TEXT, OWING REAL); CREATE INDEX deb_n ON debtors(INVNUM);"
        "CREATE TABLE cliledg(CLICODE TEXT, AMOUNT REAL); CREATE INDEX led_c ON cliledg(CLICODE);"
        "INSERT INTO ctl VALUES(1, 0);");
    // One transaction around the 700 seed rows avoids a commit for each of them.
    exec("BEGIN");
    for (int i = 0; i < 500; ++i)
      exec("INSERT INTO materials VALUES('ITEM" + std::to_string(i) + "', 1000)");
    // Gives the update statement rows 1 to 200 to work on. The invoice indexes are not unique, so
    // a posted invoice 5 is accepted beside the seeded '5'.
    for (int i = 0; i < 200; ++i)
      exec("INSERT INTO invoice VALUES('" + std::to_string(i) + "', 'C" + std::to_string(i % 17) +
           "', 0, 'Thank you for your custom.')");
    exec("COMMIT");
    prepare("UPDATE ctl SET LASTINV = ?1 WHERE rowid = 1", &ctl);
    prepare("INSERT INTO invoice VALUES(?1, ?2, ?3, ?4)", &inv);
    // Parameters 2 to 4 mean the same as in the invoice INSERT, so a caller can bind them alike
    // for both and differ only in the first.
    prepare("UPDATE invoice SET CLICODE = ?2, AMOUNT = ?3, NOTE = ?4 WHERE rowid = ?1", &invUpdate);
    prepare("INSERT INTO detail VALUES(?1, ?2, ?3)", &line);
    prepare("UPDATE materials SET ONHAND = ?1 WHERE rowid = ?2", &item);
    prepare("INSERT INTO debtors VALUES(?1, ?2)", &debtor);
    prepare("INSERT INTO cliledg VALUES(?1, ?2)", &ledger);
  }
  ~NativeBooks() {
    // Statements go before the connection, because sqlite3_close refuses to close while any are
    // unfinalized. Finalizing a null pointer does nothing.
    for (sqlite3_stmt* st : {ctl, inv, invUpdate, line, item, debtor, ledger}) sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove_all(dir);
  }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "?");
      std::abort();
    }
  }
  void prepare(const char* sql, sqlite3_stmt** st) { sqlite3_prepare_v2(db, sql, -1, st, nullptr); }
  // Meant for statements that return no rows; one that yields a row would abort here. The reset
  // makes the statement ready to be bound and stepped again.
  static void run(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    sqlite3_reset(st);
  }
  // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because callers pass
  // temporaries that are gone before the statement is stepped.
  static void text(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }

  // Makes the same 24 writes in the same order as the dbf function of this name. It opens no
  // transaction: without a BEGIN from the caller, each statement commits by itself.
  void postInvoice(int64_t number) {
    const std::string no = std::to_string(number);
    sqlite3_bind_int64(ctl, 1, number);
    run(ctl);
    text(inv, 1, no);
    text(inv, 2, "ACME");
    sqlite3_bind_double(inv, 3, 1150.0);
    text(inv, 4, "Thank you for your custom.");
    run(inv);
    for (int i = 0; i < 10; ++i) {
      text(line, 1, no);
      text(line, 2, "ITEM" + std::to_string((number * 7 + i * 37) % 500));
      sqlite3_bind_double(line, 3, 115.0);
      run(line);
      sqlite3_bind_double(item, 1, 999.0 - double(number % 100));
      sqlite3_bind_int64(item, 2, (number * 7 + i * 37) % 500 + 1);
      run(item);
    }
    text(debtor, 1, no);
    sqlite3_bind_double(debtor, 2, 1150.0);
    run(debtor);
    text(ledger, 1, "ACME");
    sqlite3_bind_double(ledger, 2, 1150.0);
    run(ledger);
  }
};

// Only kJournalSync turns syncing on. The folder and database are cleaned up by the destructor of
// NativeBooks, so nothing is removed here.
void BM_PostTenLineInvoiceSqlite(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  NativeBooks b(mode == kJournalSync);
  int64_t number = 0;
  for (auto _ : state) {
    ++number;
    if (mode == kNoJournal) {
      b.postInvoice(number);  // each statement its own transaction
      continue;
    }
    b.exec("BEGIN");
    b.postInvoice(number);
    b.exec("COMMIT");
  }
}

// The variable exists so that its initialiser runs before main and registers the benchmarks. The
// data-synced mode has no SQLite partner, which makes seven in all.
const bool kInvoicesRegistered = [] {
  const std::pair<int, const char*> modes[] = {{kNoJournal, "row_by_row"},
                                               {kJournalNoSync, "one_save"},
                                               {kJournalSync, "one_save_synced"},
                                               {kNoJournalDataSync, "row_by_row_data_synced"}};
  for (const auto& [mode, name] : modes) {
    benchmark::RegisterBenchmark((std::string("PostInvoice/") + name + "/dbf").c_str(),
                                 BM_PostTenLineInvoice)
        ->Arg(mode)
        ->Unit(benchmark::kMicrosecond);
    if (mode != kNoJournalDataSync)
      benchmark::RegisterBenchmark((std::string("PostInvoice/") + name + "/sqlite").c_str(),
                                   BM_PostTenLineInvoiceSqlite)
          ->Arg(mode)
          ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

// A one-row post outside any save, as a window saves an edited row: an invoice header appended
// (memo note, two tags), or an existing one changed (a tag key moves, the memo is rewritten in
// place). The second argument adds files to the folder, as the other tables of a data folder
// (about 200 files) would be.
void BM_PostOneRow(benchmark::State& state) {
  const bool append = state.range(0) == 0;
  Books b = makeBooks(kNoJournal);
  for (int i = 0; i < state.range(1); ++i) {
    const std::string name = "other" + std::to_string(i) + ".dbf";
    // Empty files, closed at once: they only add entries to the directory.
    std::fclose(std::fopen((b.dir / name).c_str(), "w"));
  }
  // Seeds records 1 to 200 before timing starts, so that the update case has rows to change.
  for (int i = 0; i < 200; ++i) {
    dbf::RecordBuilder h(*b.inv);
    check(h.set("INVOICENO", std::to_string(i)));
    check(h.set("CLICODE", std::string("C").append(std::to_string(i % 17))));
    check(h.set("NOTE", std::string("Thank you for your custom.")));
    check(b.inv->append(h).status());
  }
  // Starts well above the seeded numbers 0 to 199, so appended invoice numbers are new.
  int64_t number = 1000;
  for (auto _ : state) {
    ++number;
    dbf::RecordBuilder h(*b.inv);
    check(h.set("CLICODE", std::string("C").append(std::to_string(number % 17))));
    check(h.set("AMOUNT", double(number)));
    check(h.set("NOTE", std::string("Thanks, ").append(std::to_string(number))));
    if (append) {
      check(h.set("INVOICENO", std::to_string(number)));
      check(b.inv->append(h).status());
    } else {
      // Cycles through the 200 seeded records. Number 1001 goes to record 2, whose client code
      // moves from C1 to C15; when 1201 returns there it becomes C11. Since 200 is not a multiple
      // of 17, each visit changes the key and so does real index work.
      check(b.inv->update(static_cast<uint32_t>(number % 200 + 1), h));
    }
  }
  state.SetLabel(append ? "append" : "update");
  const fs::path dir = b.dir;
  b = Books();
  fs::remove_all(dir);
}
// The reference: an autocommit INSERT or UPDATE of the invoice table (two indexes, a memo-like
// text), unsynced, with SQLite's rollback journal made and removed for each.
void BM_PostOneRowSqlite(benchmark::State& state) {
  const bool append = state.range(0) == 0;
  NativeBooks b(false);
  for (int i = 0; i < state.range(1); ++i) {
    const std::string name = "other" + std::to_string(i) + ".dbf";
    std::fclose(std::fopen((b.dir / name).c_str(), "w"));
  }
  int64_t number = 1000;
  for (auto _ : state) {
    ++number;
    // Both statements share parameters 2 to 4, so only the first differs below: the invoice number
    // for an insert, the rowid for an update.
    sqlite3_stmt* st = append ? b.inv : b.invUpdate;
    if (append) {
      NativeBooks::text(st, 1, std::to_string(number));
    } else {
      sqlite3_bind_int64(st, 1, number % 200 + 1);
    }
    NativeBooks::text(st, 2, std::string("C").append(std::to_string(number % 17)));
    sqlite3_bind_double(st, 3, double(number));
    NativeBooks::text(st, 4, std::string("Thanks, ").append(std::to_string(number)));
    NativeBooks::run(st);
  }
  state.SetLabel(append ? "append" : "update");
}

// Registers eight benchmarks: two folder sizes, append or update, dbf or SQLite. The value of
// others is both the number of extra files and, when not zero, the reason for the name's suffix.
const bool kOneRowRegistered = [] {
  for (const int others : {0, 200})
    for (const bool append : {true, false}) {
      const std::string name = std::string("PostOneRow/") + (append ? "append" : "update") +
                               (others ? "_among_200_files" : "");
      benchmark::RegisterBenchmark((name + "/dbf").c_str(), BM_PostOneRow)
          ->Args({append ? 0 : 1, others})
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((name + "/sqlite").c_str(), BM_PostOneRowSqlite)
          ->Args({append ? 0 : 1, others})
          ->Unit(benchmark::kMicrosecond);
    }
  return true;
}();

}  // namespace
