// One price label of a company of 100,000 stock items, from nothing to its page: found by its bar
// code, by its item code (after the bar code missed), and a code that finds nothing; the preview
// to its first page. Then the A4 sheet of a queue of 3,000 labels (1,000 items, three each, one
// in five queued by its item code; another company's 300 rows beside them): its preview to the
// first page, and the whole sheet rendered. Report the median:
//   build/bench/labels/labels_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "data/template_folder.h"
#include "labels/MatLabs.h"
#include "labels/PriceLabels.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/table_loader.h"
#include "ui/script.h"

namespace {

constexpr int kItems = 100000;
constexpr int kQueuedItems = 1000;                     // three labels each
constexpr int kSheetPages = (kQueuedItems + 10) / 11;  // eleven bands a page

std::string code(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "IT%06d", i);
  return b;
}

std::string barCode(int i) {
  char b[24];
  std::snprintf(b, sizeof b, "941%010d", i);
  return b;
}

void fill(const std::filesystem::path& dir) {
  data::createTemplateFolder(dir);
  bench::TableLoader t(dir, "Materials");
  for (int i = 1; i <= kItems; ++i) {
    const std::string c = code(i);
    t.put("COYCODE", dbf::Value(int64_t{1}));
    t.set("MATCODE", c);
    t.set("MATCODECOY", c + "-1");
    t.set("BARCODE", barCode(i));
    t.set("MATDESC", "Hex bolt size " + std::to_string(i % 97) + " no. " + std::to_string(i));
    t.put("MATPRICE", dbf::Value(double(i % 20000) / 100.0));
    t.put("WARNPER", dbf::Value(int64_t{i % 10 == 0 ? 1 : 0}));
    t.put("ITEMLIFE", dbf::Value(i % 10 == 0 ? 1.5 : 0.0));
    t.append();
  }
  t.finish();
  bench::TableLoader q(dir, "BarCodes");
  for (int coy : {2, 1}) {
    const int n = coy == 1 ? kQueuedItems : kQueuedItems / 10;
    for (int k = 1; k <= n; ++k) {
      const int i = (k * 97) % kItems + 1;
      for (int label = 0; label < 3; ++label) {
        q.put("COYCODE", dbf::Value(int64_t{coy}));
        q.set("BARCODE", k % 5 == 0 ? code(i) : barCode(i));
        q.append();
      }
    }
  }
  q.finish();
}

void label(benchmark::State& state, const std::string& what, size_t pages) {
  for (auto _ : state) {
    labels::TMaterialsQL6230TicketForm l;
    l.iCoyCode = 1;
    l.sMatCode = QString::fromStdString(what);
    const report::Document doc = report::render(l);
    if (doc.pages.size() != pages) state.SkipWithError("wrong number of labels");
  }
}

void BM_LabelByBarCode(benchmark::State& s) { label(s, barCode(kItems / 2), 1); }
void BM_LabelByItemCode(benchmark::State& s) { label(s, code(kItems / 2), 1); }
void BM_LabelNotFound(benchmark::State& s) { label(s, "NOSUCH", 0); }
BENCHMARK(BM_LabelByBarCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelByItemCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelNotFound)->Unit(benchmark::kMillisecond)->UseRealTime();

// The streaming preview, from its making to its first page.
void BM_LabelPreview(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer t;
    ui::Script script;
    script.expectModeless([&](QWidget& w) {
      benchmark::DoNotOptimize(dynamic_cast<report::PreviewWindow&>(w).page(0));
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
    });
    t.start();
    auto l = std::make_unique<labels::TMaterialsQL6230TicketForm>();
    l->iCoyCode = 1;
    l->sMatCode = QString::fromStdString(barCode(kItems / 2));
    report::showPreview(std::move(l));
  }
}
BENCHMARK(BM_LabelPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

// The sheet's preview, from its making to its first page (33 labels).
void BM_SheetPreview(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer t;
    ui::Script script;
    script.expectModeless([&](QWidget& w) {
      benchmark::DoNotOptimize(dynamic_cast<report::PreviewWindow&>(w).page(0));
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
    });
    t.start();
    auto l = std::make_unique<labels::TMaterialsLabelForm>();
    l->iCoyCode = 1;
    report::showPreview(std::move(l));
  }
}
BENCHMARK(BM_SheetPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole sheet: every queued code looked up (each once), every page placed.
void BM_SheetWhole(benchmark::State& state) {
  for (auto _ : state) {
    labels::TMaterialsLabelForm l;
    l.iCoyCode = 1;
    const report::Document doc = report::render(l);
    if (static_cast<int>(doc.pages.size()) != kSheetPages) state.SkipWithError("wrong pages");
  }
}
BENCHMARK(BM_SheetWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runOverDataFolder(argc, argv, "labels", fill); }
