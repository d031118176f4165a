#include "labels/MatLabs.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "label_fixture.h"
#include "report/ean13.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "report/text_metrics.h"
#include "ui/ui_script.h"

namespace labels {
namespace {

using testing::Items;
using testing::kCoy;

// What one label of the sheet shows: "" for a blank position.
struct Shown {
  QString code, description, price, symbol;
};

// The labels of each band, left to right.
std::vector<std::vector<Shown>> bands(const report::Document& doc) {
  std::vector<std::vector<Shown>> out;
  for (const report::Page& page : doc.pages) {
    int print = -1;
    for (const report::PlacedItem& i : page.items) {
      if (i.bandPrint != print) {
        print = i.bandPrint;
        out.emplace_back(TMaterialsLabelForm::kAcross);
      }
      // Labels are 72 mm apart; the page's left margin is 15 mm.
      const auto at = static_cast<size_t>(std::clamp((i.rect.x() - 15.0) / 72.0, 0.0, 2.0));
      Shown& s = out.back()[at];
      // The price alone is right-aligned; its size shrinks for a long price.
      if (i.kind == report::ItemKind::Ean13) {
        s.symbol = i.text;
      } else if (i.align & Qt::AlignRight) {
        s.price = i.text;
      } else if (i.font.pointSize == 11) {
        s.code = i.text;
      } else {
        s.description = i.text;
      }
    }
  }
  return out;
}

QStringList codes(const std::vector<std::vector<Shown>>& bs) {
  QStringList out;
  for (const auto& b : bs) {
    QStringList band;
    for (const Shown& s : b) band << s.code;
    out << band.join(' ');
  }
  return out;
}

class SheetTest : public ::testing::Test {
 protected:
  SheetTest() {
    items.add("A1", "9400000000017", 2.5);
    items.add("B1", "9400000000024", 1234.5);
    items.add("NB", "", 3.0);
  }
  void queue(const QString& code, int n, int coy = kCoy) {
    for (int i = 0; i < n; ++i) items.df.addRow("BarCodes", {{"COYCODE", coy}, {"BARCODE", code}});
  }
  report::Document sheet(int coy = kCoy) {
    TMaterialsLabelForm l;
    l.iCoyCode = coy;
    return report::render(l);
  }

