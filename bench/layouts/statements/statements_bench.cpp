// The client statements on a folder of 1,000 clients, each with 12 invoices, 12 receipts, a
// write-off and a credit note, and one client (C1) with 2,000 invoices and 2,000 receipts; a
// logo and a header layout; warm cache:
//   Statement:     C1's statement up to a date with payments listed (TClientInvStatement),
//                  rendered from its tables (what the preview waits for); aim under 1 s;
//   StatementPdf:  the same written as the PDF that e-mailing attaches;
//   AgeingRun:     the statements of an ageing run of the 1,000 clients (TDebtorsStatementForm)
//                  with payments and slips; aim under 10 s.
//   build/bench/layouts/statements/statements_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <string>

#include "data/connection.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "layouts/AllDebtSt.h"
#include "layouts/SelCliSta.h"
#include "report/painter.h"
#include "report/renderer.h"
#include "support/table_loader.h"

namespace {

namespace fs = std::filesystem;
using Loader = bench::TableLoader;

// The invoice total follows from these three numbers: 2,000 for C1 plus 999 × 12 for the others
// gives 13,988, with as many debtor rows and receipts.
constexpr int kClients = 1000;
constexpr int kEach = 12;   // invoices and receipts of every client
constexpr int kBig = 2000;  // C1's invoices and receipts
// makeFolder writes this key on each TACdebt row and BM_AgeingRun passes the same text as
// sKeyCode, so both must keep using this one constant for the run to find its clients.
const char* kRunKey = "1-123456";

// The table's date is a Julian day number. Qt returns it as 64 bits, and the narrowing loses
// nothing here because days of 2025 and 2026 are near 2.46 million.
dbf::Date date(const QDate& d) { return dbf::Date{int32_t(d.toJulianDay())}; }

// The template folder comes first because the loaders then fill its tables by name. Codes, dates
// and amounts are all computed from the loop counters, with nothing random, so timings from
// separate runs compare the same data.
void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  Loader clients(dir, "Clients");
  Loader wip(dir, "Cliwip");
  Loader run(dir, "TACdebt");
  for (int i = 1; i <= kClients; ++i) {
    const std::string code = "C" + std::to_string(i);
    const std::string link = code + "-1";
    clients.set("CLICODE", code);
    clients.set("COYCODE", "1");
    clients.set("CLIENTCOY", link);
    clients.set("FULLNAME", "Client " + code);
    clients.append();
    wip.set("CLICODE", code);
    wip.set("COYCODE", "1");
    wip.set("CLIENTCOY", link);
    wip.set("POSTADDR1", "PO Box " + std::to_string(i));
    wip.set("POSTADDR2", "Remuera");
    wip.set("POSTADDR3", "Auckland");
    wip.set("POSTZONE", "1541");
    wip.append();
    // One row per client puts all 1,000 in the ageing run, C1 with its 2,000 invoices included.
    run.put("COYCODE", int64_t{1});
    run.set("KEYCODE", kRunKey);
    run.set("CLICODE", code);
    run.append();
  }
  clients.finish();
  wip.finish();
  run.finish();

