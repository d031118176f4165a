// The transaction reports on a company of 500 ledger accounts (250 income, 250 expense) and
// 1,000,000 cash-journal lines over one year (and 50,000 of a second company), warm cache:
//   PeriodFigures:  the one pass over the company's lines that every layout prints from, for each
//                   selection (arg: 0 all entries, 1 cash only, 2 summary, 3 audit);
//   SummaryWhole:   the summary report rendered whole;
//   AllEntriesWhole, AuditWhole: the all-entries and audit reports rendered whole (every page;
//                   the preview shows the first once the render is done).
//   BalanceFigures: the trial balance and balance sheet figures of the year, with 200,000 bank
//                   transactions on 4 accounts and 100,000 invoices (debtor rows with their
//                   invoice headers) and 100,000 bills besides;
//   TrialBalanceWhole, BalanceSheetWhole: those reports rendered whole (the figures are read
//                   before the first page prints, so their first page costs about as much);
//   RevenueStatementWhole, IncomeStatementWhole: the revenue statement (neither box ticked) and
//                   the income statement rendered whole, likewise.
//   *FirstPage: what the dialogs show: the preview made over the report to its first page
//                   painted, the rest still to come.
// Times are each round's own:
//   build/bench/reports/reports_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true
// The data folder (about a minute to make) is made afresh in the temporary folder at each run,
// or with FW_BENCH_DIR made once there and kept: delete it to make it again.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/schema/schema.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/date.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "reports/AJAudRpt.h"
#include "reports/BalanceSheet.h"
#include "reports/CBTranRpt.h"
#include "reports/PeriodSums.h"
#include "reports/ProfitLoss.h"
#include "reports/TrialBalance.h"
#include "support/table_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAccounts = 500;
constexpr int kLines = 1000000;
constexpr int kOtherLines = 50000;  // of company 2
constexpr int kBankAccounts = 4;
constexpr int kBankRows = 200000;
constexpr int kLedgerRows = 100000;  // invoices, and as many bills

using Filler = bench::TableLoader;

