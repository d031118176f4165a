#include "tools/ToolTables.h"

#include "common/folder_file.h"
#include "data/error.h"

namespace tools {

std::optional<std::filesystem::path> findTable(const std::filesystem::path& folder,
                                               const QString& table) {
  return common::findFileCaseBlind(folder, table + QStringLiteral(".dbf"));
}

QString tableFailure(const QString& file, const data::Error& e) {
  if (e.isLocked()) return file + QStringLiteral(" is in use by another user or program.");
  // The engine's own words name the file and say what is wrong with it.
  if (!e.status().ok()) return QString::fromStdString(e.status().message());
  return e.message();
}

QString missingTable(const QString& file) {
  return file + QStringLiteral(" is not in the data folder.");
}

}  // namespace tools
