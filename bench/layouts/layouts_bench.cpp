// The printed invoice on a folder of 5,000 clients with 20,000 invoices of 10 lines each (and one
// invoice of 30 lines, the one printed), a logo, a header layout and five standard notes, warm
// cache:
//   InvoiceToPdf:   a 30-line invoice (TClientInvoice) rendered from its tables and written as
//                   the PDF that e-mailing attaches; the whole of what "Email" waits for;
//   InvoiceRender:  the same rendering without the PDF (what the preview waits for);
//   ServiceInvoiceToPdf: the same invoice with its payment slip (TClientRAInvoice) to PDF, what
//                   e-mailing an unpaid invoice waits for.
// The aim is under 300 ms for InvoiceToPdf and ServiceInvoiceToPdf.
//   build/bench/layouts/layouts_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (a few seconds).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/connection.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "layouts/CliInvFm.h"
#include "layouts/CliInvRAFm.h"
#include "report/painter.h"
#include "report/renderer.h"
#include "support/table_loader.h"

namespace {

namespace fs = std::filesystem;
using Loader = bench::TableLoader;

constexpr int kClients = 5000;
constexpr int kInvoices = 20000;
constexpr int kPrinted = 20001;  // the 30-line invoice, of client C7

dbf::Date date(int y, int m, int d) { return dbf::Date{int32_t(QDate(y, m, d).toJulianDay())}; }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  Loader clients(dir, "Clients");
  Loader wip(dir, "Cliwip");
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
  }
  clients.finish();
  wip.finish();

  Loader invoices(dir, "CBInvoice");
  Loader lines(dir, "InvDetail");
  for (int n = 1; n <= kPrinted; ++n) {
    const std::string no = std::to_string(n);
    const std::string client = n == kPrinted ? "C7" : "C" + std::to_string(1 + n % kClients);
    invoices.set("INVOICENO", no);
    invoices.set("CLICODE", client);
    invoices.set("COYCODE", "1");
    invoices.set("CLIENTCOY", client + "-1");
    invoices.set("INVCLICOY", no + "-" + client + "-1");
    invoices.put("INVDATE", date(2026, 11, 3));
    invoices.put("DUEDATE", date(2026, 12, 20));
    invoices.set("DESC", "Joinery for invoice " + no);
    invoices.put("INVAMOUNT", 1150.0);
    invoices.put("INVGST", 150.0);
    invoices.set("STATUS", "U");
    invoices.append();
    const int count = n == kPrinted ? 30 : 10;
    for (int l = 1; l <= count; ++l) {
      lines.set("INVNUM", no);
      lines.put("INVLINENUM", double(l));
      lines.put("COYCODE", 1.0);
      lines.set("CLICODE", client);
      lines.set("INVCLICOY", no + "-" + client + "-1");
      lines.set("STOCKNO", "CAB" + std::to_string(l));
      lines.set("LINEDESC", "Base cabinet with soft-close drawers and a laminate top, line " +
                                std::to_string(l));
      lines.put("LINEUNITS", 2.0);
      lines.set("LINEITEM", "ea");
      lines.put("UNITCHAR", 19.17);
      lines.put("LINEAMT", 38.33);
      lines.put("NETAMT", 38.33);
      lines.append();
    }
  }
  invoices.finish();
  lines.finish();

  Loader notes(dir, "InvNotes");
  for (int i = 1; i <= 5; ++i) {
    notes.put("COYCODE", int64_t{1});
    notes.set("NOTE", "Standard note " + std::to_string(i) + ": goods remain ours until paid.");
    notes.append();
  }
  notes.finish();

  fs::create_directories(dir / "images");
  QImage logo(240, 120, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  logo.save(QString::fromStdString((dir / "images" / "logo.bmp").string()), "BMP");
  QFile loc(QString::fromStdString((dir / "images" / "Imageloc.ini").string()));
  if (loc.open(QIODevice::WriteOnly)) loc.write("[1]\r\nLogo=logo.bmp\r\n");
  QFile format(QString::fromStdString((dir / "InvoiceFormat.ini").string()));
  if (format.open(QIODevice::WriteOnly))
    format.write("[COYNAME]\r\nPOS=Left\r\nsize=20\r\nstyle=B\r\n[LOGO]\r\nLogoPos=510\r\n");
}

void setCompany() {
  data::Connection conn;
  conn.connect();
  data::Table t(conn, "CBCntrl", "COYCODE");
  t.open();
  t.edit();
  t.setString("BUSNAME", "Harbour Joinery Ltd");
  t.setString("COYDESC", "Kitchens and joinery");
  t.setString("ADDRESS1", "12 Wharf Road");
  t.setInteger("GSTENABLED", 1);
  t.setString("GSTNUMBER", "123-456-789");
  t.post();
}

template <class L = layouts::TClientInvoice>
std::unique_ptr<L> printedInvoice() {
  auto l = std::make_unique<L>(nullptr);
  l->iCoyCode = 1;
  l->sInvoiceNo = QString::number(kPrinted);
  l->sCliCode = QStringLiteral("C7");
  l->bIncNotes = true;
  l->sComment = QStringLiteral("Thank you for your business");
  return l;
}

void BM_InvoiceToPdf(benchmark::State& state) {
  const QString pdf =
      QString::fromStdString((fs::path(getenv("FIELDWISE_HOME")) / "invoice.pdf").string());
  size_t pages = 0;
  for (auto _ : state) {
    auto l = printedInvoice();
    const report::Document doc = report::render(*l);
    pages = doc.pages.size();
    if (!report::writePdf(doc, pdf).ok) state.SkipWithError("the PDF was not written");
  }
  state.counters["pages"] = double(pages);
}
BENCHMARK(BM_InvoiceToPdf)->Unit(benchmark::kMillisecond);

void BM_InvoiceRender(benchmark::State& state) {
  size_t items = 0;
  for (auto _ : state) {
    auto l = printedInvoice();
    const report::Document doc = report::render(*l);
    items = doc.pages.empty() ? 0 : doc.pages.front().items.size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = double(items);
}
BENCHMARK(BM_InvoiceRender)->Unit(benchmark::kMillisecond);

void BM_ServiceInvoiceToPdf(benchmark::State& state) {
  const QString pdf =
      QString::fromStdString((fs::path(getenv("FIELDWISE_HOME")) / "service.pdf").string());
  size_t pages = 0;
  for (auto _ : state) {
    auto l = printedInvoice<layouts::TClientRAInvoice>();
    const report::Document doc = report::render(*l);
    pages = doc.pages.size();
    if (!report::writePdf(doc, pdf).ok) state.SkipWithError("the PDF was not written");
  }
  state.counters["pages"] = double(pages);
}
BENCHMARK(BM_ServiceInvoiceToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char tmp[] = "/tmp/fw_layouts_bench_XXXXXX";
  if (!mkdtemp(tmp)) return 1;
  const fs::path root(tmp);
  // Geometry and settings files go to the run's own folder, never the user's.
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  fs::create_directories(root / "home");
  QApplication app(argc, argv);
  makeFolder(root / "data");
  setCompany();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(root);
  return 0;
}
