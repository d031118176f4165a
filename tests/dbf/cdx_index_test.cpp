// A table with a tag on every field type, written, deleted, recalled, packed and reindexed through
// dbf::Table, with the checker comparing every tag with a sort of the field values after each step;
// what the checker says about a fault; candidate tags of Visual FoxPro tables refusing a key twice.

#include "dbf/cdx_index.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cdx_test_util.h"
#include "dbf/cdx_cursor.h"
#include "dbf/find_file.h"
#include "dbf/journal.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

const std::vector<std::string> kTags = {"NAME",  "AMOUNT", "QTY",  "WHEN", "STAMP",
                                        "PRICE", "RATE",   "FLAG", "NOTE"};

std::vector<FieldSpec> fields() {
  return {{"NAME", 'C', 12},   {"AMOUNT", 'N', 10, 2}, {"QTY", 'I'},
          {"WHEN", 'D'},       {"STAMP", 'T'},         {"PRICE", 'Y'},
          {"RATE", 'B', 8, 3}, {"FLAG", 'L'},          {"NOTE", 'C', 5, 0, true}};
}

RecordReader readerOf(Table& t) {
  return [&t](uint32_t recno, uint8_t* buf) {
    auto rec = t.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), t.schema().recordLength);
    return Status::OK();
  };
}

Status check(Table& t) {
  auto* index = static_cast<CdxIndex*>(t.index());
  return index->checkIndex(t.recordCount(), readerOf(t));
}

// Random values with many duplicates, negatives, blanks and NULLs.
void fill(RecordBuilder& b, std::mt19937& rng, bool all) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto maybe = [&] { return all || pick(3) == 0; };
  static const char* kNames[] = {"", "Smith", "smith", "Ngata", "Ng", "Zoë", "Ó Brien", "A"};
  if (maybe()) ASSERT_OK(b.set("NAME", Value(std::string(kNames[pick(8)]))));
  if (maybe())
    ASSERT_OK(b.set("AMOUNT", pick(10) ? Value((pick(20001) - 10000) / 100.0) : Value(Empty{})));
  if (maybe())
    ASSERT_OK(b.set("QTY", Value(int64_t(pick(2000) - 1000) * (pick(50) ? 1 : 2000000))));
  if (maybe())
    ASSERT_OK(b.set("WHEN", pick(10) ? Value(Date{2450000 + pick(1000)}) : Value(Empty{})));
  if (maybe()) ASSERT_OK(b.set("STAMP", Value(DateTime{2460000 + pick(3), pick(86400) * 1000})));
  if (maybe()) ASSERT_OK(b.set("PRICE", Value(Currency{int64_t(pick(100000)) - 50000})));
  if (maybe()) ASSERT_OK(b.set("RATE", Value(pick(2) ? -0.0 : (pick(1000) - 500) / 7.0)));
  if (maybe()) ASSERT_OK(b.set("FLAG", Value(pick(2) == 0)));
  if (maybe()) {
    if (pick(4) == 0)
      ASSERT_OK(b.setNull(8));
    else
      ASSERT_OK(b.set("NOTE", Value(std::string(1, char('a' + pick(5))))));
  }
}

