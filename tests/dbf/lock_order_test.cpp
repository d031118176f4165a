// The lock order of saves: tables ranked by a list, then by name; a save waits for a lock only
// "upwards" (nothing it holds ranks after the lock's table), so two saves never wait on each other
// in a circle; a lock asked for out of order is tried once and reported; a lock this process holds
// through another descriptor is not waited for, since nothing would let go of it meanwhile.

#include "dbf/lock_order.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "dbf/cdx_format.h"
#include "dbf/cdx_index.h"
#include "dbf/file.h"
#include "dbf/journal.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TEST(LockOrder, ListedTablesRankByPlaceTheRestAfterThemByName) {
  const LockOrder order({"CBBnkAct", "CBChhdr"});
  const std::vector<std::string> ascending = {"cbbnkact", "CBCHHDR", "Aardvark", "cbactTR",
                                              "zebra"};
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    SCOPED_TRACE(ascending[i] + " before " + ascending[i + 1]);
    EXPECT_LT(order.rankOf(ascending[i]), order.rankOf(ascending[i + 1]));
  }
  EXPECT_EQ(order.rankOf("CBChhdr"), order.rankOf("cbchhdr"));
  EXPECT_EQ(order.rankOf("Zebra"), order.rankOf("zebra"));
}

class LockOrderSave : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"first", "second"}) {
      auto t = Table::create(dir_ / (std::string(name) + ".dbf"),
                             {{.name = "CODE", .type = 'C', .length = 6}}, {.exclusive = true});
      ASSERT_TRUE(t.ok()) << t.status().toString();
      ASSERT_TRUE(attachCdx(**t, {"CODE"}).ok());
      ASSERT_OK((*t)->close());
    }
    setLockOrderBreachHandler([this](const std::string& what) { breaches_.push_back(what); });
  }
  void TearDown() override { setLockOrderBreachHandler(nullptr); }

  // A child process that holds `table` whole in a save of its own from when it says so (a byte on
  // the returned descriptor) until `ms` later.
  pid_t holdInChild(const char* table, int ms, int* ready) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t kid = fork();
    if (kid == 0) {
      close(fds[0]);
      auto save = Journal::begin(dir_.path());
      if (!save.ok() || !Table::holdForSave(dir_.path(), table).ok()) _exit(2);
      const char byte = 1;
      if (write(fds[1], &byte, 1) != 1) _exit(3);
      usleep(ms * 1000);
      _exit((*save)->commit().ok() ? 0 : 4);
    }
    close(fds[1]);
    char byte = 0;
    EXPECT_EQ(read(fds[0], &byte, 1), 1);
    *ready = fds[0];
    return kid;
  }
  static void reap(pid_t kid, int fd) {
    int status = 0;
    EXPECT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(fd);
  }

  testsupport::TempDir dir_;
  const LockOrder order_{{"first", "second"}};
  std::vector<std::string> breaches_;
};

TEST_F(LockOrderSave, InOrderALockIsWaitedForOutOfOrderItIsTriedOnceAndReported) {
  const auto wait = std::chrono::milliseconds(10000);
  {
    // In order: "second" after "first", held by another save for a moment.
    int fd = -1;
    const pid_t kid = holdInChild("second", 300, &fd);
    auto save = Journal::begin(dir_.path(), {.lockWait = wait});
    ASSERT_TRUE(save.ok());
    (*save)->setLockOrder(&order_);
    ASSERT_OK(Table::holdForSave(dir_.path(), "first"));
    EXPECT_OK(Table::holdForSave(dir_.path(), "second"));
    ASSERT_OK((*save)->commit());
    reap(kid, fd);
    EXPECT_TRUE(breaches_.empty());
  }
  {
    // Out of order: "first" asked for while "second" is held; waiting could close a circle.
    int fd = -1;
    const pid_t kid = holdInChild("first", 2000, &fd);
    auto save = Journal::begin(dir_.path(), {.lockWait = wait});
    ASSERT_TRUE(save.ok());
    (*save)->setLockOrder(&order_);
    ASSERT_OK(Table::holdForSave(dir_.path(), "second"));
    const auto start = Clock::now();
    const Status st = Table::holdForSave(dir_.path(), "first");
    EXPECT_TRUE(st.isLocked()) << st.toString();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500)) << "tried once, not waited";
    ASSERT_EQ(breaches_.size(), 1u);
    EXPECT_NE(breaches_[0].find("first.cdx"), std::string::npos) << breaches_[0];
    EXPECT_NE(breaches_[0].find("second"), std::string::npos) << breaches_[0];
    ASSERT_OK((*save)->rollback());
    reap(kid, fd);
  }
}

TEST_F(LockOrderSave, ALockThisProcessHoldsThroughAnotherFileIsNotWaitedFor) {
  auto other = File::open(dir_ / "first.cdx", OpenMode::kReadWrite);
  ASSERT_TRUE(other.ok());
  ASSERT_OK((*other)->tryLock(cdx::kLockOffset, 1, LockKind::kExclusive));
  auto save = Journal::begin(dir_.path(), {.lockWait = std::chrono::milliseconds(10000)});
  ASSERT_TRUE(save.ok());
  (*save)->setLockOrder(&order_);
  const auto start = Clock::now();
  const Status st = Table::holdForSave(dir_.path(), "first");
  EXPECT_TRUE(st.isLocked()) << st.toString();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(5000));
  EXPECT_TRUE(breaches_.empty());
  ASSERT_OK((*save)->rollback());
}

}  // namespace
}  // namespace dbf
