/*
 * Keeps one B-tree node in memory as parallel arrays of keys, record numbers and, in interior
 * nodes, child pointers, and converts it to and from its page. decodeNode expands a page into
 * full-length keys; insert, erase and moveTail edit the arrays; encodeNode packs them again. For
 * leaves, the edits keep running totals so that encodedSize and mergedSize can tell whether
 * entries fit without packing them, which must be settled before encodeNode is called. The edits
 * also keep a window of changed entries, which lets patchLeaf reuse most of the page held in
 * onFile; wroteOnFile starts a new window.
 */
#include "dbf/cdx_node.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace dbf {

using namespace cdx;

// Counts the key bytes a leaf stores for entry i: those neither shared with the key before nor
// trailing pads. With 6-byte keys, "ABD" after "ABC" (both blank padded) has dup 2, trail 3 and
// tail 1. Capping trail at what dup leaves keeps a repeated key, with dup 6, at tail 0 instead of
// counting its pads twice.
uint32_t CdxNode::tailOf(size_t i) const {
  const size_t dup = i == 0 ? 0 : commonPrefix(key(i - 1), key(i), keyLen);
  const size_t trail = std::min(trailing(key(i), keyLen, pad), keyLen - dup);
  return static_cast<uint32_t>(keyLen - dup - trail);
}

// Makes the full pass that insert and erase then avoid by adjusting the totals. Interior nodes
// need none, as their entries have a fixed size.
void CdxNode::knowSize() {
  if (!leaf()) return;
  tails = 0;
  maxRecno = 0;
  for (size_t i = 0; i < count(); ++i) {
    tails += tailOf(i);
    maxRecno = std::max(maxRecno, recnos[i]);
  }
  sizeKnown = true;
}

// Puts the entry before the one now at i; i may equal count() to append. The caller picks i so
// that key order holds, as nothing here compares keys. `child` is ignored for a leaf.
void CdxNode::insert(size_t i, const uint8_t* k, uint32_t recno, uint32_t child) {
  const bool track = sizeKnown && leaf();
  // The entry now at i packs against its new neighbour afterwards.
  const uint32_t before = track && i < count() ? tailOf(i) : 0;
  keys.insert(keys.begin() + i * keyLen, k, k + keyLen);
  recnos.insert(recnos.begin() + i, recno);
  if (!leaf()) children.insert(children.begin() + i, child);
  minEntryBytes = kMinEntryBytes;
  if (track) {
    tails += tailOf(i) - before;
    // The follower now shares its prefix with the new key. Inserting "ABB" between "AAA" and "ABC"
    // adds a tail of 2 and cuts the tail of "ABC" from 2 to 1, so the total goes from 5 to 6.
    if (i + 1 < count()) tails += tailOf(i + 1);
    maxRecno = std::max(maxRecno, recno);
  }
  if (patchable) {
    // Indexes at and after `at` moved up one. The entry after the window is packed afresh too,
    // so an empty window still marks one entry; only an unedited node's can be moved.
    const uint32_t at = static_cast<uint32_t>(i);
    if (!edited) editFrom = editTo = at;
    edited = true;
    // The window is [editFrom, editTo) in current indexes. With [3,5), an insert at 4 gives [3,6);
    // one at 9 gives [3,10), taking in the untouched entries between.
    editTo = std::max(editTo > at ? editTo + 1 : editTo, at + 1);
    editFrom = std::min(editFrom, at);
  }
}

void CdxNode::erase(size_t i) {
  const bool track = sizeKnown && leaf();
  uint32_t before = 0;
  // Both the erased entry and its follower are taken out of the total, because the follower will
  // be measured against a different key.
  if (track) before = tailOf(i) + (i + 1 < count() ? tailOf(i + 1) : 0);
  const uint32_t gone = recnos[i];
  keys.erase(keys.begin() + i * keyLen, keys.begin() + (i + 1) * keyLen);
  recnos.erase(recnos.begin() + i);
  if (!leaf()) children.erase(children.begin() + i);
  minEntryBytes = kMinEntryBytes;
  if (track) {
    tails -= before;
    if (i < count()) tails += tailOf(i);
    // Only losing the highest record number forces a scan for the next highest.
    if (gone == maxRecno)
      maxRecno = recnos.empty() ? 0 : *std::max_element(recnos.begin(), recnos.end());
  }
  if (patchable) {
    const uint32_t at = static_cast<uint32_t>(i);
    if (!edited) editFrom = editTo = at;
    edited = true;
    // With [3,6), an erase at 4 gives [3,5). A first erase at 4 leaves the empty window [4,4), and
    // patchLeaf still packs the entry now at 4 afresh.
    editTo = std::max(editTo > at ? editTo - 1 : editTo, at);
    editFrom = std::min(editFrom, at);
  }
}

