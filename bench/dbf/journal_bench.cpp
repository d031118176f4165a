// The cost of the all-or-nothing save: an invoice-like save of ten lines over six tables (control
// row, invoice with a memo note, lines, stock items, debtor, ledger; each with its CDX), posted
// outside a save (each row write then a save of its own, unsynced), in a save that does not sync,
// in a save that syncs (journal once before the first write, journal and changed files at
// commit), and outside a save with the data files synced at the end; and a one-row post outside
// any save. Run on the disk to be judged: FW_BENCH_DIR=/path/on/that/disk.

#include <benchmark/benchmark.h>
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

namespace {

namespace fs = std::filesystem;

enum Mode { kNoJournal, kJournalNoSync, kJournalSync, kNoJournalDataSync };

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

std::unique_ptr<dbf::Table> make(const fs::path& path, std::vector<dbf::FieldSpec> fields,
                                 std::vector<std::string> tags) {
  auto t = dbf::Table::create(path, fields, {.exclusive = true});
  if (!t.ok()) die(t.status());
  if (!tags.empty()) check(dbf::attachCdx(**t, tags).status());
  check((*t)->close());
  t->reset();
  auto opened = dbf::Table::open(path);
  check(opened.status());
  check(dbf::attachCdx(**opened).status());
  return std::move(*opened);
}

Books makeBooks(int mode) {
  Books b;
  const char* env = std::getenv("FW_BENCH_DIR");
  b.dir = fs::path(env ? env : fs::temp_directory_path().string()) /
          ("journal_bench." + std::to_string(getpid()) + "." + std::to_string(mode));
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
    check(l.set("ITEM", "ITEM" + std::to_string((number * 7 + i * 37) % 500)));
    check(l.set("AMOUNT", 115.0));
    check(b.line->append(l).status());
    dbf::RecordBuilder m(*b.item);
    check(m.set("ONHAND", 999.0 - double(number % 100)));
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

void syncAll(Books& b) {
  for (dbf::Table* t :
       {b.ctl.get(), b.inv.get(), b.line.get(), b.item.get(), b.debtor.get(), b.ledger.get()}) {
    check(t->file().sync());
    if (t->memoFile()) check(t->memoFile()->file().sync());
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
    auto j = dbf::Journal::begin(b.dir, {.sync = mode == kJournalSync});
    check(j.status());
    postInvoice(b, number);
    check((*j)->commit());
  }
  state.SetLabel(mode == kNoJournal       ? "row by row, no sync"
                 : mode == kJournalNoSync ? "one save, no sync"
                 : mode == kJournalSync   ? "one save, synced"
                                          : "row by row, data files synced");
  const fs::path dir = b.dir;
  b = Books();
  fs::remove_all(dir);
}
BENCHMARK(BM_PostTenLineInvoice)
    ->Arg(kNoJournal)
    ->Arg(kJournalNoSync)
    ->Arg(kJournalSync)
    ->Arg(kNoJournalDataSync)
    ->Unit(benchmark::kMicrosecond);

// A one-row post outside any save, as a window saves an edited row: an invoice header appended
// (memo note, two tags), or an existing one changed (a tag key moves, the memo is rewritten in
// place). The second argument adds files to the folder, as the other tables of a data folder
// (about 200 files) would be.
void BM_PostOneRow(benchmark::State& state) {
  const bool append = state.range(0) == 0;
  Books b = makeBooks(kNoJournal);
  for (int i = 0; i < state.range(1); ++i) {
    const std::string name = "other" + std::to_string(i) + ".dbf";
    std::fclose(std::fopen((b.dir / name).c_str(), "w"));
  }
  for (int i = 0; i < 200; ++i) {
    dbf::RecordBuilder h(*b.inv);
    check(h.set("INVOICENO", std::to_string(i)));
    check(h.set("CLICODE", std::string("C").append(std::to_string(i % 17))));
    check(h.set("NOTE", std::string("Thank you for your custom.")));
    check(b.inv->append(h).status());
  }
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
      check(b.inv->update(static_cast<uint32_t>(number % 200 + 1), h));
    }
  }
  state.SetLabel(append ? "append" : "update");
  const fs::path dir = b.dir;
  b = Books();
  fs::remove_all(dir);
}
BENCHMARK(BM_PostOneRow)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 200})
    ->Args({1, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
