// The client export window driven as a user would: the folder chosen, the export, and a folder
// that cannot be written.

#include "clients/ExportCustomers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "clients/QNVExport.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Keeps the exported file in a folder apart from the data tables, so a test can check or withhold
// the target without touching the data.
class ExportWindow : public ::testing::Test {
 protected:
  void chooses(const QString& folder) {
    // `folder` is captured by value because these actions run later, when the finder opens, and
    // the caller's string may be gone by then.
    script.expectWindow<TSetExportDirectory>([folder](TSetExportDirectory&, Driver& d) {
      d.setText("Edit1", folder);
      d.click("ConfirmBtn");
    });
  }

  testsupport::DataFolder df;
  testsupport::TempDir out;
  GTestScript script;
};

TEST_F(ExportWindow, ExportsToTheFolderChosen) {
  df.addRow("Clients", {{"CLICODE", "KAURI"},
                        {"COYCODE", "1"},
                        {"CLIENTCOY", "KAURI-1"},
                        {"FULLNAME", "Ana M Kauri"}});
  df.addRow("Cliwip", {{"CLICODE", "KAURI"}, {"COYCODE", "1"}, {"CLIENTCOY", "KAURI-1"}});
  const QString folder = QString::fromStdString(out.path().string());
  const QString path = QString::fromStdString((out / "TQCustomers.csv").string());
  script.expectWindow<TExportCustomers>([&](TExportCustomers&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("ExportBtn"));
    auto* bar = d.find<ui::ProgressBar>("ProgressBar1");
    EXPECT_FALSE(bar->isVisibleTo(bar->window()));
    // A finder closed without a choice leaves the window as it was, with Export still disabled.
    script.expectWindow<TSetExportDirectory>(QDialog::Rejected);
    d.click("LocationBtn");
    EXPECT_FALSE(d.isEnabled("ExportBtn")) << "no folder yet";
    chooses(folder);
    d.click("LocationBtn");
    // The user chooses just the folder; the file name TQCustomers.csv is added by the window.
    // Choosing also brings up the progress bar, before any export starts.
    EXPECT_EQ(d.text("StatusLabel"), "Exporting customers to :  " + path);
    EXPECT_TRUE(bar->isVisibleTo(bar->window()));
    d.click("ExportBtn");
    EXPECT_EQ(d.text("StatusLabel"), "Export of customers complete.");
    // The bar must end full even for this single client.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(d.isEnabled("LocationBtn"));
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    d.click("ExitBtn");
  });
  TExportCustomers form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  EXPECT_TRUE(std::filesystem::exists(out / "TQCustomers.csv"));
  EXPECT_EQ(script.beeps(), 1) << "the export ends with a beep";
}

TEST_F(ExportWindow, AFolderThatCannotBeWrittenIsNamedWithTheReason) {
  const QString path = QString::fromStdString((out / "gone" / "TQCustomers.csv").string());
  script.expectWindow<TExportCustomers>([&](TExportCustomers&, Driver& d) {
    // This folder is never created. The finder still accepts it, so the failure appears when
    // Export tries to write the file.
    chooses(QString::fromStdString((out / "gone").string()));
    d.click("LocationBtn");
    script.expectMessage(
        {.text = "The customers could not be exported to " + path + ": No such file or directory.",
         .beep = true,
         .kind = ui::MessageKind::Error});
    d.click("ExportBtn");
    // After the failure the user can choose another folder or leave; the window does not stay
    // locked as if still exporting.
    EXPECT_TRUE(d.isEnabled("LocationBtn"));
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    d.click("ExitBtn");
  });
  TExportCustomers form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
}

}  // namespace
}  // namespace clients
