/*
 * Runs the window that records an asset bought before the current financial year, then checks the
 * item in DepItem and its yearly rows in DepDetails. control() adds the depreciation control row
 * that saving depends on and has to be called before show(). The first test walks through the
 * refusals one field at a time until a save succeeds; the second leaves the control row out and
 * finds saving disabled.
 */
#include "gst/NewAsset.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Answer;
using ui::Driver;
using ui::testing::GTestScript;

class NewAssetWindow : public ::testing::Test {
 protected:
  NewAssetWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}});
    // Gives the ledger a cheque 555, which the form must refuse as a duplicate number.
    df.addRow("CBChhdr", {{"COYCODE", "3"}, {"CHEQUENO", "555"}});
  }
  // Kept out of the constructor so that a test can run without it. The year starting 1 April in
  // 2026/2027 gives the cut-off of 1/04/2026 seen in the form.
  void control() {
    df.addRow("CBDepCntr", {{"COYCODE", 3},
                            {"CAPCODE1", "PLANT"},
                            {"FINYRBEG_D", 1},
                            {"FINYRBEG_M", 4},
                            {"FINYREND_D", 31},
                            {"FINYREND_M", 3},
                            {"CURR_YEAR", "2026/2027"}});
  }
  void show(GTestScript& script, std::function<void(TNewAssetForm&, Driver&)> act) {
    script.expectWindow<TNewAssetForm>(std::move(act));
    TNewAssetForm form(nullptr);
    form.iCoyCode = 3;
    ui::showModal(form);
  }

  testsupport::DataFolder df;
};

TEST_F(NewAssetWindow, AnOlderAssetIsSavedWithItsBackFilledSchedule) {
  control();
  GTestScript script;
  show(script, [&](TNewAssetForm& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(),
              "Entering assets for  Hill Farm where no transaction record exists.");
    EXPECT_EQ(f.findChild<QGroupBox*>("AssetGroupBox")->title(),
              "Entering an asset purchased prior to:  1/04/2026.");
    EXPECT_EQ(f.findChild<ui::DatePicker*>("PurDatePicker")->date(), QDate(2025, 4, 2));
    EXPECT_EQ(d.text("PriceEdit"), "0.00");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));

    // Refused in order, with nothing written.
    script.expectMessage({"You must enter a unique cheque/transaction number.", Answer::Ok, true});
    d.click("SaveBitBtn");
    // This check runs as the number is typed, not on saving, and Save stays disabled until the
    // number is changed.
    script.expectMessage({"This cheque exists in the ledger."});
    d.setText("ChequeEdit", "555");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("ChequeEdit", "Q-88");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    // The cut-off day itself is refused: the purchase must be strictly earlier.
    d.setDate("PurDatePicker", QDate(2026, 4, 1));
    script.expectMessage({"The purchase date must be before  1/04/2026.", Answer::Ok, true});
    d.click("SaveBitBtn");
    d.setDate("PurDatePicker", QDate(2023, 11, 3));
    script.expectMessage({"Please enter a purchase price.", Answer::Ok, true});
    d.click("SaveBitBtn");
    script.expectMessage({"You must enter a valid price."});
    d.setText("PriceEdit", "abc");
    // Moving the focus away makes the form check the price; the invalid text raises the message
    // and is replaced by 0.00.
    d.focus("RateEdit");
    EXPECT_EQ(d.text("PriceEdit"), "0.00");
    d.setText("PriceEdit", "1,500");
    script.expectMessage({"Asset must have a depreciation rate.", Answer::Ok, true});
    d.click("SaveBitBtn");
    EXPECT_EQ(rowCount("DepItem"), 0);

    d.setChecked("DVRadio", true);
    d.setText("RateEdit", "40");
    d.setText("DescEdit", "Loader");
    script.expectMessage({"Asset depreciation schedule generated."});
    d.click("SaveBitBtn");
  });
  // The search code starts with company, CAPCODE1 and cheque number, and CUR_VALUE equals the
  // closing value of the last schedule row.
  EXPECT_EQ(rows("DepItem", {"SRCHCODE", "ITEMDESC", "DEPMETHOD", "PUR_PRICE", "CUR_VALUE"}),
            QStringList{"3-PLANT-Q-88-1|Loader|DV|1500|450"});
  // Diminishing value at 40 %: November to March is 5 of 12 months, so 1500 x 0.40 x 5/12 = 250,
  // leaving 1250. Full years follow: 1250 x 0.40 = 500 leaves 750, and 750 x 0.40 = 300 leaves
  // 450. The schedule ends the day before the current year begins.
  EXPECT_EQ(rows("DepDetails", {"PER_BEG", "PER_END", "DEP_AMOUNT", "CUR_VALUE"}),
            (QStringList{"2023-11-03|2024-03-31|250|1250", "2024-04-01|2025-03-31|500|750",
                         "2025-04-01|2026-03-31|300|450"}));
}

TEST_F(NewAssetWindow, WithoutAControlRowNothingCanBeSaved) {
  GTestScript script;
  show(script, [&](TNewAssetForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.click("CancelBitBtn");
  });
  EXPECT_EQ(rowCount("DepItem"), 0);
}

}  // namespace
}  // namespace gst
