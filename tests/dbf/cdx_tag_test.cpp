// The tag B-tree under random inserts and erases (splits, merges, root changes, free pages), the
// bottom-up build, and reopening what was written.

#include "dbf/cdx_tag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>

#include "cdx_test_util.h"
#include "dbf/cdx_cursor.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_sort.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

using Model = std::set<std::pair<std::string, uint32_t>>;

void expectTagHolds(CdxTag& tag, const Model& model) {
  std::vector<std::pair<std::string, uint32_t>> got;
  ASSERT_OK(tag.check([&](std::string_view k, uint32_t r) {
    got.emplace_back(std::string(k), r);
    return true;
  }));
  ASSERT_EQ(got.size(), model.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), model.begin()));
}

struct Shape {
  const char* name;
  uint32_t keyLen;
  uint8_t pad;
  int alphabet;  // distinct byte values a key is made of: few means long shared prefixes
};

const Shape kShapes[] = {
    {"int-like", 4, 0, 256},
    {"short character, many duplicates", 6, ' ', 3},
    {"long character", 120, ' ', 26},
    {"longest keys", 240, ' ', 4},
};

std::string randomKey(std::mt19937& rng, const Shape& s) {
  std::string k(s.keyLen, static_cast<char>(s.pad));
  size_t used = std::uniform_int_distribution<size_t>(0, s.keyLen)(rng);
  for (size_t i = 0; i < used; ++i)
    k[i] = static_cast<char>('A' + std::uniform_int_distribution<int>(0, s.alphabet - 1)(rng));
  return k;
}

TEST(CdxTag, RandomInsertsAndErasesKeepEveryInvariant) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    testsupport::TempDir dir;
    std::mt19937 rng(shape.keyLen);
    Model model;
    {
      auto cdx = CdxFile::create(dir / "t.cdx");
      ASSERT_TRUE(cdx.ok()) << cdx.status().toString();
      CdxFile& f = **cdx;
      ASSERT_OK(f.beginWrite());
      auto tag = f.addTag({"T", "t", shape.keyLen, false, shape.pad});
      ASSERT_TRUE(tag.ok()) << tag.status().toString();
      ASSERT_OK(f.endWrite(true));
      // Grow to several levels, shrink to nothing (merges, root collapse), grow again.
      const size_t rounds[] = {3000, 0, 1500};
      uint32_t nextRec = 1;
      uint64_t peak = 0;
      for (size_t target : rounds) {
        ASSERT_OK(f.beginWrite());
        while (model.size() < target) {
          std::string k = randomKey(rng, shape);
          ASSERT_OK((*tag)->insert(k, nextRec));
          model.emplace(k, nextRec++);
        }
        while (model.size() > target) {
          auto it = model.begin();
          std::advance(it, std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng));
          ASSERT_OK((*tag)->erase(it->first, it->second));
          model.erase(it);
        }
        ASSERT_OK(f.endWrite(true));
        expectTagHolds(**tag, model);
        auto size = f.file().size();
        ASSERT_TRUE(size.ok());
        // Freed pages are reused: regrowing to half the keys does not grow the file.
        if (peak) {
          EXPECT_LE(*size, peak);
        }
        peak = std::max(peak, *size);
      }
    }
    auto reopened = CdxFile::open(dir / "t.cdx", OpenMode::kReadOnly);
    ASSERT_TRUE(reopened.ok()) << reopened.status().toString();
    CdxTag* t = (*reopened)->tag("t");
    ASSERT_NE(t, nullptr);
    t->setPadByte(shape.pad);
    expectTagHolds(*t, model);
  }
}

// A batch inserts each tag's keys in key order, so most of them land in the leaf the last one went
// into, which an insert then finds without descending; erases between runs and runs that go
// back to smaller keys must still land every key where a descent would put it.
TEST(CdxTag, InsertsInKeyOrderLandWhereADescentWouldPutThem) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    testsupport::TempDir dir;
    std::mt19937 rng(shape.keyLen + 1);
    Model model;
    auto cdx = CdxFile::create(dir / "t.cdx");
    ASSERT_TRUE(cdx.ok()) << cdx.status().toString();
    CdxFile& f = **cdx;
    ASSERT_OK(f.beginWrite());
    auto tag = f.addTag({"T", "t", shape.keyLen, false, shape.pad});
    ASSERT_TRUE(tag.ok()) << tag.status().toString();
    uint32_t nextRec = 1;
    for (int run = 0; run < 30; ++run) {
      Model batch;
      for (int i = 0; i < 200; ++i) batch.emplace(randomKey(rng, shape), nextRec++);
      for (const auto& [k, r] : batch) {
        ASSERT_OK((*tag)->insert(k, r));
        model.emplace(k, r);
      }
      for (int i = 0; i < 40 && !model.empty(); ++i) {
        auto it = model.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng));
        ASSERT_OK((*tag)->erase(it->first, it->second));
        model.erase(it);
      }
      // An entry already there is refused, also where the leaf in hand would take it.
      if (!model.empty()) {
        const auto& last = *model.rbegin();
        EXPECT_TRUE((*tag)->insert(last.first, last.second).isCorruption());
      }
    }
    ASSERT_OK(f.endWrite(true));
    expectTagHolds(**tag, model);
  }
}

