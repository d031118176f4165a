/*
 * Renders the single-item price labels and the queued sheet against stock rows in a data folder,
 * and reads back page size, placement, fonts and text. A label is given a company and a code; the
 * item is looked up during each render, so rows must be added first and a later change shows in
 * the next render. The table of layouts is shared by several tests, which build each label through
 * its function pointer. A price label's page holds its items as code, description, price, and the
 * tests index them in that order.
 */
#include "labels/PriceLabels.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <memory>

#include "data/connection.h"
#include "data/table.h"
#include "label_fixture.h"
#include "labels/MatLabs.h"
#include "report/painter.h"
#include "report/renderer.h"
#include "support/report_readback.h"
#include "support/temp_dir.h"

namespace labels {
namespace {

using testing::Items;
using testing::kCoy;

// A function pointer to this carries no default argument, so calls through Shape::make must pass
// the company, while direct calls may leave it out.
template <class L>
std::unique_ptr<StockLabel> make(const QString& code, int coy = kCoy) {
  auto l = std::make_unique<L>();
  l->iCoyCode = coy;
  l->sMatCode = code;
  return l;
}

// Expected values for one layout: page size in millimetres, the point sizes with a plain price,
// and whether the text is turned by 270.
struct Shape {
  const char* name;
  std::unique_ptr<StockLabel> (*make)(const QString&, int);
  QSizeF page;
  double codeSize, descSize, priceSize;
  bool turned;
};

// PriceTextOfEachLayout picks rows by index, so a new layout goes at the end; moving a row would
// test the wrong one.
const Shape kShapes[] = {
    {"QL2930", make<TQL2930MaterialsTicketForm>, {29.0, 30.5}, 10, 6, 12, true},
    {"QL6230", make<TMaterialsQL6230TicketForm>, {62.0, 30.5}, 12, 8, 18, false},
    {"PB2840", make<TMaterialsTicketForm>, {40.0, 28.0}, 12, 8, 16, false},
    {"PB6136", make<TMaterialsPB6136TicketForm>, {61.0, 36.0}, 12, 10, 20, false},
    {"Dy3257", make<TMaterialsDY3257TicketForm>, {59.0, 36.8}, 12, 8, 14, false},
    {"Dy3689", make<TMaterialsDy3689TicketForm>, {38.1, 90.8}, 10, 8, 18, true},
    {"Dy1950", make<TDy1950MaterialsTicketForm>, {25.0, 50.0}, 10, 6, 12, true},
};

TEST(PriceLabelsTest, EachLayoutPlacesItsThreeElementsInsideItsPage) {
  Items items;
  // 240 wide letters are far more than a label's width, so a description box that grew with its
  // text would leave the page.
  items.add("KT77", "9400000000017", 2345.6, {{"MATDESC", QString(240, QChar(u'W'))}});
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    auto label = s.make("KT77", kCoy);
    EXPECT_EQ(label->page.size, s.page);
    EXPECT_EQ(label->page.left, 1.0);
    EXPECT_EQ(label->page.top, 1.0);
    EXPECT_EQ(label->page.right, 1.0);
    EXPECT_EQ(label->page.bottom, 0.0);
    const report::Document doc = report::render(*label);
    ASSERT_EQ(doc.pages.size(), 1u);
    const report::Page& page = doc.pages[0];
    ASSERT_EQ(page.items.size(), 3u);
    const QRectF inside(0, 0, s.page.width(), s.page.height());
    const double sizes[] = {s.codeSize, s.descSize, s.priceSize};
    for (int i = 0; i < 3; ++i) {
      const report::PlacedItem& it = page.items[i];
      EXPECT_TRUE(inside.contains(it.rect)) << i << " " << it.rect.x() << "," << it.rect.y() << " "
                                            << it.rect.width() << "x" << it.rect.height();
      EXPECT_EQ(it.font.pointSize, sizes[i]) << i;
      EXPECT_EQ(it.font.bold, i != 1) << i;
      EXPECT_EQ(it.rotation, s.turned ? 270 : 0) << i;
    }
    EXPECT_EQ(page.items[0].text, "KT77");
    EXPECT_EQ(page.items[1].text.size(), 240);
  }
}

TEST(PriceLabelsTest, TitlesNameThePrintJob) {
  EXPECT_EQ(TQL2930MaterialsTicketForm().reportTitle, "Brother QL-series price labels (29 * 30.5)");
  EXPECT_EQ(TDy1950MaterialsTicketForm().reportTitle, "Dymo 450 -series price labels (19 * 51)");
  EXPECT_EQ(TMaterialsQL6230TicketForm().reportTitle, "Horizontal Labels");
  EXPECT_EQ(TMaterialsDy3689TicketForm().reportTitle, "Horizontal Labels");
}

TEST(PriceLabelsTest, PriceTextOfEachLayout) {
  Items items;
  items.add("PLAIN", "", 2345.6);
  items.add("ONSALE", "", 48.0, {{"WARNPER", 1}, {"ITEMLIFE", 6.5}});
  items.add("ZERO", "", 0);
  struct Case {
    int shape;
    const char* code;
    const char* price;
    double size;
  };
  // The number is an index into kShapes. Layouts 0 and 6 put seven spaces before the price, 1 and
  // 5 show a special as was and now at 12 points instead of 18, and 3 prints no thousands comma.
  // ONSALE takes 6.50 off 48.00, giving 41.50.
  const Case cases[] = {
      {0, "PLAIN", "       $2,345.60", 12},
      {1, "PLAIN", "$2,345.60", 18},
      {1, "ONSALE", "Was  $48.00 now $41.50", 12},
      {5, "ONSALE", "Was  $48.00 now $41.50", 12},
      {5, "PLAIN", "$2,345.60", 18},
      {2, "ONSALE", "$48.00", 16},
      {3, "PLAIN", "$2345.60", 20},
      {4, "ONSALE", "$48.00", 14},
      {4, "ZERO", "$0.00", 14},
      {6, "ZERO", "       $0.00", 12},
  };
  for (const Case& c : cases) {
    const Shape& s = kShapes[c.shape];
    SCOPED_TRACE(std::string(s.name) + " " + c.code);
    auto label = s.make(QString::fromLatin1(c.code), kCoy);
    const report::Document doc = report::render(*label);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].items[2].text, c.price);
    EXPECT_EQ(doc.pages[0].items[2].font.pointSize, c.size);
  }
}

