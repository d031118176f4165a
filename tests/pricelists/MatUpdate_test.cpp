/*
 * Drives the price update window as a user would, with a script that stands in for the user and
 * for the message boxes. The window is opened for company 2, a list is picked in a second window
 * and Update is clicked; the click queues the update, which runs in runPosted. A window or message
 * has to be announced to the script before the step that brings it up. The effect is then read
 * from Materials.
 */
#include "pricelists/MatUpdate.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "pricelists/QNVload.h"
#include "pricelists_fixture.h"
#include "ui/ui_script.h"

namespace pricelists {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Holds stock for four of the five products in the Praxton list, so an update meets one unknown
// item.
class UpdateWindow : public testing::PriceListTest {
 protected:
  // Two invoice lines are offered, 3 and 6; the first test expects 6 to be the one selected. The
  // items start at price 1, so a repriced row is easy to tell.
  UpdateWindow() {
    for (int n : {3, 6})
      df.addRow("INVLINES", {{"COYCODE", 2}, {"INVLINENO", n}, {"DESC", "Materials"}});
    // The fixture's items but the fourth, EF400300.
    for (const char* code : {"AB123456", "AB200100", "CD300200", "GH500400"})
      addItem(QString::fromLatin1(code), "PX", {{"MATPRICE", 1}, {"MATBUY", 1}, {"MATCOST", 1}});
  }
  // Announces the window together with the steps to take in it, and only then shows it. The
  // company is set before that, as the window's title names it. verify() comes last, once the
  // window has closed.
  template <class F>
  void show(GTestScript& script, F act) {
    script.expectWindow<TMaterialsPriceUpdateForm>(QDialog::Accepted, std::move(act));
    TMaterialsPriceUpdateForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // The click opens the file window, so its steps are registered first. The path is captured by
  // value because the steps run later than the line that defines them.
  static void getList(GTestScript& script, Driver& d, const QString& path) {
    script.expectWindow<TLoadSupplierListFile>([path](TLoadSupplierListFile&, Driver& p) {
      p.setText("Edit1", path);
      p.click("ConfirmBtn");
    });
    d.click("GetListButton");
  }
  // The name must be that of a QLabel in the window, since findChild returns null for any other.
  static QString label(TMaterialsPriceUpdateForm& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
};

TEST_F(UpdateWindow, AProductNotInStockFailsTheUpdateUnlessNewItemsAreCreated) {
  GTestScript script;
  show(script, [&](TMaterialsPriceUpdateForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Update price lists from selected supplier for:  Bolt Co");
    EXPECT_TRUE(w.findChild<QWidget*>("SuppCodeEdit")->isHidden());
    EXPECT_FALSE(w.findChild<QWidget*>("GSTCheckBox")->isHidden());
    getList(script, d, testing::fixtureList("praxton.txt"));
    d.click("UpdateButton");
    // These messages come from the queued update and not from the click, so it is enough to
    // announce them before runPosted.
    script.expectMessage({.text = "Updating of Praxton price list failed. Line 4, item EF400300: "
                                  "it is not in the stock file. Nothing was changed.",
                          .beep = true});
    script.expectMessage(
        {.text = "Price list update failed. Make sure you have the correct list."});
    script.runPosted();
    EXPECT_EQ(rows("Materials", {"MATPRICE"}), QStringList({"1", "1", "1", "1"}));
    // The button is off after a run, so the list has to be picked again before the second attempt.
    EXPECT_FALSE(d.isEnabled("UpdateButton"));

    d.setChecked("NewItemsCheckBox", true);
    EXPECT_EQ(d.text("SuppCodeEdit"), "BOLTCO");  // the company's first supplier
    EXPECT_EQ(label(w, "SuppNameLabel"), "Bolt Supplies");
    EXPECT_EQ(label(w, "InvLineLabel"), "Selected stock invoice line : 6");
    getList(script, d, testing::fixtureList("praxton.txt"));
    d.click("UpdateButton");
    script.expectMessage({.text = "Price list update completed."});
    script.runPosted();
  });
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATPRICE", "SUPPCODE", "LINENO"}),
            QStringList({"AB123456|18.4||0", "AB200100|2.5||0", "CD300200|39.9||0",
                         "GH500400|6.8||0", "EF400300|12.95|BOLTCO|6"}));
}

TEST_F(UpdateWindow, NewItemsNeedASupplierOfTheCompany) {
  GTestScript script;
  show(script, [&](TMaterialsPriceUpdateForm& w, Driver& d) {
    d.setChecked("NewItemsCheckBox", true);
    // Ticking the box fills in a supplier, so the field has to be cleared to test the refusal.
    d.setText("SuppCodeEdit", "");
    getList(script, d, testing::fixtureList("praxton.txt"));
    // Announced before the click, because the supplier is checked during the click and not in the
    // queued update.
    script.expectMessage({.text = "Please select a supplier.", .beep = true});
    d.click("UpdateButton");
    d.setText("SuppCodeEdit", "NOSUCH");
    EXPECT_EQ(label(w, "SuppNameLabel"), "Cannot find this supplier code.");
    script.expectMessage({.text = "Please select a supplier.", .beep = true});
    d.click("UpdateButton");
    // Neither of the two refused clicks may have queued an update.
    EXPECT_FALSE(script.hasPosted());
    // Without new items no supplier is needed.
    d.setChecked("NewItemsCheckBox", false);
    EXPECT_TRUE(w.findChild<QWidget*>("SuppCodeEdit")->isHidden());
    // The list picked at the start is still in place, as the refused clicks did not use it up.
    d.click("UpdateButton");
    script.expectMessage({.text = "Updating of Praxton price list failed. Line 4, item EF400300: "
                                  "it is not in the stock file. Nothing was changed.",
                          .beep = true});
    script.expectMessage(
        {.text = "Price list update failed. Make sure you have the correct list."});
    script.runPosted();
  });
  EXPECT_EQ(rowCount("Materials"), 4);
}

}  // namespace
}  // namespace pricelists
