#pragma once
// The manifest of a backup archive: the entry "TQXBackup.txt", last in every archive the backup
// writes (FolderBackup.h). It says what the archive must hold; the backup checks the archive
// against it before the archive gets its name, and the restore reads it to know what to take.
//
// Layout: UTF-8 text, each line ending in CR LF (a reader takes LF alone too), fields separated
// by one TAB:
//
//   TQXBackup<TAB>1                     the format version; a reader refuses a higher one
//   Date<TAB>2024-05-01 14:03:09        when the run began, local time
//   Folder<TAB>/home/me/fieldwise/data  the data folder that was backed up
//   then one line per entry of the archive but the manifest, in archive order:
//   F<TAB>size<TAB>crc<TAB>name         a file: its size in bytes (decimal) and its CRC-32 (eight
//                                       lower-case hex digits, the ZIP entry's own checksum)
//   D<TAB>name                          a folder (an empty one would otherwise be lost)
//
// Names are the archive's entry names: paths relative to the data folder, parts joined by '/', a
// folder's ending in '/'. They are the file system's bytes (UTF-8 on any machine set up as usual);
// in the manifest '%', TAB, CR, LF, the other bytes below 0x20 and 0x7F are written as '%' and two
// upper-case hex digits, so that every name fits on its line. The Folder line is written the
// same way.
//
// Invariants (cited by the backup and its tests):
//   (1) Every entry of the archive but the manifest has exactly one line, and every line names
//       exactly one entry, in archive order.
//   (2) A file's bytes in the archive have its line's size and CRC-32.
//   (3) The manifest is the archive's last entry. Before it come the tables of the backup's own
//       order (BackupPlan.h), each .dbf file followed by its .cdx file, then every other file and
//       folder in the order of their names.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr char kManifestName[] = "TQXBackup.txt";
inline constexpr int kManifestVersion = 1;

struct ManifestEntry {
  std::string name;  // the entry name, bytes as in the archive
  bool folder = false;
  uint64_t size = 0;  // files only
  uint32_t crc = 0;   // files only

  bool operator==(const ManifestEntry&) const = default;
};

struct Manifest {
  int version = kManifestVersion;
  QDateTime date;
  std::string folder;  // the data folder, bytes as the file system gives them
  std::vector<ManifestEntry> entries;
};

// The manifest's text.
[[nodiscard]] std::string writeManifest(const Manifest& m);

// The manifest read from `text`; nothing, with the reason in *why, when a line does not read or
// the version is higher than this program writes.
[[nodiscard]] std::optional<Manifest> readManifest(std::string_view text, QString* why = nullptr);

}  // namespace tools
