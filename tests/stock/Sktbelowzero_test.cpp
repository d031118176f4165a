// The low-stock list, and the stock window's jump to the item chosen in it.

#include "stock/Sktbelowzero.h"

#include <gtest/gtest.h>

#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Each test fills Materials, opens the stock window for company 2 and works the low-stock window
// from inside it. The business name is there because the list's title ends with it.
class LowStockList : public ::testing::Test {
 protected:
  LowStockList() { df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}}); }
  void addLowItem(const char* code, double count, int coy = 2) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Materials", {{"COYCODE", coy},
                            {"MATCODE", c},
                            {"MATCODECOY", c + "-" + QString::number(coy)},
                            {"MATDESC", "Item " + c},
                            {"NOITEMS", count},
                            {"MATACTIVE", 1}});
  }
  // Returns the code the stock window shows once the low-stock list has closed. inList runs inside
  // the list and has to close it. The text is read before ExitButton ends the stock window.
  template <class F>
  QString jumpFromLowStock(F inList) {
    QString shown;
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      // Queued before the click, because the click opens the list and the script must already hold
      // the steps for it.
      script.expectWindow<TStockBelowZeroForm>(inList);
      d.click("LevelBelowButton");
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

// MID (1.999), NIL (0) and ZED (-4) are listed. TWO, at exactly 2, is out, as is ELSE, which
// belongs to company 3. The order is by code: ZED has the lowest level but comes last.
TEST_F(LowStockList, ListsTheItemsBelowTwoByCodeAndJumpsToTheOneChosen) {
  addLowItem("AAA", 5);
  addLowItem("ZED", -4);
  addLowItem("TWO", 2);
  addLowItem("MID", 1.999);
  addLowItem("NIL", 0);
  addLowItem("ELSE", 0, 3);
  const QString shown = jumpFromLowStock([](TStockBelowZeroForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "List of stock items with stock level less than two for:   Bolt Co");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->cellText(0, 0), "MID");
    EXPECT_EQ(grid->cellText(1, 0), "NIL");
    EXPECT_EQ(grid->cellText(2, 0), "ZED");
    d.click("DBNavigator1Last");
    d.click("SelectBtn");
    EXPECT_EQ(w.sCode, "ZED");
  });
  EXPECT_EQ(shown, "ZED");
}

TEST_F(LowStockList, ExitReturnsNoCode) {
  // FIRST is above the limit and sorts before LOW, so a jump made on Exit would show up as LOW.
  addLowItem("FIRST", 5);
  addLowItem("LOW", 1);
  EXPECT_EQ(jumpFromLowStock([](TStockBelowZeroForm& w, Driver& d) {
              d.click("ExitBtn");
              EXPECT_EQ(w.sCode, "");
            }),
            "FIRST");
}

}  // namespace
}  // namespace stock
