/*
 * Runs the modal piece prompt over a seeded stock table and checks both the values promptForPiece
 * returns and the StkItems rows it leaves behind. Each prompt() call queues a handler for the
 * window, makes the modal call that triggers it, then verifies the script. Rows persist between
 * the calls of one test, so a later prompt starts from what the earlier ones wrote.
 */
#include "stock/ItemsPrompt.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class ItemPromptWindow : public ::testing::Test {
 protected:
  ItemPromptWindow() {
    // The balances expected below start from this piece: 3 in stock, priced 20, marked sold.
    df.addRow("StkItems", {{"COYCODE", 2},
                           {"STKCODE", "KT77"},
                           {"ITEMCODE", "KT77-1"},
                           {"ITEMDESC", "Kids tee, red"},
                           {"ITEMPRICE", 20.0},
                           {"ITEMSTKD", 3.0},
                           {"SOLD", 1},
                           {"EDITION", "CLSH"}});
  }
  template <class F>
  PieceChosen prompt(const char* action, F act, double returnUnits = 0) {
    GTestScript script;
    // Queued before promptForPiece, because that call is modal and control comes back only once
    // the handler has closed the window.
    script.expectWindow<TItemsPromptForm>(
        [&](TItemsPromptForm& w, Driver& d) { act(script, w, d); });
    const PieceChosen chosen =
        promptForPiece(nullptr, 2, "KT77", "Kids tee", QString::fromLatin1(action), returnUnits);
    script.verify();
    return chosen;
  }
  static QString today() { return QDate::currentDate().toString(Qt::ISODate); }

  testsupport::DataFolder df;
};

TEST_F(ItemPromptWindow, AnOrderTakesThePieceOutAndAReturnPutsItBack) {
  // The seed has SOLD at 1, so it is cleared first to let the order's change to 1 show.
  testsupport::updateRows("StkItems", "ITEMCODE", "KT77-1", {{"SOLD", 0}});
  PieceChosen chosen = prompt("ORDER", [](GTestScript&, TItemsPromptForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Ordering detail items of:  KT77 Kids tee");
    EXPECT_EQ(d.text("ActionButton"), "Order item");
    EXPECT_EQ(d.text("edQty"), "1");
    d.setText("edQty", "2");
    d.click("ActionButton");
  });
  EXPECT_EQ(chosen.noItems, 2);
  // 2 units at 20.0 each.
  EXPECT_EQ(chosen.salesValue, 40);
  EXPECT_EQ(chosen.itemDesc, "Kids tee, red");
  // 3 in stock less the 2 ordered leaves 1, and the piece is stamped with today's date.
  EXPECT_EQ(rows("StkItems", {"ITEMSTKD", "SOLD", "ITEMOUT"}), QStringList({"1|1|" + today()}));

  chosen = prompt(
      "RETURN",
      [](GTestScript&, TItemsPromptForm& w, Driver& d) {
        EXPECT_EQ(w.windowTitle(), "Returning item KT77 Kids tee to stock.");
        EXPECT_EQ(d.text("ActionButton"), "Return item");
        // The quantity comes from returnUnits here, shown with two decimals, while an order starts
        // at a plain 1.
        EXPECT_EQ(d.text("edQty"), "1.00");
        d.click("ActionButton");
      },
      1);
  EXPECT_EQ(chosen.noItems, 1);
  // The 1 left by the order plus the 1 returned makes 2, and the sold mark is cleared.
  EXPECT_EQ(rows("StkItems", {"ITEMSTKD", "SOLD"}), QStringList({"2|0"}));
}

TEST_F(ItemPromptWindow, NothingIsTakenUnlessAPieceIsChangedAndTheQuantityReads) {
  PieceChosen chosen = prompt("FILL", [](GTestScript& script, TItemsPromptForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Fullfilling detail items of:  KT77 Kids tee");
    EXPECT_EQ(d.text("ActionButton"), "Item fullfilled");
    d.setText("edQty", "two");
    script.expectMessage({.text = "Quantity: \"two\" is not a number.", .beep = true});
    d.click("ActionButton");  // stays open, nothing written
    EXPECT_TRUE(w.isShowing());
    d.click("CloseButton");
  });
  EXPECT_EQ(chosen.noItems, 0);
  EXPECT_EQ(rows("StkItems", {"ITEMSTKD", "SOLD"}), QStringList({"3|1"}));

  // The piece deleted by another user after the list was read: nothing taken, the prompt stays.
  chosen = prompt("INV", [](GTestScript& script, TItemsPromptForm& w, Driver& d) {
    EXPECT_EQ(d.text("ActionButton"), "Invoice item");
    // Moving the row to another stock code while the prompt is open leaves the update with no KT77
    // row to change. It also empties the list for the next prompt.
    testsupport::updateRows("StkItems", "ITEMCODE", "KT77-1", {{"STKCODE", "KT78"}});
    script.expectMessage({.text = "Update failed. Try again", .beep = true});
    d.click("ActionButton");
    EXPECT_EQ(w.dNoItems, 0);
    d.click("CloseButton");
  });
  EXPECT_EQ(chosen.noItems, 0);

  // No pieces: the action cannot be taken.
  chosen = prompt("SALE", [](GTestScript&, TItemsPromptForm&, Driver& d) {
    EXPECT_EQ(d.text("ActionButton"), "Sell selected item");
    EXPECT_FALSE(d.isEnabled("ActionButton"));
    d.click("CloseButton");
  });
  EXPECT_EQ(chosen.noItems, 0);
}

}  // namespace
}  // namespace stock
