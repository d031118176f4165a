// The own inventory export and the stock-data supplier's table, loaded into a company with no
// stock, run as the windows drive them and timed whole:
//   OwnExportLoad: the export of FW_BENCH_ITEMS items (default 200,000, made as bench/stock makes
//                  them, with lines and groups) loaded back through ListRun;
//   ZarnMerge:     a STOCK.DBF of FW_BENCH_ZARN rows (default 100,000) merged into no items (all
//                  added), and ZarnMergeAgain: merged again over them (all changed).
// The stock table is put back before each round, untimed. Beside the time each reports the
// journal of the one save before its commit (journal_MB) and the commit's own time (commit_ms).
// Report the median:
//   build/bench/pricelists/pricelists_bench --benchmark_filter='OwnExport|Zarn'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/schema/schema.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "pricelists/ExportLists.h"
#include "pricelists/ListRun.h"
#include "pricelists/PriceListForm.h"
#include "pricelists/ZarnImport.h"
#include "pricelists/ZarnMerge.h"
#include "stock/InventoryExport.h"

namespace {

namespace fs = std::filesystem;
using pricelists::RunState;
using pricelists::ZarnState;

// Only an unset variable gives `fallback`; one set to text that doesn't begin with a number gives
// 0, and so no rows.
int envCount(const char* name, int fallback) {
  const char* env = std::getenv(name);
  return env ? std::atoi(env) : fallback;
}

// Aborts the whole process, so a fixture or round that failed can't leave a time in the report.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "export bench: %s\n", what.c_str());
  std::abort();
}

void check(const dbf::Status& st, const char* what) {
  if (!st.ok()) die(std::string(what) + ": " + st.toString());
}

const char* const kWords[] = {"Hex bolt",  "Coach screw", "Washer",    "Hinge",  "Bracket",
                              "Wall plug", "Drill bit",   "Sandpaper", "Hammer", "Chisel"};

// Zero-padded to six digits, so 12 gives "IT000012" and the codes sort as text in number order up
// to 999999.
std::string code(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", i);
  return b;
}

fs::path dataFolder() { return fs::path(std::getenv("FIELDWISE_DATA")); }

// The files of table `name` (any case) copied from `from` to `to`.
void copyTable(const std::string& name, const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
    auto p = dbf::findFileCaseBlind(from, name + ext);
    // A table needn't have all three files: one missing from `from` is skipped, and a file of that
    // kind already in `to` then stays.
    if (!p.ok()) continue;
    // The old file goes first, under whatever case its name has. `copy_file` without an overwrite
    // option fails on an existing name, and a name differing only in case would leave two files
    // for one table.
    if (auto old = dbf::findFileCaseBlind(to, name + ext); old.ok()) fs::remove(*old);
    fs::copy_file(*p, to / p->filename());
  }
}

// Sums the `.fwj` files lying directly in the data folder. The rounds call it between the last
// step and `finish()`, since the figure wanted is the journal as it stands before the commit.
qint64 journalBytes() {
  qint64 n = 0;
  for (const auto& e : fs::directory_iterator(dataFolder()))
    if (e.path().extension() == ".fwj") n += qint64(e.file_size());
  return n;
}

