// The journal's CRC: journals written before must still check, so the folded form must give the
// table form's value for every length and alignment, across the 64-byte and 16-byte steps and
// the tail bytes the tables take.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dbf/journal_format.h"

namespace dbf::journal {
namespace {

// One bit at a time, straight from the polynomial: shares nothing with either form under test.
uint32_t bitwise(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

TEST(JournalCrc, KnownValues) {
  const std::string check = "123456789";
  EXPECT_EQ(crc32(check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(crc32("", 0), 0u);
  const std::vector<uint8_t> zeros(4096, 0), ones(4096, 0xFF);
  EXPECT_EQ(crc32(zeros.data(), zeros.size()), bitwise(zeros.data(), zeros.size()));
  EXPECT_EQ(crc32(ones.data(), ones.size()), bitwise(ones.data(), ones.size()));
}

TEST(JournalCrc, EveryLengthAndAlignmentMatchesTheBitwiseForm) {
  std::mt19937 rng(22);
  std::vector<uint8_t> buf(2100 + 16);
  for (auto& b : buf) b = static_cast<uint8_t>(rng());
  for (size_t align = 0; align < 16; ++align)
    for (size_t n = 0; n <= 2100; n += (n < 300 ? 1 : 37)) {
      const uint8_t* p = buf.data() + align;
      const uint32_t want = bitwise(p, n);
      ASSERT_EQ(crc32(p, n), want) << "length " << n << ", offset " << align;
      ASSERT_EQ(crc32Portable(p, n), want) << "length " << n << ", offset " << align;
    }
}

}  // namespace
}  // namespace dbf::journal
