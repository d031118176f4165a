#include "report/renderer.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include "report/text_metrics.h"
#include "report_test_util.h"
#include "sample_layout.h"

namespace report {
namespace {

using reporttest::findText;
using reporttest::texts;

class SampleLedger : public ::testing::Test {
 protected:
  SampleLedger() : layout(&rows) {
    layout.sCompany = QStringLiteral("Sample Co");
    layout.setSplits(1, &splits1);
  }
  MemoryDataSource rows = reporttest::ledgerRows();
  MemoryDataSource splits1{{"NOTE"}, {{"Float from bank"}, {"Counted twice"}}};
  reporttest::LedgerReport layout;
};

TEST_F(SampleLedger, PlacesBandsPageByPage) {
  const Document doc = render(layout);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(texts(doc.pages[0]),
            QStringList({"Printed on : 5 April 2024", "Page : 1", "Ledger for : Sample Co", "Date",
                         "Description", "Amount", "100", "01/04/2024", "Opening float", "1,200.50",
                         "Float from bank", "Counted twice", "03/04/2024", "Cash sales", "100.00",
                         "100", "1,300.50", "End of page 1"}));
  // The account-200 group starts page 2; the title prints on the first page only; the summary
  // total is the sum of the rounded amounts.
  EXPECT_EQ(texts(doc.pages[1]),
            QStringList({"Printed on : 5 April 2024", "Page : 2", "Date", "Description", "Amount",
                         "200", "02/04/2024", "Stationery", "-45.25", "200", "-45.25", "Balances",
                         "1,255.25", "End of page 2"}));
}

TEST_F(SampleLedger, StacksBandsFromTheTopMarginAndPutsTheFooterAtTheBottom) {
  const Document doc = render(layout);
  const Page& p1 = doc.pages[0];
  struct Case {
    const char* text;
    QRectF rect;
  };
  // Margins 10 mm; page header 8, title 12, column header 6, group header 7, detail 5, split 4.
  const Case cases[] = {
      {"Printed on : 5 April 2024", {10, 10, 90, 5}},
      {"Ledger for : Sample Co", {10, 18, 190, 8}},
      {"Amount", {160, 30, 40, 5}},
      {"Opening float", {40, 43, 100, 5}},
      {"Float from bank", {50, 48, 90, 4}},
      {"Counted twice", {50, 52, 90, 4}},
      {"Cash sales", {40, 56, 100, 5}},
      {"1,300.50", {160, 61, 40, 5}},
      {"End of page 1", {10, 282, 190, 5}},  // 297 - 10 - 6 + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PlacedItem* item = findText(p1, QString::fromLatin1(c.text));
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->rect.x(), c.rect.x(), 1e-9);
    EXPECT_NEAR(item->rect.y(), c.rect.y(), 1e-9);
    EXPECT_NEAR(item->rect.width(), c.rect.width(), 1e-9);
  }
  EXPECT_EQ(findText(p1, "1,200.50")->align & Qt::AlignRight, Qt::AlignRight);
  EXPECT_TRUE(findText(p1, "Ledger for : Sample Co")->font.bold);
}

TEST_F(SampleLedger, GroupFooterSeesTheLastRowOfItsGroup) {
  layout.bNewPagePerAccount = false;
  const Document doc = render(layout);
  ASSERT_EQ(doc.pages.size(), 1u);
  const QStringList t = texts(doc.pages[0]);
  // Footer of 100 prints "100" after "100.00", before the header of 200.
  const qsizetype footer = t.indexOf("1,300.50");
  ASSERT_GT(footer, 0);
  EXPECT_EQ(t[footer - 1], "100");
  EXPECT_EQ(t[footer + 1], "200");
}

TEST_F(SampleLedger, RenderingAgainGivesTheSamePages) {
  const Document first = render(layout);
  const Document second = render(layout);
  ASSERT_EQ(first.pages.size(), second.pages.size());
  for (size_t p = 0; p < first.pages.size(); ++p)
    EXPECT_EQ(texts(first.pages[p]), texts(second.pages[p]));
}

TEST_F(SampleLedger, LongRunsBreakWhereTheNextBandDoesNotFit) {
  std::vector<QVariantList> many;
  for (int i = 0; i < 60; ++i)
    many.push_back({100 + i, "300", QDate(2024, 5, 1), QStringLiteral("Line %1").arg(i), 1.0});
  rows.setRows(many);
  const Document doc = render(layout);
  ASSERT_EQ(doc.pages.size(), 2u);
  for (const Page& p : doc.pages) {
    SCOPED_TRACE(p.number);
    EXPECT_NE(findText(p, QStringLiteral("Page : %1").arg(p.number)), nullptr);
    EXPECT_NE(findText(p, QStringLiteral("Description")), nullptr);  // column header repeats
    EXPECT_NE(findText(p, QStringLiteral("End of page %1").arg(p.number)), nullptr);
    for (const PlacedItem& i : p.items) {
      if (i.band == BandKind::Detail) {
        EXPECT_LE(i.rect.bottom(), 297 - 10 - 6 + 1e-9);
      }
    }
  }
  // Page 1 body: from 36 (after headers) to 281: group header 7, then 5 mm details: 47 of them.
  int onFirst = 0;
  for (const PlacedItem& i : doc.pages[0].items)
    if (i.band == BandKind::Detail && i.text.startsWith("Line")) ++onFirst;
  EXPECT_EQ(onFirst, 47);
  EXPECT_NE(findText(doc.pages[1], "Line 47"), nullptr);
  EXPECT_NE(findText(doc.pages[1], "60.00"), nullptr);
}

// Counts the rows the engine reads.
class CountedRows final : public DataSource {
 public:
  explicit CountedRows(MemoryDataSource& rows) : rows_(rows) {}
  void first() override { rows_.first(); }
  void next() override {
    ++read;
    rows_.next();
  }
  [[nodiscard]] bool eof() const override { return rows_.eof(); }
  [[nodiscard]] QVariant value(const QString& f) const override { return rows_.value(f); }
  [[nodiscard]] QStringList fieldNames() const override { return rows_.fieldNames(); }
  int read = 0;

