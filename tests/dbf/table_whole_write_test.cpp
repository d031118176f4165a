// A row write outside any open save is all or nothing: killed or failing at any write of the
// table, memo or index, it leaves every file as it was (or the whole row written), and the same
// write then succeeds. It did not: tags fell out of step with the records, a retried append found
// "record 21 is already in the tag", and a refused append changed a half-written last record.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>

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

std::map<std::string, std::vector<uint8_t>> folderBytes(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (!dbftest::emptyJournal(e.path()))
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

// One row write and how to tell it was made whole.
struct Write {
  const char* label;
  std::function<Status(Table&)> run;
  std::function<void(Table&)> expectDone;
};

const Write kWrites[] = {
    {"append",
     [](Table& t) {
       RecordBuilder b(t);
       DBF_RETURN_IF_ERROR(b.set("NUM", int64_t(1001)));
       DBF_RETURN_IF_ERROR(b.set("CLIENT", std::string("NEWCLIENT")));
       DBF_RETURN_IF_ERROR(b.set("CODE", std::string("ZZ01")));
       DBF_RETURN_IF_ERROR(b.set("NOTE", std::string(300, 'x')));
       DBF_RETURN_IF_ERROR(b.set("TOTAL", 123.45));
       return t.append(b).status();
     },
     [](Table& t) {
       ASSERT_EQ(t.recordCount(), 41u);
       EXPECT_EQ(fieldOf(t, 41, "CLIENT"), Value(std::string("NEWCLIENT")));
       EXPECT_EQ(fieldOf(t, 41, "NOTE"), Value(std::string(300, 'x')));
     }},
    {"update moving two keys and outgrowing its memo",
     [](Table& t) {
       RecordBuilder b(t);
       DBF_RETURN_IF_ERROR(b.set("CLIENT", std::string("AAMOVED")));
       DBF_RETURN_IF_ERROR(b.set("CODE", std::string("A0")));
       DBF_RETURN_IF_ERROR(b.set("NOTE", std::string(900, 'y')));
       DBF_RETURN_IF_ERROR(b.set("TOTAL", 7.0));
       return t.update(7, b);
     },
     [](Table& t) {
       EXPECT_EQ(fieldOf(t, 7, "CLIENT"), Value(std::string("AAMOVED")));
       EXPECT_EQ(fieldOf(t, 7, "CODE"), Value(std::string("A0")));
       EXPECT_EQ(fieldOf(t, 7, "NOTE"), Value(std::string(900, 'y')));
     }},
    {"delete", [](Table& t) { return t.setDeleted(9, true); },
     [](Table& t) {
       auto rec = t.read(9);
       ASSERT_TRUE(rec.ok());
       EXPECT_TRUE(rec->deleted());
     }},
};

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
    before_ = folderBytes(pristine_.path());
  }
  void freshCopy() {
    fs::remove_all(work_.path());
    fs::copy(pristine_.path(), work_.path());
  }
  // After the write failed or its process died: the folder as before; then the same write, on
  // `table` (the failing one's, caches and all) or a fresh open, succeeds and the tags agree.
  void expectUntouchedThenRetried(
      const Write& w, std::unique_ptr<Table> table,
      const std::optional<std::map<std::string, std::vector<uint8_t>>>& before = {}) {
    EXPECT_EQ(folderBytes(work_.path()), before ? *before : before_);
    if (!table) {
      auto t = openTable(work_.path());
      ASSERT_TRUE(t.ok()) << t.status().toString();
      table = std::move(*t);
    }
    ASSERT_OK(w.run(*table));
    w.expectDone(*table);
    EXPECT_OK(checkIndex(*table));
  }
  testsupport::TempDir pristine_, work_;
  std::map<std::string, std::vector<uint8_t>> before_;
};

// `afterAnother`: the table's last save rewrote the index pages this one changes, so their bytes
// on file are the ones that save wrote, known without reading them again.
TEST_F(TableWholeWrite, AWriteErrorAtAnyPointLeavesEveryFileAsItWasAndTheWriteCanBeRetried) {
  for (const bool afterAnother : {false, true})
    for (const Write& w : kWrites) {
      bool done = false;
      int at = 1;
      for (; !done && at < 200; ++at) {
        SCOPED_TRACE(std::string(w.label) + (afterAnother ? ", after another save" : "") +
                     ", failing change " + std::to_string(at));
        freshCopy();
        auto t = openTable(work_.path());
        ASSERT_TRUE(t.ok()) << t.status().toString();
        std::map<std::string, std::vector<uint8_t>> before = before_;
        if (afterAnother) {
          RecordBuilder b(**t);
          ASSERT_OK(b.set("CLIENT", std::string("ABEARLIER")));
          ASSERT_OK(b.set("CODE", std::string("B3")));
          ASSERT_OK(b.set("TOTAL", 3.0));
          ASSERT_OK((*t)->update(3, b));
          before = folderBytes(work_.path());
        }
        Status st;
        {
          Fault fault(at, false);
          st = w.run(**t);
        }
        if (st.ok()) {
          done = true;
          w.expectDone(**t);
          EXPECT_OK(checkIndex(**t));
          continue;
        }
        EXPECT_NE(st.message().find("injected write error"), std::string::npos) << st.toString();
        expectUntouchedThenRetried(w, std::move(*t), before);
      }
      EXPECT_TRUE(done) << w.label;
      EXPECT_GT(at, 2) << w.label << ": the faults reached no write";
    }
}