// The planner ranks tags by how many rows one key holds; the estimate reads a few hundred nodes of
// a tree of any size, and must land near the truth for few, some and all-distinct keys.
TEST(CdxTag, DistinctKeysAreEstimatedFromTheTree) {
  struct Case {
    const char* name;
    uint32_t keys;
    uint32_t distinct;
    uint32_t keyLen;
  };
  const Case cases[] = {{"one leaf", 30, 7, 10},
                        {"three company codes", 300000, 3, 3},
                        {"a hundred account codes", 300000, 100, 30},
                        {"every key its own", 300000, 300000, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    auto cdx = CdxFile::create(dir / "t.cdx");
    ASSERT_TRUE(cdx.ok()) << cdx.status().toString();
    CdxFile& f = **cdx;
    ASSERT_OK(f.beginWrite());
    auto tag = f.addTag({"T", "t", c.keyLen, false, ' '});
    ASSERT_TRUE(tag.ok()) << tag.status().toString();
    std::vector<uint8_t> keys(size_t{c.keys} * c.keyLen, ' ');
    std::vector<uint32_t> recnos(c.keys);
    for (uint32_t i = 0; i < c.keys; ++i) {
      // Sorted: key j holds keys/distinct consecutive entries.
      const std::string k = std::to_string(100 + uint64_t{i} * c.distinct / c.keys);
      std::memcpy(&keys[size_t{i} * c.keyLen], k.data(), std::min<size_t>(k.size(), c.keyLen));
      recnos[i] = i + 1;
    }
    ASSERT_OK((*tag)->build(keys.data(), recnos.data(), c.keys));
    ASSERT_OK(f.endWrite(true));
    ASSERT_OK(f.beginRead());
    auto got = (*tag)->distinctKeys();
    ASSERT_OK(f.endRead());
    ASSERT_TRUE(got.ok()) << got.status().toString();
    if (c.keys < 50) {
      EXPECT_EQ(*got, c.distinct);
    } else {
      EXPECT_GE(*got, c.distinct / 2.0);
      EXPECT_LE(*got, c.distinct * 2.0);
    }
  }
}

TEST(CdxTag, BuildFromSortedKeysMatchesInsertsAndSurvivesLaterChanges) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    testsupport::TempDir dir;
    std::mt19937 rng(7);
    auto cdx = CdxFile::create(dir / "b.cdx");
    ASSERT_TRUE(cdx.ok());
    CdxFile& f = **cdx;
    ASSERT_OK(f.beginWrite());
    auto tag = f.addTag({"B", "b", shape.keyLen, false, shape.pad});
    ASSERT_TRUE(tag.ok());
    Model model;
    for (uint32_t r = 1; r <= 5000; ++r) model.emplace(randomKey(rng, shape), r);
    std::vector<uint8_t> keys;
    std::vector<uint32_t> recnos;
    for (auto& [k, r] : model) {
      keys.insert(keys.end(), k.begin(), k.end());
      recnos.push_back(r);
    }
    ASSERT_OK((*tag)->build(keys.data(), recnos.data(), recnos.size()));
    ASSERT_OK(f.endWrite(true));
    expectTagHolds(**tag, model);
    // A built tree takes changes like any other.
    ASSERT_OK(f.beginWrite());
    for (uint32_t r = 5001; r <= 5500; ++r) {
      std::string k = randomKey(rng, shape);
      ASSERT_OK((*tag)->insert(k, r));
      model.emplace(k, r);
    }
    for (int i = 0; i < 2000; ++i) {
      auto it = model.begin();
      ASSERT_OK((*tag)->erase(it->first, it->second));
      model.erase(it);
    }
    ASSERT_OK(f.endWrite(true));
    expectTagHolds(**tag, model);
    // Building an empty tag leaves an empty root leaf.
    ASSERT_OK(f.beginWrite());
    ASSERT_OK((*tag)->build(nullptr, nullptr, 0));
    ASSERT_OK(f.endWrite(true));
    expectTagHolds(**tag, {});
  }
}