 private:
  MemoryDataSource& rows_;
};

// A page at a time reads only the rows that page needs, gives the pages render() gives, and
// gives them all again after rewind().
TEST_F(SampleLedger, PagesComeAsTheRowsAreRead) {
  std::vector<QVariantList> many;
  for (int i = 0; i < 200; ++i)
    many.push_back({100 + i, "300", QDate(2024, 5, 1), QStringLiteral("Line %1").arg(i), 1.0});
  rows.setRows(many);
  const Document whole = render(layout);
  ASSERT_EQ(whole.pages.size(), 5u);

  CountedRows counted(rows);
  layout.setDataSource(&counted);
  PageRenderer pages(layout);
  EXPECT_EQ(pages.pageCount(), -1);
  const std::optional<Page> first = pages.nextPage();
  ASSERT_TRUE(first);
  EXPECT_EQ(texts(*first), texts(whole.pages[0]));
  // The 47 rows whose details fit on page 1 and the one that starts page 2.
  EXPECT_EQ(counted.read, 48);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    if (pass == 1) pages.rewind();
    size_t n = pass == 0 ? 1 : 0;
    for (std::optional<Page> p; (p = pages.nextPage()); ++n) {
      ASSERT_LT(n, whole.pages.size());
      EXPECT_EQ(p->number, whole.pages[n].number);
      EXPECT_EQ(texts(*p), texts(whole.pages[n]));
    }
    EXPECT_EQ(n, whole.pages.size());
    EXPECT_EQ(pages.pageCount(), 5);
    EXPECT_FALSE(pages.nextPage());
  }
  EXPECT_EQ(pages.info().title, "Ledger");
}

TEST(Renderer, EmptySourceGivesNoPagesWhenAsked) {
  MemoryDataSource none({"A"}, {});
  Layout l;
  l.setDataSource(&none);
  l.addTitle(5).addText({0, 0, 50, 5}, "Title");
  l.addDetail(5).addField({0, 0, 50, 5}, "A");
  EXPECT_EQ(render(l).pages.size(), 1u);  // title only
  EXPECT_EQ(texts(render(l).pages[0]), QStringList({"Title"}));
  l.printIfEmpty = false;
  EXPECT_TRUE(render(l).pages.empty());
}

