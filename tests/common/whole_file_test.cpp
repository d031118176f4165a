// Whole files: written beside, checked at every step, put in place only when complete. A fault at
// any step leaves the old file as it was, nothing beside it, and says which file.

#include "common/whole_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t filesIn(const fs::path& dir) {
  return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Fails the n-th fault point reached at `step` (every step when n is 0) with ENOSPC.
class Fault {
 public:
  Fault(WholeFileStep step, int nth) {
    setWholeFileFault([this, step, nth](WholeFileStep s) {
      if (s != step) return 0;
      return ++seen_ == nth || nth == 0 ? ENOSPC : 0;
    });
  }
  ~Fault() { setWholeFileFault({}); }

 private:
  int seen_ = 0;
};

// Fixed: a failing last write or flush was committed, the file left empty or cut short while
// the save reported success.
TEST(WholeFile, AFaultAtAnyStepLeavesTheOldFileAndNamesTheFile) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / "Archive.ini";
  const std::string old = "[DRIVE HDR]\r\nArchive Disk=E:\r\n";
  std::ofstream(target, std::ios::binary) << old;
  // Large enough to take several writes to the disk.
  const QByteArray next(300000, 'x');
  struct Case {
    const char* label;
    WholeFileStep step;
    int nth;
    bool replaced;  // the new file is in place all the same
  };
  const Case kCases[] = {
      {"making the temporary file", WholeFileStep::kCreate, 1, false},
      {"the first write", WholeFileStep::kWrite, 1, false},
      {"a middle write", WholeFileStep::kWrite, 3, false},
      {"the last write, at the flush", WholeFileStep::kWrite, 5, false},
      {"the sync", WholeFileStep::kSync, 1, false},
      {"the close", WholeFileStep::kClose, 1, false},
      {"the rename", WholeFileStep::kRename, 1, false},
      {"the folder's sync", WholeFileStep::kSyncFolder, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    QString why;
    {
      Fault fault(c.step, c.nth);
      why = writeWholeFile(target, next);
    }
    EXPECT_TRUE(why.startsWith(QString::fromStdString(target.string()) + u':')) << why.toStdString();
    EXPECT_TRUE(why.contains(u"No space left on device")) << why.toStdString();
    EXPECT_EQ(bytesOf(target), c.replaced ? next.toStdString() : old);
    EXPECT_EQ(filesIn(dir.path()), 1u) << "nothing left beside it";
    std::ofstream(target, std::ios::binary | std::ios::trunc) << old;
  }
  EXPECT_EQ(writeWholeFile(target, next), "");
  EXPECT_EQ(bytesOf(target), next.toStdString());
  EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(WholeFile, AsADeviceCancelledOrDestroyedUnfinishedItLeavesTheOldFile) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / "export.csv";
  std::ofstream(target, std::ios::binary) << "old";
  {
    WholeFile f(target);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.write("new rows"), 8);
  }
  EXPECT_EQ(bytesOf(target), "old");
  {
    WholeFile f(target);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.write("new rows"), 8);
    f.cancel();
    EXPECT_FALSE(f.isOpen());
  }
  EXPECT_EQ(bytesOf(target), "old");
  EXPECT_EQ(filesIn(dir.path()), 1u);
  {
    Fault fault(WholeFileStep::kWrite, 0);
    WholeFile f(target);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.write(QByteArray(1 << 17, 'y')), -1) << "a failed write is refused at once";
    EXPECT_EQ(f.write("more"), -1) << "and every write after it";
    EXPECT_FALSE(f.commit());
    EXPECT_TRUE(f.error().contains(u"export.csv")) << f.error().toStdString();
  }
  EXPECT_EQ(bytesOf(target), "old");
  EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(WholeFile, ANewFileKeepsNoTemporaryNameAndAFolderThatIsGoneIsNotMade) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / "TQXCash.ini";
  EXPECT_EQ(writeWholeFile(target, "[A]\r\n"), "");
  EXPECT_EQ(bytesOf(target), "[A]\r\n");
  EXPECT_EQ(filesIn(dir.path()), 1u);
  const fs::path unplugged = dir.path() / "unplugged" / "TQXExp.csv";
  EXPECT_TRUE(writeWholeFile(unplugged, "x").startsWith(QString::fromStdString(unplugged.string())));
  EXPECT_FALSE(fs::exists(unplugged.parent_path()));
}

TEST(PutInPlace, AFailedSyncOrRenameRemovesTheWrittenFileAndKeepsTheOld) {
  testsupport::TempDir dir;
  const fs::path target = dir.path() / "report.xlsx", written = dir.path() / "report.xlsx.part";
  std::ofstream(target, std::ios::binary) << "old";
  for (const WholeFileStep step : {WholeFileStep::kSync, WholeFileStep::kRename}) {
    std::ofstream(written, std::ios::binary) << "new";
    Fault fault(step, 1);
    const QString why = putInPlace(written, target);
    EXPECT_TRUE(why.contains(u"report.xlsx")) << why.toStdString();
    EXPECT_EQ(bytesOf(target), "old");
    EXPECT_FALSE(fs::exists(written));
  }
  std::ofstream(written, std::ios::binary) << "new";
  EXPECT_EQ(putInPlace(written, target), "");
  EXPECT_EQ(bytesOf(target), "new");
  EXPECT_FALSE(fs::exists(written));
}

}  // namespace
}  // namespace common
