// The receipts window on a company of 100,000 receipts (each with its cash-journal line) of 2,000
// clients and 20,000 invoices, and 5,000 receipts of a second company; offscreen, warm cache:
//   Open:  the window made, activated (on the last receipt, with the total) and painted;
//   Move:  the navigator's Prior or Next: the receipt shown with its lookups, and painted;
//   Save:  a new receipt typed in (not timed) and saved: posted, the list read again on it,
//          shown and painted.
// Times are each round's own (manual time):
//   build/bench/debtors/debtors_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "debtors/CBPay.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReceipts = 100000;  // of company 3
constexpr int kOtherReceipts = 5000;
constexpr int kClients = 2000;
constexpr int kInvoicesPerClient = 10;

using Filler = bench::TableLoader;

std::string client(int k) { return "C" + std::to_string(k); }
// Clients count from 1 and i stays below kInvoicesPerClient, so each client has its own block of
// ten numbers and none repeats: client 1 has 10010 to 10019, client 2000 has 30000 to 30009.
int invoiceOf(int k, int i) { return 10000 + k * kInvoicesPerClient + i; }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  // The seed is fixed, so every run fills the folder with the same rows and times can be compared
  // between runs.
  std::mt19937 rng(52);
  {
    Filler coy(dir, "CBCntrl");
    for (int c : {3, 4}) {
      coy.set("COYCODE", dbf::Value(int64_t(c)));
      coy.set("BUSCODE", "TOT");
      coy.set("BUSNAME", "Totara Drainage");
      coy.set("GSTENABLED", dbf::Value(int64_t(1)));
      coy.set("GSTPERCENT", 15.0);
      coy.set("GSTTYPE", "P");
      coy.append();
    }
    coy.finish();
  }
  {
    Filler acct(dir, "CBAccDet");
    // These must stay the codes that the receipts below draw, 400 + 10 * (0 to 3), and include the
    // 420 that BM_Save types in.
    for (const char* code : {"400", "410", "420", "430"}) {
      acct.set("COYCODE", "3");
      acct.set("ACCTCODE", code);
      acct.set("LINKCODE", "0");
      acct.set("TYPECODE", "INC");
      acct.set("DESCR", std::string("Sales ") + code);
      acct.set("GSTAPPLIES", dbf::Value(int64_t(1)));
      acct.append();
    }
    acct.finish();
  }
  Filler clients(dir, "Clients");
  Filler ledger(dir, "Cliledg");
  Filler inv(dir, "CBInvoice");
  Filler deb(dir, "Debtors");
  for (int k = 1; k <= kClients; ++k) {
    const std::string key = client(k) + "-3";
    bench::setClient(clients, client(k), "3", k);
    clients.set("CANBILL", dbf::Value(int64_t(1)));
    // The same 51 for every client (100000 / 2000 + 1): the average share of the receipts plus
    // one, not a count of the client's own, which are drawn at random.
    clients.set("PAYREF", dbf::Value(int64_t(kReceipts / kClients + 1)));
    clients.append();
    bench::setClientKeys(ledger, client(k), "3");
    ledger.append();
    for (int i = 0; i < kInvoicesPerClient; ++i) {
      const std::string no = std::to_string(invoiceOf(k, i));
      inv.set("INVOICENO", no);
      bench::setClientKeys(inv, client(k), "3");
      inv.set("INVCLICOY", no + "-" + key);
      inv.set("DESC", "Drainage, invoice " + no);
      inv.set("INVAMOUNT", 5000.0);
      inv.append();
      // The number is stored as an integer here but as text in CBInvoice; the two rows of an
      // invoice share the key text, such as 10010-C1-3.
      deb.set("INVOICENO", dbf::Value(int64_t(invoiceOf(k, i))));
      bench::setClientKeys(deb, client(k), "3");
      deb.set("INVCLILNK", no + "-" + key);
      deb.set("AMOUNT", 5000.0);
      deb.append();
    }
  }
  clients.finish();
  ledger.finish();
  inv.finish();
  deb.finish();

  Filler rec(dir, "Tranjou");
  Filler line(dir, "CBActTr");
  const int32_t day0 = dbf::julianFromYmd(2024, 4, 1);
  // Writes receipt n and its cash-journal line as a pair, joined by ref, which is REF in the one
  // and SRCHCODE in the other. The client, invoice and account are random, but the invoice is one
  // of that client's own.
  auto add = [&](const std::string& coy, int n) {
    const int k = 1 + int(rng() % kClients);
    const std::string no = std::to_string(invoiceOf(k, int(rng() % kInvoicesPerClient)));
    const std::string acct = std::to_string(400 + 10 * int(rng() % 4));
    // Ends in n, so no two receipts of a company share a reference even for the same client,
    // account and invoice: C7-420-10073-12 is receipt 12.
    const std::string ref = client(k) + "-" + acct + "-" + no + "-" + std::to_string(n);
    // Drawn in whole cents, from 10.00 to 509.99.
    const double amount = double(1000 + rng() % 50000) / 100.0;
    const dbf::Date day{day0 + int32_t(rng() % 1000)};
    bench::setReceipt(rec, client(k), coy, "C", day, amount);
    rec.set("LINKCODE", "0");
    rec.set("INVOICENO", no);
    rec.set("REF", ref);
    rec.set("BANKLINK", "0-0-0");
    rec.set("BNKTRNLNK", "0-0-0");
    rec.set("ACCTCODE", acct);
    rec.set("NARRATIVE", "Payment for  Drainage, invoice " + no);
    // The tax inside an amount that includes 15 % is 3/23 of it, cut down to the cent: 115.00
    // gives 11500 * 3 / 23 = 1500, so 15.00.
    rec.set("GSTAMT", double(int64_t(amount * 100) * 3 / 23) / 100.0);
    rec.set("PAYMETHOD", "DC");
    rec.append();
    line.set("TRANNUM", dbf::Value(int64_t(n)));
    line.set("COYCODE", coy);
    line.set("REF", std::to_string(n));
    line.set("SRCHCODE", ref);
    line.set("CLIENTCODE", client(k));
    line.set("TRANTYPE", "I");
    line.set("GSTTYPE", "N");
    line.set("LINKCODE", "0");
    line.set("FULLCODE", "0-" + acct);
    line.set("ACCTCODE", acct);
    line.set("DESC", "Invoice No. " + no);
    line.set("TRANDATE", day);
    line.set("AMOUNT", amount);
    line.set("BUSAMT", amount);
    line.set("REASON", "PAY");
    line.append();
  };
  // Company 3 draws from the generator first, so changing kOtherReceipts leaves its rows as they
  // were.
  for (int n = 1; n <= kReceipts; ++n) add("3", n);
  for (int n = 1; n <= kOtherReceipts; ++n) add("4", n);
  rec.finish();
  line.finish();
}

