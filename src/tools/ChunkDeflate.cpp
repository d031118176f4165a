/*
 * Workers claim chunk numbers in order under the mutex, deflate them into a ring of slots without
 * the lock, and mark each slot ready. next() takes the slots strictly by chunk number, so the
 * output is in order whichever worker finishes first. A slot goes back to the workers only on the
 * following call, because the caller's view points into it. Without threads, next() deflates into
 * a single slot itself.
 */
#include "tools/ChunkDeflate.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <exception>

namespace tools {

namespace {

constexpr uint64_t kWindow = 32 * 1024;  // deflate's history: what a chunk may refer back to

}  // namespace

struct ChunkDeflater::Compressor {
  z_stream z{};
  bool ok = false;
  Compressor() { ok = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~Compressor() {
    if (ok) deflateEnd(&z);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

ChunkDeflater::ChunkDeflater(int fd, uint64_t size, unsigned threads)
    : fd_(fd),
      size_(size),
      // An empty file is one empty chunk: the stream still needs its final block.
      chunks_(std::max<uint64_t>(1, (size + kChunk - 1) / kChunk)),
      crc_(uint32_t(crc32(0, nullptr, 0))) {
  // A chunk or two gains nothing from threads.
  if (chunks_ <= 2) threads = 0;
  ring_.resize(threads ? threads + 2 : 1);
  if (!threads) own_ = std::make_unique<Compressor>();
  for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { work(); });
}

ChunkDeflater::~ChunkDeflater() {
  {
    // Setting the flag under the mutex keeps a worker that has just tested it from missing the
    // wake-up.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void ChunkDeflater::work() {
  Compressor c;
  for (;;) {
    uint64_t k;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] {
        // Chunks in flight never exceed the ring, so no two share a slot and it can be filled
        // unlocked. With 4 threads the ring has 6 slots: chunk 6 reuses slot 0 and waits until
        // chunk 0 is released.
        return stop_ || (issued_ < chunks_ && issued_ < released_ + ring_.size());
      });
      if (stop_) return;
      k = issued_++;
    }
    Slot& s = ring_[k % ring_.size()];
    deflateChunk(k, s, c);
    {
      std::lock_guard lock(mutex_);
      s.ready = true;
    }
    changed_.notify_all();
  }
}

void ChunkDeflater::deflateChunk(uint64_t k, Slot& s, Compressor& c) const {
  // Runs on a worker or under a C callback: a failure is the slot's error, never an exception.
  try {
    deflateInto(k, s, c);
  } catch (const std::exception&) {
    s.error = ENOMEM;
  }
}

void ChunkDeflater::deflateInto(uint64_t k, Slot& s, Compressor& c) const {
  const uint64_t at = k * kChunk;
  const uint64_t dict = std::min(at, kWindow);
  // The inner min keeps the subtraction from wrapping. A 5 MiB file has 3 chunks, the last
  // starting at 4 MiB with length 1 MiB.
  s.length = std::min(kChunk, size_ - std::min(size_, at));
  s.error = 0;
  s.in.resize(dict + s.length);
  for (uint64_t got = 0; got < dict + s.length;) {
    const ssize_t n =
        ::pread(fd_, s.in.data() + got, dict + s.length - got, off_t(at - dict + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      s.error = n < 0 ? errno : ENODATA;
      return;
    }
    got += uint64_t(n);
  }
  auto* in = reinterpret_cast<Bytef*>(s.in.data());
  // The dictionary bytes are left out, as the previous chunk's CRC already covers them.
  s.crc = uint32_t(crc32(crc32(0, nullptr, 0), in + dict, uInt(s.length)));
  z_stream& z = c.z;
  if (!c.ok || deflateReset(&z) != Z_OK) {
    s.error = ENOMEM;
    return;
  }
  if (dict) deflateSetDictionary(&z, in, uInt(dict));
  s.out.resize(deflateBound(&z, uLong(s.length)) + 64);
  z.next_in = in + dict;
  z.avail_in = uInt(s.length);
  const bool last = k + 1 == chunks_;
  for (;;) {
    // The write position is worked out afresh on each pass, since growing the string may move its
    // buffer.
    z.next_out = reinterpret_cast<Bytef*>(s.out.data()) + z.total_out;
    z.avail_out = uInt(s.out.size() - z.total_out);
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A flush is done when it left room in the output; the end when the stream ended.
    if (last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      s.error = ENOMEM;
      break;
    }
    s.out.resize(s.out.size() * 2);
  }
  s.out.resize(z.total_out);
}

bool ChunkDeflater::next(std::string_view* out) {
  if (holding_) {
    {
      std::lock_guard lock(mutex_);
      // Cleared before the slot is released, or the caller could later take this old result for
      // the chunk that reuses the slot.
      ring_[(next_ - 1) % ring_.size()].ready = false;
      ++released_;
      holding_ = false;
    }
    changed_.notify_all();
  }
  if (error_ || next_ == chunks_) return false;
  Slot& s = ring_[next_ % ring_.size()];
  if (threads_.empty()) {
    deflateChunk(next_, s, *own_);
  } else {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&s] { return s.ready; });
  }
  ++next_;
  holding_ = true;
  if (s.error) {
    error_ = s.error;
    return false;
  }
  // Combining needs the chunks in file order and the length of the one appended.
  crc_ = uint32_t(crc32_combine(crc_, s.crc, z_off_t(s.length)));
  read_ += s.length;
  *out = s.out;
  return true;
}

}  // namespace tools
