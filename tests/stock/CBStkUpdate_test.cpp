// The price change utility, through the stock window's 'Update prices'.

#include "stock/CBStkUpdate.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// The fixture holds one item of company 2 whose four prices all differ, so a test can tell from
// the stored row which prices the utility touched.
class PriceChangeWindow : public ::testing::Test {
 protected:
  PriceChangeWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", "BOLT"},
                            {"MATCODECOY", "BOLT-2"},
                            {"MATPRICE", 40.0},
                            {"RETURNED", 30.0},
                            {"MATCOST", 25.0},
                            {"MATBUY", 18.0},
                            {"MATACTIVE", 1}});
  }
  // The stock window on company 2, 'Update prices' run by `inWindow`; the retail price it shows
  // afterwards.
  QString updatePrices(const std::function<void(TUpdatePricesForm&, Driver&)>& inWindow) {
    QString shown;
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      // The update window opens modally inside the button click, so its script has to be queued
      // first. The click returns once that window closes, and the retail price read next is the
      // one after the update.
      script.expectWindow<TUpdatePricesForm>(inWindow);
      d.click("UpdatePricesButton");
      shown = d.text("RetailPriceEdit");
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    // The company is set before the form is shown, and the rows the tests add carry the same
    // number 2.
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
    return shown;
  }
  // Reads the stored row back rather than the screen: retail, distributor, trade and buy price
  // joined by bars, as in "40|30|25|18".
  static QStringList prices() {
    return rows("Materials", {"MATPRICE", "RETURNED", "MATCOST", "MATBUY"});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(PriceChangeWindow, AskedAndConfirmedItChangesTheCoveredPricesAndTheItemIsShownAgain) {
  const QString shown = updatePrices([&](TUpdatePricesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock price change utility.");
    EXPECT_EQ(d.text("edPercent"), "0.00");
    for (const char* nothing : {"", "0", "five"}) {
      d.setText("edPercent", nothing);
      d.click("ProceedButton");  // no question, nothing changed
    }
    d.setText("edPercent", "5");
    // This choice covers MATPRICE and RETURNED. With 5 percent, 40 becomes 42 and 30 becomes 31.5,
    // while MATCOST 25 and MATBUY 18 stay.
    d.setChecked("RetailDistRadio", true);
    script.expectMessage({.text = "This will update stock prices by 5%. Proceed?",
                          .answer = ui::Answer::No,
                          .beep = true});
    d.click("ProceedButton");
    EXPECT_EQ(prices(), QStringList({"40|30|25|18"}));
    script.expectMessage(
        {.text = "This will update stock prices by 5%. Proceed?", .answer = ui::Answer::Yes});
    script.expectMessage({.text = "Update completed successfully.", .beep = true});
    d.click("ProceedButton");
    EXPECT_TRUE(w.isShowing()) << "the window stays open";
    d.click("CancelButton");
  });
  EXPECT_EQ(prices(), QStringList({"42|31.5|25|18"}));
  EXPECT_EQ(shown, "42.00");
}

TEST_F(PriceChangeWindow, ARowHeldByAnotherUserFailsTheRunAndChangesNoPrice) {
  // The second row is the one to be held. BOLT is stored before it, so BOLT keeping its 40, where
  // 20 percent off would give 32, shows that a failed run leaves no part of its work behind.
  df.addRow("Materials", {{"COYCODE", 2},
                          {"MATCODE", "NUT1"},
                          {"MATCODECOY", "NUT1-2"},
                          {"MATPRICE", 2.0},
                          {"MATACTIVE", 1}});
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("Materials"));
  held.open();
  held.last();
  // Edit mode on the second connection holds the row until the cancel below, so it must span the
  // whole run of the utility.
  held.edit();
  updatePrices([&](TUpdatePricesForm&, Driver& d) {
    d.setText("edPercent", "-20");
    script.expectMessage(
        {.text = "This will update stock prices by -20%. Proceed?", .answer = ui::Answer::Yes});
    script.expectMessage({.text = "Price update did not succeed!", .beep = true});
    d.click("ProceedButton");
    d.click("CancelButton");
  });
  held.cancel();
  // NUT1 was added without its other three prices, which read back as 0.
  EXPECT_EQ(prices(), QStringList({"40|30|25|18", "2|0|0|0"}));
}

}  // namespace
}  // namespace stock