  Loader invoices(dir, "CBInvoice");
  Loader debtors(dir, "Debtors");
  Loader receipts(dir, "Tranjou");
  Loader writeOffs(dir, "Writeoff");
  Loader notes(dir, "CBNotes");
  // The number runs on across clients and never restarts, so invoice numbers are unique in the
  // folder: C1 has 1 to 2000, C2 has 2001 to 2012, and C1000 ends at 13988.
  int no = 0;
  const QDate start(2025, 4, 1);
  for (int i = 1; i <= kClients; ++i) {
    const std::string code = "C" + std::to_string(i);
    const int count = i == 1 ? kBig : kEach;
    for (int k = 0; k < count; ++k) {
      const std::string n = std::to_string(++no);
      // Due dates wrap after 360 days, so they run from 1 April 2025 to 26 March 2026 at the
      // latest. C1's 2,000 invoices therefore share dates, five or six to a day, while the other
      // clients use only 1 to 12 April.
      const QDate due = start.addDays(k % 360);
      invoices.set("INVOICENO", n);
      invoices.set("CLICODE", code);
      invoices.set("COYCODE", "1");
      invoices.set("CLIENTCOY", code + "-1");
      invoices.set("INVCLICOY", n + "-" + code + "-1");
      invoices.put("DUEDATE", date(due));
      invoices.set("DESC", "Joinery for invoice " + n);
      invoices.put("INVAMOUNT", 115.0);
      invoices.put("INVGST", 15.0);
      invoices.set("STATUS", "U");
      invoices.append();
      // The debtor row carries the invoice number as a number, while CBInvoice and Tranjou carry
      // it as text. 115 charged less 100 paid leaves 15 owing on each invoice, in step with the
      // receipt of 100 below.
      debtors.put("INVOICENO", double(no));
      debtors.set("CLICODE", code);
      debtors.set("COYCODE", "1");
      debtors.set("CLIENTCOY", code + "-1");
      debtors.put("DUEDATE", date(due));
      debtors.put("AMOUNT", 115.0);
      debtors.put("GSTAMOUNT", 15.0);
      debtors.put("AMTPAID", 100.0);
      debtors.append();
      receipts.set("CLICODE", code);
      receipts.set("COYCODE", "1");
      receipts.set("CLIENTCOY", code + "-1");
      receipts.set("INVOICENO", n);
      receipts.set("PAYEE", "C");
      receipts.set("NARRATIVE", "Direct credit");
      // Five days after the due date puts the last receipt on 31 March 2026, exactly the closing
      // date both statement benchmarks use. Widening the 360-day spread or this gap would push
      // rows past that date and change the work measured.
      receipts.put("PAY_DATE", date(due.addDays(5)));
      receipts.put("AMOUNT", 100.0);
      // The tax contained in 100.00 at 15% is 100 × 15 / 115 = 13.04. The write-off and the credit
      // note follow the same rule: 0.65 in 5.00 and 1.30 in 10.00.
      receipts.put("GSTAMT", 13.04);
      receipts.append();
    }
    writeOffs.set("CLICODE", code);
    writeOffs.set("COYCODE", "1");
    writeOffs.set("CLIENTCOY", code + "-1");
    // After the inner loop the counter still holds this client's last invoice, so the write-off
    // belongs to that one: 2000 for C1, 2012 for C2.
    writeOffs.set("INVOICENO", std::to_string(no));
    writeOffs.set("NARRATIVE", "Rounding");
    writeOffs.put("ENT_DATE", date(start.addDays(40)));
    writeOffs.put("AMOUNT", 5.0);
    writeOffs.put("GSTAMT", 0.65);
    writeOffs.append();
    notes.set("CLICODE", code);
    notes.set("COYCODE", "1");
    notes.set("CLIENTCOY", code + "-1");
    notes.set("CRDR", "CR");
    notes.put("CRDR_DATE", date(start.addDays(50)));
    notes.put("CRDRAMOUNT", 10.0);
    notes.put("GSTAMT", 1.30);
    notes.set("DESC", "Returned panel");
    notes.append();
  }
  invoices.finish();
  debtors.finish();
  receipts.finish();
  writeOffs.finish();
  notes.finish();

