/*
 * Drives the order line editor, alone or opened from the stock order window, and checks what a
 * save does to the line, the item and the order's value. The fixture gives order 120 one line
 * worth 10.00 and adds items of two suppliers; a test either hands the editor an `OrderContext`
 * itself or lets the order window do it. Saving a line raises or lowers the item's stock and
 * on-order counts and the order total in one step, so a refused or failed save must leave all
 * three as they were. Expected messages and windows go into the script before the keystroke or
 * click that causes them.
 */
#include "orders/SpOrdDet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "data/connection.h"
#include "data/table.h"
#include "orders/StkOrder.h"
#include "orders/order_fixture.h"
#include "stock/ItemsPrompt.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;
using ui::Driver;
using ui::testing::GTestScript;

// Order 120 of BOLTCO worth 10.00 with one WX45 line; item HG200 (6 in stock, 3 on order, bought
// at 6.00, sold at 12.50) and COBALT's item COB1.
class LineEditorWindow : public ::testing::Test, protected testing::OrderData {
 protected:
  LineEditorWindow() {
    // The record number of the order header is kept because the editor is told which order to
    // change by record as well as by number.
    header = addOrder("120", "BOLTCO", 10);
    addLine("120", "WX45", 2, 0, 10);
    addItem("HG200", "9400000002001", "BH-200", 6, 3);
    updateRows("Materials", "MATCODE", "HG200", {{"MATBUY", 6.00}, {"MATPRICE", 12.50}});
    // An item of the other supplier, COBALT, for the check that refuses it on a BOLTCO order.
    addItem("COB1", "", "", 0, 0, 2, "COBALT");
  }
  // What the order window would pass for order 120, with GST of 15 % switched on for both the
  // company and the supplier.
  OrderContext context() const {
    OrderContext c;
    c.coyCode = 2;
    c.headerRecno = header;
    c.orderNo = QStringLiteral("120");
    c.suppCode = QStringLiteral("BOLTCO");
    c.gstPercent = 15;
    c.coyGst = true;
    c.supplierGst = true;
    return c;
  }
  template <class F>
  void edit(F act, const OrderContext& order, uint32_t line = 0) {
    script.expectWindow<TSuppOrderDetailForm>(act);
    TSuppOrderDetailForm form(nullptr);
    form.iCoyCode = 2;
    // A record number of 0 means a new line, so the status and the `line` argument always agree.
    form.sStatus = line == 0 ? QStringLiteral("ADD") : QStringLiteral("ED");
    form.setOrder(order, line);
    ui::showModal(form);
    script.verify();
  }
  // The stock order window on order 120.
  template <class F>
  void orderWindow(F act) {
    // Opens the real order window, so the editor gets its settings from the tables and not from
    // `context()`.
    script.expectWindow<TStockOrderForm>(act);
    TStockOrderForm form(nullptr);
    form.iCoyCode = 2;
    form.sStkOrder = QStringLiteral("120");
    ui::showModal(form);
    script.verify();
  }
  static QString label(Driver& d, const char* name) { return d.find<QLabel>(name)->text(); }

  uint32_t header = 0;
  GTestScript script;
};

