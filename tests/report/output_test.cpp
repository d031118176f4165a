#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QXmlStreamReader>
#include <filesystem>
#include <memory>

#include "common/cp1252.h"
#include "report/export.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "report_test_util.h"
#include "sample_layout.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace report {
namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// RFC 4180 fields: quoted fields may hold commas and doubled quotes.
std::vector<QStringList> parseCsv(const QString& text) {
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      row << field;
      field.clear();
    } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      row << field;
      rows.push_back(row);
      row.clear();
      field.clear();
      ++i;
    } else {
      field += c;
    }
  }
  return rows;
}

// The plain text of RTF: \par ends a line, \tab is a tab, \'hh a code-page byte; other control
// words and the font table are dropped.
QString rtfText(const QByteArray& rtf) {
  QString out;
  int depth = 0, skipDepth = -1;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == skipDepth) skipDepth = -1;
      --depth;
    } else if (c == '\\') {
      const char n = rtf[i + 1];
      if (n == '\\' || n == '{' || n == '}') {
        if (skipDepth < 0) out += QLatin1Char(n);
        ++i;
      } else if (n == '\'') {
        if (skipDepth < 0) out += common::fromCp1252(rtf.mid(i + 2, 2).fromHex(rtf.mid(i + 2, 2)));
        i += 3;
      } else {
        qsizetype j = i + 1;
        while (j < rtf.size() && (std::isalpha(rtf[j]) || std::isdigit(rtf[j]) || rtf[j] == '-'))
          ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        if (j < rtf.size() && rtf[j] == ' ') ++j;
        i = j - 1;
        if (word == "fonttbl") skipDepth = depth;
        if (skipDepth >= 0) continue;
        if (word == "par") out += u'\n';
        if (word == "tab") out += u'\t';
        if (word == "page") out += u'\f';
      }
    } else if (c != '\n' && c != '\r' && skipDepth < 0) {
      out += QLatin1Char(c);
    }
  }
  return out;
}

class Output : public ::testing::Test {
 protected:
  Output() : layout(&rows) {
    layout.sCompany = QStringLiteral("Māori & \"Sons\", Ltd");
    layout.setSplits(1, &splits1);
    doc = render(layout);
  }
  QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }

  testsupport::TempDir dir;
  MemoryDataSource rows = reporttest::ledgerRows();
  MemoryDataSource splits1{{"NOTE"}, {{"Float from bank"}, {"Counted twice"}}};
  reporttest::LedgerReport layout;
  Document doc;
};

TEST_F(Output, PdfReadsBackPageByPage) {
  const QString pdf = path("ledger.pdf");
  ASSERT_TRUE(writePdf(doc, pdf));
  const QString page1 = run("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"});
  const QString page2 = run("pdftotext", {"-f", "2", "-l", "2", "-layout", pdf, "-"});
  for (const char* s : {"Printed on : 5 April 2024", "Page : 1", "Opening float", "1,200.50",
                        "Float from bank", "1,300.50", "End of page 1"}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(page1.contains(QString::fromUtf8(s))) << page1.toStdString();
  }
  EXPECT_TRUE(page1.contains(QString::fromUtf8("Māori & \"Sons\", Ltd")));
  for (const char* s : {"Page : 2", "Stationery", "-45.25", "Balances", "1,255.25"}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(page2.contains(QString::fromUtf8(s)));
  }
  EXPECT_FALSE(page2.contains("Opening float"));
  const QString info = run("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2")));
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")))  // A4
      << info.toStdString();
}

TEST_F(Output, PrinterPathWritesTheSamePages) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path("printed.pdf"));
  ASSERT_TRUE(print(doc, printer));
  const QString text = run("pdftotext", {"-layout", path("printed.pdf"), "-"});
  EXPECT_TRUE(text.contains("Stationery"));
  EXPECT_TRUE(text.contains("Page : 2"));
  EXPECT_FALSE(print(doc, QStringLiteral("No Such Printer 123")));
}

