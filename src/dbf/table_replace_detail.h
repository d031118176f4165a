#pragma once
// What the index rebuild (table_replace.cpp) and the pack (table_pack_beside.cpp) share of the
// replacement of a table's files: the steps a test observes, the folder's sync, the beside files,
// the roll-forward record (replace_format.h) and a reader of a table file's records in order.
// Internal to the engine.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/file.h"
#include "dbf/status.h"

namespace dbf::replace {

// Tells the test observer (table_replace.h) that `step` is reached.
void at(std::string_view step);

// fsync of the folder itself: renames, creations and removals in it made durable.
Status syncFolder(const std::filesystem::path& folder);
// fdatasync of the file at `path` (its written pages, through a descriptor of its own).
Status syncFile(const std::filesystem::path& path);
// Removes `path`; a file already gone is no error.
Status removeFile(const std::filesystem::path& path);
// Removes every beside file of `stem` in `folder` (replace_format.h), the first error returned.
Status removeBeside(const std::filesystem::path& folder, const std::string& stem);

struct Rename {
  std::string from, to;  // names in the folder
  std::string was;       // size and stamp of <to> as the record gives them; empty in version 1
};
// "<size>\t<stamp>" of the file at `path` now (replace_format.h).
Result<std::string> sizeAndStamp(const std::filesystem::path& path);
// Writes "<stem>.pack-commit" listing `renames`, each with its <to>'s size and stamp as they are
// now, syncs it and the folder (replace_format.h (1)). InvalidArgument when one is there already.
Status writeRecord(const std::filesystem::path& folder, const std::string& stem,
                   const std::vector<Rename>& renames);
// The renames in order, each observed as "renamed <to>", then the folder synced.
Status applyRenames(const std::filesystem::path& folder, const std::vector<Rename>& renames);

// Records 1..total of a table file read in order a few megabytes at a time, for an index build
// that asks for each record once, in order. The file must outlive the reader and not change.
class SequentialReader {
 public:
  SequentialReader(const File& file, uint32_t headerLength, uint32_t recordLength, uint32_t total)
      : file_(file),
        headerLength_(headerLength),
        recordLength_(recordLength),
        total_(total),
        perChunk_(std::max<uint32_t>(1, kChunkBytes / std::max<uint32_t>(recordLength, 1))) {}
  Status read(uint32_t recno, uint8_t* buf);

 private:
  static constexpr uint32_t kChunkBytes = 4u << 20;
  const File& file_;
  uint32_t headerLength_, recordLength_, total_, perChunk_;
  std::vector<uint8_t> chunk_;
  uint32_t first_ = 0, count_ = 0;
};

}  // namespace dbf::replace
