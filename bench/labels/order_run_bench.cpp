// The stock order window's label run over a 500-line order, in the company of 100,000 stock items
// that labels_bench.cpp makes: half the lines name their item by bar code, half by item code, one
// in fifty names nothing; copies 0 to 4. The jobs go to a recorder (the run's own work: look-ups
// and labels), or each is painted on a printer whose output goes to a file, as a printer driver
// would be handed it.
//   build/bench/labels/labels_bench --benchmark_filter=OrderRun --benchmark_repetitions=3
//     --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "labels/Choosers.h"
#include "labels/LabelPrinting.h"
#include "report/painter.h"
#include "ui/script.h"

namespace {

constexpr int kLines = 500;

QString lineCode(int i) {
  const int item = 1 + (i * 197) % 100000;
  char b[24];
  if (i % 50 == 49) return QStringLiteral("NOSUCH");
  if (i % 2 == 0)
    std::snprintf(b, sizeof b, "941%010d", item);
  else
    std::snprintf(b, sizeof b, "IT%06d", item);
  return QString::fromLatin1(b);
}

void run(benchmark::State& state, const labels::PrintFn& printer) {
  std::vector<labels::OrderLine> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back({lineCode(i), double(i % 5)});
  ui::Script script;
  script.setPrinters({{"Label QL"}, "Label QL"});
  int jobs = 0;
  const labels::PrintFn was =
      labels::replacePrinting([&](const report::Document& doc, const QString& name) {
        ++jobs;
        return printer(doc, name);
      });
  for (auto _ : state) {
    jobs = 0;
    labels::TSOChangePrinterForm w(nullptr);
    w.iCoyCode = 1;
    w.lines = lines;
    w.findChild<QRadioButton*>("BrotherSize1")->click();  // the 62 mm label: was/now specials
    w.printLabel(true);
    if (jobs != kLines - kLines / 50) state.SkipWithError("wrong number of print jobs");
  }
  labels::replacePrinting(was);
  state.counters["jobs"] = jobs;
}

void BM_OrderRunToRecorder(benchmark::State& state) {
  run(state, [](const report::Document&, const QString&) { return report::WriteResult{}; });
}
BENCHMARK(BM_OrderRunToRecorder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each job painted on a printer as the printer system would get it, its output kept in a file.
void BM_OrderRunToPrinterFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("job.pdf"));
  run(state, [&path](const report::Document& doc, const QString&) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCopyCount(doc.copies);
    return report::print(doc, printer);
  });
}
BENCHMARK(BM_OrderRunToPrinterFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
