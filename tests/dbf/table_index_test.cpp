// The table keeps a RecordIndex current: what it reports, in which order, and what a refusing or
// failing index does to the write.

#include <gtest/gtest.h>

#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

// Records every call as text; fails the next call when told to.
class RecordingIndex : public RecordIndex {
 public:
  RecordingIndex(std::vector<std::string>* log, bool maintainable)
      : log_(log), maintainable_(maintainable) {}
  bool maintainable() const override { return maintainable_; }
  Status recordAppended(uint32_t recno, const uint8_t* record) override {
    log_->push_back("append " + std::to_string(recno) + " " + key(record));
    return result();
  }
  Status recordUpdated(uint32_t recno, const uint8_t* before, const uint8_t* after) override {
    log_->push_back("update " + std::to_string(recno) + " " + key(before) + "->" + key(after));
    return result();
  }
  Status rebuild(uint32_t count, const RecordReader& read) override {
    std::string keys;
    std::vector<uint8_t> buf(6);
    for (uint32_t r = 1; r <= count; ++r) {
      DBF_RETURN_IF_ERROR(read(r, buf.data()));
      keys += key(buf.data());
    }
    log_->push_back("rebuild " + std::to_string(count) + " " + keys);
    return result();
  }
  bool failNext = false;

 private:
  // The delete flag and the C(5) field.
  static std::string key(const uint8_t* r) {
    return std::string(1, static_cast<char>(r[0])) +
           std::string(reinterpret_cast<const char*>(r + 1), 1);
  }
  Status result() {
    if (!failNext) return Status::OK();
    failNext = false;
    return Status::IOError("index write failed");
  }
  std::vector<std::string>* log_;
  bool maintainable_;
};

class TableIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = Table::create(dir_ / "t.dbf", {{.name = "K", .type = 'C', .length = 5}},
                           CreateOptions{.exclusive = true});
    ASSERT_TRUE(t.ok()) << t.status().toString();
    table_ = std::move(*t);
    auto index = std::make_unique<RecordingIndex>(&log_, true);
    index_ = index.get();
    table_->setIndex(std::move(index));
  }
  Result<uint32_t> add(const char* k) {
    RecordBuilder b(*table_);
    Status st = b.set("K", std::string(k));
    if (!st.ok()) return st;
    return table_->append(b);
  }
  testsupport::TempDir dir_;
  std::unique_ptr<Table> table_;
  RecordingIndex* index_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(TableIndex, EveryWriteIsReportedWithItsRecordImages) {
  ASSERT_TRUE(add("a").ok());
  ASSERT_OK(table_->beginBatch());
  ASSERT_TRUE(add("b").ok());
  ASSERT_TRUE(add("c").ok());
  ASSERT_OK(table_->endBatch());
  RecordBuilder u(*table_);
  ASSERT_OK(u.set("K", std::string("z")));
  ASSERT_OK(table_->update(2, u));
  ASSERT_OK(table_->setDeleted(1, true));
  ASSERT_OK(table_->pack());
  ASSERT_OK(table_->zap());
  const std::vector<std::string> want = {
      "append 1  a",     "append 2  b",    "append 3  c", "update 2  b-> z",
      "update 1  a->*a", "rebuild 2  z c", "rebuild 0 ",
  };
  EXPECT_EQ(log_, want);
}

TEST_F(TableIndex, AFailingIndexFailsTheWriteAndLeavesTheRecordAsItWas) {
  ASSERT_TRUE(add("a").ok());
  index_->failNext = true;
  EXPECT_FALSE(add("b").ok());
  EXPECT_EQ(table_->recordCount(), 1u) << "the refused row is not counted";
  index_->failNext = true;
  RecordBuilder u(*table_);
  ASSERT_OK(u.set("K", std::string("z")));
  EXPECT_FALSE(table_->update(1, u).ok());
  EXPECT_EQ(dbftest::fieldOf(*table_, 1, "K"), Value(std::string("a")));
  ASSERT_TRUE(add("c").ok());
  EXPECT_EQ(table_->recordCount(), 2u);
  EXPECT_EQ(dbftest::fieldOf(*table_, 2, "K"), Value(std::string("c")));
}

TEST_F(TableIndex, AnIndexThatCannotBeMaintainedMakesTheTableReadOnly) {
  ASSERT_TRUE(add("a").ok());
  table_->setIndex(std::make_unique<RecordingIndex>(&log_, false));
  EXPECT_TRUE(table_->readOnly());
  Status st = add("b").status();
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find("t.dbf: its index has tags this program cannot keep current"),
            std::string::npos)
      << st.toString();
  EXPECT_FALSE(table_->setDeleted(1, true).ok());
  EXPECT_FALSE(table_->pack().ok());
  EXPECT_EQ(dbftest::fieldOf(*table_, 1, "K"), Value(std::string("a"))) << "reads still work";
}

TEST_F(TableIndex, AStructuralIndexFlagWithNoIndexAttachedRefusesWrites) {
  ASSERT_OK(table_->setStructuralIndexFlag(true));
  ASSERT_TRUE(add("a").ok());
  const auto path = table_->path();
  ASSERT_OK(table_->close());
  table_.reset();
  auto t = Table::open(path);
  ASSERT_TRUE(t.ok()) << t.status().toString();
  EXPECT_TRUE((*t)->readOnly());
  Status st = (*t)->append(RecordBuilder(**t)).status();
  EXPECT_NE(st.message().find("t.dbf: the header says it has a structural index"),
            std::string::npos)
      << st.toString();
  EXPECT_EQ(dbftest::fieldOf(**t, 1, "K"), Value(std::string("a")));
  (*t)->setIndex(std::make_unique<RecordingIndex>(&log_, true));
  EXPECT_TRUE((*t)->append(RecordBuilder(**t)).ok());
}

}  // namespace
}  // namespace dbf
