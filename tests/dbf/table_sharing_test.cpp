// Several Table objects on one file, in one process (OFD locks belong to the descriptor, so they
// exclude each other as processes do) and across fork().

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

using dbftest::fieldOf;

class TableSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = Table::create(path_,
                           {{.name = "WHO", .type = 'C', .length = 1},
                            {.name = "N", .type = 'N', .length = 8},
                            {.name = "ID", .type = 'I', .autoinc = true},
                            {.name = "NOTES", .type = 'M'}},
                           CreateOptions{.version = 0x31});
    ASSERT_TRUE(t.ok()) << t.status().toString();
  }
  std::unique_ptr<Table> open(OpenOptions options = {}) {
    auto t = Table::open(path_, options);
    EXPECT_TRUE(t.ok()) << t.status().toString();
    return t.ok() ? std::move(*t) : nullptr;
  }
  testsupport::TempDir dir_;
  std::filesystem::path path_ = dir_ / "shared.dbf";
};

TEST_F(TableSharing, ExclusiveOpenFailsAtOnceWhileOthersHaveItOpenAndKeepsThemOut) {
  {
    auto shared = open();
    auto excl = Table::open(path_, OpenOptions{.exclusive = true});
    ASSERT_FALSE(excl.ok());
    EXPECT_TRUE(excl.status().isLocked()) << excl.status().toString();
    EXPECT_NE(excl.status().message().find("shared.dbf"), std::string::npos);
    auto reader = Table::open(path_, OpenOptions{.readOnly = true});
    EXPECT_TRUE(reader.ok()) << "shared opens mix";
  }
  auto excl = open(OpenOptions{.exclusive = true});
  ASSERT_TRUE(excl);
  for (OpenOptions o :
       {OpenOptions{}, OpenOptions{.readOnly = true}, OpenOptions{.exclusive = true}}) {
    auto other = Table::open(path_, o);
    ASSERT_FALSE(other.ok());
    EXPECT_TRUE(other.status().isLocked()) << other.status().toString();
  }
  excl.reset();
  EXPECT_TRUE(open(OpenOptions{.exclusive = true})) << "released on close";
}

TEST_F(TableSharing, ReadersSeeRowsOthersAppendWhenTheyRefresh) {
  auto writer = open();
  auto reader = open(OpenOptions{.readOnly = true});
  ASSERT_TRUE(writer && reader);
  RecordBuilder b(*writer);
  ASSERT_OK(b.set("WHO", std::string("w")));
  ASSERT_TRUE(writer->append(b).ok());
  EXPECT_EQ(reader->recordCount(), 0u);
  ASSERT_OK(reader->refresh());
  EXPECT_EQ(reader->recordCount(), 1u);
  EXPECT_EQ(fieldOf(*reader, 1, "WHO"), Value(std::string("w")));
  EXPECT_FALSE(reader->append(RecordBuilder(*reader)).ok()) << "read-only refuses writes";

  // A second writer appending sees the first one's row under the header lock.
  auto second = open();
  ASSERT_EQ(second->append(RecordBuilder(*second)).value(), 2u);
  ASSERT_EQ(writer->append(b).value(), 3u);
  EXPECT_EQ(fieldOf(*writer, 3, "ID"), Value(int64_t{3})) << "autoincrement counter is shared";
}

// Records are read through a mapping of the file: another handle's changes show after a refresh,
// rows appended far past the mapping are read once counted, and a file cut short under it gives an
// error as a short read does.
TEST_F(TableSharing, ReadsThroughTheMappingSeeOthersWritesAndACutShortFile) {
  auto writer = open();
  auto reader = open(OpenOptions{.readOnly = true});
  ASSERT_TRUE(writer && reader);
  RecordBuilder b(*writer);
  ASSERT_OK(b.set("WHO", std::string("a")));
  ASSERT_TRUE(writer->append(b).ok());
  ASSERT_OK(reader->refresh());
  EXPECT_EQ(fieldOf(*reader, 1, "WHO"), Value(std::string("a")));

  RecordBuilder change(*writer);
  ASSERT_OK(change.set("WHO", std::string("b")));
  ASSERT_OK(writer->update(1, change));
  ASSERT_OK(writer->beginBatch());
  constexpr uint32_t kRows = 120000;  // beyond the first mapping's room
  for (uint32_t i = 2; i <= kRows; ++i) {
    RecordBuilder row(*writer);
    ASSERT_OK(row.set("N", Value(int64_t{i})));
    ASSERT_TRUE(writer->append(row).ok());
  }
  ASSERT_OK(writer->endBatch());
  ASSERT_OK(reader->refresh());
  EXPECT_EQ(fieldOf(*reader, 1, "WHO"), Value(std::string("b")));
  EXPECT_EQ(fieldOf(*reader, kRows, "N"), Value(int64_t{kRows}));

  std::filesystem::resize_file(path_, std::filesystem::file_size(path_) / 2);
  reader->forgetRecords();
  auto gone = reader->read(kRows - 1);
  ASSERT_FALSE(gone.ok());
  EXPECT_TRUE(gone.status().isCorruption()) << gone.status().toString();
  EXPECT_EQ(fieldOf(*reader, 2, "N"), Value(int64_t{2})) << "records still on file read on";

  // Cut where a record begins, mid-page (a rolled-back append): that record is missing too, not
  // a record of zeros.
  const uint32_t keep = 1000;
  const TableSchema& s = reader->schema();
  const uint64_t end = s.headerLength + uint64_t{keep} * s.recordLength;
  ASSERT_NE(end % 4096, 0u);
  std::filesystem::resize_file(path_, end);
  reader->forgetRecords();
  auto cut = reader->read(keep + 1);
  ASSERT_FALSE(cut.ok());
  EXPECT_TRUE(cut.status().isCorruption()) << cut.status().toString();
}

