// The deposit window on company 2 of 200,000 receipts (each with its cash-journal line), 5,000 of
// them not banked; offscreen, warm cache:
//   Open: the window made, activated on the last unbanked receipt with its lookups and the list's
//         total, and painted (goal: under 200 ms);
//   Bank: "Deposit payment" on the receipt shown: receipt and line marked, the deposit total
//         shown, painted (goal: under 50 ms).
// Times are each round's own (manual time):
//   build/bench/banking/deposit/deposit_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "banking/CBClPay.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

// Receipts draw their client from these 2,000, so each client has about 100 of them.
constexpr int kClients = 2000;
constexpr int kReceipts = 200000;
constexpr int kUnbankedEvery = 40;  // 5,000 not banked

using Filler = bench::TableLoader;

// Codes run from C1 to C2000, without padding. Client rows and receipts both take them from here
// with k from 1 to kClients, so a receipt always names a client that exists.
std::string client(int k) {
  std::string code = "C";
  code += std::to_string(k);
  return code;
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  // The fixed seed gives the same receipts in every run, so times can be compared. Each receipt
  // takes four draws in order (client, invoice number, amount, day); adding or moving one changes
  // the data that follows.
  std::mt19937 rng(61);
  {
    Filler coy(dir, "CBCntrl");
    // The company code is a number in this table but text in the account, receipt and journal rows
    // below.
    coy.set("COYCODE", dbf::Value(int64_t(2)));
    coy.set("BUSCODE", "TOT");
    coy.set("BUSNAME", "Totara Drainage");
    coy.set("GSTENABLED", dbf::Value(int64_t(1)));
    coy.set("GSTPERCENT", 15.0);
    coy.set("GSTTYPE", "H");
    coy.append();
    coy.finish();
  }
  {
    Filler acct(dir, "CBAccDet");
    acct.set("COYCODE", "2");
    // Every receipt and journal line is coded to this one account, which the journal also writes
    // as 0-420, link code first.
    acct.set("ACCTCODE", "420");
    acct.set("LINKCODE", "0");
    acct.set("TYPECODE", "INC");
    acct.set("DESCR", "Drainage income");
    acct.set("GSTAPPLIES", dbf::Value(int64_t(1)));
    acct.append();
    acct.finish();
  }
  {
    Filler clients(dir, "Clients");
    for (int k = 1; k <= kClients; ++k) {
      bench::setClient(clients, client(k), "2", k);
      clients.set("OPEN", dbf::Value(int64_t(1)));
      clients.append();
    }
    clients.finish();
  }
  // Both tables are filled in one loop so that a receipt and its journal line agree on number,
  // client, day, amount and bank links.
  Filler rec(dir, "Tranjou");
  Filler line(dir, "CBActTr");
  const int32_t day0 = dbf::julianFromYmd(2024, 4, 1);
  for (int n = 1; n <= kReceipts; ++n) {
    const int k = 1 + int(rng() % kClients);
    const std::string no = std::to_string(10000 + int(rng() % 90000));
    // Client 17, invoice 12345 and n = 40 give C17-420-12345-40. The n at the end keeps references
    // apart when a client and number are drawn twice; the journal line holds the same text in
    // SRCHCODE.
    const std::string ref = client(k) + "-420-" + no + "-" + std::to_string(n);
    // False for n = 40, 80 and so on up to 200,000, so the last receipt of the table is one not
    // banked.
    const bool banked = n % kUnbankedEvery != 0;
    const std::string bankLink = banked ? "2-0305-880012" : "0-0-0";
    // Neighbouring receipts share a deposit: n = 100 to 149 give 0305-880012-2-2, except 120,
    // which is not banked. The highest deposit number is 199999 / 50 = 3999.
    const std::string tranLink = banked ? "0305-880012-" + std::to_string(n / 50) + "-2" : "0-0-0";
    // From 10.00 to 509.99.
    const double amount = double(1000 + rng() % 50000) / 100.0;
    const dbf::Date day{day0 + int32_t(rng() % 1000)};
    rec.set("CLICODE", client(k));
    rec.set("COYCODE", "2");
    rec.set("LINKCODE", "0");
    rec.set("CLIENTCOY", client(k) + "-2");
    rec.set("INVOICENO", no);
    rec.set("PAYEE", "C");
    rec.set("REF", ref);
    rec.set("TRANNO", dbf::Value(int64_t(n)));
    rec.set("BANKLINK", bankLink);
    rec.set("BNKTRNLNK", tranLink);
    rec.set("DEPOSITED", dbf::Value(int64_t(banked ? 1 : 0)));
    rec.set("ACCTCODE", "420");
    rec.set("NARRATIVE", "Payment for invoice " + no);
    rec.set("PAY_DATE", day);
    rec.set("AMOUNT", amount);
    // The tax inside an amount that includes 15% is 3/23 of it, here rounded to cents: 115.00
    // holds 15.00.
    rec.set("GSTAMT", std::round(amount * 3 / 23 * 100) / 100);
    rec.set("PAYMETHOD", "DC");
    rec.append();
    line.set("TRANNUM", dbf::Value(int64_t(n)));
    line.set("COYCODE", "2");
    line.set("REF", std::to_string(n));
    line.set("SRCHCODE", ref);
    line.set("CLIENTCODE", client(k));
    line.set("TRANTYPE", "I");
    line.set("GSTTYPE", "N");
    line.set("LINKCODE", "0");
    line.set("FULLCODE", "0-420");
    line.set("ACCTCODE", "420");
    line.set("BNKLINKNO", bankLink);
    line.set("BNKTRNLNK", tranLink);
    line.set("TRANDATE", day);
    line.set("AMOUNT", amount);
    line.set("REASON", "PAY");
    line.append();
  }
  rec.finish();
  line.finish();
}

