/*
 * Works the window that maintains a company's stock lines and the groups under them, then compares
 * the StkLine and StckGrp tables with what should be stored. Company 3 is the one on show, while
 * company 4 holds the same codes, so a lookup that forgets the company gives a wrong text or a
 * false duplicate. Expected messages are queued before the click that raises them. The steps in a
 * test build on each other: the line or group on show after one step is the one the next step acts
 * on.
 */
#include "stock/StkCntrl.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "support/rows.h"
#include <QCheckBox>

#include "ui/date_picker.h"
#include "ui/navigator.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class StockLineWindow : public ::testing::Test {
 protected:
  StockLineWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Paint Co"}});
    // Company 4 has the same line and group codes.
    df.addRow("StkLine", {{"COYCODE", 4}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-4"},
                          {"STKDESC", "Other paints"}});
    df.addRow("StckGrp", {{"COYCODE", 4}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-4"},
                          {"STKGRP", "GLOSS"}, {"GRPDESC", "Other gloss"}});
  }
  template <class F>
  void show(GTestScript& script, F act) {
    // The steps are queued first, as showModal returns after they have closed the window. Thus act
    // must end with a click on ExitButton.
    script.expectWindow<TStockControlForm>(std::move(act));
    TStockControlForm form(nullptr);
    form.iCoyCode = 3;
    ui::showModal(form);
    script.verify();
  }
  static void addLine(Driver& d, const char* code, const char* desc = "") {
    d.click("LineNewButton");
    d.setText("LineCodeEdit", QString::fromLatin1(code));
    d.setText("LineDescEdit", QString::fromLatin1(desc));
    d.click("LineSaveButton");
  }
  // Rows come back as fields joined by a bar, such as 3|PAINT|PAINT-3|Paints, company 4's first
  // because the fixture adds it first.
  static QStringList lines() { return rows("StkLine", {"COYCODE", "CNTRLCODE", "STKCOY", "STKDESC"}); }
  // Unset numbers read as 0 and unset texts and dates as empty, which is why company 4's GLOSS row
  // ends in 0|0 and three bars.
  static QStringList groups() {
    return rows("StckGrp", {"COYCODE", "CNTRLCODE", "STKCOY", "STKGRP", "GRPDESC", "GRPSALE",
                            "GRPPERCENT", "SALESTART", "SALEEND", "STKSUBGRP"});
  }

  testsupport::DataFolder df;
  // Taken once per test so that the proposed dates and the stored ones are compared with the same
  // day.
  const QDate today = QDate::currentDate();
};

