// The supplier pickers on a company of 20,000 suppliers (and 1,000 of a second company), one of
// them with 5,000 invoices among 25,000, offscreen, warm cache:
//   PickerOpen:       the supplier picker made, activated (every supplier of the company listed in
//                     code order) and painted;
//   PickerKeystroke:  one change of a search box: the list run again and painted. Arg 0 types in
//                     'Search by Code :', 1 in 'Search by Coy Name : ' (both match anywhere, so
//                     every row of the company is read);
//   ChargesOpen:      the invoice picker opened on the supplier with 5,000 invoices, painted;
//   MaintenanceOpen:  supplier maintenance opened on the company, its first supplier shown;
//   SupChargesOpen:   the supplier charges window opened on the supplier with 5,000 invoices and
//                     their 50,000 lines (10 each, spread over the file as entered), painted;
//   SupChargesNext:   its header navigator's next: the next invoice with its lines, painted.
// Times are each round's own (manual time):
//   build/bench/suppliers/suppliers_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/schema/schema.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/date.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "suppliers/CBAESup.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/CBSupCha.h"
#include "suppliers/CBSupVu.h"
#include "support/data_folder.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSuppliers = 20000;      // of company 1
constexpr int kOtherSuppliers = 1000;  // of company 2
constexpr int kBusyInvoices = 5000;    // of one supplier
constexpr int kBusySupplier = 10000;   // its number
constexpr int kOtherInvoices = 20000;  // one each for other suppliers of company 1
constexpr int kLinesEach = 10;         // lines of each invoice of the busy supplier

using Filler = bench::TableLoader;

std::string supplierCode(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "S%05d", n);
  return b;
}

const char* const kWords[] = {"Hardware", "Timber", "Plumbing", "Electrical", "Paint",
                              "Roofing",  "Glass",  "Concrete", "Steel",      "Fixings"};