// Call it when onFile holds the page of the node as it now stands, since later patches copy
// unedited entries from there. Interior nodes are never patchable.
void CdxNode::wroteOnFile() {
  patchable = leaf() && onFile.size() == kPageSize;
  edited = false;
  onFileCount = editFrom = editTo = static_cast<uint32_t>(count());
}

// Appends entries [from, count()) to `to`, so whatever `to` already holds must sort before them.
void CdxNode::moveTail(size_t from, CdxNode& to) {
  to.keys.insert(to.keys.end(), keys.begin() + from * keyLen, keys.end());
  to.recnos.insert(to.recnos.end(), recnos.begin() + from, recnos.end());
  keys.resize(from * keyLen);
  recnos.resize(from);
  if (!leaf()) {
    to.children.insert(to.children.end(), children.begin() + from, children.end());
    children.resize(from);
  }
  // The first moved entry gets a new predecessor or none, and either maximum may change, so
  // neither node's totals can be carried over.
  forgetSize();
  to.forgetSize();
  minEntryBytes = to.minEntryBytes = kMinEntryBytes;
}

namespace {

struct Widths {
  unsigned recBits, dupBits, trailBits, bytes;
};

// Picks the smallest whole number of bytes that holds a record number and two counts of up to
// keyLen. For record 1000 and 10-byte keys that is 10 + 4 + 4 = 18 bits, so 3 bytes if minBytes
// allows, and the record number then gets 24 - 8 = 16 bits.
Widths widthsFor(uint32_t maxRec, uint32_t keyLen, uint8_t minBytes) {
  unsigned kb = std::bit_width(keyLen);
  unsigned rb = std::max(1u, static_cast<unsigned>(std::bit_width(maxRec)));
  unsigned bytes = std::max<unsigned>(minBytes, (rb + 2 * kb + 7) / 8);
  // Spare bits go to the record number, as FoxPro does: (10,3,3,2) for 4-byte keys.
  rb = std::min(32u, bytes * 8 - 2 * kb);
  return {rb, kb, kb, bytes};
}

Widths leafWidths(const CdxNode& n) {
  uint32_t maxRec = 0;
  for (uint32_t r : n.recnos) maxRec = std::max(maxRec, r);
  return widthsFor(maxRec, n.keyLen, n.minEntryBytes);
}

// dup and trail of entry i (2).
void compress(const CdxNode& n, size_t i, uint8_t pad, size_t* dup, size_t* trail) {
  const size_t len = n.keyLen;
  *dup = i == 0 ? 0 : commonPrefix(n.key(i - 1), n.key(i), len);
  *trail = std::min(trailing(n.key(i), len, pad), len - *dup);
}

}  // namespace

uint32_t leafEntryBytes(uint32_t maxRecno, uint32_t keyLen, uint8_t minBytes) {
  return widthsFor(maxRecno, keyLen, minBytes).bytes;
}

// The size entries [from, to) would take as a leaf of their own, found without building it. The
// entry width follows the highest record number in the range alone, so a part can have narrower
// entries than the whole leaf.
size_t CdxNode::packedSize(size_t from, size_t to) const {
  uint32_t maxRec = 0;
  size_t total = 0;
  for (size_t i = from; i < to; ++i) {
    maxRec = std::max(maxRec, recnos[i]);
    // The first entry shares no prefix (2).
    total +=
        i == from ? keyLen - std::min(trailing(key(i), keyLen, pad), size_t{keyLen}) : tailOf(i);
  }
  return kLeafHeader + (to - from) * widthsFor(maxRec, keyLen, kMinEntryBytes).bytes + total;
}

