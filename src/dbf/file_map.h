#pragma once
// dbf::FileMap: the first bytes of a file mapped read-only, for walks that read a few fields of
// many records: they read those bytes in place instead of copying whole records out of the page
// cache, which on a wide table costs more than everything else a walk does.
//
// Another program may cut the file short while it is mapped (a rolled-back append, a pack that
// ignored our open lock); touching a page past the new end raises SIGBUS. Mapped bytes are
// therefore only touched inside FileMap::guard(), which turns that fault into a false return, so
// a reader falls back to read() and reports the short file as it always has. Writes made through
// any descriptor of the file show in the mapping at once (one page cache). One difference from a
// read stays: the bytes past the new end within its last page read as zeros, not as missing, so
// readers of records also check the delete flag (a record there reads with a flag of 0).
//
// Every page touched stays mapped, and counts in the process's resident memory, until release()
// or the unmapping: walks that touch much of a large table let go of it when they end.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dbf/status.h"

namespace dbf {

class File;

class FileMap {
 public:
  // Maps [0, length) of `file` (bytes past its end are mapped but must not be touched). IOError
  // when the system refuses (a file system without mappings) or the file's name now names another
  // file; callers then read as before. The mapping holds none of `file`'s locks.
  static Result<std::unique_ptr<FileMap>> map(const File& file, uint64_t length);
  // As map(), but one mapping per file (device and inode) for the whole process, reused while it
  // holds `length` bytes: a table opened again (a window opened again) maps nothing anew. The last
  // few mappings stay after their last user lets go.
  static Result<std::shared_ptr<const FileMap>> shared(const File& file, uint64_t length);

  ~FileMap();
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;

  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }

  // Lets go of the pages this process has touched through the mapping: they stop counting in its
  // resident memory, the page cache keeps them, and the next touch maps them in again (a minor
  // fault, far cheaper than a read from disk). The bytes seen do not change. Safe while others
  // read through the mapping; it only costs them those faults.
  void release() const;

  // Runs `work`, which touches mapped bytes; false when a page it touched was gone (work stops
  // where it was). REQUIRES: `work` allocates nothing, throws nothing and leaves no object whose
  // destructor matters: a fault leaves it without unwinding. One thread at a time per call, any
  // number of threads.
  template <class Work>
  bool guard(Work&& work) const;

 private:
  FileMap(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
  const uint8_t* data_;
  uint64_t size_;
};

namespace filemap_detail {
// The current thread's landing place for a fault in guarded work; null outside guard().
struct Landing;
bool runGuarded(void (*fn)(void*), void* arg);
}  // namespace filemap_detail

template <class Work>
bool FileMap::guard(Work&& work) const {
  return filemap_detail::runGuarded([](void* w) { (*static_cast<Work*>(w))(); },
                                    const_cast<void*>(static_cast<const void*>(&work)));
}

}  // namespace dbf