std::string accountCode(int n) { return std::to_string(100 + n); }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(70);
  {
    Filler a(dir, "CBAccDet");
    for (int coy = 1; coy <= 2; ++coy)
      for (int n = 0; n < kAccounts; ++n) {
        const std::string code = accountCode(n);
        a.set("COYCODE", std::to_string(coy));
        a.set("ACCTCODE", code);
        a.set("TYPECODE", std::string(n < kAccounts / 2 ? "INC" : "EXP"));
        a.set("RPTCAT", std::string(1, "IEO"[n % 3]));  // the monthly actuals' categories
        a.set("DESCR", "Account " + code);
        a.set("ALLOCPER", int64_t(n % 10 == 0 ? 40 : n % 50 == 1 ? 100 : 0));
        a.set("LINKCODE", std::string("0"));
        a.set("FULLCODE", "0-" + code);
        a.append();
      }
    a.finish();
  }
  {
    Filler l(dir, "CBActTr");
    const int32_t day0 = dbf::julianFromYmd(2026, 1, 1);
    for (int i = 0; i < kLines + kOtherLines; ++i) {
      const int coy = i < kLines ? 1 : 2;
      const int acct = int(rng() % kAccounts);
      const std::string code = accountCode(acct);
      const int64_t cents = int64_t(rng() % 200000);
      const double amount = double(cents) / 100.0;
      l.set("COYCODE", std::to_string(coy));
      l.set("ACCTCODE", code);
      l.set("FULLCODE", "0-" + code);
      l.set("TRANDATE", dbf::Date{day0 + int32_t(rng() % 365)});
      l.set("DESC", "Line " + std::to_string(i));
      l.set("REF", "R" + std::to_string(i % 9999));
      l.set("REASON", std::string(i % 3 ? "CHQ" : "REC"));
      l.set("TRANNUM", int64_t(i + 1));
      l.set("AMOUNT", amount);
      l.set("GSTAMT", double(cents * 3 / 23) / 100.0);
      l.set("BUSAMT", i % 2 ? amount : 0.0);
      l.set("HASBNKACCT", int64_t(i % 4 ? 1 : 0));
      l.set("BNKTRNLNK", std::string(i % 100 ? "" : "1-1-1"));
      l.set("TRANTYPE", std::string(acct < kAccounts / 2 ? "I" : "E"));
      l.append();
    }
    l.finish();
  }
  const int32_t day0 = dbf::julianFromYmd(2026, 1, 1);
  auto money = [&rng] { return double(rng() % 200000) / 100.0; };
  {
    Filler b(dir, "CBBnkAct");
    for (int n = 0; n < kBankAccounts; ++n) {
      b.set("COYCODE", std::string("1"));
      b.set("ACCTNO", "01-" + std::to_string(n));
      b.set("DESC", "Bank " + std::to_string(n));
      b.set("INITBAL", 1000.0);
      b.set("STARTDATE", dbf::Date{day0 - 1});
      b.append();
    }
    b.finish();
  }
  {
    Filler t(dir, "CBBnkTr");
    for (int i = 0; i < kBankRows; ++i) {
      t.set("COYCODE", int64_t(1));
      t.set("BANKACCT", "01-" + std::to_string(i % kBankAccounts));
      t.set("TRANDATE", dbf::Date{day0 + int32_t(rng() % 365)});
      t.set("AMOUNT", i % 2 ? money() : -money());
      t.append();
    }
    t.finish();
  }
  {
    // The invoices of the debtor rows: the statements date a debtor row by its invoice.
    Filler t(dir, "CBInvoice");
    for (int i = 0; i < kLedgerRows; ++i) {
      t.set("COYCODE", std::string("1"));
      t.set("INVOICENO", std::to_string(i + 1));
      t.set("INVCLICOY", std::to_string(i + 1) + "-C" + std::to_string(i % 5000) + "-1");
      t.set("INVDATE", dbf::Date{day0 + int32_t(rng() % 365)});
      t.append();
    }
    t.finish();
  }
  for (const char* table : {"Debtors", "Creditors"}) {
    Filler d(dir, table);
    const bool debtors = std::string(table) == "Debtors";
    for (int i = 0; i < kLedgerRows; ++i) {
      const double amount = money();
      d.set("COYCODE", std::string("1"));
      if (debtors)
        d.set("INVCLILNK", std::to_string(i + 1) + "-C" + std::to_string(i % 5000) + "-1");
      d.set("ENTRYDATE", dbf::Date{day0 + int32_t(rng() % 365)});
      d.set("AMOUNT", amount);
      d.set("GSTAMOUNT", double(int64_t(amount * 100) * 3 / 23) / 100.0);
      d.append();
    }
    d.finish();
  }
}

