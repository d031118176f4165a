// The order a tag build and a batch give their keys: key bytes, then record order (1), checked
// against a plain stable sort on key shapes that tie in different ways.

#include "dbf/cdx_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>

namespace dbf {
namespace {

struct KeyShape {
  const char* name;
  uint32_t len;
  int alphabet;    // distinct bytes a key is made of
  uint32_t fixed;  // leading bytes every key shares
  size_t count;
};

const KeyShape kKeyShapes[] = {
    {"shorter than a word", 3, 4, 0, 5000},        {"one word exactly", 8, 3, 0, 5000},
    {"ties past the first word", 30, 2, 12, 5000}, {"ties past several words", 50, 2, 40, 3000},
    {"every key equal", 20, 1, 20, 3000},          {"few keys, below the radix size", 17, 3, 9, 40},
    {"longest keys", 240, 2, 230, 1000},
};

TEST(CdxSort, OrdersByKeyThenRecordOrder) {
  for (const KeyShape& s : kKeyShapes) {
    SCOPED_TRACE(s.name);
    std::mt19937 rng(s.len);
    std::vector<uint8_t> keys(s.count * s.len, ' ');
    for (size_t i = 0; i < s.count; ++i) {
      uint8_t* k = &keys[i * s.len];
      std::memset(k, 'K', s.fixed);
      // Blank tails of random length, as character keys have.
      const uint32_t used = s.fixed + static_cast<uint32_t>(rng() % (s.len - s.fixed + 1));
      for (uint32_t b = s.fixed; b < used; ++b)
        k[b] = static_cast<uint8_t>('A' + rng() % static_cast<uint32_t>(s.alphabet));
    }
    std::vector<uint32_t> want(s.count);
    std::iota(want.begin(), want.end(), 0u);
    std::stable_sort(want.begin(), want.end(), [&](uint32_t a, uint32_t b) {
      return std::memcmp(&keys[a * s.len], &keys[b * s.len], s.len) < 0;
    });
    std::vector<uint32_t> got;
    sortKeys(keys.data(), s.len, s.count, &got);
    EXPECT_EQ(got, want);
  }
}

TEST(CdxSort, NoKeysGiveAnEmptyOrder) {
  std::vector<uint32_t> got{7};
  sortKeys(nullptr, 10, 0, &got);
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace dbf
