#pragma once
// The backup of the whole data folder into one ZIP archive that any desktop opens, callable
// without a window: the backup window runs it, and so may anything else.
//
// A run, step by step (a failure at any step ends it, with nothing left in the target folder):
//   1. Saves a dead program left half done are undone (data/table_hold.h).
//   2. The folder is walked into a plan (BackupPlan.h): a link or special file ends the run
//      before anything is written.
//   3. Every .dbf file at the top of the folder is held alone until step 6 ends, so that no save
//      of this program tears the copy across files. A table another process of this program has
//      open ends the run before anything is written; one the engine cannot open for another
//      reason (damaged, unsupported) is copied as it is and named in `unchecked`.
//   4. The archive is written as "<name>.part" beside its final name (BackupArchive.h), synced with
//      its folder; the run holds its part (flock) until the end, and removes the parts of killed
//      runs, which nobody holds, from the target first.
//   5. It is read back from the medium and checked against its manifest.
//   6. It is renamed to "TQXBackup-yyyyMMdd-HHmmss.zip" without replacing anything: a name taken
//      already (two runs in one second) gets "-2", "-3" ... before ".zip". The folder is synced;
//      a failed sync is reported in `syncError`, the archive kept.
//   7. Archive.ini records the run (ArchiveRecord.h). A failure there is reported in
//      `recordError`; the archive stays, good.
//
// Programs of other makers do not see the holds of step 3: a table one of them writes meanwhile
// may still be torn.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>

#include "tools/BackupArchive.h"

namespace tools {

struct BackupRequest {
  std::filesystem::path dataFolder;
  std::filesystem::path targetFolder;
  QDateTime started = QDateTime::currentDateTime();  // names the archive, dates the manifest
  BackupProgress progress;
};

struct BackupResult {
  enum class Outcome {
    kDone,
    kTargetInData,  // the target is the data folder or inside it: nothing was done
    kFailed,
  };
  Outcome outcome = Outcome::kFailed;
  QString failedOn;  // kFailed: the file being handled, as named in the data folder, or the archive
  QString reason;    // kFailed: what went wrong
  std::filesystem::path archive;  // kDone: the archive written
  QStringList unchecked;          // tables copied as they are, not held (step 3)
  QStringList files;              // the archived files, in archive order
  uint64_t bytes = 0;             // their sizes added
  QString recordError;            // kDone: Archive.ini could not be written, and why
  QString syncError;  // kDone: the target folder could not be synced after the rename, and why
};

// True when `folder` is `dataFolder` or lies inside it, links and ".." resolved.
[[nodiscard]] bool isInsideFolder(const std::filesystem::path& folder,
                                  const std::filesystem::path& dataFolder);

// Runs one backup (the steps above).
[[nodiscard]] BackupResult backupDataFolder(const BackupRequest& request);

// For tests: the faults every later run of this process meets, as dbf::setFaultInjector does for
// the engine. Borrowed; nullptr (the default) removes them.
void setBackupFaults(const BackupFaults* faults);

}  // namespace tools