size_t encodedSize(const CdxNode& n, uint8_t pad) {
  if (!n.leaf()) return kInteriorHeader + n.count() * (n.keyLen + 8);
  // The running totals were counted with the node's own pad byte and are no use for another.
  if (n.sizeKnown && pad == n.pad)
    return kLeafHeader + n.count() * widthsFor(n.maxRecno, n.keyLen, n.minEntryBytes).bytes +
           n.tails;
  Widths w = leafWidths(n);
  size_t total = kLeafHeader + n.count() * w.bytes;
  for (size_t i = 0; i < n.count(); ++i) {
    size_t dup, trail;
    compress(n, i, pad, &dup, &trail);
    total += n.keyLen - dup - trail;
  }
  return total;
}

namespace {

// The tail bytes of entries [from, to) of an encoded leaf, read from their entry words alone.
size_t tailBytes(const uint8_t* page, size_t from, size_t to, const Widths& w, uint32_t keyLen) {
  const uint32_t dupMask = (1u << w.dupBits) - 1, trailMask = (1u << w.trailBits) - 1;
  // Shifting a 64-bit value by 64 is undefined, so 8-byte entries get their mask directly.
  const uint64_t wordMask = w.bytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * w.bytes)) - 1;
  const unsigned dupShift = w.recBits, trailShift = w.recBits + w.dupBits, bytes = w.bytes;
  // Eight-byte loads while they stay inside the page.
  const size_t fast = std::min<size_t>(to, (kPageSize - kLeafHeader - 8) / bytes + 1);
  size_t i = from, total = 0;
  const uint8_t* e = page + kLeafHeader + i * bytes;
  for (; i < fast; ++i, e += bytes) {
    uint64_t v;
    std::memcpy(&v, e, 8);
    v &= wordMask;
    total += keyLen - ((v >> dupShift) & dupMask) - ((v >> trailShift) & trailMask);
  }
  for (; i < to; ++i, e += bytes) {
    uint64_t v = 0;
    for (unsigned b = 0; b < bytes; ++b) v |= uint64_t(e[b]) << (8 * b);
    total += keyLen - ((v >> dupShift) & dupMask) - ((v >> trailShift) & trailMask);
  }
  return total;
}

// The record number takes the low bits, then dup, then trail, and the low byte goes first. With
// widths 10, 3, 3 and 2 bytes, record 5 with dup 2 and trail 1 is 0x2805, stored as 05 28.
void putEntry(uint8_t* entry, const Widths& w, uint32_t recno, size_t dup, size_t trail) {
  const uint64_t v =
      recno | (uint64_t(dup) << w.recBits) | (uint64_t(trail) << (w.recBits + w.dupBits));
  for (unsigned b = 0; b < w.bytes; ++b) entry[b] = static_cast<uint8_t>(v >> (8 * b));
}

