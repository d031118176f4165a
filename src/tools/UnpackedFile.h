#pragma once
// Writing one file of a restore's unpacked folder (RestoreArchive.h), and the folders around it.
// Past the page cache (O_DIRECT) where the file system allows it: the bytes reach the medium as
// they are written, from one buffer of the run, with no second copy in memory and little left for
// the closing sync, so the progress shown is the medium's. Elsewhere through the page cache, its
// write-back started every 16 MiB and waited for one step behind, so that at most two steps are
// dirty when the file is synced.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/RestoreArchive.h"

namespace tools {

// Direct writes are of whole blocks of this size, from a buffer aligned to it.
inline constexpr size_t kDirectBlock = 4096;

class UnpackedFile {
 public:
  // `buffer` (`size` bytes, a multiple of kDirectBlock, aligned to it) is borrowed for direct
  // writes; nullptr writes through the page cache. `faults` is borrowed too.
  UnpackedFile(std::string name, const RestoreFaults& faults, char* buffer, size_t size)
      : name_(std::move(name)), faults_(faults), buf_(buffer), bufSize_(size) {}
  ~UnpackedFile();
  UnpackedFile(const UnpackedFile&) = delete;
  UnpackedFile& operator=(const UnpackedFile&) = delete;

  // Creates `path` with the permission bits `mode`, never over anything nor through a link: 0 or
  // an errno value.
  int create(const std::filesystem::path& path, mode_t mode);

  // Writes `n` bytes at the end: 0 or an errno value.
  int write(const char* p, size_t n);

  // The rest written, its time set to `mtime` (0: left), its bytes and size on the medium: 0 or
  // an errno value.
  int finish(time_t mtime);

 private:
  int writeCached(const char* p, size_t n);

  std::string name_;
  const RestoreFaults& faults_;
  char* buf_;
  size_t bufSize_;
  int fd_ = -1;
  bool direct_ = false;
  size_t filled_ = 0;                  // direct: bytes in buf_ not written yet
  uint64_t written_ = 0;               // bytes written to the file
  uint64_t started_ = 0, waited_ = 0;  // cached: write-back started and waited for up to here
};

// Makes the folders of `name` below `root` that are not there yet, with the permission bits
// `mode`, noting each made in `made`: 0 or an errno value (EEXIST: a file is in the way).
int makeFolders(const std::filesystem::path& root, std::string_view name, mode_t mode,
                std::vector<std::filesystem::path>* made);

// Syncs the names in `folder`: 0 or an errno value.
int syncFolder(const std::filesystem::path& folder);

}  // namespace tools