TEST(CdxIndex, EveryTagFollowsAppendsUpdatesDeletesPackAndReindex) {
  testsupport::TempDir dir;
  std::mt19937 rng(42);
  {
    auto made = Table::create(dir / "Ledger.dbf", fields(), {.version = 0x30, .exclusive = true});
    ASSERT_TRUE(made.ok()) << made.status().toString();
    ASSERT_OK((*made)->close());
  }
  auto opened = Table::open(dir / "Ledger.dbf", {.exclusive = true});
  ASSERT_TRUE(opened.ok());
  Table& t = **opened;
  auto attached = attachCdx(t, kTags);
  ASSERT_TRUE(attached.ok()) << attached.status().toString();
  ASSERT_NE(*attached, nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir / "Ledger.cdx"));
  EXPECT_EQ((*attached)->file().tags().size(), kTags.size());

  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"append",
       [&] {
         for (int i = 0; i < 2500; ++i) {
           RecordBuilder b(t);
           fill(b, rng, true);
           ASSERT_TRUE(t.append(b).ok());
         }
       }},
      {"update",
       [&] {
         for (int i = 0; i < 800; ++i) {
           RecordBuilder b(t);
           fill(b, rng, false);
           ASSERT_OK(t.update(1 + rng() % t.recordCount(), b));
         }
       }},
      {"delete and recall",
       [&] {
         for (int i = 0; i < 600; ++i) ASSERT_OK(t.setDeleted(1 + rng() % t.recordCount(), true));
         for (int i = 0; i < 200; ++i) ASSERT_OK(t.setDeleted(1 + rng() % t.recordCount(), false));
       }},
      {"pack",
       [&] {
         const uint32_t before = t.recordCount();
         ASSERT_OK(t.pack());
         EXPECT_LT(t.recordCount(), before);
       }},
      {"batch append",
       [&] {
         ASSERT_OK(t.beginBatch());
         for (int i = 0; i < 1500; ++i) {
           RecordBuilder b(t);
           fill(b, rng, true);
           ASSERT_TRUE(t.append(b).ok());
         }
         ASSERT_OK(t.endBatch());
       }},
      {"batch append with the index held in a cache far too small for it",
       [&] {
         CdxIndex& index = **attached;
         ASSERT_OK(index.setExclusive(true));
         index.file().setCacheBudget(32 * 1024);  // leaves written and let go again and again
         ASSERT_OK(t.beginBatch());
         for (int i = 0; i < 3000; ++i) {
           RecordBuilder b(t);
           fill(b, rng, true);
           ASSERT_TRUE(t.append(b).ok());
         }
         ASSERT_OK(t.endBatch());
         ASSERT_OK(index.setExclusive(false));
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.run();
    ASSERT_OK(check(t));
  }

  // A record changed behind the index's back is found by the checker, and reindex repairs it.
  auto rec = t.read(7);
  ASSERT_TRUE(rec.ok());
  std::vector<uint8_t> image(rec->data(), rec->data() + t.schema().recordLength);
  const int qty = t.schema().fieldIndex("QTY");
  const int32_t odd = 123456789;
  std::memcpy(&image[t.schema().fields[qty].offset], &odd, 4);
  ASSERT_OK(t.file().write(t.schema().headerLength + 6 * t.schema().recordLength, image.data(),
                           image.size()));
  ASSERT_OK(t.refresh());
  Status st = check(t);
  EXPECT_TRUE(st.isCorruption());
  EXPECT_NE(st.message().find("Ledger.cdx, tag QTY"), std::string::npos) << st.message();
  ASSERT_OK(t.index()->rebuild(t.recordCount(), readerOf(t)));
  ASSERT_OK(check(t));

  // Equal keys come in record order, and a seek finds the first of them.
  CdxCursor c(*(*attached)->tag("QTY"));
  ASSERT_TRUE(cdxtest::on(c.seek(cdxkey::integer(odd))));
  EXPECT_EQ(c.recno(), 7u);
  ASSERT_OK(t.close());
}

// Every (key, record) pair of every tag, in tag order, as a fresh handle reads the file.
std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> walkTags(
    const std::filesystem::path& dbf) {
  std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> out;
  auto t = Table::open(dbf, {.readOnly = true});
  EXPECT_TRUE(t.ok());
  if (!t.ok()) return out;
  auto index = attachCdx(**t);
  EXPECT_TRUE(index.ok());
  if (!index.ok()) return out;
  for (const std::string& name : kTags) {
    CdxCursor c(*(*index)->tag(name));
    for (auto on = c.first(); cdxtest::on(on); on = c.next())
      out[name].emplace_back(std::string(c.key()), c.recno());
  }
  return out;
}