// Builds a patchable leaf's page from its last page: entries before the edited window and their
// tails as they were, the window and the entry after it (whose prefix may now be shared with
// another key) packed afresh, and the rest moved as a block. False when the widths changed.
bool patchLeaf(const CdxNode& n, uint8_t pad, const Widths& w, uint8_t* page) {
  const uint8_t* old = n.onFile.data();
  const size_t count = n.count(), oldCount = n.onFileCount;
  // Old entry words are copied without being unpacked, which works only if the new page would use
  // the same widths. The remaining tests make sure that the window and the old count describe this
  // page.
  if (old[20] != w.recBits || old[21] != w.dupBits || old[22] != w.trailBits ||
      old[23] != w.bytes || getLE16(old + 2) != oldCount || n.editFrom > n.editTo ||
      n.editTo > count)
    return false;
  // One entry past the window is enough: the next one still follows the key it followed before, so
  // its dup holds. An unedited node has from and fresh both equal to count, and only its header is
  // written anew.
  const size_t from = n.editFrom, fresh = std::min<size_t>(n.editTo + 1, count);
  // Entries from `fresh` on are old entries from `oldFresh` on.
  const size_t oldFresh = fresh + oldCount - count;
  // Tests the sum first because the unsigned subtraction above wraps when it is too small.
  if (fresh + oldCount < count || oldFresh > oldCount || oldFresh < from) return false;
  // The tails run from the page's end down to the free space the page records.
  const size_t entriesEnd = kLeafHeader + oldCount * w.bytes;
  if (entriesEnd + getLE16(old + 12) > kPageSize) return false;
  const size_t allTails = kPageSize - entriesEnd - getLE16(old + 12);
  // The tails before the window and before the moved entries, counted from whichever end of the
  // page is nearer: an append to a leaf's end counts none.
  const size_t between = tailBytes(old, from, oldFresh, w, n.keyLen);
  size_t prefixTails, movedFrom;
  if (from <= oldCount - oldFresh) {
    prefixTails = tailBytes(old, 0, from, w, n.keyLen);
    movedFrom = prefixTails + between;
  } else {
    const size_t after = tailBytes(old, oldFresh, oldCount, w, n.keyLen);
    // Totals that do not add up end in a full encoding instead of a wrapped length.
    if (after + between > allTails) return false;
    movedFrom = allTails - after;
    prefixTails = movedFrom - between;
  }
  if (allTails < movedFrom) return false;
  // From here on the patch cannot fail. The copy includes the old free-space count, which the last
  // step overwrites. `page` must not overlap onFile, as memcpy does not allow it.
  std::memcpy(page + 12, old + 12, kLeafHeader - 12);  // the masks and widths, checked equal
  std::memcpy(page + kLeafHeader, old + kLeafHeader, from * w.bytes);
  // Tails fill the page from its end downwards in entry order, so those of the first entries form
  // the block at the very end.
  size_t tailEnd = kPageSize - prefixTails;
  std::memcpy(page + tailEnd, old + tailEnd, prefixTails);
  for (size_t i = from; i < fresh; ++i) {
    size_t dup, trail;
    compress(n, i, pad, &dup, &trail);
    putEntry(page + kLeafHeader + i * w.bytes, w, n.recnos[i], dup, trail);
    const size_t tail = n.keyLen - dup - trail;
    tailEnd -= tail;
    copyShort(page + tailEnd, n.key(i) + dup, tail);
  }
  std::memcpy(page + kLeafHeader + fresh * w.bytes, old + kLeafHeader + oldFresh * w.bytes,
              (count - fresh) * w.bytes);
  const size_t moved = allTails - movedFrom;
  tailEnd -= moved;
  // The moved entries come last, so their tails are the lowest block of the old tail area and
  // start where that area starts.
  std::memcpy(page + tailEnd, old + kPageSize - allTails, moved);
  // Attributes and sibling links come from the node, as they may have changed while its entries
  // did not.
  putLE16(page, n.attr);
  putLE16(page + 2, static_cast<uint16_t>(count));
  putLE32(page + 4, n.left);
  putLE32(page + 8, n.right);
  const size_t entriesOut = kLeafHeader + count * w.bytes;
  assert(tailEnd >= entriesOut);
  std::memset(page + entriesOut, 0, tailEnd - entriesOut);
  putLE16(page + 12, static_cast<uint16_t>(tailEnd - entriesOut));  // (3)
  return true;
}

}  // namespace

// Tells the size of one node holding a's entries followed by b's, without joining them. It may
// fill in the running totals of either argument, which is why they are not const.
size_t mergedSize(CdxNode& a, CdxNode& b, uint8_t pad) {
  if (!a.leaf()) return kInteriorHeader + (a.count() + b.count()) * (a.keyLen + 8);
  if (a.count() == 0) return encodedSize(b, pad);
  if (b.count() == 0) return encodedSize(a, pad);
  // Totals counted with another pad byte cannot be added up, so a joined copy is measured instead.
  if (pad != a.pad || pad != b.pad) {
    CdxNode both = a;
    both.forgetSize();
    both.minEntryBytes = kMinEntryBytes;
    both.keys.insert(both.keys.end(), b.keys.begin(), b.keys.end());
    both.recnos.insert(both.recnos.end(), b.recnos.begin(), b.recnos.end());
    return encodedSize(both, pad);
  }
  if (!a.sizeKnown) a.knowSize();
  if (!b.sizeKnown) b.knowSize();
  // Only b's first entry packs differently: against a's last key instead of on its own (2).
  const size_t len = a.keyLen;
  const uint8_t* first = b.key(0);
  const size_t trail = trailing(first, len, pad);
  const size_t alone = len - std::min(trail, len);
  const size_t dup = commonPrefix(a.key(a.count() - 1), first, len);
  // b's total counted its first key on its own. If a ends with "ABC" and b starts with "ABD" in
  // 6-byte blank-padded keys, that tail goes from 3 to 1 and the sum drops by 2.
  const size_t joined = len - dup - std::min(trail, len - dup);
  return kLeafHeader +
         (a.count() + b.count()) *
             widthsFor(std::max(a.maxRecno, b.maxRecno), len, kMinEntryBytes).bytes +
         a.tails + b.tails - alone + joined;
}

