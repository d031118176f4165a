// The bank reconciliation on an account of 100,000 transactions (a third of them cheques, each
// with its header), 1,000 of them not reconciled; offscreen, warm cache:
//   Open: the window made, activated on the account with its list and figures, and painted
//         (goal: under 100 ms);
//   Present: one toggle of the current transaction's mark (a cheque's header with it), the
//         figures and the list shown again, painted (goal: under 50 ms);
//   Finish: 1,000 presented transactions reconciled, their cheque headers marked and the account
//         moved on, in one save (goal: under 1 s).
// Times are each round's own (manual time):
//   build/bench/banking/reconcile/reconcile_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "banking/CBBnkRec.h"
#include "banking/CBBnkRec_post.h"
#include "data/connection.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "data/transaction.h"
#include "dbf/date.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTransactions = 100000;
constexpr int kOpenEvery = 100;  // 1,000 not reconciled
const char* const kLink = "2-0305-880012";

using Filler = bench::TableLoader;

bool isOpen(int n) { return n % kOpenEvery == 0; }
bool isCheque(int n) { return n % 3 == 0; }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(63);
  {
    Filler coy(dir, "CBCntrl");
    coy.set("COYCODE", dbf::Value(int64_t(2)));
    coy.set("BUSNAME", "Totara Drainage");
    coy.append();
    coy.finish();
  }
  {
    Filler bank(dir, "CBBkHdr");
    bank.set("BANKCODE", "0305");
    bank.set("NAME", "Harbour Bank");
    bank.append();
    bank.finish();
  }
  {
    Filler acct(dir, "CBBnkAct");
    acct.set("COYCODE", "2");
    acct.set("BANKCODE", "0305");
    acct.set("ACCTNO", "880012");
    acct.set("BANKLINK", kLink);
    acct.set("OPENBAL", 1000.0);
    acct.append();
    acct.finish();
  }
  Filler tran(dir, "CBBnkTr");
  Filler head(dir, "CBChhdr");
  const int32_t day0 = dbf::julianFromYmd(2020, 4, 1);
  for (int n = 1; n <= kTransactions; ++n) {
    const bool cheque = isCheque(n);
    const double amount = double(1000 + rng() % 50000) / 100.0 * (cheque ? -1 : 1);
    const dbf::Date day{day0 + n / 50};
    tran.set("COYCODE", dbf::Value(int64_t(2)));
    tran.set("BANKCODE", "0305");
    tran.set("BANKACCT", "880012");
    tran.set("BANKLINK", kLink);
    tran.set("TRANNUM", dbf::Value(int64_t(n)));
    tran.set("TRANTYPE", cheque ? "CHQ" : "DEP");
    tran.set("REASON", "Transaction " + std::to_string(n));
    tran.set("AMOUNT", amount);
    tran.set("TRANDATE", day);
    tran.set("RECONCILED", dbf::Value(int64_t(isOpen(n) ? 0 : 1)));
    tran.append();
    if (!cheque) continue;
    head.set("COYCODE", "2");
    head.set("BANKCODE", "0305");
    head.set("ACCTCODE", "880012");
    head.set("CHQBNKCOY", std::to_string(n) + "-880012-2");
    head.set("CHEQUENO", std::to_string(n));
    head.set("TRANNUM", dbf::Value(int64_t(n)));
    head.set("AMOUNT", -amount);
    head.set("CHQDATE", day);
    head.set("CONFIRMED", dbf::Value(int64_t(isOpen(n) ? 0 : 1)));
    head.append();
  }
  tran.finish();
  head.finish();
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

const banking::RecAccount kAccount{2, QStringLiteral("0305"), QStringLiteral("880012"),
                                   QString::fromLatin1(kLink)};

void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<banking::TCBBankRecForm>(
        QDialog::Rejected, [&](banking::TCBBankRecForm& w, ui::Driver& d) {
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          d.click(QStringLiteral("ExitBitBtn"));
        });
    t.start();
    banking::TCBBankRecForm w(nullptr);
    w.iCoyCode = 2;
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_Open)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Present(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<banking::TCBBankRecForm>(
      QDialog::Rejected, [&](banking::TCBBankRecForm& w, ui::Driver& d) {
        d.setText(QStringLiteral("StatementEdit"), QStringLiteral("1000.00"));
        d.click(QStringLiteral("DBNavigator2Last"));  // a cheque
        for (auto _ : state) {
          QElapsedTimer t;
          t.start();
          d.click(QStringLiteral("PresentBitBtn"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
        d.click(QStringLiteral("ExitBitBtn"));
      });
  banking::TCBBankRecForm w(nullptr);
  w.iCoyCode = 2;
  (void)ui::showModal(w);
}
BENCHMARK(BM_Present)->UseManualTime()->Unit(benchmark::kMillisecond);

// Marks every open transaction presented again, outside the time.
void presentAll(data::Connection& conn) {
  data::Transaction tx(conn);
  data::Table trans(conn, QStringLiteral("CBBnkTr"));
  trans.open();
  for (int n = kOpenEvery; n <= kTransactions; n += kOpenEvery) {
    trans.gotoBookmark({uint32_t(n)});
    auto row = data::editRow(trans);
    row.set(QStringLiteral("CONFIRMED"), 1);
    row.set(QStringLiteral("RECONCILED"), 0);
    row.post();
  }
  tx.commit();
}

void BM_Finish(benchmark::State& state) {
  data::Connection conn;
  conn.setHideDeleted(true);
  conn.connect();
  for (auto _ : state) {
    state.PauseTiming();
    presentAll(conn);
    const banking::RecFigures f = banking::recFigures(conn, kAccount);
    QElapsedTimer t;
    t.start();
    const auto r = banking::finishReconciliation(conn, kAccount, f.recBalance(),
                                                 QDate::currentDate());
    state.SetIterationTime(seconds(t));
    if (r != banking::RecRefusal::kNone) scriptFailed(QStringLiteral("finish refused"));
    state.ResumeTiming();
  }
  conn.disconnect();
}
BENCHMARK(BM_Finish)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The folder's cheques are headers without lines and its balance is not its transactions'.
  return bench::runOverDataFolder(
      argc, argv, "reconcile_bench", makeFolder, [](const fs::path& folder) {
        return testsupport::booksCheck(folder, {.payments = false, .banks = false});
      });
}
