#pragma once
// What the tools that rewrite tables share: a table file found in the data folder case-blind, and
// the one sentence a window shows for a table it could not hold or work on.

#include <QString>
#include <filesystem>
#include <optional>

namespace data {
class Error;
}

namespace tools {

// `folder`'s file `table` + ".dbf", any letter case; none when it is missing (or two spellings
// exist: then neither is taken).
[[nodiscard]] std::optional<std::filesystem::path> findTable(const std::filesystem::path& folder,
                                                             const QString& table);

// "<file> is in use by another user or program." when someone else has the table open, else the
// engine's reason (naming the file), for a window's reason line or an error box's details.
[[nodiscard]] QString tableFailure(const QString& file, const data::Error& e);

// "<file> is not in the data folder."
[[nodiscard]] QString missingTable(const QString& file);

}  // namespace tools