void encodeNode(const CdxNode& n, uint8_t pad, uint8_t* page) {
  // patchLeaf makes its checks before it writes, so a refusal leaves the page untouched for the
  // full encoding below.
  if (n.patchable && n.leaf() && pad == n.pad && n.onFile.size() == kPageSize &&
      patchLeaf(n, pad,
                n.sizeKnown ? widthsFor(n.maxRecno, n.keyLen, n.minEntryBytes) : leafWidths(n),
                page))
    return;
  // Every byte is written once: the unused ones are zeroed where they lie, not the page first.
  putLE16(page, n.attr);
  putLE16(page + 2, static_cast<uint16_t>(n.count()));
  putLE32(page + 4, n.left);
  putLE32(page + 8, n.right);
  if (!n.leaf()) {
    uint8_t* p = page + kInteriorHeader;
    for (size_t i = 0; i < n.count(); ++i) {
      std::memcpy(p, n.key(i), n.keyLen);
      // Big-endian, unlike the leaf entries, so key and record number together compare as one byte
      // string.
      putBE32(p + n.keyLen, n.recnos[i]);
      putBE32(p + n.keyLen + 4, n.children[i]);
      p += n.keyLen + 8;
    }
    assert(p <= page + kPageSize);
    std::memset(p, 0, static_cast<size_t>(page + kPageSize - p));
    return;
  }
  Widths w = leafWidths(n);
  // A 32-bit shift of a 32-bit value is undefined, hence the separate case for full-width record
  // numbers.
  uint32_t recMask = w.recBits >= 32 ? 0xFFFFFFFFu : (1u << w.recBits) - 1;
  putLE32(page + 14, recMask);
  page[18] = static_cast<uint8_t>((1u << w.dupBits) - 1);
  page[19] = static_cast<uint8_t>((1u << w.trailBits) - 1);
  page[20] = static_cast<uint8_t>(w.recBits);
  page[21] = static_cast<uint8_t>(w.dupBits);
  page[22] = static_cast<uint8_t>(w.trailBits);
  page[23] = static_cast<uint8_t>(w.bytes);
  size_t tailEnd = kPageSize;
  uint8_t* entry = page + kLeafHeader;
  for (size_t i = 0; i < n.count(); ++i) {
    size_t dup, trail;
    compress(n, i, pad, &dup, &trail);
    uint64_t v =
        n.recnos[i] | (uint64_t(dup) << w.recBits) | (uint64_t(trail) << (w.recBits + w.dupBits));
    for (unsigned b = 0; b < w.bytes; ++b) entry[b] = static_cast<uint8_t>(v >> (8 * b));
    entry += w.bytes;
    size_t tail = n.keyLen - dup - trail;
    // Tails grow down towards the entries. "ABC" followed by "ABD", blank padded, leaves "DABC" as
    // the last four bytes of the page: the second key stores only its D.
    tailEnd -= tail;
    copyShort(page + tailEnd, n.key(i) + dup, tail);
  }
  assert(page + tailEnd >= entry);  // REQUIRES of the caller: the node fits
  std::memset(entry, 0, static_cast<size_t>(page + tailEnd - entry));
  putLE16(page + 12, static_cast<uint16_t>(tailEnd - (entry - page)));  // (3)
}

