// The wholesale and retailer lists, run as the windows drive them (PriceListForm::kLinesPerStep
// lines a step), timed whole, with the run's journal before the commit (journal_MB), the commit's
// own time (commit_ms) and the longest step (max_step_ms):
//   RetailerLoad:   a main list of FW_BENCH_RETAILER_LINES products (default 50,000): both the
//                   price breaks and the items, into a company with neither;
//   RetailerUpdate: the same products at new prices over that load;
//   BriskoUpdate:   FW_BENCH_LINES lines (default 100,000) over the items of a Brisko load;
//   BreakWindows:   the maintenance window, then the new-breaks window, opened on an item of that
//                   main list and closed again (per open; the rows the windows read stay).
// Each round puts the tables it writes back first (untimed). Run with pricelists_bench (see
// pricelists_bench.cpp for the command); the lists are made beside its data folder.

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
#include "data/template_folder.h"
#include "pricelists/ListRun.h"
#include "pricelists/PriceListForm.h"
#include "pricelists/RetailerLists.h"
#include "pricelists/VRPBMan.h"
#include "pricelists/VRPBNew.h"
#include "pricelists/WholesaleLists.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;
using pricelists::ListRun;
using pricelists::RunKind;
using pricelists::RunState;

constexpr int kCoy = 2;

int envLines(const char* name, int fallback) {
  const char* env = std::getenv(name);
  return env ? std::atoi(env) : fallback;
}
int retailerLines() { return envLines("FW_BENCH_RETAILER_LINES", 50000); }
int briskoLines() { return envLines("FW_BENCH_LINES", 100000); }

[[noreturn]] void die(const QString& what) {
  std::fprintf(stderr, "wholesale bench: %s\n", qPrintable(what));
  std::abort();
}

const char* const kWords[] = {"Relay", "Resistor", "Capacitor", "Probe",  "Switch",
                              "Diode", "Cable",    "Connector", "Heater", "Fuse"};

struct Folders {
  fs::path data;
  fs::path root;
  fs::path empty;     // the written tables as the template has them
  fs::path retailer;  // after the main list's load
  fs::path brisko;    // after the Brisko load
  fs::path retailerList, retailerNew, briskoList, briskoNew;
};

// Copies the files of the tables a run writes (any case) from `from` to `to`.
void copyTables(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    std::string name = e.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    for (const char* t : {"materials.", "voltarospl.", "cbsupp."})
      if (name.rfind(t, 0) == 0)
        fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
  }
}

void writeRetailerList(const fs::path& path, int lines, double factor) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) die(QStringLiteral("cannot write the list"));
  std::fprintf(f, "Code,,Description,RRP,Price,Break,Price,Break,Price\r\n");
  for (int i = 1; i <= lines; ++i) {
    const double p = (1 + i % 700) * 2.9 * factor;
    if (p >= 1000)
      std::fprintf(f, "VR%06d,,%s %d,%.2f,\"$%d,%06.2f\",5,%.2f,20,%.2f,\r\n", i, kWords[i % 10], i,
                   p * 1.4, int(p) / 1000, p - 1000 * (int(p) / 1000), p * 0.9, p * 0.8);
    else
      std::fprintf(f, "VR%06d,,%s %d,%.2f,$%.2f,5,%.2f,20,%.2f,\r\n", i, kWords[i % 10], i, p * 1.4,
                   p, p * 0.9, p * 0.8);
  }
  std::fclose(f);
}

void writeBriskoList(const fs::path& path, int lines, double factor) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) die(QStringLiteral("cannot write the list"));
  std::fprintf(f, "Barcode,Code,Description,Unit,Price,Buy\r\n");
  for (int i = 1; i <= lines; ++i) {
    const double p = (1 + i % 500) * 0.37 * factor;
    std::fprintf(f, "\"94%011d\",\"BZ%06d\",\"%s no. %d\",\"EA\",%.2f,%.2f\r\n", i, i,
                 kWords[i % 10], i, p, p * 0.6);
  }
  std::fclose(f);
}

pricelists::RunOptions options(double multiplier) {
  pricelists::RunOptions o;
  o.coyCode = kCoy;
  o.suppCode = QStringLiteral("BRISKO");
  o.invLine = 4;
  o.multiplier = multiplier;
  return o;
}

qint64 journalBytes(const fs::path& data) {
  qint64 n = 0;
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().extension() == ".fwj") n += qint64(e.file_size());
  return n;
}

