// Another program's table read where it lies: its memo file may be missing and is never needed,
// and nothing of its files is written.

#include "data/foreign_table.h"

#include <gtest/gtest.h>

#include <QFile>

#include "data/error.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"

namespace data {
namespace {

// A file that cannot be opened reads as empty bytes; the test does not stop here.
QByteArray bytesOf(const std::filesystem::path& p) {
  QFile f(QFile::decodeName(p.c_str()));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ForeignTable, ReadsNamedFieldsOfLiveRecordsWithoutTheMemoFileAndWritesNothing) {
  testsupport::TempDir dir;
  const auto path = dir.path() / "STOCK.DBF";
  {
    auto made =
        dbf::Table::create(path, {{.name = "CODE", .type = 'C', .length = 10},
                                  {.name = "NOTES", .type = 'M', .length = 4},
                                  {.name = "SELL1", .type = 'N', .length = 10, .decimals = 2}});
    ASSERT_TRUE(made.ok());
    dbf::Table& t = **made;
    dbf::RecordBuilder row(t);
    // The trailing blank in "A1 " is there to be lost: the read below must give "A1".
    for (const char* code : {"A1 ", "B2"}) {
      ASSERT_TRUE(row.set("CODE", dbf::Value(std::string(code))).ok());
      ASSERT_TRUE(row.set("NOTES", dbf::Value(std::string("long note"))).ok());
      ASSERT_TRUE(row.set("SELL1", dbf::Value(2.5)).ok());
      ASSERT_TRUE(t.append(row).ok());
      row.clear();
    }
    // Record numbers start at 1, so this marks B2. The record still counts towards count(), but
    // read(2) must return false.
    ASSERT_TRUE(t.setDeleted(2, true).ok());
    ASSERT_TRUE(t.close().ok());
  }
  // Only the DBF stays, so NOTES has no memo file behind it when the table is read.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path() != path) std::filesystem::remove(e.path());
  const QByteArray before = bytesOf(path);

  {
    // Values come in the order the fields are asked for, not the table's, and names match in
    // either case: v[0] is SELL1 and v[1] is CODE.
    ForeignTable t(path, {"sell1", "CODE"});
    ASSERT_EQ(t.count(), 2u);
    std::vector<QVariant> v;
    ASSERT_TRUE(t.read(1, v));
    EXPECT_EQ(v[0].toDouble(), 2.5);
    EXPECT_EQ(v[1].toString(), "A1");
    EXPECT_FALSE(t.read(2, v));
  }
  // Compared once the reader is gone, so a write made as it closes would show too.
  EXPECT_EQ(bytesOf(path), before);

  try {
    // CODE exists, so INSTOCK is the one name the message can give.
    ForeignTable t(path, {"CODE", "INSTOCK"});
    ADD_FAILURE() << "a missing field was not named";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "STOCK.DBF: it has no field INSTOCK");
  }
  try {
    ForeignTable t(dir.path() / "NONE.DBF", {"CODE"});
    ADD_FAILURE() << "a missing file was not named";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "NONE.DBF: there is no such file");
  }
}

}  // namespace
}  // namespace data
