// data::Query over a template data folder: parameters of each type bound by name, refused
// statements and parameters, re-running, and live result sets whose edits a data::Table sees.

#include "data/query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "data_test_util.h"
#include "dbf/cdx_format.h"
#include "dbf/file.h"
#include "dbf/find_file.h"
#include "support/data_folder.h"

namespace data {
namespace {

using testutil::S;

class QueryTest : public testing::Test {
 protected:
  QueryTest() {
    const testsupport::FieldValues lines[] = {
        {{S("COYCODE"), S("1")},
         {S("ACCTCODE"), S("MAT")},
         {S("AMOUNT"), 10.5},
         {S("TRANDATE"), QDate(2024, 4, 1)}},
        {{S("COYCODE"), S("1")},
         {S("ACCTCODE"), S("FUEL")},
         {S("AMOUNT"), 99.0},
         {S("TRANDATE"), QDate(2024, 5, 1)}},
        {{S("COYCODE"), S("1")},
         {S("ACCTCODE"), S("WAGES")},
         {S("AMOUNT"), 500.0},
         {S("TRANDATE"), QDate(2024, 3, 1)}},
        {{S("COYCODE"), S("12")},
         {S("ACCTCODE"), S("RENT")},
         {S("AMOUNT"), 800.0},
         {S("TRANDATE"), QDate(2024, 6, 1)}},
        {{S("COYCODE"), S("1")}, {S("ACCTCODE"), S("GIFT")}, {S("AMOUNT"), 1.0}},
    };
    for (const auto& l : lines) folder.addRow(S("CBActTr"), l);
    connection.connect();
  }

  static QStringList column(Query& q, const char* field) {
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.asString(S(field));
    return out;
  }

