/*
 * Backs up a filled data folder, restores it from the archive and checks that the folder ends up
 * either wholly restored or just as it was. fillAndBackUp() has to come first: it makes the
 * archive and remembers the files in `backedUp`, against which later states are compared. Damaged
 * archives are made by changing the entries of a good one, and failures by fault hooks or by child
 * processes that kill themselves at a chosen step. The names beside the data folder are compared
 * too, because the staging folder and the replaced folder live there.
 */
#include "tools/FolderRestore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "data/table_hold.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "support/read_only_user.h"
#include "support/temp_dir.h"
#include "tools/BackupManifest.h"
#include "tools/FolderBackup.h"
#include "tools/backup_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;
using Files = std::map<std::string, std::string>;

// The data folder's own name, then the fixed start moment of the fixture's restores, 2024-01-02
// 03:04:05.
constexpr char kKeptAtMoment[] = "data.before-restore-20240102-030405";

// The files below `folder` but the engine's save journals, which no backup holds.
Files dataFilesBelow(const fs::path& folder) {
  Files files = filesBelow(folder);
  // Saves made by this process can leave a journal in the folder; with it in the map, a correct
  // restore would look different from what was backed up.
  std::erase_if(files, [](const auto& f) { return data::isSaveJournalName(f.first); });
  return files;
}

// Sorted so that the result can be compared with a literal list whatever order the directory is
// read in.
std::vector<std::string> sortedNamesIn(const fs::path& folder) {
  std::vector<std::string> names = namesIn(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Every table at the top of `folder` opens with its index, as the program's start opens them.
void expectTablesOpen(const fs::path& folder) {
  int tables = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".dbf") continue;
    auto t = dbf::Table::open(e.path());
    EXPECT_TRUE(t.ok()) << e.path() << ": " << t.status().toString();
    ++tables;
  }
  // Without a count, a folder that had lost its tables would pass, as the loop would have nothing
  // to check.
  EXPECT_GT(tables, 10);
}

class FolderRestoreTest : public ::testing::Test {
 protected:
  // The folder filled with rows in several tables, a memo file, a picture, ini files and an
  // empty folder, then backed up.
  fs::path fillAndBackUp() {
    df.addRow("Clients", {{"CLICODE", "C1"}, {"COYCODE", "1"}, {"FULLNAME", "Ann Client"}});
    df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}, {"FULLCODE", "0-SALES"}});
    df.addRow("CBActTr", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}, {"AMOUNT", 12.5}});
    df.addRow("CBActTr", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}, {"AMOUNT", 7.25}});
    {
      auto made = dbf::Table::create(df.path() / "JobNotes.dbf",
                                     {{.name = "CODE", .type = 'C', .length = 10},
                                      {.name = "NOTE", .type = 'M', .length = 4}});
      // EXPECT rather than ASSERT, because an ASSERT returns without a value and does not compile
      // in a function that returns a path. The `if` below guards the dereference instead, and
      // callers test the returned path for empty.
      EXPECT_TRUE(made.ok()) << made.status().toString();
      if (made.ok()) {
        dbf::RecordBuilder row(**made);
        EXPECT_TRUE(row.set("NOTE", dbf::Value(std::string(3000, 'n'))).ok());
        EXPECT_TRUE((*made)->append(row).ok());
      }
    }
    writeBytes(df.path() / "InvComments.ini", "[101]\r\nComment=Deliver Monday\r\n");
    writeBytes(df.path() / "MYOBCode.ini", "[Codes]\r\nSALES=4-1000\r\n");
    writeBytes(df.path() / "images" / "logo.bmp", std::string("BM") + std::string(5000, '\x7f'));
    fs::create_directories(df.path() / "empty");
    // Taken after the last change and before the backup. The Archive.ini which that backup writes
    // is in neither this map nor the archive, so a restored folder must be without it.
    backedUp = dataFilesBelow(df.path());
    BackupRequest r;
    r.dataFolder = df.path();
    r.targetFolder = store.path();
    r.started = aMoment();
    const BackupResult done = backupDataFolder(r);
    EXPECT_EQ(done.outcome, BackupResult::Outcome::kDone)
        << done.failedOn.toStdString() << ": " << done.reason.toStdString();
    return done.archive;
  }

  // Uses the same start moment on each call, so a second restore in one test has to find another
  // name for the folder it replaces.
  RestoreResult restore(const fs::path& archive, const fs::path& into) {
    RestoreRequest r;
    r.dataFolder = into;
    r.archive = archive;
    r.started = aMoment();
    lastDone = lastTotal = 0;
    r.progress = [this](uint64_t done, uint64_t total) {
      EXPECT_GE(done, lastDone);
      EXPECT_LE(done, total);
      lastDone = done;
      // Kept as well as lastDone, so that a test can tell whether progress reached its own total.
      lastTotal = total;
    };
    return restoreDataFolder(r);
  }
  RestoreResult restore(const fs::path& archive) { return restore(archive, df.path()); }

  fs::path parent() const { return df.path().parent_path(); }

  testsupport::DataFolder df;
  testsupport::TempDir store;
  Files backedUp;  // the folder's files as the backup found them
  uint64_t lastDone = 0, lastTotal = 0;
};

