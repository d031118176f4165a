// The GST return of one company with 1,000,000 cash-journal lines, 100,000 client invoices and
// 50,000 rows in each other source (notes, payments journal, write-offs, supplier charges with one
// line each, cheque headers and cheque lines), spread over 102 months to June 2026 in the order
// they were entered (roughly by date, one in ten late), so a month holds about 10,000 cash lines.
// The lines are of every kind a return tells apart: cash sales and purchases, receipts, payment
// lines (half of their cheque lines settle a supplier charge) and journal rows; the receipts of
// the payments journal carry keys the invoice-basis walk looks up. Warm cache:
//   ReturnBoxes/P, /I, /H: June's boxes on each basis, what the window shows on opening and at
//                          'Recalc';
//   FileMonth/P, /I, /H:  a month filed on each basis: the stale check, the lock on every row the
//                         return counted with the payments and receipts that go with them, and
//                         the CBGst row, in one save. Each round files a month of its own (the
//                         calculation it needs is made beforehand, not timed).
//   build/bench/gst/return/gst_return_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in FW_BENCH_DIR (default /tmp) at each run (some seconds).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "data/connection.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "gst/GstFiling.h"
#include "gst/GstReturn.h"
#include "support/data_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCashLines = 1000000;
constexpr int kInvoices = 100000;
constexpr int kOthers = 50000;
constexpr int kMonths = 102;  // January 2018 to June 2026
constexpr int kAccounts = 40;

using Filler = bench::TableLoader;

std::string account(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "A%03d", n);
  return buf;
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(66);
  const int32_t first = dbf::julianFromYmd(2018, 1, 1);
  const int32_t days = dbf::julianFromYmd(2026, 6, 30) - first + 1;
  // Rows are entered roughly in date order: the i-th of n falls on its share of the days, and
  // one in ten was entered late, up to two months after its date.
  auto day = [&](int i, int n) {
    int32_t d = int32_t(int64_t(i) * days / n);
    if (rng() % 10 == 0) d = std::max(0, d - int32_t(rng() % 60));
    return dbf::Date{first + d};
  };
  auto money = [&] { return double(rng() % 200000) / 100.0; };
  {
    Filler c(dir, "CBCntrl");
    bench::setCompany(c, 1, "Bench Ltd", "P", 1);
    c.append();
    c.finish();
  }
  {
    // A quarter income, the rest expenses; every fifth partly private.
    Filler a(dir, "CBAccDet");
    for (int n = 0; n < kAccounts; ++n) {
      a.set("COYCODE", "1");
      a.set("ACCTCODE", account(n));
      a.set("LINKCODE", "0");
      a.set("FULLCODE", "0-" + account(n));
      a.set("TYPECODE", n < kAccounts / 4 ? "INC" : "EXP");
      a.set("GSTAPPLIES", int64_t(1));
      a.set("ALLOCPER", int64_t(n >= kAccounts / 4 && n % 5 == 0 ? 30 : 0));
      a.append();
    }
    a.finish();
  }
  {
    Filler l(dir, "CBActTr");
    for (int i = 0; i < kCashLines; ++i) {
      const int acct = int(rng() % kAccounts);
      const double amount = money();
      l.set("COYCODE", "1");
      l.set("ACCTCODE", account(acct));
      l.set("FULLCODE", "0-" + account(acct));
      l.set("TRANDATE", day(i, kCashLines));
      l.set("AMOUNT", amount);
      l.set("GSTAMT", double(int64_t(amount * 3 / 23 * 100)) / 100);
      l.set("TRANTYPE", acct < kAccounts / 4 ? "I" : "E");
      // Of ten lines: four cash or register lines, two receipts, three payment lines, a journal.
      static const char* const kReasons[] = {"CSH", "DEP", "WD",  "CSH", "PAY",
                                             "PAY", "CHQ", "CHQ", "CHQ", "JNL"};
      const std::string reason = kReasons[i % 10];
      l.set("REASON", reason);
      if (reason == "CHQ") {
        l.set("BANKACCT", "0101");
        l.set("TRANNUM", int64_t(i % kOthers));
        l.set("LINENO", int64_t(1));
      }
      l.set("SRCHCODE", "0-" + account(acct) + "-" + std::to_string(i));
      l.set("HASGST", int64_t(1));
      l.append();
    }
    l.finish();
  }
  {
    Filler v(dir, "CBInvoice");
    for (int i = 0; i < kInvoices; ++i) {
      const double amount = money();
      v.set("INVOICENO", std::to_string(1000 + i));
      v.set("COYCODE", "1");
      v.set("INVDATE", day(i, kInvoices));
      v.set("INVAMOUNT", amount);
      v.set("INVGST", double(int64_t(amount * 3 / 23 * 100)) / 100);
      v.set("STATUS", "U");
      v.append();
    }
    v.finish();
  }
  auto fill = [&](const char* table, const char* dateField, auto&& more) {
    Filler f(dir, table);
    for (int i = 0; i < kOthers; ++i) {
      f.set("COYCODE", "1");
      f.set(dateField, day(i, kOthers));
      more(f, i);
      f.append();
    }
    f.finish();
  };
  fill("CBNotes", "CRDR_DATE", [&](Filler& f, int i) {
    f.set(i % 2 ? "CLICODE" : "SUPPCODE", "X1");
    f.set("CRDR", i % 4 < 2 ? "CR" : "DR");
    f.set("CRDRAMOUNT", money());
    f.set("GSTAMT", 1.50);
  });
  fill("Tranjou", "PAY_DATE", [&](Filler& f, int i) {
    if (i % 5 == 0) f.set("SUPPCOY", "S1-1");
    f.set("REF", "0-" + account(int(rng() % (kAccounts / 4))) + "-" + std::to_string(i * 20));
    f.set("AMOUNT", money());
    f.set("GSTAMT", 1.50);
  });
  fill("Writeoff", "ENT_DATE", [&](Filler& f, int i) {
    f.set("INVOICENO", std::to_string(1000 + i));
    f.set("AMOUNT", money());
    f.set("GSTAMT", 1.50);
  });
  fill("Creditors", "ENTRYDATE", [&](Filler& f, int i) {
    const double amount = money();
    f.set("INVSUPCOY", "B" + std::to_string(i) + "-S1-1");
    f.set("AMOUNT", amount);
    f.set("BUSAMT", amount);
    f.set("GSTAMOUNT", 1.50);
    f.set("HASGST", int64_t(1));
  });
  {
    Filler d(dir, "CBCrDet");
    for (int i = 0; i < kOthers; ++i) {
      d.set("COYCODE", int64_t(1));
      d.set("INVSUPCOY", "B" + std::to_string(i) + "-S1-1");
      d.set("ACCTNO", account(kAccounts / 4 + int(rng() % (kAccounts * 3 / 4))));
      d.set("TOT_AMT", money());
      d.set("GSTAMT", 1.50);
      d.append();
    }
    d.finish();
  }
  fill("CBChhdr", "CHQDATE", [&](Filler& f, int i) {
    f.set("CHEQUENO", std::to_string(i));
    f.set("AMOUNT", money());
  });
  {
    Filler d(dir, "CBChqDet");
    for (int i = 0; i < kOthers; ++i) {
      d.set("COYCODE", int64_t(1));
      d.set("CHEQUENO", std::to_string(i));
      d.set("CHQDATE", day(i, kOthers));
      d.set("BANKACCT", "0101");
      d.set("LINENO", int64_t(1));
      if (i % 2) d.set("INVSUPCOY", "B" + std::to_string(i) + "-S1-1");
      d.append();
    }
    d.finish();
  }
}

