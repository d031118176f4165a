/*
 * Drives the window that loads supplier price lists as a user would, and checks its labels,
 * buttons, messages and the items it stores. A test queues the windows and messages it expects on
 * a script, and the window's action runs while the window is open. Clicking "Load" just posts the
 * work; runPosted then carries it out in steps, so a test can look at the busy window or cancel
 * between steps. An expected message must be queued before the click or step that raises it. Most
 * checks of the Materials table follow once the window has closed.
 */
#include "pricelists/PLLoad.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "pricelists/QNVload.h"
#include "pricelists_fixture.h"
#include "ui/ui_script.h"

namespace pricelists {
namespace {

using testing::praxtonRecord;
using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class LoadWindow : public testing::PriceListTest {
 protected:
  // The rows belong to company 2, the company show() opens the window for. Without such rows the
  // window opens with a message and "Get List" disabled.
  void addInvoiceLines(std::initializer_list<int> numbers) {
    for (int n : numbers)
      df.addRow("INVLINES",
                {{"COYCODE", 2}, {"INVLINENO", n}, {"DESC", "Line " + QString::number(n)}});
  }
  // Shows the window for company 2 and runs `act` on it.
  template <class F>
  void show(GTestScript& script, F act, bool frmCash = false) {
    // The expectation has to be queued before showModal, which returns after the action has run
    // and the window has closed. The company and the cash flag are likewise set before showing,
    // because the window acts on them as it opens.
    script.expectWindow<TLoadpricesForm>(QDialog::Accepted, std::move(act));
    TLoadpricesForm form(nullptr);
    form.iCoyCode = 2;
    form.bFrmCash = frmCash;
    ui::showModal(form);
    script.verify();
  }
  // "Get List" answered with `path`; the path is then shown and "Load" enabled.
  static void getList(GTestScript& script, Driver& d, const QString& path) {
    // Queued before the click, since "Get List" opens this second window, which needs its answer
    // waiting. The path is captured by value, so the stored action does not depend on the caller's
    // string.
    script.expectWindow<TLoadSupplierListFile>([path](TLoadSupplierListFile&, Driver& p) {
      p.setText("Edit1", path);
      p.click("ConfirmBtn");
    });
    d.click("GetListButton");
  }
  // The name must be that of a QLabel in the window, because findChild returns null when nothing
  // matches.
  static QString label(TLoadpricesForm& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  // Lines of one Praxton item each, numbered from 1.
  static QStringList praxtonLines(int n) {
    // The number is padded to six digits, so 7 gives "IT000007", exactly the eight columns of a
    // Praxton item code. The pointer from qPrintable is valid until the end of the full
    // expression, which covers the call to praxtonRecord.
    QStringList lines;
    for (int i = 1; i <= n; ++i)
      lines << praxtonRecord(qPrintable(QStringLiteral("IT%1").arg(i, 6, 10, QChar(u'0'))), "Item",
                             "GRP", "2.00", "EA", "1.00", "1.50", "LINE");
    return lines;
  }
};

// No invoice line is picked in the window, so the LINENO of 7 in the stored items shows that the
// last of 3, 5 and 7 is the default.
TEST_F(LoadWindow, LoadsOnTheLastInvoiceLineAndEachLoadNeedsAFreshList) {
  addInvoiceLines({3, 5, 7});
  const QString list = writeList({praxtonLines(3).join("\r\n"), QString(), "after", "more"});
  GTestScript script;
  show(script, [&](TLoadpricesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Import stock lists for:  Bolt Co");
    EXPECT_EQ(d.text("ComboBox1"), "Praxton");
    EXPECT_EQ(label(w, "StatusLabel"), "No file selected");
    EXPECT_FALSE(d.isEnabled("LoadButton"));
    d.setText("SuppCodeEdit", "BOLTCO");
    EXPECT_EQ(label(w, "SuppNameLabel"), "Bolt Supplies");
    getList(script, d, list);
    EXPECT_EQ(label(w, "StatusLabel"), "Loading stock list from:  " + list);
    d.click("LoadButton");
    // The load is posted but has not run yet, and the window already blocks a new list and
    // leaving.
    EXPECT_FALSE(d.isEnabled("GetListButton"));
    EXPECT_FALSE(d.isEnabled("ExitButton"));
    script.expectMessage({.text = "Stock list load completed. 3 successfully loaded."});
    script.expectMessage({.text = "Line 4 is empty, so the list ended there: 2 lines after it "
                                  "were not read."});
    script.runPosted();
    // The finished run uses up the chosen list: "Load" stays disabled until "Get List" is answered
    // again, which prevents loading the same list twice by a second click.
    EXPECT_FALSE(d.isEnabled("LoadButton"));
    EXPECT_TRUE(d.isEnabled("GetListButton"));
    EXPECT_EQ(label(w, "StatusLabel"), "");
    d.click("ExitButton");
  });
  EXPECT_EQ(rows("Materials", {"MATCODE", "LINENO", "SUPPCODE"}),
            QStringList({"IT000001|7|BOLTCO", "IT000002|7|BOLTCO", "IT000003|7|BOLTCO"}));
}

TEST_F(LoadWindow, InvoiceLinesMustBeThereAndNotTheReservedOnes) {
  {
    GTestScript script;
    script.expectWindow<TLoadpricesForm>(QDialog::Accepted, [](TLoadpricesForm&, Driver& d) {
      EXPECT_FALSE(d.isEnabled("GetListButton"));
    });
    // Shown as the window opens, before the user can act.
    script.expectMessage({.text = "Please set up the invoice lines (in Key Codes) so materials can "
                                  "be billed once loaded.",
                          .beep = true});
    // The form is built here instead of through show(), because the opening message must be queued
    // after the window's expectation and before showModal.
    TLoadpricesForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  addInvoiceLines({1});
  GTestScript script;
  show(script, [&](TLoadpricesForm&, Driver& d) {
    d.setText("SuppCodeEdit", "BOLTCO");
    getList(script, d, writeList(praxtonLines(1)));
    script.expectMessage({.text = "Please select an appropriate invoice line ... 1 and 2 are "
                                  "reserved.",
                          .beep = true});
    d.click("LoadButton");
    // An empty queue shows that the refusal came before a run was started, not that a run failed.
    EXPECT_FALSE(script.hasPosted());
  });
  EXPECT_EQ(rowCount("Materials"), 0);
}

TEST_F(LoadWindow, FromTheCashSideLineFourIsUsedAndTheGridHidden) {
  GTestScript script;
  show(
      script,
      [&](TLoadpricesForm& w, Driver& d) {
        EXPECT_TRUE(w.findChild<QWidget*>("InvLinesGrid")->isHidden());
        d.setText("SuppCodeEdit", "BOLTCO");
        getList(script, d, writeList(praxtonLines(1)));
        d.click("LoadButton");
        script.expectMessage({.text = "Stock list load completed. 1 successfully loaded."});
        script.runPosted();
      },
      true);
  EXPECT_EQ(rows("Materials", {"LINENO"}), QStringList({"4"}));
}

TEST_F(LoadWindow, ASupplierOfTheCompanyIsNeeded) {
  addInvoiceLines({3});
  // The code exists, but for company 5, so a window opened for company 2 must treat it as unknown.
  df.addRow("CBSupp", {{"COYNO", 5}, {"SUPPCODE", "BOLT"}, {"BUSNAME", "Elsewhere"}});
  GTestScript script;
  show(script, [&](TLoadpricesForm& w, Driver& d) {
    getList(script, d, writeList(praxtonLines(1)));
    // The same refusal is queued twice, once for the empty supplier code and once for the code of
    // another company.
    const ui::ExpectedMessage refusal{
        .text = "Please select a supplier code that matches the list source.", .beep = true};
    script.expectMessage(refusal);
    d.click("LoadButton");
    d.setText("SuppCodeEdit", "BOLT");
    EXPECT_EQ(label(w, "SuppNameLabel"), "Cannot find this supplier code.");
    script.expectMessage(refusal);
    d.click("LoadButton");
    EXPECT_FALSE(script.hasPosted());
  });
  EXPECT_EQ(rowCount("Materials"), 0);
}

TEST_F(LoadWindow, CancelOrAListThatCannotBeReadStoresNothingAndLeavesTheWindowIdle) {
  addInvoiceLines({3});
  // Two full steps and ten more lines make three steps, so a run is still under way after the
  // first one.
  const QString list = writeList(praxtonLines(PriceListForm::kLinesPerStep * 2 + 10));
  const QString folder = QFile::decodeName(dir.path().c_str());
  GTestScript script;
  show(script, [&](TLoadpricesForm&, Driver& d) {
    d.setText("SuppCodeEdit", "BOLTCO");
    getList(script, d, list);
    d.click("LoadButton");
    // Runs exactly one step, after which kLinesPerStep lines have been read. That is the line
    // number the cancel message must give.
    EXPECT_EQ(script.runPosted(1), 1);
    script.expectMessage({.text = QStringLiteral("Stock list load cancelled at line %1. Nothing "
                                                 "was stored.")
                                      .arg(PriceListForm::kLinesPerStep),
                          .beep = true});
    d.click("CancelButton");
    script.runPosted();  // the step posted before "Cancel" finds nothing to do
    EXPECT_TRUE(d.isEnabled("GetListButton"));
    EXPECT_TRUE(d.isEnabled("ExitButton"));
    EXPECT_EQ(rowCount("Materials"), 0);

    // Uses the same window again after the cancel, this time with a folder as the list, so a
    // failure on opening is reached without reopening the window.
    getList(script, d, folder);
    d.click("LoadButton");
    // A failed run raises two messages in this order: the reason, then the general hint about the
    // layout.
    script.expectMessage({.text = "Importing of Praxton stock list failed. \"" + folder +
                                  "\" is a folder, not a list. Nothing was stored.",
                          .beep = true});
    script.expectMessage({.text = "Stock list load did not complete. Check the list against the "
                                  "layout shown in the window."});
    script.runPosted();
    EXPECT_TRUE(d.isEnabled("ExitButton"));
    d.click("ExitButton");
  });
  EXPECT_EQ(rowCount("Materials"), 0);
}

// A plain CSV met "Line 2: the item code is empty." with no word on what the list should hold.
TEST_F(LoadWindow, ShowsTheChosenSourcesLayoutAndPlacesTheFieldThatFailed) {
  addInvoiceLines({3});
  const QString list = writeList({"A1,Bolt,EA,HW,BOLTS,1.00,2.00", "N1,Nut,EA,HW,NUTS,one,2.00"});
  GTestScript script;
  show(script, [&](TLoadpricesForm& w, Driver& d) {
    EXPECT_TRUE(label(w, "LayoutLabel")
                    .startsWith("Praxton list layout. No heading line: every line is an item. "
                                "Each item line in fixed columns: 1-8 item code"));
    d.choose("ComboBox1", "Haldens - with groups and sub-groups");
    EXPECT_EQ(label(w, "LayoutLabel"),
              "Haldens list layout. No heading line: every line is an item. Each item line, "
              "fields separated by commas (text may be in double quotes): 1 item code, 2 "
              "description, 3 units, 4 stock line, 5 stock group, 6 buy price, 7 retail price.");
    d.choose("ComboBox1", "Tarvex Inventory");
    EXPECT_TRUE(label(w, "LayoutLabel").contains("4 stock line, 5 stock group, 6 supplier"));
    // Clicking the box takes the stock line and group out of the Tarvex layout, so the supplier
    // moves up from field 6 to field 4 and the label has to be rebuilt.
    d.click("LinesGroupsCheckBox");
    EXPECT_TRUE(label(w, "LayoutLabel").contains("3 description, 4 supplier"));
    // This source has no layout to show, so the label must be cleared instead of keeping the
    // Tarvex text.
    d.choose("ComboBox1", "Zarn stock table");
    EXPECT_EQ(label(w, "LayoutLabel"), "");

    d.choose("ComboBox1", "Haldens - with groups and sub-groups");
    d.setText("SuppCodeEdit", "BOLTCO");
    getList(script, d, list);
    d.click("LoadButton");
    // The message joins the reader's reason with the field's place in the layout, and the place
    // agrees with the "6 buy price" shown in the label.
    script.expectMessage({.text = "Importing of Haldens stock list failed. Line 2, item N1: buy "
                                  "price \"one\" is not a number. Buy price is field 6 of each "
                                  "item line. Nothing was stored.",
                          .beep = true});
    script.expectMessage({.text = "Stock list load did not complete. Check the list against the "
                                  "layout shown in the window."});
    script.runPosted();
    d.click("ExitButton");
  });
  EXPECT_EQ(rowCount("Materials"), 0);
}

TEST_F(LoadWindow, KorimartTakesTheLineTypedAndTheGroupTheNavigatorIsOn) {
  addInvoiceLines({3});
  for (const char* line : {"ELEC", "PLUMB"})
    df.addRow("StkLine", {{"COYCODE", 2},
                          {"CNTRLCODE", line},
                          {"STKCOY", QString::fromLatin1(line) + "-2"},
                          {"STKDESC", QString::fromLatin1(line) + " line"}});
  // SWITCH is added before CABLE and the navigator starts on it, so the groups are visited in the
  // order they were added, not by name.
  for (const char* group : {"SWITCH", "CABLE"})
    df.addRow("StckGrp", {{"COYCODE", 2},
                          {"CNTRLCODE", "ELEC"},
                          {"STKCOY", "ELEC-2"},
                          {"STKGRP", group},
                          {"GRPDESC", QString::fromLatin1(group) + " group"}});
  GTestScript script;
  show(script, [&](TLoadpricesForm& w, Driver& d) {
    d.choose("ComboBox1", "Korimart/Velders/Gardwell");
    EXPECT_FALSE(w.findChild<QWidget*>("KorimartBox")->isHidden());
    EXPECT_TRUE(w.findChild<QWidget*>("HaldensBox")->isHidden());
    EXPECT_EQ(d.text("StkLineEdit"), "ELEC");  // the first line by its key
    EXPECT_EQ(label(w, "GroupDescLabel"), "SWITCH group");
    // An unknown line changes the description. Typing ELEC again brings the line back with SWITCH
    // as the current group, so one step forward reaches CABLE.
    d.setText("StkLineEdit", "NONE");
    EXPECT_EQ(label(w, "StkLineDescLabel"), "Stock line not found.");
    d.setText("StkLineEdit", "ELEC");
    EXPECT_EQ(label(w, "StkLineDescLabel"), "ELEC line");
    d.click("GroupNavigatorNext");
    EXPECT_EQ(label(w, "GroupDescLabel"), "CABLE group");
    d.setText("SuppCodeEdit", "BOLTCO");
    getList(script, d, testing::fixtureList("korimart.csv"));
    d.click("LoadButton");
    script.expectMessage({.text = "Stock list load completed. 3 successfully loaded."});
    script.runPosted();
  });
  // The load takes the line from the edit box and the group from the navigator's position at the
  // time of the load, and gives both to all three items.
  EXPECT_EQ(rows("Materials", {"STKLINE", "STKGROUP"}),
            QStringList({"ELEC|CABLE", "ELEC|CABLE", "ELEC|CABLE"}));
}

}  // namespace
}  // namespace pricelists