// Expands one page into *out and reports a malformed one as corruption. *out is reset first, so
// after an error it holds a partly filled node. Whether the keys are in order is not judged here.
Status decodeNode(const uint8_t* page, uint32_t offset, uint32_t keyLen, uint8_t pad, CdxNode* out,
                  const std::string& where) {
  auto bad = [&](const std::string& what) {
    return Status::Corruption(where + ": bad node at offset " + std::to_string(offset) + ": " +
                              what);
  };
  CdxNode& n = *out;
  n = CdxNode();
  n.offset = offset;
  n.keyLen = keyLen;
  n.pad = pad;
  n.attr = getLE16(page);
  const size_t count = getLE16(page + 2);
  n.left = getLE32(page + 4);
  n.right = getLE32(page + 8);
  if (n.attr & ~0x07) return bad("attribute " + std::to_string(n.attr));
  if (!n.leaf()) {
    // The space limit also keeps the loop below from reading past the page.
    if (count == 0 || count * (keyLen + 8) > kInteriorSpace)
      return bad(std::to_string(count) + " keys in an interior node");
    n.keys.resize(count * keyLen);
    n.recnos.resize(count);
    n.children.resize(count);
    const uint8_t* p = page + kInteriorHeader;
    for (size_t i = 0; i < count; ++i) {
      std::memcpy(n.key(i), p, keyLen);
      n.recnos[i] = getBE32(p + keyLen);
      n.children[i] = getBE32(p + keyLen + 4);
      // A child must start on a page boundary and lie beyond the file header.
      if (n.children[i] % kPageSize != 0 || n.children[i] < kHeaderSize)
        return bad("child pointer " + std::to_string(n.children[i]));
      p += keyLen + 8;
    }
    return Status::OK();
  }
  const uint32_t recMask = getLE32(page + 14);
  const unsigned dupMask = page[18], trailMask = page[19];
  const unsigned recBits = page[20], dupBits = page[21], trailBits = page[22], bytes = page[23];
  // These limits let an entry fit in a 64-bit word, keep the shifts below defined and hold the
  // entry array inside the page. An empty leaf passes with whatever widths it has, as no entry is
  // read.
  if (count > 0 && (bytes < 1 || bytes > 8 || recBits + dupBits + trailBits > bytes * 8 ||
                    recBits > 32 || recBits + dupBits >= 64 || count * bytes > kLeafSpace))
    return bad("entry widths " + std::to_string(recBits) + "/" + std::to_string(dupBits) + "/" +
               std::to_string(trailBits) + " in " + std::to_string(bytes) + " bytes for " +
               std::to_string(count) + " keys");
  n.keys.resize(count * keyLen);
  n.recnos.resize(count);
  // Written again as it is unless its entries change (kMinEntryBytes).
  if (count > 0) n.minEntryBytes = static_cast<uint8_t>(std::min<unsigned>(bytes, kMinEntryBytes));
  const uint64_t wordMask = bytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1;
  size_t tailEnd = kPageSize;
  const size_t entriesEnd = kLeafHeader + count * bytes;
  for (size_t i = 0; i < count; ++i) {
    uint64_t v = 0;
    const size_t at = kLeafHeader + i * bytes;
    if (at + 8 <= kPageSize) {
      std::memcpy(&v, page + at, 8);
      v &= wordMask;
    } else {
      for (unsigned b = 0; b < bytes; ++b) v |= uint64_t(page[at + b]) << (8 * b);
    }
    const uint32_t recno = static_cast<uint32_t>(v & recMask);
    const size_t dup = (v >> recBits) & dupMask;
    const size_t trail = (v >> (recBits + dupBits)) & trailMask;
    // The first key has no predecessor, so a dup there would copy from before the array. The sum
    // test keeps the tail length below from wrapping.
    if (dup + trail > keyLen || (i == 0 && dup != 0))
      return bad("key " + std::to_string(i) + " has dup " + std::to_string(dup) + " and trail " +
                 std::to_string(trail) + " for key length " + std::to_string(keyLen));
    const size_t tail = keyLen - dup - trail;
    // Compared as a sum because subtracting first could wrap. It keeps the tails from running down
    // into the entry words.
    if (tailEnd < entriesEnd + tail) return bad("key tails overrun the entries");
    tailEnd -= tail;
    uint8_t* k = n.key(i);
    // The shared prefix comes from the key before, already expanded in full, so entries must be
    // decoded in ascending order.
    if (dup) copyShort(k, k - keyLen, dup);
    copyShort(k + dup, page + tailEnd, tail);
    // Puts back the pads that packing dropped: dup 2, tail "D" and trail 3 after "ABC" give "ABD"
    // and three blanks.
    fillShort(k + dup + tail, pad, trail);
    n.recnos[i] = recno;
  }
  return Status::OK();
}

}  // namespace dbf