  Items items;
};

// All three labels of a band showed the band's last row: four of A1 and two of B1 printed three
// and three, and five labels printed six.
TEST_F(SheetTest, EachLabelPrintsItsOwnQueueRowInCodeOrder) {
  queue("B1", 2);
  queue("B1", 3, kCoy - 1);
  queue("A1", 2);
  queue("B1", 2);
  TMaterialsLabelForm l;
  l.iCoyCode = kCoy;
  EXPECT_EQ(codes(bands(report::render(l))), (QStringList{"A1 A1 B1", "B1 B1 B1"}));
  // Record numbers 1, 2, 6, 7 (A1), 8, 9 (B1): company 2's, in the order printed.
  EXPECT_EQ(*l.printedRows(), (std::vector<uint32_t>{6, 7, 1, 2, 8, 9}));

  // The other company's three, and two more: five labels.
  items.add("B1", "9400000000024", 9.0, {}, kCoy - 1);
  queue("B1", 2, kCoy - 1);
  const auto printed = bands(sheet(kCoy - 1));
  EXPECT_EQ(codes(printed), (QStringList{"B1 B1 B1", "B1 B1 "}));
  EXPECT_EQ(printed[1][1].price, "$9.00");
  EXPECT_EQ(printed[1][2].symbol, "");
  EXPECT_EQ(printed[1][2].price, "");
}

TEST_F(SheetTest, ItemWithoutABarCodePrintsWithoutItsSymbolAndAnUnknownCodeLeavesItsLabelBlank) {
  queue("NB", 2);
  queue("9400000000024", 1);
  queue("ZZ-NONE", 1);
  queue("A1", 1);
  const auto printed = bands(sheet());
  ASSERT_EQ(printed.size(), 2u);
  // "9400000000024" sorts first, then A1, NB, NB, ZZ-NONE.
  EXPECT_EQ(codes(printed), (QStringList{"B1 A1 NB", "NB  "}));
  EXPECT_EQ(printed[0][0].symbol, "9400000000024");
  EXPECT_EQ(printed[0][0].price, "$1234.50");
  EXPECT_EQ(printed[0][0].description, "B1 desc");
  EXPECT_EQ(printed[0][1].symbol, "9400000000017");
  EXPECT_EQ(printed[0][2].symbol, "");
  EXPECT_EQ(printed[0][2].price, "$3.00");
  EXPECT_EQ(printed[1][0].symbol, "");
  EXPECT_EQ(printed[1][1].code, "");  // ZZ-NONE: no such item
  EXPECT_EQ(printed[1][1].price, "");
}

TEST_F(SheetTest, PageBandAndLabelPositions) {
  TMaterialsLabelForm l;
  EXPECT_EQ(l.page.size, QSizeF(220.0, 323.0));
  EXPECT_EQ(l.page.left, 15.0);
  EXPECT_EQ(l.page.top, 7.0);
  EXPECT_EQ(l.page.right, 7.0);
  EXPECT_EQ(l.page.bottom, 0.0);
  EXPECT_EQ(l.reportTitle, "Horizontal Labels");
  EXPECT_TRUE(l.previewMaximised);
  EXPECT_EQ(l.detail()->height, 27.0);
  const auto& it = l.detail()->items();
  ASSERT_EQ(it.size(), 12u);
  // Code, description, symbol, price of each label; the right one's description and price end
  // at the band's edge (they reached past the page).
  const QRectF expected[] = {
      {4.2, 1.1, 20.4, 5.0},    {4.2, 6.3, 59.5, 4.5},     {4.2, 12.7, 27.8, 12.2},
      {34.9, 16.7, 28.8, 7.9},  {76.2, 1.6, 20.4, 5.0},    {76.2, 6.3, 59.5, 4.5},
      {76.2, 12.7, 27.8, 11.9}, {106.9, 16.7, 28.8, 7.9},  {149.8, 1.6, 20.4, 5.0},
      {149.8, 6.3, 48.2, 4.5},  {149.8, 12.7, 26.7, 11.6}, {177.5, 16.7, 20.5, 7.9}};
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(it[i]->rect.x(), expected[i].x(), 1e-9);
    EXPECT_NEAR(it[i]->rect.width(), expected[i].width(), 1e-9);
    EXPECT_EQ(it[i]->rect.y(), expected[i].y());
    EXPECT_EQ(it[i]->rect.height(), expected[i].height());
    EXPECT_LE(it[i]->rect.right(), 220.0 - 15.0 - 7.0 + 1e-9);
    const report::FontSpec& f = it[i]->font;
    switch (i % 4) {
      case 0:
        EXPECT_EQ(f.pointSize, 11);
        EXPECT_TRUE(f.bold);
        break;
      case 1:
        EXPECT_EQ(f.pointSize, 8);
        EXPECT_FALSE(f.bold);
        EXPECT_FALSE(it[i]->wordWrap);
        break;
      case 2:
        EXPECT_EQ(it[i]->kind, report::ItemKind::Ean13);
        EXPECT_EQ(f.family, "Tahoma");
        EXPECT_EQ(f.pointSize, 8);
        EXPECT_TRUE(f.bold);
        break;
      case 3:
        EXPECT_EQ(f.pointSize, 16);
        EXPECT_TRUE(f.bold);
        EXPECT_TRUE(it[i]->align & Qt::AlignRight);
        break;
    }
  }

  queue("B1", 40);  // 11 bands a page
  const report::Document doc = sheet();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[0].size, QSizeF(220.0, 323.0));
  const auto printed = bands(doc);
  EXPECT_EQ(printed.size(), 14u);
  EXPECT_EQ(printed[0][1].symbol, "9400000000024");
  EXPECT_EQ(printed[0][1].price, "$1234.50");
  // A price set smaller where it would run into the symbol beside it.
  for (const report::PlacedItem& placed : doc.pages[0].items)
    if (placed.text == "$1234.50")
      EXPECT_LE(report::textWidthMm(placed.text, report::resolveFont(placed.font)),
                placed.rect.width());
  EXPECT_EQ(doc.pages[0].items[0].rect.topLeft(), QPointF(15 + 4.2, 7 + 1.1));
  EXPECT_EQ(doc.pages[0].items[12].rect.topLeft(), QPointF(15 + 4.2, 7 + 27 + 1.1));
}

TEST_F(SheetTest, AnEmptyQueuePrintsNothing) {
  queue("A1", 3, kCoy + 1);
  EXPECT_TRUE(sheet().pages.empty());
}

TEST_F(SheetTest, PreviewOpensMaximisedAndWhole) {
  queue("A1", 3);
  ui::testing::GTestScript script;
  script.expectModeless([](QWidget& w) {
    auto& preview = dynamic_cast<report::PreviewWindow&>(w);
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.findChild<QComboBox*>("ZoomBox")->currentText(), "Whole page");
    EXPECT_EQ(preview.pageCount(), 1);
  });
  auto l = std::make_unique<TMaterialsLabelForm>();
  l->iCoyCode = kCoy;
  report::showPreview(std::move(l));
  script.verify();
}

}  // namespace
}  // namespace labels
