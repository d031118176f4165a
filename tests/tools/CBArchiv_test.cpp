/*
 * Drives the backup window through a scripted user and checks what it shows, what it writes to the
 * target and what it remembers. A test usually stores a drive and folder in the settings, then
 * calls show(), which opens the window, runs the test's steps and checks that the expected
 * messages came. Afterwards the target folder is listed and the settings are read again, because
 * the window saves its choice on closing. Failures are brought about by hooks in the backup's
 * writing and reading back, or by another process holding a table.
 */
#include "tools/CBArchiv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <cerrno>
#include <filesystem>
#include <random>

#include "common/ini_file.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "tools/backup_support.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;
using ui::testing::GTestScript;

// The script, noting where each folder chooser opened.
class ArchiveFolderScript : public GTestScript {
 public:
  std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override {
    // Noted before the answer is given, so a cancelled chooser is recorded as well.
    openedAt.push_back(folder);
    return GTestScript::chooseFolder(parent, title, folder);
  }
  QStringList openedAt;
};

const QString kSection = QStringLiteral("CBArchiveForm");

class ArchiveFormTest : public ::testing::Test {
 protected:
  ArchiveFormTest() { script.setDrives({{QStringLiteral("/"), QStringLiteral("root"), 1 << 30}}); }

  // Adds the closing slash with which the window labels and remembers a folder; the FolderEdit
  // field shows the same path without it.
  static QString folder(const fs::path& p) { return QString::fromStdString(p.string()) + "/"; }
  // Prepares the settings that the window reads as it opens, so it has to be called before show().
  void remember(const QString& drive, const QString& target) {
    common::IniFile ini = common::programIni("TQXCash.ini");
    ASSERT_TRUE(ini.writeString(kSection, u"Drive", drive));
    ASSERT_TRUE(ini.writeString(kSection, u"Folder", target));
  }
  static QString remembered(const char* key) {
    // Opens the settings afresh at each call, so it sees what the window wrote on closing.
    return common::programIni("TQXCash.ini").readString(kSection, QString::fromLatin1(key));
  }
  // Shows the window and runs `act` on it; `messages` are shown meanwhile, in this order.
  template <class F>
  void show(F act, std::vector<ui::ExpectedMessage> messages = {}) {
    // Queued ahead of showModal(), which returns only when the window closes; `act` therefore has
    // to finish with a click on ExitBtn.
    script.expectWindow<TCBArchiveForm>(act);
    for (ui::ExpectedMessage& m : messages) script.expectMessage(std::move(m));
    TCBArchiveForm form(nullptr);
    form.homeFolder = QString::fromStdString(home.path().string());
    ui::showModal(form);
    script.verify();
  }
  static void failure(const QString& t) { ADD_FAILURE() << t.toStdString(); }

  ArchiveFolderScript script;
  testsupport::DataFolder df;
  testsupport::TempDir target;
  // Kept apart from `target`, so an archive written to the wrong one of the two is noticed.
  testsupport::TempDir home;
};

// The plain successful run: the remembered folder is taken up without any input, and no message is
// expected, so success is told by the status label alone.
TEST_F(ArchiveFormTest, ARememberedTargetIsShownAndBackedUpTo) {
  remember("/", folder(target.path()));
  show([&](TCBArchiveForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Tarvex Korvin - Backing up complete system");
    EXPECT_EQ(d.text("FolderEdit"), QString::fromStdString(target.path().string()));
    EXPECT_EQ(d.text("lbSource"), "Source Database is : " + folder(df.path()));
    EXPECT_EQ(d.text("lbTarget"), "Archiving to " + folder(target.path()));
    EXPECT_TRUE(d.text("lbCapacity").startsWith("Space on drive is..."))
        << d.text("lbCapacity").toStdString();
    EXPECT_TRUE(d.text("lbCapacity").endsWith("Kbytes."));
    d.click("BackupBtn");
    EXPECT_EQ(d.text("lbStatus"), "Backup finished successfully.");
    EXPECT_EQ(d.text("lbNotes"), "");
    const auto* bar = d.find<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(d.isEnabled("BackupBtn"));
    d.click("ExitBtn");
  });
  const std::vector<std::string> names = namesIn(target.path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("TQXBackup-") && names[0].ends_with(".zip")) << names[0];
  // A finished backup leaves this record in the data folder; the test of failed runs checks that
  // they do not alter it.
  EXPECT_TRUE(fs::exists(df.path() / "Archive.ini"));
}

