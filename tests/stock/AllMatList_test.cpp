/*
 * Drives the stock item picker as a user would, through a script that acts while the modal window
 * is open. The fixture stores three items for company 3 and one for company 4, and show() opens
 * the picker, runs the test's actions and turns the outcome into one string. The tests compare
 * that string and the codes listed, covering order, search, the mark on discontinued items and the
 * question asked before one is chosen.
 */
#include "stock/AllMatList.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPushButton>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The items of a picker's list, by code, in the order shown.
QString shownCodes(Driver& d) {
  // Reads the grid's source, not its painted cells. No source and an empty list both give an empty
  // string.
  const ui::GridSource* s = d.find<ui::BandedGrid>("DBGrid1")->source();
  QStringList codes;
  for (int r = 0; s && r < s->rowCount(); ++r) codes << s->value(r, "MATCODE").toString();
  return codes.join(u' ');
}

class FlatItemPicker : public ::testing::Test {
 protected:
  FlatItemPicker() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Paint Co"}});
    auto add = [&](int coy, const char* code, const char* desc, const char* bar,
                   const char* supp, int active) {
      df.addRow("Materials", {{"COYCODE", coy}, {"MATCODE", code}, {"MATDESC", desc},
                              {"BARCODE", bar}, {"SUPPCODE", supp}, {"MATACTIVE", active}});
    };
    // Code order is A100 B200 C300, description order B200 C300 A100 and barcode order B200 A100
    // C300, so each radio button shows a different list. A150 must not appear in any of them.
    add(3, "A100", "Tank", "2000", "B", 1);
    add(4, "A150", "Tank of company 4", "2500", "A", 1);
    add(3, "B200", "BLANKET", "1000", "A", 1);
    add(3, "C300", "Chair", "3000", "A", 0);
  }
  // Shows the picker for company 3; returns CodeHolder when bSelected, else "<none>:" + it.
  template <class F>
  QString show(GTestScript& script, bool selectOn, F act) {
    // The window is expected before showModal, which does not return until the actions have closed
    // the picker.
    script.expectWindow<TListMatCodesForm>(std::move(act));
    TListMatCodesForm list(nullptr);
    list.iCoyCode = 3;
    list.SelectButton->setEnabled(selectOn);
    ui::showModal(list);
    script.verify();
    return list.bSelected ? list.CodeHolder : "<none>:" + list.CodeHolder;
  }
  testsupport::DataFolder df;
};

TEST_F(FlatItemPicker, OrdersAndSearchesTheCompanysItems) {
  GTestScript script;
  show(script, true, [&](TListMatCodesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock list for:  Paint Co");
    EXPECT_EQ(shownCodes(d), "A100 B200 C300");
    d.setChecked("ByDescRadio", true);
    EXPECT_EQ(shownCodes(d), "B200 C300 A100");
    d.setChecked("ByBarRadio", true);
    EXPECT_EQ(shownCodes(d), "B200 A100 C300");
    d.setChecked("ByDescRadio", true);
    // Matches inside the description, ignoring case and the outer spaces: BLANKET and Tank contain
    // "ank", Chair does not.
    d.setText("SrchDescEdit", " aNk ");
    EXPECT_EQ(shownCodes(d), "B200 A100");
    d.setChecked("ByCodeRadio", true);
    d.setText("SrchDescEdit", "aNk");
    EXPECT_EQ(shownCodes(d), "A100 B200");
    // ByCodeRadio is still checked, yet supplier A's B200 and C300 come before supplier B's A100.
    d.setText("SrchDescEdit", "");  // by supplier and code, whatever the order
    EXPECT_EQ(shownCodes(d), "B200 C300 A100");
    const auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    EXPECT_EQ(grid->cellBackground(1, 0), QColor(Qt::yellow)) << "discontinued";
    EXPECT_NE(grid->cellBackground(0, 0), QColor(Qt::yellow));
    d.click("ExitButton");
  });
}

TEST_F(FlatItemPicker, ChoosingADiscontinuedItemAsksFirst) {
  GTestScript script;
  // The picker opens in code order, so the last row is C300, the one inactive item.
  auto toChair = [](Driver& d) { d.click("DBNavigator1Last"); };
  EXPECT_EQ(show(script, true,
                 [&](TListMatCodesForm&, Driver& d) {
                   toChair(d);
                   // The answer is set up before the click that raises the question. After No the
                   // picker stays open and needs ExitButton; after Yes, in the next case, the
                   // selection closes it.
                   script.expectMessage({.text = "Item has been discontinued. Select anyway?",
                                         .answer = ui::Answer::No,
                                         .beep = true});
                   d.click("SelectButton");
                   d.click("ExitButton");
                 }),
            "<none>:");
  EXPECT_EQ(show(script, true,
                 [&](TListMatCodesForm&, Driver& d) {
                   toChair(d);
                   script.expectMessage({.text = "Item has been discontinued. Select anyway?",
                                         .answer = ui::Answer::Yes});
                   d.click("SelectButton");
                 }),
            "C300");
  EXPECT_EQ(show(script, false,
                 [&](TListMatCodesForm&, Driver& d) {
                   EXPECT_FALSE(d.isEnabled("SelectButton"));
                   d.click("ExitButton");
                 }),
            "<none>:");
  EXPECT_EQ(show(script, true,
                 [&](TListMatCodesForm&, Driver& d) {
                   d.setText("SrchDescEdit", "nothing like it");
                   d.click("SelectButton");  // an empty list: nothing chosen
                   d.click("ExitButton");
                 }),
            "<none>:");
}

}  // namespace
}  // namespace stock