TEST_F(LineEditorWindow, ANewLineIsPricedWithGstAndShownInTheOrder) {
  orderWindow([this](TStockOrderForm&, Driver& d) {
    script.expectWindow<TSuppOrderDetailForm>([](TSuppOrderDetailForm& w, Driver& e) {
      EXPECT_EQ(w.windowTitle(), "Adding order line for order: 120");
      EXPECT_EQ(w.geometrySection(), "SuppOrderDetailForm");
      EXPECT_FALSE(e.isEnabled("SaveBtn"));
      EXPECT_TRUE(e.find<QCheckBox>("AddGstBox")->isChecked());
      // Typed in lower case and still found: the item's description, price, supplier code and
      // stock level fill in at once.
      e.setText("StockCodeEdit", "hg200");
      EXPECT_EQ(e.text("DescEdit"), "HG200 item");
      EXPECT_EQ(e.text("BuyPriceEdit"), "6.00");
      EXPECT_EQ(e.text("SuppStockCodeEdit"), "BH-200");
      EXPECT_EQ(label(e, "StockLevelLabel"), "Current stock level: 6.00");
      e.setText("NoOrderedEdit", "4");
      // 4 * 6.00 = 24.00, and 15 % on top makes 27.60. Unticking the box takes the 3.60 off again.
      EXPECT_EQ(e.text("TotalEdit"), "27.60");
      e.setChecked("AddGstBox", false);
      EXPECT_EQ(e.text("TotalEdit"), "24.00");
      e.setChecked("AddGstBox", true);
      e.click("SaveBtn");
    });
    d.click("AddDetBtn");
    // The order's value is refreshed as soon as the editor closes: 10.00 + 27.60.
    EXPECT_EQ(d.text("ValueEdit"), "37.60");
    EXPECT_EQ(d.find<ui::BandedGrid>("LinesGrid")->cellText(1, 0), "HG200");
    d.click("ExitBitBtn");
  });
  // The unit price is stored with its GST, 6.00 * 1.15 = 6.9.
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "LINEUNITS", "UNITCHAR", "LINEAMT", "LINEITEM"}).last(),
            "HG200|4|6.9|27.6|S");
  // Ordering 4 raises the on-order count from 3 to 7 and leaves the 6 in stock alone, and the item
  // takes over the new buy price. `at(3)` relies on three items of the base data coming before
  // HG200.
  EXPECT_EQ(rows("Materials", {"MATCODE", "NOITEMS", "ITEMSTOCK", "MATBUY"}).at(3),
            "HG200|6|7|6.9");
  EXPECT_EQ(rows("StkOrder", {"ORDAMOUNT"}), QStringList{"37.6"});
}

// The order window hands the editor the supplier's and the company's GST settings.
TEST_F(LineEditorWindow, AnUnregisteredSupplierAddsNoGstAndPricesWithoutGstStay) {
  // With the supplier not registered the total must stay at 4 * 6.00 = 24.00.
  updateRows("CBSupp", "SUPPCOY", "2-BOLTCO", {{"GSTREG", 0}});
  updateRows("CBCntrl", "COYCODE", 2, {{"USETABLE1", 1}});
  orderWindow([this](TStockOrderForm&, Driver& d) {
    script.expectWindow<TSuppOrderDetailForm>([](TSuppOrderDetailForm&, Driver& e) {
      e.setText("StockCodeEdit", "HG200");
      e.setText("NoOrderedEdit", "4");
      EXPECT_EQ(e.text("TotalEdit"), "24.00");
      // A retail price typed here is not carried to the item in this setting: its MATPRICE is
      // still 12.5 after the save.
      e.setText("RetailEdit", "14.00");
      e.click("SaveBtn");
    });
    d.click("AddDetBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("Materials", {"MATCODE", "ITEMSTOCK", "MATBUY", "MATPRICE"}).at(3),
            "HG200|7|6|12.5");
}

TEST_F(LineEditorWindow, EditingALineReceivesGoodsAndCountsWhatWasProvided) {
  const uint32_t line = addLine("120", "HG200", 4, 0, 27.60);
  // 6.90 is the price with GST already in it, as a saved line holds it, and 4 * 6.90 = 27.60.
  updateRows("OrdDetail", "STOCKNO", "HG200", {{"UNITCHAR", 6.90}, {"NETAMT", 12.50}});
  // The base count of 3 plus the 4 of this line, which was added straight to the table and so did
  // not raise the count itself.
  updateRows("Materials", "MATCODE", "HG200", {{"ITEMSTOCK", 7}});
  edit(
      [](TSuppOrderDetailForm&, Driver& e) {
        // The box starts unticked when editing: the stored price already includes GST, and adding
        // it again would raise the total above 27.60.
        EXPECT_FALSE(e.find<QCheckBox>("AddGstBox")->isChecked());
        EXPECT_EQ(e.text("StockCodeEdit"), "HG200");
        EXPECT_EQ(e.text("DescEdit"), "HG200 line");
        EXPECT_EQ(e.text("NoOrderedEdit"), "4.00");
        EXPECT_EQ(e.text("BuyPriceEdit"), "6.90");
        EXPECT_EQ(e.text("TotalEdit"), "27.60");
        EXPECT_EQ(e.find<QLabel>("RetailLabel")->text(), "Unit retail price (incl G.S.T.):");
        e.setText("NoProvidedEdit", "3");
        EXPECT_EQ(e.text("TotalProvidedEdit"), "3.00");
        // The value of what arrives now, 3 * 6.90.
        EXPECT_EQ(e.text("CurrentAmountEdit"), "20.70");
        e.click("SaveBtn");
      },
      context(), line);
  // Receiving goods changes the provided count; the amount of the line stays that of the 4
  // ordered.
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "ORDPROV", "LINEAMT", "UNITCHAR"}).last(),
            "HG200|3|27.6|6.9");
  // Stock goes from 6 to 9 and the on-order count from 7 to 4.
  EXPECT_EQ(counts("HG200"), "9/4");

  // Stock gone below 0 offers the box, ticked; unticked, stock becomes what arrives.
  updateRows("Materials", "MATCODE", "HG200", {{"NOITEMS", -3}});
  edit(
      [](TSuppOrderDetailForm&, Driver& e) {
        EXPECT_FALSE(e.find<QCheckBox>("ZeroNegativeBox")->isHidden());
        EXPECT_TRUE(e.find<QCheckBox>("ZeroNegativeBox")->isChecked());
        e.setText("NoProvidedEdit", "1");
        // The number typed is this delivery, added to the 3 the line already holds.
        EXPECT_EQ(e.text("TotalProvidedEdit"), "4.00");
        e.setChecked("ZeroNegativeBox", false);
        e.click("SaveBtn");
      },
      context(), line);
  // Stock is 1, not -3 + 1 = -2, and the on-order count goes from 4 to 3.
  EXPECT_EQ(counts("HG200"), "1/3");
}