TEST_F(Output, CsvHoldsTheDataRowsInColumns) {
  ASSERT_TRUE(exportDocument(doc, ExportFormat::Csv, path("ledger.csv")));
  const QByteArray bytes = readAll(path("ledger.csv"));
  EXPECT_TRUE(bytes.contains("M?ori"));  // Windows-1252 has no macron vowel
  const std::vector<QStringList> rows = parseCsv(common::fromCp1252(bytes));
  // Columns by left edge: 0 date/title/ACCTCODE, 30 description, 40 notes, 100 footer code,
  // 150 amounts. Page headers and footers and the second column header are left out.
  const std::vector<QStringList> expected = {
      {"Ledger for : M?ori & \"Sons\", Ltd", "", "", "", ""},
      {"Date", "Description", "", "", "Amount"},
      {"100", "", "", "", ""},
      {"01/04/2024", "Opening float", "", "", "1,200.50"},
      {"", "", "Float from bank", "", ""},
      {"", "", "Counted twice", "", ""},
      {"03/04/2024", "Cash sales", "", "", "100.00"},
      {"", "", "", "100", "1,300.50"},
      {"200", "", "", "", ""},
      {"02/04/2024", "Stationery", "", "", "-45.25"},
      {"", "", "", "200", "-45.25"},
      {"Balances", "", "", "", "1,255.25"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
}

TEST_F(Output, HtmlIsWellFormedWithOneTablePerPage) {
  ASSERT_TRUE(exportDocument(doc, ExportFormat::Html, path("ledger.html")));
  QXmlStreamReader xml(readAll(path("ledger.html")));
  int tables = 0;
  QStringList cells;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"table") ++tables;
    if (xml.isStartElement() && xml.name() == u"td") {
      const QString t = xml.readElementText();
      if (!t.isEmpty()) cells << t;
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(tables, 2);
  EXPECT_TRUE(cells.contains(QString::fromUtf8("Ledger for : Māori & \"Sons\", Ltd")));
  EXPECT_TRUE(cells.contains("Page : 2"));
  EXPECT_EQ(cells.count("Amount"), 2);  // documents keep every page's headers
  EXPECT_EQ(cells.last(), "End of page 2");
}

TEST_F(Output, TextAndRtfKeepLinesInOrder) {
  ASSERT_TRUE(exportDocument(doc, ExportFormat::Text, path("ledger.txt")));
  ASSERT_TRUE(exportDocument(doc, ExportFormat::Rtf, path("ledger.rtf")));
  const QString text = common::fromCp1252(readAll(path("ledger.txt")));
  const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2);
  const QStringList lines = pages[0].split("\r\n");
  const qsizetype opening =
      lines.indexOf(QRegularExpression("^ +01/04/2024 +Opening float +1,200.50$"));
  ASSERT_GE(opening, 0) << pages[0].toStdString();
  // The amount ends at the right edge of its box, 200 mm: character 100.
  EXPECT_EQ(lines[opening].size(), 100);
  EXPECT_TRUE(lines[opening + 1].trimmed() == "Float from bank");

  const QByteArray rtf = readAll(path("ledger.rtf"));
  ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  EXPECT_EQ(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
  const QString plain = rtfText(rtf);
  EXPECT_TRUE(plain.contains(QString::fromUtf8("Ledger for : M\u0101ori").left(13)));
  EXPECT_TRUE(plain.contains("\t01/04/2024\tOpening float\t1,200.50\n"));
  EXPECT_TRUE(plain.contains(u'\f'));
  EXPECT_TRUE(rtf.contains("\\u257?"));  // the macron vowel, outside the code page
}

TEST_F(Output, SpreadsheetHoldsNumbersAsNumbers) {
  ASSERT_TRUE(exportDocument(doc, ExportFormat::Xlsx, path("ledger.xlsx")));
  const QString sheet = run("unzip", {"-p", path("ledger.xlsx"), "xl/worksheets/sheet1.xml"});
  const QString strings = run("unzip", {"-p", path("ledger.xlsx"), "xl/sharedStrings.xml"});
  const QString styles = run("unzip", {"-p", path("ledger.xlsx"), "xl/styles.xml"});
  ASSERT_FALSE(sheet.isEmpty());
  // Row 4 (the first detail): date text in A, description in B, the amount a number in E.
  QXmlStreamReader xml(sheet);
  QMap<QString, QString> values, types;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"c") {
      const QString ref = xml.attributes().value("r").toString();
      types[ref] = xml.attributes().value("t").toString();
      while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"v") values[ref] = xml.readElementText();
      }
    }
  }
  ASSERT_FALSE(xml.hasError());
  EXPECT_EQ(types["E4"], "");  // a number
  EXPECT_EQ(values["E4"], "1200.5");
  EXPECT_EQ(values["E7"], "99.999");  // the stored value; the picture shows 100.00
  EXPECT_EQ(types["B4"], "s");
  EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
  for (const char* s : {"Opening float", "Stationery", "Balances", "1,255.25", "01/04/2024"}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(strings.contains(QString::fromUtf8(s)));
  }
  EXPECT_FALSE(strings.contains("Page :"));
}

TEST_F(Output, UnwritablePathsAreReported) {
  const QString bad = path("no/such/folder/out");
  for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Text,
                         ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Xlsx}) {
    SCOPED_TRACE(exportSuffix(f).toStdString());
    const WriteResult r = exportDocument(doc, f, bad + "." + exportSuffix(f));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
  }
}