// A batch hands each tag its keys as one sorted run, merged into the tree a leaf at a time. Runs
// that land before every key, between two old keys (duplicates of a held key: several leaves'
// worth with nothing of the tree between them), after every key, spread all over, or into an
// empty tag (growing level after level of long keys) must leave the tree as key-by-key inserts
// would: the same pairs in order, every invariant whole, also as a fresh handle reads the file.
// Held alone with a cache far too small, leaves are written and let go within the run and a split
// far from the next change writes its neighbour's left link without reading it.
TEST(CdxTag, SortedRunsMergeLeafByLeafIntoAnyPartOfTheTree) {
  struct Placement {
    const char* name;
    uint32_t baseKeys, baseFirst, runKeys, runFirst;
    // Key i of the run, given the sorted keys already held.
    std::function<std::string(std::mt19937&, const Shape&, const std::vector<std::string>&, size_t)>
        key;
  };
  auto prefixed = [](char c) {
    return [c](std::mt19937& rng, const Shape& s, const std::vector<std::string>&, size_t) {
      std::string k = randomKey(rng, s);
      k[0] = c;
      return k;
    };
  };
  auto heldKey = [](std::mt19937&, const Shape&, const std::vector<std::string>& held, size_t) {
    return held[held.size() / 2];
  };
  auto anyKey = [](std::mt19937& rng, const Shape& s, const std::vector<std::string>&, size_t) {
    return randomKey(rng, s);
  };
  const Placement placements[] = {
      {"before the first key", 3000, 1, 800, 10001, prefixed('0')},
      {"duplicates of a held key, after its records", 3000, 1, 900, 10001, heldKey},
      {"duplicates of a held key, before its records", 3000, 5001, 900, 1, heldKey},
      {"after the last key", 3000, 1, 800, 10001, prefixed('~')},
      {"spread over the tree", 3000, 1, 1500, 10001, anyKey},
      {"into an empty tag", 0, 1, 3000, 1, anyKey},
  };
  for (const bool alone : {false, true}) {
    for (const Shape& shape : kShapes) {
      for (const Placement& p : placements) {
        SCOPED_TRACE(std::string(alone ? "held alone, " : "shared, ") + shape.name + ", " + p.name);
        testsupport::TempDir dir;
        std::mt19937 rng(p.runKeys + shape.keyLen);
        Model model;
        for (uint32_t i = 0; i < p.baseKeys; ++i) model.emplace(randomKey(rng, shape), p.baseFirst + i);
        auto cdx = CdxFile::create(dir / "r.cdx");
        ASSERT_TRUE(cdx.ok());
        CdxFile& f = **cdx;
        ASSERT_OK(f.beginWrite());
        auto tag = f.addTag({"R", "r", shape.keyLen, false, shape.pad});
        ASSERT_TRUE(tag.ok());
        std::vector<uint8_t> keys;
        std::vector<uint32_t> recnos;
        std::vector<std::string> held;
        for (auto& [k, r] : model) {
          keys.insert(keys.end(), k.begin(), k.end());
          recnos.push_back(r);
          held.push_back(k);
        }
        ASSERT_OK((*tag)->build(keys.data(), recnos.data(), recnos.size()));  // full leaves
        ASSERT_OK(f.endWrite(true));
        if (alone) {
          ASSERT_OK(f.setExclusive(true));
          f.setCacheBudget(32 << 10);
        }

        std::vector<uint8_t> run;
        for (uint32_t i = 0; i < p.runKeys; ++i) {
          const std::string k = p.key(rng, shape, held, i);
          run.insert(run.end(), k.begin(), k.end());
          model.emplace(k, p.runFirst + i);
        }
        std::vector<uint32_t> order;
        sortKeys(run.data(), shape.keyLen, p.runKeys, &order);
        ASSERT_OK(f.beginWrite());
        ASSERT_OK((*tag)->insertRun(run.data(), order.data(), p.runKeys, p.runFirst));
        ASSERT_OK(f.endWrite(true));
        expectTagHolds(**tag, model);
        if (alone) ASSERT_OK(f.setExclusive(false));

        auto reopened = CdxFile::open(dir / "r.cdx", OpenMode::kReadOnly);
        ASSERT_TRUE(reopened.ok()) << reopened.status().toString();
        CdxTag* t = (*reopened)->tag("R");
        ASSERT_NE(t, nullptr);
        t->setPadByte(shape.pad);
        ASSERT_OK((*reopened)->beginRead());
        expectTagHolds(*t, model);
        ASSERT_OK((*reopened)->endRead());
      }
    }
  }
}