// Changes the folder in three ways after the backup: a row more, a table less and a file more. The
// restore has to undo all three, while the kept folder has to show them all.
TEST_F(FolderRestoreTest, RestoresTheFolderAsBackedUpAndKeepsTheReplacedOneBesideIt) {
  const fs::path archive = fillAndBackUp();
  ASSERT_FALSE(archive.empty());
  df.addRow("CBActTr", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}, {"AMOUNT", 99.0}});
  fs::remove(df.path() / "CBNotes.dbf");
  fs::remove(df.path() / "CBNotes.cdx");
  writeBytes(df.path() / "added.txt", "made after the backup");
  // Uses filesBelow, journals included, because the replaced folder is expected to be moved aside
  // whole and not filtered.
  const Files changed = filesBelow(df.path());
  // Shared by a group: the restored folder and its files stay writable to it.
  fs::permissions(df.path(), fs::perms::owner_all | fs::perms::group_all);

  const RestoreResult r = restore(archive);
  ASSERT_EQ(r.outcome, RestoreResult::Outcome::kDone) << r.reason.toStdString();
  EXPECT_EQ(r.reason, "");
  EXPECT_EQ(r.kept, parent() / kKeptAtMoment);
  EXPECT_EQ(dataFilesBelow(df.path()), backedUp) << "every file as backed up, and no other";
  EXPECT_TRUE(fs::is_directory(df.path() / "empty"));
  using P = fs::perms;
  // The rights come from the folder being replaced: 0770 for the folder and its subfolder, and the
  // same without the execute bits, 0660, for a file.
  EXPECT_EQ(fs::status(df.path()).permissions(), P::owner_all | P::group_all);
  EXPECT_EQ(fs::status(df.path() / "images").permissions(), P::owner_all | P::group_all);
  EXPECT_EQ(fs::status(df.path() / "CBActTr.dbf").permissions(),
            P::owner_read | P::owner_write | P::group_read | P::group_write);
  EXPECT_EQ(filesBelow(r.kept), changed) << "the replaced folder whole, the added file with it";
  // The exact list also shows that no staging folder was left behind.
  EXPECT_EQ(sortedNamesIn(parent()), (std::vector<std::string>{"data", kKeptAtMoment, "home"}));
  EXPECT_GT(lastTotal, 0u);
  EXPECT_EQ(lastDone, lastTotal) << "progress ends at its total";
  expectTablesOpen(df.path());
  auto journal = dbf::Table::open(df.path() / "CBActTr.dbf", {.readOnly = true});
  ASSERT_TRUE(journal.ok());
  // Two rows were backed up; the third, with the amount 99.0, was added later and must be gone.
  EXPECT_EQ((*journal)->recordCount(), 2u);
  // Lets go of the table before the next restore swaps the folder that holds it.
  journal->reset();

  // A second run in the same second keeps the folder it replaces apart from the first one's.
  const RestoreResult again = restore(archive);
  ASSERT_EQ(again.outcome, RestoreResult::Outcome::kDone) << again.reason.toStdString();
  // What this run replaces is the result of the first restore, so the second kept folder equals
  // the backup, while the first one still holds the changed data.
  EXPECT_EQ(again.kept, parent() / (std::string(kKeptAtMoment) + "-2"));
  EXPECT_EQ(filesBelow(r.kept), changed);
  EXPECT_EQ(dataFilesBelow(again.kept), backedUp);
  EXPECT_EQ(dataFilesBelow(df.path()), backedUp);
}