TEST_F(LineEditorWindow, CodesAreCheckedAsTheyAreTyped) {
  addItem("OLD", "", "", 2, 0);
  updateRows("Materials", "MATCODE", "OLD", {{"MATACTIVE", 0}});
  edit(
      [this](TSuppOrderDetailForm&, Driver& e) {
        // A bar code finds the item just as its stock code does.
        e.setText("StockCodeEdit", "9400000002001");
        EXPECT_EQ(e.text("DescEdit"), "HG200 item");
        script.expectMessage({.text = "This item is not for the selected supplier.", .beep = true});
        // Another supplier's item blocks saving, unlike the unknown and the discontinued codes
        // below, which leave Save enabled.
        e.setText("StockCodeEdit", "cob1");
        EXPECT_FALSE(e.isEnabled("SaveBtn"));
        e.setText("StockCodeEdit", "zz90");
        EXPECT_EQ(e.text("DescEdit"), "New stock item.");
        EXPECT_TRUE(e.isEnabled("SaveBtn"));
        script.expectMessage({.text = "This item has been discontinued!", .beep = true});
        e.setText("StockCodeEdit", "old");
        EXPECT_TRUE(e.isEnabled("SaveBtn"));
        e.setText("NoOrderedEdit", "1");
        e.setText("BuyPriceEdit", "3");
        e.click("SaveBtn");
      },
      context());
  // 1 * 3.00 with 15 % GST is 3.45, and the line is saved in spite of the warning.
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "LINEAMT"}).last(), "OLD|3.45");
}