// A run holding a pair the tag already has is refused, and a shared handle's tree is then the one
// on file, without any of the run.
TEST(CdxTag, ARunRepeatingAHeldPairIsRefused) {
  testsupport::TempDir dir;
  auto cdx = CdxFile::create(dir / "d.cdx");
  ASSERT_TRUE(cdx.ok());
  CdxFile& f = **cdx;
  ASSERT_OK(f.beginWrite());
  auto tag = f.addTag({"D", "d", 4, false, 0});
  ASSERT_TRUE(tag.ok());
  Model model;
  for (uint32_t r = 1; r <= 2000; ++r) {
    ASSERT_OK((*tag)->insert(cdxkey::integer(int32_t(r % 97)), r));
    model.emplace(cdxkey::integer(int32_t(r % 97)), r);
  }
  ASSERT_OK(f.endWrite(true));
  // Records 1990..2009: the first ten are held already under the same keys.
  std::vector<uint8_t> run;
  for (uint32_t r = 1990; r < 2010; ++r) {
    const std::string k = cdxkey::integer(int32_t(r % 97));
    run.insert(run.end(), k.begin(), k.end());
  }
  std::vector<uint32_t> order;
  sortKeys(run.data(), 4, 20, &order);
  ASSERT_OK(f.beginWrite());
  EXPECT_TRUE((*tag)->insertRun(run.data(), order.data(), 20, 1990).isCorruption());
  ASSERT_OK(f.endWrite(false));
  expectTagHolds(**tag, model);
}

// Another program may leave a leaf inside the tree empty. A run whose first key descends to it
// takes only the keys a descent would bring there, as one-by-one inserts do, and not the rest of
// the run: those belong in the leaves to its right.
TEST(CdxTag, ARunIntoAnEmptyLeafOfAForeignFileStaysInOrder) {
  testsupport::TempDir dir;
  uint32_t leftmost = 0, emptied = 0;
  {
    auto cdx = CdxFile::create(dir / "e.cdx");
    ASSERT_TRUE(cdx.ok());
    ASSERT_OK((*cdx)->beginWrite());
    auto tag = (*cdx)->addTag({"E", "e", 4, false, 0});
    ASSERT_TRUE(tag.ok());
    std::vector<uint8_t> keys;
    std::vector<uint32_t> recnos;
    for (uint32_t r = 1; r <= 3000; ++r) {
      const std::string k = cdxkey::integer(int32_t(r * 10));
      keys.insert(keys.end(), k.begin(), k.end());
      recnos.push_back(r);
    }
    ASSERT_OK((*tag)->build(keys.data(), recnos.data(), recnos.size()));
    ASSERT_OK((*cdx)->endWrite(true));
    std::vector<CdxTag::PathStep> path;
    ASSERT_OK((*cdx)->beginRead());
    ASSERT_OK((*tag)->descendEdge(false, &path));
    ASSERT_OK((*cdx)->endRead());
    ASSERT_GE(path.size(), 2u);
    leftmost = path.back().offset;
    emptied = uint32_t(path.back().node->count());
  }
  {
    // No keys, every byte after the header free.
    std::fstream io(dir / "e.cdx", std::ios::binary | std::ios::in | std::ios::out);
    const uint8_t none[2] = {0, 0}, free[2] = {uint8_t(cdx::kLeafSpace), cdx::kLeafSpace >> 8};
    io.seekp(leftmost + 2);
    io.write(reinterpret_cast<const char*>(none), 2);
    io.seekp(leftmost + 12);
    io.write(reinterpret_cast<const char*>(free), 2);
  }
  auto cdx = CdxFile::open(dir / "e.cdx", OpenMode::kReadWrite);
  ASSERT_TRUE(cdx.ok());
  CdxTag* tag = (*cdx)->tag("E");
  tag->setPadByte(0);
  Model model;
  for (uint32_t r = emptied + 1; r <= 3000; ++r) model.emplace(cdxkey::integer(int32_t(r * 10)), r);
  // The first key belongs in the empty leaf; the others far to its right.
  std::vector<uint8_t> run;
  uint32_t recno = 9001;
  for (const int32_t v : {5, 15000, 25000}) {
    const std::string k = cdxkey::integer(v);
    run.insert(run.end(), k.begin(), k.end());
    model.emplace(k, recno++);
  }
  std::vector<uint32_t> order;
  sortKeys(run.data(), 4, 3, &order);
  ASSERT_OK((*cdx)->beginWrite());
  ASSERT_OK(tag->insertRun(run.data(), order.data(), 3, 9001));
  ASSERT_OK((*cdx)->endWrite(true));
  expectTagHolds(*tag, model);
}

