// The inventory export window driven as a user would: the choices, one stock line, the folder
// chosen, and exports that find nothing or cannot write.

#include "stock/QNVExpInv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "clients/QNVExport.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace stock {
namespace {

namespace fs = std::filesystem;
using ui::Driver;
using ui::testing::GTestScript;

// Runs the export window for company 2 with a separate folder to receive the file. The tests queue
// each folder dialog or message just before the click that brings it up.
class InventoryWindow : public ::testing::Test {
 protected:
  InventoryWindow() { df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Paint Co"}}); }
  void addItem(const char* code, const char* line, int active = 1) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", c},
                            {"MATCODECOY", c + "-2"},
                            {"MATDESC", "Item " + c},
                            {"STKLINE", line},
                            {"MATPRICE", 2.5},
                            {"MATACTIVE", active}});
  }
  void chooses(const fs::path& folder) {
    // The folder is captured by value, because the handler runs at a later click, after this
    // function has returned.
    script.expectWindow<clients::TSetExportDirectory>(
        [folder](clients::TSetExportDirectory&, Driver& d) {
          d.setText("Edit1", QString::fromStdString(folder.string()));
          d.click("ConfirmBtn");
        });
  }
  std::string written() const {
    // Read as binary so that the CR LF line ends can be compared. A missing file gives an empty
    // string.
    std::ifstream in(out / "TQInventory.csv", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  template <class F>
  void show(F act) {
    script.expectWindow<TInventoryForm>(std::move(act));
    TInventoryForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // Asks whether the widget is shown within its window, whatever the state of the window itself. A
  // name that finds nothing also counts as not shown, so names in the checks for hidden widgets
  // need care.
  static bool shown(Driver& d, const char* name) {
    QWidget* w = d.find<QWidget>(QString::fromLatin1(name));
    return w && w->isVisibleTo(w->window());
  }

  testsupport::DataFolder df;
  testsupport::TempDir out;
  GTestScript script;
};

TEST_F(InventoryWindow, ExportsOneStockLineForTheWebsite) {
  // Added ahead of PAINT, so that starting on PAINT proves the order by code.
  df.addRow("StkLine", {{"COYCODE", 2}, {"CNTRLCODE", "TOOLS"}, {"STKDESC", "Hand tools"}});
  df.addRow("StkLine", {{"COYCODE", 2}, {"CNTRLCODE", "PAINT"}, {"STKDESC", "Paints"}});
  // Would come first by code, but belongs to company 3: it must be neither the starting line nor
  // found when typed.
  df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "AAA"}, {"STKDESC", "Elsewhere"}});
  addItem("P1", "PAINT");
  addItem("T1", "TOOLS");
  // In the chosen line but inactive, so it must not be exported.
  addItem("P2", "PAINT", 0);
  show([&](TInventoryForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("ExportBtn"));
    EXPECT_FALSE(shown(d, "ProgressBar1"));
    EXPECT_FALSE(shown(d, "LinePanel"));
    EXPECT_TRUE(shown(d, "OneLineCheckBox"));
    d.setChecked("OneLineCheckBox", true);
    EXPECT_TRUE(shown(d, "LinePanel"));
    EXPECT_EQ(d.text("LineCodeEdit"), "PAINT") << "the first line by code";
    EXPECT_EQ(d.text("LineDescLabel"), "Paints");
    d.click("LineNavigatorNext");
    EXPECT_EQ(d.text("LineCodeEdit"), "TOOLS");
    EXPECT_EQ(d.text("LineDescLabel"), "Hand tools");
    d.setText("LineCodeEdit", "AAA");
    EXPECT_EQ(d.text("LineDescLabel"), "Stock line code not found.");
    d.setText("LineCodeEdit", "PAINT");

    // Ticked first to show that the website choice both clears and hides it.
    d.setChecked("LinesCheckBox", true);
    d.setChecked("WebCheckBox", true);
    EXPECT_FALSE(d.find<QCheckBox>("LinesCheckBox")->isChecked());
    EXPECT_FALSE(shown(d, "LinesCheckBox"));
    EXPECT_FALSE(shown(d, "DistCheckBox"));

    // Cancelling the folder dialog chooses nothing, so the export stays disabled.
    script.expectWindow<clients::TSetExportDirectory>(QDialog::Rejected);
    d.click("LocationBtn");
    EXPECT_FALSE(d.isEnabled("ExportBtn"));
    chooses(out.path());
    d.click("LocationBtn");
    EXPECT_EQ(d.text("DestLabel"), "Exporting inventory to :  " +
                                       QString::fromStdString((out / "TQInventory.csv").string()));
    EXPECT_TRUE(shown(d, "ProgressBar1"));
    script.expectMessage({.text = "Inventory export completed.", .beep = true});
    d.click("ExportBtn");
    // Only P1 remains: T1 is in another line and P2 is inactive. Its unit of measure is empty, and
    // its stock prints as 0 because none was seeded.
    EXPECT_EQ(written(), "Stock code,Description, UOM, RRP,In Stock\r\nP1,\"Item P1\",,2.5,0\r\n");
    EXPECT_TRUE(d.isEnabled("LocationBtn"));
    EXPECT_TRUE(d.isEnabled("CloseBtn"));
    d.click("CloseBtn");
  });
}

// No stock line: the choice is not offered. Nothing to export, and a folder removed after it was
// chosen: the earlier file stays as it was.
TEST_F(InventoryWindow, NothingToExportOrAFolderGoneLeavesTheEarlierFile) {
  // The only item is inactive, so the first export has nothing to write.
  addItem("OFF", "", 0);
  std::ofstream(out / "TQInventory.csv", std::ios::binary) << "earlier";
  testsupport::TempDir gone;
  // A folder inside the temporary one, so that it can be removed while its parent stays to be
  // inspected.
  const fs::path goneFolder = gone / "sub";
  fs::create_directory(goneFolder);
  show([&](TInventoryForm&, Driver& d) {
    EXPECT_FALSE(shown(d, "OneLineCheckBox"));
    chooses(out.path());
    d.click("LocationBtn");
    script.expectMessage({.text = "There are no active stock items to export.", .beep = true});
    d.click("ExportBtn");
    EXPECT_EQ(written(), "earlier");

    // Added while the window is open, so the next export finds an item and gets as far as writing.
    addItem("ON", "");
    chooses(goneFolder);
    d.click("LocationBtn");
    // Removed after it was chosen and before the export, so the write must fail.
    fs::remove(goneFolder);
    script.expectMessage({.text = "Something wrong with the export.", .beep = true});
    d.click("ExportBtn");
    // The window stays usable after the failure.
    EXPECT_TRUE(d.isEnabled("ExportBtn"));
    d.click("CloseBtn");
  });
  EXPECT_FALSE(fs::exists(goneFolder));
  // The failed export must neither recreate the folder nor leave any file in its parent.
  EXPECT_EQ(std::distance(fs::directory_iterator(gone.path()), fs::directory_iterator()), 0);
}

TEST_F(InventoryWindow, TheStockWindowsExportButtonOpensIt) {
  script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
    // The company is never set on this window here, so the 2 must come from the stock window.
    script.expectWindow<TInventoryForm>(QDialog::Accepted,
                                        [](TInventoryForm& w) { EXPECT_EQ(w.iCoyCode, 2); });
    d.click("ExportButton");
    d.click("ExitButton");
  });
  TMaterialsForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace stock
