/*
 * Checks the bar-code labels of stock items: six label sizes, each with and without a price. A
 * table holds what is expected of each layout, and most tests walk it, building a label for a row
 * and comparing its layout, its rendered page or the text of its PDF with that row. Tests that
 * render first put their stock items into an Items object, where the label then finds them by item
 * code or bar code. The last test starts from the two chooser forms instead and checks which
 * layout class a click on each size gives to print and preview.
 */
#include "labels/BarLabels.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <typeinfo>

#include "label_fixture.h"
#include "labels/Choosers.h"
#include "report/ean13.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/report_readback.h"
#include "support/temp_dir.h"
#include "ui/messages.h"
#include "ui/ui_script.h"

namespace labels {
namespace {

using testing::Items;
using testing::kCoy;

// The expected look of one layout. The name also serves as trace text, PDF file name and search
// key, so it must be unique and usable in a file name.
struct BarShape {
  const char* name;
  LabelSize size;
  bool withPrice;
  QSizeF page;
  double margin;     // left, top and right
  double digitSize;  // pt of the digits under the bars
  bool turned;       // texts and symbol read top to bottom
  bool quietZones;
  const char* title;
};

const char* const kQLTitle = "Brother QL-series bar-code labels (29 * 36.5)";
const char* const kQLNPTitle = "Brother QL-series bar-code labels without price (29 * 36.5)";
const char* const kPlainTitle = "Horizontal Labels";

// The six layouts with a price come first, then the same sizes without. Each pair shares its page
// size except QL2930, which is 29.1 wide with a price and 29.0 without. The two QL2930 rows are
// also the only ones with no margin, no quiet zones and a title that differs between them.
const BarShape kBarShapes[] = {
    {"QL2930", LabelSize::QL2930, true, {29.1, 36.5}, 0, 6, true, false, kQLTitle},
    {"QL6230", LabelSize::QL6230, true, {62.0, 30.5}, 1, 6, false, true, kPlainTitle},
    {"PB2840", LabelSize::PB2840, true, {40.0, 28.0}, 1, 8, false, true, kPlainTitle},
    {"PB6136", LabelSize::PB6136, true, {61.0, 36.0}, 1, 8, false, true, kPlainTitle},
    {"Dy3257", LabelSize::Dy3257, true, {59.0, 36.8}, 1, 8, false, true, kPlainTitle},
    {"Dy3689", LabelSize::Dy3689, true, {38.1, 90.8}, 1, 6, true, true, kPlainTitle},
    {"QL2930NP", LabelSize::QL2930, false, {29.0, 36.5}, 0, 6, true, false, kQLNPTitle},
    {"QL6230NP", LabelSize::QL6230, false, {62.0, 30.5}, 1, 6, false, true, kPlainTitle},
    {"PB2840NP", LabelSize::PB2840, false, {40.0, 28.0}, 1, 8, false, true, kPlainTitle},
    {"PB6136NP", LabelSize::PB6136, false, {61.0, 36.0}, 1, 8, false, true, kPlainTitle},
    {"Dy3257NP", LabelSize::Dy3257, false, {59.0, 36.8}, 1, 8, false, true, kPlainTitle},
    {"Dy3689NP", LabelSize::Dy3689, false, {38.1, 90.8}, 1, 6, true, true, kPlainTitle},
};

// The code may be an item code or a bar code. It is only stored here; the item is looked up later,
// so a label can be made for a code that has no item.
std::unique_ptr<StockLabel> makeFor(const BarShape& s, const QString& code) {
  auto l = makeBarLabel(s.size, s.withPrice);
  l->iCoyCode = kCoy;
  l->sMatCode = code;
  return l;
}

// Returns the first symbol on the page, or null if there is none. The pointer leads into
// page.items and is valid only as long as that page exists.
const report::PlacedItem* symbolOf(const report::Page& page) {
  for (const report::PlacedItem& i : page.items)
    if (i.kind == report::ItemKind::Ean13) return &i;
  return nullptr;
}

// Looks at the layout as built, without rendering it, so no stock items are needed and the code
// "X" is never looked up.
TEST(BarLabelsTest, EachLayoutHasItsPageSymbolSettingsAndTitle) {
  for (const BarShape& s : kBarShapes) {
    SCOPED_TRACE(s.name);
    auto label = makeFor(s, "X");
    EXPECT_EQ(label->page.size, s.page);
    EXPECT_EQ(label->page.left, s.margin);
    EXPECT_EQ(label->page.top, s.margin);
    EXPECT_EQ(label->page.right, s.margin);
    EXPECT_EQ(label->page.bottom, 0.0);
    // The detail band fills the page below the top margin, as the bottom margin is zero: for
    // QL6230 it is 30.5 - 1 = 29.5 high.
    EXPECT_EQ(label->detail()->height, s.page.height() - s.margin);
    EXPECT_EQ(label->reportTitle, s.title);
    // Counting the symbols keeps the test from passing on a layout that has none, where the checks
    // inside the loop would never run.
    int symbols = 0;
    for (const auto& item : label->detail()->items()) {
      if (item->kind != report::ItemKind::Ean13) {
        EXPECT_EQ(item->rotation, s.turned ? 270 : 0);
        continue;
      }
      ++symbols;
      EXPECT_EQ(item->font.family, "Tahoma");
      EXPECT_EQ(item->font.pointSize, s.digitSize);
      EXPECT_FALSE(item->font.bold);
      EXPECT_EQ(item->rotation, s.turned ? 270 : 0);
      EXPECT_EQ(item->quietZones, s.quietZones);
      EXPECT_TRUE(item->showDigits);
    }
    EXPECT_EQ(symbols, 1);
  }
}

// The check digit of 9400000000019 should be 6: the symbol still shows the 9 as stored.
TEST(BarLabelsTest, SymbolShowsTheStoredDigitsAlsoWhenFoundByItemCode) {
  Items items;
  // A description of 240 wide letters is far too long for these labels, so the bounds check below
  // also covers text that has to be cut or wrapped.
  items.add("KT77", "9400000000019", 48.0, {{"MATDESC", QString(240, QChar(u'W'))}});
  for (const BarShape& s : kBarShapes) {
    SCOPED_TRACE(s.name);
    // The first code finds the item by its bar code, the second by its item code; both must give
    // the same symbol.
    for (const char* code : {"9400000000019", "KT77"}) {
      const report::Document doc = report::render(*makeFor(s, QString::fromLatin1(code)));
      // Guards the index below. A failed ASSERT ends the whole test, so the remaining shapes are
      // not tried.
      ASSERT_EQ(doc.pages.size(), 1u) << code;
      const report::Page& page = doc.pages[0];
      const report::PlacedItem* symbol = symbolOf(page);
      ASSERT_NE(symbol, nullptr) << code;
      EXPECT_EQ(symbol->text, "9400000000019");
      // The bars are compared too, not just the digits under them: they must encode the stored 9
      // and not a corrected 6.
      EXPECT_EQ(symbol->modules, report::ean13Modules(u"9400000000019"));
      const QRectF inside(0, 0, s.page.width(), s.page.height());
      for (const report::PlacedItem& i : page.items)
        EXPECT_TRUE(inside.contains(i.rect))
            << i.text.left(20).toStdString() << " " << i.rect.x() << "," << i.rect.y() << " "
            << i.rect.width() << "x" << i.rect.height();
    }
  }
}

TEST(BarLabelsTest, WithoutASymbolTheRestOfTheLabelPrints) {
  Items items;
  items.add("NOBAR", "", 12.5);
  items.add("LETTERS", "AB-12", 12.5);
  items.add("TWELVE", "940000000001", 12.5);
  for (const BarShape& s : kBarShapes) {
    SCOPED_TRACE(s.name);
    // NOBAR is found by its item code and has no bar code. AB-12 is the bar code of item LETTERS:
    // it finds the item but cannot be drawn as EAN-13.
    for (const char* code : {"NOBAR", "AB-12"}) {
      const report::Document doc = report::render(*makeFor(s, QString::fromLatin1(code)));
      ASSERT_EQ(doc.pages.size(), 1u) << code;
      EXPECT_EQ(symbolOf(doc.pages[0]), nullptr) << code;
      const QStringList texts = testsupport::pageTexts(doc);
      // The texts left are item code, description and, on layouts with a price, the price.
      EXPECT_EQ(texts.size(), s.withPrice ? 3 : 2) << code;
      EXPECT_TRUE(texts.contains(code == QStringLiteral("AB-12") ? "LETTERS" : "NOBAR"));
      EXPECT_TRUE(texts.filter("desc").size() == 1) << code;
      if (s.withPrice) {
        EXPECT_EQ(texts.filter("12.50").size(), 1) << code;
      }
    }
    // Twelve digits get their check digit.
    const report::PlacedItem* symbol = symbolOf(report::render(*makeFor(s, "TWELVE")).pages.at(0));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->text, "9400000000016");
  }
}

TEST(BarLabelsTest, EachLabelAsPdfShowsCodePriceAndTheDigitsUnderTheBars) {
  Items items;
  items.add("KT77", "9400000000019", 48.0, {{"MATDESC", "Kettle steel"}});
  testsupport::TempDir dir;
  for (const BarShape& s : kBarShapes) {
    SCOPED_TRACE(s.name);
    const QString path =
        QString::fromStdString((dir.path() / (std::string(s.name) + ".pdf")).string());
    // The directory object lives to the end of the test, so the file is still there when its text
    // is read back.
    ASSERT_TRUE(report::writePdf(report::render(*makeFor(s, "KT77")), path).ok);
    const QString text = testsupport::pdfText(path);
    // Skipping leaves the test at the first shape that yields no text, so later shapes are not
    // written either.
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains("KT77")) << text.toStdString();
    EXPECT_EQ(text.contains("48.00"), s.withPrice) << text.toStdString();
    // The first digit stands left of the bars, the others in two groups of six under them.
    EXPECT_TRUE(text.contains("400000") && text.contains("000019")) << text.toStdString();
  }
}

