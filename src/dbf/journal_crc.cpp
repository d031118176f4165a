// The journal's CRC-32 (IEEE, reflected, as zlib computes it). Every image a save writes is
// checksummed on the write path, some 7.5 KB for a row with fourteen tags, so where the CPU has a
// carry-less multiply the bulk of a buffer is folded 64 bytes a step with it; the table-driven form
// takes the rest, and all of it on other CPUs. Both give the same value for every input.

#include <array>
#include <cstddef>
#include <cstdint>

#include "dbf/journal_format.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dbf::journal {
namespace {

const std::array<std::array<uint32_t, 256>, 8>& crcTables() {
  static const std::array<std::array<uint32_t, 256>, 8> table = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  return table;
}

// Eight bytes a step (slicing-by-8) over the running register `c`.
uint32_t sliced(uint32_t c, const uint8_t* p, size_t n) {
  const auto& table = crcTables();
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t lo =
        c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    c = table[7][lo & 0xFF] ^ table[6][(lo >> 8) & 0xFF] ^ table[5][(lo >> 16) & 0xFF] ^
        table[4][lo >> 24] ^ table[3][p[4]] ^ table[2][p[5]] ^ table[1][p[6]] ^ table[0][p[7]];
  }
  for (; n > 0; --n, ++p) c = table[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)

// The constants are powers of x modulo the polynomial, bit-reflected and shifted left by one, as
// folding in the reflected domain needs: x^(4*128+32) and x^(4*128-32) to fold 512 bits ahead,
// x^(128+32) and x^(128-32) to fold 128, x^64 for the last 64 bits, then the Barrett pair
// (floor(x^64 / P) and P itself) to reduce 64 bits to 32.
constexpr int64_t kFold512Lo = 0x154442bd4, kFold512Hi = 0x1c6e41596;
constexpr int64_t kFold128Lo = 0x1751997d0, kFold128Hi = 0x0ccaa009e;
constexpr int64_t kFold64 = 0x163cd6124;
constexpr int64_t kPoly = 0x1db710641, kMu = 0x1f7011641;

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The running register after n bytes, n at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t folded(uint32_t c, const uint8_t* p, size_t n) {
  const __m128i k512 = _mm_set_epi64x(kFold512Hi, kFold512Lo);
  const __m128i k128 = _mm_set_epi64x(kFold128Hi, kFold128Lo);
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
  p += 64;
  n -= 64;
  for (; n >= 64; n -= 64, p += 64) {
    x0 = fold(x0, k512, load(p));
    x1 = fold(x1, k512, load(p + 16));
    x2 = fold(x2, k512, load(p + 32));
    x3 = fold(x3, k512, load(p + 48));
  }
  x0 = fold(x0, k128, x1);
  x0 = fold(x0, k128, x2);
  x0 = fold(x0, k128, x3);
  for (; n >= 16; n -= 16, p += 16) x0 = fold(x0, k128, load(p));
  // 128 bits to 64 (appending the 32 zero bits the register's width asks for), then to 32.
  x0 = _mm_xor_si128(_mm_srli_si128(x0, 8), _mm_clmulepi64_si128(k128, x0, 0x01));
  const __m128i high = _mm_srli_si128(x0, 4);
  x0 = _mm_xor_si128(
      _mm_clmulepi64_si128(_mm_and_si128(x0, low32), _mm_set_epi64x(0, kFold64), 0x00), high);
  const __m128i barrett = _mm_set_epi64x(kMu, kPoly);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x0, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x0), 1));
}

// Asked while statics are made, perhaps before the runtime has read the CPU's features itself.
const bool kHasClmul = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}();

#endif

}  // namespace

uint32_t crc32Portable(const void* data, size_t n) {
  return sliced(0xFFFFFFFFu, static_cast<const uint8_t*>(data), n) ^ 0xFFFFFFFFu;
}

uint32_t crc32(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t c = 0xFFFFFFFFu;
#if defined(__x86_64__)
  if (n >= 64 && kHasClmul) {
    const size_t body = n & ~size_t{15};
    c = folded(c, p, body);
    p += body;
    n -= body;
  }
#endif
  return sliced(c, p, n) ^ 0xFFFFFFFFu;
}

}  // namespace dbf::journal
