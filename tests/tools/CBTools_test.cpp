#include "tools/CBTools.h"

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "support/data_folder.h"
#include "tools/CBArRes.h"
#include "tools/CBArchiv.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

using ui::testing::GTestScript;

TEST(ToolsHub, OpensTheBackupAndRestoreWindowsOnlyAndBackCloses) {
  testsupport::DataFolder df;
  GTestScript script;
  script.expectWindow<TCBToolsForm>([&](TCBToolsForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Tarvex Korvin - Tools");
    // The windows of the other tools come with later work.
    for (const char* b : {"RepairBtn", "ClearBtn", "OptimiseBtn", "ExportBtn", "ImportBtn"})
      EXPECT_FALSE(d.isEnabled(b)) << b;
    script.expectWindow<TCBArchiveForm>([](TCBArchiveForm&, ui::Driver& a) { a.click("ExitBtn"); });
    d.click("BackupBtn");
    script.expectWindow<TRestoreArchiveForm>(
        [](TRestoreArchiveForm&, ui::Driver& r) { r.click("ExitBtn"); });
    d.click("RecoverBtn");
    w.resize(430, 333);
    d.click("BackBtn");
  });
  TCBToolsForm hub(nullptr);
  hub.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(hub), QDialog::Rejected);
  script.verify();
  EXPECT_EQ(common::programIni("TQXCash.ini").readInteger(u"CBToolsForm", u"Height", 0), 333);
}

}  // namespace
}  // namespace tools