// The window did not look at its input while a backup ran, so a second click of 'Back Up' waited
// and reached the button after the run, enabled again: a second ("-2") archive was made.
TEST_F(ArchiveFormTest, AClickMadeWhileTheBackupRunsMakesNoSecondArchive) {
  remember("/", folder(target.path()));
  show([&](TCBArchiveForm&, ui::Driver& d) {
    auto* button = d.find<QPushButton>("BackupBtn");
    const QPointF at = QRectF(button->rect()).center();
    // Posted and not sent, so the press and release wait in the queue until events are next
    // processed, which is meant to happen during the run started below. The queue takes ownership
    // of both events. A press reports the left button as held down, a release reports none.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(
          button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier));
    d.click("BackupBtn");
    QCoreApplication::processEvents();  // whatever input is still waiting after the run
    EXPECT_EQ(d.text("lbStatus"), "Backup finished successfully.");
    EXPECT_TRUE(d.isEnabled("BackupBtn"));
    d.click("ExitBtn");
  });
  // Had the waiting click reached the button, there would be two archives here.
  EXPECT_EQ(namesIn(target.path()).size(), 1u);
}

// The script offers only the drive "/", so the remembered stick counts as absent. The message
// comes while the window opens, before any step is taken.
TEST_F(ArchiveFormTest, ARememberedDriveThatIsNotMountedBeepsAndDisablesBackUp) {
  remember("/media/stick", "/media/stick/backups/");
  show(
      [](TCBArchiveForm&, ui::Driver& d) {
        EXPECT_FALSE(d.isEnabled("BackupBtn"));
        d.click("ExitBtn");
      },
      {{.text = "There is nothing connected to the selected drive.", .beep = true}});
  // Closing without a usable drive leaves the old choice in place, so the stick is found again
  // once it is connected.
  EXPECT_EQ(remembered("Drive"), "/media/stick");
  EXPECT_EQ(remembered("Folder"), "/media/stick/backups/");
}

// The folder list opened at "/" with no path field. Nothing remembered, the home folder is
// offered; the desktop's chooser opens at the folder typed, or at home when it is not there.
TEST_F(ArchiveFormTest, TheHomeFolderIsOfferedFirstAndAFolderIsTypedOrChosen) {
  const QString homeText = QString::fromStdString(home.path().string());
  // Never created, so this path can be typed but not used.
  const QString gone = QString::fromStdString((target / "gone").string());
  show(
      [&](TCBArchiveForm&, ui::Driver& d) {
        EXPECT_EQ(d.text("FolderEdit"), homeText);
        EXPECT_EQ(d.text("lbTarget"), "Archiving to " + folder(home.path()));
        d.setText("FolderEdit", gone);
        // The label follows the text even for a missing folder; its absence is reported only when
        // BackupBtn is clicked.
        EXPECT_EQ(d.text("lbTarget"), "Archiving to " + gone + "/");
        d.click("BackupBtn");
        script.expectFolder(QString::fromStdString(target.path().string()));
        d.click("FolderButton");
        EXPECT_EQ(d.text("FolderEdit"), QString::fromStdString(target.path().string()));
        EXPECT_EQ(d.text("lbTarget"), "Archiving to " + folder(target.path()));
        d.click("BackupBtn");
        EXPECT_EQ(d.text("lbStatus"), "Backup finished successfully.");
        // A lone ~ stands for the home folder, in the label and in what is remembered at closing.
        d.setText("FolderEdit", "~");
        EXPECT_EQ(d.text("lbTarget"), "Archiving to " + folder(home.path()));
        // No folder means that the chooser is cancelled, which must leave the ~ in the field.
        script.expectFolder(std::nullopt);
        d.click("FolderButton");
        d.click("ExitBtn");
      },
      {{.text = "The folder " + gone + " does not exist.", .beep = true}});
  // Home both times, for different reasons: first the typed folder does not exist, then ~ means
  // home.
  EXPECT_EQ(script.openedAt, (QStringList{homeText, homeText}));
  EXPECT_EQ(namesIn(target.path()).size(), 1u);
  EXPECT_TRUE(namesIn(home.path()).empty()) << "the second chooser was cancelled";
  EXPECT_EQ(remembered("Folder"), folder(home.path()));
}

