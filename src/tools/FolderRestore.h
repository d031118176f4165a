#pragma once
// The restore of the whole data folder from one backup archive (FolderBackup.h), callable without
// a window: the restore window runs it, and so may anything else.
//
// At every moment, also after a crash or a power cut, the data folder is wholly the old one or
// wholly the restored one: the archive is unpacked beside it and the two folders are swapped in
// one step of the file system. A run, step by step (a refusal at any step leaves the data folder
// as it was, and no folder beside it that the run made):
//   1. The archive is checked against its manifest (RestoreArchive.h), nothing written yet.
//   2. The folder holding the data folder (links resolved) must take a swap in one step: the data
//      folder may not be a mount point, and the file system must exchange two folders; where it
//      cannot (network shares) the restore is refused: two renames would leave a moment with no
//      data folder, in which a starting program would make a new, empty one there.
//   3. There must be room there for the unpacked files.
//   4. Every table (.dbf) of the data folder is held alone (data/table_hold.h) until the end: a
//      table another process has open refuses the restore.
//   5. The archive is unpacked into "<data folder>.restore-<yyyyMMdd-HHmmss>" beside it, each
//      file checked and synced; a fault removes that folder again.
//   6. CBCntrl.dbf and every table of the schema unpacked must open with the engine.
//   7. The two folders are swapped (renameat2 RENAME_EXCHANGE) and their folder synced.
//   8. The old data, now under the staging name, is renamed to
//      "<data folder>.before-restore-<yyyyMMdd-HHmmss>" ("-2", "-3"... when taken), synced again.
//      It is kept: nothing removes a folder beside the data folder but the run's own staging
//      folder before the swap. A staging folder a killed run left is named on the reason line of
//      the next run and left to the user: it may hold the old data (a kill between 7 and 8).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "tools/RestoreArchive.h"

namespace tools {

struct RestoreRequest {
  std::filesystem::path dataFolder;
  std::filesystem::path archive;
  QDateTime started = QDateTime::currentDateTime();  // names the staging and the kept folder
  RestoreProgress progress;
};

struct RestoreResult {
  enum class Outcome {
    kDone,
    kSourceInData,  // the archive lies in the data folder or inside it: nothing was done
    kRefused,
  };
  Outcome outcome = Outcome::kRefused;
  // kRefused: why, in one line for the user. Either outcome: followed by the names of folders
  // earlier runs left beside the data folder, when there are any.
  QString reason;
  std::filesystem::path kept;  // kDone: the old data
  QStringList leftovers;       // staging folders of earlier runs found beside the data folder
};

// Runs one restore (the steps above).
[[nodiscard]] RestoreResult restoreDataFolder(const RestoreRequest& request);

// For tests: the faults every later run of this process meets. Borrowed; nullptr (the default)
// removes them.
void setRestoreFaults(const RestoreFaults* faults);

}  // namespace tools
