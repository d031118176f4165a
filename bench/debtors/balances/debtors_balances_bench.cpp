// The client balance and client payments reports on a company of 10,000 clients with 100,000
// invoices (debtor rows and headers) and 100,000 receipts, a credit note and a refund cheque for
// every tenth client, besides a second company's 10,000 debtor rows, warm cache. What Preview
// does before the report shows: its first page.
//   AllClientsBalanceFirstPage: every client, invoices entered in the last year;
//   PaymentsFirstPage:          every client, invoices due in the last year;
//   OneClientBalance:           one client's whole report;
//   AllClientsBalanceAllPages:  every page of the all-clients report, as print or export reads it.
//   build/bench/debtors/balances/debtors_balances_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDate>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "debtors/CBClBalRpt.h"
#include "debtors/ClPayRpt.h"
#include "debtors/DebtRpt.h"
#include "report/renderer.h"
#include "support/data_folder.h"

namespace {

namespace fs = std::filesystem;

// Measures how long the client balance and client payments reports take to give their first page,
// one client's full report, and every page for all clients. makeFolder loads clients, invoices
// with their headers, receipts, notes and refund cheques. Each benchmark then fills in a report
// choice, hands it to a new report form and renders it. The reports only read, so no clean-up is
// needed between iterations.
constexpr int kClients = 10000;
constexpr int kInvoices = 100000;
constexpr int kReceipts = 100000;
constexpr int kOtherInvoices = 10000;  // of company 2

using bench::clientCode;

// The fixed seed gives the same rows in every run. The draws follow one another through all the
// tables, so a change to one of them shifts the data that comes after it.
void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(57);
  const int32_t day0 = dbf::julianFromYmd(2025, 1, 1);
  auto day = [&rng, day0] { return dbf::Date{day0 + int32_t(rng() % 560)}; };
  auto money = [&rng] { return double(rng() % 200000) / 100.0; };
  {
    bench::TableLoader c(dir, "Clients");
    for (int n = 0; n < kClients; ++n) {
      bench::setClient(c, clientCode(n), "1", n);
      c.set("OPEN", dbf::Value(int64_t(1)));
      c.append();
    }
    c.finish();
  }
  {
    bench::TableLoader d(dir, "Debtors");
    // Both tables are filled in one loop, since each debtor row needs a header with the same
    // number, client and company.
    bench::TableLoader h(dir, "CBInvoice");
    for (int i = 0; i < kInvoices + kOtherInvoices; ++i) {
      const std::string coy = i < kInvoices ? "1" : "2";
      const std::string cli = clientCode(int(rng() % kClients));
      const std::string no = std::to_string(1000 + i);
      // Number, client and company joined by dashes. The same string goes into INVCLILNK here and
      // INVCLICOY in the header, and the two must stay equal for the rows to match.
      const std::string link = no + "-" + cli + "-" + coy;
      const dbf::Date entered = day();
      d.set("INVOICENO", int64_t(1000 + i));
      bench::setClientKeys(d, cli, coy);
      d.set("INVCLILNK", link);
      d.set("ENTRYDATE", entered);
      // Due dates trail entry dates by 20 days, so selecting by one or the other gives different
      // invoices. One entered on 2025-06-11 falls due on 2025-07-01, inside the range of
      // lastYear() by due date but not by entry date.
      d.set("DUEDATE", dbf::Date{entered.jd + 20});
      d.set("AMOUNT", money());
      d.append();
      h.set("INVOICENO", no);
      bench::setClientKeys(h, cli, coy);
      h.set("INVCLICOY", link);
      h.set("DESC", "Invoice " + no);
      h.append();
    }
    d.finish();
    h.finish();
  }
  {
    bench::TableLoader t(dir, "Tranjou");
    for (int i = 0; i < kReceipts; ++i) {
      const std::string cli = clientCode(int(rng() % kClients));
      // Gives numbers from 1000 to 100999, which are company 1's invoices only. The client is
      // drawn separately, so a receipt may name an invoice of another client.
      const std::string invoice = std::to_string(1000 + rng() % kInvoices);
      const dbf::Date paid = day();
      bench::setReceipt(t, cli, "1", i % 40 ? "C" : "S", paid, money());
      t.set("INVOICENO", invoice);
      t.append();
    }
    t.finish();
  }
  {
    bench::TableLoader n(dir, "CBNotes");
    bench::TableLoader c(dir, "CBChhdr");
    bench::TableLoader q(dir, "CBChqDet");
    // Steps through clients 0, 10, 20 and so on, 1,000 in all, giving each a note, a cheque header
    // and a cheque detail line.
    for (int i = 0; i < kClients; i += 10) {
      const std::string cli = clientCode(i);
      bench::setClientKeys(n, cli, "1");
      // Since i is a multiple of 10, the kinds alternate: client 10 gets CR, client 20 gets DR.
      n.set("CRDR", i % 20 ? "CR" : "DR");
      n.set("CRDRAMOUNT", money());
      n.set("CRDR_DATE", day());
      n.set("DESC", "Note for " + cli);
      n.append();
      // Header and detail line carry the same link, and the client's number in it keeps the links
      // distinct.
      const std::string link = "BNZ-01-" + std::to_string(i) + "-1";
      c.set("CLICODE", cli);
      c.set("COYCODE", "1");
      c.set("CHEQUENO", std::to_string(i));
      c.set("CHQSUPLNK", link);
      c.set("CHQDATE", day());
      c.set("AMOUNT", money());
      c.append();
      q.set("CHQSUPLNK", link);
      q.set("NARRATIVE", "Refund to " + cli);
      q.append();
    }
    n.finish();
    c.finish();
    q.finish();
  }
}