// Each case: an archive (or a moment in the run) that must be refused with the data folder left
// byte for byte as it was and nothing beside it.
TEST_F(FolderRestoreTest, ARefusalSaysWhyAndLeavesTheDataFolderAndItsParentAsTheyWere) {
  const fs::path good = fillAndBackUp();
  ASSERT_FALSE(good.empty());
  const std::string goodBytes = readBytes(good);
  const std::vector<ZipEntry> entries = readZip(good);
  const std::string cdx = readBytes(df.path() / "CBAccDet.cdx");
  // The size that the disk-full message is expected to name, without the manifest. It is rounded
  // up to whole Kbytes: 1025 bytes give (1025 + 1023) / 1024 = 2.
  uint64_t unpacked = 0;
  for (const ZipEntry& e : entries)
    if (e.name != kManifestName) unpacked += e.bytes.size();

  // The archive's entries changed by `change`, with the manifest made for them afterwards
  // unless `keepManifest`.
  auto variant = [&](const std::function<void(std::vector<ZipEntry>&)>& change,
                     bool keepManifest = false) {
    // Works on a copy, so the cases do not affect each other. The manifest is normally made anew
    // after the change; otherwise the archive could be refused for not matching its list before
    // the check under test is reached. Cases about that very mismatch keep the old manifest.
    std::vector<ZipEntry> v = entries;
    change(v);
    if (!keepManifest)
      for (ZipEntry& e : v)
        if (e.name == kManifestName) e.bytes = manifestOf(v);
    return v;
  };
  auto without = [](const char* name) {
    return [name](std::vector<ZipEntry>& v) {
      std::erase_if(v, [name](const ZipEntry& e) { return e.name == name; });
    };
  };
  auto adding = [](ZipEntry extra) {
    // Goes in before the last entry, so that the manifest stays last, as it is in a real backup.
    return [extra](std::vector<ZipEntry>& v) { v.insert(v.end() - 1, extra); };
  };
  // The name in the message is that of the file each case writes, so the loop has to use case.zip
  // too.
  const QString damaged = QStringLiteral("The backup case.zip is damaged (");

  struct Case {
    const char* name;
    std::function<void(const fs::path& archive)> make;  // writes case.zip
    RestoreFaults faults;
    QString reason;
    // Set to false where the rest of the line depends on the engine's own message or on which file
    // was being read when the fault struck.
    bool whole = true;  // false: the line starts with `reason`
  };
  // These two return functions that own their data and write the archive only when the case's turn
  // comes, as all the cases share one path.
  auto bytes = [](std::string b) { return [b](const fs::path& p) { writeBytes(p, b); }; };
  auto zip = [](std::vector<ZipEntry> v) { return [v](const fs::path& p) { writeZip(p, v); }; };
  std::string flipped = goodBytes;
  // Changes one bit in the middle of the index file's data, so the ZIP structure still reads well
  // and the checksum alone gives it away.
  flipped[goodBytes.find(cdx) + cdx.size() / 2] ^= 0x04;  // index files are stored as they are
  // The newer manifest is made by replacing the first 11 characters: nine letters, a tab and the
  // version digit, which becomes 2. In the disk-full case the counter lives in the lambda, so five
  // writes pass and the sixth fails with ENOSPC.
  const Case cases[] = {
      {"a flipped byte inside an entry", bytes(flipped), {}, damaged + "bad CRC in CBAccDet.cdx)."},
      {"a truncated archive",
       bytes(goodBytes.substr(0, goodBytes.size() / 2)),
       {},
       damaged + "its end is missing)."},
      {"a ZIP that is no backup",
       zip({{"readme.txt", "hello"}}),
       {},
       "The file case.zip is not a backup of a data folder."},
      {"no ZIP at all",
       bytes("just some text\n"),
       {},
       "The file case.zip is not a backup of a data folder."},
      {"a backup without CBCntrl.dbf",
       zip(variant(without("CBCntrl.dbf"))),
       {},
       "The file case.zip is not a backup of a data folder."},
      {"an entry that climbs out",
       zip(variant(adding({"../x", "outside"}))),
       {},
       damaged + "unsafe entry name ../x)."},
      {"an entry at the root",
       zip(variant(adding({"/etc/x", "outside"}))),
       {},
       damaged + "unsafe entry name /etc/x)."},
      {"a link",
       zip(variant(adding({"images/link", "/etc/passwd", true}))),
       {},
       damaged + "the entry images/link is a link)."},
      {"a file the manifest lists missing",
       zip(variant(without("CBNotes.dbf"), true)),
       {},
       damaged + "CBNotes.dbf missing)."},
      {"a file the manifest does not list",
       zip(variant(adding({"more.txt", "x"}), true)),
       {},
       damaged + "more.txt is not in its list of files)."},
      {"a newer manifest",
       zip(variant([](std::vector<ZipEntry>& v) { v.back().bytes.replace(0, 11, "TQXBackup\t2"); },
                   true)),
       {},
       "The backup case.zip was made by a newer version of this program."},
      {"a table the engine cannot open",
       zip(variant([](std::vector<ZipEntry>& v) {
         // The manifest is made again for the changed bytes, so list and checksums agree with the
         // junk; only opening the table can show that it is not one.
         for (ZipEntry& e : v)
           if (e.name == "CBActTr.dbf") e.bytes = "no table header here";
       })),
       {},
       damaged + "CBActTr.dbf does not open: ",
       false},
      {"the medium pulled out midway",
       bytes(goodBytes),
       {.read = [&](uint64_t at, uint64_t) { return at > goodBytes.size() / 3 ? EIO : 0; }},
       damaged,
       false},
      {"the disk full midway",
       bytes(goodBytes),
       {.write = [n = 0](const std::string&, uint64_t) mutable { return ++n > 5 ? ENOSPC : 0; }},
       "Not enough space beside the data folder (" + QString::number((unpacked + 1023) / 1024) +
           " Kbytes)."},
      {"a file system that cannot swap two folders",
       bytes(goodBytes),
       {.exchange = [] { return EINVAL; }},
       "This data folder cannot be swapped in one step here (its file system cannot exchange "
       "two folders); restore it on the machine that holds the folder."},
      // Fixed: the check's folder stayed inside the staging folder and so in the restored one.
      {"a check folder that cannot be removed",
       bytes(goodBytes),
       {.removeFolder = [](const fs::path& f) { return f.filename() == ".swap-a" ? EBUSY : 0; }},
       "The folder " + QString::fromStdString(parent().string()) +
           " cannot be written (Device or resource busy)."},
  };

  // Taken after the backup, so the Archive.ini it wrote is part of what must stay unchanged.
  const Files before = filesBelow(df.path());
  const std::vector<std::string> beside = sortedNamesIn(parent());
  const fs::path archive = store.path() / "case.zip";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(archive);
    // The faults end with the lambda, before the folder is compared and the next case begins.
    const RestoreResult r = [&] {
      ScopedRestoreFaults faults(c.faults);
      return restore(archive);
    }();
    EXPECT_EQ(r.outcome, RestoreResult::Outcome::kRefused);
    if (c.whole)
      EXPECT_EQ(r.reason.toStdString(), c.reason.toStdString());
    else
      EXPECT_TRUE(r.reason.startsWith(c.reason)) << r.reason.toStdString();
    EXPECT_EQ(filesBelow(df.path()), before);
    EXPECT_EQ(sortedNamesIn(parent()), beside);
  }

  // The medium's fault is named with the file being read.
  {
    ScopedRestoreFaults faults(
        {.read = [&](uint64_t at, uint64_t) { return at > goodBytes.size() / 3 ? EIO : 0; }});
    // Which file is being read at a third of the archive depends on the sizes, so only the end of
    // the message is compared.
    EXPECT_TRUE(restore(good).reason.endsWith(" could not be read (Input/output error))."));
  }
  // A table another process has open.
  OtherProcessHolding other(df.path() / "CBActTr.dbf");
  // The archive used next is a good one, so the held table is the only ground for a refusal; the
  // hold must therefore be in place.
  ASSERT_TRUE(other.holding());
  const RestoreResult r = restore(good);
  EXPECT_EQ(r.outcome, RestoreResult::Outcome::kRefused);
  EXPECT_EQ(r.reason, "CBActTr.dbf is in use by another user or program.");
  EXPECT_EQ(filesBelow(df.path()), before);
  EXPECT_EQ(sortedNamesIn(parent()), beside);
}

