#pragma once
// Case-blind file lookup. Data folders come from Windows, where `CBBnkTr.DBF`, `calls.FPT` and
// `voltarospl.dbf` are all found by any spelling; every lookup of a table, memo or index file goes
// through here so that the engine behaves the same on a case-sensitive file system.

#include <filesystem>
#include <string>
#include <string_view>

#include "dbf/status.h"

namespace dbf {

// The path of the file in `dir` whose name equals `name` ignoring ASCII case. An exact match wins;
// otherwise NotFound when none matches and InvalidArgument naming both when two spellings exist
// (opening either could be the wrong file).
Result<std::filesystem::path> findFileCaseBlind(const std::filesystem::path& dir,
                                                std::string_view name);

// The companion of `table` with extension `ext` (".fpt", ".cdx", ".dbt"), found case-blind beside
// it. NotFound when there is none.
Result<std::filesystem::path> findCompanion(const std::filesystem::path& table,
                                            std::string_view ext);

// Why a table's file may not be written through `path`, for a message; empty when it may: a plain
// file, or a symbolic link to another plain file of the same folder that is no link itself (folders
// shared with FoxPro may hold lower-case links to their files). Those are the only links the undo
// of a dead program's save follows (journal.h), so a save written through any other could not be
// undone after a crash.
std::string linkRefusal(const std::filesystem::path& path);

// The path to create a companion at: the table's stem plus `ext` in the case of the table's own
// extension (`ORDERS.DBF` -> `ORDERS.FPT`, `calls.dbf` -> `calls.fpt`).
std::filesystem::path companionPathFor(const std::filesystem::path& table, std::string_view ext);

}  // namespace dbf
