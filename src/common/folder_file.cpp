#include "common/folder_file.h"

#include "dbf/find_file.h"

namespace common {

std::optional<std::filesystem::path> findFileCaseBlind(const std::filesystem::path& folder,
                                                       const QString& name, QString* why) {
  auto found = dbf::findFileCaseBlind(folder, name.toStdString());
  if (found.ok()) return *found;
  if (why) *why = QString::fromStdString(found.status().message());
  return std::nullopt;
}

}  // namespace common