template <class Layout>
void renderWhole(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  Layout layout(conn);
  layout.iCoyCode = 1;
  layout.bFromDate = true;
  layout.dFromDate = QDate(2026, 1, 1);
  layout.dToDate = QDate(2026, 12, 31);
  size_t pages = 0;
  for (auto _ : state) {
    const report::Document doc = report::render(layout);
    pages = doc.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = double(pages);
}

void BM_PeriodFigures(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  const auto selection = static_cast<reports::Selection>(state.range(0));
  size_t accounts = 0;
  for (auto _ : state) {
    const reports::PeriodFigures f =
        reports::readPeriodFigures(conn, 1, {QDate(2026, 1, 1), QDate(2026, 12, 31)}, selection);
    accounts = f.income.accounts.size() + f.expense.accounts.size();
    benchmark::DoNotOptimize(accounts);
  }
  state.counters["accounts"] = double(accounts);
}
BENCHMARK(BM_PeriodFigures)->ArgName("selection")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SummaryWhole(benchmark::State& state) {
  renderWhole<reports::TSummaryJournalEntriesReport>(state);
}
BENCHMARK(BM_SummaryWhole)->Unit(benchmark::kMillisecond);

void BM_AllEntriesWhole(benchmark::State& state) {
  renderWhole<reports::TAllJournalEntriesReport>(state);
}
BENCHMARK(BM_AllEntriesWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AuditWhole(benchmark::State& state) {
  renderWhole<reports::TAllJournalAuditRptForm>(state);
}
BENCHMARK(BM_AuditWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BalanceFigures(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  size_t accounts = 0;
  for (auto _ : state) {
    const reports::BalanceFigures f =
        reports::readBalanceFigures(conn, 1, {QDate(2026, 1, 1), QDate(2026, 12, 31)});
    accounts = f.income.size() + f.expense.size();
    benchmark::DoNotOptimize(accounts);
  }
  state.counters["accounts"] = double(accounts);
}
BENCHMARK(BM_BalanceFigures)->Unit(benchmark::kMillisecond);

template <class Layout>
void renderStatement(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  Layout layout(conn);
  layout.iCoyCode = 1;
  layout.dFromDate = QDate(2026, 1, 1);
  layout.dToDate = QDate(2026, 12, 31);
  size_t pages = 0;
  for (auto _ : state) {
    const report::Document doc = report::render(layout);
    pages = doc.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = double(pages);
}

void BM_TrialBalanceWhole(benchmark::State& state) {
  renderStatement<reports::TTrialBalanceReport>(state);
}
BENCHMARK(BM_TrialBalanceWhole)->Unit(benchmark::kMillisecond);

void BM_BalanceSheetWhole(benchmark::State& state) {
  renderStatement<reports::TBalanceSheetReport>(state);
}
BENCHMARK(BM_BalanceSheetWhole)->Unit(benchmark::kMillisecond);

void BM_RevenueStatementWhole(benchmark::State& state) {
  renderStatement<reports::TBusinessRevenueReport>(state);
}
BENCHMARK(BM_RevenueStatementWhole)->Unit(benchmark::kMillisecond);

void BM_IncomeStatementWhole(benchmark::State& state) {
  renderStatement<reports::TProfitLossDepReport>(state);
}
BENCHMARK(BM_IncomeStatementWhole)->Unit(benchmark::kMillisecond);

template <class Layout>
void firstPage(benchmark::State& state, bool period) {
  data::Connection conn;
  conn.connect();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto layout = std::make_unique<Layout>(conn);
    layout->iCoyCode = 1;
    if constexpr (requires { layout->bFromDate; }) layout->bFromDate = period;
    layout->dFromDate = QDate(2026, 1, 1);
    layout->dToDate = QDate(2026, 12, 31);
    report::PreviewWindow preview(std::move(layout));
    preview.resize(900, 1000);
    const QPixmap painted = preview.grab();
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    benchmark::DoNotOptimize(painted);
  }
}
void BM_SummaryFirstPage(benchmark::State& state) {
  firstPage<reports::TSummaryJournalEntriesReport>(state, true);
}
void BM_AllEntriesFirstPage(benchmark::State& state) {
  firstPage<reports::TAllJournalEntriesReport>(state, true);
}
void BM_AuditFirstPage(benchmark::State& state) {
  firstPage<reports::TAllJournalAuditRptForm>(state, true);
}
void BM_TrialBalanceFirstPage(benchmark::State& state) {
  firstPage<reports::TTrialBalanceReport>(state, true);
}
void BM_BalanceSheetFirstPage(benchmark::State& state) {
  firstPage<reports::TBalanceSheetReport>(state, true);
}
void BM_RevenueStatementFirstPage(benchmark::State& state) {
  firstPage<reports::TBusinessRevenueReport>(state, true);
}
void BM_IncomeStatementFirstPage(benchmark::State& state) {
  firstPage<reports::TProfitLossDepReport>(state, true);
}
BENCHMARK(BM_SummaryFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllEntriesFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceSheetFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevenueStatementFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeStatementFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* kept = std::getenv("FW_BENCH_DIR");
  fs::path root;
  if (kept) {
    root = fs::path(kept) / "fw_reports_bench.1";
  } else {
    char tmp[] = "/tmp/fw_reports_bench_XXXXXX";
    if (!mkdtemp(tmp)) return 1;
    root = tmp;
  }
  // Geometry and settings files go to the run's own folder, never the user's.
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  if (!fs::exists(root / "complete")) {
    if (kept) fs::remove_all(root);
    fs::create_directories(root);
    makeFolder(root / "data");
    if (std::FILE* f = std::fopen((root / "complete").c_str(), "w")) std::fclose(f);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!kept) fs::remove_all(root);
  return 0;
}
