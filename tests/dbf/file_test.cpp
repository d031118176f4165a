#include "dbf/file.h"

#include <gtest/gtest.h>

#include <string>

#include "dbf/file_map.h"
#include "resident_pages.h"
#include "support/temp_dir.h"

namespace dbf {
namespace {

TEST(File, OfdLocksExcludeOtherDescriptorsOfTheSameProcess) {
  testsupport::TempDir dir;
  auto a = File::create(dir / "t.dbf");
  ASSERT_TRUE(a.ok()) << a.status().toString();
  auto b = File::open(dir / "t.dbf", OpenMode::kReadWrite);
  ASSERT_TRUE(b.ok()) << b.status().toString();

  ASSERT_TRUE((*a)->tryLock(0x7FFFFFFE, 1, LockKind::kExclusive).ok());
  Status st = (*b)->tryLock(0x7FFFFFFE, 1, LockKind::kExclusive);
  EXPECT_TRUE(st.isLocked()) << st.toString();
  ASSERT_TRUE((*a)->unlock(0x7FFFFFFE, 1).ok());
  EXPECT_TRUE((*b)->tryLock(0x7FFFFFFE, 1, LockKind::kExclusive).ok());
}

TEST(File, ShortReadIsCorruptionNamingFileAndOffset) {
  testsupport::TempDir dir;
  auto f = File::create(dir / "x.fpt");
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE((*f)->write(0, "abcd", 4).ok());
  char buf[8];
  Status st = (*f)->readExact(2, buf, 8);
  EXPECT_TRUE(st.isCorruption());
  EXPECT_NE(st.message().find("x.fpt"), std::string::npos) << st.message();
  EXPECT_NE(st.message().find("offset 4"), std::string::npos) << st.message();
}

// A mapped file another program cuts short: touching the lost pages is a false from guard(), not
// the end of the process, and the pages still there read on.
TEST(FileMap, BytesCutFromTheFileFailTheGuardInsteadOfTheProcess) {
  testsupport::TempDir dir;
  auto f = File::create(dir / "t.dbf");
  ASSERT_TRUE(f.ok());
  const std::string bytes(64 * 1024, 'x');
  ASSERT_TRUE((*f)->write(0, bytes.data(), bytes.size()).ok());
  auto m = FileMap::map(**f, bytes.size());
  ASSERT_TRUE(m.ok()) << m.status().toString();
  const uint8_t* p = (*m)->data();
  ASSERT_TRUE((*f)->truncate(4096).ok());
  uint8_t seen = 0;
  EXPECT_TRUE((*m)->guard([&] { seen = p[100]; }));
  EXPECT_EQ(seen, 'x');
  EXPECT_FALSE((*m)->guard([&] { seen = p[40000]; }));
  EXPECT_TRUE((*m)->guard([&] { seen = p[4095]; })) << "a fault leaves later reads guarded";
  EXPECT_FALSE((*m)->guard([&] { seen = p[8192]; }));
}

// Released pages stop counting in the process's memory and read as before, later writes
// included: a walk over a large table need not leave the table resident.
TEST(FileMap, ReleasedPagesLeaveTheProcessAndReadTheSame) {
  testsupport::TempDir dir;
  auto f = File::create(dir / "t.dbf");
  ASSERT_TRUE(f.ok());
  std::string bytes(1 << 20, 'x');
  ASSERT_TRUE((*f)->write(0, bytes.data(), bytes.size()).ok());
  auto m = FileMap::map(**f, bytes.size());
  ASSERT_TRUE(m.ok()) << m.status().toString();
  const uint8_t* p = (*m)->data();
  unsigned sum = 0;
  ASSERT_TRUE((*m)->guard([&] {
    for (size_t i = 0; i < bytes.size(); i += 4096) sum += p[i];
  }));
  EXPECT_GE(testsupport_resident::residentKb(dir / "t.dbf"), 512);
  (*m)->release();
  EXPECT_EQ(testsupport_resident::residentKb(dir / "t.dbf"), 0);
  ASSERT_TRUE((*f)->write(300000, "y", 1).ok());
  uint8_t seen[2] = {};
  ASSERT_TRUE((*m)->guard([&] { seen[0] = p[100], seen[1] = p[300000]; }));
  EXPECT_EQ(seen[0], 'x');
  EXPECT_EQ(seen[1], 'y');
}

}  // namespace
}  // namespace dbf
