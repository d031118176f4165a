/*
 * Checks which file name is accepted as a Zarn stock table and how such a table is merged into a
 * company's items. The merge tests put a STOCK.DBF in a folder of their own, call `mergeZarnTable`
 * for company 2, then compare the counts worded by `zarnOutcome` and the rows of `Materials`. They
 * also hold the merge to leaving its source alone, and to importing nothing from a table it cannot
 * use.
 */
#include "pricelists/ZarnMerge.h"

#include <gtest/gtest.h>

#include "zarn_fixture.h"

namespace pricelists {
namespace {

using testing::zarnRow;
using testing::ZarnTest;
using testsupport::rowCount;
using testsupport::rows;

TEST(ZarnFileName, OnlyStockDbfInCapitalsIsTaken) {
  EXPECT_TRUE(isZarnFileName("/data/zarn/STOCK.DBF"));
  // "STOCK.DBF.bak" and "OLDSTOCK.DBF" both contain the right name, so a test of only the start or
  // the end of the file name would let one of them through.
  for (const char* name : {"/data/zarn/Stock.DBF", "/data/zarn/stock.dbf", "/data/STOCK.DBF.bak",
                           "/data/OLDSTOCK.DBF", ""})
    EXPECT_FALSE(isZarnFileName(name)) << name;
}

class ZarnMergeTest : public ZarnTest {
 protected:
  void addKettles() {
    // The merge keeps the supplier, the stock line and HASITEMS, but overwrites the rest: MATCOST
    // 5 becomes 0, LINENO 9 becomes 4 and MATACTIVE 0 becomes 1. Company 3 has the same code below
    // and must not change.
    addItem("K-101", "ACME",
            {{"SUPPCODE", "ACME"},
             {"STKLINE", "KITCHEN"},
             {"MATCOST", 5},
             {"LINENO", 9},
             {"HASITEMS", 1},
             {"MATACTIVE", 0}});
    df.addRow("Materials", {{"COYCODE", 3}, {"MATCODE", "K-101"}, {"MATPRICE", 1}});
  }
};

TEST_F(ZarnMergeTest, RowsChangeTheCompanysItemsOrAddThemAndTheTableIsLeftAsItWas) {
  addKettles();
  const QString path = stockTable({zarnRow("K-101", 19.95, 9.5, 12, 3), zarnRow("", 1),
                                   zarnRow("NEW-1", 4.5), zarnRow("NEW-2", 6)});
  const auto before = testing::folderFiles(dir.path());
  const ZarnResult r = mergeZarnTable(conn, 2, path);
  ASSERT_EQ(r.state, ZarnState::kSucceeded) << r.failure.toStdString();
  EXPECT_EQ(zarnOutcome(r), "Import succeeded. 3 records were imported of  4.");
  EXPECT_EQ(
      rows("Materials", {"COYCODE", "MATCODE", "MATCODECOY", "MATPRICE", "MATBUY", "NOITEMS",
                         "ITEMSTOCK", "MATCOST", "LINENO", "STOCKCODE", "SUPPCODE", "STKLINE",
                         "BARCODE", "MATDESC", "UNITS", "AUTOLOAD", "MATACTIVE", "HASITEMS"}),
      QStringList({"2|K-101|K-101-2|19.95|9.5|12|3|0|4|K-101|ACME|KITCHEN|94K-101|Item|EA|1|1|1",
                   "3|K-101||1|0|0|0|0|0|||||||0|0|0",
                   "2|NEW-1|NEW-1-2|4.5|1|0|0|0|4|NEW-1|||94NEW-1|Item|EA|1|1|0",
                   "2|NEW-2|NEW-2-2|6|1|0|0|0|4|NEW-2|||94NEW-2|Item|EA|1|1|0"}));
  EXPECT_EQ(testing::folderFiles(dir.path()), before);
}

TEST_F(ZarnMergeTest, TheDataFoldersOwnTableSurvivesAndASecondImportMergesAgain) {
  const QString path = stockTable({zarnRow("k-101", 19.95), zarnRow("K-102", 3)}, true);
  addItem("K-101", "ACME", {{"MATPRICE", 2}});
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  // The second run finds both items already there and still reports 2 of 2, without adding rows.
  // The item takes the table's spelling, k-101, while MATCODECOY stays in capitals.
  for (int run = 0; run < 2; ++run) {
    const ZarnResult r = mergeZarnTable(conn, 2, path);
    ASSERT_EQ(r.state, ZarnState::kSucceeded) << r.failure.toStdString();
    EXPECT_EQ(zarnOutcome(r), "Import succeeded. 2 records were imported of  2.");
  }
  // Codes are found blind to case, as the stock window finds them.
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATCODECOY", "MATPRICE"}),
            QStringList({"k-101|K-101-2|19.95", "K-102|K-102-2|3"}));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes);
}

TEST_F(ZarnMergeTest, ATableThatCannotBeReadOrLacksAFieldIsNamedAndNothingImported) {
  addKettles();
  const QString text = QFile::decodeName((dir / "STOCK.DBF").c_str());
  {
    // The inner block closes the file, so its text is on disk before the merge reads it.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CODE,DESC\r\nK-101,Kettle\r\n");
  }
  ZarnResult r = mergeZarnTable(conn, 2, text);
  EXPECT_EQ(r.state, ZarnState::kFailed);
  EXPECT_TRUE(r.failure.startsWith("STOCK.DBF: it is not a table that can be read"))
      << r.failure.toStdString();

  // Another table under the name: it has no CODE.
  std::filesystem::remove(dir / "STOCK.DBF");
  // The table is made in a separate folder, and only its .DBF file is moved over under the
  // expected name. It can be read as a table, so the merge gets as far as looking for CODE.
  const testsupport::TempDir other;
  data::createTable(other.path(), "StkLine");
  for (const auto& e : std::filesystem::directory_iterator(other.path()))
    if (QString::fromStdString(e.path().extension().string()).toUpper() == ".DBF")
      std::filesystem::rename(e.path(), dir / "STOCK.DBF");
  r = mergeZarnTable(conn, 2, text);
  EXPECT_EQ(r.state, ZarnState::kFailed);
  EXPECT_EQ(r.failure, "STOCK.DBF: it has no field CODE");
  EXPECT_EQ(zarnOutcome(r), "Import did not complete. 0 records were imported of  0.");
  EXPECT_EQ(rows("Materials", {"MATPRICE"}), QStringList({"0", "1"}));
}

}  // namespace
}  // namespace pricelists
