// A row write that fails leaves nothing of itself behind for a later write to carry on.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>

#include "dbf/cdx_index.h"
#include "dbf/journal.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

namespace fs = std::filesystem;
using dbftest::fieldOf;

// Three tags and a memo; the file ends in half a record, as a writer that died mid-append left it.
void makeTable(const fs::path& dir) {
  auto t = Table::create(dir / "inv.dbf",
                         {{"NUM", 'N', 6},
                          {"CLIENT", 'C', 10},
                          {"CODE", 'C', 8},
                          {"NOTE", 'M', 4},
                          {"TOTAL", 'N', 10, 2}},
                         {.exclusive = true});
  ASSERT_TRUE(t.ok()) << t.status().toString();
  ASSERT_TRUE(attachCdx(**t, {"NUM", "CLIENT", "CODE"}).ok());
  for (int i = 0; i < 40; ++i) {
    RecordBuilder b(**t);
    ASSERT_OK(b.set("NUM", int64_t(980 + i)));
    ASSERT_OK(b.set("CLIENT", std::string("C").append(std::to_string(i % 7))));
    ASSERT_OK(b.set("CODE", std::string("K").append(std::to_string(i * 13 % 40))));
    ASSERT_OK(b.set("NOTE", std::string(40 + i, 'n')));
    ASSERT_OK(b.set("TOTAL", 10.5 * i));
    ASSERT_TRUE((*t)->append(b).ok());
  }
  const uint32_t half = (*t)->schema().recordLength / 2;
  ASSERT_OK((*t)->close());
  auto bytes = dbftest::readBytes(dir / "inv.dbf");
  bytes.insert(bytes.end(), half, 'Z');
  dbftest::writeBytes(dir / "inv.dbf", bytes);
}

std::map<std::string, std::vector<uint8_t>> snapshot(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& e : fs::directory_iterator(dir))
    out[e.path().filename().string()] = dbftest::readBytes(e.path());
  return out;
}

Result<std::unique_ptr<Table>> openTable(const fs::path& dir) {
  auto t = Table::open(dir / "inv.dbf");
  if (!t.ok()) return t.status();
  auto idx = attachCdx(**t);
  if (!idx.ok()) return idx.status();
  return t;
}

Status checkIndex(Table& t) {
  const uint32_t len = t.schema().recordLength;
  return static_cast<CdxIndex*>(t.index())->checkIndex(t.recordCount(),
                                                       [&t, len](uint32_t recno, uint8_t* buf) {
                                                         auto rec = t.read(recno);
                                                         if (!rec.ok()) return rec.status();
                                                         std::memcpy(buf, rec->data(), len);
                                                         return Status::OK();
                                                       });
}

// Fails the `at`-th change of a file with an I/O error, or kills the process there.
class Fault : public FaultInjector {
 public:
  Fault(int at, bool kill) : at_(at), kill_(kill) { setFaultInjector(this); }
  ~Fault() override { setFaultInjector(nullptr); }
  Status beforeChange(const File& file) override {
    if (++calls_ != at_) return Status::OK();
    if (kill_) raise(SIGKILL);
    return Status::IOError(file.name() + ": injected write error");
  }

 private:
  int calls_ = 0;
  int at_;
  bool kill_;
};

class TableWholeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    makeTable(pristine_.path());
    before_ = snapshot(pristine_.path());
  }
  void freshCopy() {
    fs::remove_all(work_.path());
    fs::copy(pristine_.path(), work_.path());
  }
  testsupport::TempDir pristine_, work_;
  std::map<std::string, std::vector<uint8_t>> before_;
};

// Outside any save (as a batch writes its index), nodes whose write failed were kept in the cache
// as if on file, and the next change wrote them too: the tag gained a record the table never had.
TEST_F(TableWholeWrite, AnIndexWriteThatFailedIsNotWrittenByTheNextChange) {
  freshCopy();
  auto t = openTable(work_.path());
  ASSERT_TRUE(t.ok());
  auto rec = (*t)->read(1);
  ASSERT_TRUE(rec.ok());
  const std::vector<uint8_t> image(rec->data(), rec->data() + (*t)->schema().recordLength);
  {
    Fault fault(1, false);
    EXPECT_FALSE((*t)->index()->recordAppended(41, image.data()).ok());
  }
  RecordBuilder b(**t);
  ASSERT_OK(b.set("CLIENT", std::string("AAMOVED")));
  ASSERT_OK((*t)->update(2, b));
  EXPECT_OK(checkIndex(**t));
}

}  // namespace
}  // namespace dbf
