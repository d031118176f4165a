// A leaf's packed size kept current entry by entry must equal the size worked out afresh: a size
// too small would let a change overfill its page.

#include "dbf/cdx_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace dbf {
namespace {

TEST(CdxNode, KnownSizeFollowsInsertsAndErases) {
  struct Case {
    const char* name;
    uint32_t keyLen;
    uint8_t pad;
    int alphabet;
  };
  const Case cases[] = {{"binary keys", 8, 0, 3},
                        {"character keys", 30, ' ', 2},
                        {"long blank-heavy keys", 120, ' ', 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.keyLen);
    CdxNode n;
    n.attr = cdx::kAttrLeaf;
    n.keyLen = c.keyLen;
    n.pad = c.pad;
    n.knowSize();
    std::vector<std::string> model;  // sorted keys; recno = position they were made at
    for (int step = 0; step < 4000; ++step) {
      const bool grow = n.count() < 3 || (n.count() < 60 && rng() % 3 != 0);
      if (grow) {
        std::string k(c.keyLen, static_cast<char>(c.pad));
        const size_t used = rng() % (c.keyLen + 1);
        for (size_t i = 0; i < used; ++i)
          k[i] = static_cast<char>('A' + rng() % static_cast<uint32_t>(c.alphabet));
        const auto at = std::lower_bound(model.begin(), model.end(), k);
        const size_t i = static_cast<size_t>(at - model.begin());
        model.insert(at, k);
        n.insert(i, reinterpret_cast<const uint8_t*>(k.data()), 1 + rng() % 1000000);
      } else {
        const size_t i = rng() % n.count();
        model.erase(model.begin() + static_cast<long>(i));
        n.erase(i);
      }
      CdxNode fresh = n;
      fresh.forgetSize();
      ASSERT_EQ(encodedSize(n, c.pad), encodedSize(fresh, c.pad)) << "after step " << step;
      ASSERT_EQ(n.packedSize(0, n.count()), encodedSize(fresh, c.pad));
    }
  }
}

// A leaf written before is re-encoded from its last page where its entries did not change; the
// page must be exactly the one packing every entry again gives, or the file differs from what other
// programs write and read back.
TEST(CdxNode, APatchedLeafIsTheSamePageAsOnePackedAfresh) {
  struct Case {
    const char* name;
    uint32_t keyLen;
    uint8_t pad;
    int alphabet;
    uint32_t maxRecno;  // above 1023 some flushes change the entry widths
  };
  const Case cases[] = {{"binary keys", 8, 0, 3, 900},
                        {"character keys", 30, ' ', 2, 1u << 20},
                        {"long blank-heavy keys", 120, ' ', 4, 5000},
                        {"one-byte keys", 1, ' ', 3, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.keyLen + 7);
    CdxNode n;
    n.attr = cdx::kAttrLeaf;
    n.keyLen = c.keyLen;
    n.pad = c.pad;
    n.left = 1024;
    std::vector<std::string> model;
    uint8_t page[cdx::kPageSize], fresh[cdx::kPageSize];
    for (int flushes = 0; flushes < 1500; ++flushes) {
      // One to four changes between writes: the one-row save's single insert, and runs that
      // leave gaps of unchanged entries between them.
      const int changes = 1 + static_cast<int>(rng() % 4);
      for (int step = 0; step < changes; ++step) {
        if (!n.sizeKnown && rng() % 2) n.knowSize();
        const bool grow = n.count() < 2 || (n.count() < 40 && rng() % 3 != 0);
        if (grow) {
          std::string k(c.keyLen, static_cast<char>(c.pad));
          const size_t used = rng() % (c.keyLen + 1);
          for (size_t i = 0; i < used; ++i)
            k[i] = static_cast<char>('A' + rng() % static_cast<uint32_t>(c.alphabet));
          const auto at = std::upper_bound(model.begin(), model.end(), k);
          const size_t i = static_cast<size_t>(at - model.begin());
          model.insert(at, k);
          n.insert(i, reinterpret_cast<const uint8_t*>(k.data()), 1 + rng() % c.maxRecno);
          if (encodedSize(n, c.pad) > cdx::kPageSize) {  // a split's business, not this test's
            model.erase(model.begin() + static_cast<long>(i));
            n.erase(i);
          }
        } else {
          const size_t i = rng() % n.count();
          model.erase(model.begin() + static_cast<long>(i));
          n.erase(i);
        }
      }
      if (rng() % 8 == 0) n.right = n.right == cdx::kNone ? 4096 : cdx::kNone;
      CdxNode whole = n;
      whole.patchable = false;
      // Buffers of unlike garbage: every byte of the page is written, the unused ones as zero.
      std::memset(fresh, 0x55, sizeof fresh);
      std::memset(page, 0xAA, sizeof page);
      encodeNode(whole, c.pad, fresh);
      encodeNode(n, c.pad, page);
      ASSERT_EQ(0, std::memcmp(page, fresh, cdx::kPageSize)) << "after write " << flushes;
      const size_t entriesEnd = cdx::kLeafHeader + n.count() * page[23];
      const size_t unused = page[12] | page[13] << 8;
      ASSERT_LE(entriesEnd + unused, cdx::kPageSize);
      for (size_t b = entriesEnd; b < entriesEnd + unused; ++b)
        ASSERT_EQ(0, page[b]) << "byte " << b << " after write " << flushes;
      n.onFile.assign(page, page + cdx::kPageSize);
      n.wroteOnFile();
    }
  }
}

// Page buffers are not cleared before a node is encoded into them: every byte must be written,
// the ones no entry takes as zero, as other programs write them.
TEST(CdxNode, EveryByteOfAPageIsWrittenWhateverTheBufferHeld) {
  CdxNode interior;
  interior.attr = 0;
  interior.keyLen = 10;
  const std::string keys[] = {"ALPHA     ", "BRAVO     "};
  for (size_t i = 0; i < 2; ++i)
    interior.insert(i, reinterpret_cast<const uint8_t*>(keys[i].data()), 7 + i, 1024 * (2 + i));
  CdxNode emptyLeaf;
  emptyLeaf.attr = cdx::kAttrLeaf | cdx::kAttrRoot;
  emptyLeaf.keyLen = 10;
  CdxNode fullLeaf;  // keys added until the next would not fit: entry words near the tails
  fullLeaf.attr = cdx::kAttrLeaf;
  fullLeaf.keyLen = 8;
  for (uint32_t i = 0;; ++i) {
    uint8_t k[8] = {};
    for (int b = 0; b < 4; ++b) k[3 - b] = static_cast<uint8_t>(i >> (8 * b));
    fullLeaf.insert(fullLeaf.count(), k, i + 1);
    if (encodedSize(fullLeaf, 0) > cdx::kPageSize) {
      fullLeaf.erase(fullLeaf.count() - 1);
      break;
    }
  }
  struct Case {
    const char* name;
    const CdxNode* node;
    uint8_t pad;
  };
  const Case cases[] = {{"interior node", &interior, ' '},
                        {"empty leaf", &emptyLeaf, ' '},
                        {"full leaf", &fullLeaf, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t one[cdx::kPageSize], other[cdx::kPageSize];
    std::memset(one, 0xAA, sizeof one);
    std::memset(other, 0x55, sizeof other);
    encodeNode(*c.node, c.pad, one);
    encodeNode(*c.node, c.pad, other);
    ASSERT_EQ(0, std::memcmp(one, other, cdx::kPageSize));
    // The bytes no entry takes: after an interior node's entries, between a leaf's entry words
    // and its key tails.
    size_t from = cdx::kInteriorHeader + c.node->count() * (c.node->keyLen + 8);
    size_t to = cdx::kPageSize;
    if (c.node->leaf()) {
      from = cdx::kLeafHeader + c.node->count() * one[23];
      to = from + (one[12] | one[13] << 8);
    }
    ASSERT_LE(to, cdx::kPageSize);
    for (size_t b = from; b < to; ++b) ASSERT_EQ(0, one[b]) << "byte " << b;
  }
}

// Whether two siblings merge is decided from their sizes; a merged size that differed from the
// joined node's packed size would overfill a page or shape the tree unlike before.
TEST(CdxNode, MergedSizeIsThePackedSizeOfTheJoinedNode) {
  struct Case {
    const char* name;
    uint32_t keyLen;
    uint8_t pad;
    int alphabet;
    bool leaf;
  };
  const Case cases[] = {{"binary keys", 8, 0, 2, true},
                        {"character keys", 30, ' ', 2, true},
                        {"long blank-heavy keys", 120, ' ', 3, true},
                        {"interior entries", 10, ' ', 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.keyLen * 3 + 1);
    for (int round = 0; round < 400; ++round) {
      std::vector<std::string> keys(rng() % 40);
      for (std::string& k : keys) {
        k.assign(c.keyLen, static_cast<char>(c.pad));
        const size_t used = rng() % (c.keyLen + 1);
        for (size_t i = 0; i < used; ++i)
          k[i] = static_cast<char>('A' + rng() % static_cast<uint32_t>(c.alphabet));
      }
      std::sort(keys.begin(), keys.end());
      const size_t cut = keys.empty() ? 0 : rng() % (keys.size() + 1);
      CdxNode a, b, joined;
      for (CdxNode* n : {&a, &b, &joined}) {
        n->attr = c.leaf ? cdx::kAttrLeaf : 0;
        n->keyLen = c.keyLen;
        n->pad = c.pad;
      }
      for (size_t i = 0; i < keys.size(); ++i) {
        const auto* k = reinterpret_cast<const uint8_t*>(keys[i].data());
        const uint32_t recno = 1 + rng() % (rng() % 2 ? 1000 : 200000);
        CdxNode& half = i < cut ? a : b;
        half.insert(half.count(), k, recno, 4096);
        joined.insert(joined.count(), k, recno, 4096);
      }
      if (rng() % 2) a.knowSize();
      if (rng() % 2) b.knowSize();
      ASSERT_EQ(mergedSize(a, b, c.pad), encodedSize(joined, c.pad))
          << "round " << round << ", " << a.count() << " + " << b.count() << " entries";
    }
  }
}

// A leaf header from another program is checked before its entries are read: widths that cannot
// describe an entry are a damaged node, never a shift past the entry's word.
TEST(CdxNode, LeafWidthsThatCannotHoldAnEntryAreCorruption) {
  using namespace cdx;
  struct Case {
    const char* name;
    uint8_t recBits, dupBits, trailBits, bytes;
    bool sound;
  };
  const Case cases[] = {
      {"as written for short keys", 10, 3, 3, 2, true},
      {"record and duplicate bits filling all 64", 32, 32, 0, 8, false},
      {"more bits than the entry's bytes", 16, 8, 8, 3, false},
      {"record numbers wider than 32 bits", 40, 4, 4, 6, false},
      {"no bytes per entry", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t page[kPageSize] = {};
    putLE16(page, kAttrRoot | kAttrLeaf);
    putLE16(page + 2, 1);
    putLE32(page + 4, kNone);
    putLE32(page + 8, kNone);
    auto mask = [](unsigned bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; };
    putLE32(page + 14, mask(c.recBits));
    page[18] = uint8_t(mask(c.dupBits));
    page[19] = uint8_t(mask(c.trailBits));
    page[20] = c.recBits;
    page[21] = c.dupBits;
    page[22] = c.trailBits;
    page[23] = c.bytes;
    page[24] = 1;  // record 1, nothing shared with a key before it, no trailing pad
    std::memset(page + kPageSize - 4, 'A', 4);
    putLE16(page + 12, uint16_t(kPageSize - kLeafHeader - c.bytes - 4));
    CdxNode n;
    const Status st = decodeNode(page, 1024, 4, ' ', &n, "t");
    if (c.sound) {
      ASSERT_TRUE(st.ok()) << st.toString();
      EXPECT_EQ(n.recnos, std::vector<uint32_t>{1});
    } else {
      EXPECT_TRUE(st.isCorruption()) << st.toString();
    }
  }
}

}  // namespace
}  // namespace dbf
