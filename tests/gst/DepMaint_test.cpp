/*
 * Tests the asset maintenance window: browsing, editing, disposing of and deleting assets,
 * together with the asset picker and the route from the depreciation control window. The fixture
 * holds a tractor with one year's depreciation, a ute with none, and one ledger sale that a
 * disposal can be linked to. Ticking the disposed box opens a list of sales; the chosen sale
 * supplies price and date, and saving works out the gain or loss. Windows that open from other
 * windows are queued in nested callbacks, each before the click that needs it.
 */
#include "gst/DepMaint.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "gst/AssetLst.h"
#include "gst/CBDeprCnt.h"
#include "gst/NewAsset.h"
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

const QStringList kDisposal{"ITEMDESC", "DISPOSED", "DIS_PRICE", "DIS_DATE", "GLDISPOSAL"};

class AssetMaintenanceWindow : public ::testing::Test {
 protected:
  AssetMaintenanceWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}});
    // CAPCODE2 names the account whose transactions are offered as asset sales.
    df.addRow("CBDepCntr", {{"COYCODE", 3},
                            {"CAPCODE1", "PLANT"},
                            {"CAPCODE2", "ASSETSALE"},
                            {"CURR_YEAR", "2027/2028"}});
    df.addRow("DepItem", {{"COYCODE", 3},
                          {"SRCHCODE", "DV"},
                          {"ITEMDESC", "Tractor"},
                          {"PUR_DATE", QDate(2026, 8, 20)},
                          {"PUR_PRICE", 3200.0},
                          {"CUR_VALUE", 2560.0},
                          {"DEPMETHOD", "DV"},
                          {"DEP_RATE", 30.0}});
    // The schedule row explains the tractor's book value, 3200 - 640 = 2560, and its presence
    // stops that value from being typed over.
    df.addRow("DepDetails", {{"COYCODE", 3},
                             {"SRCHCODE", "DV"},
                             {"PER_BEG", QDate(2026, 4, 1)},
                             {"PER_END", QDate(2027, 3, 31)},
                             {"DEP_AMOUNT", 640.0},
                             {"CUR_VALUE", 2560.0}});
    df.addRow("DepItem", {{"COYCODE", 3},
                          {"SRCHCODE", "NEW"},
                          {"ITEMDESC", "Ute"},
                          {"PUR_DATE", QDate(2027, 5, 1)},
                          {"PUR_PRICE", 900.0},
                          {"CUR_VALUE", 900.0}});
    // The disposal price is the amount without G.S.T.: 2875.00 - 375.00 = 2500.00.
    df.addRow("CBActTr", {{"COYCODE", "3"},
                          {"SRCHCODE", "3-0-ASSETSALE-9"},
                          {"ACCTCODE", "ASSETSALE"},
                          {"DESC", "Tractor sold"},
                          {"TRANDATE", QDate(2027, 6, 10)},
                          {"AMOUNT", 2875.00},
                          {"GSTAMT", 375.00}});
  }
  void show(GTestScript& script, std::function<void(TDepMaintainForm&, Driver&)> act) {
    script.expectWindow<TDepMaintainForm>(std::move(act));
    TDepMaintainForm form(nullptr);
    form.iCoyCode = 3;
    ui::showModal(form);
  }
  // Queues the list of sales, so it has to be called before the box is ticked. choose is captured
  // by value because the callback runs after this function has returned.
  static void pickSale(GTestScript& script, bool choose) {
    script.expectWindow<TGetTransForm>([choose](TGetTransForm& w, Driver& p) {
      EXPECT_EQ(w.windowTitle(), "Transactions list of asset sales for :  Hill Farm");
      EXPECT_EQ(w.sAcctCode, "ASSETSALE");
      p.click(choose ? "SelectBitBtn" : "CancelBitBtn");
    });
  }

  testsupport::DataFolder df;
};

