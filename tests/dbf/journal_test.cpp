// The all-or-nothing save: commit keeps every write, rollback and crash recovery put back every
// byte of tables, memo files and indexes (sizes included), caches follow the restored bytes, and
// the save's locks keep other writers out until it ends.

#include "dbf/journal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_index.h"
#include "dbf/dbf_format.h"
#include "dbf/journal_format.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

namespace fs = std::filesystem;
using dbftest::fieldOf;

RecordReader recordsOf(Table& t) {
  return [&t](uint32_t recno, uint8_t* buf) {
    auto rec = t.read(recno);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), t.schema().recordLength);
    return Status::OK();
  };
}

std::string code(int i) { return "IT" + std::to_string(1000 + i); }

// A small set of books: a control row, invoices with memo notes, invoice lines and stock items,
// each table with its CDX. Enough lines that a save splits index leaves.
void makeBooks(const fs::path& dir) {
  struct NewTable {
    const char* name;
    std::vector<FieldSpec> fields;
    std::vector<std::string> tags;
  };
  const NewTable tables[] = {
      {"ctl.dbf", {{"LASTINV", 'N', 6}}, {}},
      {"inv.dbf",
       {{"NUM", 'N', 6}, {"CLIENT", 'C', 10}, {"NOTE", 'M', 4}, {"TOTAL", 'N', 10, 2}},
       {"NUM", "CLIENT"}},
      {"line.dbf", {{"INV", 'N', 6}, {"ITEM", 'C', 10}, {"QTY", 'N', 6}}, {"INV", "ITEM"}},
      {"item.dbf", {{"CODE", 'C', 10}, {"STOCK", 'N', 8}}, {"CODE"}},
  };
  for (const NewTable& s : tables) {
    auto t = Table::create(dir / s.name, s.fields, {.exclusive = true});
    ASSERT_TRUE(t.ok()) << t.status().toString();
    if (!s.tags.empty()) {
      ASSERT_TRUE(attachCdx(**t, s.tags).ok());
    }
    auto add = [&](std::vector<std::pair<const char*, Value>> values) {
      RecordBuilder b(**t);
      for (auto& [f, v] : values) ASSERT_OK(b.set(f, v));
      ASSERT_TRUE((*t)->append(b).ok());
    };
    const std::string name = s.name;
    if (name == "ctl.dbf") add({{"LASTINV", int64_t(1000)}});
    for (int i = 0; name == "inv.dbf" && i < 20; ++i)
      add({{"NUM", int64_t(980 + i)},
           {"CLIENT", std::string("C").append(std::to_string(i % 7))},
           {"NOTE", std::string(40 + i, 'n')},
           {"TOTAL", 10.5 * i}});
    for (int i = 0; name == "line.dbf" && i < 400; ++i)
      add({{"INV", int64_t(980 + i % 20)}, {"ITEM", code(i % 60)}, {"QTY", int64_t(1 + i % 5)}});
    for (int i = 0; name == "item.dbf" && i < 60; ++i)
      add({{"CODE", code(i)}, {"STOCK", int64_t(100)}});
    ASSERT_OK((*t)->close());
  }
}

struct Books {
  std::unique_ptr<Table> ctl, inv, line, item;

  Status open(const fs::path& dir) {
    for (auto [t, name] : {std::pair{&ctl, "ctl.dbf"},
                           {&inv, "inv.dbf"},
                           {&line, "line.dbf"},
                           {&item, "item.dbf"}}) {
      auto opened = Table::open(dir / name);
      if (!opened.ok()) return opened.status();
      *t = std::move(*opened);
      auto idx = attachCdx(**t);
      if (!idx.ok()) return idx.status();
    }
    return Status::OK();
  }
  Status checkIndexes() {
    for (Table* t : {inv.get(), line.get(), item.get()}) {
      auto* idx = static_cast<CdxIndex*>(t->index());
      DBF_RETURN_IF_ERROR(idx->checkIndex(t->recordCount(), recordsOf(*t)));
    }
    return Status::OK();
  }
};

// An invoice-like save over the four tables: every kind of write the engine makes (appends that
// grow tables, memo and index files; updates that move keys; a memo rewritten past its blocks; a
// delete).
Status post(Books& b) {
  auto set = [](Table& t, std::vector<std::pair<const char*, Value>> values,
                RecordBuilder* out) -> Status {
    (void)t;
    for (auto& [f, v] : values) DBF_RETURN_IF_ERROR(out->set(f, v));
    return Status::OK();
  };
  RecordBuilder c(*b.ctl);
  DBF_RETURN_IF_ERROR(set(*b.ctl, {{"LASTINV", int64_t(1001)}}, &c));
  DBF_RETURN_IF_ERROR(b.ctl->update(1, c));
  RecordBuilder head(*b.inv);
  DBF_RETURN_IF_ERROR(set(*b.inv,
                          {{"NUM", int64_t(1001)},
                           {"CLIENT", std::string("NEWCLIENT")},
                           {"NOTE", std::string(300, 'x')},
                           {"TOTAL", 123.45}},
                          &head));
  auto appended = b.inv->append(head);
  if (!appended.ok()) return appended.status();
  for (int i = 0; i < 10; ++i) {
    RecordBuilder l(*b.line);
    DBF_RETURN_IF_ERROR(
        set(*b.line, {{"INV", int64_t(1001)}, {"ITEM", code(i * 5)}, {"QTY", int64_t(i + 1)}}, &l));
    auto r = b.line->append(l);
    if (!r.ok()) return r.status();
    RecordBuilder s(*b.item);
    DBF_RETURN_IF_ERROR(set(*b.item, {{"STOCK", int64_t(100 - i - 1)}}, &s));
    DBF_RETURN_IF_ERROR(b.item->update(static_cast<uint32_t>(i * 5 + 1), s));
  }
  RecordBuilder fresh(*b.item);
  DBF_RETURN_IF_ERROR(
      set(*b.item, {{"CODE", std::string("ZZNEW")}, {"STOCK", int64_t(5)}}, &fresh));
  auto r = b.item->append(fresh);
  if (!r.ok()) return r.status();
  RecordBuilder moved(*b.inv);
  DBF_RETURN_IF_ERROR(
      set(*b.inv, {{"CLIENT", std::string("AAMOVED")}, {"NOTE", std::string(900, 'y')}}, &moved));
  DBF_RETURN_IF_ERROR(b.inv->update(3, moved));
  return b.line->setDeleted(5, true);
}

std::map<std::string, std::vector<uint8_t>> snapshot(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (!dbftest::emptyJournal(e.path()))
      out[e.path().filename().string()] = dbftest::readBytes(e.path());
  return out;
}