// A mapping outlives the table that read through it (it is kept for the next open), but not the
// table's locks: once the exclusive open is gone the next one gets in.
TEST_F(TableSharing, AClosedTableLeavesNoLockBehindInItsMapping) {
  auto first = open(OpenOptions{.exclusive = true});
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->append(RecordBuilder(*first)).ok());
  first->forgetRecords();
  ASSERT_TRUE(first->read(1).ok());
  ASSERT_NE(first->mapping(1), nullptr);
  ASSERT_OK(first->close());
  first.reset();
  auto second = Table::open(path_, OpenOptions{.exclusive = true});
  EXPECT_TRUE(second.ok()) << second.status().toString();
}

TEST_F(TableSharing, RecordLockedElsewhereRefusesUpdateAtOnce) {
  auto a = open();
  auto b = open();
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->append(RecordBuilder(*a)).ok());
  ASSERT_OK(b->refresh());
  ASSERT_OK(a->lockRecord(1));
  RecordBuilder u(*b);
  ASSERT_OK(u.set("N", int64_t{5}));
  Status st = b->update(1, u);
  EXPECT_TRUE(st.isLocked()) << st.toString();
  EXPECT_NE(st.message().find("record 1"), std::string::npos);
  EXPECT_TRUE(b->setDeleted(1, true).isLocked());
  // The holder writes through its own lock and reads the latest bytes.
  RecordBuilder mine(*a);
  ASSERT_OK(mine.set("N", int64_t{7}));
  ASSERT_OK(a->update(1, mine));
  ASSERT_OK(a->unlockRecord(1));
  ASSERT_OK(b->update(1, u));
  EXPECT_EQ(fieldOf(*a, 1, "N"), Value(int64_t{5}));
}

// Appends `rows` rows tagged `who`: singles and batches mixed, each with a memo.
bool appendRows(const std::filesystem::path& path, const std::string& who, int rows) {
  auto t = Table::open(path);
  if (!t.ok()) return false;
  RecordBuilder b(**t);
  if (!b.set("WHO", who).ok()) return false;
  for (int i = 0; i < rows;) {
    const bool batch = (i / 50) % 2 == 1;
    if (batch && !(*t)->beginBatch().ok()) return false;
    for (int k = 0; k < 50 && i < rows; ++k, ++i) {
      if (!b.set("N", int64_t{i}).ok()) return false;
      if (!b.set("NOTES", who + std::to_string(i)).ok()) return false;
      if (!(*t)->append(b).ok()) return false;
    }
    if (batch && !(*t)->endBatch().ok()) return false;
  }
  return (*t)->close().ok();
}

TEST_F(TableSharing, TwoProcessesAppendingAtOnceLoseNothing) {
  constexpr int kRows = 2000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(appendRows(path_, "c", kRows) ? 0 : 1);
  const bool parentOk = appendRows(path_, "p", kRows);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(parentOk);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  auto t = open();
  ASSERT_EQ(t->recordCount(), 2u * kRows);
  std::map<std::string, int> seen;
  std::set<int64_t> ids;
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    auto rec = t->read(r);
    ASSERT_TRUE(rec.ok()) << rec.status().toString();
    const std::string who = std::get<std::string>(rec->value(0).value());
    const int64_t n = std::get<int64_t>(rec->value(1).value());
    ids.insert(std::get<int64_t>(rec->value(2).value()));
    EXPECT_EQ(rec->value(3).value(), Value(who + std::to_string(n))) << "record " << r;
    ++seen[who + std::to_string(n)];
  }
  EXPECT_EQ(seen.size(), 2u * kRows);
  for (const auto& [key, times] : seen) EXPECT_EQ(times, 1) << key;
  EXPECT_EQ(ids.size(), 2u * kRows) << "autoincrement values are unique";
}

}  // namespace
}  // namespace dbf
