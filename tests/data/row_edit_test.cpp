// data::RowEdit over a data::Table and a live data::Query alike: a throw between the start and
// post() leaves nothing written, the target browsing and the record free for another user; a posted
// row stays, and the guard leaves the target's later edits alone.

#include "data/row_edit.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"
#include "support/data_folder.h"

namespace data {
namespace {

namespace CBActTr = tables::CBActTr;

class RowEditTest : public testing::Test {
 protected:
  RowEditTest() {
    folder.addRow(CBActTr::kTable,
                  {{CBActTr::ACCTCODE, QStringLiteral("MAT")}, {CBActTr::AMOUNT, 10.5}});
    connection.connect();
    other.connect();
    check.open();
  }

  // The amount of MAT as another user reads it, after taking and letting go its record lock.
  double storedAmountOfMat() {
    check.refresh();
    EXPECT_TRUE(check.seek(QStringLiteral("MAT")));
    check.edit();  // throws when the guard left the record locked
    check.cancel();
    return check.asFloat(CBActTr::AMOUNT);
  }

  template <class Target>
  void expectGuarded(Target& target) {
    EXPECT_THROW(
        {
          auto row = editRow(target);
          row.set(CBActTr::AMOUNT, 99.0);
          row.set(CBActTr::REASON, QStringLiteral("CHEQUE"));  // too long: refused at set or post
          row.post();
        },
        Error);
    EXPECT_EQ(target.state(), EditState::kBrowse);
    EXPECT_DOUBLE_EQ(storedAmountOfMat(), 10.5) << "nothing written";

    const int rows = check.recordCount();
    EXPECT_THROW(
        {
          auto row = appendRow(target);
          row.set(CBActTr::ACCTCODE, QStringLiteral("POWER"));
          row.set(CBActTr::AMOUNT, QStringLiteral("lots"));
        },
        Error);
    EXPECT_EQ(target.state(), EditState::kBrowse);
    check.refresh();
    EXPECT_EQ(check.recordCount(), rows) << "nothing added";

    {
      auto row = editRow(target);
      row.set(CBActTr::AMOUNT, 12.345);
      row.post();
      target.edit();
    }
    EXPECT_EQ(target.state(), EditState::kEdit) << "a later edit is not the guard's";
    target.cancel();
    EXPECT_DOUBLE_EQ(storedAmountOfMat(), 12.35);
  }

  testsupport::DataFolder folder;
  Connection connection;
  Connection other;
  Table check{other, CBActTr::kTable, CBActTr::ACCTCODE};
};

TEST_F(RowEditTest, CancelsATableEditUnlessPosted) {
  Table lines(connection, CBActTr::kTable, CBActTr::ACCTCODE);
  lines.open();
  ASSERT_TRUE(lines.seek(QStringLiteral("MAT")));
  expectGuarded(lines);
}

TEST_F(RowEditTest, CancelsALiveQueryEditUnlessPosted) {
  Query lines(connection);
  lines.setLive(true);
  lines.sql().add(QStringLiteral("SELECT * FROM CBActTr WHERE ACCTCODE = :sCode"));
  lines.setString(QStringLiteral("sCode"), QStringLiteral("MAT"));
  lines.open();
  ASSERT_EQ(lines.rowCount(), 1);
  expectGuarded(lines);
}

}  // namespace
}  // namespace data