TEST(CdxTag, OutOfStepChangesAreErrorsNotSilentDamage) {
  testsupport::TempDir dir;
  auto cdx = CdxFile::create(dir / "e.cdx");
  ASSERT_TRUE(cdx.ok());
  CdxFile& f = **cdx;
  ASSERT_OK(f.beginWrite());
  auto tag = f.addTag({"E", "e", 4, false, 0});
  ASSERT_TRUE(tag.ok());
  ASSERT_OK((*tag)->insert(cdxkey::integer(5), 1));
  EXPECT_TRUE((*tag)->insert(cdxkey::integer(5), 1).isCorruption());
  EXPECT_TRUE((*tag)->erase(cdxkey::integer(6), 1).isCorruption());
  EXPECT_EQ((*tag)->insert("toolong", 2).code(), Code::kInvalidArgument);
  ASSERT_OK(f.endWrite(true));
  expectTagHolds(**tag, {{cdxkey::integer(5), 1}});
  // Tag names are unique, case-blind; a dropped tag is gone after reopening.
  ASSERT_OK(f.beginWrite());
  EXPECT_EQ(f.addTag({"e", "e", 4, false, 0}).status().code(), Code::kInvalidArgument);
  ASSERT_OK(f.dropTag("e"));
  EXPECT_TRUE(f.dropTag("E").isNotFound());
  ASSERT_OK(f.endWrite(true));
  EXPECT_TRUE(f.tags().empty());
}

TEST(CdxTag, ChangeCounterTellsOtherHandlesToDropTheirPages) {
  testsupport::TempDir dir;
  auto writer = CdxFile::create(dir / "c.cdx");
  ASSERT_TRUE(writer.ok());
  ASSERT_OK((*writer)->beginWrite());
  auto wtag = (*writer)->addTag({"N", "n", 4, false, 0});
  ASSERT_TRUE(wtag.ok());
  ASSERT_OK((*writer)->endWrite(true));
  auto reader = CdxFile::open(dir / "c.cdx", OpenMode::kReadOnly);
  ASSERT_TRUE(reader.ok());
  CdxTag* rtag = (*reader)->tag("N");
  ASSERT_NE(rtag, nullptr);
  rtag->setPadByte(0);
  CdxCursor c(*rtag);
  auto got = c.first();
  ASSERT_TRUE(got.ok());
  EXPECT_FALSE(*got);
  const uint32_t before = (*writer)->changeCounter();
  ASSERT_OK((*writer)->beginWrite());
  for (int32_t i = 1; i <= 2000; ++i) ASSERT_OK((*wtag)->insert(cdxkey::integer(i), i));
  ASSERT_OK((*writer)->endWrite(true));
  EXPECT_GT((*writer)->changeCounter(), before);
  got = c.last();
  ASSERT_TRUE(got.ok() && *got) << got.status().toString();
  EXPECT_EQ(c.recno(), 2000u);
  // A cursor standing on a key finds its place again after the tree changed around it.
  ASSERT_TRUE(cdxtest::on(c.seek(cdxkey::integer(1000))));
  ASSERT_OK((*writer)->beginWrite());
  ASSERT_OK((*wtag)->erase(cdxkey::integer(1001), 1001));
  ASSERT_OK((*wtag)->insert(cdxkey::integer(1000), 3000));
  ASSERT_OK((*writer)->endWrite(true));
  ASSERT_TRUE(cdxtest::on(c.next()));
  EXPECT_EQ(c.recno(), 3000u);
  ASSERT_TRUE(cdxtest::on(c.next()));
  EXPECT_EQ(c.recno(), 1002u);
  ASSERT_TRUE(cdxtest::on(c.prior()));
  ASSERT_TRUE(cdxtest::on(c.prior()));
  EXPECT_EQ(c.recno(), 1000u);
}

}  // namespace
}  // namespace dbf
