// The record pass against SQL: every value as SQL gives it, over a table read in several ranges.

#include "data/record_pass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/rounding.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"

namespace data {
namespace {

// One record as the pass gave it, copied out of the callback. The day is kept three ways and the
// amount two, so that each accessor is held against SQL's value.
struct Seen {
  uint32_t recNo = 0;
  std::string code, day;
  double amount = 0;
  QDate date;
  int32_t dayKey = 0;
  int64_t cents = 0;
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
    // Row i becomes record i + 1. Codes repeat every 50 rows and start with a blank, so row 1234
    // holds " C34"; leading and trailing blanks must come out as SQL gives them.
    for (int i = 0; i < 70000; ++i) {
      // Blank and non-ASCII codes, blank dates and zero amounts now and then.
      const std::string code = i % 1000 == 0   ? std::string()
                               : i % 1000 == 1 ? "caf\xc3\xa9 "
                                               : " C" + std::to_string(i % 50);
      ASSERT_TRUE(row.set("CODE", dbf::Value(code)).ok());
      // A field not set since the last clear() stays blank, so rows 3, 503, 1003 and so on have no
      // date.
      if (i % 500 != 3) {
        ASSERT_TRUE(row.set("DAY", dbf::Value(dbf::Date{2461000 + i % 400})).ok());
      }
      // Every seventh amount is negative: row 14 gives -0.14 and row 15 gives 0.15. Rows 7, 307
      // and so on leave the field unset.
      if (i % 300 != 7) {
        ASSERT_TRUE(row.set("AMT", dbf::Value(i % 7 == 0 ? -i / 100.0 : i / 100.0)).ok());
      }
      ASSERT_TRUE(t.append(row).ok());
      row.clear();
    }
    // The first and last records are among those marked, along with some between, which leaves
    // 69995 live ones.
    for (uint32_t recno : {1u, 2u, 17500u, 35001u, 70000u})
      ASSERT_TRUE(t.setDeleted(recno, true).ok());
    ASSERT_TRUE(t.endBatch().ok());
    ASSERT_TRUE(t.close().ok());
  }
  Connection conn;
  conn.connect();
  RecordPass pass(conn, QStringLiteral("wide"), {"AMT", "code", "DAY"});
  // With a single range the joining of parts below would prove nothing.
  ASSERT_GT(pass.parts(), 1u);
  // Sized before the run with one list for each part, so callbacks for different parts never touch
  // the same list, even if they overlap in time.
  std::vector<std::vector<Seen>> parts(pass.parts());
  // Fields are numbered by their place in the list given to the pass, not in the table: 0 is AMT,
  // 1 is CODE, 2 is DAY.
  pass.run([&](unsigned p, const RecordPass::Record& r) {
    parts[p].push_back({r.recNo(), std::string(r.text(1)), std::string(r.text(2)), r.asFloat(0),
                        r.asDate(2), r.dateKey(2), r.cents(0)});
  });
  // Joined by part number and not sorted, so the comparison also fails if the ranges or the
  // records inside them are out of order.
  std::vector<Seen> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());

  Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, CODE, DAY, AMT FROM WIDE ORDER BY RECNO")});
  q.open();
  // Must hold before the loop, which indexes the joined records by the query's row.
  ASSERT_EQ(int(all.size()), q.rowCount());
  // Mismatches are counted so that a fault in every row gives one failure, not thousands.
  int wrong = 0;
  for (size_t i = 0; !q.eof(); q.next(), ++i) {
    const Seen& s = all[i];
    if (s.recNo != uint32_t(q.asInteger("RECNO")) || s.code != q.asString("CODE").toStdString() ||
        s.day != q.asString("DAY").toStdString() || s.amount != q.asFloat("AMT") ||
        s.date != q.asDate("DAY") || s.dayKey != RecordPass::dateKey(q.asDate("DAY")) ||
        s.cents != std::llround(common::roundCents(q.asFloat("AMT")) * 100))
      ++wrong;
  }
  EXPECT_EQ(wrong, 0);

  // A date parameter's text compares as SQL compares it: a blank date sorts before every date.
  EXPECT_EQ(RecordPass::dateText(QDate(2026, 3, 1)), "2026-03-01");
  // The empty string stands for a blank date's text.
  EXPECT_LT(std::string(), RecordPass::dateText(QDate(2026, 3, 1)));

