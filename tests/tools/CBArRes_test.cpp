/*
 * Drives the restore window through a scripted user, against real archives made from a temporary
 * data folder. Each test makes a backup, changes or damages something, then lets show() open the
 * window, run the test's steps in it and check that the expected messages were used up. The
 * results are read from the window's labels, from the bytes of the data folder and from the
 * folders kept beside it. The start time is fixed, so the names of those kept folders can be
 * written out in advance.
 */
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

// The script, noting where each folder chooser opened.
class RestoreFolderScript : public GTestScript {
 public:
  std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override {
    // Noted before the script answers, so a chooser that is cancelled counts too.
    openedAt.push_back(folder);
    return GTestScript::chooseFolder(parent, title, folder);
  }
  QStringList openedAt;
};

// Becomes the end of the kept folder's name: 2024-06-07 08:09:10 gives
// data.before-restore-20240607-080910.
const QDateTime kRestoreMoment(QDate(2024, 6, 7), QTime(8, 9, 10));

class RestoreFormTest : public ::testing::Test {
 protected:
  RestoreFormTest() { script.setDrives({{QStringLiteral("/"), QStringLiteral("root"), 1 << 30}}); }

  static QString text(const fs::path& p) { return QString::fromStdString(p.string()); }
  // A backup of the data folder as it is now, in `store`.
  fs::path backUp(int second = 0) {
    // The start time is aMoment() plus `second`. The outcome is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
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
    // The steps and messages are queued first, because showModal() does not return until the
    // window is closed. `act` therefore has to end by clicking ExitBtn, and it may queue further
    // answers itself while it runs.
    script.expectWindow<TRestoreArchiveForm>(act);
    for (ui::ExpectedMessage& m : messages) script.expectMessage(std::move(m));
    TRestoreArchiveForm form(nullptr);
    // Both are set before the window is shown: the fixed moment names the kept folder, and the
    // temporary home stands in for the user's own.
    form.started = kRestoreMoment;
    form.homeFolder = text(home.path());
    ui::showModal(form);
    script.verify();
  }
  // Types `folder` and leaves the field.
  static void pickFolder(ui::Driver& d, const fs::path& folder) {
    d.setText("FolderEdit", text(folder));
    d.focus("FileListBox1");
  }
  // Highlights the archive `name` in the file list.
  static void pickArchive(ui::Driver& d, const QString& name) {
    auto* files = d.find<ui::FileList>("FileListBox1");
    const auto found = files->findItems(name, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    files->setCurrentItem(found.front());
  }
  // Lists the folders that restores have set aside next to the data folder. They are sorted so
  // that a comparison does not depend on the order of the directory listing.
  std::vector<std::string> kept() const {
    std::vector<std::string> out;
    for (const std::string& n : namesIn(df.path().parent_path()))
      if (n.starts_with("data.before-restore-")) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
  }

  RestoreFolderScript script;
  testsupport::DataFolder df;
  testsupport::TempDir store;
  testsupport::TempDir home;
};

// The row for C2 is added after the backup, so the table on disk differs from the archived one and
// a restore has something to undo. The window then restores twice without closing, after one
// refusal of the question.
TEST_F(RestoreFormTest, AnArchivePickedIsRestoredAndASecondRunKeepsAnotherFolder) {
  df.addRow("Clients", {{"CLICODE", "C1"}, {"COYCODE", "1"}, {"FULLNAME", "Ann Client"}});
  const fs::path archive = backUp();
  writeBytes(store.path() / "notes.txt", "not offered");
  // Read between the backup and the second row: these are the bytes each restore must bring back.
  const std::string clients = readBytes(df.path() / "Clients.dbf");
  df.addRow("Clients", {{"CLICODE", "C2"}, {"COYCODE", "1"}, {"FULLNAME", "Bob Client"}});
  const QString restoring = "Restoring to : " + text(df.path()) + "/";
  const QString question = "Restore the backup " + QString(kArchiveAtMoment) +
                           " made 2/01/2024 03:04?  The data in " + text(df.path()) +
                           " is replaced by it and kept beside it.";
  const fs::path first = df.path().parent_path() / "data.before-restore-20240607-080910";
  // Both runs share the same fixed moment, so the second finds its name taken and gets "-2".
  const fs::path second = df.path().parent_path() / "data.before-restore-20240607-080910-2";

  show(
      [&](TRestoreArchiveForm& w, ui::Driver& d) {
        EXPECT_EQ(w.windowTitle(), "Tarvex Korvin : Restoring full system");
        EXPECT_EQ(d.text("FolderEdit"), text(home.path())) << "the home folder first";
        EXPECT_EQ(d.text("lbDest"), restoring);
        EXPECT_FALSE(d.isEnabled("RestoreBtn")) << "nothing picked";

        // The answer has to be queued before the click, since the chooser asks for it during the
        // click.
        script.expectFolder(text(store.path()));
        d.click("FolderButton");
        EXPECT_EQ(d.text("FolderEdit"), text(store.path()));
        // Five messages for three clicks of RestoreBtn: a question answered with Cancel, then
        // twice a question followed by its success message. Their order here is the order in which
        // they must appear.
        for (ui::ExpectedMessage m : std::vector<ui::ExpectedMessage>{
                 {.text = question, .answer = ui::Answer::Cancel, .buttons = ui::Buttons::OkCancel},
                 {.text = question, .buttons = ui::Buttons::OkCancel},
                 {.text = "Recovery succeeded.  The previous data is kept in " + text(first) + ".",
                  .beep = true},
                 {.text = question, .buttons = ui::Buttons::OkCancel},
                 {.text = "Recovery succeeded.  The previous data is kept in " + text(second) +
                              ".",
                  .beep = true}})
          script.expectMessage(std::move(m));
        EXPECT_EQ(d.text("lbSource"), "Recovering from  " + text(store.path()) + "/");
        EXPECT_FALSE(d.isEnabled("RestoreBtn")) << "a folder, no archive";
        const auto* files = d.find<ui::FileList>("FileListBox1");
        // notes.txt lies in the same folder, so a count of 1 shows that it was filtered out.
        ASSERT_EQ(files->count(), 1) << "only the archives";
        pickArchive(d, text(archive.filename()));
        EXPECT_EQ(d.text("lbSource"), "Recovering from  " + text(archive));
        ASSERT_TRUE(d.isEnabled("RestoreBtn"));

        d.click("RestoreBtn");
        EXPECT_EQ(kept().size(), 0u) << "Cancel to the question restores nothing";
        EXPECT_EQ(d.text("lbStatus"), "");
        d.click("RestoreBtn");
        EXPECT_EQ(d.text("lbStatus"), "Recovery completed.");
        EXPECT_EQ(d.text("lbReason"), "");
        // Exactly one folder, without a suffix: the cancelled click before it used up no name.
        ASSERT_EQ(kept(), std::vector<std::string>{first.filename().string()});
        EXPECT_EQ(d.text("lbDest"), "Previous data kept in : " + text(first));
        const auto* bar = d.find<QProgressBar>("ProgressBar1");
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(readBytes(df.path() / "Clients.dbf"), clients);

        d.click("RestoreBtn");
        EXPECT_EQ(kept().size(), 2u) << "a folder of its own for each run";
        // This folder holds the table with both clients, as it was before the first restore. The
        // second run set aside data that was already restored, so a mix-up of the two would make
        // these bytes equal.
        EXPECT_NE(readBytes(first / "Clients.dbf"), clients) << "the first one kept as it was";
        d.click("ExitBtn");
      });
  EXPECT_EQ(readBytes(df.path() / "Clients.dbf"), clients);
  // One entry, the home folder, because that was still in the field when the chooser was opened.
  EXPECT_EQ(script.openedAt, QStringList{text(home.path())});
}

// Each of the two forbidden folders raises its own message, which is why the refusal is expected
// twice. Going on to the store afterwards shows that a refusal does not leave the button disabled
// for good.
TEST_F(RestoreFormTest, TheDataFolderOrAFolderInsideItIsRefusedAsSource) {
  const fs::path archive = backUp();
  fs::create_directories(df.path() / "old");
  // A real archive is put inside the data folder, so the button stays disabled because of where
  // the archive lies and not because there is nothing to pick.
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
  // Half the file is left under the same name, so the list still offers it. A zip keeps its
  // directory at the end, and that part is now gone.
  writeBytes(archive, bytes.substr(0, bytes.size() / 2));
  const auto before = filesBelow(df.path());
  const QString question = "Restore the backup " + text(archive.filename()) +
                           "?  The data in " + text(df.path()) +
                           " is replaced by it and kept beside it.";
  // Only the question is expected: the failure has to appear in the labels, and a message box for
  // it would be one too many.
  show([&](TRestoreArchiveForm&, ui::Driver& d) {
    pickFolder(d, store.path());
    pickArchive(d, text(archive.filename()));
    d.click("RestoreBtn");
    EXPECT_EQ(d.text("lbStatus"), "Recovery failed. Was the database in use?");
    EXPECT_EQ(d.text("lbReason"),
              "The backup " + text(archive.filename()) + " is damaged (its end is missing).");
    // Still the destination and no kept folder, since nothing was moved aside.
    EXPECT_EQ(d.text("lbDest"), "Restoring to : " + text(df.path()) + "/");
    EXPECT_TRUE(d.isEnabled("RestoreBtn"));
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    d.click("ExitBtn");
  }, {{.text = question, .buttons = ui::Buttons::OkCancel}});
  // The damage must be found before the data folder is touched; a restore that failed halfway
  // would show up here or as a kept folder.
  EXPECT_EQ(filesBelow(df.path()), before);
  EXPECT_TRUE(kept().empty());
}

}  // namespace
}  // namespace tools