TEST(BarLabelsTest, OnlyTheQL6230AndDy3689ShowTheSpecial) {
  Items items;
  // The special takes 6.50 off the 48.00, which gives the 41.50 expected on the two layouts that
  // show it.
  items.add("ONSALE", "9400000000017", 48.0, {{"WARNPER", 1}, {"ITEMLIFE", 6.5}});
  struct Case {
    const char* shape;
    const char* price;
    double size;
  };
  // The texts are compared in full, so the leading spaces of QL2930 count. The longer "Was ...
  // now" text is set in 12 pt, the plain price in 14 pt.
  const Case cases[] = {
      {"QL2930", "       $48.00", 14}, {"QL6230", "Was  $48.00 now $41.50", 12},
      {"PB2840", "$48.00", 14},        {"PB6136", "$48.00", 14},
      {"Dy3257", "$48.00", 14},        {"Dy3689", "Was  $48.00 now $41.50", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // Stays null unless a row of kBarShapes has exactly this name, so a shape added to the cases
    // must also be in that table.
    const BarShape* s = nullptr;
    for (const BarShape& x : kBarShapes)
      if (QLatin1String(x.name) == QLatin1String(c.shape)) s = &x;
    const report::Document doc = report::render(*makeFor(*s, "ONSALE"));
    // Searching for 48.00 finds the price in both forms, since the special still shows the old
    // price.
    const report::PlacedItem* price = nullptr;
    for (const report::PlacedItem& i : doc.pages.at(0).items)
      if (i.kind == report::ItemKind::Text && i.text.contains("48.00")) price = &i;
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text, c.price);
    EXPECT_EQ(price->font.pointSize, c.size);
    EXPECT_TRUE(price->font.bold);
  }
}

