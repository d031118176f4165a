#include "dbf/cdx_sort.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {

struct Item {
  uint64_t word;  // key bytes [offset, offset + 8) as a big-endian number, zero past the key
  uint32_t index;
};

uint64_t wordAt(const uint8_t* key, uint32_t len, uint32_t offset) {
  if (offset + 8 <= len) {
    uint64_t w;
    std::memcpy(&w, key + offset, 8);
    return __builtin_bswap64(w);
  }
  uint64_t w = 0;
  for (uint32_t b = 0; b < 8; ++b) w = (w << 8) | (offset + b < len ? key[offset + b] : 0);
  return w;
}

// Stable by word: items that tie keep their order.
void sortByWord(Item* items, size_t n, std::vector<Item>& scratch) {
  if (n < 256) {
    std::stable_sort(items, items + n,
                     [](const Item& a, const Item& b) { return a.word < b.word; });
    return;
  }
  // LSD radix sort, a byte a pass; a pass whose byte is the same for every item is skipped.
  size_t counts[8][256] = {};
  for (size_t i = 0; i < n; ++i)
    for (int b = 0; b < 8; ++b) ++counts[b][(items[i].word >> (8 * b)) & 0xFF];
  scratch.resize(n);
  Item* from = items;
  Item* to = scratch.data();
  for (int b = 0; b < 8; ++b) {
    size_t* c = counts[b];
    if (c[(items[0].word >> (8 * b)) & 0xFF] == n) continue;
    size_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      const size_t k = c[v];
      c[v] = sum;
      sum += k;
    }
    for (size_t i = 0; i < n; ++i) to[c[(from[i].word >> (8 * b)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != items) std::memcpy(items, from, n * sizeof(Item));
}

// Ranks items[0, n) whose keys agree on their first `offset` bytes, by the bytes from `offset`.
// REQUIRES: the items are in record order and their words hold the bytes at `offset`.
void rank(const uint8_t* keys, uint32_t len, Item* items, size_t n, uint32_t offset,
          std::vector<Item>& scratch) {
  sortByWord(items, n, scratch);
  const uint32_t next = offset + 8;
  if (next >= len) return;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && items[j].word == items[i].word) ++j;
    if (j - i > 1) {
      const uint8_t* first = keys + size_t{items[i].index} * len + next;
      bool allEqual = true;
      for (size_t k = i + 1; k < j && allEqual; ++k)
        allEqual = std::memcmp(keys + size_t{items[k].index} * len + next, first, len - next) == 0;
      if (!allEqual) {
        // The run is in record order (the sort is stable), as ranking it further requires.
        for (size_t k = i; k < j; ++k)
          items[k].word = wordAt(keys + size_t{items[k].index} * len, len, next);
        rank(keys, len, items + i, j - i, next, scratch);
      }
    }
    i = j;
  }
}

}  // namespace

void sortKeys(const uint8_t* keys, uint32_t len, size_t count, std::vector<uint32_t>* order) {
  std::vector<Item> items(count);
  for (size_t i = 0; i < count; ++i)
    items[i] = {wordAt(keys + i * len, len, 0), static_cast<uint32_t>(i)};
  std::vector<Item> scratch;
  rank(keys, len, items.data(), count, 0, scratch);
  order->resize(count);
  for (size_t i = 0; i < count; ++i) (*order)[i] = items[i].index;
}

}  // namespace dbf