  testsupport::DataFolder folder;
  Connection connection;
};

TEST_F(QueryTest, ParametersOfEachTypeAreBoundByName) {
  Query q(connection);
  q.sql().add(S("SELECT ACCTCODE, AMOUNT, TRANDATE FROM CBActTr"));
  q.sql().add(S("WHERE COYCODE = :iCoyCode AND TRANDATE >= :dStart"));
  q.sql().add(S("  AND AMOUNT > :fMin AND ACCTCODE <> :sSkip ORDER BY ACCTCODE"));
  q.setInteger(S("iCoyCode"), 1);  // meets the C(3) COYCODE as "1", not "12"
  q.setDate(S("dStart"), QDate(2024, 3, 15));
  q.setFloat(S(":fMin"), 10.0);
  q.setString(S("sSkip"), S("FUEL"));
  q.open();
  EXPECT_EQ(column(q, "ACCTCODE"), QStringList{S("MAT")});
  EXPECT_DOUBLE_EQ(q.asFloat(S("amount")), 10.5);
  q.first();
  EXPECT_EQ(q.asDate(S("TRANDATE")), QDate(2024, 4, 1));

  q.setString(S("sSkip"), S("MAT"));
  q.setDate(S("dStart"), QDate());  // the empty date sorts before every date
  q.refresh();
  EXPECT_EQ(column(q, "ACCTCODE"), (QStringList{S("FUEL"), S("WAGES")}));
  EXPECT_EQ(q.rowCount(), 2);
  q.last();
  EXPECT_FALSE(q.eof());
  q.next();
  EXPECT_TRUE(q.eof());
  EXPECT_EQ(q.asString(S("ACCTCODE")), S("WAGES")) << "a failed next stays put";

  folder.addRow(S("CBActTr"),
                {{S("COYCODE"), S("1")}, {S("ACCTCODE"), S("BANK")}, {S("AMOUNT"), 20.0}});
  q.reopen();
  EXPECT_EQ(column(q, "ACCTCODE"), (QStringList{S("BANK"), S("FUEL"), S("WAGES")}));

  Query blank(connection);
  blank.setSql({S("SELECT ACCTCODE FROM CBActTr WHERE TRANDATE = :dNone")});
  blank.setDate(S("dNone"), QDate());
  blank.open();
  EXPECT_EQ(column(blank, "ACCTCODE"), (QStringList{S("GIFT"), S("BANK")}));
  EXPECT_FALSE(blank.asDate(S("ACCTCODE")).isValid());

  Query text(connection);  // a text parameter meets an integer COYCODE as a number
  text.setSql({S("SELECT BUSNAME FROM CBCntrl WHERE COYCODE = :sCoyCode")});
  text.setString(S("sCoyCode"), S("1"));
  text.open();
  EXPECT_EQ(column(text, "BUSNAME"), QStringList{S("Name")});
}

// Dates came back as 'YYYY-MM-DD' text, so grids and reports were handed text for a QDate.
TEST_F(QueryTest, DateFieldsComeAsQDateAndComputedDatesAsText) {
  Query q(connection);
  q.setSql({S("SELECT ACCTCODE, TRANDATE, TRANDATE AS ALSO FROM CBActTr WHERE COYCODE = '1'"),
            S("ORDER BY ACCTCODE")});
  q.open();
  q.first();  // FUEL
  EXPECT_EQ(q.value(S("TRANDATE")), QVariant(QDate(2024, 5, 1)));
  EXPECT_EQ(q.value(S("ALSO")), QVariant(QDate(2024, 5, 1))) << "a renamed field stays a date";
  EXPECT_EQ(q.asString(S("TRANDATE")), S("2024-05-01"));
  q.next();  // GIFT, no date
  const QVariant empty = q.value(S("TRANDATE"));
  EXPECT_EQ(empty.metaType().id(), QMetaType::QDate);
  EXPECT_FALSE(empty.toDate().isValid());
  EXPECT_EQ(q.asString(S("TRANDATE")), QString());
  EXPECT_EQ(q.valueAt(2, S("TRANDATE")), QVariant(QDate(2024, 4, 1)));  // MAT

  Query computed(connection);
  computed.setSql({S("SELECT MAX(TRANDATE) AS LATEST FROM CBActTr")});
  computed.open();
  EXPECT_EQ(computed.value(S("LATEST")), QVariant(S("2024-06-01")));
  EXPECT_EQ(computed.asDate(S("LATEST")), QDate(2024, 6, 1));

  Query live(connection);
  live.setLive(true);
  live.setSql({S("SELECT ACCTCODE, TRANDATE FROM CBActTr WHERE ACCTCODE = 'GIFT'")});
  live.open();
  live.edit();
  live.setValue(S("TRANDATE"), QDate(2024, 7, 9));
  live.post();
  EXPECT_EQ(live.value(S("TRANDATE")), QVariant(QDate(2024, 7, 9))) << "the row read back";
  live.reopen();
  EXPECT_EQ(live.value(S("TRANDATE")), QVariant(QDate(2024, 7, 9)));
}

TEST_F(QueryTest, RefusedStatementsAndParametersThrowWithTheStatement) {
  struct Case {
    const char* what;
    const char* sql;
    const char* param;  // set as a string when not null
  };
  const Case cases[] = {
      {"parameter never set", "SELECT * FROM CBActTr WHERE ACCTCODE = :sCode", nullptr},
      {"parameter the statement lacks", "SELECT * FROM CBActTr", "sCode"},
      {"unknown table", "SELECT * FROM NoSuchTable", nullptr},
      {"not SQL", "SELEKT 1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Query q(connection);
    q.sql().add(S(c.sql));
    if (c.param) q.setString(S(c.param), S("x"));
    try {
      q.open();
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.object(), S(c.sql));
    }
    EXPECT_FALSE(q.isOpen());
  }
  Query q(connection);
  q.sql().add(S("SELECT ACCTCODE FROM CBActTr"));
  q.open();
  EXPECT_THROW((void)q.value(S("NOCOLUMN")), Error);
  EXPECT_THROW(q.edit(), Error) << "not live";
}

TEST_F(QueryTest, LiveEditsAreWrittenToTheTableAndSeenThroughATable) {
  Table lines(connection, S("CBActTr"), S("ACCTCODE"));
  lines.open();
  Query q(connection);
  q.setLive(true);
  q.setSql({S("SELECT ACCTCODE, AMOUNT, DESC FROM CBActTr"),
            S("WHERE COYCODE = :sCoyCode ORDER BY ACCTCODE")});
  q.setString(S("sCoyCode"), S("1"));
  q.open();
  ASSERT_EQ(column(q, "ACCTCODE"), (QStringList{S("FUEL"), S("GIFT"), S("MAT"), S("WAGES")}));

  q.first();
  q.edit();
  q.setValue(S("ACCTCODE"), S("PETROL"));
  q.setValue(S("AMOUNT"), 12.25);
  EXPECT_EQ(q.asString(S("ACCTCODE")), S("PETROL")) << "the getters show what was set";
  q.post();
  EXPECT_EQ(q.asString(S("ACCTCODE")), S("PETROL"));
  lines.refresh();
  EXPECT_FALSE(lines.seek(S("FUEL")));
  ASSERT_TRUE(lines.seek(S("PETROL")));
  EXPECT_DOUBLE_EQ(lines.asFloat(S("AMOUNT")), 12.25);

  q.append();
  q.setValue(S("ACCTCODE"), S("POWER"));
  q.post();
  EXPECT_EQ(q.rowCount(), 5);
  EXPECT_TRUE(lines.seek(S("POWER"))) << "a seek reads afresh";
  EXPECT_EQ(lines.asString(S("COYCODE")), QString()) << "fields not set stay blank";

  q.first();
  while (!q.eof() && q.asString(S("ACCTCODE")) != S("MAT")) q.next();
  ASSERT_EQ(q.asString(S("ACCTCODE")), S("MAT"));
  q.remove();
  EXPECT_EQ(q.rowCount(), 4);
  EXPECT_FALSE(lines.seek(S("MAT"))) << "deleted rows are hidden";

  // The table holds a row the query wants to edit.
  ASSERT_TRUE(lines.seek(S("WAGES")));
  lines.edit();
  q.first();
  while (!q.eof() && q.asString(S("ACCTCODE")) != S("WAGES")) q.next();
  ASSERT_EQ(q.asString(S("ACCTCODE")), S("WAGES"));
  try {
    q.edit();
    ADD_FAILURE() << "the record is held";
  } catch (const Error& e) {
    EXPECT_TRUE(e.isLocked());
  }
  lines.cancel();
}

// A read that met another save's index lock inside SQL failed with the whole statement, "Invalid
// argument" and the lock's byte range, and isLocked() was false.
TEST_F(QueryTest, AnIndexHeldElsewhereIsSaidAsTheTablePathSaysIt) {
  auto index = dbf::findFileCaseBlind(folder.path(), "CBActTr.cdx");
  ASSERT_TRUE(index.ok());
  auto held = dbf::File::open(*index, dbf::OpenMode::kReadWrite);
  ASSERT_TRUE(held.ok());
  ASSERT_TRUE((*held)->tryLock(dbf::cdx::kLockOffset, 1, dbf::LockKind::kExclusive).ok());
  const std::pair<const char*, std::function<void()>> reads[] = {
      {"a statement",
       [&] {
         Query q(connection);
         q.setSql({S("SELECT AMOUNT FROM CBACTTR WHERE ACCTCODE = :sAcct")});
         q.setString(S("sAcct"), S("MAT"));
         q.open();
       }},
      {"a table", [&] { Table(connection, S("CBActTr"), S("ACCTCODE")).open(); }},
  };
  for (const auto& [what, read] : reads) {
    SCOPED_TRACE(what);
    try {
      read();
      ADD_FAILURE() << "the index is held";
    } catch (const Error& e) {
      EXPECT_TRUE(e.isLocked());
      EXPECT_EQ(e.message(), S("CBActTr is in use by another user. Try again."));
      EXPECT_NE(e.status().message().find("are locked"), std::string::npos)
          << "the details stay with the status";
    }
  }
  ASSERT_TRUE((*held)->unlock(dbf::cdx::kLockOffset, 1).ok());
  Query q(connection);
  q.setSql({S("SELECT AMOUNT FROM CBACTTR WHERE ACCTCODE = :sAcct")});
  q.setString(S("sAcct"), S("MAT"));
  q.open();
  EXPECT_EQ(q.rowCount(), 1) << "read again once the lock is gone";
}

}  // namespace
}  // namespace data