const char* const kTowns[] = {"Wellington", "Auckland", "Christchurch", "Hamilton", "Dunedin"};

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(41);
  {
    // Added in no particular order, as years of use leave them.
    std::vector<std::pair<int, int>> suppliers;  // company, number
    for (int n = 1; n <= kSuppliers; ++n) suppliers.emplace_back(1, n);
    for (int n = 1; n <= kOtherSuppliers; ++n) suppliers.emplace_back(2, n);
    std::shuffle(suppliers.begin(), suppliers.end(), rng);
    Filler s(dir, "CBSupp");
    for (const auto& [coy, n] : suppliers) {
      const std::string code = supplierCode(n);
      s.set("SUPPCODE", code);
      s.set("COYNO", int64_t(coy));
      s.set("SUPPCOY", std::to_string(coy) + "-" + code);
      s.set("BUSNAME", std::string(kWords[rng() % 10]) + " " + kWords[rng() % 10] + " " +
                           std::to_string(n) + " Ltd");
      s.set("CONFNAME", std::string("Mere"));
      s.set("CONLNAME", std::string("Rata"));
      s.set("FULLNAME", std::string("Mere  Rata"));
      s.set("DESCR", std::string("Trade account"));
      s.set("PHY_ADDR1", std::to_string(n % 300 + 1) + " Main Road");
      s.set("PHY_ADDR3", std::string(kTowns[rng() % 5]));
      s.set("PHONENO", "04 555 " + std::to_string(1000 + n % 9000));
      s.set("EMAIL", "sales@" + code + ".co.nz");
      s.set("GSTREG", int64_t(1));
      s.set("SUPTRNO", std::string("0"));
      s.append();
    }
    s.finish();
  }
  {
    Filler c(dir, "Creditors");
    const int32_t day0 = dbf::julianFromYmd(2022, 4, 1);
    auto invoice = [&](int supplier, int number) {
      const std::string code = supplierCode(supplier);
      const std::string inv = "INV" + std::to_string(number);
      const int32_t entry = day0 + int32_t(rng() % 1000);
      const int64_t cents = int64_t(rng() % 100000);
      const double amount = double(cents) / 100.0;
      c.set("COYCODE", std::string("1"));
      c.set("INVOICENO", inv);
      c.set("SUPPCODE", code);
      c.set("SUPPCOY", "1-" + code);
      c.set("INVSUPCOY", inv + "-" + code + "-1");
      c.set("SUPTRNO", std::to_string(number));
      c.set("DESC", std::string("Materials for job ") + std::to_string(number));
      c.set("ENTRYDATE", dbf::Date{entry});
      c.set("DUEDATE", dbf::Date{entry + 20});
      c.set("AMOUNT", amount);
      c.set("BUSAMT", amount);
      c.set("GSTAMOUNT", double(cents * 3 / 23) / 100.0);
      c.set("AMTPAID", rng() % 2 ? amount : 0.0);
      c.append();
    };
    for (int i = 1; i <= kBusyInvoices; ++i) invoice(kBusySupplier, i);
    for (int i = 1; i <= kOtherInvoices; ++i) invoice(1 + int(rng() % kSuppliers), i);
    c.finish();
  }
  {
    // Line n of every invoice before line n + 1 of any, so an invoice's lines lie far apart.
    Filler l(dir, "CBCrDet");
    const std::string code = supplierCode(kBusySupplier);
    for (int n = 1; n <= kLinesEach; ++n) {
      for (int i = 1; i <= kBusyInvoices; ++i) {
        const std::string inv = "INV" + std::to_string(i);
        const double amount = double(rng() % 10000) / 100.0;
        l.set("COYCODE", int64_t(1));
        l.set("SUPPCODE", code);
        l.set("SUPPCOY", "1-" + code);
        l.set("INVOICENO", inv);
        l.set("INVSUPCOY", inv + "-" + code + "-1");
        l.set("LINENO", int64_t(n));
        l.set("INVSUPLINE", inv + "-" + code + "-" + std::to_string(n));
        l.set("ACCTNO", std::string(n % 2 ? "STAT" : "POST"));
        l.set("LINKCODE", std::string("1"));
        l.set("NARRATIVE", std::string(kWords[rng() % 10]) + " for job " + std::to_string(i));
        l.set("TOT_AMT", amount);
        l.set("BUS_AMT", amount);
        l.set("CHAR_AMT", amount);
        l.set("GSTAMT", double(int64_t(amount * 100) * 3 / 23) / 100.0);
        l.set("STATUS", std::string("U"));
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

// Opens window T through the seam, times it from construction to its first paint.
template <class T, class Setup>
void timeOpen(benchmark::State& state, Setup setup) {
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<T>(QDialog::Rejected, [&](T& w) {
      const QPixmap painted = w.grab();
      state.SetIterationTime(seconds(t));
      benchmark::DoNotOptimize(painted);
    });
    t.start();
    T w(nullptr);
    setup(w);
    (void)ui::showModal(w);
  }
}

void BM_PickerOpen(benchmark::State& state) {
  timeOpen<suppliers::TSupplierViewForm>(state, [](auto& w) { w.iCoyNo = 1; });
}
BENCHMARK(BM_PickerOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PickerKeystroke(benchmark::State& state) {
  const bool byName = state.range(0) == 1;
  // What a user types, a key at a time, then takes back.
  const QStringList typed = byName ? QStringList{"p", "pl", "plu", "plum", "plu", "pl"}
                                   : QStringList{"1", "12", "123", "12", "1", "15"};
  ui::Script script(scriptFailed);
  int rows = 0;
  script.expectWindow<suppliers::TSupplierViewForm>(
      QDialog::Rejected, [&](suppliers::TSupplierViewForm& w, ui::Driver& d) {
        const QString box =
            byName ? QStringLiteral("NameSearchEdit") : QStringLiteral("CodeSearchEdit");
        int i = 0;
        for (auto _ : state) {
          QElapsedTimer t;
          t.start();
          d.setText(box, typed[i++ % typed.size()]);
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
        d.setText(box, typed[0]);
        rows = d.find<QAbstractItemView>(QStringLiteral("DBGrid1"))->model()->rowCount();
      });
  suppliers::TSupplierViewForm w(nullptr);
  w.iCoyNo = 1;
  (void)ui::showModal(w);
  state.counters["rows_of_first_key"] = rows;
}
BENCHMARK(BM_PickerKeystroke)
    ->ArgName("by_name")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ChargesOpen(benchmark::State& state) {
  timeOpen<suppliers::TSupplierChargesForm>(state, [](auto& w) {
    w.iCoyCode = 1;
    w.sSuppCoy = QString::fromStdString("1-" + supplierCode(kBusySupplier));
  });
}
BENCHMARK(BM_ChargesOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MaintenanceOpen(benchmark::State& state) {
  timeOpen<suppliers::TAddEditSuppForm>(state, [](auto& w) { w.iCoyCode = 1; });
}
BENCHMARK(BM_MaintenanceOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SupChargesOpen(benchmark::State& state) {
  timeOpen<suppliers::TSuppChargesForm>(state, [](auto& w) {
    w.iCoyCode = 1;
    w.sSuppCode = QString::fromStdString(supplierCode(kBusySupplier));
  });
}
BENCHMARK(BM_SupChargesOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SupChargesNext(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<suppliers::TSuppChargesForm>(
      QDialog::Rejected, [&](suppliers::TSuppChargesForm& w, ui::Driver& d) {
        int shown = 1;
        for (auto _ : state) {
          if (shown == kBusyInvoices) {  // back to the first, untimed
            state.PauseTiming();
            d.click(QStringLiteral("DBNavigator2First"));
            shown = 1;
            state.ResumeTiming();
          }
          QElapsedTimer t;
          t.start();
          d.click(QStringLiteral("DBNavigator2Next"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          ++shown;
        }
      });
  suppliers::TSuppChargesForm w(nullptr);
  w.iCoyCode = 1;
  w.sSuppCode = QString::fromStdString(supplierCode(kBusySupplier));
  (void)ui::showModal(w);
}
BENCHMARK(BM_SupChargesNext)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "suppliers_bench", makeFolder);
}