TEST(BarLabelsTest, EachChooserSizeGivesItsLayoutToPrintAndPreview) {
  Items items;
  items.add("KT77", "9400000000019", 12.5);
  ui::testing::GTestScript script;
  script.setPrinters({{"Label QL"}, "Label QL"});
  TMatBarChangePrinterForm prices(nullptr);
  TMatBarNPChangePrinterForm noPrices(nullptr);
  // The classes are held as references because type_info objects cannot be copied; those that
  // typeid yields last for the whole program.
  struct Case {
    const char* family;
    const char* size;
    const std::type_info& withPrice;
    const std::type_info& withoutPrice;
  };
  const Case cases[] = {
      {"BrotherRadio", "BrotherSize0", typeid(TQL2930MaterialsBarTicketForm),
       typeid(TQL2930NPBarTicketForm)},
      {"BrotherRadio", "BrotherSize1", typeid(TMaterialsQL6230BarTicketForm),
       typeid(TQL6230NPBarTicketForm)},
      {"ZebraRadio", "ZebraSize0", typeid(TMaterialsBarTicketForm), typeid(TNoPriceBarTicketForm)},
      {"ZebraRadio", "ZebraSize1", typeid(TMaterialsPB6136BarTicketForm),
       typeid(TPB6136NPBarTicketForm)},
      {"DymoRadio", "DymoSize0", typeid(TMaterialsDY3257BarTicketForm),
       typeid(TMaterialsDY3257NPTicketForm)},
      {"DymoRadio", "DymoSize1", typeid(TMaterialsDy3689BarTicketForm),
       typeid(TMaterialsDy3689BarNPTicketForm)},
  };
  // Both forms are built once and used for all six cases, so each case starts from the family and
  // size that the previous one left chosen.
  for (LabelChooser* w : std::initializer_list<LabelChooser*>{&prices, &noPrices}) {
    w->iCoyCode = kCoy;
    const bool withPrice = w == &prices;
    (withPrice ? prices.sMatCode : noPrices.sMatCode) = "KT77";
    w->usePrinter();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.size) + (withPrice ? " with price" : " without"));
      // The family is clicked before the size, the order in which a user narrows the choice.
      w->findChild<QRadioButton*>(c.family)->click();
      w->findChild<QRadioButton*>(c.size)->click();
      const std::unique_ptr<report::Layout> layout = w->chosenLayout();
      ASSERT_NE(layout, nullptr);
      // typeid compares the exact class of the object, so a class derived from the expected one
      // would fail here.
      EXPECT_EQ(typeid(*layout), withPrice ? c.withPrice : c.withoutPrice);
      EXPECT_EQ(layout->printerName, "Label QL");
      EXPECT_EQ(dynamic_cast<StockLabel&>(*layout).sMatCode, "KT77");

      // A page was rendered, so the print went to the printer, which the tests lack.
      script.expectMessage({.text = "No printer named Label QL", .kind = ui::MessageKind::Error});
      w->printLabel(true);
      // Must be set up before previewLabel, which opens the window. A failed ASSERT inside leaves
      // only the lambda, so verify still runs.
      script.expectModeless([&](QWidget& shown) {
        auto& preview = dynamic_cast<report::PreviewWindow&>(shown);
        const report::Document doc = testsupport::shownPages(preview);
        ASSERT_EQ(doc.pages.size(), 1u);
        const report::PlacedItem* symbol = symbolOf(doc.pages[0]);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->text, "9400000000019");
      });
      w->previewLabel();
      // Verifying in each round reports a missing message or window under the size that caused it.
      script.verify();
    }
  }
}

}  // namespace
}  // namespace labels