// Fixed: a failed sync of the folder after the swap or the rename was not told.
TEST_F(FolderRestoreTest, AFailedSyncAfterTheSwapIsToldWithTheRestoreDone) {
  const fs::path archive = fillAndBackUp();
  ASSERT_FALSE(archive.empty());
  // A finished restore syncs the parent folder after the swap and again after the old folder gets
  // its kept name. Each round lets one of the two fail.
  for (const int failing : {1, 2}) {
    SCOPED_TRACE(failing == 1 ? "after the swap" : "after the rename");
    const RestoreResult r = [&] {
      // Counts the calls and fails only the one asked for: with `failing` at 2, the first call
      // returns 0 and the second EIO. Each round makes a new lambda, so the count starts again at
      // zero.
      ScopedRestoreFaults faults({.syncFolder = [failing, n = 0]() mutable {
        return ++n == failing ? EIO : 0;
      }});
      return restore(archive);
    }();
    // By now the restored data is in place, so the outcome stays kDone and the reason carries a
    // warning instead of a refusal.
    ASSERT_EQ(r.outcome, RestoreResult::Outcome::kDone) << r.reason.toStdString();
    EXPECT_TRUE(r.reason.startsWith("The data was restored, but the folder " +
                                    QString::fromStdString(parent().string()) +
                                    " could not be synced (Input/output error)"))
        << r.reason.toStdString();
    EXPECT_EQ(dataFilesBelow(df.path()), backedUp);
    EXPECT_FALSE(fs::exists(df.path() / ".swap-a"));
  }
}

