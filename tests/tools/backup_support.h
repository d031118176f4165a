#pragma once
// What the backup and restore tests share: files read and written whole, a folder's listing,
// Python's own ZIP reader over an archive, ZIP files read and made whole for archives of the
// tests' own, and a process of this program that keeps a table open.

#include <QDateTime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/BackupArchive.h"
#include "tools/RestoreArchive.h"

namespace tools::testing {

std::string readBytes(const std::filesystem::path& p);
void writeBytes(const std::filesystem::path& p, const std::string& bytes);

// Every regular file below `folder`, by its path relative to it ('/'), with its bytes.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder);
// The names directly in `folder`.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// What Python's zipfile makes of `archive`: "OK" when it opens, testzip() finds every CRC right
// and each entry holds the bytes of the file of that name below `folder` (the manifest aside),
// followed by one line per entry name in archive order; else the first fault.
std::string checkWithPython(const std::filesystem::path& archive,
                            const std::filesystem::path& folder);

// One entry of a ZIP file, for archives the tests make or change themselves.
struct ZipEntry {
  std::string name;
  std::string bytes;  // a link: its target
  bool link = false;  // a symbolic link, as a Unix archiver records one
};
// Every entry of the ZIP file `archive`, the manifest included, in archive order.
std::vector<ZipEntry> readZip(const std::filesystem::path& archive);
// Writes `entries` into a new ZIP file `archive`, deflated.
void writeZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries);
// The manifest a backup would write for `entries` (an entry named as the manifest is left out).
std::string manifestOf(const std::vector<ZipEntry>& entries);

// A moment the tests name their archives by.
inline QDateTime aMoment() { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); }
inline constexpr char kArchiveAtMoment[] = "TQXBackup-20240102-030405.zip";

// Another process of this program that has `table` open (shared) until this object dies.
class OtherProcessHolding {
 public:
  explicit OtherProcessHolding(const std::filesystem::path& table);
  ~OtherProcessHolding();
  OtherProcessHolding(const OtherProcessHolding&) = delete;
  OtherProcessHolding& operator=(const OtherProcessHolding&) = delete;
  [[nodiscard]] bool holding() const { return holding_; }

 private:
  int pid_ = -1;
  int release_ = -1;  // closing it lets the child go
  bool holding_ = false;
};

// Installs `faults` for every backup run while it lives.
class ScopedBackupFaults {
 public:
  explicit ScopedBackupFaults(BackupFaults faults);
  ~ScopedBackupFaults();
  ScopedBackupFaults(const ScopedBackupFaults&) = delete;
  ScopedBackupFaults& operator=(const ScopedBackupFaults&) = delete;

 private:
  BackupFaults faults_;
};

// Installs `faults` for every restore run while it lives.
class ScopedRestoreFaults {
 public:
  explicit ScopedRestoreFaults(RestoreFaults faults);
  ~ScopedRestoreFaults();
  ScopedRestoreFaults(const ScopedRestoreFaults&) = delete;
  ScopedRestoreFaults& operator=(const ScopedRestoreFaults&) = delete;

 private:
  RestoreFaults faults_;
};

}  // namespace tools::testing
