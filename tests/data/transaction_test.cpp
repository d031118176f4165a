// data::Transaction over a template data folder: an invoice-like save through data::Table is kept
// whole on commit; an exception midway, a failed joined rule or a program that died leaves the
// folder byte for byte as it was, every tag consistent.

#include "data/transaction.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "data/table_hold.h"
#include "data/tables.h"
#include "data_test_util.h"
#include "dbf/find_file.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace data {
namespace {

namespace fs = std::filesystem;

using testutil::S;

namespace CBCntrl = tables::CBCntrl;
namespace CBInvoice = tables::CBInvoice;
namespace InvDetail = tables::InvDetail;

std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    // A save's journal, kept between saves, holds no data of the folder.
    if (data::isSaveJournalName(e.path().filename().string())) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// The invoice number taken from the control row, the invoice header and `lines` detail lines.
// Throws std::runtime_error after the lines when `failMidway`, as a rule's bug or a refused value
// would.
void postInvoice(Connection& c, int lines, bool failMidway) {
  Table control(c, S("CBCntrl"));
  Table invoice(c, S("CBInvoice"), S("CLICODE"));
  Table detail(c, S("InvDetail"), S("INVNUM"));
  control.open();
  invoice.open();
  detail.open();
  control.edit();
  const qint64 number = control.asInteger(S("LASTINV")) + 1;
  control.setInteger(S("LASTINV"), number);
  control.post();
  invoice.append();
  invoice.setString(S("INVOICENO"), QString::number(number));
  invoice.setString(S("CLICODE"), S("ACME"));
  invoice.setFloat(S("INVAMOUNT"), 115.0 * lines);
  invoice.post();
  for (int i = 0; i < lines; ++i) {
    detail.append();
    detail.setString(S("INVNUM"), QString::number(number));
    detail.setString(S("LINEITEM"), QString::number(i));
    detail.setFloat(S("LINEAMT"), 115.0);
    detail.post();
  }
  if (failMidway) throw std::runtime_error("refused midway");
}

class TransactionTest : public testing::Test {
 protected:
  TransactionTest() { connection.connect(); }

  void expectIndexConsistent(const char* table) { EXPECT_EQ(folder.indexFault(table), ""); }

  testsupport::DataFolder folder;
  Connection connection;
};

TEST_F(TransactionTest, CommitKeepsTheWholeSave) {
  {
    Transaction save(connection, {CBCntrl::kTable, CBInvoice::kTable, InvDetail::kTable});
    postInvoice(connection, 10, false);
    save.commit();
  }
  Table invoice(connection, S("CBInvoice"), S("CLICODE"));
  invoice.open();
  ASSERT_TRUE(invoice.seek(S("ACME")));
  EXPECT_EQ(invoice.asString(S("INVOICENO")), S("1"));
  Table detail(connection, S("InvDetail"), S("INVNUM"));
  detail.open();
  EXPECT_EQ(detail.recordCount(), 10);
  // The journal is kept for the next save, its header wiped: it protects nothing.
  for (const auto& e : fs::directory_iterator(folder.path())) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_FALSE(e.path().extension() == ".fwj" && bytes.starts_with("FWJRNL\r\n"))
        << e.path().filename().string();
  }
  expectIndexConsistent("CBInvoice");
  expectIndexConsistent("InvDetail");
}

TEST_F(TransactionTest, NothingOfAFailedSaveRemains) {
  struct Case {
    const char* name;
    std::function<void(Connection&)> save;
  };
  const Case cases[] = {
      {"exception midway",
       [](Connection& c) {
         Transaction save(c, {CBCntrl::kTable, CBInvoice::kTable, InvDetail::kTable});
         postInvoice(c, 10, true);
         save.commit();
       }},
      {"joined rule failed, caller carried on",
       [](Connection& c) {
         Transaction save(c, {CBCntrl::kTable, CBInvoice::kTable, InvDetail::kTable});
         try {
           Transaction inner(c);
           postInvoice(c, 3, true);
           inner.commit();
         } catch (const std::runtime_error&) {
           // the caller's own handling; the save is already marked failed
         }
         save.commit();  // throws: a part failed
       }},
  };
  // A window's table open over the rows before the save: it must not keep the save's rows.
  Table watching(connection, S("InvDetail"), S("INVNUM"));
  watching.open();
  const auto before = snapshot(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_ANY_THROW(c.save(connection));
    EXPECT_EQ(snapshot(folder.path()), before);
    watching.refresh();
    EXPECT_EQ(watching.recordCount(), 0);
    EXPECT_FALSE(watching.seek(S("1")));
  }
  expectIndexConsistent("CBInvoice");
  expectIndexConsistent("InvDetail");
  // And the next save goes through on the same open tables.
  Transaction save(connection, {CBCntrl::kTable, CBInvoice::kTable, InvDetail::kTable});
  postInvoice(connection, 2, false);
  save.commit();
  watching.refresh();
  EXPECT_EQ(watching.recordCount(), 2);
}

