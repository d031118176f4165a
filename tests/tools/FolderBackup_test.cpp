/*
 * Runs real backups of a temporary data folder and checks the archive, the Archive.ini record
 * written into the data folder, and what stays behind when a run fails. The fixture's run() builds
 * the request from its two temporary folders and a fixed start moment, so archive names can be
 * compared as literals. Errors come from fault hooks installed for the length of one run, and
 * other users of the files are played by other processes. After a failure the tests look at the
 * target folder and at Archive.ini, since both must be as they were. The last two tests go round
 * run() and check how paths are compared.
 */
#include "tools/FolderBackup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/ini_file.h"
#include "data/table_hold.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "tools/BackupManifest.h"
#include "tools/backup_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;

// gtest builds a new fixture object for each test, so each one starts with its own data folder,
// its own target and a zero lastDone. The progress hook captures `this`, so a request made here
// must not outlive the fixture.
class FolderBackupTest : public ::testing::Test {
 protected:
  // The default moment is the same on each call. A second run in one test therefore gets the "-2"
  // archive name unless it passes another moment.
  BackupResult run(const QDateTime& when = aMoment()) {
    BackupRequest r;
    r.dataFolder = df.path();
    r.targetFolder = target.path();
    r.started = when;
    // Checked on each report: progress may stand still but not go back, and may not pass its
    // total. The last value stays in lastDone for the test to compare.
    r.progress = [this](uint64_t done, uint64_t total) {
      EXPECT_GE(done, lastDone);
      EXPECT_LE(done, total);
      lastDone = done;
    };
    // A second run starts counting from the beginning again; without this reset its first report
    // would be compared with the end of the run before and fail.
    lastDone = 0;
    return backupDataFolder(r);
  }
  // A table of its own with a memo field, and so a memo file beside it.
  void addMemoTable() {
    auto made = dbf::Table::create(
        df.path() / "JobNotes.dbf",
        {{.name = "CODE", .type = 'C', .length = 10}, {.name = "NOTE", .type = 'M', .length = 4}});
    // A failed ASSERT here returns from this helper only, and the calling test carries on. `made`
    // holds a pointer to the table, hence `**made` for the table itself.
    ASSERT_TRUE(made.ok()) << made.status().toString();
    dbf::RecordBuilder row(**made);
    ASSERT_TRUE(row.set("CODE", dbf::Value(std::string("J1"))).ok());
    // 3000 bytes cannot fit the field's 4 bytes in the record, so the text has to go into the memo
    // file, which the archive test then looks for as JobNotes.fpt.
    ASSERT_TRUE(row.set("NOTE", dbf::Value(std::string(3000, 'n'))).ok());
    ASSERT_TRUE((*made)->append(row).ok());
    ASSERT_TRUE((*made)->close().ok());
  }
  // Raw bytes rather than parsed keys, so that a change of order, spacing or line ends in the
  // record shows up as well.
  std::string archiveIni() const { return readBytes(df.path() / "Archive.ini"); }

  testsupport::DataFolder df;
  testsupport::TempDir target;
  uint64_t lastDone = 0;
};