  // Set before the next pass is made, so that pass takes in the five deleted records as well.
  conn.setHideDeleted(false);
  RecordPass every(conn, QStringLiteral("WIDE"), {"CODE"});
  size_t count = 0;
  std::vector<size_t> counts(every.parts());
  every.run([&](unsigned p, const RecordPass::Record&) { ++counts[p]; });
  for (size_t c : counts) count += c;
  EXPECT_EQ(count, 70000u) << "deleted records too when the connection shows them";
}

// A later pass tells an append from any other change, and reads from where the last one ended.
TEST(RecordPass, TellsAnAppendFromOtherChanges) {
  namespace fs = std::filesystem;
  testsupport::DataFolder df;
  const fs::path file = df.path() / "Lines.dbf";
  {
    auto made = dbf::Table::create(file, {{.name = "CODE", .type = 'C', .length = 12}});
    ASSERT_TRUE(made.ok());
    dbf::RecordBuilder row(**made);
    for (int i = 0; i < 40000; ++i) {
      ASSERT_TRUE(row.set("CODE", dbf::Value("L" + std::to_string(i))).ok());
      ASSERT_TRUE((*made)->append(row).ok());
    }
    ASSERT_TRUE((*made)->close().ok());
  }
  Connection conn;
  conn.connect();
  // A write within a tick of a look may leave the times as they were: such a look is never
  // trusted, so each state below is taken with the file's time put well back.
  auto settled = [&] {
    // The time is put back before the state is taken, so the next write, stamped with the present,
    // is sure to differ from it.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return RecordPass(conn, QStringLiteral("LINES"), {"CODE"}).fileState();
  };
  // A new pass is made for each question, so the answer comes from the file as it is now.
  auto since = [&](const RecordPass::FileState& before) {
    return RecordPass(conn, QStringLiteral("LINES"), {"CODE"}).since(before);
  };
  // The table is opened and closed around each write, so the change is complete before the next
  // look at the file.
  auto change = [&](auto&& write) {
    auto t = dbf::Table::open(file, {});
    ASSERT_TRUE(t.ok());
    write(**t);
    ASSERT_TRUE((*t)->close().ok());
  };
  auto append = [&](dbf::Table& t) {
    dbf::RecordBuilder row(t);
    ASSERT_TRUE(row.set("CODE", dbf::Value(std::string("NEW"))).ok());
    ASSERT_TRUE(t.append(row).ok());
  };

  RecordPass::FileState before = settled();
  EXPECT_EQ(since(before), RecordPass::Since::Same);

  change(append);
  EXPECT_EQ(since(before), RecordPass::Since::Appended);
  // Nothing is written between these two looks, yet the answer must be Changed, because the first
  // came straight after the append.
  EXPECT_EQ(since(RecordPass(conn, QStringLiteral("LINES"), {"CODE"}).fileState()),
            RecordPass::Since::Changed)
      << "a look in the tick of the last write is not trusted";
  {
    // The old count, 40000, is handed to run() as the point to read on from, so record 40001 is
    // the only one given.
    RecordPass pass(conn, QStringLiteral("LINES"), {"CODE"});
    std::vector<std::string> read;
    pass.run([&](unsigned, const RecordPass::Record& r) { read.emplace_back(r.text(0)); },
             before.count);
    EXPECT_EQ(read, std::vector<std::string>{"NEW"}) << "only the records after the old end";
  }

  before = settled();
  change([](dbf::Table& t) {
    dbf::RecordBuilder row(t);
    ASSERT_TRUE(row.set("CODE", dbf::Value(std::string("EDITED"))).ok());
    // An edit in the middle: the record count and the last record both stay as they were.
    ASSERT_TRUE(t.update(20000, row).ok());
  });
  EXPECT_EQ(since(before), RecordPass::Since::Changed) << "an edit";

  before = settled();
  change([](dbf::Table& t) { ASSERT_TRUE(t.setDeleted(7, true).ok()); });
  EXPECT_EQ(since(before), RecordPass::Since::Changed) << "a deletion mark";

  before = settled();
  change([&](dbf::Table& t) {
    // The count is taken before the append, so the mark falls on record 40001, the old last one.
    // The file then grows just as in a plain append, but a record already read has changed, so
    // reading on from the old end would miss it.
    ASSERT_TRUE(t.setDeleted(t.recordCount(), true).ok());
    append(t);
  });
  EXPECT_EQ(since(before), RecordPass::Since::Changed) << "the old last record marked, then more";
}

TEST(RecordPass, AMissingTableOrFieldIsNamed) {
  testsupport::DataFolder df;
  Connection conn;
  conn.connect();
  // Making the pass must be enough to throw; run() is never reached.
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
