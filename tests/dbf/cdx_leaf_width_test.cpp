// Leaves left part-full take entries of three bytes at least, the least another engine sharing the
// file writes, while a rebuild packs its leaves full and narrow. The leaves are read from the
// file's bytes by a reader of their own here, not by the engine's decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "cdx_test_util.h"
#include "dbf/cdx_cursor.h"
#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

using KeyEntries = std::vector<std::pair<std::string, uint32_t>>;

struct RawLeaf {
  unsigned entryBytes = 0;
  size_t tailBytes = 0;
  KeyEntries entries;
};

uint32_t readLE(const uint8_t* p, unsigned n) {
  uint32_t v = 0;
  for (unsigned i = 0; i < n; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

// The leaves of the tag whose header is at `header`, left to right, and the tree's depth.
std::vector<RawLeaf> rawLeaves(const std::vector<uint8_t>& file, uint32_t header, uint8_t pad,
                               int* depth) {
  const uint32_t keyLen = readLE(&file[header + 12], 2);
  uint32_t node = readLE(&file[header], 4);
  *depth = 1;
  for (; !(file[node] & 2); ++*depth) {  // an interior node: down its first child
    const uint8_t* c = &file[node + 12 + keyLen + 4];
    node = (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | c[3];
  }
  std::vector<RawLeaf> out;
  for (; node != 0xFFFFFFFF; node = readLE(&file[node + 8], 4)) {
    const uint8_t* p = &file[node];
    RawLeaf leaf;
    const unsigned count = readLE(p + 2, 2), recBits = p[20], dupBits = p[21], bytes = p[23];
    leaf.entryBytes = bytes;
    leaf.tailBytes = 512 - 24 - count * bytes - readLE(p + 12, 2);
    size_t tailEnd = 512;
    std::string key(keyLen, static_cast<char>(pad));
    for (unsigned i = 0; i < count; ++i) {
      const uint64_t v = readLE(p + 24 + i * bytes, bytes);
      const uint32_t recno = static_cast<uint32_t>(v & readLE(p + 14, 4));
      const size_t dup = (v >> recBits) & p[18], trail = (v >> (recBits + dupBits)) & p[19];
      const size_t tail = keyLen - dup - trail;
      tailEnd -= tail;
      key = key.substr(0, dup) + std::string(reinterpret_cast<const char*>(p + tailEnd), tail) +
            std::string(trail, static_cast<char>(pad));
      leaf.entries.emplace_back(key, recno);
    }
    out.push_back(std::move(leaf));
  }
  return out;
}

// Whether `next` (the first entry of the leaf after) would not fit in `leaf`, at the leaf's width
// or the one the larger record number needs.
bool leafIsFull(const RawLeaf& leaf, const std::pair<std::string, uint32_t>& next, uint8_t pad) {
  const std::string& last = leaf.entries.back().first;
  const size_t keyLen = last.size();
  uint32_t maxRecno = next.second;
  for (const auto& e : leaf.entries) maxRecno = std::max(maxRecno, e.second);
  const unsigned keyBits = std::bit_width(keyLen);
  const unsigned needed = (std::bit_width(maxRecno) + 2 * keyBits + 7) / 8;
  const unsigned bytes = std::max(leaf.entryBytes, needed);
  size_t dup = 0;
  while (dup < keyLen && last[dup] == next.first[dup]) ++dup;
  size_t trail = 0;
  while (trail < keyLen - dup && next.first[keyLen - 1 - trail] == static_cast<char>(pad)) ++trail;
  return 24 + (leaf.entries.size() + 1) * bytes + leaf.tailBytes + keyLen - dup - trail > 512;
}

// Bytes left free on the leaf's page.
size_t freeBytes(const RawLeaf& leaf) {
  return 512 - 24 - leaf.entries.size() * leaf.entryBytes - leaf.tailBytes;
}

// A rebuild's leaves: every one narrower than three bytes an entry takes no further entry of
// three bytes, and every one but the last two is full.
void expectRebuiltLeaves(const std::vector<RawLeaf>& leaves, size_t* narrow) {
  *narrow = 0;
  for (size_t i = 0; i < leaves.size(); ++i) {
    SCOPED_TRACE("rebuilt leaf " + std::to_string(i) + " of " + std::to_string(leaves.size()));
    const bool full = i + 1 < leaves.size() && leafIsFull(leaves[i], leaves[i + 1].entries.front(), ' ');
    if (leaves[i].entryBytes < 3) {
      ++*narrow;
      EXPECT_LT(freeBytes(leaves[i]), 3u) << leaves[i].entries.size() << " entries";
      EXPECT_TRUE(full);
      continue;
    }
    if (!full) EXPECT_GE(i + 2, leaves.size()) << "only the last leaves are not full";
  }
}

RecordReader recordsReader(Table& t) {
  return [&t](uint32_t recno, uint8_t* buf) {
    auto rec = t.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), t.schema().recordLength);
    return Status::OK();
  };
}

class LeafWidth : public ::testing::Test {
 protected:
  // Codes of three printable characters other than the blank: with record numbers below 4096,
  // two-byte entries would hold them.
  std::string randomCode() {
    std::string s(codeLen_, ' ');
    for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(0x21, 0x7E)(rng_));
    return s;
  }
  Status append(Table& t) {
    RecordBuilder b(t);
    std::string code = randomCode();
    DBF_RETURN_IF_ERROR(b.set("CODE", Value(code)));
    auto r = t.append(b);
    if (!r.ok()) return r.status();
    expected_.emplace_back(code, *r);
    return Status::OK();
  }
  // Record `recno` gets a new code: its entry leaves one leaf and enters another.
  Status update(Table& t, uint32_t recno) {
    RecordBuilder b(t);
    std::string code = randomCode();
    DBF_RETURN_IF_ERROR(b.set("CODE", Value(code)));
    DBF_RETURN_IF_ERROR(t.update(recno, b));
    for (auto& e : expected_)
      if (e.second == recno) e.first = code;
    return Status::OK();
  }
  // The leaves that are not full (the last always counts as such) each take three bytes an entry
  // at least; returns how many there are.
  static size_t expectPartFullLeavesWide(const std::vector<RawLeaf>& leaves) {
    size_t partFull = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
      if (i + 1 < leaves.size() && leafIsFull(leaves[i], leaves[i + 1].entries.front(), ' '))
        continue;
      ++partFull;
      EXPECT_GE(leaves[i].entryBytes, 3u) << "leaf " << i << " of " << leaves.size();
    }
    return partFull;
  }
  std::unique_ptr<Table> open(OpenOptions options) {
    auto t = Table::open(dir_ / "codes.dbf", options);
    EXPECT_TRUE(t.ok()) << t.status().toString();
    if (!t.ok()) return nullptr;
    EXPECT_TRUE(attachCdx(**t).ok());
    return std::move(*t);
  }
  // The engine's check, a cursor both ways and a seek of every key, as the samples' reading tests
  // read FoxPro's files; then the leaves as the file's bytes have them.
  std::vector<RawLeaf> readBack(int* depth) {
    std::sort(expected_.begin(), expected_.end());
    auto t = open({.readOnly = true});
    if (!t) return {};
    auto* index = static_cast<CdxIndex*>(t->index());
    EXPECT_OK(index->checkIndex(t->recordCount(), recordsReader(*t)));
    CdxTag& tag = *index->tag("CODE");
    CdxCursor c(tag);
    KeyEntries walked;
    for (auto ok = c.first(); cdxtest::on(ok); ok = c.next())
      walked.emplace_back(c.key(), c.recno());
    EXPECT_EQ(walked, expected_);
    size_t back = expected_.size();
    for (auto ok = c.last(); cdxtest::on(ok); ok = c.prior())
      EXPECT_EQ(c.recno(), expected_[--back].second);
    EXPECT_EQ(back, 0u);
    for (size_t i = 0; i < expected_.size(); i += 37) {
      EXPECT_TRUE(cdxtest::on(c.seek(expected_[i].first)));
      EXPECT_EQ(c.key(), expected_[i].first);
    }
    auto leaves = rawLeaves(dbftest::readBytes(dir_ / "codes.cdx"), tag.headerOffset(), ' ', depth);
    KeyEntries raw;
    for (const RawLeaf& l : leaves) raw.insert(raw.end(), l.entries.begin(), l.entries.end());
    EXPECT_EQ(raw, expected_);
    return leaves;
  }

  testsupport::TempDir dir_;
  size_t codeLen_ = 3;
  std::mt19937 rng_{87};
  KeyEntries expected_;
};