// Puts one of each kind of content into the folder: tables with rows, a table outside the fixed
// order, a memo file, text files, a picture in a subfolder and an empty folder. Python then reads
// the archive, so the check does not rest on the program's own ZIP code.
TEST_F(FolderBackupTest, ArchiveHoldsEveryFileOfTheFolderByteForByteAndPythonTestsIt) {
  df.addRow("Clients", {{"CLICODE", "C1"}, {"COYCODE", "1"}, {"FULLNAME", "Ann Client"}});
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}, {"FULLCODE", "0-SALES"}});
  df.addRow("CBActTr", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}, {"AMOUNT", 12.5}});
  ASSERT_TRUE(fs::exists(df.path() / "cliJobs.dbf"));
  ASSERT_FALSE(fs::exists(df.path() / "Tsledger.dbf"));  // so the fixed order passes cliJobs over
  if (!fs::exists(df.path() / "BarCodes.dbf")) df.createTable("BarCodes");
  df.addRow("BarCodes", {{"COYCODE", 1}});
  addMemoTable();
  writeBytes(df.path() / "InvComments.ini", "[101]\r\nComment=Deliver Monday\r\n");
  writeBytes(df.path() / "MYOBCode.ini", "[Codes]\r\nSALES=4-1000\r\n");
  writeBytes(df.path() / "images" / "logo.bmp", std::string("BM") + std::string(5000, '\x7f'));
  fs::create_directories(df.path() / "empty");
  // A young file of an interrupted older save: the undo of dead saves leaves it; it is no data.
  writeBytes(df.path() / "~txn-77-1.fwj-new", "");
  // Taken before the run because the run itself adds Archive.ini; the count after it is therefore
  // expected to be one higher.
  const auto before = filesBelow(df.path());

  const BackupResult r = run();
  ASSERT_EQ(r.outcome, BackupResult::Outcome::kDone)
      << r.failedOn.toStdString() << ": " << r.reason.toStdString();
  EXPECT_TRUE(r.unchecked.isEmpty());
  EXPECT_EQ(namesIn(target.path()), std::vector<std::string>{kArchiveAtMoment});
  EXPECT_EQ(r.archive, target.path() / kArchiveAtMoment);
  // The total is twice the data size, in line with a run that writes the data and then reads the
  // archive back: 1000 bytes of data end at 2000.
  EXPECT_EQ(lastDone, 2 * r.bytes) << "progress ends at its total";

  const std::string python = checkWithPython(r.archive, df.path());
  // The answer is "OK", a newline and then one entry name per line, which is why the loop below
  // starts at offset 3.
  ASSERT_EQ(python.substr(0, 3), "OK\n") << python;
  std::vector<std::string> names;
  // Each name ends at a newline, and text after the last newline is dropped. "OK\na.dbf\nempty/\n"
  // gives "a.dbf" and "empty/".
  for (size_t at = 3, nl; (nl = python.find('\n', at)) != std::string::npos; at = nl + 1)
    names.push_back(python.substr(at, nl - at));
  // Every file but the journal, the empty folder, the manifest last.
  for (const auto& [name, bytes] : before) {
    if (data::isSaveJournalName(name)) continue;  // this process's saves keep one too
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  EXPECT_EQ(std::find(names.begin(), names.end(), "~txn-77-1.fwj-new"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "empty/"), names.end());
  for (const char* n : {"JobNotes.fpt", "BarCodes.dbf", "cliJobs.dbf", "images/logo.bmp"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  // An ASSERT, because back() on an empty vector is undefined.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), kManifestName);
  // The fixed order first: its first table, .dbf then .cdx.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "CBAccBud.dbf");
  EXPECT_EQ(names[1], "CBAccBud.cdx");
  EXPECT_EQ(filesBelow(df.path()).size(), before.size() + 1) << "Archive.ini added, nothing else";
  EXPECT_TRUE(fs::exists(df.path() / "~txn-77-1.fwj-new"));
}

// Two runs over a folder small enough to list by hand. The first has three tables of two files
// each and one text file, seven files in all; the second has a shorter list, to show that no key
// of the first survives.
TEST_F(FolderBackupTest, ArchiveIniListsTheRunsFilesInArchiveOrderAndDropsLongerListsWhole) {
  // A folder of three tables and one text file.
  for (const auto& e : fs::directory_iterator(df.path())) {
    // The stem drops the extension, so both the .dbf and the .cdx of a kept table stay. remove_all
    // is used because entries may be folders.
    const std::string stem = e.path().stem().string();
    if (stem != "Clients" && stem != "CBCntrl" && stem != "CBAccDet") fs::remove_all(e.path());
  }
  writeBytes(df.path() / "InvComments.ini", "[7]\r\nComment=x\r\n");
  ASSERT_EQ(run().outcome, BackupResult::Outcome::kDone);

  const common::IniFile ini(df.path() / "Archive.ini");
  QStringList keys;
  // Reads one key more than there are files; the eighth must come back empty, which shows that the
  // list ends at seven.
  for (int i = 1; i <= 8; ++i) keys << ini.readString(u"Disk0", QString::number(i));
  EXPECT_EQ(keys, QStringList({"CBAccDet.dbf", "CBAccDet.cdx", "CBCntrl.dbf", "CBCntrl.cdx",
                               "Clients.dbf", "Clients.cdx", "InvComments.ini", ""}));
  // The default of -1 tells a missing key from a stored number. That matters most for NOOFDISKS
  // below, whose right value is 0.
  EXPECT_EQ(ini.readInteger(u"Disk0", u"No of Files", -1), 7);
  uint64_t sum = 0;
  // The sizes are taken from disk after the run. Archive.ini was written by that run but is not in
  // its list, so it does not disturb the sum.
  for (const QString& k : keys)
    if (!k.isEmpty()) sum += fs::file_size(df.path() / k.toStdString());
  EXPECT_EQ(ini.readString(u"DRIVE HDR", u"Total required"), QString::number(sum));
  EXPECT_EQ(ini.readInteger(u"DRIVE HDR", u"NOOFDISKS", -1), 0);
  EXPECT_EQ(ini.readString(u"DRIVE HDR", u"Archive Disk"),
            QString::fromStdString(target.path().string()) + "/");
  EXPECT_EQ(ini.readString(u"DRIVE HDR", u"Archive File"), kArchiveAtMoment);

  // An older record of another disk stays; Disk0 is replaced whole by a shorter list.
  common::IniFile(df.path() / "Archive.ini").writeString(u"Disk1", u"1", u"Old.dbf");
  // Two files go and the Archive.ini of the first run now counts as data: 7 - 2 + 1 = 6. The two
  // remaining tables take keys 1 to 4, so Archive.ini is key 5 and key 7 must be gone.
  for (const char* f : {"Clients.dbf", "Clients.cdx"}) fs::remove(df.path() / f);
  ASSERT_EQ(run(aMoment().addSecs(1)).outcome, BackupResult::Outcome::kDone);
  const common::IniFile again(df.path() / "Archive.ini");
  EXPECT_EQ(again.readInteger(u"Disk0", u"No of Files", -1), 6) << "Archive.ini itself is data";
  EXPECT_EQ(again.readString(u"Disk0", u"5"), "Archive.ini");
  EXPECT_FALSE(again.hasKey(u"Disk0", u"7"));
  EXPECT_EQ(again.readString(u"Disk1", u"1"), "Old.dbf");
}

// The old copy passed failed copies over and still recorded them: a full medium gave a backup
// that looked whole.
TEST_F(FolderBackupTest, AFailureAnywhereLeavesNoArchiveNoPartFileAndTheRecordAsItWas) {
  // A good run first, so that there is a record a failing run could spoil. The target is then
  // emptied, so whatever is found in it later was left by a failing run.
  ASSERT_EQ(run(aMoment().addSecs(-60)).outcome, BackupResult::Outcome::kDone);
  fs::remove_all(target.path());
  fs::create_directories(target.path());
  const std::string cdx = readBytes(df.path() / "CBAccDet.cdx");
  struct Case {
    const char* name;
    BackupFaults faults;
    const char* failedOn;  // empty: any file
    const char* reason;
  };
  // A write hook gets the offset and length of a write and returns an errno value, or 0 to let it
  // pass. In the first case 1000 bytes at offset 39500 would end at 40500, past 40000, and so fail
  // with ENOSPC.
  const Case cases[] = {
      {"medium full midway",
       {.write = [](uint64_t at, uint64_t n) { return at + n > 40000 ? ENOSPC : 0; }},
       "",
       "No space left on device"},
      {"medium pulled out",
       {.write = [](uint64_t at, uint64_t) { return at > 20000 ? EIO : 0; }},
       "",
       "Input/output error"},
      {"archive reads back different",
       {.beforeReadBack =
            [&cdx](const fs::path& part) {
              // The index files are stored: flip a byte in the middle of CBAccDet.cdx's copy.
              std::string bytes = readBytes(part);
              // The stored copy is the same bytes as the file on disk, so a plain search of the
              // archive finds it.
              const size_t at = bytes.find(cdx);
              ASSERT_NE(at, std::string::npos);
              // Flipping one bit keeps the length and the ZIP structure intact, so only the
              // checksum of this entry can tell the difference.
              bytes[at + cdx.size() / 2] ^= 0x01;
              writeBytes(part, bytes);
            }},
       "CBAccDet.cdx",
       "CRC error"},
      {"a file that cannot be read",
       {.write =
            [this](uint64_t, uint64_t) {
              // Gone by the time its turn comes, as a file the user may not read fails to open.
              fs::remove(df.path() / "MYOBCode.ini");
              // The write itself succeeds; the failure has to come from opening the missing file.
              // Later calls do no harm, as fs::remove on a missing path just returns false.
              return 0;
            }},
       "MYOBCode.ini",
       "No such file or directory"},
  };
  writeBytes(df.path() / "MYOBCode.ini", "[Codes]\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record = archiveIni();
    // The faults live only inside the lambda, so they are lifted before the checks below and
    // before the next case.
    const BackupResult r = [&] {
      ScopedBackupFaults faults(c.faults);
      return run();
    }();
    EXPECT_EQ(r.outcome, BackupResult::Outcome::kFailed);
    EXPECT_FALSE(r.failedOn.isEmpty());
    // failedOn must match exactly, while the reason need only contain the text, as the message may
    // say more around it.
    if (*c.failedOn) {
      EXPECT_EQ(r.failedOn, c.failedOn);
    }
    if (*c.reason) {
      EXPECT_TRUE(r.reason.contains(c.reason)) << r.reason.toStdString();
    }
    EXPECT_TRUE(namesIn(target.path()).empty()) << "no archive, no .part file";
    EXPECT_EQ(archiveIni(), record);
  }
}

TEST_F(FolderBackupTest, ATargetThatIsGoneFailsNamingTheArchiveAndChangesNothing) {
  fs::remove_all(target.path());
  const BackupResult r = run();
  EXPECT_EQ(r.outcome, BackupResult::Outcome::kFailed);
  EXPECT_EQ(r.failedOn, kArchiveAtMoment);
  EXPECT_EQ(r.reason, "No such file or directory");
  EXPECT_FALSE(fs::exists(df.path() / "Archive.ini"));
  fs::create_directories(target.path());  // for the fixture to remove
}

TEST_F(FolderBackupTest, ATableAnotherProcessHasOpenStopsTheRunBeforeAnythingIsWritten) {
  const std::string record = archiveIni();
  OtherProcessHolding other(df.path() / "CBActTr.dbf");
  // If the other process did not get hold of the table, the run would succeed and the failures
  // below would point to the wrong cause.
  ASSERT_TRUE(other.holding());
  const BackupResult r = run();
  EXPECT_EQ(r.outcome, BackupResult::Outcome::kFailed);
  EXPECT_EQ(r.failedOn, "CBActTr.dbf");
  EXPECT_EQ(r.reason, "The table is in use by another user.");
  EXPECT_TRUE(namesIn(target.path()).empty());
  EXPECT_EQ(archiveIni(), record);
}

TEST_F(FolderBackupTest, ATableTheEngineCannotOpenIsCopiedAsItIsAndNamed) {
  const std::string junk = "this is no table header, only text\r\n";
  writeBytes(df.path() / "Damaged.dbf", junk);
  const BackupResult r = run();
  ASSERT_EQ(r.outcome, BackupResult::Outcome::kDone) << r.reason.toStdString();
  // A table that does not open is no failure: the outcome stays kDone, and the name is passed on
  // in `unchecked` so the user can be told.
  EXPECT_EQ(r.unchecked, QStringList{"Damaged.dbf"});
  EXPECT_EQ(checkWithPython(r.archive, df.path()).substr(0, 3), "OK\n");
}

TEST_F(FolderBackupTest, ALinkOrSpecialFileStopsTheRunBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    const char* entry;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"link to a file", "images/logo.bmp",
       [](const fs::path& p) { fs::create_symlink("/etc/hostname", p); }},
      {"link to a folder", "elsewhere",
       [](const fs::path& p) { fs::create_directory_symlink("/tmp", p); }},
      {"named pipe", "pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = df.path() / c.entry;
    // "images" may not be there yet. For the entries at the top level the parent is the data
    // folder itself, and the call does nothing.
    fs::create_directories(p.parent_path());
    c.make(p);
    const BackupResult r = run();
    EXPECT_EQ(r.outcome, BackupResult::Outcome::kFailed);
    EXPECT_EQ(r.failedOn, c.entry);
    EXPECT_TRUE(namesIn(target.path()).empty());
    EXPECT_FALSE(fs::exists(df.path() / "Archive.ini"));
    // Removes the link or pipe, not what a link points to. Left in place, it would stop the next
    // case's run as well.
    fs::remove(p);
  }
}

TEST_F(FolderBackupTest, ASecondRunInTheSameSecondTakesTheNextNameAndReplacesNothing) {
  ASSERT_EQ(run().outcome, BackupResult::Outcome::kDone);
  // Kept to show that the second run, which has the same start moment and so the same first choice
  // of name, does not write over the first archive.
  const std::string first = readBytes(target.path() / kArchiveAtMoment);
  const BackupResult r = run();
  ASSERT_EQ(r.outcome, BackupResult::Outcome::kDone);
  EXPECT_EQ(r.archive.filename(), "TQXBackup-20240102-030405-2.zip");
  EXPECT_EQ(readBytes(target.path() / kArchiveAtMoment), first);
}

// Fixed: the archive of a killed run stayed in the target as "<name>.zip.part" for good.
TEST_F(FolderBackupTest, TheNextRunRemovesAKilledRunsPartAndKeepsOneARunHolds) {
  // The child gets a copy of unflushed output; emptying the buffers first keeps that text from
  // appearing twice.
  std::fflush(nullptr);
  const pid_t kid = ::fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    // SIGKILL cannot be caught, so no destructor or cleanup code runs in the child, and the
    // unfinished archive stays as a real crash would leave it.
    ScopedBackupFaults faults({.write = [](uint64_t at, uint64_t) {
      if (at > 20000) ::raise(SIGKILL);
      return 0;
    }});
    (void)run(aMoment().addSecs(-60));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(kid, &status, 0), kid);
  // A child that got through the backup would exit with 0 and fail here, so the test cannot pass
  // without a real kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed";
  EXPECT_EQ(namesIn(target.path()),
            std::vector<std::string>{"TQXBackup-20240102-030305.zip.part"});

  // A run still writing holds its part.
  const fs::path running = target.path() / "TQXBackup-20240102-030000.zip.part";
  writeBytes(running, "half an archive");
  const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // An flock belongs to the open file description, so it also conflicts with another open of the
  // file in this same process. LOCK_NB makes the test fail rather than hang if the lock is taken.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // This one run meets both kinds of part file. The killed child's lock went with its process, so
  // that part may go; the one locked here must stay.
  const BackupResult r = run();
  ::close(held);
  ASSERT_EQ(r.outcome, BackupResult::Outcome::kDone) << r.reason.toStdString();
  std::vector<std::string> names = namesIn(target.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TQXBackup-20240102-030000.zip.part",
                                             kArchiveAtMoment}));
}

