#include "orders/OrdList.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "orders/order_fixture.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class OrderListWindow : public ::testing::Test, protected testing::OrderData {
 protected:
  OrderListWindow() {
    addOrder("201", "COBALT", 10, {{"ORDDATE", QDate(2027, 2, 1)}});
    addOrder("202", "", 20, {{"CLICODE", "RIMU"}, {"ORDDATE", QDate(2027, 1, 5)}});
    addOrder("203", "boltco", 30, {{"ORDDATE", QDate(2027, 3, 1)}});
    addOrder("204", "HW10", 40, {{"CLICODE", "RIMUX"}, {"ORDDATE", QDate(2027, 1, 1)}});
    addOrder("205", "BOLTCO", 50, {{"CLICODE", "RIMU"}, {"ORDDATE", QDate(2026, 12, 1)}});
    addOrder("206", "BOLTCO", 60, {}, 3);  // company 3's
  }
  // The order numbers the grid shows, top to bottom.
  static QStringList shown(Driver& d) {
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->cellText(r, 0);
    return out;
  }

  GTestScript script;
};

TEST_F(OrderListWindow, ListsEveryOrderOfTheCompanyOrderedSearchedAndChosen) {
  script.expectWindow<TStockListForm>([](TStockListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "View/select stock order for : Kowhai Hardware");
    EXPECT_EQ(w.geometrySection(), "StockListForm");
    // By supplier and date, client orders (no supplier) first.
    EXPECT_EQ(shown(d), (QStringList{"202", "205", "201", "204", "203"}));
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    EXPECT_EQ(grid->cellText(0, 2), "05 01 2027");
    EXPECT_EQ(grid->cellText(0, 3), "20.00");

    // As typed: anywhere in the code, any case, in stored order.
    d.setText("SuppSearchEdit", "co");
    EXPECT_EQ(shown(d), (QStringList{"201", "203", "205"}));
    d.setText("SuppSearchEdit", "10");
    EXPECT_EQ(shown(d), QStringList{"204"});
    d.setText("CliSearchEdit", "rimu");
    EXPECT_EQ(shown(d), (QStringList{"202", "204", "205"}));

    // The orderings take the whole text of their field, exactly.
    d.setText("CliSearchEdit", "RIMU");
    d.setChecked("ByClientRadio", true);
    EXPECT_EQ(shown(d), (QStringList{"205", "202"}));
    d.setChecked("ByDateRadio", true);
    EXPECT_EQ(shown(d), (QStringList{"205", "204", "202", "201", "203"}));
    d.setText("SuppSearchEdit", "BOLTCO");
    d.setChecked("BySuppRadio", true);
    EXPECT_EQ(shown(d), QStringList{"205"});

    // Cleared: every order again, by supplier and date.
    d.setText("SuppSearchEdit", "");
    EXPECT_EQ(shown(d).size(), 5);
    d.click("DBNavigator1Last");
    d.click("BitBtn1");
  });
  TStockListForm list(nullptr);
  list.iCoyCode = 2;
  list.sListType = QStringLiteral("CLIENT");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_EQ(list.CodeHolder, "203");
  script.verify();
}

}  // namespace
}  // namespace orders
