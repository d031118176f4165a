/*
 * Renders the price labels for detail rows in StkItems and checks the text, size, turn and
 * position of what lands on the page. makeItem() sets the company and bar code on a layout;
 * report::render() then looks up the matching rows and gives one page for each. The rows must be
 * in the test's data folder before the render, since the lookup happens there. Printed items come
 * in a fixed order that the tests index: code, description, price.
 */
#include "labels/ItemLabels.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/connection.h"
#include "data/table.h"
#include "label_fixture.h"
#include "report/renderer.h"

namespace labels {
namespace {

using testing::kCoy;

// A template so that each layout gets a function of one signature, which lets kItemShapes hold
// plain function pointers to them.
template <class L>
std::unique_ptr<StockLabel> makeItem(const QString& code) {
  auto l = std::make_unique<L>();
  l->iCoyCode = kCoy;
  l->sMatCode = code;
  return l;
}

// The description is made from the item code, so a test that reads "TEE-S desc" off a page knows
// which row it came from.
uint32_t addDetail(testsupport::DataFolder& df, const QString& itemCode, const QString& barcode,
                   double price, int coy = kCoy) {
  return df.addRow(QStringLiteral("StkItems"), {{"COYCODE", coy},
                                                {"ITEMCODE", itemCode},
                                                {"STKCODE", "SHIRT"},
                                                {"ITEMDESC", itemCode + " desc"},
                                                {"ITEMPRICE", price},
                                                {"BARCODE", barcode}});
}

// What one layout is expected to print for the same row. turned means the text is rotated by 270
// degrees, which also decides the edge the code box must reach.
struct ItemShape {
  const char* name;
  std::unique_ptr<StockLabel> (*make)(const QString&);
  QSizeF page;
  const char* title;
  bool showsItemCode;
  const char* price;  // of 1019.9
  double priceSize;
  bool turned;
};

const ItemShape kItemShapes[] = {
    {"QL2930",
     makeItem<TQL2930ItemsTicketForm>,
     {29.0, 30.5},
     "Brother QL-series price labels (29 * 30.5)",
     false,
     "       $1,019.90",
     12,
     true},
    {"QL6230",
     makeItem<TItemsQL6230TicketForm>,
     {62.0, 30.5},
     "Horizontal Labels",
     true,
     "$1,019.90",
     18,
     false},
    {"PB2840",
     makeItem<TMaterialsItemTicketForm>,
     {40.0, 28.0},
     "Horizontal Labels",
     false,
     "$1019.90",
     16,
     false},
    {"PB6136",
     makeItem<TItemPB6136TicketForm>,
     {61.0, 36.0},
     "Horizontal Labels",
     false,
     "$1019.90",
     20,
     false},
    {"Dy3257",
     makeItem<TItemsDY3257TicketForm>,
     {59.0, 36.8},
     "Horizontal Labels",
     false,
     "$1019.90",
     14,
     false},
    {"Dy3689",
     makeItem<TItemsDy3689TicketForm>,
     {38.1, 90.8},
     "Horizontal Labels",
     false,
     "$1,019.90",
     12,
     true},
    {"Dy1950",
     makeItem<TDy1950ItemsTicketForm>,
     {25.0, 50.0},
     "Dymo 450 -series price labels (19 * 51)",
     false,
     "       $1,019.90",
     12,
     true},
};

TEST(ItemLabelsTest, EachLayoutShowsItsCodeDescriptionAndPriceText) {
  testing::Items items;
  addDetail(items.df, "TEE-L", "5012345678900", 1019.9);
  for (const ItemShape& s : kItemShapes) {
    SCOPED_TRACE(s.name);
    auto label = s.make("5012345678900");
    EXPECT_EQ(label->page.size, s.page);
    EXPECT_EQ(label->reportTitle, s.title);
    const report::Document doc = report::render(*label);
    ASSERT_EQ(doc.pages.size(), 1u);
    const report::Page& page = doc.pages[0];
    ASSERT_EQ(page.items.size(), 3u);
    EXPECT_EQ(page.items[0].text, s.showsItemCode ? "TEE-L" : "5012345678900");
    if (!s.showsItemCode) {  // a bar code is printed whole: its box reaches the label's end
      // Turned text runs along the height, so its box must end at the bottom edge, 30.5 for
      // QL2930. Upright text must end 1 short of the right edge, 40 - 1 = 39 for PB2840.
      const QRectF code = page.items[0].rect;
      EXPECT_NEAR(s.turned ? code.bottom() : code.right(),
                  s.turned ? s.page.height() : s.page.width() - 1, 0.01);
    }
    EXPECT_EQ(page.items[1].text, "TEE-L desc");
    EXPECT_EQ(page.items[2].text, s.price);
    EXPECT_EQ(page.items[2].font.pointSize, s.priceSize);
    EXPECT_TRUE(page.items[2].font.bold);
    const QRectF inside(0, 0, s.page.width(), s.page.height());
    for (const report::PlacedItem& it : page.items) {
      EXPECT_TRUE(inside.contains(it.rect));
      EXPECT_EQ(it.rotation, s.turned ? 270 : 0);
    }
  }
}

// The detail rows are found by bar code alone: an item code, a stock item's bar code or another
// company's row with the code prints nothing; an empty code would meet every row without one.
TEST(ItemLabelsTest, FindsTheCompanysDetailRowsByBarCodeOnly) {
  testing::Items items;
  // Two rows share this code, so it prints two labels; the rows after them are near misses that
  // must not print.
  addDetail(items.df, "TEE-S", "5012345678900", 10);
  addDetail(items.df, "TEE-M", "5012345678900", 12);
  addDetail(items.df, "9400000000017", "", 14);  // an item code, no bar code
  addDetail(items.df, "CAP", "", 15);
  addDetail(items.df, "OTHER", "777", 16, kCoy + 1);
  items.add("KT77", "888", 20);  // a stock item, not a detail row
  struct Case {
    const char* code;
    QStringList printed;
  };
  const Case cases[] = {
      {"5012345678900", {"TEE-S desc", "TEE-M desc"}},
      {"9400000000017", {}},
      {"777", {}},
      {"888", {}},
      {"KT77", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto label = makeItem<TMaterialsItemTicketForm>(QString::fromLatin1(c.code));
    QStringList printed;
    for (const report::Page& p : report::render(*label).pages) printed << p.items.at(1).text;
    EXPECT_EQ(printed, c.printed);
  }
}

// The detail row names SHIRT in STKCODE, and that stock item has WARNPER and ITEMLIFE set; the
// label still prints the row's own price of 48.
TEST(ItemLabelsTest, NeverShowsASpecialAndADeletedRowPrintsNothing) {
  testing::Items items;
  addDetail(items.df, "TEE-S", "5012345678900", 48);
  items.add("SHIRT", "5012345678900", 48, {{"WARNPER", 1}, {"ITEMLIFE", 6}});
  auto label = makeItem<TItemsQL6230TicketForm>("5012345678900");
  EXPECT_EQ(report::render(*label).pages.at(0).items.at(2).text, "$48.00");

  // The row is deleted through a connection of the test's own. The same label object then renders
  // no page, so the rows are looked up at each render and not kept from the first.
  data::Connection conn;
  conn.connect();
  data::Table t(conn, QStringLiteral("StkItems"));
  t.open();  // on its one row
  t.remove();
  EXPECT_TRUE(report::render(*label).pages.empty());
}

}  // namespace
}  // namespace labels
