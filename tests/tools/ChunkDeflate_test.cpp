/*
 * Checks that a file deflated in chunks, with or without worker threads, comes out as one stream
 * that plain zlib can read. Sample data is written to disk, ChunkDeflater hands out pieces until
 * next() returns false, and the joined pieces are inflated and compared with the original. The
 * last test gives it a file shorter than promised.
 */
#include "tools/ChunkDeflate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <random>
#include <string>

#include "support/temp_dir.h"
#include "tools/backup_support.h"

namespace tools {
namespace {

using testing::writeBytes;

// What an ordinary inflater makes of a raw deflate stream; empty with *ok false when it fails or
// does not end where the stream says it ends.
std::string inflateAll(const std::string& deflated, bool* ok) {
  z_stream z{};
  // Negative window bits make zlib expect raw deflate data without header or checksum.
  inflateInit2(&z, -15);
  std::string out;
  char buf[1 << 16];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = uInt(deflated.size());
  int rc = Z_OK;
  // Each round empties the buffer into `out`. A stream cut short gives a code other than Z_OK once
  // no progress is possible, so the loop ends and *ok becomes false.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  }
  *ok = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return out;
}

// Text that repeats within and across chunks, with stretches of noise.
std::string sample(size_t n) {
  // The fixed seed gives the same bytes on each run.
  std::mt19937 rng(3);
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    if (rng() % 64 == 0) {
      for (int i = 0; i < 200 && s.size() < n; ++i) s += char(rng());
    } else {
      s += "CBActTr line " + std::to_string(rng() % 1000) + " amount 12.50 GST 1.63     ";
    }
  }
  // A text line may overshoot the requested size, so the end is cut to exactly n bytes.
  s.resize(n);
  return s;
}

TEST(ChunkDeflater, MakesOneStreamAnyInflaterReadsWhateverTheSizeAndThreads) {
  testsupport::TempDir dir;
  constexpr uint64_t kC = ChunkDeflater::kChunk;
  // The sizes sit around the chunk boundary: empty, one byte, exactly one chunk, one byte more,
  // and five chunks with a short sixth.
  for (uint64_t size : {uint64_t{0}, uint64_t{1}, kC, kC + 1, 5 * kC + 17}) {
    const std::string bytes = sample(size);
    writeBytes(dir / "f", bytes);
    for (unsigned threads : {0u, 3u}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(threads) + " threads");
      const int fd = ::open((dir / "f").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      std::string deflated;
      uint32_t crc = 0;
      uint64_t read = 0;
      {
        ChunkDeflater d(fd, size, threads);
        std::string_view piece;
        while (d.next(&piece)) deflated += piece;
        EXPECT_EQ(d.error(), 0);
        crc = d.crc();
        read = d.bytesRead();
      }
      ::close(fd);
      bool ok = false;
      EXPECT_TRUE(inflateAll(deflated, &ok) == bytes);
      EXPECT_TRUE(ok);
      EXPECT_EQ(read, size);
      EXPECT_EQ(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                    uInt(bytes.size()))));
      if (size > kC) {
        EXPECT_LT(deflated.size(), size / 3) << "it compresses";
      }
    }
  }
}

TEST(ChunkDeflater, AFileShorterThanItsSizeFailsAndEndsTheStream) {
  testsupport::TempDir dir;
  writeBytes(dir / "f", sample(3 * ChunkDeflater::kChunk));
  const int fd = ::open((dir / "f").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    ChunkDeflater d(fd, 4 * ChunkDeflater::kChunk, 2);
    std::string_view piece;
    int pieces = 0;
    while (d.next(&piece)) ++pieces;
    // The three chunks that exist are delivered before the missing fourth is reported.
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(d.error(), ENODATA);
    // Asking again after the failure still gives nothing.
    EXPECT_FALSE(d.next(&piece));
  }
  ::close(fd);
}

}  // namespace
}  // namespace tools
