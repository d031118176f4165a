// The list of items without a buy price, and the stock window's jump to the item chosen in it.

#include "stock/Stknobuy.h"

#include <gtest/gtest.h>

#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Checks the list of items that have no buy price and what the stock window does with the choice
// made there. jump() opens the stock window, runs the caller's steps inside the list, and returns
// the code the stock window shows once the list has closed. The link between the two is sCode: the
// chosen item's code moves the stock window to that item, and a blank one leaves it where it was.
class NoBuyPriceList : public ::testing::Test {
 protected:
  NoBuyPriceList() { df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}}); }
  // The buy price decides whether an item is listed, and the company whether it may be.
  void addItem(const char* code, double buy, int coy = 2) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Materials", {{"COYCODE", coy},
                            {"MATCODE", c},
                            {"MATCODECOY", c + "-" + QString::number(coy)},
                            {"MATDESC", "Item " + c},
                            {"MATBUY", buy},
                            {"NOITEMS", 4},
                            {"MATPRICE", 9.5},
                            {"MATACTIVE", 1}});
  }
  // The stock window on company 2, its no-buy-price list run by `inList`; the code it then shows.
  template <class F>
  QString jump(F inList) {
    QString shown;
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      script.expectWindow<TNoBuyPriceForm>(inList);
      d.click("NoBuyPriceButton");
      // Read after the list has closed and before the stock window does, as the fields belong to
      // the open form.
      shown = d.text("DisburseCodeEdit");
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
    return shown;
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(NoBuyPriceList, ListsTheItemsWithoutABuyPriceByCodeAndJumpsToTheOneChosen) {
  addItem("ZED", 0);
  addItem("PRICED", 1.25);
  addItem("MID", 0);
  addItem("ELSE", 0, 3);
  const QString shown = jump([](TNoBuyPriceForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "List of stock items with no buy price for  Bolt Co");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    // PRICED has a buy price and ELSE is of company 3, which leaves two. MID comes first by code
    // although ZED was added before it.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->cellText(0, 0), "MID");
    EXPECT_EQ(grid->cellText(1, 0), "ZED");
    EXPECT_EQ(grid->cellText(1, 3), "9.50");
    // The last row is chosen because the stock window would have to move to reach it; staying on
    // the first listed item would not pass.
    d.click("DBNavigator1Last");
    d.click("SelectBtn");
    EXPECT_EQ(w.sCode, "ZED");
  });
  EXPECT_EQ(shown, "ZED");
}

TEST_F(NoBuyPriceList, AnEmptyListOrExitLeavesTheStockWindowWhereItWas) {
  // The only item has a buy price, so the list is empty and Select has no row to take a code from.
  addItem("FIRST", 2);
  EXPECT_EQ(jump([](TNoBuyPriceForm& w, Driver& d) {
              d.click("SelectBtn");
              EXPECT_EQ(w.sCode, "");
            }),
            "FIRST");
  // Now the list does hold an item, so the blank code comes from leaving with Exit and not from an
  // empty list.
  addItem("NOBUY", 0);
  EXPECT_EQ(jump([](TNoBuyPriceForm& w, Driver& d) {
              d.click("ExitBtn");
              EXPECT_EQ(w.sCode, "");
            }),
            "FIRST");
}

}  // namespace
}  // namespace stock
