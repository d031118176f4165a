// Price-list runs on a Praxton list of FW_BENCH_LINES lines (default 100,000), the run as the
// windows drive it (ListRun, PriceListForm::kLinesPerStep lines a step), timed whole:
//   Load:   every line a new item of a company with no stock (the stock table emptied again
//           before each round, untimed);
//   Update: every item of that load found by its stock code and its three prices changed (the
//           loaded stock table put back before each round, untimed).
// Beside the time each reports the journal of the run's one save as it stands before the
// commit (journal_MB), the commit's own time (commit_ms), and the longest step (max_step_ms):
// how long "Cancel" may wait. Report the median:
//   build/bench/pricelists/pricelists_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only
//
// The data folder and the lists are made anew under FW_BENCH_DIR (default the system temp
// folder) and removed afterwards.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/connection.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "pricelists/ListRun.h"
#include "pricelists/MerchantLists.h"
#include "pricelists/PriceListForm.h"
#include "support/data_folder.h"

namespace {

namespace fs = std::filesystem;
using pricelists::ListRun;
using pricelists::RunKind;
using pricelists::RunState;

int listLines() {
  const char* env = std::getenv("FW_BENCH_LINES");
  return env ? std::atoi(env) : 100000;
}

[[noreturn]] void die(const QString& what) {
  std::fprintf(stderr, "price-list bench: %s\n", qPrintable(what));
  std::abort();
}

fs::path g_data;         // the data folder
fs::path g_loadList;     // the list loaded
fs::path g_updateList;   // the same items at new prices
fs::path g_emptyStock;   // copies of the stock table's files: without items
fs::path g_loadedStock;  // and after the load

const char* const kWords[] = {"Deck screw", "Hex bolt",  "Washer",    "Hinge",  "Bracket",
                              "Wall plug",  "Drill bit", "Sandpaper", "Hammer", "Chisel"};

// Praxton's columns: code 1-8, description 9-68, group 69-72, retail 73-82, unit 83-87, buy 88-98,
// trade 99-109, line code from 150.
std::string record(int i, double factor) {
  char code[16];
  std::snprintf(code, sizeof code, "PX%06d", i);
  const std::string desc =
      std::string(kWords[i % 10]) + " size " + std::to_string(i % 97) + " no. " + std::to_string(i);
  const double retail = (1 + i % 500) * 0.37 * factor;
  char line[256];
  std::snprintf(line, sizeof line, "%-8s%-60.60s%-4s%10.2f%-5s%11.2f%11.2f%40s%s", code,
                desc.c_str(), i % 3 ? "SCRW" : "BOLT", retail, i % 2 ? "EA" : "PKT", retail * 0.6,
                retail * 0.8, "", i % 7 ? "FIXINGS" : "HARDWARE");
  return line;
}

void writeList(const fs::path& path, int lines, double factor) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) die(QStringLiteral("cannot write the list"));
  for (int i = 1; i <= lines; ++i) std::fprintf(f, "%s\r\n", record(i, factor).c_str());
  std::fclose(f);
}

// The files of the stock table (any case) copied from `from` to `to`.
void copyStock(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    std::string name = e.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name.rfind("materials.", 0) == 0)
      fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
  }
}

qint64 journalBytes() {
  qint64 n = 0;
  for (const auto& e : fs::directory_iterator(g_data))
    if (e.path().extension() == ".fwj") n += qint64(e.file_size());
  return n;
}

pricelists::RunOptions options() {
  pricelists::RunOptions o;
  o.coyCode = 1;
  o.suppCode = QStringLiteral("PRAXTON");
  o.invLine = 4;
  return o;
}

// One run over `list`, timed whole; the counters of the round.
void runOnce(benchmark::State& state, RunKind kind, const fs::path& list) {
  data::Connection conn;
  conn.connect();
  QElapsedTimer whole;
  whole.start();
  ListRun run(conn, pricelists::praxtonList(), kind, options(), QFile::decodeName(list.c_str()));
  qint64 maxStep = 0;
  while (run.state() == RunState::kReading) {
    QElapsedTimer step;
    step.start();
    run.step(pricelists::PriceListForm::kLinesPerStep);
    maxStep = std::max(maxStep, step.nsecsElapsed());
  }
  const qint64 journal = journalBytes();
  QElapsedTimer commit;
  commit.start();
  run.finish();
  const qint64 commitNs = commit.nsecsElapsed();
  state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
  if (run.state() != RunState::kCompleted || run.result().stored != listLines())
    die(QStringLiteral("the run did not complete: ") + run.result().failure);
  state.counters["lines"] = run.result().linesRead;
  state.counters["journal_MB"] = double(journal) / (1 << 20);
  state.counters["commit_ms"] = double(commitNs) / 1e6;
  state.counters["max_step_ms"] = double(maxStep) / 1e6;
}

void BM_PraxtonLoad(benchmark::State& state) {
  for (auto _ : state) {
    copyStock(g_emptyStock, g_data);
    runOnce(state, RunKind::kLoad, g_loadList);
  }
}
BENCHMARK(BM_PraxtonLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PraxtonUpdate(benchmark::State& state) {
  for (auto _ : state) {
    copyStock(g_loadedStock, g_data);
    runOnce(state, RunKind::kUpdate, g_updateList);
  }
}
BENCHMARK(BM_PraxtonUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The template folder with company 1, its supplier and an invoice line; the two lists; the
// stock table's files without items and after one load.
void makeFolder(const fs::path& data) {
  data::createTemplateFolder(data);
  {
    data::Connection conn;
    conn.connect();
    data::Table coy(conn, QStringLiteral("CBCntrl"));
    coy.open();
    auto c = data::editRow(coy);
    c.set(QStringLiteral("COYCODE"), 1);
    c.set(QStringLiteral("BUSNAME"), QStringLiteral("Bench Hardware"));
    c.post();
    data::Table supp(conn, QStringLiteral("CBSupp"));
    supp.open();
    auto s = data::appendRow(supp);
    s.set(QStringLiteral("COYNO"), 1);
    s.set(QStringLiteral("SUPPCODE"), QStringLiteral("PRAXTON"));
    s.post();
  }
  g_data = data;
  const fs::path root = data.parent_path();
  g_loadList = root / "praxton.txt";
  g_updateList = root / "praxton-new.txt";
  g_emptyStock = root / "empty";
  g_loadedStock = root / "loaded";
  writeList(g_loadList, listLines(), 1.0);
  writeList(g_updateList, listLines(), 1.05);
  copyStock(g_data, g_emptyStock);
  {
    data::Connection conn;
    conn.connect();
    ListRun run(conn, pricelists::praxtonList(), RunKind::kLoad, options(),
                QFile::decodeName(g_loadList.c_str()));
    if (runToEnd(run).state != RunState::kCompleted) die(run.result().failure);
  }
  copyStock(g_data, g_loadedStock);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "pricelists", makeFolder);
}