// Aborts rather than returns, so a round that went off its script never reports a time.
[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The fields describe one deposit and must agree: account 880012, transaction 9000 and company 2
// all recur in the link. 9000 lies above the deposit numbers makeFolder writes, so no receipt
// belongs to it at the start.
void fill(banking::TCBClientPaytoDepositForm& w) {
  w.iCoyCode = 2;
  w.sBnkLinkNo = QStringLiteral("2-0305-880012");
  w.sBnkTrnLnk = QStringLiteral("0305-880012-9000-2");
  w.sTranNum = QStringLiteral("9000");
  w.sAcctNo = QStringLiteral("880012");
}

void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    // The expectation is set before the timer starts, so its cost is not counted. The handler
    // holds t by reference and reads it once the window is up.
    script.expectWindow<banking::TCBClientPaytoDepositForm>(
        QDialog::Rejected, [&](banking::TCBClientPaytoDepositForm& w, ui::Driver&) {
          // grab() renders the window into a pixmap at once, so the painting falls inside the time
          // without waiting for a paint event.
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        });
    t.start();
    banking::TCBClientPaytoDepositForm w(nullptr);
    fill(w);
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_Open)->UseManualTime()->Unit(benchmark::kMillisecond);

// The measuring loop runs inside the window's handler, so the window is opened once per call and
// its opening is not timed. Each round banks a receipt in the folder itself, leaving fewer
// unbanked ones for later rounds.
void BM_Bank(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<banking::TCBClientPaytoDepositForm>(
      QDialog::Rejected, [&](banking::TCBClientPaytoDepositForm& w, ui::Driver& d) {
        for (auto _ : state) {
          QElapsedTimer t;
          t.start();
          d.click(QStringLiteral("DepositBtn"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          // The next receipt not banked yet, outside the time.
          d.click(QStringLiteral("PaymentsNavigatorPrior"));
        }
      });
  banking::TCBClientPaytoDepositForm w(nullptr);
  fill(w);
  (void)ui::showModal(w);
}
// Manual time is needed because the step to the next receipt lies inside the loop but must not
// count.
BENCHMARK(BM_Bank)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The folder's receipts name invoices it has no debtor rows for.
  return bench::runOverDataFolder(argc, argv, "deposit_bench", makeFolder,
                                  [](const fs::path& folder) {
                                    return testsupport::booksCheck(folder, {.settlements = false});
                                  });
}