// A batch into an index held exclusively gathers its keys and inserts them tag by tag in key
// order, into trees whose leaves a reindex left full. The result must be the index the same rows
// make one save at a time: the same pairs in the same order through a fresh handle, every new key
// found by a seek, and the tree's own invariants whole. Pages may be laid out differently (where a
// leaf splits depends on the order keys arrive in), which readers never see.
TEST(CdxIndex, BatchGatheredKeysGiveTheIndexOneByOneAppendsGive) {
  testsupport::TempDir dir;
  const auto base = dir / "base";
  std::filesystem::create_directories(base);
  {
    auto made = Table::create(base / "Ledger.dbf", fields(), {.version = 0x30, .exclusive = true});
    ASSERT_TRUE(made.ok()) << made.status().toString();
    std::mt19937 rng(3);
    for (int i = 0; i < 3000; ++i) {
      RecordBuilder b(**made);
      fill(b, rng, true);
      ASSERT_TRUE((*made)->append(b).ok());
    }
    ASSERT_TRUE(attachCdx(**made, kTags).ok());  // built by sorting: full leaves
    ASSERT_OK((*made)->close());
  }
  constexpr int kRows = 2000;
  // Both sides do the same writes: appends, then at 700 a mid-batch flush, at 1200 a change to
  // the record just appended (its old keys must be in the tags to be taken out).
  auto write = [&](const std::filesystem::path& folder, bool batch, size_t cacheBudget) {
    std::filesystem::create_directories(folder);
    for (const char* f : {"Ledger.dbf", "Ledger.cdx"})
      std::filesystem::copy_file(base / f, folder / f);
    auto t = Table::open(folder / "Ledger.dbf", {.exclusive = true});
    ASSERT_TRUE(t.ok());
    auto index = attachCdx(**t);
    ASSERT_TRUE(index.ok());
    if (batch) {
      ASSERT_OK((*index)->setExclusive(true));
      (*index)->file().setCacheBudget(cacheBudget);
      ASSERT_OK((*t)->beginBatch());
    }
    std::mt19937 rng(11), changes(12);
    for (int i = 1; i <= kRows; ++i) {
      RecordBuilder b(**t);
      fill(b, rng, true);
      ASSERT_TRUE((*t)->append(b).ok());
      if (i == 700) ASSERT_OK((*t)->flush());
      if (i == 1200) {
        RecordBuilder c(**t);
        fill(c, changes, true);
        ASSERT_OK((*t)->update((*t)->recordCount(), c));
      }
    }
    if (batch) {
      ASSERT_OK((*t)->endBatch());
      ASSERT_OK((*index)->setExclusive(false));
    }
    ASSERT_OK(check(**t));
    ASSERT_OK((*t)->close());
  };
  write(dir / "one_by_one", false, 0);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const auto expected = walkTags(dir / "one_by_one" / "Ledger.dbf");
  ASSERT_EQ(expected.size(), kTags.size());
  ASSERT_EQ(expected.at("NAME").size(), 3000u + kRows);

  struct Case {
    const char* name;
    size_t cacheBudget;
  };
  for (const Case& c : {Case{"cache holding the index", size_t(96) << 20},
                        Case{"cache far too small: leaves let go while a tag takes its keys",
                             size_t(32) << 10}}) {
    SCOPED_TRACE(c.name);
    const auto folder = dir / (std::string("batch_") + std::to_string(c.cacheBudget));
    write(folder, true, c.cacheBudget);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(dbftest::readBytes(folder / "Ledger.dbf"),
              dbftest::readBytes(dir / "one_by_one" / "Ledger.dbf"));
    for (const std::string& name : kTags)
      EXPECT_EQ(walkTags(folder / "Ledger.dbf").at(name), expected.at(name)) << "tag " << name;

    auto t = Table::open(folder / "Ledger.dbf", {.readOnly = true});
    ASSERT_TRUE(t.ok());
    auto index = attachCdx(**t);
    ASSERT_TRUE(index.ok());
    for (uint32_t r = 3001; r <= 3000u + kRows; ++r) {
      auto rec = (*t)->read(r);
      ASSERT_TRUE(rec.ok());
      for (const std::string& name : kTags) {
        CdxTag& tag = *(*index)->tag(name);
        const std::string key = (*index)->tagField(tag)->keyOf(rec->data());
        CdxCursor cur(tag);
        bool found = false;
        for (auto on = cur.seek(key); cdxtest::on(on) && cur.key() == key && !found; on = cur.next())
          found = cur.recno() == r;
        ASSERT_TRUE(found) << "tag " << name << ", record " << r;
      }
    }
  }
}