// How the folder was reached decides whether there is a message: a remembered or chosen one is
// refused with a message, a typed one only disables the button, as half a path may pass through a
// forbidden folder.
TEST_F(ArchiveFormTest, TheDataFolderOrAFolderInsideItIsRefusedAsTarget) {
  const QString refusal = QStringLiteral("Cannot archive to the same folder as the database!");
  remember("/", folder(df.path()));
  show(
      [](TCBArchiveForm&, ui::Driver& d) {
        EXPECT_FALSE(d.isEnabled("BackupBtn"));
        d.click("ExitBtn");
      },
      {{.text = refusal, .beep = true}});

  // A subfolder of the data folder; an archive put there would lie within the data being backed
  // up.
  fs::create_directories(df.path() / "images");
  remember("/", folder(target.path()));
  show(
      [&](TCBArchiveForm&, ui::Driver& d) {
        EXPECT_TRUE(d.isEnabled("BackupBtn"));
        d.setText("FolderEdit", QString::fromStdString((df.path() / "images").string()));
        EXPECT_FALSE(d.isEnabled("BackupBtn")) << "typed: no message at each letter";
        d.setText("FolderEdit", folder(target.path()));
        EXPECT_TRUE(d.isEnabled("BackupBtn"));
        script.expectFolder(QString::fromStdString(df.path().string()));
        // Queued only now, just before the choice that raises it, so the typed folder above had no
        // message waiting for it.
        script.expectMessage({.text = refusal, .beep = true});
        d.click("FolderButton");
        EXPECT_FALSE(d.isEnabled("BackupBtn")) << "chosen";
        d.click("ExitBtn");
      });
  EXPECT_TRUE(namesIn(target.path()).empty());
}

TEST_F(ArchiveFormTest, DriveAndFolderAreRememberedAtClosingAndARootTargetKeepsTheDrive) {
  // A folder standing in for a stick mounted beside the root.
  const fs::path stick = target / "stick";
  fs::create_directories(stick / "sub");
  fs::create_directories(target / "M\xC4\x81ori");  // ā: Windows-1252 has no such letter
  // The stick's path also lies below "/", so a folder on it matches both drives; the checks below
  // expect the stick to be remembered for it.
  script.setDrives({{"/", "root", 1 << 30}, {QString::fromStdString(stick.string()), "stick", 1}});
  remember("/", folder(target.path()));
  auto pick = [](ui::Driver& d, const fs::path& p) {
    d.setText("FolderEdit", QString::fromStdString(p.string()));
  };
  show([&](TCBArchiveForm&, ui::Driver& d) {
    pick(d, stick);
    EXPECT_EQ(d.text("lbTarget"), "Archiving to " + folder(stick));
    d.click("ExitBtn");
  });
  // "/" is what remember() stored: closing at the stick's own root updates the folder but not the
  // drive.
  EXPECT_EQ(remembered("Drive"), "/") << "the root of a drive names no drive";
  EXPECT_EQ(remembered("Folder"), folder(stick));

  show([&](TCBArchiveForm&, ui::Driver& d) {
    // Drive "/" with a folder on the stick is a pair the window has to accept when it opens again.
    EXPECT_EQ(d.text("lbTarget"), "Archiving to " + folder(stick));
    pick(d, stick / "sub");
    d.click("ExitBtn");
  });
  EXPECT_EQ(remembered("Drive"), QString::fromStdString(stick.string()));
  EXPECT_EQ(remembered("Folder"), folder(stick / "sub"));

  show([&](TCBArchiveForm&, ui::Driver& d) {
    pick(d, target / "M\xC4\x81ori");
    EXPECT_TRUE(d.isEnabled("BackupBtn")) << "used";
    d.click("ExitBtn");
  });
  // The settings cannot hold that letter, so the earlier folder stays instead of a garbled one,
  // although the window itself can use the new folder.
  EXPECT_EQ(remembered("Folder"), folder(stick / "sub")) << "not remembered";
}

