// The stock value report: the company's items in stock by code, valued with and without GST.

#include "stock/StkVal.h"

#include <gtest/gtest.h>

#include "report/preview.h"
#include "report/renderer.h"
#include "stock/StkTake.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::pageTexts;
using ui::Driver;

// Checks the stock value report by rendering its layout straight from the tables and comparing the
// printed texts, and once through the preview opened from the stock take window. The expected
// values follow from an item's buy price, its quantity and the company's GST rate, so a test
// changes the rate in CBCntrl and renders again. The items also cover what must stay out: nothing
// in stock, a negative quantity, and another company.
class StockValueReport : public ::testing::Test {
 protected:
  StockValueReport() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Paint Co"}, {"GSTPERCENT", 15}});
    // S2 is added before S1 so that the order by code shows.
    item(1, "S2", 23, 3);
    item(1, "S0", 5, 0);
    item(1, "SN", 5, -2);
    item(2, "S3", 7, 7);
    item(1, "S1", 11.5, 4);
  }
  void item(int coy, const char* code, double buy, double inStock) {
    df.addRow("Materials", {{"COYCODE", coy},
                            {"MATCODE", code},
                            {"MATDESC", "Item " + QString::fromLatin1(code)},
                            {"MATBUY", buy},
                            {"NOITEMS", inStock}});
  }
  // Each call builds a new layout, so it picks up rates and rows changed since the last one.
  static report::Document rendered(int coy = 1) {
    TStockValueForm l;
    l.iCoyCode = coy;
    l.printDate = QDate(2026, 3, 5);
    EXPECT_TRUE(l.page.landscape);
    return report::render(l);
  }

  testsupport::DataFolder df;
};

TEST_F(StockValueReport, ValuesTheItemsInStockWithAndWithoutGst) {
  const QStringList head = {"Printed on : 5 March 2026",
                            "Page : 1",
                            "Stock value report. For:  Paint Co",
                            "Stock Code",
                            "Description",
                            "In Stock",
                            "Value (incl G.S.T.)",
                            "Value (excl G.S.T.)"};
  // The buy price includes GST: S1 is 4 x 11.50 = 46.00, and 46.00 / 1.15 = 40.00 without it; S2
  // is 3 x 23 = 69.00 and 60.00. S0 (none) and SN (-2) are neither listed nor taken off the
  // totals.
  EXPECT_EQ(pageTexts(rendered()),
            head + QStringList({"S1", "Item S1", "4.00", "46.00", "40.00",  //
                                "S2", "Item S2", "3.00", "69.00", "60.00",  //
                                "Total value :", "115.00", "100.00"}));
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"GSTPERCENT", 0}});
  // The first 13 texts are the 8 of the heading and the 5 of S1. At a rate of 0 both columns
  // agree.
  EXPECT_EQ(pageTexts(rendered()).mid(13), (QStringList{"S2", "Item S2", "3.00", "69.00", "69.00",
                                                        "Total value :", "115.00", "115.00"}));
  // Company 5 has no items, and then there is not even a page with headings.
  EXPECT_TRUE(rendered(5).pages.empty()) << "nothing printed without stock";
}

TEST_F(StockValueReport, TheStockTakeWindowPreviewsIt) {
  ui::testing::GTestScript script;
  script.expectWindow<TStockTakeForm>([&](TStockTakeForm&, Driver& t) {
    // Queued before the click on ValueButton, which opens the preview while the stock take window
    // stays up.
    script.expectModeless([](QWidget& preview) {
      auto* pw = qobject_cast<report::PreviewWindow*>(&preview);
      ASSERT_NE(pw, nullptr);
      EXPECT_TRUE(pageTexts(testsupport::shownPages(*pw)).contains("69.00"));
    });
    t.click("ValueButton");
    t.click("ExitButton");
  });
  TStockTakeForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace stock