// An index held alone keeps changes in memory until the file is flushed (a batch's keys, once the
// count is written). A save undone meanwhile, even in another folder, has every cache over file
// bytes start afresh: dropping those changes in silence would end the batch "successfully" with
// its rows missing from the tags.
TEST(CdxIndex, ASaveUndoneNeverDropsAnIndexsUnwrittenChangesInSilence) {
  testsupport::TempDir dir;
  const auto ledger = dir / "ledger";
  const auto other = dir / "other";
  std::filesystem::create_directories(ledger);
  std::filesystem::create_directories(other);
  std::mt19937 rng(3);
  {
    auto made = Table::create(ledger / "Ledger.dbf", fields(), {.version = 0x30, .exclusive = true});
    ASSERT_TRUE(made.ok()) << made.status().toString();
    for (int i = 0; i < 300; ++i) {
      RecordBuilder b(**made);
      fill(b, rng, true);
      ASSERT_TRUE((*made)->append(b).ok());
    }
    ASSERT_TRUE(attachCdx(**made, kTags).ok());
    ASSERT_OK((*made)->close());
  }
  auto elsewhere = Table::create(other / "T.dbf", {{"NAME", 'C', 12}}, {});
  ASSERT_TRUE(elsewhere.ok());
  auto undoneSave = [&] {
    auto save = Journal::begin(other);
    ASSERT_TRUE(save.ok()) << save.status().toString();
    RecordBuilder r(**elsewhere);
    ASSERT_OK(r.set("NAME", Value(std::string("UNDONE"))));
    ASSERT_TRUE((*elsewhere)->append(r).ok());
    ASSERT_OK((*save)->rollback());
  };

  auto t = Table::open(ledger / "Ledger.dbf", {.exclusive = true});
  ASSERT_TRUE(t.ok());
  auto index = attachCdx(**t);
  ASSERT_TRUE(index.ok());
  ASSERT_OK((*index)->setExclusive(true));

  ASSERT_OK((*t)->beginBatch());
  for (int i = 0; i < 200; ++i) {
    RecordBuilder b(**t);
    fill(b, rng, true);
    ASSERT_TRUE((*t)->append(b).ok());
  }
  ASSERT_OK((*t)->flush());  // the keys are in the tags in memory, not yet on file
  undoneSave();
  const Status end = (*t)->endBatch();
  if (end.ok()) {
    ASSERT_OK(check(**t));  // only sound if every key reached the file
  } else {
    EXPECT_NE(end.toString().find("reindex"), std::string::npos) << end.toString();
  }
}

// Only the files of a save's own folder are journaled, so undoing it puts back no byte elsewhere: a
// batch in another folder keeps the rows it buffered, and its index their keys.
TEST(CdxIndex, ASaveUndoneInAnotherFolderLeavesABatchsRowsAlone) {
  testsupport::TempDir dir;
  const auto ledger = dir / "ledger";
  const auto other = dir / "other";
  std::filesystem::create_directories(ledger);
  std::filesystem::create_directories(other);
  auto elsewhere = Table::create(other / "T.dbf", {{"NAME", 'C', 12}}, {});
  ASSERT_TRUE(elsewhere.ok());
  {
    auto made = Table::create(ledger / "Ledger.dbf", fields(), {.version = 0x30, .exclusive = true});
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(attachCdx(**made, kTags).ok());
    ASSERT_OK((*made)->close());
  }
  auto t = Table::open(ledger / "Ledger.dbf");
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(attachCdx(**t).ok());
  std::mt19937 rng(5);
  ASSERT_OK((*t)->beginBatch());
  for (int i = 0; i < 200; ++i) {
    RecordBuilder b(**t);
    fill(b, rng, true);
    ASSERT_TRUE((*t)->append(b).ok());
  }
  {
    auto save = Journal::begin(other);
    ASSERT_TRUE(save.ok()) << save.status().toString();
    RecordBuilder r(**elsewhere);
    ASSERT_OK(r.set("NAME", Value(std::string("UNDONE"))));
    ASSERT_TRUE((*elsewhere)->append(r).ok());
    ASSERT_OK((*save)->rollback());
  }
  ASSERT_OK((*t)->endBatch());
  EXPECT_EQ((*t)->recordCount(), 200u);
  ASSERT_OK(check(**t));
  ASSERT_OK((*t)->close());
  auto tags = walkTags(ledger / "Ledger.dbf");
  EXPECT_EQ(tags["NAME"].size(), 200u);
}