TEST_F(TransactionTest, ConnectingUndoesTheSaveOfAProgramThatDied) {
  const auto before = snapshot(folder.path());
  const pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    Connection c;
    c.connect();
    Transaction save(c, {CBCntrl::kTable, CBInvoice::kTable, InvDetail::kTable});
    postInvoice(c, 5, false);
    _exit(0);  // dies before commit: no destructor runs
  }
  int status = 0;
  ASSERT_EQ(waitpid(kid, &status, 0), kid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(snapshot(folder.path()), before);
  Connection fresh;
  fresh.connect();
  EXPECT_EQ(snapshot(folder.path()), before);
}

// A table written through a link out of the folder could not be put back after a crash.
TEST_F(TransactionTest, ASaveNamingATableLinkedOutOfTheFolderIsRefusedBeforeItWrites) {
  testsupport::TempDir away;
  auto found = dbf::findFileCaseBlind(folder.path(), "InvDetail.dbf");
  ASSERT_TRUE(found.ok());
  const fs::path table = *found;
  fs::rename(table, away / table.filename());
  fs::create_symlink(away / table.filename(), table);
  const auto before = snapshot(folder.path());
  try {
    Transaction save(connection, {CBCntrl::kTable, CBInvoice::kTable, InvDetail::kTable});
    ADD_FAILURE() << "the save began";
  } catch (const Error& e) {
    EXPECT_FALSE(e.isLocked());
    EXPECT_TRUE(e.message().contains(S("is a link leading out of the data folder")))
        << e.message().toStdString();
  }
  EXPECT_EQ(snapshot(folder.path()), before);
}

// A row another save held for a moment (a counter row) refused a save at once, while index locks
// were waited for.
TEST_F(TransactionTest, ARowHeldElsewhereIsWaitedForUpToTheLimit) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    int holdMs;
    milliseconds limit;
    bool saved;
  };
  const Case cases[] = {
      {"held for a moment", 300, milliseconds(10000), true},
      {"held past the limit", 3000, milliseconds(400), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t kid = fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      Connection other;
      other.connect();
      Table control(other, S("CBCntrl"));
      control.open();
      control.edit();
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(2);
      usleep(c.holdMs * 1000);
      control.cancel();
      _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const auto before = snapshot(folder.path());  // the other user's edit has begun
    Transaction::setLockWait(c.limit);
    try {
      Transaction save(connection, {CBCntrl::kTable});
      Table control(connection, S("CBCntrl"));
      control.open();
      control.edit();
      control.setInteger(S("LASTINV"), control.asInteger(S("LASTINV")) + 1);
      control.post();
      save.commit();
      EXPECT_TRUE(c.saved);
    } catch (const Error& e) {
      EXPECT_FALSE(c.saved) << e.message().toStdString();
      EXPECT_TRUE(e.isLocked());
      EXPECT_TRUE(e.message().startsWith(S("CBCntrl")) &&
                  e.message().contains(S("in use by another user")))
          << e.message().toStdString();
      EXPECT_EQ(snapshot(folder.path()), before);
    }
    Transaction::setLockWait(milliseconds(10000));
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    close(ready[0]);
    close(ready[1]);
  }
  Table control(connection, S("CBCntrl"));
  control.open();
  EXPECT_EQ(control.asInteger(S("LASTINV")), 1) << "only the first save was kept";
}

// Rows added at once (Table::beginAppends) reach file and index only as the batch ends, so they
// are kept or undone with the save around them, and each tag holds every key.
TEST_F(TransactionTest, RowsAddedAtOnceAreKeptOrUndoneWithTheSave) {
  auto addLines = [&](Table& detail, int n) {
    for (int i = n; i > 0; --i) {  // keys arriving out of order
      detail.append();
      detail.setString(S("INVNUM"), QString::number(i));
      detail.setFloat(S("LINEAMT"), i);
      detail.post();
    }
  };
  {
    Table detail(connection, S("InvDetail"));
    detail.open();
    EXPECT_THROW(detail.beginAppends(), Error);  // outside a save
    Table ordered(connection, S("InvDetail"), S("INVNUM"));
    ordered.open();
    Transaction save(connection);
    EXPECT_THROW(ordered.beginAppends(), Error);  // in tag order
  }
  const auto before = snapshot(folder.path());
  {
    Transaction save(connection);
    Table detail(connection, S("InvDetail"));
    detail.open();
    detail.beginAppends();
    addLines(detail, 300);
    EXPECT_THROW(detail.edit(), Error);
    // Gone without endAppends: what it gathered is written and undone with the save.
  }
  EXPECT_EQ(snapshot(folder.path()), before);
  {
    Transaction save(connection);
    Table detail(connection, S("InvDetail"));
    detail.open();
    detail.beginAppends();
    addLines(detail, 300);
    detail.endAppends();
    detail.close();
    save.commit();
  }
  Table detail(connection, S("InvDetail"), S("INVNUM"));
  detail.open();
  EXPECT_EQ(detail.recordCount(), 300);
  ASSERT_TRUE(detail.seek(S("17")));
  EXPECT_EQ(detail.asFloat(S("LINEAMT")), 17.0);
  expectIndexConsistent("InvDetail");
}

}  // namespace
}  // namespace data