TEST_F(FolderRestoreTest, AnArchiveInsideTheDataFolderIsRefusedBeforeAnythingIsDone) {
  const fs::path archive = fillAndBackUp();
  for (const fs::path& at : {df.path() / "x.zip", df.path() / "images" / "x.zip"}) {
    SCOPED_TRACE(at.string());
    fs::copy_file(archive, at);
    EXPECT_EQ(restore(at).outcome, RestoreResult::Outcome::kSourceInData);
  }
  // Neither a staging folder nor a kept folder may have appeared, which shows that the refusal
  // came before any work.
  EXPECT_EQ(sortedNamesIn(parent()), (std::vector<std::string>{"data", "home"}));
}

TEST_F(FolderRestoreTest, AFolderThatCannotBeSwappedInOneStepOrWrittenBesideIsRefusedFirst) {
  const fs::path archive = fillAndBackUp();
  // A mount point: its parent is another file system.
  struct stat shm {
  }, dev{};
  // Different device numbers mean that /dev/shm is a file system of its own. Where it is not, this
  // part is passed over.
  if (::stat("/dev/shm", &shm) == 0 && ::stat("/dev", &dev) == 0 && shm.st_dev != dev.st_dev) {
    // Staging would take place in the parent, here /dev itself, so its listing has to be the same
    // before and after.
    const std::vector<std::string> before = sortedNamesIn("/dev");
    const RestoreResult r = restore(archive, "/dev/shm");
    EXPECT_EQ(r.reason,
              "This data folder cannot be swapped in one step here (it is a mount point); "
              "restore it on the machine that holds the folder.");
    EXPECT_EQ(sortedNamesIn("/dev"), before);
  }

  // A parent folder the user may not write to.
  fs::create_directories(parent() / "backups");
  // Placed below parent(), the folder handed to runAsReadOnlyUser, so the restore in there fails
  // over writing and not over reaching the archive.
  fs::copy_file(archive, parent() / "backups" / "b.zip");
  const Files before = filesBelow(df.path());
  const testsupport::ReadOnlyRun run = testsupport::runAsReadOnlyUser(parent(), [&] {
    const RestoreResult r = restore(parent() / "backups" / "b.zip");
    EXPECT_EQ(r.reason, QStringLiteral("The folder %1 cannot be written (Permission denied).")
                            .arg(QString::fromStdString(parent().string())));
  });
  // Where the change of user is not possible the rest is skipped with the reason given; the mount
  // point part above has been checked by then.
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_TRUE(run.passed) << run.why;
  EXPECT_EQ(filesBelow(df.path()), before);
  EXPECT_EQ(sortedNamesIn(parent()), (std::vector<std::string>{"backups", "data", "home"}));
}