TEST(CdxIndex, MissingIndexIsCreatedFromTheTagListAndReopenedShared) {
  testsupport::TempDir dir;
  std::mt19937 rng(3);
  {
    auto t = Table::create(dir / "CBCoy.dbf", fields(), {.exclusive = true});
    ASSERT_TRUE(t.ok());
    for (int i = 0; i < 300; ++i) {
      RecordBuilder b(**t);
      fill(b, rng, true);
      ASSERT_TRUE((*t)->append(b).ok());
    }
    // No CDX yet: attaching with the schema's tags builds it from the rows already there.
    auto idx = attachCdx(**t, {"NAME", "QTY"});
    ASSERT_TRUE(idx.ok()) << idx.status().toString();
    ASSERT_OK(check(**t));
    ASSERT_OK((*t)->close());
  }
  auto t = Table::open(dir / "cbcoy.DBF");
  ASSERT_TRUE(t.ok());
  auto idx = attachCdx(**t);
  ASSERT_TRUE(idx.ok() && *idx);
  EXPECT_TRUE((*idx)->maintainable());
  ASSERT_OK(check(**t));
  RecordBuilder b(**t);
  fill(b, rng, true);
  ASSERT_TRUE((*t)->append(b).ok());
  ASSERT_OK(check(**t));
  // Tags come and go by name.
  ASSERT_OK((*idx)->addTag("WHEN", (*t)->recordCount(), readerOf(**t)));
  ASSERT_OK((*idx)->dropTag("name"));
  EXPECT_TRUE((*idx)->dropTag("NAME").isNotFound());
  EXPECT_EQ((*idx)->addTag("NOSUCH", 0, readerOf(**t)).code(), Code::kInvalidArgument);
  ASSERT_OK((*idx)->rebuildTag("when", (*t)->recordCount(), readerOf(**t)));
  ASSERT_OK(check(**t));
  EXPECT_EQ((*idx)->file().tags().size(), 2u);
}

// A seek on a warm cache reads no file and takes no lock while nobody has written; each write of
// another handle (as of another process), and a save of this process rolled back, must still show
// at the next seek.
TEST(CdxIndex, SeeksFromCachedNodesSeeOtherHandlesWritesAndRollbacks) {
  testsupport::TempDir dir;
  {
    auto t = Table::create(dir / "T.dbf", {{"NAME", 'C', 12}}, {.exclusive = true});
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(attachCdx(**t, {"NAME"}).ok());
    for (int i = 0; i < 2000; ++i) {
      RecordBuilder b(**t);
      ASSERT_OK(b.set("NAME", Value("K" + std::to_string(i))));
      ASSERT_TRUE((*t)->append(b).ok());
    }
    ASSERT_OK((*t)->close());
  }
  auto open = [&] {
    auto t = Table::open(dir / "T.dbf");
    EXPECT_TRUE(t.ok());
    EXPECT_TRUE(attachCdx(**t).ok());
    return std::move(*t);
  };
  auto reader = open();
  auto writer = open();
  CdxTag* tag = static_cast<CdxIndex*>(reader->index())->file().tag("NAME");
  ASSERT_NE(tag, nullptr);
  CdxCursor c(*tag);
  auto found = [&](const std::string& key) -> int64_t {
    auto got = c.seek(key);
    EXPECT_TRUE(got.ok()) << got.status().toString();
    return got.ok() && *got ? int64_t{c.recno()} : -1;
  };
  EXPECT_EQ(found("K1500"), 1501);
  EXPECT_EQ(found("K1500"), 1501) << "again, from cached nodes";

  RecordBuilder rename(*writer);
  ASSERT_OK(rename.set("NAME", Value(std::string("RENAMED"))));
  ASSERT_OK(writer->update(1501, rename));
  EXPECT_EQ(found("K1500"), -1);
  EXPECT_EQ(found("RENAMED"), 1501);
  RecordBuilder row(*writer);
  ASSERT_OK(row.set("NAME", Value(std::string("ADDED"))));
  ASSERT_TRUE(writer->append(row).ok());
  EXPECT_EQ(found("ADDED"), 2001);

  {
    auto save = Journal::begin(dir.path());
    ASSERT_TRUE(save.ok()) << save.status().toString();
    ASSERT_OK(rename.set("NAME", Value(std::string("UNDONE"))));
    ASSERT_OK(writer->update(1501, rename));
    EXPECT_EQ(found("UNDONE"), 1501) << "this process sees its save as it goes";
    ASSERT_OK((*save)->rollback());
  }
  EXPECT_EQ(found("UNDONE"), -1);
  EXPECT_EQ(found("RENAMED"), 1501);
}

