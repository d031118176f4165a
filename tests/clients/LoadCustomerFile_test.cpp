// The client-import file chooser: its texts and the path "Browse" hands back.

#include "clients/LoadCustomerFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The chooser once put the browsed path in lower case; on this system that names another file.
TEST(CsvFileChooser, BrowsedPathKeepsItsLetterCase) {
  testsupport::TempDir dir;
  GTestScript script;
  script.setDrives({{QString::fromStdString(dir.path().string()), "data", 0, false}});
  const QString chosen = QString::fromStdString((dir / "Clients March.CSV").string());
  QFile(chosen).open(QIODevice::WriteOnly);
  script.expectWindow<TLoadCustomerFile>([&](TLoadCustomerFile& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Select CSV file to load from");
    EXPECT_EQ(d.text("Label1"), "Load prices from :");
    script.expectOpenFile(chosen);
    d.click("BrowseBtn");
    d.click("ConfirmBtn");
  });
  TLoadCustomerFile finder(nullptr);
  EXPECT_EQ(ui::showModal(finder), QDialog::Accepted);
  EXPECT_TRUE(finder.bFileSel);
  EXPECT_EQ(finder.sFileLoc, chosen);
  EXPECT_TRUE(std::filesystem::exists(finder.sFileLoc.toStdString()));
}

}  // namespace
}  // namespace clients
