/*
 * Checks that a package's prices follow its components as lines are added, changed and deleted,
 * and that the stock window opens the package windows only when it should. Each test seeds items,
 * lets stock() find one in the stock window, and works the package window from a nested handler.
 * Results are read both from the open windows and from the Materials and StkItems rows.
 */
#include "stock/PackItems.h"

#include <gtest/gtest.h>

#include "stock/ListPack.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// The placeholders take the amounts as displayed, with two decimals, retail first.
const QString kFirstComponent = QStringLiteral(
    "The package's prices are now its first component's: retail %1, trade %2.  Each component "
    "added later adds its prices to them.");

class PackageWindow : public ::testing::Test {
 protected:
  PackageWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    // The unit prices behind most sums below: retail 4, trade 2.5. The bar code gives a second way
    // to find the item.
    addItem("BOLT", 4, 2.5, {{"BARCODE", "9400000000017"}});
  }
  void addItem(const char* code, double price, double cost, testsupport::FieldValues more = {}) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {
        {"COYCODE", 2},      {"MATCODE", c},    {"MATCODECOY", c + "-2"}, {"MATDESC", "Item " + c},
        {"MATPRICE", price}, {"MATCOST", cost}, {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // The stock window on `code`, running `act` there.
  template <class F>
  void stock(const char* code, F act) {
    GTestScript script;
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm& w, Driver& d) {
      // The search makes the wanted item current before act runs, since the package buttons work
      // on the current item.
      d.setText("SrchCodeEdit", QString::fromLatin1(code));
      d.click("SrchCodeButton");
      act(script, w, d);
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // Gives the item's row joined with bars, or an empty string if there is none. The filter matches
  // anywhere in the row, so within one test a code looked up here must not be the ending of
  // another code.
  static QString item(const char* code) {
    return rows("Materials", {"MATCODE", "MATPRICE", "MATCOST", "SUBGROUP"})
        .filter(QString::fromLatin1(code) + "|")
        .value(0);
  }

  testsupport::DataFolder df;
};

TEST_F(PackageWindow, ComponentsMoveThePackagePrices) {
  addItem("PACK", 0, 0, {{"SUBGROUP", "PACKAGE"}});
  stock("PACK", [](GTestScript& script, TMaterialsForm&, Driver& d) {
    script.expectWindow<TPackageItemsForm>([&](TPackageItemsForm& w, Driver& p) {
      EXPECT_EQ(w.windowTitle(), "Maintain package: Item PACK");
      // No components: it starts adding.
      EXPECT_FALSE(p.isEnabled("SaveButton"));
      // While a line is being added it must be saved or cancelled before the window can be left.
      EXPECT_FALSE(p.isEnabled("ExitButton"));
      p.setText("CodeEdit", "bolt");  // lower case is not found
      EXPECT_FALSE(p.isEnabled("SaveButton"));
      script.expectMessage(
          {.text = "You cannot include the package as a component.", .beep = true});
      p.setText("CodeEdit", "PACK");
      EXPECT_FALSE(p.isEnabled("SaveButton"));
      p.setText("CodeEdit", "9400000000017");  // a bar code, stored as typed
      EXPECT_EQ(p.text("DescEdit"), "Item BOLT");
      EXPECT_EQ(p.text("SaleEdit"), "4.00");
      p.setText("NoItemsEdit", "3");
      // Line amounts are units times the item's prices: 3 x 4 = 12 and 3 x 2.5 = 7.5.
      EXPECT_EQ(p.text("SaleEdit"), "12.00");
      EXPECT_EQ(p.text("TradeEdit"), "7.50");
      const struct {
        const char* units;
        const char* retail;
        const char* message;
      } refusals[] = {
          {"0", "12", "Please make sure there is at least one unit for this item."},
          {"3", "", "Please enter a non-zero amount for the price."},
          {"3", "-1", "Pleae enter an amount greater than zero for the sale price."},
      };
      for (const auto& r : refusals) {
        // Units go in before the price, because changing the units recalculates the amounts and
        // would overwrite the price under test.
        p.setText("NoItemsEdit", r.units);
        p.setText("SaleEdit", r.retail);
        script.expectMessage({.text = r.message, .beep = true});
        p.click("SaveButton");
      }
      // Entering the units again brings back 12.00 and 7.50 in place of the -1 left by the last
      // refusal.
      p.setText("NoItemsEdit", "3");
      script.expectMessage({.text = kFirstComponent.arg("12.00", "7.50")});
      p.click("SaveButton");
      EXPECT_TRUE(w.bHasComponents);
      // The row stores the totals for the line, not unit prices, and keeps the bar code as the
      // component's code.
      EXPECT_EQ(
          rows("StkItems", {"ITEMCOY", "STKCODE", "ITEMCODE", "ITEMSTKD", "ITEMPRICE", "ITEMBUY"}),
          QStringList({"PACKAGE|PACK|9400000000017|3|12|7.5"}));
      EXPECT_EQ(item("PACK"), "PACK|12|7.5|PACKAGE");

      p.click("EditButton");
      EXPECT_FALSE(p.isEnabled("CodeEdit"));
      p.setText("NoItemsEdit", "1");
      p.click("SaveButton");
      // The change replaces the line's share of the package: 12 - 12 + 4 = 4 retail, 7.5 - 7.5 +
      // 2.5 = 2.5 trade.
      EXPECT_EQ(item("PACK"), "PACK|4|2.5|PACKAGE");

      p.click("DeleteButton");
      EXPECT_FALSE(w.bHasComponents);
      // Deleting the last component sets the prices to zero and clears the subgroup, so the item
      // is no longer a package.
      EXPECT_EQ(item("PACK"), "PACK|0|0|");
      script.expectMessage(
          {.text = "No items for this package.  Click 'Add to package' to create some.",
           .beep = true});
      p.click("EditButton");
      p.click("ExitButton");
    });
    d.click("PackageItemsButton");
    // With the subgroup cleared, the stock window offers no package maintenance on its return.
    EXPECT_FALSE(d.isEnabled("PackageItemsButton"));
  });
}

// A package saved with retail 25.00 and trade 15.00 (the stock window asks for them first) and then
// given components was proposed on an invoice at 25.00 plus the components' prices; units typed
// before the code was found gave one unit's price.
TEST_F(PackageWindow, APackagesPricesBecomeItsComponentsSums) {
  addItem("PACK", 25, 15, {{"SUBGROUP", "PACKAGE"}});
  addItem("NUT", 1, 0.4);
  stock("PACK", [](GTestScript& script, TMaterialsForm&, Driver& d) {
    script.expectWindow<TPackageItemsForm>([&](TPackageItemsForm&, Driver& p) {
      // Units are typed before the code on purpose: finding BOLT must then give 5 x 4 = 20 and 5 x
      // 2.5 = 12.5, not one unit's prices.
      p.setText("NoItemsEdit", "5");
      p.setText("CodeEdit", "BOLT");
      EXPECT_EQ(p.text("SaleEdit"), "20.00");
      EXPECT_EQ(p.text("TradeEdit"), "12.50");
      script.expectMessage({.text = kFirstComponent.arg("20.00", "12.50")});
      p.click("SaveButton");
      // The first component replaces the package's own 25 and 15 instead of adding to them.
      EXPECT_EQ(item("PACK"), "PACK|20|12.5|PACKAGE");
      p.click("AddButton");
      p.setText("CodeEdit", "NUT");
      p.setText("NoItemsEdit", "2");
      p.click("SaveButton");  // no word: it adds as every later line does
      // The second line adds to the first: 20 + 2 x 1 = 22 retail, 12.5 + 2 x 0.4 = 13.3 trade.
      EXPECT_EQ(item("PACK"), "PACK|22|13.3|PACKAGE");
      p.click("ExitButton");
    });
    d.click("PackageItemsButton");
  });
}

TEST_F(PackageWindow, AComponentWhoseItemHasGoneKeepsItsLineUnitPrices) {
  addItem("PACK", 20, 10, {{"SUBGROUP", "PACKAGE"}});
  // No Materials row exists for this component, so its unit prices can only come from the line: 20
  // / 4 = 5 retail and 10 / 4 = 2.5 trade.
  df.addRow("StkItems", {{"COYCODE", 2},
                         {"ITEMCOY", "PACKAGE"},
                         {"STKCODE", "PACK"},
                         {"ITEMCODE", "GONE"},
                         {"ITEMSTKD", 4.0},
                         {"ITEMPRICE", 20.0},
                         {"ITEMBUY", 10.0}});
  stock("PACK", [](GTestScript& script, TMaterialsForm&, Driver& d) {
    script.expectWindow<TPackageItemsForm>([](TPackageItemsForm&, Driver& p) {
      EXPECT_EQ(p.text("CodeEdit"), "GONE");
      p.click("EditButton");
      p.setText("NoItemsEdit", "2");
      // 2 units at the line's own 5 and 2.5.
      EXPECT_EQ(p.text("SaleEdit"), "10.00");
      EXPECT_EQ(p.text("TradeEdit"), "5.00");
      p.click("SaveButton");
      p.click("ExitButton");
    });
    d.click("PackageItemsButton");
  });
  // The package falls with its line: 20 - 20 + 10 = 10 retail, 10 - 10 + 5 = 5 trade.
  EXPECT_EQ(item("PACK"), "PACK|10|5|PACKAGE");
}

TEST_F(PackageWindow, ANewPackageClosedWithoutComponentsIsAnOrdinaryItem) {
  addItem("SCALE", 1, 1, {{"SUBGROUP", "PACKAGE"}, {"LINKCODE", "SC"}});
  stock("SCALE", [](GTestScript& script, TMaterialsForm& stockWindow, Driver& d) {
    // No package window is queued, so the message must be all that the button brings up.
    script.expectMessage({.text = "Weighing items cannot be made into packages.", .beep = true});
    d.click("PackageItemsButton");

    d.click("AddButton");
    EXPECT_TRUE(d.isEnabled("CheckBox2"));
    d.setText("DisburseCodeEdit", "KIT1");
    d.setChecked("CheckBox2", true);
    // Queued ahead of SaveButton, since saving the new item is what opens the package window.
    script.expectWindow<TPackageItemsForm>([&](TPackageItemsForm& w, Driver& p) {
      EXPECT_EQ(w.sMatCode, "KIT1");
      EXPECT_TRUE(stockWindow.editState().browsing()) << "the item is saved first";
      p.click("CancelButton");
      p.click("ExitButton");
    });
    d.click("SaveButton");
    // The package choice can be made while the item is being added, not once it is saved.
    EXPECT_FALSE(d.isEnabled("CheckBox2"));
    EXPECT_EQ(d.text("DisburseCodeEdit"), "KIT1");
  });
  // The subgroup is empty although the box was ticked, because no component was saved.
  EXPECT_EQ(item("KIT1"), "KIT1|0|0|");
}

TEST_F(PackageWindow, TheListHoldsOnlyPackagesByCode) {
  // Added in reverse code order, so the order of the list is not just that of the rows. BOLT has
  // no package subgroup and must stay out.
  addItem("ZPACK", 5, 1, {{"SUBGROUP", "PACKAGE"}});
  addItem("APACK", 9, 1, {{"SUBGROUP", "PACKAGE"}});
  stock("BOLT", [](GTestScript& script, TMaterialsForm&, Driver& d) {
    script.expectWindow<TPackagesListForm>([](TPackagesListForm& w, Driver& l) {
      EXPECT_EQ(w.windowTitle(), "List of stock packages for  Bolt Co");
      auto* grid = l.find<ui::BandedGrid>("DBGrid1");
      ASSERT_NE(grid, nullptr);
      ASSERT_EQ(grid->source()->rowCount(), 2);
      EXPECT_EQ(grid->cellText(0, 0), "APACK");
      EXPECT_EQ(grid->cellText(1, 0), "ZPACK");
      grid->source()->setCurrentRow(1);
      l.click("SelectBtn");
    });
    d.click("PackagesButton");
    // Selecting a row moves the stock window from BOLT to that package.
    EXPECT_EQ(d.text("DisburseCodeEdit"), "ZPACK");
  });
}

}  // namespace
}  // namespace stock