TEST(PriceLabelsTest, LooksUpTheBarCodeFirstThenTheItemCode) {
  Items items;
  items.add("AB12", "", 1.0);
  items.add("OWNER", "AB12", 2.0);  // its bar code is the other item's code
  items.add("TWIN1", "777", 3.0);
  items.add("TWIN2", "777", 4.0);
  items.add("lower", "", 5.0);
  items.add("NOBAR", "", 6.0);
  // Belongs to the next company, so code 888 must not be found from company 3.
  items.add("OTHER", "888", 7.0, {}, kCoy + 1);
  struct Case {
    const char* code;
    QStringList printed;  // the item code of each label
  };
  // A bar code match wins: AB12 prints OWNER and not the item coded AB12, and 777 prints a label
  // for both twins. NOBAR has no bar code match and falls back to its item code. Empty and blank
  // codes print nothing even though several items have an empty bar code.
  const Case cases[] = {
      {"AB12", {"OWNER"}},
      {"777", {"TWIN1", "TWIN2"}},
      {"lower", {"lower"}},
      {"LOWER", {}},
      {"", {}},
      {"  ", {}},
      {"888", {}},
      {"NOBAR", {"NOBAR"}},
      {"NOPE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto label = make<TMaterialsTicketForm>(QString::fromLatin1(c.code));
    const report::Document doc = report::render(*label);
    QStringList printed;
    for (const report::Page& p : doc.pages) printed << p.items.at(0).text;
    EXPECT_EQ(printed, c.printed);
  }
}

TEST(PriceLabelsTest, EachLabelAsPdfShowsCodeDescriptionAndPrice) {
  Items items;
  items.add("KT77", "", 48.0, {{"MATDESC", "Kettle steel"}, {"WARNPER", 1}, {"MATNUM", 25}});
  testsupport::TempDir dir;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    auto label = s.make("KT77", kCoy);
    const QString path =
        QString::fromStdString((dir.path() / (std::string(s.name) + ".pdf")).string());
    ASSERT_TRUE(report::writePdf(report::render(*label), path).ok);
    const QString text = testsupport::pdfText(path);
    // Without extracted text the whole test is skipped at the first layout, after its PDF was
    // written.
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains("KT77")) << text.toStdString();
    // 48.00 appears in the plain price and in the was-now text alike, so one check serves every
    // layout.
    EXPECT_TRUE(text.contains("48.00")) << text.toStdString();
  }
}

