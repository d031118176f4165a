#pragma once
// The ZIP side of a backup (libzip): writing a plan's files into one archive through a write
// source of our own, and reading the archive back against its manifest. FolderBackup.h runs the
// two around them: the name, the holds, the rename, the record.
//
// Writing: every file is streamed, never held whole. Index files (.cdx) are stored: deflating
// them gave little and cost most of the time. Every other file is deflated at level 1 here, in
// chunks on several threads (ChunkDeflate.h), and handed to libzip compressed, with its CRC-32,
// for it to copy; libzip writes entries past 4 GiB as ZIP64. The write source buffers 1 MiB,
// starts the write-back of each 16 MiB as it goes (so the closing sync has little left), and at
// the end syncs the file and its folder. Each file's CRC-32 and size are taken from the bytes read
// and go into the manifest, the last entry, made once every file has been read
// (BackupManifest.h).
//
// Reading back: the archive's cached pages are dropped first, so its bytes come from the medium;
// then libzip opens it with its consistency checks, and every entry is read to its end: a file's
// central-directory size and CRC-32 must be the manifest's, and libzip checks the bytes read
// against that CRC-32 at the entry's end; the manifest must be the text written.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/BackupManifest.h"
#include "tools/BackupPlan.h"

namespace tools {

// Test doubles for the medium, after leveldb's ErrorEnv.
struct BackupFaults {
  // Asked before each write of `length` bytes at `offset` of the archive: 0 lets it through, an
  // errno value fails it with that error (ENOSPC: the medium is full, EIO: it was pulled out).
  std::function<int(uint64_t offset, uint64_t length)> write = {};
  // Called once the archive is written and synced, before it is read back.
  std::function<void(const std::filesystem::path& archive)> beforeReadBack = {};
  // Asked before the sync of the target folder after the archive's rename: 0 or an errno value.
  std::function<int()> syncFolder = {};
};

// How far the run is: `done` of `total` units, the units being bytes read from the data folder
// while writing and bytes read back while checking (so `total` is twice the folder's bytes).
using BackupProgress = std::function<void(uint64_t done, uint64_t total)>;

struct ArchiveStep {
  bool ok = true;
  std::string failedOn;  // the entry being handled when it failed; empty: the archive itself
  QString reason;        // what went wrong, in the system's or libzip's words
};

// Writes the entries of `plan` and then the manifest into `fd`, an empty file open for writing
// at `path`, and syncs it and its folder. `manifest` comes with its date and folder and leaves
// with every entry. REQUIRES: `fd` stays open until the call returns; the caller removes the
// file after a failure.
[[nodiscard]] ArchiveStep writeArchive(int fd, const std::filesystem::path& path,
                                       const BackupPlan& plan, Manifest* manifest,
                                       const BackupFaults& faults, const BackupProgress& progress);

// Reads the archive at `path` back and checks it against `manifest` (invariants (1) to (3) of
// BackupManifest.h). Progress goes on from the plan's bytes to twice them.
[[nodiscard]] ArchiveStep verifyArchive(const std::filesystem::path& path, const Manifest& manifest,
                                        uint64_t planBytes, const BackupProgress& progress);

}  // namespace tools
