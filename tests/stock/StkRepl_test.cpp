// The replenishment rules of the stock window's current item, through 'Replenishing'.

#include "stock/StkRepl.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Drives the stock window for one company, and the rules window opened from it, over a data folder
// set up anew for each test. replenishing() queues the stock window, lets the caller queue what
// the button should bring up, presses it, exits and verifies the script. Input is judged by what
// the screen says and by the row in Materials, so a refused save shows as a message and an
// unchanged row.
class ReplenishWindow : public ::testing::Test {
 protected:
  ReplenishWindow() { df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}}); }
  // The minimum of 2 is what the rules window first shows as 2.00. AUTOLOAD and TOTAL_ORD are not
  // given and read back as 0.
  void addReplItem(const char* code, int active = 1) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", c},
                            {"MATCODECOY", c + "-2"},
                            {"MATDESC", "Item " + c},
                            {"ITEMWARN", 2.0},
                            {"MATACTIVE", active}});
  }
  // The stock window on company 2 with 'Replenishing' pressed once.
  void replenishing(const std::function<void()>& expect) {
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      // Queued before the click, since the window or message comes up while the click is still
      // running.
      expect();
      d.click("ReplenishButton");
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  static QStringList stored() { return rows("Materials", {"AUTOLOAD", "ITEMWARN", "TOTAL_ORD"}); }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ReplenishWindow, ShowsAndSavesTheRulesOfTheCurrentItem) {
  addReplItem("BOLT");
  replenishing([&] {
    script.expectWindow<TStockReplenishForm>([&](TStockReplenishForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Replenishment rules for : Item BOLT");
      EXPECT_FALSE(d.find<QCheckBox>("AutoCheckBox")->isChecked());
      EXPECT_EQ(d.text("MinStockEdit"), "2.00");
      EXPECT_EQ(d.text("MaxOrderLevelEdit"), "0.00");
      d.setChecked("AutoCheckBox", true);
      d.setText("MinStockEdit", "3");
      // The minimum is already a valid 3, so only the maximum can be refused: blank and 0 both
      // count as no amount.
      for (const char* empty : {"", "0"}) {
        d.setText("MaxOrderLevelEdit", empty);
        script.expectMessage({.text = "Please enter a maximum order level amount.", .beep = true});
        d.click("SaveButton");
        EXPECT_EQ(stored(), QStringList({"0|2|0"}));
      }
      // The maximum is now valid at 24, which leaves the minimum as the field refused.
      d.setText("MinStockEdit", "x");
      d.setText("MaxOrderLevelEdit", "24");
      script.expectMessage({.text = "Minimum stock level: \"x\" is not a number.", .beep = true});
      d.click("SaveButton");
      EXPECT_TRUE(w.isShowing()) << "the window stays open";
      EXPECT_EQ(stored(), QStringList({"0|2|0"}));
      d.setText("MinStockEdit", "3");
      d.click("SaveButton");
      EXPECT_FALSE(w.isShowing());
    });
  });
  EXPECT_EQ(stored(), QStringList({"1|3|24"}));
}

TEST_F(ReplenishWindow, IsRefusedWithoutAnItemAndForADiscontinuedOne) {
  // The table has no item on this first run and just the discontinued one on the second, so
  // neither run queues a rules window.
  replenishing(
      [&] { script.expectMessage({.text = "Please create a stock item first.", .beep = true}); });
  addReplItem("OLD", 0);
  replenishing([&] {
    script.expectMessage(
        {.text = "This item has been discontinued.  Replenishment is disabled.", .beep = true});
  });
}

}  // namespace
}  // namespace stock
