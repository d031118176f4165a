// The billing window on a company of 20,000 clients with 100,000 invoices, 1,000,000 invoice
// lines (ten each, line n of every invoice before line n + 1 of any, so an invoice's lines lie
// far apart), a debtor row per invoice and a contact link on every tenth; one client holds 1,000
// of the invoices. Offscreen, warm cache; times are each round's own (manual time):
//   BillingOpen:      the window made, activated on the busy client (its first invoice with its
//                     lines, debtor row, contact and paid state) and painted; arg 1 opens with no
//                     preset, on the company's first client;
//   BillingNext:      the invoice navigator's next: the next invoice with its lines, debtor row,
//                     contact and paid state, painted;
//   LastNameKeystroke: one change of "Last name :": the search run and the client it finds shown
//                     with its first invoice, painted.
//   build/bench/invoicing/billing/billing_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (about a minute).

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
#include "invoicing/CBBillInv.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = 20000;
constexpr int kInvoices = 100000;
constexpr int kBusyInvoices = 1000;  // of the first client, every hundredth invoice
constexpr int kLinesEach = 10;

using Filler = bench::TableLoader;

std::string clientCode(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "K%05d", n);
  return b;
}

const char* const kSurnames[] = {"Kauri",  "Taurima", "Ngata",  "Smith",    "Williams",
                                 "Brown",  "Wilson",  "Taylor", "Anderson", "Thompson",
                                 "Walker", "Harris",  "Martin", "Tane",     "Parata",
                                 "Aurora", "Clarke",  "Young",  "King",     "Mitchell"};
const char* const kWords[] = {"Spouting", "Hot water",  "Drainage", "Roof repair", "Gas fitting",
                              "Pipes",    "Tap washer", "Cylinder", "Valve",       "Labour"};