// One run, the counters of the round when `state` is given.
void runOnce(benchmark::State* state, const Folders& f, const pricelists::ListSource& source,
             RunKind kind, const fs::path& list, int lines) {
  data::Connection conn;
  conn.connect();
  QElapsedTimer whole;
  whole.start();
  ListRun run(conn, source, kind, options(1.25), QFile::decodeName(list.c_str()));
  qint64 maxStep = 0;
  while (run.state() == RunState::kReading) {
    QElapsedTimer step;
    step.start();
    run.step(pricelists::PriceListForm::kLinesPerStep);
    maxStep = std::max(maxStep, step.nsecsElapsed());
  }
  const qint64 journal = journalBytes(f.data);
  QElapsedTimer commit;
  commit.start();
  run.finish();
  const qint64 commitNs = commit.nsecsElapsed();
  if (run.state() != RunState::kCompleted || run.result().stored != lines)
    die(QStringLiteral("the run did not complete: ") + run.result().failure);
  if (!state) return;
  state->SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
  state->counters["lines"] = run.result().linesRead;
  state->counters["journal_MB"] = double(journal) / (1 << 20);
  state->counters["commit_ms"] = double(commitNs) / 1e6;
  state->counters["max_step_ms"] = double(maxStep) / 1e6;
}

// Made at the first use: the lists, and the tables empty and after each load.
const Folders& folders() {
  static const Folders f = [] {
    Folders x;
    x.data = fs::path(std::getenv("FIELDWISE_DATA"));
    x.root = x.data.parent_path();
    x.empty = x.root / "wholesale-empty";
    x.retailer = x.root / "retailer-loaded";
    x.brisko = x.root / "brisko-loaded";
    x.retailerList = x.root / "retailer.csv";
    x.retailerNew = x.root / "retailer-new.csv";
    x.briskoList = x.root / "brisko.csv";
    x.briskoNew = x.root / "brisko-new.csv";
    const fs::path tmpl = x.root / "wholesale-template";
    data::createTemplateFolder(tmpl);
    copyTables(tmpl, x.empty);
    writeRetailerList(x.retailerList, retailerLines(), 1.0);
    writeRetailerList(x.retailerNew, retailerLines(), 1.05);
    writeBriskoList(x.briskoList, briskoLines(), 1.0);
    writeBriskoList(x.briskoNew, briskoLines(), 1.05);
    copyTables(x.empty, x.data);
    runOnce(nullptr, x, pricelists::voltarosList(), RunKind::kLoad, x.retailerList,
            retailerLines());
    copyTables(x.data, x.retailer);
    copyTables(x.empty, x.data);
    runOnce(nullptr, x, pricelists::briskoList(), RunKind::kLoad, x.briskoList, briskoLines());
    copyTables(x.data, x.brisko);
    return x;
  }();
  return f;
}

void BM_RetailerLoad(benchmark::State& state) {
  const Folders& f = folders();
  for (auto _ : state) {
    copyTables(f.empty, f.data);
    runOnce(&state, f, pricelists::voltarosList(), RunKind::kLoad, f.retailerList, retailerLines());
  }
}
BENCHMARK(BM_RetailerLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RetailerUpdate(benchmark::State& state) {
  const Folders& f = folders();
  for (auto _ : state) {
    copyTables(f.retailer, f.data);
    runOnce(&state, f, pricelists::voltarosList(), RunKind::kUpdate, f.retailerNew,
            retailerLines());
  }
}
BENCHMARK(BM_RetailerUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BriskoUpdate(benchmark::State& state) {
  const Folders& f = folders();
  for (auto _ : state) {
    copyTables(f.brisko, f.data);
    runOnce(&state, f, pricelists::briskoList(), RunKind::kUpdate, f.briskoNew, briskoLines());
  }
}
BENCHMARK(BM_BriskoUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Each open: the window made, shown (its connection and the row read), closed.
void BM_BreakWindows(benchmark::State& state) {
  const Folders& f = folders();
  copyTables(f.retailer, f.data);
  ui::Script script([](const QString& why) { die(why); });
  const QString code = QStringLiteral("vr%1").arg(retailerLines() / 2, 6, 10, QChar(u'0'));
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    {
      script.expectWindow<pricelists::TPriceBreaksForm>(QDialog::Rejected,
                                                        [](pricelists::TPriceBreaksForm&) {});
      pricelists::TPriceBreaksForm w(nullptr);
      w.iCoyCode = kCoy;
      w.sMatCode = code;
      ui::showModal(w);
    }
    {
      script.expectWindow<pricelists::TNewPriceBreaksForm>(QDialog::Rejected,
                                                           [](pricelists::TNewPriceBreaksForm&) {});
      pricelists::TNewPriceBreaksForm w(nullptr);
      w.iCoyCode = kCoy;
      w.sMatCode = code;
      ui::showModal(w);
    }
    state.SetIterationTime(double(t.nsecsElapsed()) / 2e9);
  }
}
BENCHMARK(BM_BreakWindows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
