// One row written by two processes at once: an edit outside a save against a save that names the
// table, and two saves adding to one row through a live query. Each desk runs the data layer as a
// rule does; the row's final value counts every change.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBBnkAct.h"
#include "data/transaction.h"
#include "support/data_folder.h"
#include "support/desks.h"
#include "support/rows.h"

namespace data {
namespace {

namespace CBBnkAct = tables::CBBnkAct;

const QString kLink = QStringLiteral("2-0305-880012");
constexpr int kRounds = 40;

class RowDesks : public testing::Test {
 protected:
  RowDesks() {
    folder.addRow(CBBnkAct::kTable, {{CBBnkAct::COYCODE, QStringLiteral("2")},
                                     {CBBnkAct::BANKLINK, kLink},
                                     {CBBnkAct::LASTREFNO, 100},
                                     {CBBnkAct::LASTCHQ, 500}});
  }

  static qint64 stored(const char* field) {
    const auto row = testsupport::findRow(CBBnkAct::kTable, CBBnkAct::BANKLINK, kLink);
    return row ? row->at(QString::fromLatin1(field)).toLongLong() : -1;
  }

  testsupport::DataFolder folder;
};

// The account row as a save reads it: a live query, its value looked at before the edit.
void addOne(Connection& conn, const QString& field) {
  Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBBNKACT WHERE BANKLINK =:sLink")});
  q.setString(QStringLiteral("sLink"), kLink);
  q.setLive(true);
  q.open();
  if (q.isEmpty()) throw std::runtime_error("no account");
  (void)q.asInteger(field);
  q.edit();  // may wait for the other desk's save of the row
  q.setValue(field, q.asInteger(field) + 1);
  q.post();
}

// The edit waited for the other desk's save of the row, then wrote back a sum of the value it read
// before the wait: one desk's additions were lost.
TEST_F(RowDesks, TwoSavesAddingToOneRowLoseNoAddition) {
  const auto calls = testsupport::runDesks(2, kRounds, [](Connection& conn, int, int) {
    Transaction txn(conn);
    addOne(conn, CBBnkAct::LASTREFNO);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the rest of the save
    txn.commit();
  });
  EXPECT_EQ(testsupport::failures(calls), "");
  EXPECT_EQ(stored("LASTREFNO"), 100 + 2 * kRounds);
}

// An edit outside a save held the row and then waited for the table to post it, while a save held
// the table and waited for the row: both waited out the limit and one failed.
TEST_F(RowDesks, AnEditOutsideASaveMeetsASaveOfTheTable) {
  const auto calls = testsupport::runDesks(2, kRounds, [](Connection& conn, int desk, int) {
    Transaction::setLockWait(std::chrono::milliseconds(3000));
    if (desk == 0) {
      // The save's change may come between the edit and its post: the post is then refused, not
      // written over it, and the edit is made again.
      for (int attempt = 0;; ++attempt) {
        Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
        accounts.open();
        if (!accounts.seek(kLink)) throw std::runtime_error("no account");
        auto row = editRow(accounts);
        row.set(CBBnkAct::LASTREFNO, accounts.asInteger(CBBnkAct::LASTREFNO) + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        try {
          row.post();
          return;
        } catch (const Error& e) {
          if (attempt == 100 || !e.message().contains(QStringLiteral("changed by another user")))
            throw;
        }
      }
    }
    Transaction txn(conn, {CBBnkAct::kTable});
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    addOne(conn, CBBnkAct::LASTCHQ);
    txn.commit();
  });
  EXPECT_EQ(testsupport::failures(calls), "");
  EXPECT_EQ(testsupport::overlongWaits(calls, 1000), "");
  EXPECT_EQ(stored("LASTREFNO"), 100 + kRounds);
  EXPECT_EQ(stored("LASTCHQ"), 500 + kRounds);
}

}  // namespace
}  // namespace data