// Follows lines from an empty company through adding, refusal, editing and deletion. The queued
// messages are as much a part of the check as the table contents.
TEST_F(StockLineWindow, LinesAreAddedOnceAndGoOnlyWithoutGroups) {
  GTestScript script;
  show(script, [&](TStockControlForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock line maintenance for :  Paint Co");
    EXPECT_FALSE(w.hasCloseBox());
    EXPECT_EQ(d.text("LineCodeEdit"), "") << "company 4's line is not shown";
    EXPECT_EQ(d.text("GroupCodeEdit"), "");
    script.expectMessage({.text = "You must create a stock line first"});
    d.click("GroupNewButton");
    EXPECT_TRUE(w.editState().browsing());

    // While a line is being added, the groups are hidden and leaving or moving to another line is
    // blocked.
    d.click("LineNewButton");
    EXPECT_FALSE(d.find<QWidget>("GroupPanel")->isVisibleTo(&w));
    EXPECT_FALSE(d.isEnabled("ExitButton"));
    EXPECT_FALSE(d.isEnabled("LineNavigator"));
    script.expectMessage({.text = "Cannot save.  Need a stock line code."});
    d.click("LineSaveButton");
    // A missing code keeps the window in adding, so the next lines can fill it in without pressing
    // New again.
    EXPECT_TRUE(w.editState().adding());
    // Company 4 already has PAINT, yet this save succeeds: the codes must differ within a company,
    // and the stored keys are PAINT-4 and PAINT-3.
    d.setText("LineCodeEdit", "PAINT");
    d.setText("LineDescEdit", "Paints");
    d.click("LineSaveButton");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_TRUE(d.find<QWidget>("GroupPanel")->isVisibleTo(&w));
    EXPECT_EQ(d.text("GroupCodeEdit"), "") << "company 4's GLOSS is not shown";

    const QStringList before = lines();
    // The second code has a leading blank and must count as the same PAINT.
    for (const char* code : {"PAINT", " PAINT"}) {
      script.expectMessage(
          {.text = "This line code duplicates an existing one.  Not allowed.", .beep = true});
      addLine(d, code);
      // Unlike the missing code, a duplicate ends the adding and goes back to the line on show
      // before.
      EXPECT_TRUE(w.editState().browsing());
      EXPECT_EQ(d.text("LineDescEdit"), "Paints") << "the line shown before";
    }
    EXPECT_EQ(lines(), before);

    addLine(d, "TOOLS", "Tools");
    EXPECT_EQ(d.text("LineCodeEdit"), "TOOLS");
    d.click("LineEditButton");
    // The code is fixed once the line exists; the description stays open to change.
    EXPECT_FALSE(d.isEnabled("LineCodeEdit"));
    EXPECT_FALSE(d.isEnabled("GroupNewButton"));
    d.setText("LineDescEdit", "Hand tools");
    d.click("LineSaveButton");
    // No question: it goes at once and the line before it is shown.
    d.click("LineDeleteButton");
    EXPECT_EQ(d.text("LineCodeEdit"), "PAINT");
    EXPECT_EQ(lines(), QStringList({"4|PAINT|PAINT-4|Other paints", "3|PAINT|PAINT-3|Paints"}));

    // TOOLS has gone and PAINT is on show, so MATT is stored under PAINT-3.
    d.click("GroupNewButton");
    d.setText("GroupCodeEdit", "MATT");
    d.click("GroupSaveButton");
    script.expectMessage(
        {.text = "Cannot delete.  This line has groups.  Delete the groups first."});
    d.click("LineDeleteButton");
    d.click("ExitButton");
  });
  // The refused delete leaves PAINT's MATT in place, and company 4's GLOSS is untouched
  // throughout.
  EXPECT_EQ(rows("StckGrp", {"STKCOY", "STKGRP"}), QStringList({"PAINT-4|GLOSS", "PAINT-3|MATT"}));
}