// Every format written from pages as they are rendered is the file written from the whole
// document; a cancelled write (and a failed one) leaves the file that was there and nothing else.
TEST_F(Output, StreamedExportsMatchAndCancelledOnesLeaveNoFile) {
  for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Text, ExportFormat::Html,
                         ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Pdf}) {
    const std::string suffix = exportSuffix(f).toStdString();
    SCOPED_TRACE(suffix);
    const QString whole = path(("whole." + suffix).c_str());
    const QString streamed = path(("streamed." + suffix).c_str());
    ASSERT_TRUE(exportDocument(doc, f, whole));
    PageRenderer pages(layout);
    int calls = 0, lastTotal = -1;
    ASSERT_TRUE(exportReport(pages, f, streamed, [&](int done, int total) {
      EXPECT_EQ(done, ++calls);
      lastTotal = total;
      return true;
    }));
    // Two passes over two pages, the second knowing the total; a PDF reads them once, never
    // knowing the total before the end.
    EXPECT_EQ(calls, f == ExportFormat::Pdf ? 2 : 4);
    EXPECT_EQ(lastTotal, f == ExportFormat::Pdf ? 0 : calls);
    if (f == ExportFormat::Pdf) {
      EXPECT_EQ(run("pdftotext", {"-layout", whole, "-"}),
                run("pdftotext", {"-layout", streamed, "-"}));
    } else if (f == ExportFormat::Xlsx) {
      for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"})
        EXPECT_EQ(run("unzip", {"-p", whole, part}), run("unzip", {"-p", streamed, part}));
    } else {
      EXPECT_EQ(readAll(whole), readAll(streamed));
    }

    const QString kept = path(("kept." + suffix).c_str());
    {
      QFile old(kept);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("what was there");
    }
    const auto before = std::distance(std::filesystem::directory_iterator(dir.path()),
                                      std::filesystem::directory_iterator());
    pages.rewind();
    // Cancelled at the last page, when the file is all but written.
    const WriteResult r = exportReport(pages, f, kept, [&](int done, int) { return done < calls; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(readAll(kept), "what was there");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              before);
  }
}

TEST_F(Output, PreviewPagesAndExportsThroughItsButtons) {
  PreviewWindow preview(doc);
  EXPECT_EQ(preview.pageCount(), 2);
  auto press = [&](const char* name) {
    auto* b = preview.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  };
  press("NextButton");
  EXPECT_EQ(preview.pageIndex(), 1);
  press("NextButton");
  EXPECT_EQ(preview.pageIndex(), 1);
  press("FirstButton");
  EXPECT_EQ(preview.pageIndex(), 0);
  press("LastButton");
  EXPECT_EQ(preview.pageIndex(), 1);
  preview.setZoomPercent(200);
  EXPECT_NEAR(preview.pixelsPerMm(), 2 * preview.logicalDpiX() / 25.4, 1e-9);

  preview.chooseExportFile = [&](ExportFormat& f) {
    f = ExportFormat::Csv;
    return path("from-preview.csv");
  };
  press("ExportButton");
  EXPECT_TRUE(common::fromCp1252(readAll(path("from-preview.csv"))).contains("Stationery"));
}

// The preview opened 1000 pixels tall whatever the screen, and "Whole page" showed a corner.
TEST_F(Output, PreviewFitsTheScreenAndWholePageShowsTheWholePage) {
  PreviewWindow preview(doc);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(preview.height(), screen.height());
  EXPECT_LE(preview.width(), screen.width());
  preview.show();
  preview.zoomToFit();
  const QWidget* view = preview.findChild<QScrollArea*>()->widget();
  const QSize area = preview.findChild<QScrollArea*>()->viewport()->size();
  EXPECT_LE(view->height(), area.height());
  EXPECT_LE(view->width(), area.width());
  preview.hide();
}

// The window that opened a preview could not tell whether its report went anywhere: it is told
// of a print and of a written file, and of nothing that failed.
TEST_F(Output, PreviewTellsOfAWrittenExportAndNotOfAFailedPrint) {
  PreviewWindow preview(doc);
  int printed = 0;
  std::vector<std::pair<ExportFormat, QString>> written;
  QObject::connect(&preview, &PreviewWindow::printed, [&] { ++printed; });
  QObject::connect(&preview, &PreviewWindow::exported,
                   [&](ExportFormat f, const QString& p) { written.emplace_back(f, p); });
  EXPECT_TRUE(preview.exportTo(ExportFormat::Pdf, path("told.pdf")));
  EXPECT_FALSE(preview.exportTo(ExportFormat::Csv, path("no-such-folder/told.csv")));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].first, ExportFormat::Pdf);
  EXPECT_EQ(written[0].second, path("told.pdf"));
  doc.printerName = QStringLiteral("No Such Printer 123");
  PreviewWindow refused(doc);
  QObject::connect(&refused, &PreviewWindow::printed, [&] { ++printed; });
  refused.printReport();
  EXPECT_EQ(printed, 0);
}

