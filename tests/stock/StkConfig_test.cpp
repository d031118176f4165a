/*
 * Works the window that maintains a company's stock configuration and its customer numbers with
 * suppliers. A missing configuration is started by the same Edit button that changes an existing
 * one, and the customer numbers hang on its key. The results are read back from StkCntrl and
 * StkCust, and in one case from the stock window, which changes a label according to the saved
 * book setting. Company 4's rows must stay hidden and unchanged.
 */
#include "stock/StkConfig.h"

#include <gtest/gtest.h>

#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class StockConfigWindow : public ::testing::Test {
 protected:
  StockConfigWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Paint Co"}});
    df.addRow("CBSupp", {{"COYNO", 3}, {"SUPPCODE", "BOLT"}, {"BUSNAME", "Bolt Supplies"}});
    df.addRow("StkCntrl", {{"COYCODE", 4}, {"STKKEY", "OTHER"}, {"STKKEYCOY", "OTHER-4"}});
    // STKKEYCOY is left out here, so this row reads back as 4|OTHER||ZED|Z9 with an empty third
    // field.
    df.addRow("StkCust", {{"COYCODE", 4}, {"STKKEY", "OTHER"}, {"SUPPCODE", "ZED"},
                          {"CUSTNUM", "Z9"}});
  }
  template <class F>
  void show(GTestScript& script, F act) {
    script.expectWindow<TStockConfigForm>(std::move(act));
    // The company is set between creating the form and showing it, and act must close the window
    // for showModal to return.
    TStockConfigForm form(nullptr);
    form.iCoyCode = 3;
    ui::showModal(form);
    script.verify();
  }
  static QStringList configs() {
    return rows("StkCntrl", {"COYCODE", "STKKEY", "STKKEYCOY", "DESC", "LASTBARC", "LASTSTKORD",
                             "LASTSLIPNO", "BOOKLIST"});
  }
  static QStringList numbers() {
    return rows("StkCust", {"COYCODE", "STKKEY", "STKKEYCOY", "SUPPCODE", "CUSTNUM"});
  }
  testsupport::DataFolder df;
};

TEST_F(StockConfigWindow, ANewConfigurationIsProposedCheckedAndSaved) {
  GTestScript script;
  show(script, [&](TStockConfigForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Maintain stock configuration for :  Paint Co");
    EXPECT_EQ(d.text("KeyEdit"), "") << "company 4's configuration is not shown";
    EXPECT_EQ(d.text("SuppCodeEdit"), "") << "nor its customer numbers";
    EXPECT_FALSE(d.isEnabled("SuppPickButton"));
    // There is no configuration yet, so Edit proposes one with a description built from the
    // company name. The customer numbers and Exit are locked until it is saved.
    d.click("ConfigEditButton");
    EXPECT_EQ(d.text("DescEdit"), "Stock configuration for  Paint Co");
    EXPECT_EQ(d.text("LastSlipEdit"), "0");
    EXPECT_FALSE(d.isEnabled("CustEditButton"));
    EXPECT_FALSE(d.isEnabled("ExitButton"));
    script.expectMessage({.text = "Please include a key code."});
    d.click("ConfigSaveButton");
    d.setText("KeyEdit", "PC");
    d.setText("LastOrderEdit", "250");
    d.setText("LastSlipEdit", "abc");
    script.expectMessage({.text = "Last Sales Slip No.: \"abc\" is not a number.", .beep = true});
    d.click("ConfigSaveButton");
    // Both refusals leave the entry open with its values: PC and 250 are not typed again, just the
    // slip number.
    EXPECT_TRUE(w.editState().editing());
    d.setText("LastSlipEdit", "12");
    d.setChecked("BookCheckBox", true);
    d.click("ConfigSaveButton");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("LastOrderEdit"), "250");
    d.click("ExitButton");
  });
  // The key PC-3 is put together from the typed PC and company 3. The ticked book box is stored as
  // 1 in BOOKLIST.
  EXPECT_EQ(configs(), QStringList({"4|OTHER|OTHER-4|||0|0|0",
                                    "3|PC|PC-3|Stock configuration for  Paint Co||250|12|1"}));
  // The stock window opens in book mode from now on.
  df.addRow("Materials", {{"COYCODE", 3}, {"MATCODE", "BOOK"}, {"MATACTIVE", 1}});
  script.expectWindow<TMaterialsForm>([](TMaterialsForm&, Driver& d) {
    EXPECT_EQ(d.text("DescLabel"), "Title :");
    d.click("ExitButton");
  });
  TMaterialsForm stockWindow(nullptr);
  stockWindow.iCoyCode = 3;
  ui::showModal(stockWindow);
  script.verify();
}

// The configuration is in place from the start, so customer numbers can be added at once under
// PC-3.
TEST_F(StockConfigWindow, CustomerNumbersAndDeletingTheConfiguration) {
  df.addRow("StkCntrl", {{"COYCODE", 3}, {"STKKEY", "PC"}, {"STKKEYCOY", "PC-3"}});
  GTestScript script;
  show(script, [&](TStockConfigForm& w, Driver& d) {
    d.click("CustEditButton");  // none yet: adding
    script.expectMessage({.text = "Please include a supplier code."});
    d.click("CustSaveButton");
    d.setText("SuppCodeEdit", "NOSUCH");
    // An unknown supplier is reported in the label but does not stop the save: NOSUCH is stored
    // with A1.
    EXPECT_EQ(d.text("SuppNameLabel"), "Supplier code not found.");
    d.setText("CustNumEdit", "A1");
    d.click("CustSaveButton");
    EXPECT_TRUE(w.editState().browsing());
    d.click("CustAddButton");
    d.setText("SuppCodeEdit", "BOLT");
    EXPECT_EQ(d.text("SuppNameLabel"), "Bolt Supplies");
    d.setText("CustNumEdit", "B2");
    d.click("CustSaveButton");
    EXPECT_EQ(d.text("CustNumEdit"), "B2");
    // Goes back to the NOSUCH row, so the edit must change A1 to A2 and leave BOLT's B2 alone.
    d.click("CustNavigatorFirst");
    EXPECT_EQ(d.text("CustNumEdit"), "A1");
    d.click("CustEditButton");
    d.setText("CustNumEdit", "A2");
    d.click("CustSaveButton");
    EXPECT_EQ(numbers(), QStringList({"4|OTHER||ZED|Z9", "3|PC|PC-3|NOSUCH|A2",
                                      "3|PC|PC-3|BOLT|B2"}));
    // Deleting the configuration also takes its customer numbers, NOSUCH and BOLT, while company
    // 4's row stays.
    d.click("ConfigDeleteButton");  // no question
    EXPECT_EQ(d.text("KeyEdit"), "");
    EXPECT_EQ(d.text("SuppCodeEdit"), "");
    d.click("ExitButton");
  });
  EXPECT_EQ(numbers(), QStringList({"4|OTHER||ZED|Z9"}));
  EXPECT_EQ(rows("StkCntrl", {"COYCODE"}), QStringList({"4"}));
}

}  // namespace
}  // namespace stock
