// The group discount window driven as a user would: the grid with each group's description, the
// group's validity, the refusals of Save, Edit and Delete, and a second row for a group refused.

#include "clients/KNDiscounts.h"

#include <gtest/gtest.h>

#include "clients/ClientLoyalty.h"
#include "data/connection.h"
#include "stock/SGrpList.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class DiscountWindow : public ::testing::Test {
 protected:
  DiscountWindow() {
    df.createTable("CBLoyalty");
    df.createTable("CBCustDisc");
    df.addRow("StkLine", {{"COYCODE", 1}, {"CNTRLCODE", "HW"}, {"STKCOY", "HW-1"}});
    for (auto [group, desc] : {std::pair{"PAINT", "Paints"}, {"TOOLS", "Hand tools"}})
      df.addRow("StckGrp", {{"COYCODE", 1},
                            {"CNTRLCODE", "HW"},
                            {"STKCOY", "HW-1"},
                            {"STKGRP", group},
                            {"GRPDESC", desc}});
    df.addRow("StckGrp", {{"COYCODE", 2}, {"STKGRP", "GARDEN"}, {"GRPDESC", "Other company"}});
  }
  void addDiscount(const char* client, const char* group, double discount) {
    df.addRow("CBCustDisc", {{"COYCODE", 1},
                             {"CLICODE", client},
                             {"CLIENTCOY", QString("%1-1").arg(client)},
                             {"STKGRP", group},
                             {"DISCOUNT", discount}});
  }
  // Shows the window of client ANNA of company 1, as the loyalty window opens it.
  template <class F>
  void show(F act) {
    script.expectWindow<TClientLoyaltyForm>([this, act](TClientLoyaltyForm&, Driver& d) {
      script.expectWindow<TKNDiscountsForm>([act](TKNDiscountsForm& w, Driver& dd) {
        EXPECT_EQ(w.windowTitle(), "Client group discount maintenance");
        act(w, dd);
      });
      d.click("DiscountsBtn");
      d.click("CancelBtn");
    });
    TClientLoyaltyForm form(nullptr);
    form.iCoyCode = 1;
    form.sCliCode = QStringLiteral("ANNA");
    ui::showModal(form);
  }
  static ui::BandedGrid& grid(Driver& d) { return *d.find<ui::BandedGrid>("DBGrid1"); }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(DiscountWindow, ShowsTheClientsDiscountsWithTheirGroupsDescription) {
  addDiscount("ANNA", "PAINT", 5);
  addDiscount("ANNA", "GONE", 2.5);
  addDiscount("ANNA", "", 1);
  addDiscount("BOB", "TOOLS", 9);
  show([](TKNDiscountsForm&, Driver& d) {
    ui::BandedGrid& g = grid(d);
    ASSERT_EQ(g.model()->rowCount(), 3);
    QStringList shown;
    for (int r = 0; r < 3; ++r)
      shown << QString("%1|%2|%3").arg(g.cellText(r, 0), g.cellText(r, 1), g.cellText(r, 2));
    EXPECT_EQ(shown, (QStringList{"PAINT|Paints|5.00", "GONE|No matching group.|2.50", "||1.00"}));
    EXPECT_EQ(d.text("GroupEdit"), "PAINT");
    EXPECT_EQ(d.text("DiscountEdit"), "5.00");
    EXPECT_EQ(d.text("DescLabel"), "Paints");
    EXPECT_FALSE(d.isEnabled("ActiveGroupBox"));
    EXPECT_FALSE(d.isEnabled("SaveBtn"));
    EXPECT_FALSE(d.isEnabled("GroupBtn")) << "in the group box";
    d.click("ExitBtn");
  });
}

