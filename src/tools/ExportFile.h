#pragma once
// How an export file reaches the disk, in the data folder and on another drive: whole or not at
// all. A file is written beside its place under a temporary name, synced, and renamed over the
// old one only when complete, so that no reader (the import of another installation, another
// program) ever takes half a file, or an older file, for this run's.

#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

namespace tools {

// Called as lines are written: `done` of `total`; a `total` of 0 while rows are still being found.
using ExportProgress = std::function<void(int done, int total)>;

// Writes lines 0 .. count - 1, each `line(i)` followed by CR LF, in Windows-1252 (a character it
// cannot hold becomes "?"), to `path`. Returns the empty text on success. Otherwise returns why,
// naming the file, and leaves no file at `path`: an older one is removed too, so that it cannot
// pass for this run's.
[[nodiscard]] QString writeLinesFile(const std::filesystem::path& path, int count,
                                     const std::function<QString(int)>& line,
                                     const ExportProgress& progress = {});

// Removes `path` when it is there. Returns why it could not, naming the file; empty otherwise.
[[nodiscard]] QString removeStaleFile(const std::filesystem::path& path);

// Copies `files` into `folder` under their own names, replacing files of those names there. All
// are first copied under temporary names and synced; then renamed, the last of `files` first, so
// that the first one, which a reader takes as the sign of a new set, comes last. Returns the
// empty text on success. Otherwise returns why: a failure before the renames leaves none of the
// new files, a failure among them removes the ones already renamed.
[[nodiscard]] QString copyFilesTogether(const std::vector<std::filesystem::path>& files,
                                        const std::filesystem::path& folder);

}  // namespace tools