// `Materials` in `dir` replaced by `n` items of company 9 as bench/stock makes them.
void writeItems(const fs::path& dir, int n) {
  // Removed under any case, so that a file such as "materials.dbf" can't stay beside the new
  // "Materials.dbf" and be the one a case-blind search finds.
  for (const char* ext : {".dbf", ".cdx"})
    if (auto p = dbf::findFileCaseBlind(dir, std::string("Materials") + ext); p.ok())
      fs::remove(*p);
  const auto* schema = data::schema::findTable("Materials");
  auto made =
      dbf::Table::create(dir / "Materials.dbf", data::dbfFields(*schema), {.exclusive = true});
  check(made.status(), "Materials");
  std::unique_ptr<dbf::Table> table = std::move(*made);
  check(table->beginBatch(), "Materials");
  dbf::RecordBuilder row(*table);
  // The fixed seed makes the same quantities and prices on each run, so times can be compared.
  // Each row draws three numbers in a set order; one more draw would shift every later value.
  std::mt19937 random(7);
  for (int i = 1; i <= n; ++i) {
    const std::string c = code(i);
    check(row.set("COYCODE", dbf::Value(int64_t{9})), "COYCODE");
    check(row.set("MATCODE", dbf::Value(c)), "MATCODE");
    // The item code joined to the company's number: item 12 gives "IT000012-9". The 9 must agree
    // with COYCODE above.
    check(row.set("MATCODECOY", dbf::Value(c + "-9")), "MATCODECOY");
    check(row.set("STOCKCODE", dbf::Value(c + "-SUPP")), "STOCKCODE");
    check(row.set("SUPPCODE", dbf::Value(std::string("SUPP"))), "SUPPCODE");
    check(row.set("STKLINE", dbf::Value("L" + std::to_string(i % 20))), "STKLINE");
    check(row.set("STKGROUP", dbf::Value("G" + std::to_string(i % 7))), "STKGROUP");
    // Adding to 1000000000 keeps the number at ten digits, so the barcodes are all thirteen long
    // and distinct: item 12 gives "9411000000012".
    check(row.set("BARCODE", dbf::Value("941" + std::to_string(1000000000 + i))), "BARCODE");
    // Item 123 gives "Hinge size 26 no. 123": word 123 % 10 = 3, size 123 % 97 = 26. The closing
    // number keeps each description distinct.
    check(row.set("MATDESC", dbf::Value(std::string(kWords[i % 10]) + " size " +
                                        std::to_string(i % 97) + " no. " + std::to_string(i))),
          "MATDESC");
    check(row.set("MATACTIVE", dbf::Value(int64_t{1})), "MATACTIVE");
    check(row.set("NOITEMS", dbf::Value(double(random() % 50))), "NOITEMS");
    // Whole cents from 0.00 to 99.99. The selling price below is a separate draw up to 199.99, so
    // it may be less than the cost.
    check(row.set("MATBUY", dbf::Value(double(random() % 10000) / 100.0)), "MATBUY");
    check(row.set("MATPRICE", dbf::Value(double(random() % 20000) / 100.0)), "MATPRICE");
    check(table->append(row).status(), "Materials");
    row.clear();
  }
  check(table->endBatch(), "Materials");
  // The schema's tags are attached once the batch has ended and the rows are all in the table.
  std::vector<std::string> tags(schema->tags.begin(), schema->tags.end());
  check(dbf::attachCdx(*table, tags).status(), "Materials");
  check(table->close(), "Materials");
}

// A STOCK.DBF of `n` rows in `dir`: the supplier's own table, without an index.
void writeZarnTable(const fs::path& dir, int n) {
  fs::create_directories(dir);
  const auto* schema = data::schema::findTable("STOCK");
  auto made = dbf::Table::create(dir / "STOCK.DBF", data::dbfFields(*schema), {.exclusive = true});
  check(made.status(), "STOCK");
  std::unique_ptr<dbf::Table> table = std::move(*made);
  check(table->beginBatch(), "STOCK");
  dbf::RecordBuilder row(*table);
  for (int i = 1; i <= n; ++i) {
    // The leading "Z" keeps these codes apart from those of `writeItems`: row 12 is "ZIT000012".
    // The barcodes differ likewise, by 942 in place of 941.
    check(row.set("CODE", dbf::Value("Z" + code(i))), "CODE");
    check(row.set("BARCODE", dbf::Value("942" + std::to_string(1000000000 + i))), "BARCODE");
    check(row.set("DESC", dbf::Value(std::string(kWords[i % 10]) + " no. " + std::to_string(i))),
          "DESC");
    check(row.set("UNIT", dbf::Value(std::string("EA"))), "UNIT");
    check(row.set("ONORDER", dbf::Value(double(i % 5))), "ONORDER");
    // Quarter steps from 0.00 to 99.75, with SELL1 twice the cost: row 12 costs 3.00 and sells at
    // 6.00.
    check(row.set("STDCOST", dbf::Value(double(i % 400) / 4)), "STDCOST");
    check(row.set("SELL1", dbf::Value(double(i % 400) / 2)), "SELL1");
    check(row.set("INSTOCK", dbf::Value(double(i % 30))), "INSTOCK");
    check(table->append(row).status(), "STOCK");
    row.clear();
  }
  check(table->endBatch(), "STOCK");
  check(table->close(), "STOCK");
}

// Paths of the fixtures the three benchmarks share. The rounds copy or read from them and write
// only to the data folder, so each round starts from the same files.
struct Prepared {
  fs::path root;
  fs::path emptyStock;  // `Materials` without items
  fs::path exportFile;
  fs::path zarnTable;
  fs::path mergedStock;  // `Materials` after one merge
};

