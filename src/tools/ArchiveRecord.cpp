/*
 * Writes the backup record as one batch of ini changes, where the first failed write ends the
 * batch and its reason goes to *error.
 */
#include "tools/ArchiveRecord.h"

#include "common/folder_file.h"
#include "common/ini_file.h"

namespace tools {

bool writeArchiveRecord(const std::filesystem::path& dataFolder, const ArchiveRecord& record,
                        QString* error) {
  const QString name = QString::fromLatin1(kArchiveRecordName);
  // An existing file keeps its own spelling, so "ARCHIVE.INI" is updated rather than joined by a
  // second file.
  common::IniFile ini(
      common::findFileCaseBlind(dataFolder, name).value_or(dataFolder / kArchiveRecordName));
  const QString header = QStringLiteral("DRIVE HDR");
  const QString disk = QStringLiteral("Disk0");
  const bool ok = ini.writeAtOnce([&] {
    if (!ini.writeString(header, u"Archive Disk", record.disk) ||
        !ini.writeString(header, u"Archive File", record.file) ||
        !ini.writeInteger(header, u"NOOFDISKS", 0) ||
        !ini.writeString(header, u"Total required", QString::number(qulonglong(record.total))) ||
        !ini.eraseSection(disk))
      return false;
    // Keys count from 1, so files[0] is stored under "1"; the section was erased above.
    for (qsizetype i = 0; i < record.files.size(); ++i)
      if (!ini.writeString(disk, QString::number(i + 1), record.files[i])) return false;
    return ini.writeInteger(disk, u"No of Files", int(record.files.size()));
  });
  if (!ok) *error = ini.lastError();
  return ok;
}

}  // namespace tools