TEST(Renderer, DetailPrintsOnceWithoutSourceAndBandsObeyTheirConditions) {
  Layout l;
  int shown = 0;
  Band& d = l.addDetail(5);
  Item& figure = d.addText({0, 0, 50, 5}, "set in code");
  d.beforePrint = [&](PrintContext&) {
    figure.text = QStringLiteral("computed %1").arg(++shown);
    return true;
  };
  Band& never = l.addSummary(5);
  never.addText({0, 0, 50, 5}, "skipped by printWhen");
  never.printWhen = [](const PrintContext&) { return false; };
  Band& footer = l.addPageFooter(5);
  footer.addText({0, 0, 50, 5}, "skipped by beforePrint");
  footer.beforePrint = [](PrintContext&) { return false; };
  const Document doc = render(l);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(texts(doc.pages[0]), QStringList({"computed 1"}));
}

TEST(Renderer, SubDetailsNestAndCanBeSwitchedOffOrPrintWhenEmpty) {
  // Invoice lines, a package line's components under it, none under a plain line.
  MemoryDataSource invoice({"INVOICENO"}, {{"INV1"}});
  MemoryDataSource lines({"STOCKNO", "UNITS"}, {{"PKG", 2.0}, {"PLAIN", 1.0}, {"EMPTYPKG", 1.0}});
  MemoryDataSource parts({"ITEMCODE", "ITEMSTKD"}, {{"P1", 3.0}, {"P2", 4.0}});
  MemoryDataSource noParts({"ITEMCODE", "ITEMSTKD"}, {});
  Layout l;
  l.setDataSource(&invoice);
  l.addDetail(5).addField({0, 0, 40, 5}, "INVOICENO");
  SubDetail& lineBand = l.addSubDetail([&](const PrintContext&) { return &lines; }, 5);
  lineBand.band.addField({0, 0, 40, 5}, "STOCKNO");
  lineBand.addFooter(5).addText({0, 0, 40, 5}, "Goods received");
  SubDetail& partBand = lineBand.addSubDetail(
      [&](const PrintContext& c) -> DataSource* {
        return c.text("STOCKNO") == "PKG" ? &parts : &noParts;
      },
      5);
  partBand.printIfEmpty = true;
  partBand.band.addField({10, 0, 30, 5}, "ITEMCODE");
  partBand.band.addField({50, 0, 20, 5}, "ITEMSTKD", "0.00");
  partBand.band.addField({80, 0, 20, 5}, "INVOICENO");  // from the master row
  lineBand.band.afterPrint = [&](PrintContext& c) {
    partBand.band.enabled = c.text("STOCKNO") != "PLAIN";
  };
  const Document doc = render(l);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(texts(doc.pages[0]),
            QStringList({"INV1", "PKG", "P1", "3.00", "INV1", "P2", "4.00", "INV1", "PLAIN",
                         "EMPTYPKG", "", "0.00", "INV1", "Goods received"}));
}

TEST(Renderer, MemoStretchesItsBandAndPushesTheNextDown) {
  MemoryDataSource rows({"MEMO"}, {{QString("word ").repeated(200)}, {"short"}});
  Layout l;
  l.setDataSource(&rows);
  l.addDetail(5).addMemo({0, 0, 60, 5}, "MEMO");
  const Document doc = render(l);
  ASSERT_EQ(doc.pages.size(), 1u);
  const PlacedItem& longMemo = doc.pages[0].items[0];
  const PlacedItem& next = doc.pages[0].items[1];
  EXPECT_GT(longMemo.rect.height(), 40);
  EXPECT_NEAR(next.rect.top(), longMemo.rect.bottom(), 1e-6);
  EXPECT_TRUE(longMemo.wordWrap);
}