bool hasKey(Table& t, const char* tagName, const std::string& key) {
  auto* idx = static_cast<CdxIndex*>(t.index());
  CdxCursor cursor(*idx->tag(tagName));
  auto found = cursor.seek(key);
  return found.ok() && *found;
}

void expectWholeSave(Books& b) {
  EXPECT_EQ(fieldOf(*b.ctl, 1, "LASTINV"), Value(int64_t(1001)));
  EXPECT_EQ(b.inv->recordCount(), 21u);
  EXPECT_EQ(fieldOf(*b.inv, 21, "NOTE"), Value(std::string(300, 'x')));
  EXPECT_EQ(fieldOf(*b.inv, 3, "NOTE"), Value(std::string(900, 'y')));
  EXPECT_EQ(b.line->recordCount(), 410u);
  EXPECT_EQ(fieldOf(*b.item, 46, "STOCK"), Value(int64_t(90)));
  EXPECT_TRUE(hasKey(*b.item, "CODE", "ZZNEW"));
  EXPECT_TRUE(hasKey(*b.inv, "CLIENT", "AAMOVED"));
  EXPECT_OK(b.checkIndexes());
}

class JournalSave : public ::testing::Test {
 protected:
  void SetUp() override {
    makeBooks(dir_.path());
    before_ = snapshot(dir_.path());
    ASSERT_OK(books_.open(dir_.path()));
  }
  testsupport::TempDir dir_;
  std::map<std::string, std::vector<uint8_t>> before_;
  Books books_;
};

// A synced save's journal is kept for the next save, synced or not, with its header wiped: no
// file made, synced into the folder and removed at every save.
TEST_F(JournalSave, CommitKeepsTheWholeSaveAndWipesTheJournalForTheNext) {
  auto j = Journal::begin(dir_.path());
  ASSERT_TRUE(j.ok()) << j.status().toString();
  EXPECT_TRUE(fs::exists((*j)->path()));
  ASSERT_OK(post(books_));
  ASSERT_OK((*j)->commit());
  EXPECT_TRUE(dbftest::emptyJournal((*j)->path()));
  EXPECT_EQ(Journal::active(), nullptr);
  for (const bool sync : {true, false}) {
    auto next = Journal::begin(dir_.path(), {.sync = sync});
    ASSERT_TRUE(next.ok()) << next.status().toString();
    EXPECT_EQ((*next)->path(), (*j)->path());
    ASSERT_OK((*next)->commit());
  }
  expectWholeSave(books_);
  Books reopened;
  ASSERT_OK(reopened.open(dir_.path()));
  expectWholeSave(reopened);
}

TEST_F(JournalSave, RollbackPutsBackEveryByteAndEveryCache) {
  for (bool byDestructor : {false, true}) {
    SCOPED_TRACE(byDestructor ? "destructor" : "rollback()");
    // Warm every cache over the bytes the save will change.
    ASSERT_TRUE(hasKey(*books_.item, "CODE", code(0)));
    ASSERT_EQ(fieldOf(*books_.inv, 3, "NOTE"), Value(std::string(42, 'n')));
    {
      auto j = Journal::begin(dir_.path());
      ASSERT_TRUE(j.ok()) << j.status().toString();
      ASSERT_OK(post(books_));
      expectWholeSave(books_);
      if (!byDestructor) ASSERT_OK((*j)->rollback());
    }
    EXPECT_EQ(snapshot(dir_.path()), before_);
    // The open tables show the restored bytes, not what they cached during the save.
    EXPECT_EQ(books_.inv->recordCount(), 20u);
    EXPECT_EQ(books_.line->recordCount(), 400u);
    EXPECT_EQ(fieldOf(*books_.ctl, 1, "LASTINV"), Value(int64_t(1000)));
    EXPECT_EQ(fieldOf(*books_.inv, 3, "NOTE"), Value(std::string(42, 'n')));
    EXPECT_EQ(fieldOf(*books_.item, 46, "STOCK"), Value(int64_t(100)));
    EXPECT_FALSE(hasKey(*books_.item, "CODE", "ZZNEW"));
    EXPECT_FALSE(hasKey(*books_.inv, "CLIENT", "AAMOVED"));
    EXPECT_TRUE(hasKey(*books_.inv, "CLIENT", "C2"));
    EXPECT_OK(books_.checkIndexes());
  }
  // The same open tables save again and keep their indexes right.
  auto j = Journal::begin(dir_.path());
  ASSERT_TRUE(j.ok());
  ASSERT_OK(post(books_));
  ASSERT_OK((*j)->commit());
  expectWholeSave(books_);
}

TEST_F(JournalSave, CommitAndContinueMakesEachBatchDurableAlone) {
  auto j = Journal::begin(dir_.path());
  ASSERT_TRUE(j.ok());
  ASSERT_OK(post(books_));
  ASSERT_OK((*j)->commitAndContinue());
  EXPECT_EQ(Journal::active(), j->get());
  RecordBuilder c(*books_.ctl);
  ASSERT_OK(c.set("LASTINV", int64_t(2000)));
  ASSERT_OK(books_.ctl->update(1, c));
  ASSERT_OK((*j)->rollback());
  // Only the second batch went.
  expectWholeSave(books_);
  EXPECT_EQ(snapshot(dir_.path()).count((*j)->path().filename().string()), 0u);
}

TEST_F(JournalSave, SecondHandleOfThisProcessSharesTheSavesLocks) {
  auto j = Journal::begin(dir_.path());
  ASSERT_TRUE(j.ok());
  ASSERT_OK(post(books_));
  // A second window's handle on the same table: its header and index locks are the save's, its
  // record lock too; without sharing them it would wait forever or be refused.
  auto other = Table::open(dir_.path() / "item.dbf");
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(attachCdx(**other).ok());
  RecordBuilder s(**other);
  ASSERT_OK(s.set("STOCK", int64_t(7)));
  ASSERT_OK((*other)->update(1, s));
  RecordBuilder a(**other);
  ASSERT_OK(a.set("CODE", std::string("ZZOTHER")));
  ASSERT_TRUE((*other)->append(a).ok());
  ASSERT_OK((*j)->rollback());
  EXPECT_EQ(snapshot(dir_.path()), before_);
  EXPECT_EQ((*other)->recordCount(), 60u);
  EXPECT_EQ(fieldOf(**other, 1, "STOCK"), Value(int64_t(100)));
}