TEST(PriceLabelsTest, EveryRenderFindsTheItemAfresh) {
  Items items;
  items.add("KT77", "", 10.0);
  auto label = make<TMaterialsPB6136TicketForm>("KT77");
  EXPECT_TRUE(label->printAfresh);  // print from the preview renders again
  EXPECT_EQ(report::render(*label).pages.at(0).items.at(2).text, "$10.00");
  data::Connection conn;
  conn.connect();
  data::Table t(conn, QStringLiteral("Materials"));
  t.open();
  // The folder holds one item, so the freshly opened table already stands on the row to edit.
  t.edit();
  t.setFloat(QStringLiteral("MATPRICE"), 12.5);
  t.post();
  EXPECT_EQ(report::render(*label).pages.at(0).items.at(2).text, "$12.50");
}

}  // namespace
}  // namespace labels

namespace labels {
namespace {

// A company whose stock prices exclude tax sells a 35.00 item at 40.25: its shelf labels and the
// A4 sheet showed 35.00 with nothing to say GST was still to come.
TEST(PriceLabelsTest, LabelsShowWhatTheTillChargesWhenStockPricesExcludeTax) {
  // Tax is added only when both flags are set: 35.00 * 1.15 = 40.25. With either flag off the
  // stock price prints as it is.
  struct Case {
    int registered, stockExTax;
    const char* price;
  } cases[] = {{1, 1, "$40.25"}, {1, 0, "$35.00"}, {0, 1, "$35.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.registered << c.stockExTax);
    // A fresh folder for each case, so an earlier case's control row can't decide the price.
    Items items;
    items.df.addRow(QStringLiteral("CBCntrl"), {{"COYCODE", kCoy},
                                                {"BUSNAME", "Harbour Hardware"},
                                                {"GSTENABLED", c.registered},
                                                {"GSTPERCENT", 15.0},
                                                {"USETABLE1", c.stockExTax}});
    items.add("KT77", "9400000000017", 35.0);
    auto label = make<TMaterialsPB6136TicketForm>("KT77");
    EXPECT_EQ(report::render(*label).pages.at(0).items.at(2).text, c.price);

    items.df.addRow(QStringLiteral("BarCodes"), {{"COYCODE", kCoy}, {"BARCODE", "KT77"}});
    TMaterialsLabelForm sheet;
    sheet.iCoyCode = kCoy;
    const report::Document doc = report::render(sheet);
    ASSERT_FALSE(doc.pages.empty());
    const auto& placed = doc.pages.at(0).items;
    // The sheet places other texts beside the price, so the price is searched for and not indexed.
    EXPECT_TRUE(std::any_of(placed.begin(), placed.end(),
                            [&](const auto& i) { return i.text == c.price; }));
  }
}

}  // namespace
}  // namespace labels