// Another engine writing into a table after ours failed on its 512th edit ("wrong parent key") and
// left the tag stale, after our inserts had left leaves about half full with two-byte entries.
TEST_F(LeafWidth, PartFullLeavesTakeThreeByteEntriesAndARebuildPacksThemFull) {
  {
    auto made = Table::create(dir_ / "codes.dbf", {{"CODE", 'C', 3}}, {.exclusive = true});
    ASSERT_TRUE(made.ok()) << made.status().toString();
    ASSERT_TRUE(attachCdx(**made, {"CODE"}).ok());
    ASSERT_OK((*made)->beginBatch());
    for (int i = 0; i < 2000; ++i) ASSERT_OK(append(**made));
    ASSERT_OK((*made)->endBatch());
    ASSERT_OK((*made)->close());
  }
  {
    // One save a row, as users add them, in random key order.
    auto t = open({});
    ASSERT_TRUE(t);
    for (int i = 0; i < 2000; ++i) ASSERT_OK(append(*t));
    ASSERT_OK(t->close());
  }
  int depth = 0;
  std::vector<RawLeaf> leaves = readBack(&depth);
  ASSERT_FALSE(leaves.empty());
  EXPECT_EQ(depth, 3);
  EXPECT_GT(expectPartFullLeavesWide(leaves), leaves.size() / 2)
      << "single inserts leave most leaves part full";

  {
    auto t = open({.exclusive = true});
    ASSERT_TRUE(t);
    ASSERT_OK(t->pack());  // nothing deleted: a rebuild
    ASSERT_OK(t->close());
  }
  leaves = readBack(&depth);
  ASSERT_GT(leaves.size(), 2u);
  size_t narrow = 0;
  expectRebuiltLeaves(leaves, &narrow);
  EXPECT_GT(narrow, leaves.size() / 2) << "short keys fill most leaves to the byte, narrow";

  // Key changes in the full narrow leaves: each one left by an entry is no longer full, and
  // takes wider entries even where that splits it.
  {
    auto t = open({});
    ASSERT_TRUE(t);
    for (uint32_t r = 1; r <= 4000; r += 13) ASSERT_OK(update(*t, r));
    ASSERT_OK(t->close());
  }
  leaves = readBack(&depth);
  expectPartFullLeavesWide(leaves);
}