// Made at the first use, beside the data folder; the data folder's `Materials` is put back after.
const Prepared& prepared() {
  // A static local, so the fixtures are built once, by whichever benchmark runs first, and a
  // filter may pick any of them.
  static const Prepared p = [] {
    Prepared r;
    r.root = dataFolder().parent_path() / "exports";
    r.emptyStock = r.root / "empty";
    const fs::path saved = r.root / "saved";
    // Saved before anything else, because `writeItems` and the merge below both replace the data
    // folder's table.
    copyTable("Materials", dataFolder(), saved);
    copyTable("Materials", dataFolder(), r.emptyStock);
    {
      // The data folder's table may hold items, so a newly created one takes its place in
      // `emptyStock`.
      const fs::path made = r.root / "made";
      fs::create_directories(made);
      data::createTable(made, QStringLiteral("Materials"));
      copyTable("Materials", made, r.emptyStock);
    }
    writeItems(dataFolder(), envCount("FW_BENCH_ITEMS", 200000));
    r.exportFile = r.root / "TQInventory.csv";
    {
      // The block ends the connection before the stock table's files are swapped below.
      data::Connection conn;
      conn.connect();
      stock::InventoryChoice choice;
      choice.linesAndGroups = true;
      // Company 9 is the one `writeItems` gave its items to; the two numbers must change together.
      if (stock::exportInventory(conn, 9, choice, QFile::decodeName(r.exportFile.c_str()))
              .outcome != stock::InventoryResult::Outcome::kWritten)
        die("the export was not written");
    }
    r.zarnTable = r.root / "zarn" / "STOCK.DBF";
    writeZarnTable(r.zarnTable.parent_path(), envCount("FW_BENCH_ZARN", 100000));
    // Takes out the exported items, so that `mergedStock` holds the result of the merge alone.
    copyTable("Materials", r.emptyStock, dataFolder());
    {
      data::Connection conn;
      conn.connect();
      if (pricelists::mergeZarnTable(conn, 2, QFile::decodeName(r.zarnTable.c_str())).state !=
          ZarnState::kSucceeded)
        die("the merge failed");
    }
    r.mergedStock = r.root / "merged";
    copyTable("Materials", dataFolder(), r.mergedStock);
    copyTable("Materials", saved, dataFolder());
    return r;
  }();
  return p;
}

void BM_OwnExportLoad(benchmark::State& state) {
  const Prepared& p = prepared();
  for (auto _ : state) {
    copyTable("Materials", p.emptyStock, dataFolder());
    data::Connection conn;
    conn.connect();
    pricelists::RunOptions o;
    // Loaded into company 2, though the items were exported from company 9.
    o.coyCode = 2;
    o.invLine = 4;
    o.linesAndGroups = true;
    QElapsedTimer whole;
    // Started after the table is put back and the connection made, but before `ListRun` is
    // constructed, so its setting up counts in the time.
    whole.start();
    pricelists::ListRun run(conn, pricelists::ownExportList(), pricelists::RunKind::kLoad, o,
                            QFile::decodeName(p.exportFile.c_str()));
    while (run.state() == RunState::kReading) run.step(pricelists::PriceListForm::kLinesPerStep);
    const qint64 journal = journalBytes();
    QElapsedTimer commit;
    commit.start();
    run.finish();
    // Counters are assigned, not added up, so they show the last round's figures, while the
    // reported time is the mean of the rounds.
    state.counters["commit_ms"] = double(commit.nsecsElapsed()) / 1e6;
    state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
    // Looked at after both clocks are read; a run that didn't complete stops the bench.
    if (run.state() != RunState::kCompleted) die(run.result().failure.toStdString());
    state.counters["items"] = run.result().stored;
    state.counters["journal_MB"] = double(journal) / (1 << 20);
  }
}
// `UseManualTime` makes the library take the time given to `SetIterationTime`, which leaves the
// untimed copying out.
BENCHMARK(BM_OwnExportLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// `stock` decides what is measured: with the empty table the rows are added, with the merged one
// the same rows are found and changed.
void mergeRounds(benchmark::State& state, const fs::path& stock) {
  const Prepared& p = prepared();
  for (auto _ : state) {
    copyTable("Materials", stock, dataFolder());
    data::Connection conn;
    conn.connect();
    QElapsedTimer whole;
    whole.start();
    pricelists::ZarnMerge merge(conn, 2, QFile::decodeName(p.zarnTable.c_str()));
    // Steps by as many rows as the import window does; the commit is left to `finish()`, so it can
    // be timed alone.
    while (merge.state() == ZarnState::kMerging)
      merge.step(pricelists::TZarnImportForm::kRowsPerStep);
    const qint64 journal = journalBytes();
    QElapsedTimer commit;
    commit.start();
    merge.finish();
    state.counters["commit_ms"] = double(commit.nsecsElapsed()) / 1e6;
    state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
    if (merge.state() != ZarnState::kSucceeded) die(merge.result().failure.toStdString());
    state.counters["rows"] = merge.result().imported;
    state.counters["journal_MB"] = double(journal) / (1 << 20);
  }
}

void BM_ZarnMerge(benchmark::State& state) { mergeRounds(state, prepared().emptyStock); }
BENCHMARK(BM_ZarnMerge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Each round starts from the copy made after one merge, not from the previous round's result.
void BM_ZarnMergeAgain(benchmark::State& state) { mergeRounds(state, prepared().mergedStock); }
BENCHMARK(BM_ZarnMergeAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
