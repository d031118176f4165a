#pragma once
// Files that other programs name in any letter case ("logo.bmp", "Receipt.dbf", "License.txt")
// are found case-blind, since file names on this system are case-sensitive, by the one rule the
// storage engine keeps for tables: an exact match wins, and two other spellings of the name are
// an error rather than a guess.

#include <QString>
#include <filesystem>
#include <optional>

namespace common {

// The regular file in `folder` whose name equals `name` ignoring ASCII letter case. None when
// there is none, when two spellings exist besides the exact one, or when the folder cannot be
// read; *why (when given) then says which.
[[nodiscard]] std::optional<std::filesystem::path> findFileCaseBlind(
    const std::filesystem::path& folder, const QString& name, QString* why = nullptr);

}  // namespace common
