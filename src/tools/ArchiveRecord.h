#pragma once
// The record of the last good backup, `Archive.ini` in the data folder (Windows-1252, as the
// other programs that read it expect):
//
//   [DRIVE HDR]
//   Archive Disk=<the target folder, ending in '/'>
//   Archive File=<the archive's name>
//   NOOFDISKS=0                 a backup is always one archive on one medium
//   Total required=<bytes>      the archived files' sizes added, 64-bit
//   [Disk0]
//   1=<first file>  ...  n=<last file>   the archived files in archive order (folders not
//   No of Files=<n>                      listed); names relative to the data folder
//
// Written only after an archive was read back good, and in one step (IniFile::writeAtOnce): a
// failure leaves the record as it was. The section Disk0 is replaced whole (no key of a longer,
// earlier backup stays above n); every other line of the file stays as it was.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>

namespace tools {

inline constexpr char kArchiveRecordName[] = "Archive.ini";

struct ArchiveRecord {
  QString disk;       // the target folder
  QString file;       // the archive's name
  QStringList files;  // archive order
  uint64_t total = 0;
};

// Writes `record` into the data folder's Archive.ini (found case-blind, made when missing).
// False, with the reason for the user in *error, when it could not; the file is then unchanged.
bool writeArchiveRecord(const std::filesystem::path& dataFolder, const ArchiveRecord& record,
                        QString* error);

}  // namespace tools
