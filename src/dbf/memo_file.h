#pragma once
// dbf::MemoFile: the memo file beside a table, FoxPro's FPT (VFP, FoxPro 2) or dBase III's DBT.
//
// FPT layout (integers BIG-endian):
//   0..3  next free block (u32)     6..7  block size in bytes (u16, VFP default 64; 0 read as 1)
//   rest of the 512-byte header: zero
//   A memo starts on a block boundary: type (u32: 0 picture, 1 text, 2 object), length (u32), then
//   the bytes, running over as many whole blocks as needed. Block n lies at n x block size.
// DBT (dBase III) layout: 512-byte blocks; bytes 0..3 of block 0 the next free block (u32 LE); a
//   memo runs from its block to the first 0x1A (written as 0x1A 0x1A).
//
// Invariants kept when writing:
//   (1) new memos go at max(next free, end of file rounded up to a block), so a header that lags
//       behind the file (a crashed writer, another program) never makes us overwrite a memo; a
//       header pointing past the end is Corruption (writing there could leave a 2 GB hole);
//   (2) the header's next free is written after the memo bytes it covers;
//   (3) a memo replaced in place never grows past the blocks it already had.
// No free list: space is reclaimed only by Table::pack, which rewrites the file compactly.
//
// Writers bracket changes with beginWrite()/endWrite(). In shared use beginWrite takes the memo
// lock byte (kMemoLockOffset) so two processes never hand out the same block, and re-reads the
// header; appends are buffered and written at endWrite or when the buffer fills.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbf/file.h"
#include "dbf/status.h"

namespace dbf {

enum class MemoFormat { kFpt, kDbt };

inline constexpr uint32_t kMemoHeaderSize = 512;
inline constexpr uint32_t kMemoTypePicture = 0;
inline constexpr uint32_t kMemoTypeText = 1;
inline constexpr uint32_t kMemoTypeObject = 2;
inline constexpr uint64_t kMemoLockOffset = 0x7FFFFFFE;

class MemoFile {
 public:
  // Opens and checks the header (Corruption when it is short or names an impossible block).
  static Result<std::unique_ptr<MemoFile>> open(const std::filesystem::path& path, OpenMode mode,
                                                MemoFormat format);
  // Creates an empty memo file. REQUIRES: blockSize >= 1 (FPT); DBT always uses 512.
  static Result<std::unique_ptr<MemoFile>> create(const std::filesystem::path& path,
                                                  MemoFormat format, uint32_t blockSize = 64);
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  File& file() { return *file_; }
  std::string name() const { return file_->name(); }
  uint32_t blockSize() const { return blockSize_; }
  MemoFormat format() const { return format_; }
  // In exclusive use no lock is taken by beginWrite.
  void setShared(bool shared) { shared_ = shared; }

  // The bytes of the memo at `block` into *data (replacing its contents); *type gets the FPT type
  // (1 for DBT). Corruption naming the file when the block is inside the header, past the end, or
  // its length runs past the end.
  Status read(uint32_t block, std::string* data, uint32_t* type = nullptr) const;

  // REQUIRES for append/replace/reset: between beginWrite() and endWrite(). Calls nest.
  Status beginWrite();
  Status endWrite();
  // Stores a new memo; *block gets its first block.
  Status append(uint32_t type, std::string_view data, uint32_t* block);
  // Overwrites the memo at `block` when the new bytes fit in its blocks, else appends; *newBlock
  // gets where it now lives.
  Status replace(uint32_t block, uint32_t type, std::string_view data, uint32_t* newBlock);
  // Empties the file to its header (zap).
  Status reset();
  // Moves the memos at `blocks` (0s and repeats ignored) to the front of the file in block order
  // and cuts the rest; (*moved)[old] gives each one's new block. REQUIRES: exclusive use, not
  // inside beginWrite(). Corruption, before anything is written, when two of them overlap or one
  // runs past the end of the file.
  Status compact(const std::vector<uint32_t>& blocks,
                 std::unordered_map<uint32_t, uint32_t>* moved);
  // Writes into `out`, an empty new file, this file's header and the memos at `blocks` (0s and
  // repeats ignored) in block order, back to back, with the next free block after them: what
  // compact() would leave, made beside rather than in place. (*moved)[old] gives each one's new
  // block. Corruption, before anything is written, as for compact(). This file is not changed.
  Status copyCompact(const std::vector<uint32_t>& blocks, File& out,
                     std::unordered_map<uint32_t, uint32_t>* moved) const;
  // Forgets cached bytes (another process may have written).
  void dropCache() const { cacheLen_ = 0; }

 private:
  MemoFile(std::unique_ptr<File> file, MemoFormat format, uint32_t blockSize);
  Status readHeaderNextFree(uint32_t* next) const;
  Status flushPending();
  Status readRange(uint64_t offset, size_t n, std::string* out) const;
  // The memos at `blocks` as compact() moves them: their first blocks in order, each once, and the
  // whole blocks each spans. Corruption when two overlap or one runs past the end of the file.
  Status spansOf(const std::vector<uint32_t>& blocks, std::vector<uint32_t>* sorted,
                 std::vector<uint64_t>* spans) const;
  uint32_t firstDataBlock() const { return (kMemoHeaderSize + blockSize_ - 1) / blockSize_; }

  std::unique_ptr<File> file_;
  MemoFormat format_;
  uint32_t blockSize_;
  bool shared_ = true;
  int writeDepth_ = 0;
  bool locked_ = false;
  uint64_t nextOffset_ = 0;     // where the next memo goes (block aligned)
  uint64_t pendingOffset_ = 0;  // file offset of pending_[0]
  std::string pending_;         // appended memos not yet written
  mutable std::vector<char> cache_;
  mutable uint64_t cacheOffset_ = 0;
  mutable size_t cacheLen_ = 0;
};

}  // namespace dbf