void setBasis(const char* basis) {
  data::Connection conn;
  conn.connect();
  data::Table t(conn, QStringLiteral("CBCntrl"));
  t.open();
  auto row = data::editRow(t);
  row.set(QStringLiteral("GSTTYPE"), QString::fromLatin1(basis));
  row.post();
}

const gst::GstPeriod kJune{QDate(2026, 6, 1), QDate(2026, 6, 30)};

void returnBoxes(benchmark::State& state, const char* basis) {
  setBasis(basis);
  data::Connection conn;
  conn.connect();
  double box15 = 0;
  for (auto _ : state) box15 = gst::calculateReturn(conn, {1, kJune, 0, 0}).boxes[15];
  state.counters["box15"] = box15;
}

void BM_ReturnBoxes_P(benchmark::State& state) { returnBoxes(state, "P"); }
void BM_ReturnBoxes_I(benchmark::State& state) { returnBoxes(state, "I"); }
void BM_ReturnBoxes_H(benchmark::State& state) { returnBoxes(state, "H"); }
BENCHMARK(BM_ReturnBoxes_P)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnBoxes_I)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnBoxes_H)->Unit(benchmark::kMillisecond);

void fileMonth(benchmark::State& state, const char* basis) {
  setBasis(basis);
  data::Connection conn;
  conn.connect();
  // Months back from June 2026: each round, of every basis and repetition, files one not filed yet.
  static int month = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QDate start = kJune.start.addMonths(-month++);
    const gst::GstPeriod period{start, gst::periodEnd(start, 1)};
    const gst::ReturnFigures r = gst::calculateReturn(conn, {1, period, 0, 0});
    const gst::FilingInput in{1, period, r.boxes, period, r.sources};
    state.ResumeTiming();
    if (gst::fileReturn(conn, in).refusal != gst::FilingRefusal::kNone)
      state.SkipWithError("filing refused");
  }
}

void BM_FileMonth_P(benchmark::State& state) { fileMonth(state, "P"); }
void BM_FileMonth_I(benchmark::State& state) { fileMonth(state, "I"); }
void BM_FileMonth_H(benchmark::State& state) { fileMonth(state, "H"); }
BENCHMARK(BM_FileMonth_P)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileMonth_I)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileMonth_H)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "gst_return_bench", makeFolder);
}