// Each case makes the run fail at a different stage: while writing, while reading the archive
// back, and while getting hold of a table. In all of them the message must name the file, the
// target must be left empty and the record of the last backup unchanged.
TEST_F(ArchiveFormTest, AFailedRunNamesTheFileItFailedOnAndLeavesNothingBehind) {
  // Incompressible, and larger than the archive's write buffer: the medium fills while it is
  // being written.
  std::string photo(3 << 20, '\0');
  // A fixed seed gives the same bytes on every run, so the failure falls in the same file.
  std::mt19937 rng(7);
  for (char& c : photo) c = char(rng());
  writeBytes(df.path() / "images" / "photo.jpg", photo);
  // Serves as a search pattern to find this file's data inside the finished archive.
  const std::string cdx = readBytes(df.path() / "CBAccDet.cdx");
  struct Case {
    const char* name;
    BackupFaults faults;
    // When set, a second process holds CBActTr.dbf for the length of the run.
    bool tableHeldElsewhere;
    QString message;
  };
  // The write hook returns an errno, with 0 letting the write through. It reports a full medium
  // once a write would end past 2 MiB, which is 2097152 bytes; the photo has 3145728 random bytes
  // that hardly compress, so the limit is reached within it.
  const Case cases[] = {
      {"medium full",
       {.write = [](uint64_t at, uint64_t n) { return at + n > (2u << 20) ? ENOSPC : 0; }},
       false,
       "Unable to proceed with archive! Failed on images/photo.jpg\n\nWrite error: No space left "
       "on device"},
      {"archive reads back different",
       {.beforeReadBack =
            [&cdx](const fs::path& part) {
              std::string bytes = readBytes(part);
              const size_t at = bytes.find(cdx);  // stored as it is
              ASSERT_NE(at, std::string::npos);
              // One flipped bit in the middle of the file's data keeps every length and header
              // intact, so only the CRC can reveal it.
              bytes[at + cdx.size() / 2] ^= 0x01;
              writeBytes(part, bytes);
            }},
       false,
       "Unable to proceed with archive! Failed on CBAccDet.cdx\n\nCRC error"},
      {"table in use by another process",
       {},
       true,
       "Unable to proceed with archive! Failed on CBActTr.dbf\n\nThe table is in use by another "
       "user."},
  };
  remember("/", folder(target.path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case, so a change is laid to the run that made it.
    const std::string record = readBytes(df.path() / "Archive.ini");
    ScopedBackupFaults faults(c.faults);
    // Declared outside the `if`, so the hold lasts through show() and ends with this pass of the
    // loop; it stays null in the other cases.
    std::unique_ptr<OtherProcessHolding> holder;
    if (c.tableHeldElsewhere)
      holder = std::make_unique<OtherProcessHolding>(df.path() / "CBActTr.dbf");
    show(
        [&](TCBArchiveForm&, ui::Driver& d) {
          d.click("BackupBtn");
          EXPECT_EQ(d.text("lbStatus"), "Backup failed!");
          EXPECT_TRUE(d.isEnabled("ExitBtn"));
          d.click("ExitBtn");
        },
        {{.text = c.message, .beep = true}});
    // Covers a partly written archive too, and gives the next case an empty target to start from.
    EXPECT_TRUE(namesIn(target.path()).empty());
    EXPECT_EQ(readBytes(df.path() / "Archive.ini"), record);
  }
}

TEST_F(ArchiveFormTest, ATableTheEngineCannotOpenIsNamedInAStatusLine) {
  // Eight bytes of text under a table's name: the engine cannot open it, yet the backup must not
  // fail over it.
  writeBytes(df.path() / "Damaged.dbf", "no table");
  remember("/", folder(target.path()));
  show([](TCBArchiveForm&, ui::Driver& d) {
    d.click("BackupBtn");
    EXPECT_EQ(d.text("lbStatus"), "Backup finished successfully.");
    // The file is named in a label beside the success status; no message is queued, so a message
    // box would be unexpected.
    EXPECT_EQ(d.text("lbNotes"), "Damaged.dbf could not be checked; copied as it is.");
    d.click("ExitBtn");
  });
}

}  // namespace
}  // namespace tools
