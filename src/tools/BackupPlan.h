#pragma once
// What a backup takes from the data folder, and in which order. Every regular file and every
// folder below it is taken, walked without following a link: a symbolic link or a special file
// (device, pipe, socket) anywhere stops the plan, since an archive that held what it points to
// could not be restored as the folder was. The save journals of the storage engine at the top of
// the folder are left out (data/table_hold.h): by the time the plan is made the dead ones are
// undone, and the others belong to saves that cannot touch a table the backup holds.
//
// Order (BackupManifest.h (3)): first the tables of the fixed order below, each as its .dbf file
// followed by its .cdx file where they exist, names matched case-blind; then every other entry by
// its name, case-blind, a folder before what it holds.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct PlannedEntry {
  std::string name;  // the entry name: relative, parts joined by '/', a folder's ends in '/'
  std::filesystem::path path;  // where it is
  bool folder = false;
  bool table = false;  // a .dbf file at the top of the folder: held alone for the whole run
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since 1970
};

struct BackupPlan {
  std::vector<PlannedEntry> entries;  // in archive order
  uint64_t bytes = 0;                 // the files' sizes added
};

// Why a plan could not be made: the entry that stops it (its name as in `entries`, or the folder's
// path when the folder itself cannot be read) and what is wrong with it.
struct PlanFault {
  QString name;
  QString reason;
};

// Walks `folder` into *plan. Nothing when the plan holds the whole folder, else what stops it.
[[nodiscard]] std::optional<PlanFault> planBackup(const std::filesystem::path& folder,
                                                  BackupPlan* plan);

// The fixed order of tables: the names, without extension, of the tables whose .dbf file
// `present` says is at the top of the folder. The project module's tables take their places only
// when TSLedger is present, and the two plant tables only when QNVPlant is too; otherwise they go
// with the rest, by name.
[[nodiscard]] std::vector<std::string> tableOrder(
    const std::function<bool(std::string_view table)>& present);

}  // namespace tools
