#pragma once
// dbf::CdxNode: one 512-byte index node held decoded, with the codec between it and the page bytes.
// A leaf keeps its keys expanded (count x keyLen bytes); encodeNode() packs them again with the
// narrowest bit widths that hold the node's largest record number and the key length, as FoxPro
// does, but with entries of at least kMinEntryBytes in a leaf this engine has edited (see there).
// decodeNode() trusts nothing on the page: every count, width and tail is checked against the
// page bounds and the tag's key length, and damage is Corruption with the message's `where` prefix.
//
// A leaf can keep its packed size known (knowSize()): insert() and erase() then adjust it from the
// neighbours of the entry alone, so a change asks encodedSize() for a few bytes' work rather than a
// pass over the whole node. Code that edits keys or recnos directly calls forgetSize().

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/cdx_format.h"
#include "dbf/status.h"

namespace dbf {

// The least bytes an entry takes in a leaf whose entries this engine changed. Narrower entries are
// valid, but another xBase engine writing into the same file after us, which itself never writes
// fewer than three, broke its tree balancing on half-full leaves of two-byte entries; full leaves
// of two-byte entries (FoxPro's, or a build's) did not trouble it. So only a leaf a build packs
// full, or one read from the file and not changed since, is written narrower.
inline constexpr uint8_t kMinEntryBytes = 3;

struct CdxNode {
  uint32_t offset = 0;
  uint16_t attr = 0;
  uint32_t left = cdx::kNone;
  uint32_t right = cdx::kNone;
  uint32_t keyLen = 0;
  uint8_t pad = ' ';          // trailing-count pad of the owning tag
  std::vector<uint8_t> keys;  // count() * keyLen bytes, in order (1)
  std::vector<uint32_t>
      recnos;  // leaf: record numbers; interior: those of the child's last key (4)
  std::vector<uint32_t> children;  // interior only
  bool dirty = false;
  uint32_t dirtyAt = 0;    // while dirty, its place in the file's list of dirty nodes
  uint32_t cacheCost = 0;  // bytes the cache counts for this node
  // Shared mode: the page as on file when last read or written, so a save's journal need not
  // read it again before the page is rewritten; empty when not kept.
  std::vector<uint8_t> onFile;
  // Leaf, while sizeKnown: the summed key tails as packed with `pad`, and the largest recno.
  bool sizeKnown = false;
  uint32_t tails = 0;
  uint32_t maxRecno = 0;
  // Leaf: the least entry width it is packed with (kMinEntryBytes). A leaf read from the file keeps
  // at most the width it had there until its entries change, so rewriting its links never makes
  // it overflow; a build sets 1 on the leaves it packs full.
  uint8_t minEntryBytes = kMinEntryBytes;
  // Leaf, while patchable: `onFile` is encodeNode()'s own page of this node when it held
  // onFileCount entries, and only entries [editFrom, editTo) have changed since; those after the
  // window are the same entries moved by count() - onFileCount. encodeNode() then copies the rest
  // from `onFile` instead of packing every entry again, which a one-row save of many tags repeats
  // for each leaf it touches.
  bool patchable = false;
  bool edited = false;
  uint32_t onFileCount = 0;
  uint32_t editFrom = 0;
  uint32_t editTo = 0;

  bool leaf() const { return attr & cdx::kAttrLeaf; }
  bool root() const { return attr & cdx::kAttrRoot; }
  size_t count() const { return recnos.size(); }
  const uint8_t* key(size_t i) const { return keys.data() + i * keyLen; }
  uint8_t* key(size_t i) { return keys.data() + i * keyLen; }
  void insert(size_t i, const uint8_t* key, uint32_t recno, uint32_t child = 0);
  void erase(size_t i);
  // Moves entries [from, count()) to the end of `to`.
  void moveTail(size_t from, CdxNode& to);
  // Leaf: computes the packed size once, for insert() and erase() to keep current.
  void knowSize();
  void forgetSize() {
    sizeKnown = false;
    patchable = false;
  }
  // Leaf: `onFile` now holds encodeNode()'s page of the node as it stands.
  void wroteOnFile();
  // Leaf: the bytes entries [from, to) would need as a node of their own (an edited one, so with
  // entries of kMinEntryBytes at least).
  size_t packedSize(size_t from, size_t to) const;