// Keys of another collation are not the field's bytes: writing ours among them would misplace rows
// for every program that reads the tag.
TEST(CdxIndex, TagOfAnotherCollationMakesTheTableReadOnly) {
  const struct {
    const char* what;
    uint32_t offset;
  } cases[] = {{"collation name", 0x1EE}, {"ignore case", 0x1F3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    testsupport::TempDir dir;
    uint32_t header = 0;
    {
      auto t = Table::create(dir / "people.dbf", {{"NAME", 'C', 12}}, {.exclusive = true});
      ASSERT_TRUE(t.ok()) << t.status().toString();
      auto idx = attachCdx(**t, {"NAME"});
      ASSERT_TRUE(idx.ok()) << idx.status().toString();
      header = (*idx)->tag("NAME")->headerOffset();
      ASSERT_OK((*t)->close());
    }
    {
      std::fstream f(dir / "people.cdx", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(header + k.offset);
      f.put(1);
    }
    auto t = Table::open(dir / "people.dbf");
    ASSERT_TRUE(t.ok()) << t.status().toString();
    auto idx = attachCdx(**t);
    ASSERT_TRUE(idx.ok() && *idx) << idx.status().toString();
    EXPECT_FALSE((*idx)->maintainable());
    EXPECT_NE((*idx)->unmaintainableReason().find("collation"), std::string::npos)
        << (*idx)->unmaintainableReason();
    EXPECT_TRUE((*t)->readOnly());
  }
}

TEST(CdxIndex, ExpressionTagsMakeTheTableReadOnlyWithAReason) {
  auto samples = testsupport::sharedFixtures("vfp");
  if (samples.empty()) GTEST_SKIP() << "sample tables not found beside the checkout";
  testsupport::TempDir dir;
  struct Case {
    const char* table;
    bool maintainable;
  };
  const Case cases[] = {{"employees", false}, {"products", false}, {"orders", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
      auto src = findFileCaseBlind(samples, std::string(k.table) + ext);
      if (src.ok()) std::filesystem::copy_file(*src, dir / (std::string(k.table) + ext));
    }
    auto t = Table::open(dir / (std::string(k.table) + ".dbf"));
    ASSERT_TRUE(t.ok()) << t.status().toString();
    auto idx = attachCdx(**t);
    ASSERT_TRUE(idx.ok() && *idx) << idx.status().toString();
    EXPECT_EQ((*idx)->maintainable(), k.maintainable) << (*idx)->unmaintainableReason();
    EXPECT_EQ((*t)->readOnly(), !k.maintainable);
    if (!k.maintainable) {
      EXPECT_NE((*idx)->unmaintainableReason().find("UPPER("), std::string::npos)
          << (*idx)->unmaintainableReason();
      RecordBuilder b(**t);
      EXPECT_FALSE((*t)->append(b).ok());
    }
    ASSERT_OK(check(**t));
  }
}

// The checker said "has record 2 at position 2 where record 2 belongs" when only the key differed.
TEST(CdxIndex, CheckerNamesTheKeyBytesWhenOnlyTheKeyDiffers) {
  testsupport::TempDir dir;
  auto made = Table::create(dir / "codes.dbf", {{"CODE", 'C', 5}}, {.exclusive = true});
  ASSERT_TRUE(made.ok()) << made.status().toString();
  Table& t = **made;
  ASSERT_TRUE(attachCdx(t, {"CODE"}).ok());
  for (const char* code : {"AAA", "BBB", "CCC"}) {
    RecordBuilder b(t);
    ASSERT_OK(b.set("CODE", Value(std::string(code))));
    ASSERT_TRUE(t.append(b).ok());
  }
  ASSERT_OK(t.index()->flush());
  // Record 2 becomes "BBX" behind the index's back: it keeps its place, only its key is wrong.
  ASSERT_OK(t.file().write(t.schema().headerLength + t.schema().recordLength + 3, "X", 1));
  ASSERT_OK(t.refresh());
  const Status st = check(t);
  EXPECT_TRUE(st.isCorruption());
  EXPECT_NE(st.message().find("codes.cdx, tag CODE: the tag holds the key 42 42 42 20 20 "
                              "(\"BBB  \") for record 2 at position 2, where the record's key is "
                              "42 42 58 20 20 (\"BBX  \"); reindex"),
            std::string::npos)
      << st.message();
}

class CandidateTag : public ::testing::Test {
 protected:
  void SetUp() override {
    samples_ = testsupport::sharedFixtures("vfp");
    if (samples_.empty()) GTEST_SKIP() << "sample tables not found beside the checkout";
  }
  // A copy of a sample table with its companions, opened shared with its index.
  std::unique_ptr<Table> open(const std::string& table, OpenOptions options = {}) {
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
      auto src = findFileCaseBlind(samples_, table + ext);
      if (src.ok() && !std::filesystem::exists(dir_ / src->filename()))
        std::filesystem::copy_file(*src, dir_ / src->filename());
    }
    auto t = Table::open(dir_ / (table + ".dbf"), options);
    EXPECT_TRUE(t.ok()) << t.status().toString();
    if (!t.ok()) return nullptr;
    auto idx = attachCdx(**t);
    EXPECT_TRUE(idx.ok() && *idx) << idx.status().toString();
    return std::move(*t);
  }
  // Every file of the folder, byte for byte.
  std::map<std::string, std::vector<uint8_t>> snapshot() const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      if (dbftest::emptyJournal(e.path())) continue;
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }

  std::filesystem::path samples_;
  testsupport::TempDir dir_;
};