namespace data {
namespace {

// A longer journal than a grid shows at once: 180 lines of company 1 with many equal dates, empty
// dates, negative amounts and accented text, and six of company 2 (LINENO 1-6, ACCTCODE B/A).
class LazyQueryTest : public testing::Test {
 protected:
  static constexpr int kLines = 180;

  LazyQueryTest() {
    connection.connect();
    Table lines(connection, S("CBActTr"));
    lines.open();
    auto add = [&lines](const FieldValues& values) {
      lines.append();
      for (const auto& [field, value] : values) lines.setValue(field, value);
      lines.post();
    };
    const char* codes[] = {"FUEL", "MAT", "CAFÉ", "WAGES"};
    for (int i = 0; i < kLines; ++i)
      add({{S("COYCODE"), S("1")},
           {S("ACCTCODE"), S(codes[i % 4])},
           {S("LINENO"), i},
           {S("AMOUNT"), i * 1.25 - 50},
           {S("DESC"), i % 5 ? QStringLiteral("Line %1").arg(i) : S("Crème brûlée")},
           {S("TRANDATE"), i % 7 ? QVariant(QDate(2024, 1, 1 + i % 10)) : QVariant(QDate())}});
    for (int i = 1; i <= 6; ++i)
      add({{S("COYCODE"), S("2")}, {S("ACCTCODE"), S(i % 2 ? "B" : "A")}, {S("LINENO"), i}});
  }

