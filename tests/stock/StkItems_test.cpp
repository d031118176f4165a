/*
 * Works the item details window, which keeps the separate pieces of one stock item, and checks
 * that the item's own totals follow them. The tests reach it through the stock window, as a user
 * would, with KT77 as the item on show. Pieces live in StkItems; their summed level and a flag for
 * having pieces are stored in the Materials row. Buttons act on the piece under the grid cursor,
 * so the tests place the cursor before they click.
 */
#include "stock/StkItems.h"

#include <gtest/gtest.h>

#include "labels/Choosers.h"
#include "stock/ItemEdit.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class ItemDetailsWindow : public ::testing::Test {
 protected:
  ItemDetailsWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    df.createTable("KNGlobal");
    df.addRow("KNGlobal", {{"CLOTHING", 1}});
    // NOITEMS and HASITEMS are not set, so the values read at the end of the first test must have
    // been written by the window.
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", "KT77"},
                            {"MATCODECOY", "KT77-2"},
                            {"MATDESC", "Kids tee"},
                            {"MATPRICE", 20.0},
                            {"MATCOST", 8.5},
                            {"MATACTIVE", 1}});
  }
  // The pieces belong to the item through MATCODECOY, KT77-2, which ends in the company number.
  // The second piece in the first test is also called KT77-2, where the 2 is its own number.
  void addPiece(const char* code, double level) {
    df.addRow("StkItems", {{"COYCODE", 2},
                           {"STKCODE", "KT77"},
                           {"ITEMCODE", QString::fromLatin1(code)},
                           {"BARCODE", QString::fromLatin1(code)},
                           {"MATCODECOY", "KT77-2"},
                           {"ITEMDESC", "Kids tee"},
                           {"ITEMPRICE", 20.0},
                           {"ITEMSTKD", level},
                           {"EDITION", "CLSH"}});
  }
  // Shows the stock window and opens 'Item details' on its first item, running `act` there.
  template <class F>
  void details(F act) {
    GTestScript script;
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      script.expectWindow<TStockItemsForm>(
          [&](TStockItemsForm& w, Driver& i) { act(script, w, i); });
      d.click("ItemDetailsButton");
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // Moves the cursor of the grid's source, counting rows from 0.
  static void row(Driver& d, int r) {
    d.find<ui::BandedGrid>("ItemsGrid")->source()->setCurrentRow(r);
  }
  static QString today() { return QDate::currentDate().toString(Qt::ISODate); }

  testsupport::DataFolder df;
};