// The preview and its save dialog go through the window seam, so a window's report button can be
// driven in a test instead of leaving a window open and a file dialog waiting.
TEST_F(Output, PreviewAndItsSaveDialogGoThroughTheSeam) {
  ui::testing::GTestScript script;
  script.expectModeless([&](QWidget& w) {
    auto* preview = qobject_cast<PreviewWindow*>(&w);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 2);
    auto* save = preview->findChild<QPushButton*>("ExportButton");
    ASSERT_NE(save, nullptr);
    save->click();
  });
  script.expectSaveFile(path("through-seam.csv"), QStringLiteral("Comma separated values (*.csv)"));
  showPreview(doc);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(common::fromCp1252(readAll(path("through-seam.csv"))).contains("Stationery"));
}

// A layout's preview shows its first page at once and renders the rest in work posted through
// the seam; moving ahead renders up to the page asked for; print and export read every page.
class LongPreview : public ::testing::Test {
 protected:
  LongPreview() {
    std::vector<QVariantList> many;
    for (int i = 0; i < 600; ++i)
      many.push_back({100 + i, "300", QDate(2024, 5, 1), QStringLiteral("Line %1").arg(i), 1.0});
    rows.setRows(many);
    reporttest::LedgerReport once(&rows);
    whole = render(once);
  }
  std::unique_ptr<reporttest::LedgerReport> layout() {
    return std::make_unique<reporttest::LedgerReport>(&rows);
  }
  static QString label(PreviewWindow& p) {
    return p.findChild<QLabel*>(QStringLiteral("PageLabel"))->text();
  }
  QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }

  testsupport::TempDir dir;
  MemoryDataSource rows = reporttest::ledgerRows();
  Document whole;
};

TEST_F(LongPreview, FirstPageAtOnceTheRestInPostedSteps) {
  ASSERT_EQ(whole.pages.size(), 12u);
  ui::testing::GTestScript script;
  script.expectModeless([&](QWidget& w) {
    auto* preview = qobject_cast<PreviewWindow*>(&w);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_FALSE(preview->complete());
    EXPECT_EQ(label(*preview), "Page 1 of 1...");
    EXPECT_EQ(script.runPosted(1), 1);
    EXPECT_EQ(preview->pageCount(), 2);
    EXPECT_EQ(label(*preview), "Page 1 of 2...");
    script.runPosted();
    EXPECT_TRUE(preview->complete());
    EXPECT_FALSE(script.hasPosted());
    EXPECT_EQ(preview->pageCount(), 12);
    EXPECT_EQ(label(*preview), "Page 1 of 12");
    // The pages shown are the pages rendered, the first read back from the page file.
    for (int p : {11, 0}) {
      const Page* page = preview->page(p);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(reporttest::texts(*page), reporttest::texts(whole.pages[p]));
    }
  });
  showPreview(layout());
  EXPECT_TRUE(script.finished());
}

TEST_F(LongPreview, MovingAheadRendersUpToThePageAndWritesTakeEveryPage) {
  PreviewWindow preview(layout());
  auto press = [&](const char* name) { preview.findChild<QPushButton*>(name)->click(); };
  press("NextButton");
  EXPECT_EQ(preview.pageIndex(), 1);
  EXPECT_EQ(preview.pageCount(), 2);
  preview.showPage(5);
  EXPECT_EQ(preview.pageIndex(), 5);
  EXPECT_EQ(preview.pageCount(), 6);
  EXPECT_FALSE(preview.complete());
  ASSERT_TRUE(preview.exportTo(ExportFormat::Csv, path("preview.csv")));
  ASSERT_TRUE(exportDocument(whole, ExportFormat::Csv, path("whole.csv")));
  EXPECT_EQ(readAll(path("preview.csv")), readAll(path("whole.csv")));
  EXPECT_TRUE(preview.complete());
  press("LastButton");
  EXPECT_EQ(preview.pageIndex(), 11);
  EXPECT_EQ(label(preview), "Page 12 of 12");
}

TEST_F(LongPreview, LastButtonRendersToTheEnd) {
  PreviewWindow preview(layout());
  preview.findChild<QPushButton*>("LastButton")->click();
  EXPECT_TRUE(preview.complete());
  EXPECT_EQ(preview.pageIndex(), 11);
  const Page* last = preview.page(11);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(reporttest::texts(*last), reporttest::texts(whole.pages[11]));
}

}  // namespace
}  // namespace report
