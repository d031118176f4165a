// The export-folder chooser: the folder confirmed, an empty path, and Cancel.

#include "clients/QNVExport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "ui/file_lists.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Builds a folder tree with one subfolder, "Exports", and makes the temporary folder the only
// drive the chooser sees.
class ExportFolderChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "Exports");
    script.setDrives({{QString::fromStdString(dir.path().string()), "data", 0, false}});
  }
  QString exports() const { return QString::fromStdString((dir / "Exports").string()); }

  testsupport::TempDir dir;
  GTestScript script;
};

TEST_F(ExportFolderChooser, ConfirmHandsBackTheFolderOrClearsTheChoiceForAnEmptyPath) {
  // One chooser is shown four times, so each showing starts from the flag and path the previous
  // one left. Each window script is queued before the showModal call it answers.
  TSetExportDirectory chooser(nullptr);
  EXPECT_FALSE(chooser.bFileSel);
  script.expectWindow<TSetExportDirectory>([this](TSetExportDirectory& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Setting export destination");
    d.find<ui::FolderList>("DirectoryListBox1")->setFolder(exports());
    EXPECT_EQ(d.text("Edit1"), exports()) << "the path follows the folder list";
    d.click("ConfirmBtn");
  });
  EXPECT_EQ(ui::showModal(chooser), QDialog::Accepted);
  EXPECT_TRUE(chooser.bFileSel);
  EXPECT_EQ(chooser.sFileLoc, exports());

  // The typed path is discarded because Cancel closes the window.
  script.expectWindow<TSetExportDirectory>([](TSetExportDirectory&, Driver& d) {
    d.setText("Edit1", " /typed/folder ");
    d.click("CancelBtn");
  });
  EXPECT_EQ(ui::showModal(chooser), QDialog::Rejected);
  EXPECT_TRUE(chooser.bFileSel) << "Cancel leaves the choice as it was";
  EXPECT_EQ(chooser.sFileLoc, exports());

  // A path of spaces counts as empty. The dialog still returns Accepted after the warning, so a
  // caller must read bFileSel and not rely on the dialog result.
  script.expectWindow<TSetExportDirectory>([this](TSetExportDirectory&, Driver& d) {
    d.setText("Edit1", "   ");
    script.expectMessage({.text = "No folder selected.", .kind = ui::MessageKind::Warning});
    d.click("ConfirmBtn");
  });
  EXPECT_EQ(ui::showModal(chooser), QDialog::Accepted);
  EXPECT_FALSE(chooser.bFileSel);

  // The path is trimmed. The test creates no such folder, yet the choice is accepted as typed.
  script.expectWindow<TSetExportDirectory>([](TSetExportDirectory&, Driver& d) {
    d.setText("Edit1", " /typed/folder ");
    d.click("ConfirmBtn");
  });
  ui::showModal(chooser);
  EXPECT_TRUE(chooser.bFileSel);
  EXPECT_EQ(chooser.sFileLoc, "/typed/folder");
}

}  // namespace
}  // namespace clients