// The total goes from 2 + 3 = 5 to 3 after a delete and to 4 after adding a piece of level 1.
// Selling and returning do not change the stored levels.
TEST_F(ItemDetailsWindow, PiecesAreTotalledAndTheTotalStoredOnTheItem) {
  addPiece("KT77-1", 2);
  addPiece("KT77-2", 3);
  details([&](GTestScript& script, TStockItemsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Operating on details of:  KT77 Kids tee");
    EXPECT_EQ(d.text("TotalLabel"), "Total items: 5.00");
    // The chooser gets the bar code of the piece under the cursor.
    row(d, 1);
    // The chooser is closed with Rejected, since what matters here is the company and code it was
    // given.
    script.expectWindow<labels::TItemChangePrinterForm>(QDialog::Rejected,
                                                        [](labels::TItemChangePrinterForm& label) {
                                                          EXPECT_EQ(label.iCoyCode, 2);
                                                          EXPECT_EQ(label.sMatCode, "KT77-2");
                                                        });
    d.click("PrintButton");
    row(d, 0);
    // KT77-1 goes; the new piece takes the number above the highest left.
    d.click("DeleteButton");
    EXPECT_EQ(d.text("TotalLabel"), "Total items: 3.00");
    script.expectWindow<TEditItemsForm>([](TEditItemsForm& e, Driver& n) {
      EXPECT_EQ(e.windowTitle(), "Adding details for stock item : Kids tee");
      EXPECT_EQ(n.text("DescEdit"), "Kids tee");
      EXPECT_EQ(n.text("SaleEdit"), "20.00");
      EXPECT_EQ(n.text("BuyEdit"), "8.50");
      // The form proposes the item's plain code as bar code. The piece's own code is numbered:
      // KT77-2 is the highest left, so the new one becomes KT77-3.
      EXPECT_EQ(n.text("BarCodeEdit"), "KT77");
      EXPECT_EQ(n.find<ui::DatePicker>("DateTimePicker1")->date(), QDate::currentDate());
      EXPECT_EQ(n.text("edItemStkd"), "1");
      n.click("SaveButton");
    });
    d.click("AddButton");
    EXPECT_EQ(d.text("TotalLabel"), "Total items: 4.00");

    // Sold, then its price edited: code and sold flag stay; 'Return' puts it back.
    row(d, 0);
    d.click("SoldButton");
    EXPECT_FALSE(d.isEnabled("SoldButton"));
    EXPECT_TRUE(d.isEnabled("ReturnButton"));
    // A sold piece counts once whatever its level: KT77-2 has level 3, but the count is 1 and the
    // value 20, not 60.
    EXPECT_EQ(w.dNoSold, 1);
    EXPECT_EQ(w.dSalesValue, 20);
    script.expectWindow<TEditItemsForm>([](TEditItemsForm& e, Driver& n) {
      EXPECT_EQ(e.windowTitle(), "Editing item details in stock :Kids tee");
      EXPECT_EQ(n.text("edItemStkd"), "3.00");
      n.setText("SaleEdit", "25");
      n.click("SaveButton");
    });
    d.click("EditButton");
    // The edit changed the price to 25 and kept SOLD at 1, today's ITEMOUT and the level of 3.
    // KT77-3 was never sold, so its ITEMOUT is empty.
    EXPECT_EQ(rows("StkItems", {"ITEMCODE", "ITEMPRICE", "SOLD", "ITEMOUT", "ITEMSTKD"}),
              QStringList({"KT77-2|25|1|" + today() + "|3", "KT77-3|20|0||1"}));
    d.click("ReturnButton");
    EXPECT_EQ(rows("StkItems", {"ITEMCODE", "SOLD", "ITEMIN", "ITEMSTKD"}).first(),
              "KT77-2|0|" + today() + "|3");
    d.click("ExitButton");
  });
  // 3 for KT77-2 and 1 for KT77-3 make 4, and HASITEMS is 1 because pieces remain.
  EXPECT_EQ(rows("Materials", {"NOITEMS", "HASITEMS"}), QStringList({"4|1"}));
}

TEST_F(ItemDetailsWindow, TheLastPieceGoneClearsTheItemAndAPackageIsRefused) {
  addPiece("KT77-1", 2);
  // Gives the item totals that match its piece, so that 0|0 at the end proves they were cleared.
  testsupport::updateRows("Materials", "MATCODE", "KT77", {{"NOITEMS", 2.0}, {"HASITEMS", 1}});
  details([](GTestScript&, TStockItemsForm&, Driver& d) {
    d.click("DeleteButton");
    EXPECT_EQ(d.text("TotalLabel"), "Total items: 0.00");
    // With no piece left there is nothing for these buttons to act on.
    EXPECT_FALSE(d.isEnabled("EditButton"));
    EXPECT_FALSE(d.isEnabled("SoldButton"));
    EXPECT_FALSE(d.isEnabled("DeleteButton"));
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("Materials", {"NOITEMS", "HASITEMS"}), QStringList({"0|0"}));

  // The refusal comes from the stock window before the details open. details() would wait for a
  // details window, so the script is written out here.
  testsupport::updateRows("Materials", "MATCODE", "KT77", {{"SUBGROUP", "PACKAGE"}});
  GTestScript script;
  script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
    script.expectMessage({.text = "You cannot add item details to a stock package. Select "
                                  "'Package items' instead.",
                          .beep = true});
    d.click("ItemDetailsButton");
    d.click("ExitButton");
  });
  TMaterialsForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace stock
