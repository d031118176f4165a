/*
 * Runs the stock group list window on company 3 and checks which group code it hands back. The
 * fixture stores two companies that share the line code PAINT, and show() opens the window on a
 * given line, lets the test act in it and returns the code chosen. An empty line code starts on
 * the company's first line; an unknown one lists nothing.
 */
#include "stock/SGrpList.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "support/data_folder.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class GroupPicker : public ::testing::Test {
 protected:
  GroupPicker() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Paint Co"}});
    // Company 4 is stored first, so a lookup by line code alone would meet its PAINT row and its
    // group OTHER before those of company 3.
    for (int coy : {4, 3}) {
      const QString key = "PAINT-" + QString::number(coy);
      df.addRow("StkLine", {{"COYCODE", coy}, {"CNTRLCODE", "PAINT"}, {"STKCOY", key},
                            {"STKDESC", "Paints " + QString::number(coy)}});
      df.addRow("StckGrp", {{"COYCODE", coy}, {"CNTRLCODE", "PAINT"}, {"STKCOY", key},
                            {"STKGRP", coy == 3 ? "GLOSS" : "OTHER"}});
    }
    df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "TOOLS"}, {"STKCOY", "TOOLS-3"},
                          {"STKDESC", "Tools"}});
    df.addRow("StckGrp", {{"COYCODE", 3}, {"CNTRLCODE", "TOOLS"}, {"STKCOY", "TOOLS-3"},
                          {"STKGRP", "SAWS"}});
  }
  template <class F>
  QString show(GTestScript& script, const QString& line, F act) {
    script.expectWindow<TStockGroupListForm>(std::move(act));
    TStockGroupListForm list(nullptr);
    list.iCoyCode = 3;
    list.sLineCode = line;
    ui::showModal(list);
    script.verify();
    return list.bSelected ? list.sCodeHolder : QStringLiteral("<none>");
  }
  testsupport::DataFolder df;
};

TEST_F(GroupPicker, ShowsTheGroupsOfTheCompanysLineAndFollowsTheLineNavigator) {
  GTestScript script;
  const QString chosen = show(script, {}, [&](TStockGroupListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Select/View stock groups of :  Paint Co");
    EXPECT_EQ(d.text("LineCodeEdit"), "PAINT") << "the company's first line";
    EXPECT_EQ(d.text("LineDescLabel"), "Paints 3");
    // Company 4's OTHER of its own PAINT line is not listed.
    EXPECT_FALSE(d.isEnabled("DBNavigator1Next"));
    d.click("SelectButton");
  });
  EXPECT_EQ(chosen, "GLOSS");
  const QString next = show(script, {}, [&](TStockGroupListForm&, Driver& d) {
    // Moving the line must also reload the groups, or Select would still give GLOSS.
    d.click("LineNavigatorNext");
    EXPECT_EQ(d.text("LineCodeEdit"), "TOOLS");
    EXPECT_EQ(d.text("LineDescLabel"), "Tools");
    d.click("SelectButton");
  });
  EXPECT_EQ(next, "SAWS");
}

TEST_F(GroupPicker, AnUnknownLineIsToldOf) {
  GTestScript script;
  const QString chosen = show(script, QStringLiteral("NOPE"), [&](TStockGroupListForm&, Driver& d) {
    EXPECT_EQ(d.text("LineCodeEdit"), "NOPE");
    EXPECT_EQ(d.text("LineDescLabel"), "Line code not found.");
    d.click("SelectButton");  // nothing listed: a beep, nothing chosen
    // The refused Select leaves the window open, so Exit is needed to end it.
    d.click("ExitButton");
  });
  EXPECT_EQ(chosen, "<none>");
}

}  // namespace
}  // namespace stock
