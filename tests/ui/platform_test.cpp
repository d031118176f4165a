#include "ui/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "ui/file_lists.h"
#include "ui_script.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

TEST(Platform, FileFiltersBecomeQtFiltersMatchingBothCases) {
  struct Case {
    const char* filter;
    const char* qt;
  };
  const Case cases[] = {
      {"Text files (*.txt)|*.TXT| Comma delimited (*.csv)|*.CSV",
       "Text files (*.txt *.TXT);;Comma delimited (*.csv *.CSV)"},
      {"Pictures|*.bmp;*.JPG", "Pictures (*.bmp *.BMP *.jpg *.JPG)"},
      {"Comma delimited (*.csv *.CSV)", "Comma delimited (*.csv *.CSV)"},  // already Qt's
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt));
  }
}

// A name typed without an extension under "PDF document (*.pdf)" used to be written without one.
TEST(Platform, ASavedNameTypedWithoutExtensionTakesTheChosenFilters) {
  struct Case {
    const char *path, *filter, *saved;
  };
  const Case cases[] = {
      {"/tmp/June", "PDF document (*.pdf)", "/tmp/June.pdf"},
      {"/tmp/a.b/June", "Text files (*.txt *.TXT)", "/tmp/a.b/June.txt"},
      {"/tmp/June.PDF", "PDF document (*.pdf)", "/tmp/June.PDF"},
      {"/tmp/June.csv", "PDF document (*.pdf)", "/tmp/June.csv"},  // the name typed holds
      {"/tmp/June", "All files (*)", "/tmp/June"},
      {"/tmp/June", "All files (*.*)", "/tmp/June"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(withFilterExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.filter)),
              QString::fromUtf8(c.saved));
  }
  testing::GTestScript script;
  script.expectSaveFile(QStringLiteral("/tmp/June"), QStringLiteral("Spreadsheet (*.xlsx)"));
  script.expectSaveFile(QStringLiteral("/tmp/July"));  // no filter picked: the first one shown
  QString chosen;
  EXPECT_EQ(saveFileName(nullptr, QStringLiteral("Save report"),
                         QStringLiteral("PDF document (*.pdf);;Spreadsheet (*.xlsx)"), QString(),
                         &chosen),
            QStringLiteral("/tmp/June.xlsx"));
  EXPECT_EQ(chosen, QStringLiteral("Spreadsheet (*.xlsx)"));
  EXPECT_EQ(saveFileName(nullptr, QStringLiteral("Save report"),
                         QStringLiteral("PDF document (*.pdf);;Spreadsheet (*.xlsx)")),
            QStringLiteral("/tmp/July.pdf"));
  EXPECT_TRUE(script.finished());
}

TEST(Platform, DrivesAreTheRootAndMountsUnderMediaAndMnt) {
  struct Case {
    const char* mount;
    bool drive;
  };
  const Case cases[] = {{"/", true},           {"/media/usb", true}, {"/run/media/ann/KEY", true},
                        {"/mnt/backup", true}, {"/mnt/", false},     {"/media", false},
                        {"/boot/efi", false},  {"/home", false},     {"/proc", false}};
  for (const Case& c : cases)
    EXPECT_EQ(isDriveMount(QString::fromUtf8(c.mount)), c.drive) << c.mount;
}

TEST(Platform, RemovableFlagComesFromTheDiskOfAPartition) {
  testsupport::TempDir sys;
  auto disk = [&sys](const char* name, const char* removable, const char* part) {
    const fs::path d = sys / "devices" / "pci0" / "block" / name;
    fs::create_directories(d / part);
    std::ofstream(d / "removable") << removable << "\n";
    std::ofstream(d / part / "partition") << "1\n";
    fs::create_directories(sys / "class" / "block");
    fs::create_directory_symlink(d, sys / "class" / "block" / name);
    fs::create_directory_symlink(d / part, sys / "class" / "block" / part);
  };
  disk("sda", "0", "sda1");
  disk("sdb", "1", "sdb1");
  EXPECT_FALSE(isRemovableDevice("/dev/sda1", sys.path()));
  EXPECT_TRUE(isRemovableDevice("/dev/sdb1", sys.path()));
  EXPECT_TRUE(isRemovableDevice("/dev/sdb", sys.path()));
  EXPECT_FALSE(isRemovableDevice("/dev/sdc1", sys.path())) << "unknown device";
  EXPECT_FALSE(isRemovableDevice("tmpfs", sys.path()));
}

TEST(Platform, MountedDrivesIncludeTheRoot) {
  const auto all = mountedDrives();
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const Drive& d) { return d.root == "/"; }));
}

TEST(Platform, DriveFolderAndFileListsShowTheChosenPlace) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "stick" / "Backup");
  fs::create_directories(dir / "stick" / "archive");
  for (const char* f : {"prices.CSV", "notes.txt", "b.csv", "logo.bmp"})
    std::ofstream(dir / "stick" / f) << "x";
  const QString stick = QString::fromStdString((dir / "stick").string());

  testing::GTestScript script;
  script.setDrives({{"/", "", 10, false}, {stick, "USB", 5, true}});
  DriveBox drives;
  ASSERT_EQ(drives.count(), 2);
  EXPECT_EQ(drives.itemText(1), stick + " [USB] (removable)");
  drives.setDriveOf(stick + "/Backup");
  EXPECT_EQ(drives.drive(), stick);

  FolderList folders;
  folders.setFolder(stick);
  QStringList shown;
  for (int i = 0; i < folders.count(); ++i) shown << folders.item(i)->text();
  EXPECT_EQ(shown, QStringList({"..", "archive", "Backup"})) << "sorted case-blind";
  QString moved;
  QObject::connect(&folders, &FolderList::folderChanged, [&moved](const QString& f) { moved = f; });
  emit folders.itemActivated(folders.item(2));
  EXPECT_EQ(moved, stick + "/Backup");

  FileList files;
  files.setMask("*.csv");
  files.setFolder(stick);
  ASSERT_EQ(files.count(), 2);
  EXPECT_EQ(files.item(0)->text(), "b.csv");
  EXPECT_EQ(files.item(1)->text(), "prices.CSV") << "the mask is case-blind";
  files.setCurrentRow(1);
  EXPECT_EQ(files.filePath(), stick + "/prices.CSV");
}

}  // namespace
}  // namespace ui
