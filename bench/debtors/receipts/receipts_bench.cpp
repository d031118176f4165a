// The receipts window's satellites on company 3 of 100,000 debtor rows (5,000 clients with 20
// invoices each, a third of them unpaid) and 100,000 receipts (each with its cash-journal line);
// offscreen, warm cache:
//   UnpaidOpen:     the unpaid invoice list made, activated on all unpaid rows and painted;
//   UnpaidKeystroke: one letter more or less in "Last name/Company": the client found and its
//                   rows shown, painted;
//   ReceiptsOpen:   the receipts list made, activated on every receipt by client and painted;
//   ReceiptsKeystroke: one letter more or less in "Client Code :": the name looked up, painted;
//   ReceiptsList:   "List" for one client, painted;
//   Bank:           "Deposit" in the banking window: the receipt banked, the receipts window
//                   showing it again, painted.
// Times are each round's own (manual time):
//   build/bench/debtors/receipts/receipts_bench --benchmark_repetitions=5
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
#include "debtors/CBBnkPay.h"
#include "debtors/CBCliPayments.h"
#include "debtors/CBPay.h"
#include "debtors/CBUpInv.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = 5000;
constexpr int kInvoicesPerClient = 20;  // 100,000 debtor rows
constexpr int kReceipts = 100000;

using Filler = bench::TableLoader;

std::string client(int k) { return "C" + std::to_string(k); }
std::string lastName(int k) { return "Surname" + std::to_string(k); }
int invoiceOf(int k, int i) { return 10000 + k * kInvoicesPerClient + i; }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(53);
  {
    Filler coy(dir, "CBCntrl");
    coy.set("COYCODE", dbf::Value(int64_t(3)));
    coy.set("BUSCODE", "TOT");
    coy.set("BUSNAME", "Totara Drainage");
    coy.set("GSTENABLED", dbf::Value(int64_t(1)));
    coy.set("GSTPERCENT", 15.0);
    coy.set("GSTTYPE", "P");
    coy.append();
    coy.finish();
  }
  {
    Filler acct(dir, "CBAccDet");
    acct.set("COYCODE", "3");
    acct.set("ACCTCODE", "420");
    acct.set("LINKCODE", "0");
    acct.set("TYPECODE", "INC");
    acct.set("DESCR", "Sales");
    acct.set("GSTAPPLIES", dbf::Value(int64_t(1)));
    acct.append();
    acct.finish();
  }
  {
    Filler bank(dir, "CBBnkAct");
    bank.set("COYCODE", "3");
    bank.set("BANKCODE", "0102");
    bank.set("ACCTNO", "555001");
    bank.set("BANKLINK", "3-0102-555001");
    bank.set("DESC", "Cheque account");
    bank.set("LASTREFNO", dbf::Value(int64_t(9)));
    bank.append();
    bank.finish();
  }
  Filler clients(dir, "Clients");
  Filler deb(dir, "Debtors");
  const int32_t day0 = dbf::julianFromYmd(2024, 4, 1);
  for (int k = 1; k <= kClients; ++k) {
    const std::string key = client(k) + "-3";
    bench::setClient(clients, client(k), "3", k);
    clients.set("LNAME", lastName(k));
    clients.set("CANBILL", dbf::Value(int64_t(1)));
    clients.append();
    for (int i = 0; i < kInvoicesPerClient; ++i) {
      const std::string no = std::to_string(invoiceOf(k, i));
      deb.set("INVOICENO", dbf::Value(int64_t(invoiceOf(k, i))));
      deb.set("CLICODE", client(k));
      deb.set("CLIENTCOY", key);
      deb.set("COYCODE", "3");
      deb.set("INVCLILNK", no + "-" + key);
      deb.set("ENTRYDATE", dbf::Date{day0 + int32_t(rng() % 1000)});
      deb.set("DUEDATE", dbf::Date{day0 + int32_t(rng() % 1000)});
      deb.set("AMOUNT", 500.0);
      deb.set("AMTPAID", i % 3 == 0 ? 200.0 : 500.0);
      deb.append();
    }
  }
  clients.finish();
  deb.finish();

  Filler rec(dir, "Tranjou");
  Filler line(dir, "CBActTr");
  for (int n = 1; n <= kReceipts; ++n) {
    const int k = 1 + int(rng() % kClients);
    const std::string no = std::to_string(invoiceOf(k, int(rng() % kInvoicesPerClient)));
    const std::string ref = client(k) + "-420-" + no + "-" + std::to_string(n);
    const double amount = double(1000 + rng() % 50000) / 100.0;
    const dbf::Date day{day0 + int32_t(rng() % 1000)};
    rec.set("CLICODE", client(k));
    rec.set("COYCODE", "3");
    rec.set("LINKCODE", "0");
    rec.set("CLIENTCOY", client(k) + "-3");
    rec.set("INVOICENO", no);
    rec.set("PAYEE", "C");
    rec.set("REF", ref);
    rec.set("BANKLINK", "0-0-0");
    rec.set("BNKTRNLNK", "0-0-0");
    rec.set("ACCTCODE", "420");
    rec.set("NARRATIVE", "Payment for invoice " + no);
    rec.set("PAY_DATE", day);
    rec.set("AMOUNT", amount);
    rec.set("PAYMETHOD", "DC");
    rec.append();
    line.set("TRANNUM", dbf::Value(int64_t(n)));
    line.set("COYCODE", "3");
    line.set("REF", std::to_string(n));
    line.set("SRCHCODE", ref);
    line.set("CLIENTCODE", client(k));
    line.set("TRANTYPE", "I");
    line.set("GSTTYPE", "N");
    line.set("LINKCODE", "0");
    line.set("FULLCODE", "0-420");
    line.set("ACCTCODE", "420");
    line.set("BNKLINKNO", "0-0-0");
    line.set("BNKTRNLNK", "0-0-0");
    line.set("TRANDATE", day);
    line.set("AMOUNT", amount);
    line.set("BUSAMT", amount);
    line.set("REASON", "PAY");
    line.append();
  }
  rec.finish();
  line.finish();
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// A list made, activated on its opening rows and painted.
template <class List>
void openList(benchmark::State& state) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<List>(QDialog::Rejected, [&](List& w, ui::Driver&) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    List w(nullptr);
    w.iCoyCode = 3;
    (void)ui::showModal(w);
  }
}

