#pragma once
// The ZIP side of a restore (libzip): a backup archive (FolderBackup.h) checked against its
// manifest before anything is written, then unpacked into a folder of its own. FolderRestore.h
// runs the two around them: the staging folder, the holds, the swap.
//
// Checking (open()): libzip opens the archive through a read source of ours, with its consistency
// checks (central directory against every local header). Then:
//   (1) the manifest, BackupManifest.h, is there and reads, in a format this program knows;
//   (2) it lists CBCntrl.dbf at the top of the folder: without it no data folder was backed up;
//   (3) every name is relative, holds no "." or ".." part and no empty one, and no entry is a
//       link or a special file, so nothing unpacked can land outside the folder it goes into;
//   (4) the archive's entries and the manifest's lines are the same names, once each, and a
//       file's central-directory size and CRC-32 are its line's.
// Nothing is written while checking.
//
// Unpacking (unpack()): every entry, in archive order, into an empty folder: folders made, files
// created new (never over anything, never through a link), their bytes read raw from the archive
// and inflated here, so that the CRC-32 and the size checked are of the very bytes written; a
// mismatch stops the unpacking. Each file's write-back is started every 16 MiB and waited for one
// step behind, so that the dirty pages stay few and the closing sync of the file is short; each
// file is synced before the next begins, and at the end every folder made, the deepest first.

#include <sys/types.h>

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "tools/BackupManifest.h"

namespace tools {

// The points of a restore run where a test may stop the process (FolderRestore.h).
enum class RestoreStep {
  kUnpacking,       // the first file of the staging folder is written and synced
  kTableChecks,     // everything is unpacked and synced; the tables are about to be opened
  kBeforeSwap,      // the tables of both folders are checked and held
  kAfterSwap,       // the folders were swapped; the parent folder is not synced yet
  kBeforeKeptName,  // the parent folder is synced; the old data still has the staging name
};

// Test doubles, after leveldb's ErrorEnv.
struct RestoreFaults {
  // Asked before each read of `length` bytes at `offset` of the archive: 0 lets it through, an
  // errno value fails it with that error (EIO: the medium was pulled out).
  std::function<int(uint64_t offset, uint64_t length)> read = {};
  // Asked before each write of `length` bytes into the unpacked file `name`: 0 or an errno value.
  std::function<int(const std::string& name, uint64_t length)> write = {};
  // Asked before each swap of two folders in one step, the check of the file system included: 0
  // lets it through, an errno value fails it (EINVAL: a file system that cannot swap).
  std::function<int()> exchange = {};
  // Called as the run passes each step.
  std::function<void(RestoreStep)> step = {};
  // Asked before each removal of a folder the check of the file system made: 0 or an errno value.
  std::function<int(const std::filesystem::path& folder)> removeFolder = {};
  // Asked before each sync of the folder beside the data folder after the swap and the rename:
  // 0 or an errno value.
  std::function<int()> syncFolder = {};
};

// How far the unpacking is: `done` of `total` units, a unit being a byte written, and each file
// made and synced counting as 256 KiB more.
using RestoreProgress = std::function<void(uint64_t done, uint64_t total)>;

// What stopped a check or the unpacking.
struct ArchiveFault {
  enum class Kind {
    kNone,
    kUnreadable,  // the archive file cannot be opened or read at all: `what` is the system's reason
    kNotBackup,   // a ZIP file, or none, that no backup of a data folder made
    kNewer,       // a backup made by a newer version of this program
    kDamaged,     // `what` names the fault: "bad CRC in CBActTr.dbf", "CBNotes.dbf missing"
    kCannotWrite,  // the unpacked folder could not be written: `err`, on `what` (a file name)
  };
  Kind kind = Kind::kNone;
  QString what;
  int err = 0;

  [[nodiscard]] bool ok() const { return kind == Kind::kNone; }
};

class ArchiveReader {
 public:
  // Reads nothing yet. `faults` is borrowed and must outlive the reader.
  ArchiveReader(std::filesystem::path archive, const RestoreFaults& faults);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Opens the archive and checks it, (1) to (4) above.
  [[nodiscard]] ArchiveFault open();

  // REQUIRES: open() succeeded.
  [[nodiscard]] const Manifest& manifest() const;
  // The files' sizes added: what the unpacked folder takes.
  [[nodiscard]] uint64_t bytes() const;

  // Unpacks every entry into `folder`, which exists and is empty: folders made with the
  // permission bits `mode`, files with its read and write bits (a data folder shared by a group
  // stays writable to the group). After a fault what was unpacked stays there, for the caller to
  // remove. REQUIRES: open() succeeded.
  [[nodiscard]] ArchiveFault unpack(const std::filesystem::path& folder, mode_t mode,
                                    const RestoreProgress& progress);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when `name` may be unpacked below a folder ((3) above): relative, no "", "." or ".." part;
// a folder's name ends in '/'.
[[nodiscard]] bool isSafeEntryName(std::string_view name);

}  // namespace tools
