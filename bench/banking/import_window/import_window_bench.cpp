// The statement import window on an account of 100,000 bank transactions, offscreen, warm cache:
//   Load:   a 5,000-line ANZ statement chosen through the file picker, listed, every line
//           converted and matched against the account's transactions (the lines span all of
//           them; 50 were imported before and are left out);
//   Select: one line taken: converted, the narrative memory read, the reference checked;
//   Accept: one taken line posted, remembered and emptied.
//   build/bench/banking/import_window/import_window_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "banking/CBGetFil.h"
#include "banking/CBImportWin.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/table_loader.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBankTrans = 100000;
constexpr int kLines = 5000;
const int32_t kDay0 = dbf::julianFromYmd(2022, 4, 1);

using Filler = bench::TableLoader;

void scriptFailed(const QString& text) {
  std::fprintf(stderr, "import window bench: %s\n", qPrintable(text));
  std::abort();
}

double amountOf(int n) { return n % 3 ? -25.0 : 80.0; }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  {
    Filler c(dir, "CBCntrl");
    c.set("COYCODE", int64_t(1));
    c.set("BUSNAME", "Kowhai Plumbing");
    c.set("GSTENABLED", int64_t(1));
    c.set("GSTPERCENT", 15.0);
    c.append();
    c.finish();
  }
  {
    Filler b(dir, "CBBkHdr");
    b.set("BANKCODE", "0305");
    b.append();
    b.finish();
  }
  {
    Filler a(dir, "CBBnkAct");
    a.set("COYCODE", "1");
    a.set("BANKCODE", "0305");
    a.set("ACCTNO", "880012");
    a.set("BANKLINK", "1-0305-880012");
    a.set("LASTREFNO", int64_t(kBankTrans));
    a.set("LASTCHQ", int64_t(500));
    a.set("CURRBAL", 1e6);
    a.append();
    a.finish();
  }
  {
    Filler l(dir, "CBAccDet");
    l.set("COYCODE", "1");
    l.set("ACCTCODE", "500");
    l.set("LINKCODE", "0");
    l.set("FULLCODE", "0-500");
    l.set("TYPECODE", "EXP");
    l.set("GSTAPPLIES", int64_t(1));
    l.set("ACTACTIVE", int64_t(1));
    l.append();
    l.finish();
  }
  Filler t(dir, "CBBnkTr");
  for (int n = 1; n <= kBankTrans; ++n) {
    const std::string num = std::to_string(n);
    t.set("COYCODE", int64_t(1));
    t.set("BANKCODE", "0305");
    t.set("BANKACCT", "880012");
    t.set("BANKLINK", "1-0305-880012");
    t.set("BNKTRNLNK", "0305-880012-" + num);
    t.set("TRANTYPE", n % 3 ? "WD" : "DEP");
    t.set("REASON", "Statement line " + num);
    t.set("AMOUNT", amountOf(n));
    t.set("TRANDATE", dbf::Date{kDay0 + n / 100});
    t.set("TRANNUM", int64_t(n));
    t.append();
  }
  t.finish();
}

// Line i stands on the day of transaction 20i + 1; every 100th is that transaction itself.
void makeStatement(const QString& path) {
  QByteArray out;
  for (int i = 0; i < kLines; ++i) {
    const int n = 20 * i + 1;
    const QDate day = QDate::fromJulianDay(kDay0 + n / 100);
    const QByteArray narrative = i % 100 == 0 ? "Statement line " + QByteArray::number(n)
                                              : "KOWHAI DAIRY " + QByteArray::number(i);
    out += day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + ",\"" +
           QByteArray::number(amountOf(n), 'f', 2) + "\"," + narrative + "\r\n";
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) scriptFailed("statement file");
}

QString gStatement;
// Lines accepted so far in this run: a later load leaves them out too, and Accept goes on after
// them.
int gAccepted = 0;

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void load(ui::Script& script, ui::Driver& d) {
  script.expectWindow<banking::TGetBankAsciiFile>([](banking::TGetBankAsciiFile&, ui::Driver& fd) {
    fd.setText(QStringLiteral("Edit1"), gStatement);
    fd.click(QStringLiteral("ConfirmBtn"));
  });
  script.expectMessage(
      {QStringLiteral("%1 lines of this file were imported before and are left out.")
           .arg(50 + gAccepted)});
  d.click(QStringLiteral("GetFileBtn"));
}

template <class F>
void withWindow(F act) {
  ui::Script script(scriptFailed);
  script.expectWindow<banking::TImportTextForm>(
      QDialog::Rejected, [&](banking::TImportTextForm&, ui::Driver& d) {
        d.choose(QStringLiteral("BankComboBox"), QStringLiteral("ANZ"));
        act(script, d);
      });
  banking::TImportTextForm w(nullptr);
  w.iCoyCode = 1;
  (void)ui::showModal(w);
  script.verify();
}

void BM_Load(benchmark::State& state) {
  withWindow([&](ui::Script& script, ui::Driver& d) {
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      load(script, d);
      state.SetIterationTime(seconds(t));
    }
  });
}
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Select(benchmark::State& state) {
  withWindow([&](ui::Script& script, ui::Driver& d) {
    load(script, d);
    auto* grid = d.find<QTableWidget>(QStringLiteral("StringGrid1"));
    int row = 1;
    for (auto _ : state) {
      grid->setCurrentCell(row, 1);
      row = row % (kLines - 1) + 1;
      if (row % 100 == 0) ++row;
      QElapsedTimer t;
      t.start();
      d.click(QStringLiteral("SelectBtn"));
      state.SetIterationTime(seconds(t));
      d.click(QStringLiteral("CancelBtn"));
    }
  });
}
BENCHMARK(BM_Select)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Accept(benchmark::State& state) {
  withWindow([&](ui::Script& script, ui::Driver& d) {
    load(script, d);
    auto* grid = d.find<QTableWidget>(QStringLiteral("StringGrid1"));
    // Lines five apart stand on later days, so no line asks about the last date.
    for (auto _ : state) {
      grid->setCurrentCell(1 + 5 * gAccepted++, 1);
      d.click(QStringLiteral("SelectBtn"));
      d.setText(QStringLiteral("PurposeEdit"), QStringLiteral("500"));
      QElapsedTimer t;
      t.start();
      d.click(QStringLiteral("AcceptBtn"));
      state.SetIterationTime(seconds(t));
      if (d.isEnabled(QStringLiteral("CancelBtn"))) scriptFailed("line not posted");
    }
  });
}
BENCHMARK(BM_Accept)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char tmp[] = "/tmp/fw_import_window_bench_XXXXXX";
  if (!mkdtemp(tmp)) return 1;
  const fs::path root(tmp);
  // The narrative memory and geometry go to the run's own folder, never the user's.
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  makeFolder(root / "data");
  QApplication app(argc, argv);
  gStatement = QString::fromStdString((root / "statement.csv").string());
  makeStatement(gStatement);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder's balance is 35.00 off its transactions.
  const bool held = bench::reportFolderCheck(
      root / "data", testsupport::booksCheck(root / "data", {.banks = false}));
  fs::remove_all(root);
  return held ? 0 : 1;
}
