/*
 * Checks how item codes are brought to their stored form and joined into keys, how a company's
 * stock mode is read, and how an item is found from a typed code. The key functions work on
 * strings alone, while the mode and the search read rows that each test puts in its own data
 * folder. Mode and search are asked for company 2, with rows of other companies added as decoys.
 */
#include "stock/StockKeys.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/tables/Materials.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace stock {
namespace {

TEST(StockKeys, CodeKeyAndStockCode) {
  EXPECT_EQ(storedMatCode(u" ab12 "), "AB12");
  EXPECT_EQ(storedMatCode(u"wx-45é"), "WX-45é") << "only a to z are put in capitals";
  EXPECT_EQ(matCodeCoy(u"ab12", 1), "AB12-1");
  EXPECT_EQ(matCodeCoy(u"WX45", 12), "WX45-12");
  EXPECT_EQ(stockCode(u"WX45", u" BOLT "), "WX45-BOLT");
  // 25 letters, the hyphen and 25 more make 51 characters, one over the 50 kept, so the last S is
  // lost.
  const QString code = QString(25, u'C'), supplier = QString(25, u'S');
  EXPECT_EQ(stockCode(code, supplier), (code + u'-' + supplier).left(50))
      << "cut to the field rather than refused";
}

TEST(StockKeys, ModeOfACompany) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> config;  // StkCntrl rows: company, BOOKLIST
    std::vector<int> clothing;                // KNGlobal rows' CLOTHING; none: no file
    bool knGlobalFile;
    StockMode mode;
  };
  const Case cases[] = {
      {"nothing set", {}, {}, false, StockMode::kPlain},
      {"book list", {{2, 1}}, {}, false, StockMode::kBook},
      {"book list wins over clothing", {{2, 1}}, {1}, true, StockMode::kBook},
      {"clothing alone", {{2, 0}}, {1}, true, StockMode::kClothing},
      {"clothing without a configuration", {}, {1}, true, StockMode::kClothing},
      {"first row of the company counts", {{2, 0}, {2, 1}}, {}, false, StockMode::kPlain},
      {"another company's book list", {{1, 1}, {2, 0}}, {}, false, StockMode::kPlain},
      {"first row of the companion table counts", {}, {0, 1}, true, StockMode::kPlain},
      {"empty companion table", {}, {}, true, StockMode::kPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder of its own, since the first row of a table decides and a row left by
    // an earlier case would be that first row.
    testsupport::DataFolder df;
    for (const auto& [coy, book] : c.config)
      df.addRow("StkCntrl", {{"COYCODE", coy}, {"BOOKLIST", book}});
    // The file is made apart from its rows because a missing KNGlobal and an empty one are
    // different cases; both must read as plain.
    if (c.knGlobalFile) df.createTable("KNGlobal");
    for (int clothing : c.clothing) df.addRow("KNGlobal", {{"CLOTHING", clothing}});
    data::Connection conn;
    conn.connect();
    EXPECT_EQ(readStockMode(conn, 2), c.mode);
  }
}

TEST(StockKeys, CodesAreFoundBlindToCase) {
  testsupport::DataFolder df;
  auto item = [&](int coy, const char* code, const char* bar = "") {
    return df.addRow("Materials", {{"COYCODE", coy}, {"MATCODE", code}, {"BARCODE", bar}});
  };
  item(3, "ab123456");  // another company's
  const uint32_t lower = item(2, "ab123456", "94ab");
  // Stored ahead of the spelling in capitals, so that finding AB1-X below cannot come from the
  // order of the rows.
  const uint32_t mixed = item(2, "aB1-x");
  const uint32_t capitals = item(2, "AB1-X");
  // Like ab123456, this begins with ab1234, so typing ab1234 must find nothing: a code matches
  // whole, not by its beginning.
  item(2, "ab12345");
  data::Connection conn;
  conn.connect();
  namespace Materials = data::tables::Materials;
  struct Case {
    const char* typed;
    uint32_t recno;
  };
  const Case cases[] = {
      {"AB123456", lower},
      {" ab123456 ", lower},
      {"Ab123456", lower},
      {"ab1234", 0},
      {"ab1-x", capitals},  // the spelling in capitals wins
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(findItemByCode(conn, 2, Materials::MATCODE, QString::fromLatin1(c.typed)), c.recno);
  }
  EXPECT_EQ(findItemByCode(conn, 2, Materials::BARCODE, QStringLiteral("94AB")), lower);
  EXPECT_EQ(findItemByCode(conn, 4, Materials::MATCODE, QStringLiteral("AB123456")), 0u);
  // With the row in capitals moved to company 5, the same search falls back to aB1-x, the match
  // that company 2 still has.
  testsupport::updateRows("Materials", "MATCODE", "AB1-X", {{"COYCODE", 5}});
  EXPECT_EQ(findItemByCode(conn, 2, Materials::MATCODE, QStringLiteral("AB1-X")), mixed);
}

}  // namespace
}  // namespace stock