// Forwards to the journal and kills the process right after the journal has recorded the
// `killAt`-th write, before the write itself.
class KillingHook : public TransactionHook {
 public:
  KillingHook(Journal& j, int killAt) : j_(j), killAt_(killAt) {}
  Status beforeWrite(File& f, uint64_t offset, uint64_t length) override {
    Status st = j_.beforeWrite(f, offset, length);
    if (++writes == killAt_) raise(SIGKILL);
    return st;
  }
  Status beforeOverwrite(File& f, uint64_t offset, uint64_t length, const void* before) override {
    Status st = j_.beforeOverwrite(f, offset, length, before);
    if (++writes == killAt_) raise(SIGKILL);
    return st;
  }
  Status beforeTruncate(File& f, uint64_t newSize) override {
    return j_.beforeTruncate(f, newSize);
  }
  Status beforeCreate(const fs::path& p) override { return j_.beforeCreate(p); }
  bool holdsLock(const File& f, uint64_t o, uint64_t l) override { return j_.holdsLock(f, o, l); }
  bool keepLock(File& f, uint64_t o, uint64_t l) override { return j_.keepLock(f, o, l); }
  std::chrono::milliseconds lockWait() const override { return j_.lockWait(); }
  bool fileClosing(const File& f) override { return j_.fileClosing(f); }
  bool mayWait(File& f) override { return j_.mayWait(f); }
  void lockChanged(File& f, uint64_t o, LockChange c) override { j_.lockChanged(f, o, c); }
  int writes = 0;

 private:
  Journal& j_;
  int killAt_;
};

// The child: posts the save, dying at write `killAt`, or just before commit when the save has
// exactly killAt-1 writes. Exit 0 after a commit.
int saveAndDie(const fs::path& dir, int killAt) {
  Books b;
  if (!b.open(dir).ok()) return 2;
  auto j = Journal::begin(dir);
  if (!j.ok()) return 3;
  KillingHook hook(**j, killAt);
  setActiveTransaction(&hook);
  if (!post(b).ok()) return 4;
  if (hook.writes + 1 == killAt) raise(SIGKILL);
  return (*j)->commit().ok() ? 0 : 5;
}

TEST(JournalCrash, KilledAtEveryWriteTheFolderHoldsAllOrNothingOfTheSave) {
  testsupport::TempDir pristine, work;
  makeBooks(pristine.path());
  const auto before = snapshot(pristine.path());
  bool committed = false;
  for (int killAt = 1; !committed && killAt < 1000; ++killAt) {
    SCOPED_TRACE("killed at write " + std::to_string(killAt));
    fs::remove_all(work.path());
    fs::copy(pristine.path(), work.path());
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) _exit(saveAndDie(work.path(), killAt));
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      committed = true;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      if (killAt % 2 == 0) {
        // A record torn by a crash inside the journal write: the write it guards never ran.
        for (const auto& e : fs::directory_iterator(work.path()))
          if (e.path().extension() == ".fwj")
            dbftest::writeBytes(e.path(), [&] {
              auto bytes = dbftest::readBytes(e.path());
              bytes.insert(bytes.end(), {40, 0, 0, 0, 3, 1, 0});
              return bytes;
            }());
      }
    }
    ASSERT_OK(recoverJournals(work.path()));
    if (committed) {
      Books b;
      ASSERT_OK(b.open(work.path()));
      expectWholeSave(b);
    } else {
      ASSERT_EQ(snapshot(work.path()), before);
    }
  }
  EXPECT_TRUE(committed);
}

bool setStock(Books& b, uint32_t recno, int64_t value) {
  RecordBuilder s(*b.item);
  return s.set("STOCK", value).ok() && b.item->update(recno, s).ok();
}

// Stops a save at its `at`-th step that reaches the disk (a write or cut of a table, memo or index
// file; a write, sync or wipe of the journal; a sync of the folder or of a changed file): kills
// the process there, or fails that one step as a failing disk would. Names every step it sees.
class StepStopper : public FaultInjector, public SaveStepInjector {
 public:
  StepStopper(int at, bool kill) : at_(at), kill_(kill) {}
  Status beforeChange(const File& f) override { return stop("change " + f.name()); }
  Status beforeSaveStep(const std::string& what) override { return stop(what); }
  std::vector<std::string> steps;
  bool stopped = false;

 private:
  Status stop(std::string what) {
    steps.push_back(std::move(what));
    if (static_cast<int>(steps.size()) != at_) return Status::OK();
    stopped = true;
    if (kill_) raise(SIGKILL);
    return Status::IOError("injected fault at " + steps.back());
  }
  int at_;
  bool kill_;
};

// The child: a synced save of the invoice, stopped at step `at`. Exit 0: committed, never
// stopped; 1: committed though a step failed; 2: the save failed and was rolled back; 3: the
// rollback failed too, leaving the journal to recovery.
int saveStoppedAt(const fs::path& dir, int at, bool kill) {
  Books b;
  if (!b.open(dir).ok()) return 10;
  auto j = Journal::begin(dir, {.sync = true});
  if (!j.ok()) return 11;
  StepStopper stopper(at, kill);
  setFaultInjector(&stopper);
  setSaveStepInjector(&stopper);
  Status st = post(b);
  if (st.ok()) st = (*j)->commit();
  if (!st.ok() && (*j)->isOpen() && !(*j)->rollback().ok()) return 3;
  setFaultInjector(nullptr);
  setSaveStepInjector(nullptr);
  if (!st.ok()) return 2;
  return stopper.stopped ? 1 : 0;
}

