#pragma once
// A field's bytes as they stand in a record, read without the engine's decoder, and how a whole
// table is split for a pass over its records. Internal to the data layer (column_snapshot.cpp,
// record_pass.cpp).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace data::detail {

// A table is read in ranges of at least this many records, at most kMaxRanges at once.
inline constexpr uint32_t kRecordsPerRange = 16384;
inline constexpr unsigned kMaxRanges = 4;

// Records read at a time: about 256 KB, which stay in the processor's cache while used.
inline constexpr size_t kChunkBytes = 256 << 10;

inline uint64_t load8(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// The width of a character field's value without its trailing blanks, eight bytes at a time.
inline size_t textLength(const uint8_t* p, size_t n) {
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  while (n >= 8 && load8(p + n - 8) == kBlanks) n -= 8;
  while (n > 0 && p[n - 1] == ' ') --n;
  return n;
}

inline bool isAscii(const uint8_t* p, size_t n) {
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) high |= load8(p + i);
  for (; i < n; ++i) high |= p[i];
  return (high & 0x8080808080808080ull) == 0;
}

// A numeric field of the plain form "  -123.45" as SQL reads it; false for any other form
// (blank, a sign '+', blanks after it, more than 15 digits), which the engine then decodes.
// Digits over a power of ten are both exact in a double, so their quotient is the double nearest
// the decimal, as the engine's parse gives.
inline bool plainNumber(const uint8_t* p, size_t n, double* out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  const bool negative = i < n && p[i] == '-';
  if (negative) ++i;
  int64_t digits = 0;
  int count = 0, decimals = -1;
  for (; i < n; ++i) {
    const uint8_t c = p[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      ++count;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (count == 0 || count > 15) return false;
  double d = double(digits);
  if (decimals > 0) d /= kTens[decimals];
  *out = negative ? -d : d;
  return true;
}

}  // namespace data::detail