// Visual FoxPro's primary and candidate keys (tag option 0x04) took duplicate keys.
TEST_F(CandidateTag, RefusesAKeyItHoldsNamingTableTagAndKeyAndWritesNothing) {
  auto t = open("calls");
  ASSERT_TRUE(t);
  ASSERT_FALSE(t->readOnly());
  ASSERT_TRUE(static_cast<CdxIndex*>(t->index())->tag("CALL_ID")->candidate());
  const int64_t taken = std::get<int64_t>(dbftest::fieldOf(*t, 1, "CALL_ID"));
  const int64_t other = std::get<int64_t>(dbftest::fieldOf(*t, 2, "CALL_ID"));
  const std::string refusal = "calls.dbf: calls.CDX, tag CALL_ID: the key " +
                              std::to_string(taken) + " is already held by record 1";
  struct Case {
    const char* what;
    uint32_t recno;  // 0: append
    int64_t callId;
    const char* notes;  // nullptr: not set
  };
  const Case refused[] = {
      {"append", 0, taken, nullptr},
      {"append with a memo", 0, taken, "would take memo space"},
      {"update with a memo", 2, taken, "would overwrite record 2's memo"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const auto before = snapshot();
    RecordBuilder b(*t);
    ASSERT_OK(b.set("CALL_ID", Value(c.callId)));
    ASSERT_OK(b.set("CONTACT_ID", Value(int64_t{77})));
    if (c.notes) ASSERT_OK(b.set("NOTES", Value(std::string(c.notes))));
    const Status st = c.recno ? t->update(c.recno, b) : t->append(b).status();
    EXPECT_EQ(st.code(), Code::kInvalidArgument);
    EXPECT_NE(st.message().find(refusal), std::string::npos) << st.message();
    EXPECT_EQ(snapshot(), before) << "table, memo and every tag as they were";
  }
  EXPECT_EQ(dbftest::fieldOf(*t, 2, "CALL_ID"), Value(other));

  // A record keeps its own key; a key let go of can be taken.
  RecordBuilder b(*t);
  ASSERT_OK(b.set("CALL_ID", Value(taken)));
  ASSERT_OK(b.set("NOTES", Value(std::string("same key, new notes"))));
  ASSERT_OK(t->update(1, b));
  b.clear();
  ASSERT_OK(b.set("CALL_ID", Value(int64_t{90001})));
  ASSERT_OK(t->update(1, b));
  b.clear();
  ASSERT_OK(b.set("CALL_ID", Value(taken)));
  ASSERT_TRUE(t->append(b).ok());

  // Two records of one batch cannot share a key either.
  ASSERT_OK(t->beginBatch());
  b.clear();
  ASSERT_OK(b.set("CALL_ID", Value(int64_t{90002})));
  ASSERT_TRUE(t->append(b).ok());
  EXPECT_EQ(t->append(b).status().code(), Code::kInvalidArgument);
  ASSERT_OK(t->endBatch());
  EXPECT_EQ(t->recordCount(), 18u);
  ASSERT_OK(check(*t));

  // Pack rebuilds the tags: the candidate tag stays one.
  ASSERT_OK(t->close());
  t.reset();
  t = open("calls", {.exclusive = true});
  ASSERT_TRUE(t);
  ASSERT_OK(t->setDeleted(2, true));
  ASSERT_OK(t->pack());
  EXPECT_TRUE(static_cast<CdxIndex*>(t->index())->tag("CALL_ID")->candidate());
  RecordBuilder again(*t);
  ASSERT_OK(again.set("CALL_ID", Value(int64_t{90002})));
  const Status st = t->append(again).status();
  EXPECT_NE(st.message().find("already held by record 17"), std::string::npos) << st.message();
  ASSERT_OK(check(*t));
}

TEST_F(CandidateTag, ACharacterKeyIsQuotedInTheRefusal) {
  auto t = open("setup");
  ASSERT_TRUE(t);
  const auto name = std::get<std::string>(dbftest::fieldOf(*t, 1, "KEY_NAME"));
  RecordBuilder b(*t);
  ASSERT_OK(b.set("KEY_NAME", Value(name)));
  const Status st = t->append(b).status();
  EXPECT_NE(st.message().find("tag KEY_NAME: the key \"" + name + "\" is already held by record 1"),
            std::string::npos)
      << st.message();
  EXPECT_EQ(t->recordCount(), 3u);
}

}  // namespace
}  // namespace dbf

