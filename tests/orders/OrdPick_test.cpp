/*
 * Checks how sales of a supplier's items are turned into lines of a stock order. The tests open
 * the order window, press its FromSalesBtn and work in the pick list that opens over it, then
 * compare the order, its lines and the item counts in the tables. The sales table is not there at
 * the start: a test has to create it before adding sales, and its absence is itself one of the
 * cases.
 */
#include "orders/OrdPick.h"

#include <gtest/gtest.h>

#include "orders/StkOrder.h"
#include "orders/order_fixture.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::rows;
using testsupport::updateRows;
using ui::Driver;
using ui::testing::GTestScript;

// Fixes the range of dates the pick list starts with: 30 days back from here is 2027-02-18.
const QDate kPickToday{2027, 3, 20};

// Orders 120 of BOLTCO (worth 10.00, one line) and 121 of COBALT. HINGE sells at 4.50, WX45 at
// 2.75.
class PickFromSales : public ::testing::Test, protected testing::OrderData {
 protected:
  PickFromSales() {
    addOrder("120", "BOLTCO", 10);
    addLine("120", "NAIL", 1, 0, 10);
    addOrder("121", "COBALT", 0);
    updateRows("Materials", "MATCODE", "HINGE", {{"MATPRICE", 4.50}});
    updateRows("Materials", "MATCODE", "WX45", {{"MATPRICE", 2.75}});
  }
  // Needs the SalesDet table to exist already. The row carries no price, so what the pick list
  // shows comes from the item's MATPRICE.
  void sale(const char* code, const QDate& date, int coy = 2) {
    df.addRow("SalesDet", {{"COYCODE", coy}, {"MATCODE", code}, {"SALEDATE", date}});
  }
  // The stock order window on `order`; `act` runs in it.
  template <class F>
  void run(const char* order, F act) {
    script.expectWindow<TStockOrderForm>(act);
    TStockOrderForm form(nullptr);
    form.iCoyCode = 2;
    form.sStkOrder = QString::fromLatin1(order);
    form.today = kPickToday;
    ui::showModal(form);
    script.verify();
  }
  // Code and price of each sale in grid order, for example "HINGE 4.50, WX45 2.75".
  static QString listed(Driver& d) {
    const auto* grid = d.find<ui::BandedGrid>("SalesGrid");
    QStringList shown;
    for (int r = 0; r < grid->source()->rowCount(); ++r)
      shown << grid->cellText(r, 0) + u' ' + grid->cellText(r, 2);
    return shown.join(QStringLiteral(", "));
  }
  // Covers the order value, the lines and the item counts together, so one comparison shows that a
  // cancelled pick touched none of them.
  static QStringList state() {
    return rows("StkOrder", {"ORDERNO", "ORDAMOUNT"}) + rows("OrdDetail", {"STOCKNO"}) +
           rows("Materials", {"NOITEMS", "ITEMSTOCK"});
  }

  GTestScript script;
};

TEST_F(PickFromSales, WithoutTheSalesTableOrSalesNothingIsOffered) {
  // SalesDet has not been created yet, which is what brings up this message.
  run("120", [this](TStockOrderForm&, Driver& d) {
    script.expectMessage({.text = "This option needs Kestin to work.", .beep = true});
    d.click("FromSalesBtn");
    d.click("ExitBitBtn");
  });
  df.createTable("SalesDet");
  sale("WX45", kPickToday);
  // The table now holds a sale, but WX45 is an item of BOLTCO and order 121 is COBALT's.
  run("121", [this](TStockOrderForm&, Driver& d) {
    script.expectMessage({.text = "No sales for this supplier.", .beep = false});
    d.click("FromSalesBtn");
    d.click("ExitBitBtn");
  });
}

TEST_F(PickFromSales, SelectedSalesBecomeOneUnitLinesAtTheRetailPrice) {
  df.createTable("SalesDet");
  sale("WX45", kPickToday.addDays(-1));
  sale("HINGE", kPickToday.addDays(-30));
  sale("WX45", kPickToday);
  // One day too old, while the HINGE sale 30 days back is just inside: the first day of the range
  // counts.
  sale("WX45", kPickToday.addDays(-31));  // before the dates offered
  sale("WX45", kPickToday, 3);            // another company's
  addItem("COB1", "", "", 0, 0, 2, "COBALT");
  sale("COB1", kPickToday);  // another supplier's item
  // Taken after the last item is added, to show at the end that picking sales moves neither stock
  // nor units on order.
  const QStringList stock = rows("Materials", {"NOITEMS", "ITEMSTOCK"});
  run("120", [this](TStockOrderForm&, Driver& d) {
    // Closed without a choice: nothing changes.
    const QStringList before = state();
    script.expectWindow<TOrderPickForm>(QDialog::Rejected);
    d.click("FromSalesBtn");
    EXPECT_EQ(state(), before);

    script.expectWindow<TOrderPickForm>([](TOrderPickForm& w, Driver& p) {
      EXPECT_EQ(w.windowTitle(), "Order pick list for : Bolt Company");
      EXPECT_EQ(w.geometrySection(), "OrderPickForm");
      EXPECT_EQ(p.find<ui::DatePicker>("FromPicker")->date(), kPickToday.addDays(-30));
      EXPECT_EQ(p.find<ui::DatePicker>("ToPicker")->date(), kPickToday);
      EXPECT_EQ(listed(p), "HINGE 4.50, WX45 2.75, WX45 2.75");
      // Adds the three sales listed so far: 4.50 + 2.75 + 2.75 = 10.00.
      p.click("SelectAllBtn");
      p.setDate("FromPicker", kPickToday.addDays(-40));
      p.click("RefreshBtn");
      // The wider range brings in the WX45 sale of 31 days ago. It is the oldest, yet HINGE stays
      // on top, so the list is not in date order.
      EXPECT_EQ(listed(p), "HINGE 4.50, WX45 2.75, WX45 2.75, WX45 2.75");
      // Row 0 is the HINGE sale already taken by SelectAllBtn. Picking it again is allowed and
      // adds a second line of 4.50.
      p.find<ui::BandedGrid>("SalesGrid")->source()->setCurrentRow(0);
      p.click("SelectCurrentBtn");
      EXPECT_TRUE(w.bUpDated);
      p.click("ExitBtn");
    });
    d.click("FromSalesBtn");
    // 10.00 for the line already there, 10.00 for the three sales and 4.50 for the repeated one.
    EXPECT_EQ(d.text("ValueEdit"), "24.50");
    d.click("ExitBitBtn");
  });
  // Equal sales are not merged: each pick is a line of its own with 1 unit, following NAIL in the
  // order picked.
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "LINEDESC", "SUPPCODE", "ORDNOCOY", "LINEUNITS",
                               "UNITCHAR", "LINEAMT", "NETAMT", "ORDPROV", "LINEITEM"}),
            (QStringList{"NAIL|NAIL line|BOLTCO|120-2|1|0|10|0|0|",
                         "HINGE|HINGE item|BOLTCO|120-2|1|4.5|4.5|4.5|0|",
                         "WX45|WX45 item|BOLTCO|120-2|1|2.75|2.75|2.75|0|",
                         "WX45|WX45 item|BOLTCO|120-2|1|2.75|2.75|2.75|0|",
                         "HINGE|HINGE item|BOLTCO|120-2|1|4.5|4.5|4.5|0|"}));
  EXPECT_EQ(rows("StkOrder", {"ORDERNO", "ORDAMOUNT"}).first(), "120|24.5");
  EXPECT_EQ(rows("Materials", {"NOITEMS", "ITEMSTOCK"}), stock);
}

}  // namespace
}  // namespace orders
