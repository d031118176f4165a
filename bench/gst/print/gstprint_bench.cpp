// The GST printouts over a payments-basis company whose June 2026 holds 20,000 cash-journal lines
// the return counts (10,000 sales, 8,000 expenses, 2,000 on a partly private account), among
// 200,000 lines of other months, offscreen:
//   AuditFirstPage: the payments-basis audit report previewed until its first page is ready;
//   AuditAllPages:  the same report rendered to its last page (the cost of a print or export);
//   GST101Page:     the GST101 return of June previewed until its page is ready, among 120 filed
//                   returns of the company.
// Times are each round's own (manual time); report the median of several rounds:
//   build/bench/gst/print/gstprint_bench --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
// The data folder is made at start in FW_BENCH_DIR (default /tmp) and removed
// at exit; FW_BENCH_OTHER changes the number of lines of other months.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "data/template_folder.h"
#include "gst/GST101Rpt.h"
#include "gst/GSTAuditRpt.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "gstprint bench: %s\n", what.c_str());
  std::abort();
}

int otherLines() {
  const char* env = std::getenv("FW_BENCH_OTHER");
  return env ? std::atoi(env) : 200000;
}

dbf::Date day(const QDate& d) { return dbf::Date{int32_t(d.toJulianDay())}; }

const QDate kStart(2026, 6, 1);
const QDate kEnd(2026, 6, 30);

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  bench::TableLoader control(dir, "CBCntrl");
  bench::setCompany(control, 1, "Bench Farm", "P", 1);
  control.set("GSTNUMBER", "123-456-789");
  control.append();
  control.finish();

  bench::TableLoader accounts(dir, "CBAccDet");
  for (auto [code, type, allocPer] : {std::tuple{"SALES", "INC", 0}, std::tuple{"STAT", "EXP", 0},
                                      std::tuple{"VEH", "EXP", 30}}) {
    accounts.set("COYCODE", "1");
    accounts.set("ACCTCODE", code);
    accounts.set("LINKCODE", "0");
    accounts.set("FULLCODE", std::string("0-") + code);
    accounts.set("TYPECODE", type);
    accounts.put("ALLOCPER", int64_t{allocPer});
    accounts.put("DOMESTIC", int64_t{allocPer > 0 ? 1 : 0});
    accounts.put("GSTAPPLIES", int64_t{1});
    accounts.set("DESCR", code);
    accounts.append();
  }
  accounts.finish();

  bench::TableLoader lines(dir, "CBActTr");
  const int month = 20000, other = otherLines();
  for (int i = 0; i < month + other; ++i) {
    const bool inMonth = i < month;
    const char* code = i % 10 < 5 ? "SALES" : i % 10 < 9 ? "STAT" : "VEH";
    // Other months' lines fall before June, one day after another.
    const QDate date = inMonth ? kStart.addDays(i % 30) : kStart.addDays(-1 - (i % 1500));
    lines.set("COYCODE", "1");
    lines.set("ACCTCODE", code);
    lines.set("FULLCODE", std::string("0-") + code);
    lines.set("DESC", "Bench line " + std::to_string(i));
    lines.put("TRANDATE", day(date));
    lines.put("AMOUNT", 115.0 + i % 100);
    lines.put("GSTAMT", 15.0);
    lines.put("BUSAMT", 0.0);
    lines.set("TRANTYPE", std::string(code) == "SALES" ? "I" : "E");
    lines.set("REASON", "CSH");
    lines.put("HASGST", int64_t{1});
    lines.put("GSTCALC", int64_t{inMonth ? 0 : 1});
    lines.append();
  }
  lines.finish();

  bench::TableLoader returns(dir, "CBGst");
  for (int i = 0; i < 120; ++i) {
    const QDate from = QDate(2016, 7, 1).addMonths(i);
    returns.put("COYNO", int64_t{1});
    returns.put("GSTBEGDATE", day(from));
    returns.put("GSTENDDATE", day(from.addMonths(1).addDays(-1)));
    returns.put("INCOME", 2785.0);
    returns.put("GSTAMOUNT", 205.97);
    returns.append();
  }
  returns.finish();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_AuditFirstPage(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto layout = std::make_unique<gst::TGSTAuditRptForm>();
    layout->iCoyCode = QStringLiteral("1");
    layout->StartDate = kStart;
    layout->EndDate = kEnd;
    report::PreviewWindow* preview = report::showPreview(std::move(layout));
    const report::Page* first = preview->page(0);
    state.SetIterationTime(seconds(t));
    if (!first) die("no first page");
    delete preview;
  }
}
BENCHMARK(BM_AuditFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AuditAllPages(benchmark::State& state) {
  size_t pages = 0;
  for (auto _ : state) {
    gst::TGSTAuditRptForm layout;
    layout.iCoyCode = QStringLiteral("1");
    layout.StartDate = kStart;
    layout.EndDate = kEnd;
    QElapsedTimer t;
    t.start();
    pages = report::render(layout).pages.size();
    state.SetIterationTime(seconds(t));
  }
  state.counters["pages"] = double(pages);
}
BENCHMARK(BM_AuditAllPages)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GST101Page(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto layout = std::make_unique<gst::TGST101Form>();
    layout->iCoyNo = 1;
    layout->StartDate = QDate(2025, 6, 1);
    layout->EndDate = QDate(2025, 6, 30);
    layout->DueDate = QDate(2025, 7, 28);
    report::PreviewWindow* preview = report::showPreview(std::move(layout));
    const report::Page* first = preview->page(0);
    state.SetIterationTime(seconds(t));
    if (!first) die("no page");
    delete preview;
  }
}
BENCHMARK(BM_GST101Page)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "gstprint_bench", makeFolder);
}