  fs::create_directories(dir / "images");
  QImage logo(240, 120, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  logo.save(QString::fromStdString((dir / "images" / "logo.bmp").string()), "BMP");
  // Imageloc.ini names the logo by its bare file name, so it must match the bitmap saved just
  // above. Both ini files are closed, and so flushed, when their QFile objects go out of scope at
  // the end of the function.
  QFile loc(QString::fromStdString((dir / "images" / "Imageloc.ini").string()));
  if (loc.open(QIODevice::WriteOnly)) loc.write("[1]\r\nLogo=logo.bmp\r\n");
  QFile format(QString::fromStdString((dir / "InvoiceFormat.ini").string()));
  if (format.open(QIODevice::WriteOnly))
    format.write("[COYNAME]\r\nPOS=Left\r\nsize=20\r\nstyle=B\r\n[LOGO]\r\nLogoPos=510\r\n");
}

// Edits the record the table stands on after opening instead of appending one. The connection is
// given no path, so main sets FIELDWISE_DATA and fills the folder before calling this.
void setCompany() {
  data::Connection conn;
  conn.connect();
  data::Table t(conn, "CBCntrl", "COYCODE");
  t.open();
  t.edit();
  t.setString("BUSNAME", "Harbour Joinery Ltd");
  t.setString("ADDRESS1", "12 Wharf Road");
  t.setInteger("GSTENABLED", 1);
  t.setString("GSTNUMBER", "123-456-789");
  t.post();
}

// Returns a new layout each time, so that no iteration reuses the state of an earlier render;
// making and freeing it is part of the measured time.
std::unique_ptr<layouts::TClientInvStatement> statement() {
  auto l = std::make_unique<layouts::TClientInvStatement>(nullptr);
  l->iCoyCode = QStringLiteral("1");
  l->sCliCode = QStringLiteral("C1");
  l->dtDateTo = QDate(2026, 3, 31);
  l->bInclPayment = true;
  l->bInclSlip = true;
  return l;
}

void BM_Statement(benchmark::State& state) {
  size_t pages = 0;
  for (auto _ : state) {
    auto l = statement();
    pages = report::render(*l).pages.size();
  }
  // The page count comes from the last iteration. A change in it between runs means the layout or
  // the data changed, and the times no longer compare.
  state.counters["pages"] = double(pages);
}
BENCHMARK(BM_Statement)->Unit(benchmark::kMillisecond);

void BM_StatementPdf(benchmark::State& state) {
  // The path is built outside the timed loop, and each iteration writes over the same file. main
  // must have set FIELDWISE_HOME by now, since a null from getenv cannot make a path.
  const QString pdf =
      QString::fromStdString((fs::path(getenv("FIELDWISE_HOME")) / "statement.pdf").string());
  for (auto _ : state) {
    auto l = statement();
    if (!report::writePdf(report::render(*l), pdf).ok) state.SkipWithError("no PDF");
  }
}
BENCHMARK(BM_StatementPdf)->Unit(benchmark::kMillisecond);

void BM_AgeingRun(benchmark::State& state) {
  size_t pages = 0;
  for (auto _ : state) {
    layouts::TDebtorsStatementForm l(nullptr);
    l.iCoyCode = QStringLiteral("1");
    l.sKeyCode = QString::fromLatin1(kRunKey);
    l.dtToDate = QDate(2026, 3, 31);
    l.bInclPayment = true;
    l.bInclSlip = true;
    pages = report::render(l).pages.size();
  }
  state.counters["pages"] = double(pages);
}
// A single iteration per repetition keeps the run short, as one pass already renders the
// statements of 1,000 clients.
BENCHMARK(BM_AgeingRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Flags are parsed before anything is created, so a mistyped option ends the program without
  // leaving a temporary folder behind.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // mkdtemp replaces the X's in place, which needs a writable array and not a pointer to a
  // literal.
  char tmp[] = "/tmp/fw_statements_bench_XXXXXX";
  if (!mkdtemp(tmp)) return 1;
  const fs::path root(tmp);
  // Geometry and settings files go to the run's own folder, never the user's.
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  fs::create_directories(root / "home");
  // The platform variable has to be set before this, as Qt picks its platform plugin while the
  // application object is constructed. The object must also exist before the layouts are rendered.
  QApplication app(argc, argv);
  makeFolder(root / "data");
  setCompany();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removes the tables, the settings and the PDF together, since all of them lie under this root.
  fs::remove_all(root);
  return 0;
}