TEST_F(DiscountWindow, SaveRefusalsAndTheGroupsValidity) {
  addDiscount("ANNA", "PAINT", 5);
  show([this](TKNDiscountsForm&, Driver& d) {
    const char* invalid = "Please select a valid stock group to apply the discount to!";
    d.click("EditBtn");
    EXPECT_FALSE(d.isEnabled("ExitBtn"));
    script.expectMessage({.text = invalid, .beep = true});
    d.click("SaveBtn");  // the group was never typed
    d.click("CancelBtn");

    d.click("NewBtn");
    EXPECT_EQ(d.text("GroupEdit"), "");
    EXPECT_EQ(d.text("DiscountEdit"), "0.00");
    d.setText("GroupEdit", "GARDEN");
    EXPECT_EQ(d.text("DescLabel"), "No matching group.") << "another company's group";
    script.expectMessage({.text = invalid, .beep = true});
    d.click("SaveBtn");
    d.setText("GroupEdit", "TOOLS");
    EXPECT_EQ(d.text("DescLabel"), "Hand tools");
    for (const char* bad : {"0", "-5"}) {
      d.setText("DiscountEdit", bad);
      script.expectMessage(
          {.text = "Please enter a value greater than zero in the discount field!", .beep = true});
      d.click("SaveBtn");
    }
    d.setText("DiscountEdit", "");
    d.click("SaveBtn");  // nothing happens
    EXPECT_TRUE(d.isEnabled("CancelBtn")) << "still adding";
    d.setText("DiscountEdit", "abc");
    script.expectMessage({.text = "Save failed. Try again.", .beep = true});
    d.click("SaveBtn");
    d.setText("GroupEdit", "PAINT");
    d.setText("DiscountEdit", "7");
    script.expectMessage(
        {.text = "This client already has a discount for that stock group.", .beep = true});
    d.click("SaveBtn");
    d.setText("GroupEdit", "TOOLS");
    d.click("SaveBtn");
    EXPECT_TRUE(d.isEnabled("ExitBtn")) << "browsing again";
    EXPECT_EQ(d.text("GroupEdit"), "TOOLS") << "on the row added";

    d.click("EditBtn");
    d.setText("GroupEdit", "TOOLS");
    d.setText("DiscountEdit", "12.5");
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rows("CBCustDisc", {"COYCODE", "CLICODE", "CLIENTCOY", "STKGRP", "DISCOUNT"}),
            (QStringList{"1|ANNA|ANNA-1|PAINT|5", "1|ANNA|ANNA-1|TOOLS|12.5"}));
}

// A group chosen in the picker is checked as a typed one: chosen again over the group shown, first
// thing after "Edit", it is valid (typing it again would make it so); a picker closed without a
// choice leaves the group and its validity.
TEST_F(DiscountWindow, TheGroupPickerFillsTheGroupAsTypedAndACancelLeavesIt) {
  addDiscount("ANNA", "PAINT", 5);
  using stock::TStockGroupListForm;
  show([this](TKNDiscountsForm&, Driver& d) {
    d.click("EditBtn");
    script.expectWindow<TStockGroupListForm>([](TStockGroupListForm& w, Driver& g) {
      EXPECT_EQ(w.iCoyCode, 1);
      EXPECT_TRUE(g.isEnabled("SelectButton"));
      g.click("SelectButton");  // PAINT, the group shown
    });
    d.click("GroupBtn");
    d.setText("DiscountEdit", "6");
    d.click("SaveBtn");
    EXPECT_TRUE(d.isEnabled("ExitBtn")) << "saved";

    d.click("NewBtn");
    d.setText("GroupEdit", "GARDEN");
    script.expectWindow<TStockGroupListForm>([](TStockGroupListForm&, Driver& g) {
      g.click("DBNavigator1Next");
      g.click("ExitButton");
    });
    d.click("GroupBtn");
    EXPECT_EQ(d.text("GroupEdit"), "GARDEN");
    EXPECT_EQ(d.text("DescLabel"), "No matching group.");
    d.setText("DiscountEdit", "8");
    script.expectMessage(
        {.text = "Please select a valid stock group to apply the discount to!", .beep = true});
    d.click("SaveBtn");
    script.expectWindow<TStockGroupListForm>([](TStockGroupListForm&, Driver& g) {
      g.click("DBNavigator1Next");
      g.click("SelectButton");
    });
    d.click("GroupBtn");
    EXPECT_EQ(d.text("GroupEdit"), "TOOLS");
    EXPECT_EQ(d.text("DescLabel"), "Hand tools");
    d.click("SaveBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rows("CBCustDisc", {"STKGRP", "DISCOUNT"}), (QStringList{"PAINT|6", "TOOLS|8"}));
}

TEST_F(DiscountWindow, EditAndDeleteWithoutDiscountsAndDeleteWithoutAQuestion) {
  show([this](TKNDiscountsForm&, Driver& d) {
    script.expectMessage({.text = "No discounts to edit. Click 'New' instead.", .beep = true});
    d.click("EditBtn");
    script.expectMessage({.text = "No discounts to delete.", .beep = true});
    d.click("DeleteBtn");
    d.click("ExitBtn");
  });
  addDiscount("ANNA", "PAINT", 5);
  addDiscount("ANNA", "TOOLS", 6);
  addDiscount("BOB", "PAINT", 7);
  show([](TKNDiscountsForm&, Driver& d) {
    d.click("DeleteBtn");
    EXPECT_EQ(d.text("GroupEdit"), "TOOLS");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rows("CBCustDisc", {"CLICODE", "STKGRP"}), (QStringList{"ANNA|TOOLS", "BOB|PAINT"}));
}

}  // namespace
}  // namespace clients