// One letter typed or taken back in `edit`, after `stem`, and the list painted.
template <class List>
void keystroke(benchmark::State& state, const char* edit, const QString& stem,
               const char* button = nullptr) {
  ui::Script script(scriptFailed);
  script.expectWindow<List>(QDialog::Rejected, [&](List& w, ui::Driver& d) {
    d.setText(QString::fromLatin1(edit), stem);
    int k = 0;
    for (auto _ : state) {
      const QString text = stem + QString::number(1 + (k++ % 9));
      QElapsedTimer t;
      t.start();
      d.setText(QString::fromLatin1(edit), text);
      if (button) d.click(QString::fromLatin1(button));
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    }
  });
  List w(nullptr);
  w.iCoyCode = 3;
  (void)ui::showModal(w);
}

void BM_UnpaidOpen(benchmark::State& state) { openList<debtors::TCoyUnpaidInvoiceListForm>(state); }
BENCHMARK(BM_UnpaidOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnpaidKeystroke(benchmark::State& state) {
  keystroke<debtors::TCoyUnpaidInvoiceListForm>(state, "LNameEdit", QStringLiteral("Surname12"));
}
BENCHMARK(BM_UnpaidKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReceiptsOpen(benchmark::State& state) { openList<debtors::TPaymentsListForm>(state); }
BENCHMARK(BM_ReceiptsOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReceiptsKeystroke(benchmark::State& state) {
  keystroke<debtors::TPaymentsListForm>(state, "CliCodeEdit", QStringLiteral("C12"));
}
BENCHMARK(BM_ReceiptsKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReceiptsList(benchmark::State& state) {
  keystroke<debtors::TPaymentsListForm>(state, "CliCodeEdit", QStringLiteral("C12"), "ListBtn");
}
BENCHMARK(BM_ReceiptsList)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Bank(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<debtors::TPaymentsForm>(
      QDialog::Rejected, [&](debtors::TPaymentsForm& w, ui::Driver& d) {
        for (auto _ : state) {
          state.PauseTiming();
          // Back to a receipt not banked yet (an earlier run banked the last ones).
          do d.click(QStringLiteral("PaymentsNavigatorPrior"));
          while (!d.isEnabled(QStringLiteral("DepositBtn")));
          QElapsedTimer t;
          script.expectWindow<debtors::TBankPaymentForm>(
              [&](debtors::TBankPaymentForm&, ui::Driver& b) {
                t.start();
                b.click(QStringLiteral("DepositBtn"));
              });
          state.ResumeTiming();
          d.click(QStringLiteral("DepositBtn"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  debtors::TPaymentsForm w(nullptr);
  w.iCoyCode = 3;
  (void)ui::showModal(w);
}
BENCHMARK(BM_Bank)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The folder's debtor rows have no headers and its receipts were written without moving their
  // invoices' totals.
  return bench::runOverDataFolder(
      argc, argv, "receipts_bench", makeFolder, [](const fs::path& folder) {
        return testsupport::booksCheck(folder, {.debtors = false, .settlements = false});
      });
}
