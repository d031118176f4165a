#include "stock/StockKeys.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/data_folder.h"

namespace stock {
namespace {

TEST(StockKeys, CodeKeyAndStockCode) {
  EXPECT_EQ(storedMatCode(u" ab12 "), "AB12");
  EXPECT_EQ(storedMatCode(u"wx-45é"), "WX-45é") << "only a to z are put in capitals";
  EXPECT_EQ(matCodeCoy(u"ab12", 1), "AB12-1");
  EXPECT_EQ(matCodeCoy(u"WX45", 12), "WX45-12");
  EXPECT_EQ(stockCode(u"WX45", u" BOLT "), "WX45-BOLT");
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
    testsupport::DataFolder df;
    for (const auto& [coy, book] : c.config)
      df.addRow("StkCntrl", {{"COYCODE", coy}, {"BOOKLIST", book}});
    if (c.knGlobalFile) df.createTable("KNGlobal");
    for (int clothing : c.clothing) df.addRow("KNGlobal", {{"CLOTHING", clothing}});
    data::Connection conn;
    conn.connect();
    EXPECT_EQ(readStockMode(conn, 2), c.mode);
  }
}

}  // namespace
}  // namespace stock