// A key whose tail does not fit closes a rebuilt leaf early, often with room left (4,300 journal
// lines of one company, then a repair, left a leaf of 207 two-byte entries with 73 bytes free):
// such a leaf is packed as an edited one, so the other engine never widens a narrow leaf in place.
// Runs of one key (two-byte entries, no tail) broken by new keys of six bytes.
TEST_F(LeafWidth, ARebuildLeavesNoNarrowLeafWithRoomForAnEntry) {
  codeLen_ = 6;
  {
    auto made = Table::create(dir_ / "codes.dbf", {{"CODE", 'C', 6}}, {.exclusive = true});
    ASSERT_TRUE(made.ok()) << made.status().toString();
    ASSERT_TRUE(attachCdx(**made, {"CODE"}).ok());
    while (expected_.size() < 1000) {
      ASSERT_OK(append(**made));
      for (int dup = std::uniform_int_distribution<int>(0, 6)(rng_); dup > 0; --dup) {
        RecordBuilder b(**made);
        ASSERT_OK(b.set("CODE", Value(expected_.back().first)));
        auto r = (*made)->append(b);
        ASSERT_TRUE(r.ok());
        expected_.emplace_back(expected_.back().first, *r);
      }
    }
    ASSERT_OK((*made)->pack());  // a rebuild
    ASSERT_OK((*made)->close());
  }
  int depth = 0;
  const std::vector<RawLeaf> leaves = readBack(&depth);
  ASSERT_GT(leaves.size(), 3u);
  size_t narrow = 0;
  expectRebuiltLeaves(leaves, &narrow);
}

}  // namespace
}  // namespace dbf
