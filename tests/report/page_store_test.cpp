#include "report/page_store.h"

#include <gtest/gtest.h>

#include "report/renderer.h"

namespace report {
namespace {

// Pages read back from the page file are the pages written, every field of every item.
TEST(PageStore, PagesReadBackWhole) {
  MemoryDataSource items({"BARCODE", "AMOUNT"}, {});
  for (int i = 0; i < 40; ++i) items.append({QStringLiteral("94150070123%1").arg(i % 10), i * 1.5});
  Layout l;
  l.reportTitle = QStringLiteral("Stored");
  l.setDataSource(&items);
  Band& d = l.addDetail(60);
  d.startNewPage = true;
  d.addImageFile({0, 0, 50, 20}, QStringLiteral(FW_REPORT_FIXTURES "/logo.bmp"), ImageFit::Stretch);
  d.addEan13({0, 20, 40, 15}, QStringLiteral("BARCODE"));
  FontSpec font;
  font.bold = font.italic = true;
  font.pointSize = 7.5;
  Item& amount = d.addField({60, 0, 40, 5}, QStringLiteral("AMOUNT"), QStringLiteral("#,##0.00"),
                            font, Qt::AlignRight | Qt::AlignVCenter);
  amount.rotation = 90;
  amount.wordWrap = true;
  d.addLine({0, 40}, {100, 40}, 0.5);
  const Document doc = render(l);
  ASSERT_EQ(doc.pages.size(), 40u);

  PageStore store(std::make_unique<DocumentPages>(doc));
  EXPECT_EQ(store.info().title, "Stored");
  EXPECT_EQ(store.pageCount(), -1);
  ASSERT_NE(store.page(39), nullptr);  // reads them all; the first are no longer in memory
  EXPECT_EQ(store.page(40), nullptr);
  EXPECT_TRUE(store.complete());
  EXPECT_EQ(store.pageCount(), 40);
  for (int p : {0, 17, 39}) {
    SCOPED_TRACE(p);
    const Page* got = store.page(p);
    ASSERT_NE(got, nullptr);
    const Page& want = doc.pages[p];
    EXPECT_EQ(got->number, want.number);
    EXPECT_EQ(got->size, want.size);
    ASSERT_EQ(got->items.size(), want.items.size());
    for (size_t i = 0; i < want.items.size(); ++i) {
      const PlacedItem &a = got->items[i], &b = want.items[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.rect, b.rect);
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.value, b.value);
      EXPECT_EQ(a.format, b.format);
      EXPECT_EQ(a.font, b.font);
      EXPECT_EQ(a.align, b.align);
      EXPECT_EQ(a.rotation, b.rotation);
      EXPECT_EQ(a.wordWrap, b.wordWrap);
      EXPECT_EQ(a.penWidth, b.penWidth);
      EXPECT_EQ(a.image, b.image);
      EXPECT_EQ(a.modules, b.modules);
      EXPECT_EQ(a.showDigits, b.showDigits);
      EXPECT_EQ(a.quietZones, b.quietZones);
      EXPECT_EQ(a.band, b.band);
      EXPECT_EQ(a.bandPrint, b.bandPrint);
    }
  }
  // Read as a source, from the first page, again after rewind.
  for (int pass = 0; pass < 2; ++pass) {
    store.rewind();
    int n = 0;
    while (std::optional<Page> p = store.nextPage()) EXPECT_EQ(p->number, ++n);
    EXPECT_EQ(n, 40);
  }
}

}  // namespace
}  // namespace report