TEST_F(AssetMaintenanceWindow, ASaleSetsTheDisposalWithItsLossAndUntickingClearsIt) {
  GTestScript script;
  show(script, [&](TDepMaintainForm& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(), "Maintain assets of Hill Farm");
    EXPECT_EQ(d.text("DescEdit"), "Tractor");
    EXPECT_EQ(d.text("CurValueEdit"), "2560.00");
    EXPECT_EQ(d.text("PriceEdit"), "3200.00");
    EXPECT_EQ(d.text("PurDateEdit"), "20/08/2026");
    EXPECT_TRUE(f.findChild<QLineEdit*>("DisPriceEdit")->isHidden());

    d.click("EditBitBtn");
    EXPECT_FALSE(d.isEnabled("CurValueEdit")) << "the asset has a schedule";
    // Moving to another asset is blocked while this one is being edited.
    EXPECT_FALSE(d.isEnabled("AssetNavigatorNext"));
    pickSale(script, false);
    d.setChecked("DisposedCheckBox", true);
    // Cancelling the list takes the tick off again, since there is no sale to record.
    EXPECT_FALSE(f.findChild<QCheckBox*>("DisposedCheckBox")->isChecked());
    pickSale(script, true);
    d.setChecked("DisposedCheckBox", true);
    EXPECT_EQ(d.text("DisPriceEdit"), "2500.00");
    EXPECT_EQ(d.text("DisDateEdit"), "10/06/2027");
    // The sale brings 2500 against a book value of 2560, a loss of 60. The 25 entered here takes a
    // quarter off, which leaves the -45 stored below.
    d.setText("DomPerEdit", "25");
    d.click("SaveBitBtn");
    EXPECT_EQ(rows("DepItem", kDisposal).front(), "Tractor|1|2500|2027-06-10|-45");

    d.click("EditBitBtn");
    d.setText("DescEdit", "Old tractor");
    // With 0 here a fresh calculation would give -60. The -45 has to stay, because the disposal
    // itself was not changed.
    d.setText("DomPerEdit", "0");
    d.click("SaveBitBtn");
    EXPECT_EQ(rows("DepItem", kDisposal).front(), "Old tractor|1|2500|2027-06-10|-45")
        << "a new description keeps the disposal";

    d.click("EditBitBtn");
    d.setText("RateEdit", "x");
    script.expectMessage({"Save did not succeed.  Are all fields correct?", Answer::Ok, true});
    d.click("SaveBitBtn");
    // A refused save leaves the window in edit mode with the typed values, so the rate can be put
    // right and saved without pressing Edit again.
    EXPECT_TRUE(d.isEnabled("CancelBitBtn")) << "still editing";
    d.setText("RateEdit", "30");
    d.setChecked("DisposedCheckBox", false);
    d.click("SaveBitBtn");
    // Unticking clears the flag, the price and the loss, while the disposal date stays in the row.
    EXPECT_EQ(rows("DepItem", kDisposal).front(), "Old tractor|0|0|2027-06-10|0");
    d.click("ExitBitBtn");
  });
}

TEST_F(AssetMaintenanceWindow, WithoutAScheduleTheBookValueIsThePriceAndDeleteTakesTheRows) {
  GTestScript script;
  show(script, [&](TDepMaintainForm&, Driver& d) {
    d.click("AssetNavigatorNext");
    EXPECT_EQ(d.text("DescEdit"), "Ute");
    d.click("EditBitBtn");
    EXPECT_TRUE(d.isEnabled("CurValueEdit"));
    // Typed to show that it is stored but not used for the gain: 2500 - 900 (the purchase price) =
    // 1600, where the typed value would give 2400.
    d.setText("CurValueEdit", "100");
    pickSale(script, true);
    d.setChecked("DisposedCheckBox", true);
    d.click("SaveBitBtn");
    EXPECT_EQ(rows("DepItem", {"CUR_VALUE", "GLDISPOSAL"}).back(), "100|1600");

    // Back to the tractor, the asset that has a schedule row to be deleted with it.
    d.click("AssetNavigatorFirst");
    script.expectMessage({"Confirm you wish to delete this asset.", Answer::No});
    d.click("DeleteBitBtn");
    script.expectMessage({"Confirm you wish to delete this asset.", Answer::Yes});
    d.click("DeleteBitBtn");
    // The window moves on to the remaining asset after the deletion.
    EXPECT_EQ(d.text("DescEdit"), "Ute");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("DepItem", {"SRCHCODE"}), QStringList{"NEW"});
  // Deleting the asset must not leave its schedule behind.
  EXPECT_EQ(rowCount("DepDetails"), 0);
}

TEST_F(AssetMaintenanceWindow, NewOpensTheNewAssetWindowAndTheControlWindowOpensThis) {
  GTestScript script;
  script.expectWindow<TDepreciation_Control_Form>([&](TDepreciation_Control_Form&, Driver& c) {
    script.expectWindow<TDepMaintainForm>([&](TDepMaintainForm&, Driver& d) {
      script.expectWindow<TNewAssetForm>(
          [](TNewAssetForm&, Driver& n) { n.click("CancelBitBtn"); });
      d.click("NewBitBtn");
      EXPECT_EQ(d.text("DescEdit"), "Ute") << "the last asset";
      d.click("ExitBitBtn");
    });
    c.click("MaintainBitBtn");
    c.click("ExitBitBtn");
  });
  TDepreciation_Control_Form form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
}

TEST_F(AssetMaintenanceWindow, TheAssetPickerListsAllOrUnpooledAssets) {
  // Added last but bought first, in 2020, so it heads a list sorted by purchase date.
  df.addRow("DepItem",
            {{"COYCODE", 3}, {"SRCHCODE", "POOL"}, {"POOLED", 1}, {"PUR_DATE", QDate(2020, 1, 1)}});
  for (int pooled : {1, 0}) {
    GTestScript script;
    script.expectWindow<TAssetListForm>([pooled](TAssetListForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(),
                pooled ? "All assets for :  Hill Farm" : "Unpooled asset list for :  Hill Farm");
      d.click("SelectBitBtn");
    });
    TAssetListForm list(nullptr);
    list.iCoyCode = 3;
    // 1 lists all assets, not just the pooled ones; 0 leaves the pooled ones out.
    list.iPooled = pooled;
    EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
    // The first row is taken: POOL when all are listed, otherwise DV, bought in August 2026, ahead
    // of NEW, bought in May 2027.
    EXPECT_EQ(list.sPoolCode, pooled ? "POOL" : "DV") << "by purchase date";
  }
}

}  // namespace
}  // namespace gst
