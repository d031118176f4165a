#include "tools/CBArRes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <filesystem>

#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "tools/FolderBackup.h"
#include "tools/backup_support.h"
#include "ui/file_lists.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;
using ui::testing::GTestScript;

class RestoreFormTest : public ::testing::Test {
 protected:
  RestoreFormTest() { script.setDrives({{QStringLiteral("/"), QStringLiteral("root"), 1 << 30}}); }

  static QString text(const fs::path& p) { return QString::fromStdString(p.string()); }
  // A backup of the data folder as it is now, in `store`.
  fs::path backUp(int second = 0) {
    BackupRequest r;
    r.dataFolder = df.path();
    r.targetFolder = store.path();
    r.started = aMoment().addSecs(second);
    const BackupResult done = backupDataFolder(r);
    EXPECT_EQ(done.outcome, BackupResult::Outcome::kDone) << done.reason.toStdString();
    return done.archive;
  }
  // Shows the window and runs `act` on it; `messages` are shown meanwhile, in this order.
  template <class F>
  void show(F act, std::vector<ui::ExpectedMessage> messages = {}) {
    script.expectWindow<TRestoreArchiveForm>(act);
    for (ui::ExpectedMessage& m : messages) script.expectMessage(std::move(m));
    TRestoreArchiveForm form(nullptr);
    ui::showModal(form);
    script.verify();
  }
  static void pickFolder(ui::Driver& d, const fs::path& folder) {
    d.find<ui::FolderList>("DirectoryListBox1")->setFolder(text(folder));
  }
  // Highlights the archive `name` in the file list.
  static void pickArchive(ui::Driver& d, const QString& name) {
    auto* files = d.find<ui::FileList>("FileListBox1");
    const auto found = files->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    files->setCurrentItem(found.front());
  }
  std::vector<std::string> kept() const {
    std::vector<std::string> out;
    for (const std::string& n : namesIn(df.path().parent_path()))
      if (n.starts_with("data.before-restore-")) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
  }

  GTestScript script;
  testsupport::DataFolder df;
  testsupport::TempDir store;
};

TEST_F(RestoreFormTest, AnArchivePickedIsRestoredAndASecondRunKeepsAnotherFolder) {
  df.addRow("Clients", {{"CLICODE", "C1"}, {"COYCODE", "1"}, {"FULLNAME", "Ann Client"}});
  const fs::path archive = backUp();
  writeBytes(store.path() / "notes.txt", "not offered");
  const std::string clients = readBytes(df.path() / "Clients.dbf");
  df.addRow("Clients", {{"CLICODE", "C2"}, {"COYCODE", "1"}, {"FULLNAME", "Bob Client"}});
  const QString restoring = "Restoring to : " + text(df.path()) + "/";

  show(
      [&](TRestoreArchiveForm& w, ui::Driver& d) {
        EXPECT_EQ(w.windowTitle(), "Tarvex Korvin : Restoring full system");
        QStringList captions;
        for (const QLabel* l : w.findChildren<QLabel*>()) captions << l->text();
        EXPECT_TRUE(captions.contains("Select a drive to restore from"));
        EXPECT_TRUE(captions.contains("Select folder to restore from"));
        EXPECT_EQ(d.text("lbDest"), restoring);
        EXPECT_FALSE(d.isEnabled("RestoreBtn")) << "nothing picked";

        pickFolder(d, store.path());
        EXPECT_EQ(d.text("lbSource"), "Recovering from  " + text(store.path()) + "/");
        EXPECT_FALSE(d.isEnabled("RestoreBtn")) << "a folder, no archive";
        const auto* files = d.find<ui::FileList>("FileListBox1");
        ASSERT_EQ(files->count(), 1) << "only the archives";
        pickArchive(d, text(archive.filename()));
        EXPECT_EQ(d.text("lbSource"), "Recovering from  " + text(archive));
        ASSERT_TRUE(d.isEnabled("RestoreBtn"));

        d.click("RestoreBtn");
        EXPECT_EQ(d.text("lbStatus"), "Recovery completed.");
        EXPECT_EQ(d.text("lbReason"), "");
        ASSERT_EQ(kept().size(), 1u);
        const fs::path first = df.path().parent_path() / kept()[0];
        EXPECT_EQ(d.text("lbDest"), "Previous data kept in : " + text(first));
        const auto* bar = d.find<QProgressBar>("ProgressBar1");
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(readBytes(df.path() / "Clients.dbf"), clients);

        d.click("RestoreBtn");
        EXPECT_EQ(kept().size(), 2u) << "a folder of its own for each run";
        EXPECT_NE(readBytes(first / "Clients.dbf"), clients) << "the first one kept as it was";
        d.click("ExitBtn");
      },
      {{.text = "Recovery succeeded.", .beep = true},
       {.text = "Recovery succeeded.", .beep = true}});
  EXPECT_EQ(readBytes(df.path() / "Clients.dbf"), clients);
}

TEST_F(RestoreFormTest, TheDataFolderOrAFolderInsideItIsRefusedAsSource) {
  const fs::path archive = backUp();
  fs::create_directories(df.path() / "old");
  fs::copy_file(archive, df.path() / "old" / archive.filename());
  const QString refusal = QStringLiteral("Cannot recover from the database!");
  show(
      [&](TRestoreArchiveForm&, ui::Driver& d) {
        pickFolder(d, df.path());
        EXPECT_FALSE(d.isEnabled("RestoreBtn"));
        pickFolder(d, df.path() / "old");
        pickArchive(d, text(archive.filename()));
        EXPECT_FALSE(d.isEnabled("RestoreBtn")) << "an archive inside the data folder";
        pickFolder(d, store.path());
        pickArchive(d, text(archive.filename()));
        EXPECT_TRUE(d.isEnabled("RestoreBtn"));
        d.click("ExitBtn");
      },
      {{.text = refusal, .beep = true}, {.text = refusal, .beep = true}});
  EXPECT_TRUE(kept().empty());
}

TEST_F(RestoreFormTest, ARefusalShowsTheFailedStatusWithItsReasonBelowAndNoMessage) {
  const fs::path archive = backUp();
  const std::string bytes = readBytes(archive);
  writeBytes(archive, bytes.substr(0, bytes.size() / 2));
  const auto before = filesBelow(df.path());
  show([&](TRestoreArchiveForm&, ui::Driver& d) {
    pickFolder(d, store.path());
    pickArchive(d, text(archive.filename()));
    d.click("RestoreBtn");
    EXPECT_EQ(d.text("lbStatus"), "Recovery failed. Was the database in use?");
    EXPECT_EQ(d.text("lbReason"),
              "The backup " + text(archive.filename()) + " is damaged (its end is missing).");
    EXPECT_EQ(d.text("lbDest"), "Restoring to : " + text(df.path()) + "/");
    EXPECT_TRUE(d.isEnabled("RestoreBtn"));
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    d.click("ExitBtn");
  });
  EXPECT_EQ(filesBelow(df.path()), before);
  EXPECT_TRUE(kept().empty());
}

}  // namespace
}  // namespace tools