TEST(Renderer, LabelSheetFillsColumnsAcrossThenDown) {
  MemoryDataSource codes({"CODE"}, {{"A"}, {"B"}, {"C"}, {"D"}});
  Layout l;
  l.page.size = {220, 323};
  l.page.left = 15;
  l.page.top = 7;
  l.page.right = 7;
  l.page.bottom = 0;
  l.page.columns = 3;
  l.page.columnGap = 2;
  l.setDataSource(&codes);
  l.addDetail(27).addField({0, 0, 60, 5}, "CODE");
  l.addSummary(5).addText({0, 0, 60, 5}, "end");
  const Page page = render(l).pages.at(0);
  const double col = (220 - 15 - 7 - 2 * 2) / 3.0;
  struct Case {
    const char* text;
    double x, y;
  };
  const Case cases[] = {{"A", 15, 7},
                        {"B", 15 + col + 2, 7},
                        {"C", 15 + 2 * (col + 2), 7},
                        {"D", 15, 7 + 27},
                        {"end", 15, 7 + 54}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PlacedItem* i = findText(page, c.text);
    ASSERT_NE(i, nullptr);
    EXPECT_NEAR(i->rect.x(), c.x, 1e-9);
    EXPECT_NEAR(i->rect.y(), c.y, 1e-9);
  }
}

TEST(Renderer, FieldPicturesAndMissingValues) {
  struct Case {
    const char* name;
    QVariant value;
    const char* format;
    const char* shown;
  };
  const Case cases[] = {
      {"money", 1234.5, "$#,##0.00", "$1,234.50"},
      {"negative", -2.675, "0.00", "-2.68"},
      {"integer without picture", 42, "", "42"},
      {"date picture", QDate(2024, 4, 5), "d mmmm yyyy", "5 April 2024"},
      {"date without picture", QDate(2024, 4, 5), "", "5/04/2024"},
      {"text", QString("ABC"), "", "ABC"},
      {"missing number", QVariant(), "0.00", "0.00"},
      {"null double", QVariant(QMetaType(QMetaType::Double)), "0.00", "0.00"},
      {"missing text", QVariant(), "", ""},
      {"empty date", QDate(), "d mmmm yyyy", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatValue(c.value, QString::fromLatin1(c.format)), QString::fromLatin1(c.shown));
  }
}

TEST(Renderer, ItemsCarryImagesBarcodesRotationAndInstalledFonts) {
  MemoryDataSource item({"BARCODE"}, {{"9415007012345"}});
  Layout l;
  l.setDataSource(&item);
  Band& d = l.addDetail(40);
  const QString logo = QStringLiteral(FW_REPORT_FIXTURES "/logo.bmp");
  d.addImageFile({0, 0, 50, 20}, logo, ImageFit::AsIs);
  d.addImageFile({60, 0, 50, 20}, logo, ImageFit::Stretch);
  d.addImageFile({0, 0, 50, 20}, "/no/such/logo.bmp");
  d.addEan13({0, 20, 40, 15}, "BARCODE");
  FontSpec missing;
  missing.family = "No Such Face";
  Item& turned = d.addText({120, 0, 6, 30}, "Turned", missing);
  turned.rotation = 270;
  const Page page = render(l).pages.at(0);
  ASSERT_EQ(page.items.size(), 4u);  // the missing image places nothing
  // 8 x 4 pixels at 96 dpi.
  EXPECT_NEAR(page.items[0].rect.width(), 8 * 25.4 / 96, 0.01);
  EXPECT_NEAR(page.items[0].rect.height(), 4 * 25.4 / 96, 0.01);
  EXPECT_EQ(page.items[1].rect, QRectF(70, 10, 50, 20));
  EXPECT_EQ(page.items[2].kind, ItemKind::Ean13);
  EXPECT_EQ(page.items[2].text, "9415007012345");
  EXPECT_EQ(page.items[2].modules.size(), 95);
  EXPECT_EQ(page.items[3].rotation, 270);
  EXPECT_TRUE(QFontDatabase::families().contains(page.items[3].font.family));
  EXPECT_EQ(resolveFont(FontSpec{}).family.isEmpty(), false);
}

}  // namespace
}  // namespace report