// A run killed at each step leaves a data folder that opens, wholly the old one or wholly the
// restored one; the staging folder it leaves is named by the next run and kept.
TEST_F(FolderRestoreTest, KilledAtAnyStepTheFolderIsWhollyOldOrWhollyRestored) {
  const fs::path archive = fillAndBackUp();
  ASSERT_FALSE(archive.empty());
  // Pairs a step at which the process dies with the state the data folder must then be in.
  struct Case {
    RestoreStep step;
    bool restored;  // the data folder is the restored one afterwards
  };
  // The swap is the dividing line: a kill before it leaves the old data, a kill after it the
  // restored data. At kBeforeKeptName the old folder still bears the staging name.
  const Case cases[] = {
      {RestoreStep::kUnpacking, false},     {RestoreStep::kTableChecks, false},
      {RestoreStep::kBeforeSwap, false},    {RestoreStep::kAfterSwap, true},
      {RestoreStep::kBeforeKeptName, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("killed at step " + std::to_string(int(c.step)));
    // Made anew for each case, because the case before left its own folder restored and with a
    // staging folder beside it.
    testsupport::DataFolder other;  // a fresh template folder, the old data of this case
    const Files old = filesBelow(other.path());
    std::fflush(nullptr);
    const pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      // The hook is called with each step as the run reaches it and kills the child at the chosen
      // one, so no cleanup code gets to run.
      ScopedRestoreFaults faults({.step = [&c](RestoreStep s) {
        if (s == c.step) ::raise(SIGKILL);
      }});
      (void)restore(archive, other.path());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kid, &status, 0), kid);
    // A child that never reached the step would exit normally and be caught here, instead of
    // passing as a finished restore.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed";

    // The restored state is compared without save journals, which `backedUp` leaves out; the old
    // state must match in each file, journals included.
    if (c.restored)
      EXPECT_EQ(dataFilesBelow(other.path()), backedUp);
    else
      EXPECT_EQ(filesBelow(other.path()), old);
    expectTablesOpen(other.path());
    std::vector<std::string> beside = sortedNamesIn(other.path().parent_path());
    // The three are the data folder, the leftover and "home". Sorted, "data" comes before
    // "data.restore-" and "home" last, so the leftover is at index 1.
    ASSERT_EQ(beside.size(), 3u);
    EXPECT_TRUE(beside[1].starts_with("data.restore-")) << beside[1];
    const fs::path left = other.path().parent_path() / beside[1];
    if (c.restored) {
      // The swap exchanges the two folders, so after it the old data sits where the restored data
      // was prepared.
      EXPECT_EQ(filesBelow(left), old) << "the old data, under the staging name";
    }

    const RestoreResult next = restore(archive, other.path());
    ASSERT_EQ(next.outcome, RestoreResult::Outcome::kDone) << next.reason.toStdString();
    // The run succeeds, and the reason is used for a notice. The leftover may be the only copy of
    // the old data, so it is named and not deleted.
    EXPECT_EQ(next.reason, "A restore that did not finish left " +
                               QString::fromStdString(left.string()) +
                               " beside the data folder; it is kept as it is.");
    EXPECT_TRUE(fs::exists(left));
    EXPECT_EQ(dataFilesBelow(other.path()), backedUp);
  }
}

// These names come out of an archive and are joined to a folder path, so a name that leads out of
// the folder would write elsewhere.
TEST(RestoreEntryNames, OnlyPlainNamesBelowTheFolderAreSafe) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Judged by path parts: "a..b" is one ordinary part that merely contains dots, and the slash at
  // the end of "images/" marks a folder. "a/../../x" goes down one level and up two, and so ends
  // outside. "a//b" has an empty part and "./x" a dot part; both are refused although they would
  // stay inside.
  const Case cases[] = {
      {"CBCntrl.dbf", true}, {"images/logo.bmp", true},
      {"images/", true},     {"a..b", true},
      {"..", false},         {"../x", false},
      {"a/../../x", false},  {"/etc/x", false},
      {"a//b", false},       {"./x", false},
      {"", false},           {"/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSafeEntryName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace tools
