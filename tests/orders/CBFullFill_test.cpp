/*
 * Drives the order window and the fulfilment window opened from it, and checks that quantities
 * provided on order 120 move from on order into stock. The window callbacks are nested because
 * each window runs modally: the inner one is registered before the click that opens it. Typing
 * alone changes no stock; leaving the row or the field, or pressing a button, saves the quantity.
 * The steps build on each other, since every count starts from the quantity saved before it.
 */
#include "orders/CBFullFill.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "orders/StkOrder.h"
#include "orders/order_fixture.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::rows;
using testsupport::updateRows;
using ui::Driver;
using ui::testing::GTestScript;

// Order 120 of BOLTCO: HG200 12 ordered with 12 on order, WX45 4 ordered (9 on order).
class FulfilmentGrid : public ::testing::Test, protected testing::OrderData {
 protected:
  FulfilmentGrid() {
    addOrder("120", "BOLTCO", 0);
    addItem("HG200", "", "", 0, 12);
    addLine("120", "HG200", 12, 0, 72);
    addLine("120", "WX45", 4, 0, 8);
  }
  // Changes the current row on the grid's source, which makes the window leave the row being
  // edited and save it.
  static void moveTo(Driver& d, int row) {
    d.find<ui::BandedGrid>("FullFillGrid")->source()->setCurrentRow(row);
  }
  static QString provided() { return rows("OrdDetail", {"ORDPROV"}).join(u' '); }

  GTestScript script;
};

TEST_F(FulfilmentGrid, EachChangedRowMovesItsStockWhenTheRowIsLeft) {
  script.expectWindow<TStockOrderForm>([this](TStockOrderForm&, Driver& d) {
    script.expectWindow<TOrderFullForm>([this](TOrderFullForm& w, Driver& g) {
      EXPECT_EQ(w.windowTitle(), "Processing order fulfillment for order: 120");
      EXPECT_EQ(w.geometrySection(), "OrderFullForm");
      const auto* grid = g.find<ui::BandedGrid>("FullFillGrid");
      EXPECT_EQ(grid->cellText(0, 0), "HG200");
      EXPECT_EQ(grid->cellText(0, 2), "12.00");
      EXPECT_EQ(g.text("ProvidedEdit"), "0.00");

      g.setText("ProvidedEdit", "5");
      EXPECT_EQ(counts("HG200"), "0/12");  // not before the row is left
      moveTo(g, 1);
      EXPECT_EQ(counts("HG200"), "5/7");
      EXPECT_EQ(g.text("ProvidedEdit"), "0.00");  // now on WX45's row
      EXPECT_EQ(grid->cellText(0, 3), "5.00");

      moveTo(g, 0);
      g.setText("ProvidedEdit", "7");
      g.focus("AllBtn");  // the field loses the focus: the row is saved
      // Saving applies the difference from the stored quantity: going from 5 to 7 moves 2 more, so
      // 5/7 becomes 7/5.
      EXPECT_EQ(counts("HG200"), "7/5");
      g.setText("ProvidedEdit", "6");
      g.click("AllBtn");  // saves the 6, then provides the rest of the line
      EXPECT_EQ(counts("HG200"), "12/0");
      EXPECT_EQ(g.text("ProvidedEdit"), "12.00");

      moveTo(g, 1);
      // The message is registered before the focus moves, because that move raises it. The refused
      // text is then replaced by the stored 0.00.
      script.expectMessage({.text = "Provided: \"lots\" is not a number.", .beep = true});
      g.setText("ProvidedEdit", "lots");
      g.focus("AllBtn");
      EXPECT_EQ(g.text("ProvidedEdit"), "0.00");
      g.setText("ProvidedEdit", "3");
      g.click("ExitBtn");  // saves the row being edited
    });
    d.click("SelectedBtn");
    // The order window shows the new quantity once the fulfilment window has closed, without being
    // reopened.
    EXPECT_EQ(d.find<ui::BandedGrid>("LinesGrid")->cellText(1, 3), "3");
    d.click("ExitBitBtn");
  });
  TStockOrderForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
  EXPECT_EQ(provided(), "12 3");
  // Providing 3 takes WX45 from 9 to 6 on order and adds the same 3 to stock.
  EXPECT_EQ(counts("WX45"), "13/6");
}

}  // namespace
}  // namespace orders
