// Grid sources over a data::Table and a data::Query: rows, values, and the shared cursor.

#include "ui/table_source.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QCoreApplication>

#include "data/connection.h"
#include "ui/banded_grid.h"
#include "ui/navigator.h"
#include "support/data_folder.h"

namespace ui {
namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

class TableSourceTest : public ::testing::Test {
 protected:
  TableSourceTest() {
    for (const char* code : {"WAGES", "MAT", "FUEL"})
      folder.addRow(S("CBAccDet"), {{S("COYCODE"), S("1")}, {S("ACCTCODE"), S(code)}});
    folder.addRow(S("CBAccDet"), {{S("COYCODE"), S("2")}, {S("ACCTCODE"), S("RENT")}});
    connection.connect();
  }
  testsupport::DataFolder folder;
  data::Connection connection;
};

TEST_F(TableSourceTest, ShowsATablesRowsInSightAndSharesItsCursor) {
  data::Table accounts(connection, S("CBAccDet"), S("ACCTCODE"));
  accounts.open();
  accounts.setFilter(data::Filter().equal(S("COYCODE"), 1));
  ASSERT_TRUE(accounts.seek(S("MAT")));
  TableSource source(accounts);
  ASSERT_EQ(source.rowCount(), 3);
  EXPECT_EQ(source.value(0, S("acctcode")), QVariant(S("FUEL")));
  EXPECT_EQ(source.value(2, S("ACCTCODE")), QVariant(S("WAGES")));
  EXPECT_FALSE(source.value(0, S("NOFIELD")).isValid());
  EXPECT_EQ(source.currentRow(), 1) << "reading the rows kept the table where it was";
  EXPECT_EQ(accounts.asString(S("ACCTCODE")), S("MAT"));

  int moved = 0, changed = 0;
  QObject::connect(&source, &GridSource::currentRowChanged, [&moved] { ++moved; });
  QObject::connect(&source, &GridSource::rowsChanged, [&changed] { ++changed; });
  source.setCurrentRow(9);
  EXPECT_EQ(accounts.asString(S("ACCTCODE")), S("WAGES"));
  EXPECT_EQ(moved, 1);

  accounts.remove();
  source.reload();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(source.rowCount(), 2);
  EXPECT_EQ(source.currentRow(), 1) << "deleting the last row moved the table back to MAT";
}

// Moving to a row another connection had deleted threw data::Error out of the grid's click.
TEST_F(TableSourceTest, RowDeletedElsewhereIsReadAgainInsteadOfThrowing) {
  data::Table accounts(connection, S("CBAccDet"), S("ACCTCODE"));
  accounts.open();
  accounts.setFilter(data::Filter().equal(S("COYCODE"), 1));
  TableSource source(accounts);
  ASSERT_EQ(source.rowCount(), 3);
  {
    data::Connection other;
    other.connect();
    data::Table t(other, S("CBAccDet"), S("ACCTCODE"));
    t.open();
    ASSERT_TRUE(t.seek(S("WAGES")));
    t.remove();
  }
  int rereads = 0;
  QObject::connect(&source, &GridSource::rowsChanged, [&rereads] { ++rereads; });
  EXPECT_NO_THROW(source.setCurrentRow(2));
  EXPECT_EQ(rereads, 1);
  ASSERT_EQ(source.rowCount(), 2);
  EXPECT_EQ(source.currentRow(), 1) << "the last row left";
  EXPECT_EQ(accounts.asString(S("ACCTCODE")), S("MAT"));
}

TEST_F(TableSourceTest, ShowsAQuerysRows) {
  data::Query query(connection);
  query.sql().add(S("SELECT ACCTCODE FROM CBAccDet WHERE COYCODE = :iCoyCode ORDER BY ACCTCODE"));
  query.setInteger(S("iCoyCode"), 1);
  query.open();
  QuerySource source(query);
  EXPECT_EQ(source.fields(), QStringList{S("ACCTCODE")});
  ASSERT_EQ(source.rowCount(), 3);
  EXPECT_EQ(source.value(1, S("ACCTCODE")), QVariant(S("MAT")));
  EXPECT_FALSE(source.value(3, S("ACCTCODE")).isValid());
  source.setCurrentRow(2);
  EXPECT_EQ(query.asString(S("ACCTCODE")), S("WAGES"));
  EXPECT_EQ(source.currentRow(), 2);
}

TEST_F(TableSourceTest, HandsAQuerysDateFieldAsQDate) {
  folder.addRow(S("CBActTr"), {{S("ACCTCODE"), S("MAT")}, {S("TRANDATE"), QDate(2024, 4, 1)}});
  folder.addRow(S("CBActTr"), {{S("ACCTCODE"), S("RENT")}});
  data::Query query(connection);
  query.sql().add(S("SELECT ACCTCODE, TRANDATE FROM CBActTr ORDER BY ACCTCODE"));
  query.open();
  QuerySource source(query);
  EXPECT_EQ(source.value(0, S("TRANDATE")), QVariant(QDate(2024, 4, 1)));
  const QVariant empty = source.value(1, S("TRANDATE"));
  EXPECT_EQ(empty.metaType().id(), QMetaType::QDate);
  EXPECT_FALSE(empty.toDate().isValid());
}

// A grid over a query still walking its rows shows those read, reads on as it scrolls to them and
// hears of rows read elsewhere; the navigator's Last reads them all and lands on the true last row.
TEST_F(TableSourceTest, AGridOverAWalkShowsItsRowsAsTheyAreRead) {
  constexpr int kLines = 700;
  for (int i = 0; i < kLines; ++i)
    folder.addRow(S("CBActTr"), {{S("TRANNUM"), kLines - 1 - i}, {S("LINENO"), i}});
  data::Query query(connection);
  query.sql().add(S("SELECT TRANNUM, LINENO FROM CBActTr ORDER BY TRANNUM"));
  query.open();
  ASSERT_FALSE(query.allRowsRead());
  QuerySource source(query);
  BandedGrid grid;
  grid.resize(400, 300);
  grid.setSource(&source, {});
  Navigator nav(nullptr);
  nav.setSource(&source);
  QAbstractItemModel& model = *grid.model();
  const int shown = model.rowCount();
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, kLines);

  source.setCurrentRow(shown - 1);
  EXPECT_TRUE(nav.button(NavButton::Next)->isEnabled()) << "rows beyond those read";
  nav.button(NavButton::Last)->click();
  EXPECT_EQ(model.rowCount(), kLines);
  EXPECT_EQ(grid.currentIndex().row(), kLines - 1);
  EXPECT_EQ(model.data(model.index(kLines - 1, 1)).toString(), S("0"));
  EXPECT_FALSE(nav.button(NavButton::Next)->isEnabled());

  query.reopen();
  source.reload();
  ASSERT_EQ(model.rowCount(), shown);
  ASSERT_TRUE(model.canFetchMore({}));
  model.fetchMore({});
  EXPECT_EQ(model.rowCount(), kLines);
  EXPECT_EQ(model.data(model.index(shown, 0)).toString(), QString::number(shown));
  EXPECT_FALSE(model.canFetchMore({}));

  query.reopen();
  source.reload();
  ASSERT_EQ(model.rowCount(), shown);
  EXPECT_EQ(query.rowCount(), kLines);
  QCoreApplication::processEvents();
  EXPECT_EQ(model.rowCount(), kLines) << "rows read by the window's own call";
}

}  // namespace
}  // namespace ui
