// A table's files replaced whole: the index built into a new file and renamed over the old one,
// the pack written beside the table and swapped in through a roll-forward record that start-up
// finishes. Killed, failing or refused at any point, a table is left as it was or as it was meant
// to end, and nothing is left beside it.

#include "dbf/table_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cdx_foreign_tag.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_tag.h"
#include "dbf/journal.h"
#include "dbf/journal_format.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace replace_test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<uint8_t>>;

// 60 rows of a table with a memo and three tags; every third row deleted.
void makeTable(const fs::path& dir, bool memo = true, bool index = true) {
  std::vector<FieldSpec> fields = {{"NUM", 'N', 6}, {"CLIENT", 'C', 10}, {"WHEN", 'D'}};
  if (memo) fields.push_back({"NOTE", 'M', 4});
  auto t = Table::create(dir / "inv.dbf", fields, {.exclusive = true});
  ASSERT_TRUE(t.ok()) << t.status().toString();
  if (index) {
    ASSERT_TRUE(attachCdx(**t, {"NUM", "CLIENT", "WHEN"}).ok());
  }
  for (int i = 0; i < 60; ++i) {
    RecordBuilder b(**t);
    ASSERT_OK(b.set("NUM", int64_t(900 - i * 7 % 50)));
    ASSERT_OK(b.set("CLIENT", std::string("C").append(std::to_string(i % 9))));
    ASSERT_OK(b.set("WHEN", Date{2460000 + i % 13}));
    if (memo) ASSERT_OK(b.set("NOTE", i % 4 ? std::string(30 + i * 5, 'a' + i % 26) : ""));
    ASSERT_TRUE((*t)->append(b).ok());
  }
  for (uint32_t r = 1; r <= 60; r += 3) ASSERT_OK((*t)->setDeleted(r, true));
  ASSERT_OK((*t)->close());
}

Files folderBytes(const fs::path& dir) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir))
    if (!dbftest::emptyJournal(e.path()))
      out[e.path().filename().string()] = dbftest::readBytes(e.path());
  return out;
}

std::unique_ptr<Table> openHeld(const fs::path& dir, bool withIndex) {
  auto t = Table::open(dir / "inv.dbf", {.exclusive = true});
  EXPECT_TRUE(t.ok()) << t.status().toString();
  if (!t.ok()) return nullptr;
  if (withIndex) {
    EXPECT_TRUE(attachCdx(**t).ok());
  }
  return std::move(*t);
}

RecordReader readerOf(Table& t) {
  return [&t](uint32_t recno, uint8_t* buf) {
    auto rec = t.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), t.schema().recordLength);
    return Status::OK();
  };
}

// The tag names of the folder's index in creation order; the index checked against the records.
std::vector<std::string> checkedTags(const fs::path& dir) {
  auto t = Table::open(dir / "inv.dbf");
  EXPECT_TRUE(t.ok()) << t.status().toString();
  if (!t.ok()) return {};
  auto index = attachCdx(**t);
  EXPECT_TRUE(index.ok() && *index) << index.status().toString();
  if (!index.ok() || !*index) return {};
  EXPECT_OK((*index)->checkIndex((*t)->recordCount(), readerOf(**t)));
  std::vector<std::string> names;
  for (CdxTag* tag : (*index)->file().tags()) names.push_back(tag->name());
  return names;
}

// Ends the process at the named step, or at the n-th change of a file.
class Kill : public ReplaceObserver, public FaultInjector {
 public:
  Kill(std::string step, int change) : step_(std::move(step)), change_(change) {
    setReplaceObserver(this);
    setFaultInjector(this);
  }
  ~Kill() override {
    setReplaceObserver(nullptr);
    setFaultInjector(nullptr);
  }
  void at(std::string_view step) override {
    if (step == step_) raise(SIGKILL);
  }
  Status beforeChange(const File&) override {
    if (++changes_ == change_) raise(SIGKILL);
    return Status::OK();
  }

 private:
  std::string step_;
  int change_;
  int changes_ = 0;
};

