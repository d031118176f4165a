#pragma once
// ChunkDeflater: one file deflated (raw deflate, zlib level 1) on several threads, its compressed
// stream handed on in order, as pigz makes it. The file is cut into 2 MiB chunks; each is deflated
// on its own, primed with the 32 KiB before it as its dictionary and ended by a sync flush on a
// byte boundary, the last by the end of the stream. Concatenated they are one ordinary deflate
// stream, which any inflater reads as if one compressor had made it. The CRC-32 of the bytes read
// is worked out beside, chunk by chunk, and combined.
//
// The workers read with pread and run ahead of the caller by at most two chunks more than there
// are workers, so memory stays bounded (about twice a chunk's size for each chunk in flight)
// however large the file. They are private to one object and joined by its destructor; the caller
// uses the object from one thread.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tools {

class ChunkDeflater {
 public:
  // Deflates the first `size` bytes of `fd`, which must stay open while this object lives.
  // With `threads` 0 every chunk is deflated in the caller's thread as it is asked for. Throws
  // std::system_error when a thread cannot be started.
  ChunkDeflater(int fd, uint64_t size, unsigned threads);
  ~ChunkDeflater();
  ChunkDeflater(const ChunkDeflater&) = delete;
  ChunkDeflater& operator=(const ChunkDeflater&) = delete;

  // The next piece of the compressed stream in *out, valid until the next call. False at the
  // end of the stream and on a failure; error() tells them apart.
  bool next(std::string_view* out);
  // 0, or the errno value of the failure (ENODATA: the file was shorter than its size).
  [[nodiscard]] int error() const { return error_; }
  // Of the bytes handed on so far (every byte of the file once next() returned false with no
  // error).
  [[nodiscard]] uint32_t crc() const { return crc_; }
  [[nodiscard]] uint64_t bytesRead() const { return read_; }

  static constexpr uint64_t kChunk = uint64_t{2} << 20;

 private:
  struct Slot {
    std::vector<char> in;  // the dictionary, then the chunk
    std::string out;
    uint64_t length = 0;  // of the chunk
    uint32_t crc = 0;     // of the chunk
    int error = 0;
    bool ready = false;
  };

  // One compressor, kept for every chunk a thread deflates: setting one up costs a few hundred
  // KiB of fresh memory, a quarter of the work on a small chunk.
  struct Compressor;

  void work();
  void deflateChunk(uint64_t k, Slot& s, Compressor& c) const;
  void deflateInto(uint64_t k, Slot& s, Compressor& c) const;

  int fd_;
  uint64_t size_;
  uint64_t chunks_;
  std::vector<Slot> ring_;
  std::vector<std::thread> threads_;
  std::unique_ptr<Compressor> own_;  // the caller's, without threads
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t next_ = 0;      // the chunk the caller takes next
  uint64_t issued_ = 0;    // the chunk the next idle worker takes
  uint64_t released_ = 0;  // chunks whose slots are free again
  bool stop_ = false;
  bool holding_ = false;  // the caller still reads the slot of chunk next_ - 1

  int error_ = 0;
  uint32_t crc_;
  uint64_t read_ = 0;
};

}  // namespace tools