 private:
  // Tail bytes entry i packs to (its key less the prefix shared with entry i-1 and the pad run).
  uint32_t tailOf(size_t i) const;
};

// Bytes the node needs on its page; a node fits when this is <= 512. Cheap for a leaf whose size
// is known (CdxNode::knowSize) and packed with its own pad.
size_t encodedSize(const CdxNode& node, uint8_t pad);
// Bytes `a` then `b` (nodes of one tag and kind) would need as one node: encodedSize of the two
// joined, worked out from their known sizes (a leaf's is made known) rather than by packing.
size_t mergedSize(CdxNode& a, CdxNode& b, uint8_t pad);
// Leaf key compression (2): the bytes `a` and `b` share at the start, and the run of `pad` bytes
// `k` ends with; both a word at a time.
inline size_t commonPrefix(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return i + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;  // little-endian
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}
inline size_t trailing(const uint8_t* k, size_t n, uint8_t pad) {
  size_t t = 0;
  const uint64_t pads = 0x0101010101010101ull * pad;
  while (t + 8 <= n) {
    uint64_t x;
    std::memcpy(&x, k + n - t - 8, 8);
    if (x != pads) return t + static_cast<size_t>(std::countl_zero(x ^ pads)) / 8;
    t += 8;
  }
  while (t < n && k[n - 1 - t] == pad) ++t;
  return t;
}

// For laying out many leaves at once: the tail bytes `key` packs to after `prev` (nullptr when it
// opens a leaf), and the bytes of each entry word in a leaf whose largest record number is maxRecno
// and whose entries take at least minBytes.
inline uint32_t leafTailBytes(const uint8_t* prev, const uint8_t* key, uint32_t keyLen,
                              uint8_t pad) {
  const size_t dup = prev ? commonPrefix(prev, key, keyLen) : 0;
  const size_t trail = std::min(trailing(key, keyLen, pad), keyLen - dup);
  return static_cast<uint32_t>(keyLen - dup - trail);
}
uint32_t leafEntryBytes(uint32_t maxRecno, uint32_t keyLen, uint8_t minBytes = kMinEntryBytes);
// REQUIRES: encodedSize(node, pad) <= 512. Writes the whole page; unused bytes are zero. The
// bytes are the same whether a patchable leaf is patched or packed afresh.
void encodeNode(const CdxNode& node, uint8_t pad, uint8_t* page);
Status decodeNode(const uint8_t* page, uint32_t offset, uint32_t keyLen, uint8_t pad, CdxNode* out,
                  const std::string& where);

// Copies within and between keys, most of them a few bytes: a library call or a `rep movs`, which
// the compiler makes of a memcpy of unknown length, costs more than moving the bytes.
inline void copyShort(uint8_t* d, const uint8_t* s, size_t n) {
  for (; n >= 8; n -= 8, d += 8, s += 8) {
    uint64_t w;
    std::memcpy(&w, s, 8);
    std::memcpy(d, &w, 8);
  }
  for (; n > 0; --n) *d++ = *s++;
}
inline void fillShort(uint8_t* d, uint8_t byte, size_t n) {
  const uint64_t w = 0x0101010101010101ull * byte;
  for (; n >= 8; n -= 8, d += 8) std::memcpy(d, &w, 8);
  for (; n > 0; --n) *d++ = byte;
}

// Compares two keys of one tag: memcmp of the key, then record number (1). The first eight bytes
// are compared as one big-endian word, which settles most comparisons of a descent.
inline int compareEntry(const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb,
                        uint32_t len) {
  size_t from = 0;
  if (len >= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    from = 8;
  }
  int c = std::memcmp(a + from, b + from, len - from);
  if (c != 0) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

}  // namespace dbf