// Fails the n-th change of a file as a full disk does; counts them.
class FullDisk : public FaultInjector {
 public:
  explicit FullDisk(int at) : at_(at) { setFaultInjector(this); }
  ~FullDisk() override { setFaultInjector(nullptr); }
  Status beforeChange(const File& file) override {
    if (++changes_ == at_) return Status::FromErrno("write " + file.name(), ENOSPC);
    return Status::OK();
  }
  int changes() const { return changes_; }

 private:
  int at_;
  int changes_ = 0;
};

class PackBeside : public ::testing::Test {
 protected:
  void SetUp() override {
    makeTable(pristine_.path());
    before_ = folderBytes(pristine_.path());
    // What a whole pack leaves, to compare every other outcome with.
    fresh(packed_.path());
    auto t = openHeld(packed_.path(), true);
    ASSERT_TRUE(t);
    ASSERT_OK(packBeside(*t));
    t.reset();
    after_ = folderBytes(packed_.path());
  }
  void fresh(const fs::path& dir) {
    fs::remove_all(dir);
    fs::copy(pristine_.path(), dir);
  }
  testsupport::TempDir pristine_, packed_, work_;
  Files before_, after_;
};

TEST_F(PackBeside, LeavesTheBytesAnInPlacePackLeavesAndAValidIndex) {
  enum class Deleted { kThird, kAll, kNone };
  struct Case {
    const char* label;
    bool memo, index;
    Deleted deleted;
  };
  const Case kCases[] = {{"memo and index", true, true, Deleted::kThird},
                         {"neither memo nor index", false, false, Deleted::kThird},
                         {"every row deleted", true, true, Deleted::kAll},
                         {"nothing deleted", true, true, Deleted::kNone}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir inPlace, beside;
    makeTable(inPlace.path(), c.memo, c.index);
    {
      auto t = openHeld(inPlace.path(), c.index);
      ASSERT_TRUE(t);
      for (uint32_t r = 1; r <= t->recordCount(); ++r)
        ASSERT_OK(t->setDeleted(
            r, c.deleted == Deleted::kAll || (c.deleted == Deleted::kThird && (r - 1) % 3 == 0)));
    }
    fs::remove_all(beside.path());
    fs::copy(inPlace.path(), beside.path());
    uint32_t kept = 0;
    {
      auto t = openHeld(inPlace.path(), c.index);
      ASSERT_OK(t->pack());
      kept = t->recordCount();
    }
    {
      auto t = openHeld(beside.path(), c.index);
      ASSERT_OK(packBeside(*t));
      EXPECT_OK(t->close());
    }
    Files a = folderBytes(inPlace.path()), b = folderBytes(beside.path());
    ASSERT_EQ(a.size(), b.size()) << "no file beside the table is left";
    EXPECT_EQ(a["inv.dbf"], b["inv.dbf"]);
    if (c.memo) {
      EXPECT_EQ(a["inv.fpt"], b["inv.fpt"]);
    }
    auto t = Table::open(beside.path() / "inv.dbf");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->recordCount(), kept);
    if (c.index) {
      EXPECT_EQ(checkedTags(beside.path()), (std::vector<std::string>{"NUM", "CLIENT", "WHEN"}));
      EXPECT_EQ(b["inv.cdx"].size(), a["inv.cdx"].size());
    }
  }
}