// `reused`: the process has saved before, so the write runs in the journal its last save wiped and
// kept.
TEST_F(TableWholeWrite, KilledAtAnyPointTheNextSaveUndoesItAndTheWriteCanBeRetried) {
  for (const bool reused : {false, true})
    for (const Write& w : kWrites) {
      bool done = false;
      for (int at = 1; !done && at < 200; ++at) {
        SCOPED_TRACE(std::string(w.label) + (reused ? ", in a kept journal" : "") +
                     ", killed before change " + std::to_string(at));
        freshCopy();
        const pid_t kid = fork();
        ASSERT_GE(kid, 0);
        if (kid == 0) {
          auto t = openTable(work_.path());
          if (!t.ok()) _exit(2);
          if (reused) {
            // A save that wrote and was undone: the folder is as before, its journal kept wiped.
            auto save = Journal::begin(work_.path(), {.sync = false});
            if (!save.ok() || !(*t)->setDeleted(9, true).ok() || !(*save)->rollback().ok() ||
                !dbftest::emptyJournal((*save)->path()))
              _exit(4);
          }
          Fault fault(at, true);
          _exit(w.run(**t).ok() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(kid, &status, 0), kid);
        int journals = 0;
        for (const auto& e : fs::directory_iterator(work_.path()))
          journals += e.path().extension() == ".fwj";
        EXPECT_LE(journals, 1) << "one journal a process, kept from save to save";
        if (WIFEXITED(status)) {
          ASSERT_EQ(WEXITSTATUS(status), 0);
          done = true;
          auto t = openTable(work_.path());
          ASSERT_TRUE(t.ok()) << t.status().toString();
          w.expectDone(**t);
          EXPECT_OK(checkIndex(**t));
          continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_OK(recoverJournals(work_.path()));
        expectUntouchedThenRetried(w, nullptr);
      }
      EXPECT_TRUE(done) << w.label;
    }
}

// An append overwrites whatever ends the file: the end mark, another byte, nothing, or half a
// record a dead writer left. Undone, the file ends as it did, byte for byte.
TEST(TableWholeWriteEnds, AnUndoneAppendPutsBackHowTheFileEnded) {
  const std::pair<const char*, std::function<void(std::vector<uint8_t>*)>> kEnds[] = {
      {"the end mark", [](std::vector<uint8_t>* b) { ASSERT_EQ(b->back(), 0x1A); }},
      {"another byte", [](std::vector<uint8_t>* b) { b->back() = 0x00; }},
      {"no end byte", [](std::vector<uint8_t>* b) { b->pop_back(); }},
      {"half a record", [](std::vector<uint8_t>* b) { b->insert(b->end(), 9, 'Z'); }},
  };
  for (const auto& [label, shape] : kEnds) {
    SCOPED_TRACE(label);
    testsupport::TempDir dir;
    {
      auto t = Table::create(dir.path() / "inv.dbf", {{"NUM", 'N', 6}, {"CLIENT", 'C', 10}},
                             {.exclusive = true});
      ASSERT_TRUE(t.ok()) << t.status().toString();
      ASSERT_TRUE(attachCdx(**t, {"NUM"}).ok());
      for (int i = 0; i < 3; ++i) {
        RecordBuilder b(**t);
        ASSERT_OK(b.set("NUM", int64_t(i)));
        ASSERT_TRUE((*t)->append(b).ok());
      }
      ASSERT_OK((*t)->close());
    }
    auto bytes = dbftest::readBytes(dir.path() / "inv.dbf");
    shape(&bytes);
    dbftest::writeBytes(dir.path() / "inv.dbf", bytes);
    const auto before = folderBytes(dir.path());
    auto t = openTable(dir.path());
    ASSERT_TRUE(t.ok()) << t.status().toString();
    auto save = Journal::begin(dir.path(), {.sync = false});
    ASSERT_TRUE(save.ok()) << save.status().toString();
    RecordBuilder b(**t);
    ASSERT_OK(b.set("NUM", int64_t(77)));
    ASSERT_TRUE((*t)->append(b).ok());
    ASSERT_EQ((*t)->recordCount(), 4u);
    ASSERT_OK((*save)->rollback());
    EXPECT_EQ(folderBytes(dir.path()), before);
  }
}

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

// Inside an open save the save makes the write whole: no save of its own is begun.
TEST_F(TableWholeWrite, InsideAnOpenSaveTheSaveDecides) {
  freshCopy();
  auto t = openTable(work_.path());
  ASSERT_TRUE(t.ok());
  auto j = Journal::begin(work_.path());
  ASSERT_TRUE(j.ok());
  ASSERT_OK(kWrites[0].run(**t));
  ASSERT_OK(kWrites[1].run(**t));
  EXPECT_EQ(Journal::active(), j->get());
  ASSERT_OK((*j)->rollback());
  EXPECT_EQ(folderBytes(work_.path()), before_);
}

}  // namespace
}  // namespace dbf