  using FieldValues = std::vector<std::pair<QString, QVariant>>;
  static QString S(const char* s) { return QString::fromUtf8(s); }

  static QStringList column(Query& q, const char* field) {
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.asString(S(field));
    return out;
  }

  testsupport::DataFolder folder;
  Connection connection;
};

// Rows read when asked for must be the rows a whole read gives, in the same order (equal dates
// included) and with the same values, wherever a grid asks first.
TEST_F(LazyQueryTest, RowsReadWhenAskedForAreTheRowsOfAWholeRead) {
  const QString where = S("FROM CBActTr WHERE COYCODE = :sCoyCode ORDER BY TRANDATE, ACCTCODE");
  Query lazy(connection), whole(connection);
  lazy.setSql({S("SELECT *"), where});
  whole.setSql({S("SELECT *, 0 AS WHOLE"), where});  // a computed column: read at open
  for (Query* q : {&lazy, &whole}) {
    q->setString(S("sCoyCode"), S("1"));
    q->open();
  }
  ASSERT_EQ(lazy.rowCount(), kLines);
  ASSERT_EQ(whole.rowCount(), kLines);
  const QStringList fields = lazy.fieldNames();
  std::vector<int> order(kLines);
  for (int r = 0; r < kLines; ++r) order[size_t(r)] = (r * 97 + 150) % kLines;  // jumps about
  for (int r : order) {
    SCOPED_TRACE(r);
    for (const QString& f : fields)
      EXPECT_EQ(lazy.valueAt(r, f), whole.valueAt(r, f)) << f.toStdString();
  }
  lazy.last();
  whole.last();
  EXPECT_EQ(lazy.value(S("LINENO")), whole.value(S("LINENO")));
  EXPECT_EQ(column(lazy, "DESC"), column(whole, "DESC"));
}

// A forward pass gives the rows an open gives, in its order, each column by position with the
// value and conversions of the named read (dates, texts with accents, numbers, empty dates).
TEST_F(LazyQueryTest, AForwardPassGivesTheRowsOfAnOpen) {
  const QStringList sql{S("SELECT ACCTCODE, TRANDATE, AMOUNT, DESC, LINENO FROM CBActTr"),
                        S("WHERE COYCODE = :sCoyCode ORDER BY TRANDATE, ACCTCODE")};
  Query open(connection), pass(connection);
  for (Query* q : {&open, &pass}) {
    q->setSql(sql);
    q->setString(S("sCoyCode"), S("1"));
  }
  open.open();
  const QStringList fields = open.fieldNames();
  open.first();
  int rows = 0;
  pass.forEachRow([&](const RowView& r) {
    SCOPED_TRACE(rows);
    ASSERT_FALSE(open.eof());
    for (int c = 0; c < fields.size(); ++c) {
      EXPECT_EQ(r.value(c), open.value(fields[c])) << fields[c].toStdString();
      EXPECT_EQ(r.column(fields[c].toLower()), c);
    }
    EXPECT_EQ(r.asDate(1), open.asDate(S("TRANDATE")));
    EXPECT_EQ(r.asFloat(2), open.asFloat(S("AMOUNT")));
    EXPECT_EQ(r.asInteger(4), open.asInteger(S("LINENO")));
    EXPECT_EQ(QString::fromUtf8(r.text(3)), open.asString(S("DESC")));
    open.next();
    ++rows;
  });
  EXPECT_EQ(rows, kLines);
  EXPECT_FALSE(pass.isOpen());

  Query bad(connection);
  bad.setSql({S("SELECT NOSUCH FROM CBActTr")});
  EXPECT_THROW(bad.forEachRow([](const RowView&) {}), Error);
}

TEST_F(LazyQueryTest, GroupedDistinctAndPositionalStatementsKeepTheirRows) {
  struct Case {
    const char* sql;
    const char* field;
    QStringList rows;
  };
  const Case cases[] = {
      {"SELECT DISTINCT ACCTCODE FROM CBActTr WHERE COYCODE = '2' ORDER BY ACCTCODE",
       "ACCTCODE",
       {S("A"), S("B")}},
      {"SELECT ACCTCODE FROM CBActTr WHERE COYCODE = '2' GROUP BY ACCTCODE",
       "ACCTCODE",
       {S("A"), S("B")}},
      {"SELECT ACCTCODE, LINENO FROM CBActTr WHERE COYCODE = '2' ORDER BY 2 DESC",
       "LINENO",
       {S("6"), S("5"), S("4"), S("3"), S("2"), S("1")}},
      {"SELECT LINENO FROM CBActTr WHERE COYCODE = '2' ORDER BY ACCTCODE, LINENO LIMIT 4\n"
       "-- the first four",
       "LINENO",
       {S("2"), S("4"), S("6"), S("1")}},
      {"SELECT LINENO FROM CBActTr WHERE COYCODE = '2' ORDER BY LINENO DESC LIMIT 2;",
       "LINENO",
       {S("6"), S("5")}},
      {"SELECT T.LINENO FROM CBActTr T, CBActTr U WHERE T.COYCODE = '2' AND U.COYCODE = '2' "
       "AND U.LINENO = T.LINENO + 5",
       "LINENO",
       {S("1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Query q(connection);
    q.setSql({S(c.sql)});
    q.open();
    EXPECT_EQ(column(q, c.field), c.rows);
    EXPECT_EQ(q.rowCount(), c.rows.size());
  }
}

// Which rows a query holds is fixed at open: a grid's row count and positions stay true while
// others write; refresh() shows their writes.
TEST_F(LazyQueryTest, RowsAreThoseOfTheOpenUntilRefresh) {
  Query q(connection);
  q.setSql({S("SELECT LINENO, ACCTCODE FROM CBActTr WHERE COYCODE = '2' ORDER BY LINENO")});
  q.open();
  ASSERT_EQ(q.rowCount(), 6);
  {
    Connection other;
    other.connect();
    Table t(other, S("CBActTr"));
    t.open();
    t.setFilter(Filter().equal(S("COYCODE"), S("2")));
    ASSERT_TRUE(t.locate(S("LINENO"), 3));
    t.remove();
    t.append();
    t.setValue(S("COYCODE"), S("2"));
    t.setValue(S("LINENO"), 7);
    t.post();
  }
  EXPECT_EQ(q.rowCount(), 6);
  EXPECT_EQ(q.valueAt(2, S("LINENO")), QVariant(qlonglong(3))) << "a row deleted since shows";
  q.last();
  EXPECT_EQ(q.asInteger(S("LINENO")), 6);
  q.refresh();
  EXPECT_EQ(column(q, "LINENO"), (QStringList{S("1"), S("2"), S("4"), S("5"), S("6"), S("7")}));
}

// A live result set longer than one block of rows read: edits, deletes and additions anywhere in
// it show as stored, and the rows after a deleted one move up.
TEST_F(LazyQueryTest, LiveRowsAnywhereInALongResultAreWrittenAndShownAsStored) {
  Query q(connection);
  q.setLive(true);
  q.setSql({S("SELECT LINENO, AMOUNT, ACCTCODE, COYCODE FROM CBActTr WHERE COYCODE = '1'"),
            S("ORDER BY LINENO")});
  q.open();
  ASSERT_EQ(q.rowCount(), kLines);
  (void)q.valueAt(0, S("LINENO"));  // the first block read

  q.setRow(150);
  q.edit();
  q.setValue(S("AMOUNT"), 12.345);
  q.post();
  EXPECT_EQ(q.value(S("AMOUNT")), QVariant(12.35)) << "the stored value";
  Table t(connection, S("CBActTr"));
  t.open();
  ASSERT_TRUE(t.locate(S("LINENO"), 150));
  EXPECT_EQ(t.recno(), q.recno());
  EXPECT_DOUBLE_EQ(t.asFloat(S("AMOUNT")), 12.35);

  q.setRow(100);
  q.remove();
  EXPECT_EQ(q.rowCount(), kLines - 1);
  EXPECT_EQ(q.asInteger(S("LINENO")), 101) << "the next row takes its place";
  EXPECT_EQ(q.valueAt(149, S("AMOUNT")), QVariant(12.35));
  EXPECT_EQ(q.valueAt(0, S("LINENO")), QVariant(qlonglong(0)));

  q.append();
  q.setValue(S("COYCODE"), S("1"));
  q.setValue(S("LINENO"), 999);
  q.setValue(S("ACCTCODE"), S("NEW"));
  q.post();
  EXPECT_EQ(q.row(), kLines - 1);
  EXPECT_EQ(q.asString(S("ACCTCODE")), S("NEW"));
  EXPECT_EQ(q.valueAt(kLines - 2, S("LINENO")), QVariant(qlonglong(kLines - 1)));
  q.refresh();
  EXPECT_EQ(q.rowCount(), kLines);
  EXPECT_EQ(q.asString(S("ACCTCODE")), S("NEW")) << "refresh stays on the same record";
}

// More lines than an open reaches, walked in the TRANNUM tag's order, which is not their record
// order: the first 300 records hold TRANNUM 0-299 shuffled, the rest TRANNUM = their line.
class WalkedQueryTest : public testing::Test {
 protected:
  static constexpr int kLines = 700;
  static inline const QString kWalk = QStringLiteral("SELECT * FROM CBActTr ORDER BY TRANNUM");

  WalkedQueryTest() {
    for (int i = 0; i < kLines; ++i)
      folder.addRow(S("CBActTr"), {{S("COYCODE"), S("1")},
                                   {S("TRANNUM"), i < 300 ? (i * 37) % 300 : i},
                                   {S("LINENO"), i},
                                   {S("AMOUNT"), i * 0.5}});
    connection.connect();
  }

  static QString S(const char* s) { return QString::fromUtf8(s); }

  static std::vector<qint64> trannums(Query& q) {
    std::vector<qint64> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.asInteger(S("TRANNUM")));
    return out;
  }

  testsupport::DataFolder folder;
  Connection connection;
};

// Rows reached as they are asked for are those of a whole read, however they are reached: row by
// row, by position past the end, by last(), and counting stays exact.
TEST_F(WalkedQueryTest, RowsReachedAsAskedForAreThoseOfAWholeRead) {
  Query whole(connection);
  whole.setSql({S("SELECT *, 0 AS WHOLE FROM CBActTr ORDER BY TRANNUM")});  // read at open
  whole.open();
  ASSERT_EQ(whole.rowCount(), kLines);
  ASSERT_TRUE(whole.allRowsRead());

  Query q(connection);
  q.setSql({kWalk});
  q.open();
  EXPECT_FALSE(q.allRowsRead()) << "an ordered walk is not read to its end at open";
  EXPECT_GT(q.rowsRead(), 0);
  EXPECT_LT(q.rowsRead(), kLines);
  EXPECT_FALSE(q.isEmpty());
  {
    // The first statement over another table, while the walk waits.
    Query accounts(connection);
    accounts.setSql({S("SELECT * FROM CBAccDet")});
    EXPECT_NO_THROW(accounts.open());
  }
  EXPECT_TRUE(q.hasRow(kLines - 1));
  EXPECT_FALSE(q.hasRow(kLines));
  EXPECT_TRUE(q.allRowsRead());

  q.reopen();
  const int reached = q.rowsRead();
  EXPECT_EQ(trannums(q), trannums(whole));
  for (int r : {0, reached - 1, reached, reached + 100, kLines - 1}) {
    SCOPED_TRACE(r);
    for (const QString& f : q.fieldNames()) EXPECT_EQ(q.valueAt(r, f), whole.valueAt(r, f));
  }

  struct Move {
    const char* name;
    std::function<void(Query&)> move;
    int row;
  };
  const Move moves[] = {
      {"past the end", [](Query& x) { x.setRow(kLines + 50); }, kLines - 1},
      {"last", [](Query& x) { x.last(); }, kLines - 1},
      {"beyond the first reach", [reached](Query& x) { x.setRow(reached + 10); }, reached + 10},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    q.reopen();
    m.move(q);
    EXPECT_EQ(q.row(), m.row);
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.value(S("LINENO")), whole.valueAt(m.row, S("LINENO")));
  }
  q.reopen();
  EXPECT_EQ(q.rowCount(), kLines);
}

// Between two parts of a walk another program moved a reached record ahead of it and deleted one
// not reached: the rows reached keep their places, the moved record is not given again and the
// deleted one is left out.
TEST_F(WalkedQueryTest, AnotherWritersChangesBetweenPartsOfTheWalkNeverGiveARowTwice) {
  Query q(connection);
  q.setSql({kWalk});
  q.open();
  ASSERT_LT(q.rowsRead(), kLines - 1);
  ASSERT_EQ(q.valueAt(0, S("TRANNUM")), QVariant(0.0));
  {
    Connection other;
    other.connect();
    Table t(other, S("CBActTr"));
    t.open();
    ASSERT_TRUE(t.locate(S("TRANNUM"), 0));
    t.edit();
    t.setValue(S("TRANNUM"), 5000);
    t.post();
    ASSERT_TRUE(t.locate(S("TRANNUM"), kLines - 1));
    t.remove();
  }
  std::vector<qint64> expected;
  for (int n = 0; n < kLines - 1; ++n) expected.push_back(n);  // the first row as read at open
  EXPECT_EQ(q.rowCount(), kLines - 1);
  EXPECT_EQ(trannums(q), expected);
}

// A live change finishes the walk first: the walk stands inside the tags the change rewrites.
TEST_F(WalkedQueryTest, ALiveChangeReachesEveryRowFirstAndKeepsEachOnce) {
  Query q(connection);
  q.setLive(true);
  q.setSql({kWalk});
  q.open();
  ASSERT_FALSE(q.allRowsRead());
  q.setRow(3);
  const qint64 line = q.asInteger(S("LINENO"));
  q.edit();
  EXPECT_TRUE(q.allRowsRead());
  q.setValue(S("TRANNUM"), 9999);
  q.post();
  EXPECT_EQ(q.rowCount(), kLines);
  EXPECT_EQ(q.asInteger(S("LINENO")), line);
  EXPECT_EQ(q.asInteger(S("TRANNUM")), 9999);
  q.last();
  EXPECT_NE(q.asInteger(S("LINENO")), line) << "not given again at its new place";
}

// A walk that fails after open (the table cut short under it) fails every call that needs it to
// go on, naming the statement, and never starts again from the top; the rows reached stay.
TEST_F(WalkedQueryTest, AWalkThatFailsLaterThrowsAtEveryCallThatGoesOn) {
  Query q(connection);
  q.setSql({kWalk});
  q.open();
  const int reached = q.rowsRead();
  ASSERT_LT(reached, 600);
  std::filesystem::path dbf;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    if (e.path().filename().string().size() == 11 &&
        QString::fromStdString(e.path().filename().string())
                .compare(S("CBActTr.dbf"), Qt::CaseInsensitive) == 0)
      dbf = e.path();
  ASSERT_FALSE(dbf.empty());
  uint8_t head[12] = {};
  {
    std::ifstream in(dbf, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
  }
  const uint64_t header = head[8] | head[9] << 8, reclen = head[10] | head[11] << 8;
  std::filesystem::resize_file(dbf, header + 600 * reclen);  // the last 100 records gone

  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      (void)q.rowCount();
      ADD_FAILURE() << "no error at attempt " << attempt;
    } catch (const Error& e) {
      EXPECT_TRUE(e.object().contains(S("TRANNUM"))) << e.message().toStdString();
    }
  }
  EXPECT_GE(q.rowsRead(), reached);
  EXPECT_LE(q.rowsRead(), 600) << "nothing given twice from a walk begun again";
  EXPECT_EQ(q.valueAt(0, S("TRANNUM")), QVariant(0.0));
}

}  // namespace
}  // namespace data
