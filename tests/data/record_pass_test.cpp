// The record pass against SQL: every value as SQL gives it, over a table read in several ranges.

#include "data/record_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"

namespace data {
namespace {

struct Seen {
  uint32_t recNo = 0;
  std::string code, day;
  double amount = 0;
  QDate date;
};

TEST(RecordPass, GivesEveryLiveRecordAsSqlDoesRangeByRangeInRecordOrder) {
  testsupport::DataFolder df;
  {
    auto made = dbf::Table::create(df.path() / "Wide.dbf",
                                   {{.name = "CODE", .type = 'C', .length = 12},
                                    {.name = "DAY", .type = 'D', .length = 8},
                                    {.name = "AMT", .type = 'N', .length = 10, .decimals = 2}});
    ASSERT_TRUE(made.ok());
    dbf::Table& t = **made;
    ASSERT_TRUE(t.beginBatch().ok());
    dbf::RecordBuilder row(t);
    for (int i = 0; i < 70000; ++i) {
      // Blank and non-ASCII codes, blank dates and zero amounts now and then.
      const std::string code = i % 1000 == 0   ? std::string()
                               : i % 1000 == 1 ? "caf\xc3\xa9 "
                                               : " C" + std::to_string(i % 50);
      ASSERT_TRUE(row.set("CODE", dbf::Value(code)).ok());
      if (i % 500 != 3) ASSERT_TRUE(row.set("DAY", dbf::Value(dbf::Date{2461000 + i % 400})).ok());
      if (i % 300 != 7)
        ASSERT_TRUE(row.set("AMT", dbf::Value(i % 7 == 0 ? -i / 100.0 : i / 100.0)).ok());
      ASSERT_TRUE(t.append(row).ok());
      row.clear();
    }
    for (uint32_t recno : {1u, 2u, 17500u, 35001u, 70000u})
      ASSERT_TRUE(t.setDeleted(recno, true).ok());
    ASSERT_TRUE(t.endBatch().ok());
    ASSERT_TRUE(t.close().ok());
  }
  Connection conn;
  conn.connect();
  RecordPass pass(conn, QStringLiteral("wide"), {"AMT", "code", "DAY"});
  ASSERT_GT(pass.parts(), 1u);
  std::vector<std::vector<Seen>> parts(pass.parts());
  pass.run([&](unsigned p, const RecordPass::Record& r) {
    parts[p].push_back(
        {r.recNo(), std::string(r.text(1)), std::string(r.text(2)), r.asFloat(0), r.asDate(2)});
  });
  std::vector<Seen> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());

  Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, CODE, DAY, AMT FROM WIDE ORDER BY RECNO")});
  q.open();
  ASSERT_EQ(int(all.size()), q.rowCount());
  int wrong = 0;
  for (size_t i = 0; !q.eof(); q.next(), ++i) {
    const Seen& s = all[i];
    if (s.recNo != uint32_t(q.asInteger("RECNO")) || s.code != q.asString("CODE").toStdString() ||
        s.day != q.asString("DAY").toStdString() || s.amount != q.asFloat("AMT") ||
        s.date != q.asDate("DAY"))
      ++wrong;
  }
  EXPECT_EQ(wrong, 0);

  // A date parameter's text compares as SQL compares it: a blank date sorts before every date.
  EXPECT_EQ(RecordPass::dateText(QDate(2026, 3, 1)), "2026-03-01");
  EXPECT_LT(std::string(), RecordPass::dateText(QDate(2026, 3, 1)));

  conn.setHideDeleted(false);
  RecordPass every(conn, QStringLiteral("WIDE"), {"CODE"});
  size_t count = 0;
  std::vector<size_t> counts(every.parts());
  every.run([&](unsigned p, const RecordPass::Record&) { ++counts[p]; });
  for (size_t c : counts) count += c;
  EXPECT_EQ(count, 70000u) << "deleted records too when the connection shows them";
}

TEST(RecordPass, AMissingTableOrFieldIsNamed) {
  testsupport::DataFolder df;
  Connection conn;
  conn.connect();
  try {
    RecordPass pass(conn, QStringLiteral("NoSuchTable"), {"CODE"});
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.object(), QStringLiteral("NoSuchTable"));
  }
  EXPECT_THROW(RecordPass(conn, QStringLiteral("CBActTr"), {"NOSUCHFIELD"}), Error);
}

}  // namespace
}  // namespace data