// Every step of a synced save, killed there or failed there: after recovery the folder holds the
// whole save or none of it, and a save reported kept is whole.
TEST(JournalCrash, StoppedAtEveryWriteAndSyncTheFolderHoldsAllOrNothingOfTheSave) {
  testsupport::TempDir pristine, work;
  makeBooks(pristine.path());
  const auto before = snapshot(pristine.path());
  for (const bool kill : {true, false}) {
    bool done = false;
    for (int at = 1; !done && at < 2000; ++at) {
      SCOPED_TRACE(std::string(kill ? "killed" : "failed") + " at step " + std::to_string(at));
      fs::remove_all(work.path());
      fs::copy(pristine.path(), work.path());
      const pid_t kid = fork();
      ASSERT_GE(kid, 0);
      if (kid == 0) _exit(saveStoppedAt(work.path(), at, kill));
      int status = 0;
      ASSERT_EQ(waitpid(kid, &status, 0), kid);
      bool whole = false;
      if (WIFEXITED(status)) {
        ASSERT_LE(WEXITSTATUS(status), 3);
        done = WEXITSTATUS(status) == 0;
        whole = WEXITSTATUS(status) <= 1;
      } else {
        ASSERT_TRUE(kill && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      }
      ASSERT_OK(recoverJournals(work.path()));
      Books b;
      ASSERT_OK(b.open(work.path()));
      if (whole || (kill && snapshot(work.path()) != before))
        expectWholeSave(b);
      else
        EXPECT_EQ(snapshot(work.path()), before);
      EXPECT_OK(b.checkIndexes());
    }
    EXPECT_TRUE(done);
  }
}

// The syncs a synced save owes other saves before its first write: the journals other processes
// hold (their last save's wipe may not be on disk yet), and the folder once a journal has gone
// from it (its removal may not be either). Else a power cut could bring back a finished save's
// journal, whose undo would put old bytes over this save.
TEST(JournalCrash, ASyncedSaveSyncsWhatOtherSavesLetGoOfBeforeItsFirstWrite) {
  testsupport::TempDir dir;
  makeBooks(dir.path());
  Books b;
  ASSERT_OK(b.open(dir.path()));
  auto savedSteps = [&](int64_t stock) {
    auto j = Journal::begin(dir.path(), {.sync = true});
    EXPECT_OK(j.status());
    StepStopper recorder(0, false);
    setFaultInjector(&recorder);
    setSaveStepInjector(&recorder);
    EXPECT_TRUE(setStock(b, 1, stock));
    EXPECT_OK((*j)->commit());
    setFaultInjector(nullptr);
    setSaveStepInjector(nullptr);
    std::vector<std::string> firstWrites;
    for (const std::string& s : recorder.steps) {
      if (s.starts_with("change ")) break;
      firstWrites.push_back(s);
    }
    return firstWrites;
  };
  auto has = [](const std::vector<std::string>& steps, const std::string& start) {
    return std::any_of(steps.begin(), steps.end(),
                       [&](const std::string& s) { return s.starts_with(start); });
  };
  (void)savedSteps(1);  // the folder listed, this process's journal made
  EXPECT_FALSE(has(savedSteps(2), "sync folder")) << "nothing went from the folder";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    Books mine;
    if (!mine.open(dir.path()).ok() || !setStock(mine, 2, 5)) _exit(2);  // a journal kept
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(3);
    pause();
    _exit(4);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const std::string kids = "sync ~txn-" + std::to_string(kid) + "-";
  EXPECT_TRUE(has(savedSteps(3), kids));
  kill(kid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(kid, &status, 0), kid);
  const auto steps = savedSteps(4);  // recovery removes the dead process's journal
  EXPECT_TRUE(has(steps, "sync folder"));
  EXPECT_FALSE(has(steps, kids));
  EXPECT_FALSE(has(savedSteps(5), "sync folder"));
  for (int fd : ready) close(fd);
}

TEST(JournalRecovery, LeavesALiveSaveAloneAndUndoesItOnceItsProcessIsGone) {
  testsupport::TempDir dir;
  makeBooks(dir.path());
  const auto before = snapshot(dir.path());
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  const pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    Books b;
    auto j = Journal::begin(dir.path());
    if (!b.open(dir.path()).ok() || !j.ok() || !post(b).ok()) _exit(2);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(3);
    (void)!read(hold[0], &c, 1);  // until the parent kills us
    _exit(4);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_NE(snapshot(dir.path()), before);  // still the live save's
  kill(kid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(kid, &status, 0), kid);
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_EQ(snapshot(dir.path()), before);
  for (int fd : {ready[0], ready[1], hold[0], hold[1]}) close(fd);
}

// A save that takes the journal its process kept from a longer save before it: undoing it, after
// its process died or by its rollback, must put back its own bytes alone and leave the earlier
// save standing.
TEST(JournalRecovery, ASaveInAKeptJournalIsUndoneWithoutTheEarlierSavesRecords) {
  for (const bool dies : {true, false}) {
    SCOPED_TRACE(dies ? "process killed" : "rolled back");
    testsupport::TempDir dir;
    makeBooks(dir.path());
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      Books mine;
      if (!mine.open(dir.path()).ok()) _exit(2);
      auto stock = [&](uint32_t recno, int64_t value) { return setStock(mine, recno, value); };
      fs::path kept;
      {
        auto j = Journal::begin(dir.path(), {.sync = false});
        if (!j.ok()) _exit(3);
        kept = (*j)->path();
        for (uint32_t r = 1; r <= 40; ++r)
          if (!stock(r, 7)) _exit(4);
        if (!(*j)->commit().ok()) _exit(5);
      }
      auto j = Journal::begin(dir.path(), {.sync = false});
      if (!j.ok() || (*j)->path() != kept || !stock(1, 8)) _exit(6);
      if (dies) raise(SIGKILL);
      _exit((*j)->rollback().ok() ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    if (dies)
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    else
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_OK(recoverJournals(dir.path()));
    Books b;
    ASSERT_OK(b.open(dir.path()));
    for (uint32_t r = 1; r <= 40; ++r)
      EXPECT_EQ(fieldOf(*b.item, r, "STOCK"), Value(int64_t(7))) << "record " << r;
    EXPECT_OK(b.checkIndexes());
  }
}

// Between two row saves another hand may remove, move or replace the journal a process keeps: the
// next save must not write to it where recovery will not look, but make one in the folder.
TEST(JournalRecovery, AKeptJournalGoneFromItsNameIsNotUsedAgain) {
  const std::pair<const char*, std::function<void(const fs::path&)>> kHands[] = {
      {"removed", [](const fs::path& p) { fs::remove(p); }},
      {"moved away", [](const fs::path& p) { fs::rename(p, p.parent_path() / "old.txt"); }},
      {"replaced",
       [](const fs::path& p) {
         dbftest::writeBytes(p.parent_path() / "other.tmp", {});
         fs::rename(p.parent_path() / "other.tmp", p);
       }},
  };
  for (const auto& [label, hand] : kHands) {
    SCOPED_TRACE(label);
    testsupport::TempDir dir;
    makeBooks(dir.path());
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      Books mine;
      if (!mine.open(dir.path()).ok()) _exit(2);
      auto stock = [&](uint32_t recno, int64_t value) { return setStock(mine, recno, value); };
      // Two saves of their own: the next takes the kept journal on the watch's word alone.
      if (!stock(1, 7) || !stock(3, 9)) _exit(3);
      // Its own: the parent keeps a journal in the folder too.
      const std::string own = "~txn-" + std::to_string(getpid()) + "-";
      fs::path kept;
      for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with(own)) kept = e.path();
      if (kept.empty()) _exit(4);
      hand(kept);
      auto j = Journal::begin(dir.path(), {.sync = false});
      if (!j.ok() || !stock(2, 8)) _exit(5);
      raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    ASSERT_OK(recoverJournals(dir.path()));
    Books b;
    ASSERT_OK(b.open(dir.path()));
    EXPECT_EQ(fieldOf(*b.item, 1, "STOCK"), Value(int64_t(7)));
    EXPECT_EQ(fieldOf(*b.item, 2, "STOCK"), Value(int64_t(100)));
  }
}

// Where a write of the journal at `path` may stop: at the end of each record and one byte short.
void recordCuts(const fs::path& path, std::vector<uint64_t>* cuts) {
  const auto b = dbftest::readBytes(path);
  // The journal's room past its records is zeros, of no record type.
  for (size_t at = journal::kHeaderSize; at + journal::kRecordHead <= b.size() && b[at + 4] != 0;) {
    at += journal::kRecordHead + journal::kRecordTail +
          (uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24);
    cuts->push_back(at - 1);
    cuts->push_back(at);
  }
}

// Runs `save` with the process's file size limit at `limit` bytes: a journal write past it stops
// short, as on a full disk.
bool underSizeLimit(uint64_t limit, const std::function<bool()>& save) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit l;
  if (getrlimit(RLIMIT_FSIZE, &l) != 0) _exit(4);
  const rlim_t before = l.rlim_cur;
  l.rlim_cur = limit;
  if (setrlimit(RLIMIT_FSIZE, &l) != 0) _exit(4);
  const bool ok = save();
  l.rlim_cur = before;
  if (setrlimit(RLIMIT_FSIZE, &l) != 0) _exit(4);
  return ok;
}

