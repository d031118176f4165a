// The one conversion of a window's value into a field (field_value.h), run over both ways of
// writing a row: a data::Table and a live data::Query must store the same value, or refuse the
// same value and write nothing.

#include "data/field_value.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"
#include "support/data_folder.h"

namespace data {
namespace {

namespace CBActTr = tables::CBActTr;

// Adds a row holding `value` in `field` and returns its record number, with what the row showed
// in `shown` between setting and posting; throws Error when refused.
using Writer = std::function<uint32_t(Connection&, const QString& field, const QVariant& value,
                                      QVariant* shown)>;

uint32_t writeThroughTable(Connection& connection, const QString& field, const QVariant& value,
                           QVariant* shown) {
  Table t(connection, CBActTr::kTable);
  t.open();
  t.append();
  t.setValue(field, value);
  *shown = t.value(field);
  t.post();
  return t.recno();
}

uint32_t writeThroughLiveQuery(Connection& connection, const QString& field, const QVariant& value,
                               QVariant* shown) {
  Query q(connection);
  q.setLive(true);
  q.sql().add(QStringLiteral("SELECT * FROM CBActTr"));
  q.open();
  q.append();
  q.setValue(field, value);
  *shown = q.value(field);
  q.post();
  return q.recno();
}

TEST(FieldValue, ATableAndALiveQueryStoreTheSameValue) {
  struct Case {
    const char* what;
    data::Field field;
    QVariant value;
    QVariant stored;  // invalid: refused, nothing written
  };
  const QVariant refused;
  const Case cases[] = {
      {"money is rounded to cents", CBActTr::AMOUNT, 12.345, 12.35},
      {"half a cent rounds away from zero", CBActTr::AMOUNT, -2.675, -2.68},
      {"text spelling a number", CBActTr::AMOUNT, QStringLiteral("12.5"), 12.5},
      {"empty text is a blank number", CBActTr::AMOUNT, QString(), 0.0},
      {"text that is no number", CBActTr::AMOUNT, QStringLiteral("12,5"), refused},
      {"a date is no number", CBActTr::AMOUNT, QDate(2024, 7, 9), refused},
      {"whole-number field rounds", CBActTr::TRANNUM, 2.5, 3},
      {"integer field rounds", CBActTr::LINENO, 12.5, 13},
      {"number into text", CBActTr::COYCODE, 7, QStringLiteral("7")},
      {"date into text", CBActTr::SRCHCODE, QDate(2024, 7, 9), QStringLiteral("20240709")},
      {"text longer than the field", CBActTr::REASON, QStringLiteral("CHEQUE"), refused},
      {"date", CBActTr::TRANDATE, QDate(2024, 7, 9), QDate(2024, 7, 9)},
      {"text spelling a date", CBActTr::TRANDATE, QStringLiteral("2024-07-09"), QDate(2024, 7, 9)},
      {"empty text is the empty date", CBActTr::TRANDATE, QString(), QDate()},
      {"text that is no date", CBActTr::TRANDATE, QStringLiteral("9 July"), refused},
  };
  const std::pair<const char*, Writer> writers[] = {{"table", writeThroughTable},
                                                    {"live query", writeThroughLiveQuery}};
  for (const auto& [how, write] : writers) {
    testsupport::DataFolder folder;
    Connection connection;
    connection.connect();
    Table check(connection, CBActTr::kTable);
    check.open();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(how) + ": " + c.what);
      if (!c.stored.isValid()) {
        const int rows = check.recordCount();
        QVariant shown;
        EXPECT_THROW(write(connection, c.field, c.value, &shown), Error);
        check.refresh();
        EXPECT_EQ(check.recordCount(), rows) << "nothing written";
        continue;
      }
      QVariant shown;
      const uint32_t recno = write(connection, c.field, c.value, &shown);
      EXPECT_EQ(shown, c.stored) << "shown before the post as it will be stored";
      check.refresh();
      check.gotoBookmark({recno});
      EXPECT_EQ(check.value(c.field), c.stored);
    }
  }
}

}  // namespace
}  // namespace data