// Ends the whole program, so a run that strays from its script reports no time for the wrong work.
[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The handler has to be registered before showModal, which holds control until the window closes.
// It reads the timer that is started just before the window's constructor, so making, showing and
// painting count, while closing and destroying the window do not.
void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<debtors::TPaymentsForm>(QDialog::Rejected,
                                                [&](debtors::TPaymentsForm& w, ui::Driver&) {
                                                  // Draws the window into a pixmap at once, so the
                                                  // painting falls inside the time although nothing
                                                  // reaches a screen.
                                                  const QPixmap painted = w.grab();
                                                  state.SetIterationTime(seconds(t));
                                                  benchmark::DoNotOptimize(painted);
                                                });
    t.start();
    debtors::TPaymentsForm w(nullptr);
    w.iCoyCode = 3;
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_Open)->UseManualTime()->Unit(benchmark::kMillisecond);

// The benchmark loop runs inside the handler of a single open window, so making and activating it
// is never part of a round.
void BM_Move(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<debtors::TPaymentsForm>(
      QDialog::Rejected, [&](debtors::TPaymentsForm& w, ui::Driver& d) {
        // The window opens on the last receipt, so the first move has to be Prior. Alternating
        // then keeps to the last two receipts, however many rounds are run, and never reaches an
        // end of the list where a click would move nothing.
        bool back = true;
        for (auto _ : state) {
          QElapsedTimer t;
          t.start();
          d.click(back ? QStringLiteral("PaymentsNavigatorPrior")
                       : QStringLiteral("PaymentsNavigatorNext"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          back = !back;
        }
      });
  debtors::TPaymentsForm w(nullptr);
  w.iCoyCode = 3;
  (void)ui::showModal(w);
}
BENCHMARK(BM_Move)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<debtors::TPaymentsForm>(
      QDialog::Rejected, [&](debtors::TPaymentsForm& w, ui::Driver& d) {
        int k = 0;
        for (auto _ : state) {
          state.PauseTiming();
          ++k;
          d.click(QStringLiteral("AddBtn"));
          // The client and the invoice below use the same 1 + k % kClients, so the invoice belongs
          // to the client. Round 1 takes C2 with invoice 10021; round 2000 wraps to C1 with 10010.
          d.setText(QStringLiteral("CodeEdit"), QString::fromStdString(client(1 + k % kClients)));
          d.setText(QStringLiteral("InvoiceEdit"),
                    QString::number(invoiceOf(1 + k % kClients, k % kInvoicesPerClient)));
          d.setText(QStringLiteral("AcctEdit"), QStringLiteral("420"));
          d.setText(QStringLiteral("AmountEdit"), QStringLiteral("12.50"));
          state.ResumeTiming();
          // Started only after the typing, so the round's time is the click on Save and the
          // painting.
          QElapsedTimer t;
          t.start();
          d.click(QStringLiteral("SaveBtn"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  debtors::TPaymentsForm w(nullptr);
  w.iCoyCode = 3;
  (void)ui::showModal(w);
}
// Benchmarks run in the order of registration by default. This one adds a receipt to the shared
// folder each round, so it stays last, after Open and Move have measured the folder as it was
// made.
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The folder's invoices are headers without lines, numbered without the counter, and its receipts
  // were written without moving their invoices' and clients' totals.
  return bench::runOverDataFolder(
      argc, argv, "debtors_bench", makeFolder, [](const fs::path& folder) {
        // Each false answers to something makeFolder leaves out, so change the two together. The
        // debtors check is not switched off here, as it is in the receipts bench, because every
        // debtor row has its invoice header.
        return testsupport::booksCheck(
            folder, {.lines = false, .numbers = false, .settlements = false, .ledgers = false});
      });
}
