// The column snapshot against SQL: LIKE as SQL answers it, and a snapshot that follows the file.

#include "data/column_snapshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"

namespace data {
namespace {

TEST(LikePattern, MatchesAsSqlUpperLikeUpper) {
  testsupport::DataFolder df;
  Connection conn;
  conn.connect();
  struct Case {
    const char* pattern;
    const char* value;
  };
  const Case cases[] = {
      {"%hex%", "Hex bolt"}, {"%HEX %", "hex"}, {"%a_c%", "xAbCx"}, {"%a_c%", "ac"},
      {"%50%%", "50 off"},   {"%50%%", "5 0"},  {"_é%", "xé"},      {"_é%", "xÉ"},
      {"%é%", "É"},          {"%%", ""},        {"", ""},           {"abc", "ABC"},
      {"abc", "abcd"},       {"a%c", "abxc"},   {"a%c", "abxcd"},   {"%b%b%", "abcb"},
      {"%b%b%", "abc"},      {"_", "é"},        {"__", "é"},        {"%ö_%", "Aöx"},
      {"%z", "zzz"},         {"%[a]%", "[A]"},  {"%x_", "xxé"},     {"%ab%", "aab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.value);
    Query q(conn);
    q.setSql({QStringLiteral("SELECT UPPER(:sValue) LIKE UPPER(:sPattern) AS HIT")});
    q.setString(QStringLiteral("sValue"), QString::fromUtf8(c.value));
    q.setString(QStringLiteral("sPattern"), QString::fromUtf8(c.pattern));
    q.open();
    const QString folded = QString::fromUtf8(c.value);
    std::string upper;
    for (char ch : folded.toStdString()) upper += ch >= 'a' && ch <= 'z' ? char(ch - 32) : ch;
    EXPECT_EQ(LikePattern(QString::fromUtf8(c.pattern)).matches(upper), q.asInteger("HIT") == 1);
  }
}

class ColumnSnapshotTest : public testing::Test {
 protected:
  ColumnSnapshotTest() {
    conn.connect();
    df.addRow("Materials", {{"COYCODE", 1}, {"MATCODE", "A1"}, {"NOITEMS", 2.5}});
    df.addRow("Materials", {{"COYCODE", 1}, {"MATCODE", "B2"}, {"NOITEMS", -1.0}});
    file = df.path() / "Materials.dbf";
  }
  std::shared_ptr<const ColumnSnapshot> snap() {
    return ColumnSnapshot::get(conn, QStringLiteral("MATERIALS"), {"MATCODE", "NOITEMS"});
  }
  // As if the table was last written a minute ago.
  void age() {
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) - std::chrono::minutes(1));
  }

  testsupport::DataFolder df;
  Connection conn;
  std::filesystem::path file;
};

TEST_F(ColumnSnapshotTest, KeptWhileTheFileIsUnchangedAndReadAgainAfterAnyWrite) {
  auto first = snap();
  ASSERT_EQ(first->count(), 2u);
  EXPECT_EQ(first->text(first->column("matcode"), 1), "B2");
  EXPECT_EQ(first->number(first->column("NOITEMS"), 0), 2.5);
  EXPECT_NE(snap(), first) << "a table written just now is read again at each use";

  age();
  first = snap();
  EXPECT_EQ(snap(), first) << "kept while the file is as it was read";

  // Another connection changes a row in place: no count or size changes.
  Connection other;
  other.connect();
  Table t(other, QStringLiteral("Materials"));
  t.open();
  t.edit();
  t.setString("MATCODE", "A9");
  t.post();
  auto after = snap();
  EXPECT_NE(after, first);
  EXPECT_EQ(after->text(after->column("MATCODE"), 0), "A9");

  age();
  after = snap();
  t.remove();
  auto gone = snap();
  EXPECT_TRUE(gone->deleted(0));
  EXPECT_FALSE(after->deleted(0)) << "a snapshot itself never changes";
}

TEST_F(ColumnSnapshotTest, OrdersAsSqlOrderByThenByRecordNumber) {
  for (const char* code : {"b2", "B2", "", "é", "Z", "A1", "a1 x", "€"})
    df.addRow("Materials", {{"COYCODE", 2}, {"MATCODE", code}});
  auto s = snap();
  Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM MATERIALS ORDER BY MATCODE, RECNO")});
  q.open();
  std::vector<uint32_t> sql;
  for (; !q.eof(); q.next()) sql.push_back(uint32_t(q.asInteger("RECNO")) - 1);
  EXPECT_EQ(s->order({s->column("MATCODE")}), sql);
}

// A table large enough to be read in several ranges at once, joined in record order.
TEST(ColumnSnapshot, ALargeTableReadInRangesHoldsEveryValueInPlace) {
  testsupport::DataFolder df;
  {
    auto made = dbf::Table::create(df.path() / "Wide.dbf",
                                   {{.name = "CODE", .type = 'C', .length = 12},
                                    {.name = "AMT", .type = 'N', .length = 10, .decimals = 2}});
    ASSERT_TRUE(made.ok());
    dbf::Table& t = **made;
    ASSERT_TRUE(t.beginBatch().ok());
    dbf::RecordBuilder row(t);
    for (int i = 0; i < 70000; ++i) {
      // Every 1,000th code is blank and the next one is not ASCII (the engine decodes it).
      const std::string code = i % 1000 == 0   ? std::string()
                               : i % 1000 == 1 ? "caf\xc3\xa9"
                                               : "C" + std::to_string(i);
      ASSERT_TRUE(row.set("CODE", dbf::Value(code)).ok());
      ASSERT_TRUE(row.set("AMT", dbf::Value(i % 7 == 0 ? -i / 100.0 : i / 100.0)).ok());
      ASSERT_TRUE(t.append(row).ok());
      row.clear();
    }
    ASSERT_TRUE(t.endBatch().ok());
    ASSERT_TRUE(t.close().ok());
  }
  Connection conn;
  conn.connect();
  auto s = ColumnSnapshot::get(conn, QStringLiteral("Wide"), {"CODE", "AMT"});
  Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, CODE, AMT FROM WIDE ORDER BY RECNO")});
  q.open();
  ASSERT_EQ(int(s->count()), q.rowCount());
  int wrong = 0;
  for (uint32_t i = 0; !q.eof(); q.next(), ++i)
    if (s->text(0, i) != q.asString("CODE").toStdString() || s->number(1, i) != q.asFloat("AMT"))
      ++wrong;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace data