namespace dbf {
namespace {

// Tags another handle adds after this one opened the index, as another program would: the next
// write of this handle must keep each as that program does, or refuse.
class TagAddedElsewhere : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      auto made =
          Table::create(path(), {{"NAME", 'C', 12}, {"AMOUNT", 'N', 10, 2}}, {.exclusive = true});
      ASSERT_TRUE(made.ok()) << made.status().toString();
      ASSERT_TRUE(attachCdx(**made, {"NAME"}).ok());
      ASSERT_OK((*made)->close());
    }
    t_ = open();
    ASSERT_TRUE(t_);
  }
  std::filesystem::path path() const { return dir_ / "People.dbf"; }
  std::unique_ptr<Table> open() {
    auto opened = Table::open(path());
    EXPECT_TRUE(opened.ok()) << opened.status().toString();
    if (!opened.ok()) return nullptr;
    EXPECT_TRUE(attachCdx(**opened).ok());
    return std::move(*opened);
  }
  Result<uint32_t> append(Table& t, const char* name, double amount) {
    RecordBuilder b(t);
    EXPECT_OK(b.set("NAME", Value(std::string(name))));
    EXPECT_OK(b.set("AMOUNT", Value(amount)));
    return t.append(b);
  }
  void addThroughTheFile(const CdxTagSpec& tag) {
    auto other = CdxFile::open(dir_ / "People.cdx", OpenMode::kReadWrite);
    ASSERT_TRUE(other.ok()) << other.status().toString();
    ASSERT_OK((*other)->beginWrite());
    ASSERT_TRUE((*other)->addTag(tag).ok());
    ASSERT_OK((*other)->endWrite(true));
  }

  testsupport::TempDir dir_;
  std::unique_ptr<Table> t_;
};

// One over an expression this engine cannot evaluate was taken for one of its own, and the next
// write made its key from a field that is not there and crashed.
TEST_F(TagAddedElsewhere, OneThatCannotBeKeptRefusesTheWriteNamingTheTag) {
  addThroughTheFile({"UPNAME", "upper(name)", 12, false, ' '});
  auto appended = append(*t_, "Ngata", 1);
  ASSERT_FALSE(appended.ok());
  EXPECT_EQ(appended.status().code(), Code::kNotSupported) << appended.status().toString();
  EXPECT_NE(appended.status().message().find("UPNAME"), std::string::npos)
      << appended.status().toString();
  ASSERT_OK(t_->refresh());
  EXPECT_EQ(t_->recordCount(), 0u);
}

// A candidate tag was not enforced: the handle had found none when it opened.
TEST_F(TagAddedElsewhere, ACandidateTagRefusesAKeyItHolds) {
  addThroughTheFile({"CANDNAME", "name", 12, false, ' ', true});
  ASSERT_TRUE(append(*t_, "Ngata", 1).ok());
  auto twice = append(*t_, "Ngata", 2);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.status().code(), Code::kInvalidArgument) << twice.status().toString();
  ASSERT_OK(t_->refresh());
  EXPECT_EQ(t_->recordCount(), 1u);
  ASSERT_OK(check(*t_));
}

// A numeric tag's nodes were decoded with a blank pad: the next write re-encoded the keys the
// other program had written with trailing zero bytes left out, and every reader found them wrong.
TEST_F(TagAddedElsewhere, ANumericTagKeepsTheOtherProgramsKeys) {
  ASSERT_TRUE(append(*t_, "Ngata", 100).ok());
  {
    std::unique_ptr<Table> other = open();
    ASSERT_TRUE(other);
    auto* index = static_cast<CdxIndex*>(other->index());
    ASSERT_OK(index->addTag("AMOUNT", other->recordCount(), readerOf(*other)));
  }
  ASSERT_TRUE(append(*t_, "Smith", 200).ok());
  ASSERT_OK(check(*t_));
  std::unique_ptr<Table> fresh = open();
  ASSERT_TRUE(fresh);
  ASSERT_OK(check(*fresh));
}

}  // namespace
}  // namespace dbf