// The client of invoice `i` (1-based).
int invoiceClient(int i, std::mt19937& rng) {
  return i % (kInvoices / kBusyInvoices) == 0 ? 1 : 2 + int(rng() % (kClients - 1));
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(43);
  {
    Filler c(dir, "CBCntrl");
    c.set("COYCODE", int64_t(1));
    c.set("BUSNAME", "Kowhai Plumbing");
    c.set("BUSCODE", "KP");
    c.set("GSTENABLED", int64_t(1));
    c.set("GSTPERCENT", 15.0);
    c.set("LASTINV", int64_t(kInvoices));
    c.append();
    c.finish();
  }
  {
    Filler cl(dir, "Clients");
    Filler w(dir, "Cliwip");
    Filler l(dir, "Cliledg");
    Filler ct(dir, "Contacts");
    for (int n = 1; n <= kClients; ++n) {
      const std::string code = clientCode(n);
      const std::string last = std::string(kSurnames[rng() % 20]) + " " + std::to_string(n);
      cl.set("CLICODE", code);
      cl.set("COYCODE", "1");
      cl.set("CLIENTCOY", code + "-1");
      cl.set("FNAME", "Mere");
      cl.set("LNAME", last);
      cl.set("FULLNAME", "Mere " + last);
      cl.set("OPEN", int64_t(1));
      cl.set("CANBILL", int64_t(1));
      cl.append();
      w.set("CLICODE", code);
      w.set("COYCODE", "1");
      w.set("CLIENTCOY", code + "-1");
      w.set("POSTADDR1", std::to_string(n % 300 + 1) + " Main Road");
      w.set("POSTADDR3", "Wellington");
      w.set("POSTZONE", "6011");
      w.append();
      l.set("CLICODE", code);
      l.set("COYCODE", "1");
      l.set("CLIENTCOY", code + "-1");
      l.append();
      ct.set("COYCODE", int64_t(1));
      ct.set("CLICODE", code);
      ct.set("CLIENTCOY", code + "-1");
      ct.set("CONTCODE", "C1");
      ct.set("FIRSTNAME", "Hone");
      ct.set("LASTNAME", last);
      ct.append();
    }
    cl.finish();
    w.finish();
    l.finish();
    ct.finish();
  }
  std::vector<int> clientOf(kInvoices + 1);
  {
    Filler h(dir, "CBInvoice");
    Filler d(dir, "Debtors");
    Filler con(dir, "CBInvCon");
    const int32_t day0 = dbf::julianFromYmd(2022, 4, 1);
    for (int i = 1; i <= kInvoices; ++i) {
      const int client = clientOf[i] = invoiceClient(i, rng);
      const std::string code = clientCode(client);
      const std::string number = std::to_string(i);
      const std::string key = number + "-" + code + "-1";
      const int32_t day = day0 + i / 100;
      const double total = double(rng() % 200000) / 100.0;
      const double gst = double(int64_t(total * 100) * 3 / 23) / 100.0;
      h.set("INVOICENO", number);
      h.set("CLICODE", code);
      h.set("COYCODE", "1");
      h.set("CLIENTCOY", code + "-1");
      h.set("INVCLICOY", key);
      h.set("LINKCODE", "0-0");
      h.set("CLIJOBNO", "PO-" + number);
      h.set("INVDATE", dbf::Date{day});
      h.set("DUEDATE", dbf::Date{day + 30});
      h.set("DESC", std::string(kWords[rng() % 10]) + " at the house");
      h.set("INVAMOUNT", total);
      h.set("INVGST", gst);
      h.set("HASDETAILS", int64_t(1));
      h.set("STATUS", "U");
      h.append();
      d.set("INVOICENO", int64_t(i));
      d.set("CLICODE", code);
      d.set("CLIENTCOY", code + "-1");
      d.set("COYCODE", "1");
      d.set("INVCLILNK", key);
      d.set("ENTRYDATE", dbf::Date{day});
      d.set("DUEDATE", dbf::Date{day + 30});
      d.set("AMOUNT", total);
      d.set("GSTAMOUNT", gst);
      d.set("MINUSGST", total - gst);
      d.set("AMTPAID", rng() % 2 ? total : 0.0);
      d.append();
      if (i % 10 == 0) {
        con.set("COYCODE", int64_t(1));
        con.set("CLICODE", code);
        con.set("CONCODE", "C1");
        con.set("INVNUM", number);
        con.set("INVCLIENT", number + "-" + code);
        con.set("CLIENTCOY", code + "-1");
        con.append();
      }
    }
    h.finish();
    d.finish();
    con.finish();
  }
  {
    Filler l(dir, "InvDetail");
    for (int n = 1; n <= kLinesEach; ++n) {
      for (int i = 1; i <= kInvoices; ++i) {
        const std::string code = clientCode(clientOf[size_t(i)]);
        const std::string number = std::to_string(i);
        const double amount = double(rng() % 20000) / 100.0;
        l.set("CLICODE", code);
        l.set("INVLINENUM", int64_t(n));
        l.set("LINEITEM", "each");
        l.set("LINEAMT", amount);
        l.set("LINEUNITS", 1.0);
        l.set("LINEGST", double(int64_t(amount * 100) * 3 / 23) / 100.0);
        l.set("LINEDESC", std::string(kWords[rng() % 10]) + ", line " + std::to_string(n));
        l.set("INVNUM", number);
        l.set("COYCODE", int64_t(1));
        l.set("INVCLICOY", number + "-" + code + "-1");
        l.append();
      }
    }
    l.finish();
  }
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_BillingOpen(benchmark::State& state) {
  const bool preset = state.range(0) == 0;
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<invoicing::TBillingForm>(QDialog::Rejected,
                                                 [&](invoicing::TBillingForm& w) {
                                                   const QPixmap painted = w.grab();
                                                   state.SetIterationTime(seconds(t));
                                                   benchmark::DoNotOptimize(painted);
                                                 });
    t.start();
    invoicing::TBillingForm w(nullptr);
    w.iCoyCode = 1;
    if (preset) w.sClientCode = QString::fromStdString(clientCode(1));
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_BillingOpen)
    ->ArgName("no_preset")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BillingNext(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<invoicing::TBillingForm>(
      QDialog::Rejected, [&](invoicing::TBillingForm& w, ui::Driver& d) {
        int shown = 1;
        for (auto _ : state) {
          if (shown == kBusyInvoices) {  // back to the first, untimed
            state.PauseTiming();
            d.click(QStringLiteral("DBNavigator3First"));
            shown = 1;
            state.ResumeTiming();
          }
          QElapsedTimer t;
          t.start();
          d.click(QStringLiteral("DBNavigator3Next"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          ++shown;
        }
      });
  invoicing::TBillingForm w(nullptr);
  w.iCoyCode = 1;
  w.sClientCode = QString::fromStdString(clientCode(1));
  (void)ui::showModal(w);
}
BENCHMARK(BM_BillingNext)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LastNameKeystroke(benchmark::State& state) {
  // What a user types, a key at a time, then takes back: each finds another client.
  const QStringList typed{"t", "ta", "tau", "taur", "tau", "ta", "w", "wi", "wil"};
  ui::Script script(scriptFailed);
  script.expectWindow<invoicing::TBillingForm>(
      QDialog::Rejected, [&](invoicing::TBillingForm& w, ui::Driver& d) {
        int i = 0;
        for (auto _ : state) {
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("LastNameEdit"), typed[i++ % typed.size()]);
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  invoicing::TBillingForm w(nullptr);
  w.iCoyCode = 1;
  (void)ui::showModal(w);
}
BENCHMARK(BM_LastNameKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "billing_bench", makeFolder);
}