TEST_F(PackBeside, KilledAtAnyPointTheTableIsAsItWasOrPackedOnceTheFolderIsOpened) {
  const char* kSteps[] = {"written",         "built",           "recorded",
                          "renamed inv.dbf", "renamed inv.fpt", "renamed inv.cdx"};
  int packedOutcomes = 0, untouched = 0;
  auto run = [&](const std::string& step, int change) {
    fresh(work_.path());
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      auto t = openHeld(work_.path(), true);
      Kill kill(step, change);
      _exit(t && packBeside(*t).ok() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_OK(recoverJournals(work_.path()));
    const Files now = folderBytes(work_.path());
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    if (now == after_) {
      ++packedOutcomes;
    } else {
      ASSERT_TRUE(now == before_) << "neither as it was nor packed";
      ++untouched;
    }
  };
  for (const char* step : kSteps) {
    SCOPED_TRACE(step);
    run(step, 0);
  }
  int changes = 0;
  {
    fresh(work_.path());
    auto t = openHeld(work_.path(), true);
    FullDisk count(0);
    ASSERT_OK(packBeside(*t));
    changes = count.changes();
  }
  ASSERT_GT(changes, 5);
  for (int at = 1; at <= changes; ++at) {
    SCOPED_TRACE("killed before change " + std::to_string(at));
    run("", at);
  }
  EXPECT_EQ(packedOutcomes, 4) << "killed once the record is on disk, it ends packed";
  EXPECT_EQ(untouched, changes + 2);
}

// Fixed: a table whose pack record waited was opened and written as if none did, and the pack
// was later renamed over what was written.
TEST_F(PackBeside, AWaitingRecordIsFinishedBeforeAnyoneWritesTheTable) {
  fresh(work_.path());
  const pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    auto t = openHeld(work_.path(), true);
    Kill kill("recorded", 0);
    _exit(t && packBeside(*t).ok() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(kid, &status, 0), kid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "not killed";
  ASSERT_TRUE(fs::exists(work_.path() / "inv.pack-commit"));
  {
    auto reader = Table::open(work_.path() / "inv.dbf", {.readOnly = true});
    ASSERT_TRUE(reader.ok());
    auto alone = Table::open(work_.path() / "inv.dbf", {.exclusive = true});
    EXPECT_TRUE(alone.status().isLocked()) << alone.status().toString();
    auto shared = Table::open(work_.path() / "inv.dbf");
    ASSERT_TRUE(shared.ok()) << shared.status().toString();
    EXPECT_TRUE((*shared)->readOnly());
    EXPECT_NE((*shared)->readOnlyReason().find("inv.dbf: an optimise of this table did not finish"),
              std::string::npos)
        << (*shared)->readOnlyReason();
    auto save = Journal::begin(work_.path());
    ASSERT_TRUE(save.ok());
    EXPECT_TRUE(Table::holdForSave(work_.path(), "inv").isLocked()) << "a save refuses it too";
    ASSERT_OK((*save)->rollback());
  }
  EXPECT_EQ(folderBytes(work_.path()).size(), before_.size() + 4)
      << "the record and three beside files wait";
  {
    auto t = Table::open(work_.path() / "inv.dbf");
    ASSERT_TRUE(t.ok()) << t.status().toString();
    ASSERT_TRUE(attachCdx(**t).ok());
    EXPECT_FALSE((*t)->readOnly()) << (*t)->readOnlyReason();
  }
  EXPECT_EQ(folderBytes(work_.path()), after_) << "the open finished the pack first";
}

TEST_F(PackBeside, AFullDiskAtAnyWriteLeavesTheTableAsItWasAndUsable) {
  for (int at = 1;; ++at) {
    SCOPED_TRACE("full at change " + std::to_string(at));
    fresh(work_.path());
    auto t = openHeld(work_.path(), true);
    Status st;
    {
      FullDisk full(at);
      st = packBeside(*t);
    }
    if (st.ok()) break;
    EXPECT_NE(st.message().find("No space left"), std::string::npos) << st.toString();
    t.reset();
    EXPECT_EQ(folderBytes(work_.path()), before_);
    t = openHeld(work_.path(), true);
    ASSERT_OK(packBeside(*t));
    t.reset();
    EXPECT_EQ(folderBytes(work_.path()), after_);
  }
}

TEST_F(PackBeside, RefusesATableItCannotKeepTheIndexOfAndRunsOutsideSavesOnly) {
  fresh(work_.path());
  {
    auto t = openHeld(work_.path(), false);
    EXPECT_FALSE(packBeside(*t).ok()) << "a table whose index is not installed refuses writes";
  }
  {
    auto t = Table::open(work_.path() / "inv.dbf");
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(attachCdx(**t).ok());
    const Status st = packBeside(**t);
    EXPECT_NE(st.message().find("exclusive"), std::string::npos) << st.toString();
  }
  {
    auto save = Journal::begin(work_.path());
    ASSERT_TRUE(save.ok());
    auto t = openHeld(work_.path(), true);
    EXPECT_NE(packBeside(*t).message().find("inside a save"), std::string::npos);
    t.reset();
    ASSERT_OK((*save)->rollback());
  }
  EXPECT_EQ(folderBytes(work_.path()), before_);
}

// "<size>\t<stamp>" of a file as a pack record gives it (replace_format.h).
std::string sizeAndStamp(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return std::to_string(st.st_size) + "\t" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Records and beside files a dead process left, and what start-up makes of each.
TEST_F(PackBeside, StartUpFinishesWholeRecordsOnlyAndOnlyForTablesNobodyHolds) {
  auto besides = [&](const fs::path& dir) {
    for (const char* s : {".pack.dbf", ".pack.fpt", ".pack.cdx"})
      fs::copy_file(packed_.path() / ("inv" + std::string(s + 5)), dir / ("inv" + std::string(s)));
  };
  auto stamped = [](const fs::path& dir) {
    return "FWPACK 2\ninv.pack.dbf\tinv.dbf\t" + sizeAndStamp(dir / "inv.dbf") +
           "\ninv.pack.fpt\tinv.fpt\t" + sizeAndStamp(dir / "inv.fpt") + "\n";
  };
  const std::string unstamped = "FWPACK 1\ninv.pack.dbf\tinv.dbf\ninv.pack.fpt\tinv.fpt\n";
  auto withCrc = [](const std::string& text) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "CRC %08x\n", journal::crc32(text.data(), text.size()));
    return text + crc;
  };
  auto write = [](const fs::path& p, const std::string& s) {
    dbftest::writeBytes(p, std::vector<uint8_t>(s.begin(), s.end()));
  };
  enum class Then { kNothing, kWrittenSince, kFirstRenamed };
  struct Case {
    const char* label;
    std::function<std::string(const fs::path&)> record;  // empty text: none
    Then then;     // what happened between the record and start-up
    bool held;
    bool packed;   // the table ends packed (dbf and fpt)
    bool corrupt;  // start-up refuses the record, leaving it
  };
  auto none = [](const fs::path&) { return std::string(); };
  auto fixed = [&](std::string text) { return [text](const fs::path&) { return text; }; };
  const Case kCases[] = {
      {"beside files without a record", none, Then::kNothing, false, false, false},
      {"a torn record", [&](const fs::path& d) { return stamped(d) + "CRC 0000"; }, Then::kNothing,
       false, false, false},
      {"a record whose CRC fails", [&](const fs::path& d) { return stamped(d) + "CRC 00000000\n"; },
       Then::kNothing, false, false, false},
      {"a whole record", [&](const fs::path& d) { return withCrc(stamped(d)); }, Then::kNothing,
       false, true, false},
      {"a whole record of a table someone holds",
       [&](const fs::path& d) { return withCrc(stamped(d)); }, Then::kNothing, true, false, false},
      // Fixed: the stale pack was renamed over rows committed after it was made.
      {"a whole record of a table written since",
       [&](const fs::path& d) { return withCrc(stamped(d)); }, Then::kWrittenSince, false, false,
       false},
      {"a whole record whose first rename was made",
       [&](const fs::path& d) { return withCrc(stamped(d)); }, Then::kFirstRenamed, false, true,
       false},
      {"a whole record without stamps", fixed(withCrc(unstamped)), Then::kNothing, false, false,
       false},
      {"a record naming a file outside the table",
       fixed(withCrc("FWPACK 1\n../inv.pack.dbf\tinv.dbf\n")), Then::kNothing, false, false, true},
      {"a record naming another table", fixed(withCrc("FWPACK 1\ninv.pack.dbf\tother.dbf\n")),
       Then::kNothing, false, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    fresh(work_.path());
    besides(work_.path());
    // Made long ago, so that a write now is told apart whatever the clock's grain.
    for (const char* f : {"inv.dbf", "inv.fpt"})
      fs::last_write_time(work_.path() / f,
                          fs::last_write_time(work_.path() / f) - std::chrono::hours(1));
    if (const std::string text = c.record(work_.path()); !text.empty())
      write(work_.path() / "inv.pack-commit", text);
    std::vector<uint8_t> written;
    if (c.then == Then::kWrittenSince) {
      // Another program's write: one byte of the first record changed in place, same size.
      written = dbftest::readBytes(work_.path() / "inv.dbf");
      written[written.size() / 2] ^= 0x01;
      dbftest::writeBytes(work_.path() / "inv.dbf", written);
    }
    if (c.then == Then::kFirstRenamed)
      fs::rename(work_.path() / "inv.pack.dbf", work_.path() / "inv.dbf");
    const Files left = folderBytes(work_.path());
    std::unique_ptr<Table> holder;  // a reader's hold, as the pack's own would be
    if (c.held) {
      auto held = Table::open(work_.path() / "inv.dbf", {.readOnly = true});
      ASSERT_TRUE(held.ok()) << held.status().toString();
      holder = std::move(*held);
    }
    const Status st = recoverJournals(work_.path());
    holder.reset();
    Files now = folderBytes(work_.path());
    if (c.corrupt) {
      EXPECT_TRUE(st.isCorruption()) << st.toString();
      EXPECT_EQ(now, left);
      continue;
    }
    ASSERT_OK(st);
    if (c.held) {
      EXPECT_EQ(now, left) << "a pack still running is not touched";
      continue;
    }
    EXPECT_EQ(now.size(), before_.size()) << "nothing beside the table is left";
    EXPECT_EQ(now["inv.dbf"], c.packed ? after_["inv.dbf"]
                              : written.empty() ? before_["inv.dbf"]
                                                : written);
    EXPECT_EQ(now["inv.fpt"], c.packed ? after_["inv.fpt"] : before_["inv.fpt"]);
  }
}

class IndexBeside : public ::testing::Test {
 protected:
  void SetUp() override {
    makeTable(dir_.path());
    dbf_ = dbftest::readBytes(dir_.path() / "inv.dbf");
  }
  Status rebuild(const std::vector<std::string>& tags) {
    auto t = openHeld(dir_.path(), false);
    return t ? rebuildIndexBeside(*t, tags) : Status::IOError("not opened");
  }
  testsupport::TempDir dir_;
  std::vector<uint8_t> dbf_;
};

TEST_F(IndexBeside, BuildsTheGivenTagsInOrderOverADamagedMissingOrShortIndex) {
  const std::pair<const char*, std::function<void(const fs::path&)>> kDamage[] = {
      {"cut short", [](const fs::path& p) { fs::resize_file(p, 700); }},
      {"deleted", [](const fs::path& p) { fs::remove(p); }},
      {"a tag too few", [](const fs::path& p) {
         auto f = CdxFile::open(p, OpenMode::kReadWrite);
         ASSERT_TRUE(f.ok());
         ASSERT_OK((*f)->beginWrite());
         ASSERT_OK((*f)->dropTag("CLIENT"));
         ASSERT_OK((*f)->endWrite(true));
       }}};
  for (const auto& [label, damage] : kDamage) {
    SCOPED_TRACE(label);
    damage(dir_.path() / "inv.cdx");
    ASSERT_OK(rebuild({"WHEN", "NUM", "CLIENT"}));
    EXPECT_EQ(checkedTags(dir_.path()), (std::vector<std::string>{"WHEN", "NUM", "CLIENT"}));
    EXPECT_EQ(dbftest::readBytes(dir_.path() / "inv.dbf"), dbf_);
    EXPECT_FALSE(fs::exists(dir_.path() / "inv.reindex.cdx"));
  }
}

TEST_F(IndexBeside, KeepsAnotherProgramsTagItCanBuildAndRefusesOneItCannot) {
  // Another program's tag under a name of its own, over a field, comes after ours.
  {
    auto f = CdxFile::open(dir_.path() / "inv.cdx", OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_OK((*f)->beginWrite());
    ASSERT_TRUE((*f)->addTag({"BYNUM", "num", 8, false, 0}).ok());
    ASSERT_OK((*f)->endWrite(true));
  }
  ASSERT_OK(rebuild({"CLIENT", "NUM", "WHEN"}));
  EXPECT_EQ(checkedTags(dir_.path()), (std::vector<std::string>{"CLIENT", "NUM", "WHEN", "BYNUM"}));

  // An expression tag: the step fails naming it, the index as it was.
  cdxtest::addForeignTags(dir_.path() / "inv.cdx",
                          {{.name = "UPCLIENT", .expression = "UPPER(client)", .keyLength = 10}});
  const auto cdx = dbftest::readBytes(dir_.path() / "inv.cdx");
  const Status st = rebuild({"CLIENT", "NUM", "WHEN"});
  EXPECT_EQ(st.code(), Code::kNotSupported) << st.toString();
  EXPECT_NE(st.message().find("UPCLIENT"), std::string::npos) << st.toString();
  EXPECT_EQ(dbftest::readBytes(dir_.path() / "inv.cdx"), cdx);
  EXPECT_FALSE(fs::exists(dir_.path() / "inv.reindex.cdx"));
  EXPECT_EQ(rebuild({"CLIENT", "NOSUCH"}).code(), Code::kInvalidArgument);
}

TEST_F(IndexBeside, KilledBeforeItsRenameTheOldIndexStandsAndStartUpClearsTheNewOne) {
  const auto cdx = dbftest::readBytes(dir_.path() / "inv.cdx");
  for (const char* step : {"built", "renamed inv.cdx"}) {
    SCOPED_TRACE(step);
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      Kill kill(step, 0);
      _exit(rebuild({"NUM"}).ok() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_OK(recoverJournals(dir_.path()));
    EXPECT_FALSE(fs::exists(dir_.path() / "inv.reindex.cdx"));
    if (std::string(step) == "built")
      EXPECT_EQ(dbftest::readBytes(dir_.path() / "inv.cdx"), cdx);
    else  // the tags not named are kept, after it
      EXPECT_EQ(checkedTags(dir_.path()), (std::vector<std::string>{"NUM", "CLIENT", "WHEN"}));
  }
}

TEST(CdxIndexBuild, WritesEveryTagFromOneReadIntoANewFileOnly) {
  testsupport::TempDir dir;
  makeTable(dir.path());
  auto t = openHeld(dir.path(), false);
  ASSERT_TRUE(t);
  const IndexLayout layout = indexLayout(t->schema());
  std::vector<CdxTagSpec> tags;
  for (const char* f : {"CLIENT", "WHEN"}) tags.push_back(CdxIndex::fieldTag(layout, f).value());
  uint32_t reads = 0;
  auto counting = [&](uint32_t recno, uint8_t* buf) {
    ++reads;
    return readerOf(*t)(recno, buf);
  };
  const fs::path out = dir.path() / "new.cdx";
  ASSERT_OK(CdxIndex::build(out, layout, tags, t->recordCount(), counting));
  EXPECT_EQ(reads, t->recordCount()) << "each record read once for every tag";
  auto built = CdxIndex::open(out, layout, OpenMode::kReadOnly);
  ASSERT_TRUE(built.ok());
  EXPECT_OK((*built)->checkIndex(t->recordCount(), readerOf(*t)));
  ASSERT_EQ((*built)->file().tags().size(), 2u);
  EXPECT_EQ((*built)->file().tags()[1]->name(), "WHEN");
  built->reset();

  EXPECT_EQ(CdxIndex::build(out, layout, tags, t->recordCount(), counting).code(),
            Code::kInvalidArgument)
      << "a file already there is not replaced";
  CdxTagSpec expression = tags[0];
  expression.name = "UPCLIENT";
  expression.expression = "UPPER(client)";
  const fs::path other = dir.path() / "other.cdx";
  EXPECT_EQ(CdxIndex::build(other, layout, {expression}, t->recordCount(), counting).code(),
            Code::kNotSupported);
  EXPECT_FALSE(fs::exists(other)) << "a failed build leaves nothing";
  {
    FullDisk full(3);
    EXPECT_FALSE(CdxIndex::build(other, layout, tags, t->recordCount(), counting).ok());
  }
  EXPECT_FALSE(fs::exists(other)) << "a failed build leaves nothing";
}

}  // namespace
}  // namespace replace_test
}  // namespace dbf