TEST_F(LineEditorWindow, BadNumbersAZeroTotalAndAHeldItemWriteNothing) {
  // The three columns a save would change, joined into one list so that a single comparison at the
  // end covers them.
  const QStringList before = rows("OrdDetail", {"STOCKNO"}) + rows("Materials", {"NOITEMS"}) +
                             rows("StkOrder", {"ORDAMOUNT"});
  edit(
      [this](TSuppOrderDetailForm&, Driver& e) {
        e.setText("StockCodeEdit", "HG200");
        script.expectMessage({.text = "Please enter a buy price.", .beep = false});
        e.click("SaveBtn");
        script.expectMessage({.text = "Please enter both the number ordered and unit cost."});
        // A bad number ordered is reported as it is typed and disables Save.
        e.setText("NoOrderedEdit", "x");
        EXPECT_FALSE(e.isEnabled("SaveBtn"));
        e.setText("NoOrderedEdit", "2");
        EXPECT_TRUE(e.isEnabled("SaveBtn"));
        // A bad number provided is reported later, when Save is clicked: no message is expected
        // for the typing itself.
        e.setText("NoProvidedEdit", "two");
        script.expectMessage({.text = "Number Provided: \"two\" is not a number.", .beep = true});
        e.click("SaveBtn");

        // Another user holds the item: nothing of the save stays, and the editor stays open.
        e.setText("NoProvidedEdit", "1");
        data::Connection other;
        other.connect();
        data::Table items(other, QStringLiteral("Materials"));
        items.open();
        ASSERT_TRUE(items.locate(QStringLiteral("MATCODE"), QStringLiteral("HG200")));
        // Putting the record into edit on a second connection holds it, so the save fails when it
        // reaches the item. `cancel` below lets it go again.
        items.edit();
        script.expectMessage({.text = "Save did not succeed.  Try again.", .beep = true});
        e.click("SaveBtn");
        items.cancel();
        e.click("CancelBtn");
      },
      context());
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO"}) + rows("Materials", {"NOITEMS"}) +
                rows("StkOrder", {"ORDAMOUNT"}),
            before);
}

TEST_F(LineEditorWindow, InClothingModeTheItemPromptFillsTheLine) {
  // The prompt needs both this mark on the item and the clothing setting in the context.
  updateRows("Materials", "MATCODE", "HG200", {{"HASITEMS", 1}});
  OrderContext clothing = context();
  clothing.clothing = true;
  edit(
      [this](TSuppOrderDetailForm&, Driver& e) {
        // The window is closed with result 1, as if accepted, and the editor then takes the
        // quantity, price and description set here.
        script.expectWindow<stock::TItemsPromptForm>(1, [](stock::TItemsPromptForm& p) {
          EXPECT_EQ(p.sAction, "ORDER");
          EXPECT_EQ(p.sMatCode, "HG200");
          p.dNoItems = 2;
          p.dSalesValue = 59.80;
          p.sItemDesc = QStringLiteral("Shirt blue M");
        });
        e.setText("StockCodeEdit", "HG200");
        EXPECT_EQ(e.text("DescEdit"), "Shirt blue M");
        EXPECT_EQ(e.text("RetailEdit"), "59.80");
        EXPECT_EQ(e.text("NoOrderedEdit"), "2.00");
        // The 59.80 from the prompt goes to the retail price; the total still uses the buy price,
        // 2 * 6.00 * 1.15 = 13.80.
        EXPECT_EQ(e.text("TotalEdit"), "13.80");
        e.click("CancelBtn");
      },
      clothing);
  // The one line is the fixture's, as the editor was cancelled.
  EXPECT_EQ(rowCount("OrdDetail"), 1);
}

// Lines of placed and closed orders are received through "Edit ", but none is added.
TEST_F(LineEditorWindow, PlacedAndClosedOrdersTakeNoNewLine) {
  // A placed order without lines and, next, a closed one with a line, so that "Edit" is seen both
  // with nothing to open and with something to open.
  addOrder("121", "BOLTCO", 0, {{"SENT", 1}});
  addOrder("122", "BOLTCO", 0, {{"STATUS", 1}});
  addLine("122", "HG200", 1, 0, 1);
  orderWindow([this](TStockOrderForm&, Driver& d) {
    d.click("OrderNavigatorNext");
    EXPECT_EQ(d.text("NumberEdit"), "121");
    script.expectMessage({.text = "Cannot add to order.  It has been placed.", .beep = true});
    d.click("AddDetBtn");
    script.expectMessage({.text = "No stock order details to edit.", .beep = true});
    d.click("EditDetBtn");
    d.click("OrderNavigatorNext");
    script.expectMessage({.text = "Cannot add to order.  It has been closed.", .beep = true});
    d.click("AddDetBtn");
    // The closed order refuses a new line, yet its existing line still opens in the editor.
    script.expectWindow<TSuppOrderDetailForm>(QDialog::Rejected, [](TSuppOrderDetailForm& w) {
      EXPECT_EQ(w.windowTitle(), "Editing order line for order: 122");
    });
    d.click("EditDetBtn");
    d.click("ExitBitBtn");
  });
}

}  // namespace
}  // namespace orders