// Fixed: a failed sync of the target folder after the rename was not told.
TEST_F(FolderBackupTest, AFailedSyncOfTheTargetAfterTheRenameIsToldAndTheArchiveKept) {
  const BackupResult r = [&] {
    ScopedBackupFaults faults({.syncFolder = [] { return EIO; }});
    return run();
  }();
  // The rename has already put the archive in place, so the run counts as done and the sync error
  // is reported beside the outcome, not as a failure.
  ASSERT_EQ(r.outcome, BackupResult::Outcome::kDone) << r.reason.toStdString();
  EXPECT_EQ(r.syncError, "The folder " + QString::fromStdString(target.path().string()) +
                             " could not be synced (Input/output error); after a power cut the "
                             "archive " + kArchiveAtMoment + " may be missing.");
  EXPECT_TRUE(fs::exists(target.path() / kArchiveAtMoment));
  EXPECT_EQ(run(aMoment().addSecs(1)).syncError, "");
}

TEST_F(FolderBackupTest, ATargetInsideTheDataFolderIsRefusedBeforeAnythingIsDone) {
  // The third path names the data folder again once its dots are resolved, so comparing the path
  // text alone would miss it.
  for (const fs::path& t : {df.path(), df.path() / "images", df.path() / "." / "x" / ".."}) {
    SCOPED_TRACE(t.string());
    fs::create_directories(t);
    // Built by hand because run() targets the other temporary folder.
    BackupRequest r;
    r.dataFolder = df.path();
    r.targetFolder = t;
    EXPECT_EQ(backupDataFolder(r).outcome, BackupResult::Outcome::kTargetInData);
  }
  EXPECT_FALSE(fs::exists(df.path() / "Archive.ini"));
}

TEST(FolderBackupPaths, InsideMeansTheFolderOrBelowItAfterLinksAndDots) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "data" / "sub");
  // "data2" begins with the same letters as "data" but is a sibling; a comparison by string prefix
  // would wrongly take it as inside.
  fs::create_directories(dir / "data2");
  fs::create_directory_symlink(dir / "data", dir / "alias");
  struct Case {
    fs::path folder;
    bool inside;
  };
  // "alias/sub" resolves to data/sub and is inside, while "data/.." resolves to the parent and is
  // not. A folder that contains the data folder also counts as outside.
  const Case cases[] = {
      {dir / "data", true},         {dir / "data" / "sub", true},
      {dir / "data/", true},        {dir / "alias" / "sub", true},
      {dir / "data" / "..", false}, {dir / "data2", false},
      {dir.path(), false},          {"/", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isInsideFolder(c.folder, dir / "data"), c.inside) << c.folder;
}

}  // namespace
}  // namespace tools
