// The stock take audit: the dialog's choice, and the layout's rows, order and numbers as printed.

#include "stock/StkTAud.h"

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
using ui::testing::GTestScript;

// Checks the stock take audit in two ways over the same work rows: rendering the layout directly
// and reading the printed texts back, and going through the stock take window to the dialog and
// its previews. printed() needs no window, so it can compare whole pages, while the dialog test
// only looks for codes that tell the two choices apart. The rows differ in company, in order and
// in whether the count equals the stock, and each of these decides what may appear.
class StockTakeAudit : public ::testing::Test {
 protected:
  // The rows are added out of code order so that sorting shows. B2 is the one whose count equals
  // its stock, and A0 belongs to company 2.
  StockTakeAudit() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Paint Co"}});
    workRow(1, "B2", 3, 3);
    workRow(1, "C3", 1, 0);
    workRow(2, "A0", 1, 2);
    workRow(1, "A1", 6, 5.5);
  }
  void workRow(int coy, const char* code, double inStock, double counted) {
    df.addRow("StkTake", {{"COYCODE", coy},
                          {"MATCODE", code},
                          {"MATDESC", "Item " + QString::fromLatin1(code)},
                          {"NOITEMS", inStock},
                          {"STKAMOUNT", counted}});
  }
  // The fixed date keeps the "Printed on" line the same on any day.
  static QStringList printed(bool all, int coy = 1) {
    TStockTakeReportForm l;
    l.iCoyCode = coy;
    l.bAllEntries = all;
    l.printDate = QDate(2026, 3, 5);
    EXPECT_FALSE(l.page.landscape);
    return pageTexts(report::render(l));
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(StockTakeAudit, TheAuditListsTheCompanysRowsByCodeWhereTheCountDiffersOrAll) {
  const QStringList head = {
      "Printed on : 5 March 2026", "Page No. 1",      "Stock Code", "Description",
      "Inventory Total",           "Stock Take Total"};
  // A1 (6 against 5.5) and C3 (1 against 0) differ and are listed; B2 (3 against 3) is left out
  // until all entries are asked for. A row counted as 0 is a difference like any other.
  EXPECT_EQ(
      printed(false),
      QStringList({"Stock take audit report where inventory does not equal stock.", "Paint Co"}) +
          head + QStringList({"A1", "Item A1", "6.00", "5.50", "C3", "Item C3", "1.00", "0.00"}));
  EXPECT_EQ(printed(true), QStringList({"Stock take audit report - all entries.", "Paint Co"}) +
                               head +
                               QStringList({"A1", "Item A1", "6.00", "5.50", "B2", "Item B2",
                                            "3.00", "3.00", "C3", "Item C3", "1.00", "0.00"}));
  // Company 5 has neither rows nor a name, so the name line is blank and the column headings end
  // the page.
  EXPECT_EQ(printed(false, 5), QStringList({"Stock take audit report where inventory does not "
                                            "equal stock.",
                                            ""}) +
                                   head)
      << "printed also when empty";
}

TEST_F(StockTakeAudit, TheDialogPreviewsTheChosenEntries) {
  script.expectWindow<TStockTakeForm>([&](TStockTakeForm&, Driver& t) {
    script.expectWindow<TStkTakeAuditForm>([&](TStkTakeAuditForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Stock take audit report.");
      EXPECT_EQ(w.iCoyCode, 1);
      // Each preview is queued just before the click that opens it. The dialog stays open behind
      // the modeless preview, so the second choice is made in the same dialog.
      script.expectModeless([](QWidget& preview) {
        auto* pw = qobject_cast<report::PreviewWindow*>(&preview);
        ASSERT_NE(pw, nullptr);
        const QStringList t = pageTexts(testsupport::shownPages(*pw));
        EXPECT_TRUE(t.contains("A1"));
        EXPECT_FALSE(t.contains("B2")) << "stock equals inventory";
      });
      d.click("PreviewBtn");
      // B2 is the telling row: missing from the first preview, present once all entries are
      // chosen.
      d.setChecked("AllRadio", true);
      script.expectModeless([](QWidget& preview) {
        auto* pw = qobject_cast<report::PreviewWindow*>(&preview);
        ASSERT_NE(pw, nullptr);
        EXPECT_TRUE(pageTexts(testsupport::shownPages(*pw)).contains("B2"));
      });
      d.click("PreviewBtn");
      d.click("ExitBtn");
    });
    t.click("AuditButton");
    t.click("ExitButton");
  });
  TStockTakeForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace stock
