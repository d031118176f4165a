// data::Query over a template data folder: parameters of each type bound by name, refused
// statements and parameters, re-running, and live result sets whose edits a data::Table sees.

#include "data/query.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "data_test_util.h"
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

}  // namespace
}  // namespace data