// A journal write that stops partway (a full disk, a size limit, a kill at a page boundary)
// fails its own save alone: the save before it stands, in the process and after recovery.
TEST(JournalRecovery, AJournalWriteCutShortUndoesNoEarlierSave) {
  // The failed save changes row 1 or adds a row.
  auto change = [](Books& books, bool add, int64_t stock) {
    RecordBuilder s(*books.item);
    if (!s.set("STOCK", stock).ok()) return false;
    if (!add) return books.item->update(1, s).ok();
    return s.set("CODE", code(stock)).ok() && books.item->append(s).ok();
  };
  for (const bool add : {false, true}) {
    std::vector<uint64_t> cuts{journal::kHeaderSize / 2};
    uint32_t rows = 0;
    {
      testsupport::TempDir dir;
      makeBooks(dir.path());
      Books mine;
      ASSERT_OK(mine.open(dir.path()));
      rows = mine.item->recordCount();
      auto j = Journal::begin(dir.path(), {.sync = false});
      ASSERT_TRUE(j.ok()) << j.status().toString();
      ASSERT_TRUE(change(mine, add, 8));
      recordCuts((*j)->path(), &cuts);
      ASSERT_OK((*j)->rollback());
    }
    for (const uint64_t cut : cuts) {
      SCOPED_TRACE(std::string(add ? "row added" : "row changed") + ", journal cut at " +
                   std::to_string(cut));
      testsupport::TempDir dir;
      makeBooks(dir.path());
      const pid_t kid = fork();
      ASSERT_GE(kid, 0);
      if (kid == 0) {
        Books mine;
        if (!mine.open(dir.path()).ok()) _exit(2);
        if (!change(mine, false, 7)) _exit(3);
        const bool saved = underSizeLimit(cut, [&] { return change(mine, add, 8); });
        if (fieldOf(*mine.item, 1, "STOCK") != Value(int64_t(saved && !add ? 8 : 7)) ||
            mine.item->recordCount() != rows + (saved && add))
          _exit(5);
        _exit(saved ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(kid, &status, 0), kid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "status " << status;
      const bool saved = WEXITSTATUS(status) == 0;
      ASSERT_OK(recoverJournals(dir.path()));
      Books b;
      ASSERT_OK(b.open(dir.path()));
      EXPECT_EQ(fieldOf(*b.item, 1, "STOCK"), Value(int64_t(saved && !add ? 8 : 7)));
      EXPECT_EQ(b.item->recordCount(), rows + (saved && add));
      EXPECT_OK(b.checkIndexes());
    }
  }
}

// A failed journal write that was a save's first on its kept journal may leave a whole header and
// records though the save wrote nothing else: undone, the save must not keep them, or once the
// process is gone recovery puts them back over a later save. A table with a short header, so the
// bytes an append journals first lie below where the journal write stops.
TEST(JournalRecovery, AFailedJournalWriteLeavesNothingToUndoALaterSave) {
  auto makeTable = [](const fs::path& dir) {
    auto t = Table::create(dir / "t.dbf", {{"CODE", 'C', 10}, {"N", 'N', 20}},
                           {.version = kVersionDbase3, .exclusive = true});
    ASSERT_TRUE(t.ok()) << t.status().toString();
    ASSERT_TRUE(attachCdx(**t, {"CODE"}).ok());
    for (int i = 0; i < 3; ++i) {
      RecordBuilder b(**t);
      ASSERT_OK(b.set("CODE", code(i)));
      ASSERT_TRUE((*t)->append(b).ok());
    }
    ASSERT_OK((*t)->close());
  };
  auto append = [](Table& t, int i) {
    RecordBuilder b(t);
    return b.set("CODE", code(i)).ok() && t.append(b).ok();
  };
  std::vector<uint64_t> cuts;
  {
    testsupport::TempDir dir;
    makeTable(dir.path());
    auto t = Table::open(dir.path() / "t.dbf");
    ASSERT_TRUE(t.ok() && attachCdx(**t).ok());
    auto j = Journal::begin(dir.path(), {.sync = false});
    ASSERT_TRUE(j.ok()) << j.status().toString();
    ASSERT_TRUE(append(**t, 50));
    recordCuts((*j)->path(), &cuts);
    ASSERT_OK((*j)->rollback());
  }
  for (const uint64_t cut : cuts) {
    SCOPED_TRACE("journal cut at " + std::to_string(cut));
    testsupport::TempDir dir;
    makeTable(dir.path());
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      auto t = Table::open(dir.path() / "t.dbf");
      if (!t.ok() || !attachCdx(**t).ok()) _exit(2);
      RecordBuilder b(**t);
      if (!b.set("N", int64_t(7)).ok() || !(*t)->update(1, b).ok()) _exit(3);  // journal kept
      const bool saved = underSizeLimit(cut, [&] { return append(**t, 50); });
      auto j = Journal::begin(dir.path(), {.sync = true});
      if (!j.ok() || !append(**t, 60) || !(*j)->commit().ok()) _exit(6);
      _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "status " << status;
    const bool saved = WEXITSTATUS(status) == 0;
    ASSERT_OK(recoverJournals(dir.path()));
    auto t = Table::open(dir.path() / "t.dbf");
    ASSERT_TRUE(t.ok() && attachCdx(**t).ok());
    ASSERT_EQ((*t)->recordCount(), 4u + saved);
    EXPECT_EQ(fieldOf(**t, 4 + saved, "CODE"), Value(code(60)));
    EXPECT_OK(
        static_cast<CdxIndex*>((*t)->index())->checkIndex((*t)->recordCount(), recordsOf(**t)));
  }
}

// The process id is remembered between saves: a child forked after its parent saved must still
// name its journal for itself, or the parent's recovery takes the child's live save for its own.
TEST(JournalRecovery, AChildForkedAfterItsParentSavedKeepsAJournalOfItsOwn) {
  testsupport::TempDir dir;
  makeBooks(dir.path());
  {
    Books b;
    ASSERT_OK(b.open(dir.path()));
    auto j = Journal::begin(dir.path());
    ASSERT_OK(j.status());
    ASSERT_OK(post(b));
    ASSERT_OK((*j)->commit());
  }
  const auto before = snapshot(dir.path());
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  const pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    Books b;
    auto j = Journal::begin(dir.path());
    if (!b.open(dir.path()).ok() || !j.ok() || !post(b).ok()) _exit(2);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(3);
    (void)!read(hold[0], &c, 1);
    _exit(4);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const std::string kidsPrefix = "~txn-" + std::to_string(kid) + "-";
  bool named = false;
  for (const auto& e : fs::directory_iterator(dir.path()))
    named = named || e.path().filename().string().rfind(kidsPrefix, 0) == 0;
  EXPECT_TRUE(named);
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_NE(snapshot(dir.path()), before);
  kill(kid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(kid, &status, 0), kid);
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_EQ(snapshot(dir.path()), before);
  for (int fd : {ready[0], ready[1], hold[0], hold[1]}) close(fd);
}

// Two saves beginning at once: the recovery run by each begin must never take the other's fresh,
// not yet locked journal for an abandoned one (it did, failing about one begin in 340). Synced
// saves make a journal each; unsynced ones keep theirs, which each process's recovery must pass
// over while its maker lives and remove once it is gone.
TEST(JournalRecovery, TwoProcessesBeginningSavesAtOnceNeverFail) {
  testsupport::TempDir dir;
  constexpr int kBegins = 2500;
  pid_t kids[2];
  for (pid_t& kid : kids) {
    kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      for (int i = 0; i < kBegins; ++i) {
        auto j = Journal::begin(dir.path(), {.sync = i % 2 == 0});
        if (!j.ok()) {
          std::fprintf(stderr, "begin %d: %s\n", i, j.status().toString().c_str());
          _exit(1);
        }
        if (!(*j)->commit().ok()) _exit(2);
      }
      _exit(0);
    }
  }
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An older build made its journal as ".fwj-new" and locked it a moment later: a young one may be a
// live save's, an old unlocked one is abandoned.
TEST(JournalRecovery, AnUnlockedNewFileOfAnOlderBuildIsRemovedOnlyOnceOld) {
  testsupport::TempDir dir;
  const fs::path fresh = dir.path() / "~txn-1-1.fwj-new";
  dbftest::writeBytes(fresh, {});
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_TRUE(fs::exists(fresh));
  fs::last_write_time(fresh, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_FALSE(fs::exists(fresh));
}

// A process may skip listing the folder at a save while nothing changed in it (FolderWatch); a
// save of another process that died since must still be undone before the next write here,
// whether its journal was made after the last listing or was held by a live save then.
TEST(JournalRecovery, ASaveThatDiedSinceTheLastListingIsUndoneBeforeTheNextWrite) {
  for (bool liveAtListing : {false, true}) {
    SCOPED_TRACE(liveAtListing ? "live at the listing" : "made after the listing");
    testsupport::TempDir dir;
    makeBooks(dir.path());
    const auto before = snapshot(dir.path());
    Books b;
    ASSERT_OK(b.open(dir.path()));
    auto bumpControl = [&](int64_t value) {
      RecordBuilder c(*b.ctl);
      EXPECT_OK(c.set("LASTINV", value));
      EXPECT_OK(b.ctl->update(1, c));
    };
    bumpControl(1001);  // a save of its own: the folder listed
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      Books mine;
      auto j = Journal::begin(dir.path());
      if (!mine.open(dir.path()).ok() || !j.ok()) _exit(2);
      RecordBuilder s(*mine.item);
      if (!s.set("STOCK", int64_t(1)).ok() || !mine.item->update(1, s).ok()) _exit(3);
      if (!liveAtListing) raise(SIGKILL);
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(4);
      pause();
      _exit(5);
    }
    if (liveAtListing) {
      char c = 0;
      ASSERT_EQ(read(ready[0], &c, 1), 1);
      bumpControl(1002);  // lists the folder: the journal is held
      kill(kid, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    bumpControl(1003);
    EXPECT_EQ(fieldOf(*b.item, 1, "STOCK"), Value(int64_t(100)));
    EXPECT_EQ(fieldOf(*b.ctl, 1, "LASTINV"), Value(int64_t(1003)));
    EXPECT_OK(b.checkIndexes());
    auto now = snapshot(dir.path());
    EXPECT_EQ(now.erase("ctl.dbf"), 1u);
    auto was = before;
    was.erase("ctl.dbf");
    EXPECT_EQ(now, was);
    for (int fd : ready) close(fd);
  }
}

// The bytes of a journal as a save would leave them, for recovery to read.
class CraftedJournal {
 public:
  explicit CraftedJournal(uint32_t version = journal::kVersion, uint64_t stamp = 0)
      : stamp_(static_cast<uint32_t>(stamp)) {
    bytes_.assign(journal::kMagic, sizeof journal::kMagic);
    le32(version);
    le32(99);
    bytes_ += le64Bytes(stamp);
    le32(journal::crc32(bytes_.data(), bytes_.size()));
    le32(0);
  }
  // The records from here on as a save of another stamp wrote them.
  CraftedJournal& restamp(uint64_t stamp) {
    stamp_ = static_cast<uint32_t>(stamp);
    return *this;
  }
  CraftedJournal& file(uint32_t id, bool created, const std::string& name) {
    return record(journal::kRecFile, idBytes(id) + std::string(1, created ? 1 : 0) + name);
  }
  CraftedJournal& size(uint32_t id, uint64_t size) {
    return record(journal::kRecSize, idBytes(id) + le64Bytes(size));
  }
  CraftedJournal& image(uint32_t id, uint64_t offset, const std::string& before) {
    return record(journal::kRecImage, idBytes(id) + le64Bytes(offset) + before);
  }
  void writeTo(const fs::path& path) const {
    dbftest::writeBytes(path, std::vector<uint8_t>(bytes_.begin(), bytes_.end()));
  }

 private:
  static std::string idBytes(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
  }
  static std::string le64Bytes(uint64_t v) {
    std::string out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
  }
  void le32(uint32_t v) { bytes_ += idBytes(v); }
  CraftedJournal& record(uint8_t type, const std::string& payload) {
    const size_t at = bytes_.size();
    le32(static_cast<uint32_t>(payload.size()));
    bytes_.push_back(static_cast<char>(type));
    bytes_ += payload;
    le32(journal::crc32(bytes_.data() + at, bytes_.size() - at) ^ stamp_);
    return *this;
  }
  uint32_t stamp_;
  std::string bytes_;
};

// A journal left by a crash of an older build (version 1, no stamp) is still undone; of a kept
// journal only the records under the header's stamp are, not an earlier save's after them; a
// version this build does not know is refused and kept, with nothing undone.
TEST(JournalRecovery, JournalsOfOlderBuildsAreUndoneAndUnknownVersionsRefused) {
  struct Case {
    const char* label;
    CraftedJournal journal;
    const char* after;
    bool refused;
  };
  Case cases[] = {
      {"older build", CraftedJournal(journal::kVersionUnstamped), "old!!", false},
      {"stamped", CraftedJournal(journal::kVersion, 0x1234'5678'9abc), "old!!", false},
      {"unknown version", CraftedJournal(journal::kVersion + 1), "new!!", true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir dir;
    dbftest::writeBytes(dir / "T.DBF", {'n', 'e', 'w', '!', '!'});
    c.journal.file(1, false, "T.DBF").image(1, 0, "old");
    c.journal.restamp(0x1234'5678'9abb).image(1, 3, "EV");
    c.journal.writeTo(dir / "~txn-99-1.fwj");
    const Status st = recoverJournals(dir.path());
    EXPECT_EQ(st.ok(), !c.refused) << st.toString();
    const std::string after(c.after);
    EXPECT_EQ(dbftest::readBytes(dir / "T.DBF"), std::vector<uint8_t>(after.begin(), after.end()));
    EXPECT_EQ(fs::exists(dir / "~txn-99-1.fwj"), c.refused);
  }
}

// A journal left in a shared folder by anyone who may write there: recovery must not let it write,
// cut or remove anything outside the folder (it did, by absolute and "../" names), and refuses
// it whole, before putting back any byte, naming the journal.
TEST(JournalRecovery, AJournalNamingAFileOutsideTheFolderIsRefusedAndChangesNothing) {
  struct Case {
    const char* label;
    std::string name;  // "@" stands for the victim's absolute path
    bool created;
  };
  const Case cases[] = {
      {"absolute name", "@", false},
      {"absolute name, made by the save", "@", true},
      {"parent folder", "../outside/victim.txt", false},
      {"parent folder, made by the save", "../outside/victim.txt", true},
      {"link leading out", "link.txt", false},
      {"separator through a linked folder", "sub/victim.txt", false},
      {"separator, made by the save", "sub/victim.txt", true},
      {"the folder itself", "..", false},
  };
  const std::vector<uint8_t> victimBytes = {'k', 'e', 'e', 'p', ' ', 'm', 'e', '\n'};
  const std::vector<uint8_t> goodBytes = {'g', 'o', 'o', 'd'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir root;
    const fs::path folder = root / "data", outside = root / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    const fs::path victim = outside / "victim.txt";
    dbftest::writeBytes(victim, victimBytes);
    dbftest::writeBytes(folder / "good.dbf", goodBytes);
    fs::create_symlink(victim, folder / "link.txt");
    fs::create_directory_symlink(outside, folder / "sub");
    const std::string name = c.name == "@" ? victim.string() : c.name;
    // The good file's image comes last, so it would be put back first.
    CraftedJournal j;
    j.file(1, c.created, name).size(1, 2).image(1, 0, "PWNED!").file(2, false, "good.dbf");
    j.image(2, 0, "EVIL").writeTo(folder / "~txn-99-1.fwj");

    Status st = recoverJournals(folder);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("~txn-99-1.fwj"), std::string::npos) << st.toString();
    EXPECT_EQ(dbftest::readBytes(victim), victimBytes);
    EXPECT_EQ(dbftest::readBytes(folder / "good.dbf"), goodBytes);
    EXPECT_TRUE(fs::exists(folder / "~txn-99-1.fwj")) << "kept for a person to look at";
    EXPECT_FALSE(Journal::begin(folder).ok()) << "no save while it is there";
  }
}

TEST(JournalRecovery, AJournalThatIsALinkIsRefusedAndItsTargetLeftAlone) {
  testsupport::TempDir root;
  const fs::path folder = root / "data";
  fs::create_directories(folder);
  CraftedJournal j;
  j.file(1, false, "good.dbf").image(1, 0, "EVIL");
  j.writeTo(root / "elsewhere.fwj");
  const auto before = dbftest::readBytes(root / "elsewhere.fwj");
  dbftest::writeBytes(folder / "good.dbf", {'g', 'o', 'o', 'd'});
  fs::create_symlink(root / "elsewhere.fwj", folder / "~txn-99-1.fwj");
  Status st = recoverJournals(folder);
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find("~txn-99-1.fwj"), std::string::npos) << st.toString();
  EXPECT_EQ(dbftest::readBytes(folder / "good.dbf"), std::vector<uint8_t>({'g', 'o', 'o', 'd'}));
  EXPECT_EQ(dbftest::readBytes(root / "elsewhere.fwj"), before);
}

// Folders shared with FoxPro programs may hold lower-case links to their files; a journal naming
// one puts the bytes back into the file it links to, inside the folder.
TEST(JournalRecovery, ALinkToAnotherFileOfTheFolderIsFollowed) {
  testsupport::TempDir dir;
  dbftest::writeBytes(dir / "CALLS.FPT", {'n', 'e', 'w', '!', '!'});
  fs::create_symlink("CALLS.FPT", dir / "calls.fpt");
  CraftedJournal j;
  j.file(1, false, "calls.fpt").size(1, 3).image(1, 0, "old").writeTo(dir / "~txn-99-1.fwj");
  ASSERT_OK(recoverJournals(dir.path()));
  EXPECT_EQ(dbftest::readBytes(dir / "CALLS.FPT"), std::vector<uint8_t>({'o', 'l', 'd'}));
  EXPECT_TRUE(fs::is_symlink(dir / "calls.fpt"));
  EXPECT_FALSE(fs::exists(dir / "~txn-99-1.fwj"));
}

// A process forked before the save begins (a child forked later would inherit the save), running
// `probe` in itself each time run() is called.
class Prober {
 public:
  explicit Prober(std::function<int()> probe) {
    if (pipe(toKid_) != 0 || pipe(fromKid_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toKid_[1]);  // so the parent's close is the end of the requests
      char c = 0;
      while (read(toKid_[0], &c, 1) == 1) {
        const auto r = static_cast<unsigned char>(probe());
        if (write(fromKid_[1], &r, 1) != 1) break;
      }
      _exit(0);
    }
  }
  ~Prober() {
    for (int fd : {toKid_[0], toKid_[1], fromKid_[0], fromKid_[1]}) close(fd);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  int run() {
    char c = 1;
    unsigned char r = 0;
    if (write(toKid_[1], &c, 1) != 1 || read(fromKid_[0], &r, 1) != 1) return -1;
    return r;
  }

 private:
  int toKid_[2] = {-1, -1}, fromKid_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST(JournalLocks, OtherProcessesCannotWriteWhatTheSaveHoldsUntilItEnds) {
  testsupport::TempDir dir;
  makeBooks(dir.path());
  // Bit 0: the header lock of a table the save appended to is free; bit 1: record 1 of item, which
  // the save updated, can be written; bit 2: an append inside another save gave up (Locked) after
  // its lock wait instead of waiting for ever. The tables are opened at the first probe, before
  // the save: opening reads the index, which waits while a save of another process holds it.
  Books other;
  Prober prober([&] {
    int bits = 0;
    auto f = File::open(dir.path() / "inv.dbf", OpenMode::kReadWrite);
    if (f.ok() && (*f)->tryLock(kHeaderLockOffset, 1, LockKind::kExclusive).ok()) bits |= 1;
    if (!other.item && !other.open(dir.path()).ok()) return 64;
    RecordBuilder s(*other.item);
    if (s.set("STOCK", int64_t(1)).ok() && other.item->update(1, s).ok()) bits |= 2;
    auto mine = Journal::begin(dir.path(), {.lockWait = std::chrono::milliseconds(50)});
    if (!mine.ok()) return 65;
    RecordBuilder a(*other.line);
    if (a.set("QTY", int64_t(1)).ok() && other.line->append(a).status().isLocked()) bits |= 4;
    if (!(*mine)->rollback().ok()) return 66;
    return bits;
  });
  EXPECT_EQ(prober.run(), 3);
  Books b;
  ASSERT_OK(b.open(dir.path()));
  auto j = Journal::begin(dir.path());
  ASSERT_TRUE(j.ok());
  ASSERT_OK(post(b));
  EXPECT_EQ(prober.run(), 4);
  ASSERT_OK((*j)->commit());
  EXPECT_EQ(prober.run(), 3);
}

// Record locks a save takes all over a table, in no order, are each held to its end and then all
// let go (they are released in another order than taken).
TEST(JournalLocks, ScatteredRecordLocksAreHeldToTheEndAndThenAllReleased) {
  testsupport::TempDir dir;
  makeBooks(dir.path());
  std::vector<uint32_t> recnos;
  for (uint32_t r = 3; r <= 400; r += 7) recnos.push_back(r);
  std::shuffle(recnos.begin(), recnos.end(), std::mt19937(5));
  Prober prober([&] {
    auto f = File::open(dir.path() / "line.dbf", OpenMode::kReadWrite);
    if (!f.ok()) return 255;
    int free = 0;
    for (uint32_t r : recnos)
      if ((*f)->tryLock(recordLockOffset(r), 1, LockKind::kExclusive).ok()) ++free;
    return free;
  });
  EXPECT_EQ(prober.run(), static_cast<int>(recnos.size()));
  Books b;
  ASSERT_OK(b.open(dir.path()));
  auto j = Journal::begin(dir.path());
  ASSERT_OK(j.status());
  for (uint32_t r : recnos) {
    ASSERT_OK(b.line->lockRecord(r));
    RecordBuilder q(*b.line);
    ASSERT_OK(q.set("QTY", int64_t(9)));
    ASSERT_OK(b.line->update(r, q));
    ASSERT_OK(b.line->unlockRecord(r));
  }
  EXPECT_EQ(prober.run(), 0);
  ASSERT_OK((*j)->commit());
  EXPECT_EQ(prober.run(), static_cast<int>(recnos.size()));
}

// A table closed before its save ends: the save keeps the locks taken through it (another process
// still cannot take them), syncs it at commit and puts its bytes back at a rollback.
TEST(JournalLocks, ATableClosedMidSaveStaysLockedAndCovered) {
  testsupport::TempDir dir;
  makeBooks(dir.path());
  const auto before = snapshot(dir.path());
  // Bit 0: the header lock of ctl is free; bit 1: the lock of its record 1 is free.
  Prober prober([&] {
    auto f = File::open(dir.path() / "ctl.dbf", OpenMode::kReadWrite);
    if (!f.ok()) return 64;
    int bits = 0;
    if ((*f)->tryLock(kHeaderLockOffset, 1, LockKind::kExclusive).ok()) bits |= 1;
    if ((*f)->tryLock(recordLockOffset(1), 1, LockKind::kExclusive).ok()) bits |= 2;
    return bits;
  });
  auto closedMidSave = [&](bool sync) -> std::unique_ptr<Journal> {
    auto j = Journal::begin(dir.path(), {.sync = sync});
    EXPECT_TRUE(j.ok());
    auto ctl = Table::open(dir.path() / "ctl.dbf");
    EXPECT_TRUE(ctl.ok());
    RecordBuilder c(**ctl);
    EXPECT_OK(c.set("LASTINV", int64_t(2000)));
    EXPECT_OK((*ctl)->update(1, c));
    EXPECT_TRUE((*ctl)->append(c).ok());
    ctl->reset();
    EXPECT_EQ(prober.run(), 0);
    return j.ok() ? std::move(*j) : nullptr;
  };
  auto rolled = closedMidSave(false);
  ASSERT_TRUE(rolled);
  ASSERT_OK(rolled->rollback());
  EXPECT_EQ(snapshot(dir.path()), before);
  EXPECT_EQ(prober.run(), 3);
  auto committed = closedMidSave(true);
  ASSERT_TRUE(committed);
  ASSERT_OK(committed->commit());
  EXPECT_EQ(prober.run(), 3);
  auto ctl = Table::open(dir.path() / "ctl.dbf");
  ASSERT_TRUE(ctl.ok());
  EXPECT_EQ((*ctl)->recordCount(), 2u);
  EXPECT_EQ(fieldOf(**ctl, 1, "LASTINV"), Value(int64_t(2000)));
}

}  // namespace
}  // namespace dbf
