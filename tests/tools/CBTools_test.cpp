/*
 * Opens the tools hub and presses its buttons from inside the hub's own callback. Each tool window
 * is queued just before the click that opens it, because the click does not return until that
 * window has closed. The Back button ends the hub, and its saved height is read afterwards.
 */
#include "tools/CBTools.h"

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "support/data_folder.h"
#include "tools/CBArRes.h"
#include "tools/CBArchiv.h"
#include "tools/CBClrPY.h"
#include "tools/CBImpTQX.h"
#include "tools/CBTQXExp.h"
#include "tools/NdxRbld.h"
#include "tools/TQXRbld.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

using ui::testing::GTestScript;

TEST(ToolsHub, OpensEveryToolWindowAndBackCloses) {
  testsupport::DataFolder df;
  GTestScript script;
  script.expectWindow<TCBToolsForm>([&](TCBToolsForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Tarvex Korvin - Tools");
    script.expectWindow<TCBArchiveForm>([](TCBArchiveForm&, ui::Driver& a) { a.click("ExitBtn"); });
    d.click("BackupBtn");
    script.expectWindow<TRestoreArchiveForm>(
        [](TRestoreArchiveForm&, ui::Driver& r) { r.click("ExitBtn"); });
    d.click("RecoverBtn");
    // Only the export window is told the company.
    script.expectWindow<TExportTQXForm>([](TExportTQXForm& e, ui::Driver& x) {
      // The number set on the hub before it was shown has travelled to the export window through
      // the click.
      EXPECT_EQ(e.iCoyCode, 3);
      x.click("BitBtn2");
    });
    d.click("ExportBtn");
    script.expectWindow<TRebuildIndexForm>(
        [](TRebuildIndexForm&, ui::Driver& a) { a.click("ExitBtn"); });
    d.click("RepairBtn");
    script.expectWindow<TClearPrevYearForm>([](TClearPrevYearForm& c, ui::Driver& a) {
      EXPECT_EQ(c.iCoyCode, 0) << "the hub hands it no company";
      a.click("BitBtn2");
    });
    d.click("ClearBtn");
    script.expectWindow<TTQXDBRebuildForm>(
        [](TTQXDBRebuildForm&, ui::Driver& a) { a.click("ExitBtn"); });
    d.click("OptimiseBtn");
    script.expectWindow<TImportTQXForm>([](TImportTQXForm& i, ui::Driver& a) {
      EXPECT_EQ(i.windowTitle(), "Importing Tarvex Transaction Files");
      a.click("BitBtn2");
    });
    d.click("ImportBtn");
    // A height unlike the default of 0 used when reading it back below, so finding 333 proves that
    // closing stored it.
    w.resize(430, 333);
    d.click("BackBtn");
  });
  TCBToolsForm hub(nullptr);
  hub.iCoyCode = 3;
  // Back ends the dialog as rejected, although nothing went wrong.
  EXPECT_EQ(ui::showModal(hub), QDialog::Rejected);
  script.verify();
  EXPECT_EQ(common::programIni("TQXCash.ini").readInteger(u"CBToolsForm", u"Height", 0), 333);
}

}  // namespace
}  // namespace tools