// Starts with one group that had a sale in January 2020, then adds GLOSS without a sale and SATIN
// with one, and tries the deletes. The stored rows at the end show which dates each path wrote.
TEST_F(StockLineWindow, GroupsKeepTheirSaleSettingsAndRefuseWhatTheyMust) {
  df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-3"}});
  df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "TOOLS"}, {"STKCOY", "TOOLS-3"}});
  df.addRow("StckGrp", {{"COYCODE", 3}, {"CNTRLCODE", "PAINT"}, {"STKCOY", "PAINT-3"},
                        {"STKGRP", "ENAMEL"}, {"GRPSALE", 1}, {"GRPPERCENT", 12.5},
                        {"SALESTART", QDate(2020, 1, 1)}, {"SALEEND", QDate(2020, 1, 31)}});
  // An item of another line uses ENAMEL.
  df.addRow("Materials", {{"COYCODE", 3}, {"MATCODE", "HAMR"}, {"STKLINE", "TOOLS"},
                          {"STKGROUP", "ENAMEL"}});
  GTestScript script;
  show(script, [&](TStockControlForm& w, Driver& d) {
    EXPECT_EQ(d.text("GroupCodeEdit"), "ENAMEL") << "the first group shown with its sale";
    EXPECT_EQ(d.text("PercentEdit"), "12.50");
    EXPECT_EQ(d.find<ui::DatePicker>("StartDatePicker")->date(), QDate(2020, 1, 1));
    EXPECT_TRUE(d.find<QWidget>("PercentEdit")->isVisibleTo(&w));
    EXPECT_TRUE(d.find<QCheckBox>("SalesTaxCheckBox")->isChecked()) << "unset reads as enabled";

    d.click("GroupNewButton");
    // A new group starts from 0 percent and a 30-day range, not from ENAMEL's 12.50 and its 2020
    // dates.
    EXPECT_EQ(d.text("PercentEdit"), "0");
    EXPECT_EQ(d.find<ui::DatePicker>("StartDatePicker")->date(), today);
    EXPECT_EQ(d.find<ui::DatePicker>("EndDatePicker")->date(), today.addDays(30));
    EXPECT_TRUE(d.find<QCheckBox>("SalesTaxCheckBox")->isChecked());
    EXPECT_FALSE(d.find<QWidget>("PercentEdit")->isVisibleTo(&w));
    EXPECT_FALSE(d.isEnabled("LineNewButton"));
    EXPECT_FALSE(d.isEnabled("ExitButton"));
    d.setText("GroupCodeEdit", "GLOSS");
    d.setText("GroupDescEdit", "Gloss");
    // Stored as NO in STKSUBGRP, the last field of the groups() rows; ticked is stored as YES.
    d.setChecked("SalesTaxCheckBox", false);
    d.click("GroupSaveButton");  // unticked: percent and dates written all the same
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("GroupCodeEdit"), "GLOSS");

    d.click("GroupNewButton");
    d.setText("GroupCodeEdit", "GLOSS");
    script.expectMessage({.text = "The group code is a duplicate - enter another."});
    d.click("GroupSaveButton");
    // The refused duplicate ends the adding, and the final table has a single GLOSS for company 3.
    EXPECT_TRUE(w.editState().browsing());

    d.click("GroupNewButton");
    d.setText("GroupCodeEdit", "SATIN");
    d.setChecked("SaleCheckBox", true);
    EXPECT_TRUE(d.find<QWidget>("PercentEdit")->isVisibleTo(&w));
    // Ticking the sale box shortens the proposed end from 30 days after today to 7.
    EXPECT_EQ(d.find<ui::DatePicker>("EndDatePicker")->date(), today.addDays(7));
    d.setText("PercentEdit", "x");
    script.expectMessage({.text = "Percent: \"x\" is not a number.", .beep = true});
    d.click("GroupSaveButton");
    // A bad number leaves the new group open, so correcting the percent is enough to save it.
    EXPECT_TRUE(w.editState().adding());
    d.setText("PercentEdit", "5");
    d.click("GroupSaveButton");

    // The first group, with a past sale: ticking again proposes a week from today.
    d.click("GroupNavigatorFirst");
    EXPECT_EQ(d.text("GroupCodeEdit"), "ENAMEL");
    d.click("GroupEditButton");
    EXPECT_FALSE(d.isEnabled("GroupCodeEdit"));
    // ENAMEL comes up with its sale already ticked, so the box is cleared first to make the next
    // tick a change.
    d.setChecked("SaleCheckBox", false);
    d.setChecked("SaleCheckBox", true);
    d.click("GroupSaveButton");
    // HAMR belongs to the TOOLS line, but its STKGROUP of ENAMEL is enough to protect PAINT's
    // group.
    script.expectMessage({.text = "This group is linked to a materials item."});
    d.click("GroupDeleteButton");
    // The last group is SATIN, which has no item, so it goes and GLOSS takes its place on show.
    d.click("GroupNavigatorLast");
    d.click("GroupDeleteButton");
    EXPECT_EQ(d.text("GroupCodeEdit"), "GLOSS");
    // The TOOLS line has no groups.
    d.click("LineNavigatorNext");
    EXPECT_EQ(d.text("GroupCodeEdit"), "");
    script.expectMessage({.text = "Nothing to delete."});
    d.click("GroupDeleteButton");
    d.click("ExitButton");
  });
  const QString t = today.toString(Qt::ISODate);
  // ENAMEL keeps its 12.5 percent but has the new 7-day range, and its unset tax flag was written
  // as YES by the save. GLOSS has the 30-day range although its sale is 0. SATIN is gone.
  EXPECT_EQ(groups(),
            QStringList({"4|PAINT|PAINT-4|GLOSS|Other gloss|0|0|||",
                         "3|PAINT|PAINT-3|ENAMEL||1|12.5|" + t + "|" +
                             today.addDays(7).toString(Qt::ISODate) + "|YES",
                         "3|PAINT|PAINT-3|GLOSS|Gloss|0|0|" + t + "|" +
                             today.addDays(30).toString(Qt::ISODate) + "|NO"}));
}

}  // namespace
}  // namespace stock