// The year from 1 July 2025 to 30 June 2026 lies inside the 560 days of data, with rows on both
// sides, so the date limits really leave something out. One-client fields are not set here;
// BM_OneClientBalance adds them.
debtors::ClientReportChoice lastYear() {
  debtors::ClientReportChoice c;
  c.iCoyCode = 1;
  c.bUseFrom = true;
  c.dFromDate = QDate(2025, 7, 1);
  c.dToDate = QDate(2026, 6, 30);
  return c;
}

template <class L>
void firstPage(benchmark::State& state, const debtors::ClientReportChoice& choice) {
  size_t items = 0;
  for (auto _ : state) {
    // The report is built anew in each pass, so nothing it has loaded carries over to the next.
    // The choice must be in place before the renderer is made.
    L report;
    report.choice = choice;
    report::PageRenderer pages(report);
    // Only one page is asked for, and the renderer is then dropped, as the later pages are not
    // part of this measurement.
    items = pages.nextPage()->items.size();
  }
  state.counters["items"] = double(items);
}

void BM_AllClientsBalanceFirstPage(benchmark::State& state) {
  firstPage<debtors::TClientBalancesForm>(state, lastYear());
}
BENCHMARK(BM_AllClientsBalanceFirstPage)->Unit(benchmark::kMillisecond);

void BM_PaymentsFirstPage(benchmark::State& state) {
  firstPage<debtors::TClientPaymentsForm>(state, lastYear());
}
BENCHMARK(BM_PaymentsFirstPage)->Unit(benchmark::kMillisecond);

void BM_OneClientBalance(benchmark::State& state) {
  debtors::ClientReportChoice c = lastYear();
  c.bOneClient = true;
  // Client 4321 is among the 10,000 loaded. It is not a multiple of 10, so it has no note or
  // refund cheque, and its report rests on invoices and receipts.
  c.sCliCode = QString::fromStdString(clientCode(4321));
  size_t pages = 0;
  for (auto _ : state) {
    debtors::TDebtorsBalanceForm report;
    report.choice = c;
    // render() goes through the whole report, unlike firstPage(), and the page count shows how
    // much work that was.
    pages = report::render(report).pages.size();
  }
  state.counters["pages"] = double(pages);
}
BENCHMARK(BM_OneClientBalance)->Unit(benchmark::kMillisecond);

void BM_AllClientsBalanceAllPages(benchmark::State& state) {
  size_t pages = 0;
  for (auto _ : state) {
    debtors::TClientBalancesForm report;
    report.choice = lastYear();
    pages = report::render(report).pages.size();
  }
  state.counters["pages"] = double(pages);
}
// Held to a single iteration because one pass already renders every client's pages.
BENCHMARK(BM_AllClientsBalanceAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// makeFolder is handed over as a function, not called here, so that the helper can supply the
// folder to fill.
int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "debtors_balances_bench", makeFolder);
}
