/*
 * Drives the depreciation control window through scripted clicks and typing, then checks both what
 * the window shows and the rows it leaves in the tables. Each test seeds a temporary data folder,
 * queues its steps and expected message boxes on a script, and opens the form modally for company
 * 3. The steps run while the form is open, so table checks that follow the show call see the state
 * after the window has closed.
 */
#include "gst/CBDeprCnt.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Answer;
using ui::Driver;
using ui::testing::GTestScript;

// Seeds company 3 with GST at 15 % and two ledger accounts, the least the window needs to name the
// company and recognise an account code. Configuration rows are left to the tests, since their
// absence is itself a case.
class DepreciationControlWindow : public ::testing::Test {
 protected:
  DepreciationControlWindow() {
    df.addRow("CBCntrl",
              {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
    // The description is the code in lower case, so a label reading "plant" proves the account row
    // was looked up and the typed text not merely echoed.
    for (const char* code : {"PLANT", "ASSETSALE"})
      df.addRow("CBAccDet", {{"COYCODE", "3"},
                             {"ACCTCODE", code},
                             {"LINKCODE", "0"},
                             {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(code)},
                             {"DESCR", QString::fromLatin1(code).toLower()}});
  }
  // The script must be registered before showModal, which blocks until the window closes; act
  // therefore has to end by clicking ExitBitBtn. The company code is set before showing because
  // the form works on that company's rows.
  void show(GTestScript& script, std::function<void(TDepreciation_Control_Form&, Driver&)> act) {
    script.expectWindow<TDepreciation_Control_Form>(std::move(act));
    TDepreciation_Control_Form form(nullptr);
    form.iCoyCode = 3;
    ui::showModal(form);
  }
  static int spin(TDepreciation_Control_Form& f, const char* name) {
    return f.findChild<QSpinBox*>(name)->value();
  }
  // isHidden reports the widget's own hidden flag, so the answer does not depend on whether its
  // parent is on screen. The name must match an existing button, as the pointer is used directly.
  static bool shown(TDepreciation_Control_Form& f, const char* name) {
    return !f.findChild<QPushButton*>(name)->isHidden();
  }

  testsupport::DataFolder df;
};

TEST_F(DepreciationControlWindow, ANewRecordStartsFromTheDefaultsAndNeedsAKnownAccount) {
  // The expected years follow the clock: the default is this calendar year and the next, and the
  // list ends one year later.
  const int year = QDate::currentDate().year();
  GTestScript script;
  show(script, [&](TDepreciation_Control_Form& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(), "No asset configuration created.");
    EXPECT_EQ(spin(f, "FirstDaySpinEdit"), 1);
    EXPECT_EQ(spin(f, "FirstMonthSpinEdit"), 4);
    EXPECT_EQ(spin(f, "LastDaySpinEdit"), 31);
    EXPECT_EQ(spin(f, "LastMonthSpinEdit"), 3);
    auto* years = f.findChild<QComboBox*>("YearComboBox");
    EXPECT_EQ(years->currentText(), QStringLiteral("%1/%2").arg(year).arg(year + 1));
    EXPECT_EQ(years->itemText(0), "2000/2001");
    EXPECT_EQ(years->itemText(years->count() - 1),
              QStringLiteral("%1/%2").arg(year + 1).arg(year + 2));
    EXPECT_TRUE(shown(f, "NewBitBtn"));
    for (const char* b : {"EditBitBtn", "LoadBitBtn", "RunBitBtn", "MaintainBitBtn"})
      EXPECT_FALSE(shown(f, b)) << b;

    d.click("NewBitBtn");
    EXPECT_EQ(d.text("DescEdit"), "Asset configuration for: Hill Farm");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    // The year end follows the first month: month 10 gives 30 September, and month 2 gives 31
    // January, so the last day is adjusted to the length of the month.
    d.setValue("FirstMonthSpinEdit", 10);
    EXPECT_EQ(spin(f, "LastMonthSpinEdit"), 9);
    EXPECT_EQ(spin(f, "LastDaySpinEdit"), 30);
    d.setValue("FirstMonthSpinEdit", 2);
    EXPECT_EQ(spin(f, "LastMonthSpinEdit"), 1);
    EXPECT_EQ(spin(f, "LastDaySpinEdit"), 31);
    // Back to April, so that the saved row ends on 31 March.
    d.setValue("FirstMonthSpinEdit", 4);
    d.setText("PurchaseEdit", "NOPE");
    EXPECT_EQ(d.text("PurchaseLabel"), "Cannot find this account!");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("PurchaseEdit", "PLANT");
    EXPECT_EQ(d.text("PurchaseLabel"), "plant");
    d.setText("SaleEdit", "ASSETSALE");
    d.click("SaveBitBtn");
    EXPECT_EQ(f.windowTitle(), "Maintaining asset configuration for : Hill Farm");
    EXPECT_FALSE(shown(f, "NewBitBtn"));
    EXPECT_TRUE(shown(f, "EditBitBtn"));
    d.click("ExitBitBtn");
  });
  // DEPCODE holds the purchase account's full code and DEPLINK adds the company number, while
  // CAPCODE1 and CAPCODE2 keep the plain codes as typed. The empty field between the bars is
  // LINKCODE.
  EXPECT_EQ(
      rows("CBDepCntr", {"COYCODE", "DEPCODE", "DEPLINK", "LINKCODE", "CAPCODE1", "CAPCODE2",
                         "FINYRBEG_D", "FINYRBEG_M", "FINYREND_D", "FINYREND_M", "CURR_YEAR"}),
      QStringList{QStringLiteral("3|0-PLANT|0-PLANT-3||PLANT|ASSETSALE|1|4|31|3|%1/%2")
                      .arg(year)
                      .arg(year + 1)});
}

TEST_F(DepreciationControlWindow, LoadAndRunReportTheirOutcome) {
  df.addRow("CBDepCntr", {{"COYCODE", 3},
                          {"DEPCODE", "0-PLANT"},
                          {"CAPCODE1", "PLANT"},
                          {"FINYRBEG_D", 1},
                          {"FINYRBEG_M", 4},
                          {"FINYREND_D", 31},
                          {"FINYREND_M", 3},
                          {"CURR_YEAR", "2026/2027"}});
  // Dated inside the 2026/2027 year and posted to the purchase account, so the load picks it up.
  // The amount includes GST: 3680.00 / 1.15 = 3200.00.
  df.addRow("CBActTr", {{"COYCODE", "3"},
                        {"SRCHCODE", "3-0-PLANT-500"},
                        {"ACCTCODE", "PLANT"},
                        {"FULLCODE", "0-PLANT"},
                        {"TRANDATE", QDate(2026, 8, 20)},
                        {"AMOUNT", 3680.00}});
  GTestScript script;
  show(script, [&](TDepreciation_Control_Form& f, Driver& d) {
    // Messages are queued before the click that raises them. The second load finds nothing,
    // because a transaction already loaded is not taken twice.
    script.expectMessage({"1 items successfully loaded. Enter depreciation rates next."});
    d.click("LoadBitBtn");
    script.expectMessage({"No capital items to load from journal transactions."});
    d.click("LoadBitBtn");

    script.expectMessage(
        {"Confirm you wish to calculate depreciation for the  2026/2027 year.", Answer::No});
    d.click("RunBitBtn");
    // Confirming is not enough: without a rate on the item the run stops with a message.
    script.expectMessage(
        {"Confirm you wish to calculate depreciation for the  2026/2027 year.", Answer::Yes});
    script.expectMessage({"Some assets do not have depreciation rates set."});
    d.click("RunBitBtn");
    // The rate is written straight to the table while the window is open, and the next run uses
    // it.
    testsupport::updateRows("DepItem", "COYCODE", 3, {{"DEP_RATE", 30.0}, {"DEPMETHOD", "DV"}});
    script.expectMessage(
        {"Confirm you wish to calculate depreciation for the  2026/2027 year.", Answer::Yes});
    script.expectMessage({"Depreciation run completed."});
    d.click("RunBitBtn");
    // A completed run moves the window on to the following year.
    EXPECT_EQ(f.findChild<QComboBox*>("YearComboBox")->currentText(), "2027/2028");

    // Save is available at once because the purchase account is known, even though no sale account
    // was seeded. Run stays disabled until editing is cancelled.
    d.click("EditBitBtn");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    EXPECT_FALSE(f.findChild<QGroupBox*>("YearGroupBox")->isEnabled())
        << "the year is fixed once a schedule exists";
    EXPECT_FALSE(d.isEnabled("RunBitBtn"));
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  // August to March is 8 months, the purchase month counting whole: 3200 x 30 % x 8 / 12 = 640,
  // leaving 2560. The single detail row shows that the declined and the stopped run wrote none.
  EXPECT_EQ(rows("DepItem", {"PUR_PRICE", "CUR_VALUE"}), QStringList{"3200|2560"});
  EXPECT_EQ(rows("DepDetails", {"DEP_AMOUNT"}), QStringList{"640"});
}

TEST_F(DepreciationControlWindow, AYearThatIsNoYearIsRefusedByLoadAndRun) {
  df.addRow("CBDepCntr", {{"COYCODE", 3}, {"CAPCODE1", "PLANT"}, {"CURR_YEAR", "2026"}});
  const QString bad = QStringLiteral(
      "The current year must be two years joined by \"/\" (as 2026/2027) with real first and last "
      "days.");
  GTestScript script;
  show(script, [&](TDepreciation_Control_Form&, Driver& d) {
    script.expectMessage({bad, Answer::Ok, true});
    d.click("LoadBitBtn");
    // Load refuses the year directly, whereas run asks for confirmation first and checks the year
    // afterwards.
    script.expectMessage(
        {"Confirm you wish to calculate depreciation for the  2026 year.", Answer::Yes});
    script.expectMessage({bad, Answer::Ok, true});
    d.click("RunBitBtn");
    d.click("ExitBitBtn");
  });
  // A refused run leaves the stored year as it was.
  EXPECT_EQ(rows("CBDepCntr", {"CURR_YEAR"}), QStringList{"2026"});
}

}  // namespace
}  // namespace gst
