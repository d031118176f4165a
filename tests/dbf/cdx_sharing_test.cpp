// Two processes writing one table and its CDX at once: the CDX lock byte and the change counter
// must leave every tag equal to the table.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "cdx_test_util.h"
#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

RecordReader tableReader(Table& t) {
  return [&t](uint32_t recno, uint8_t* buf) {
    auto rec = t.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), t.schema().recordLength);
    return Status::OK();
  };
}

// The writer process: appends, updates and deletes its own rows. Returns the exit code.
int writer(const std::filesystem::path& table, int id) {
  auto t = Table::open(table);
  if (!t.ok()) return 2;
  auto idx = attachCdx(**t);
  if (!idx.ok() || !*idx) return 3;
  std::mt19937 rng(id);
  std::vector<uint32_t> mine;
  for (int i = 0; i < 300; ++i) {
    RecordBuilder b(**t);
    if (!b.set("WHO", Value(std::string(id == 1 ? "first" : "second"))).ok()) return 4;
    if (!b.set("N", Value(int64_t(rng() % 50))).ok()) return 4;
    auto r = (*t)->append(b);
    if (!r.ok()) return 5;
    mine.push_back(*r);
    if (i % 3 == 0) {
      RecordBuilder u(**t);
      if (!u.set("N", Value(int64_t(rng() % 50))).ok()) return 4;
      if (!(*t)->update(mine[rng() % mine.size()], u).ok()) return 6;
    }
    if (i % 7 == 0 && !(*t)->setDeleted(mine[rng() % mine.size()], true).ok()) return 7;
  }
  return (*t)->close().ok() ? 0 : 8;
}

TEST(CdxSharing, TwoProcessesWritingAtOnceLeaveEveryTagConsistent) {
  testsupport::TempDir dir;
  {
    auto t = Table::create(dir / "Shared.dbf", {{"WHO", 'C', 8}, {"N", 'I'}}, {.exclusive = true});
    ASSERT_TRUE(t.ok()) << t.status().toString();
    auto idx = attachCdx(**t, {"WHO", "N"});
    ASSERT_TRUE(idx.ok() && *idx) << idx.status().toString();
    ASSERT_OK((*t)->close());
  }
  pid_t kids[2];
  for (int i = 0; i < 2; ++i) {
    kids[i] = fork();
    ASSERT_GE(kids[i], 0);
    if (kids[i] == 0) _exit(writer(dir / "Shared.dbf", i + 1));
  }
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  auto t = Table::open(dir / "Shared.dbf");
  ASSERT_TRUE(t.ok());
  auto idx = attachCdx(**t);
  ASSERT_TRUE(idx.ok() && *idx);
  EXPECT_EQ((*t)->recordCount(), 600u);
  ASSERT_OK((*idx)->checkIndex((*t)->recordCount(), tableReader(**t)));
}

}  // namespace
}  // namespace dbf
