#pragma once
// clang-format off
// The layout of a CDX compound index file, shared by its reader and writer.
//
// Layout (all integers little-endian unless marked BE):
//   The file is a sequence of 512-byte pages; every pointer is a byte offset.
//   Bag header, offset 0, 1024 bytes: itself a tag header (below) whose root is the tag directory.
//     Bytes 8-11 (BE u32) are our change counter, bumped by every writer that flushes.
//   Tag header, 1024 bytes:
//     0x000 root u32 | 0x004 free list u32 (0 or 0xFFFFFFFF = none) | 0x008 reserved u32
//     0x00C key length u16 | 0x00E options u8 | 0x00F signature u8 (1)
//     0x1EE collation (5 bytes, zero = MACHINE) | 0x1F3 ignore case u8 | 0x1F6 descending u16 |
//     0x1F8 FOR pos u16 | 0x1FA FOR len u16 (with NUL) | 0x1FC key pos u16 |
//     0x1FE key len u16 (with NUL) | 0x200.. expression pool, key expression first.
//   Interior node, 512 bytes: attr u16, nkeys u16, left u32, right u32, then nkeys entries of
//     key[keylen] + recno (BE u32) + child offset (BE u32).
//   Leaf node, 512 bytes: attr u16, nkeys u16, left u32, right u32, free u16, recno mask u32,
//     dup mask u8, trail mask u8, recno bits u8, dup bits u8, trail bits u8, bytes per entry u8;
//     then nkeys packed entries (LE integer: recno | dup << recbits | trail << (recbits+dupbits));
//     the key tails are stored from the page end backwards in entry order.
//   The tag directory is a leaf tree of keylen 10 whose keys are tag names (upper case, blank
//   padded) and whose record numbers are the offsets of the tag headers.
//   Learnt from the published compact-index layout and from decoding files FoxPro wrote.
//
// Invariants (cited in code and tests as "(n)"):
//   (1) Keys of a tag are ordered by memcmp of the key bytes, then by ascending record number.
//   (2) A leaf's first entry has dup = 0; every entry has dup + trail <= keylen.
//   (3) A leaf's free field equals 512 - 24 - nkeys*bytes - sum of tail lengths.
//   (4) An interior entry holds the last key and record number of the subtree of its child.
//   (5) Nodes of one level are chained left/right in key order; the ends hold 0xFFFFFFFF.
//   (6) The root node has attr bit 0 set; leaves have attr bit 1 set. Bit 2 may be set by others
//       and means nothing to us.
//   (7) A nullable-key tag (option 0x02) has keys of base length + 1: 0x80 then the value, or all
//       zero bytes for a NULL, so NULLs sort first.
//   (8) Freed pages are chained through their first 4 bytes from the bag header's free-list
//       pointer.
//   (9) A candidate tag (option 0x04, which Visual FoxPro gives every primary and candidate key)
//       holds each key at most once, deleted records included; a write that would add a key it
//       already holds is refused before any byte is written.
//  (10) A UNIQUE tag (option 0x01) holds at most one entry per distinct key, each naming a record
//       that holds that key; the program that keeps it adds a key only with the first record to
//       bring it and does not look for another record when that one's key changes, so a key the
//       records hold may be missing until a rebuild.
// clang-format on

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dbf::cdx {

inline constexpr uint32_t kPageSize = 512;
inline constexpr uint32_t kHeaderSize = 1024;
inline constexpr uint32_t kMaxKeyLen = 240;
inline constexpr uint32_t kNone = 0xFFFFFFFF;
inline constexpr uint32_t kTagNameLen = 10;

inline constexpr uint32_t kLeafHeader = 24;
inline constexpr uint32_t kInteriorHeader = 12;
inline constexpr uint32_t kLeafSpace = kPageSize - kLeafHeader;          // 488
inline constexpr uint32_t kInteriorSpace = kPageSize - kInteriorHeader;  // 500

// Node attribute bits (6).
inline constexpr uint16_t kAttrRoot = 0x01;
inline constexpr uint16_t kAttrLeaf = 0x02;

// Tag header fields.
inline constexpr uint32_t kHdrRoot = 0x000;
inline constexpr uint32_t kHdrFree = 0x004;
inline constexpr uint32_t kHdrCounter = 0x008;  // BE, bag header only
inline constexpr uint32_t kHdrKeyLen = 0x00C;
inline constexpr uint32_t kHdrOptions = 0x00E;
inline constexpr uint32_t kHdrSignature = 0x00F;
// Collation name (all zero for MACHINE) and the ignore-case byte: keys of any other collation are
// not the raw field bytes, so such a tag cannot be kept here.
inline constexpr uint32_t kHdrCollation = 0x1EE;
inline constexpr uint32_t kHdrCollationLen = 5;
inline constexpr uint32_t kHdrIgnoreCase = 0x1F3;
inline constexpr uint32_t kHdrDescending = 0x1F6;
inline constexpr uint32_t kHdrForPos = 0x1F8;
inline constexpr uint32_t kHdrForLen = 0x1FA;
inline constexpr uint32_t kHdrKeyPos = 0x1FC;
inline constexpr uint32_t kHdrKeyExprLen = 0x1FE;
inline constexpr uint32_t kHdrExprPool = 0x200;

// Tag options.
inline constexpr uint8_t kOptUnique = 0x01;
inline constexpr uint8_t kOptNullable = 0x02;
inline constexpr uint8_t kOptCandidate = 0x04;
inline constexpr uint8_t kOptFor = 0x08;
inline constexpr uint8_t kOptCompact = 0x20;
inline constexpr uint8_t kOptCompound = 0x40;
inline constexpr uint8_t kOptBag = 0x80;

// CDX lock byte, held while a writer changes the file.
inline constexpr uint64_t kLockOffset = 0x7FFFFFFE;

inline uint16_t getLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t getBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void putLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void putLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void putBE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

}  // namespace dbf::cdx
