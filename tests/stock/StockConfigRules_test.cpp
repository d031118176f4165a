/*
 * Checks the rules that keep a company's stock configuration in StkCntrl and its customer numbers
 * with suppliers in StkCust. Both tests save through the rules on one connection and read the
 * tables back as text, one string per row with the fields joined by bars. Customer numbers take
 * their key from the stored configuration, so the second test saves that first. Rows of company 4
 * stand beside company 3's to show that a call for one leaves the other alone.
 */
#include "stock/StockConfigRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "stock/StockKeys.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace stock {
namespace {

using testsupport::rowCount;
using testsupport::rows;

class StockConfigRulesTest : public ::testing::Test {
 protected:
  StockConfigRulesTest() { conn.connect(); }
  static StockConfigValues config(const char* key) {
    StockConfigValues v;
    v.key = QString::fromLatin1(key);
    v.description = QStringLiteral("Stock");
    v.lastBarCode = QStringLiteral("0012");
    v.lastStockOrder = 250;
    v.lastSlipNo = 7;
    v.bookList = true;
    return v;
  }
  static QStringList configs() {
    return rows("StkCntrl", {"COYCODE", "STKKEY", "STKKEYCOY", "DESC", "LASTBARC", "LASTSTKORD",
                             "LASTSLIPNO", "BOOKLIST"});
  }
  static QStringList numbers() {
    return rows("StkCust", {"COYCODE", "STKKEY", "STKKEYCOY", "SUPPCODE", "CUSTNUM"});
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(StockConfigRulesTest, OneConfigurationPerCompanyWithItsKey) {
  df.addRow("StkCntrl", {{"COYCODE", 4}, {"STKKEY", "OTHER"}, {"STKKEYCOY", "OTHER-4"}});
  EXPECT_EQ(saveStockConfig(conn, 3, config(" ")), ConfigRefusal::kNoKey);
  EXPECT_EQ(rowCount("StkCntrl"), 1);
  ASSERT_EQ(saveStockConfig(conn, 3, config("PC")), ConfigRefusal::kNone);
  EXPECT_EQ(readStockMode(conn, 3), StockMode::kBook);
  EXPECT_EQ(readStockMode(conn, 4), StockMode::kPlain);
  // The second save for company 3 rewrites its row instead of adding one: PC becomes PCO,
  // STKKEYCOY follows as PCO-3, and the order number without a value keeps the stored 250.
  StockConfigValues v = config("PCO");
  v.lastStockOrder.reset();  // left as stored
  v.bookList = false;
  ASSERT_EQ(saveStockConfig(conn, 3, v), ConfigRefusal::kNone);
  EXPECT_EQ(configs(), QStringList({"4|OTHER|OTHER-4|||0|0|0", "3|PCO|PCO-3|Stock|0012|250|7|0"}));
}

TEST_F(StockConfigRulesTest, CustomerNumbersCopyTheKeyAndStayWithinTheCompany) {
  ASSERT_EQ(saveStockConfig(conn, 3, config("PC")), ConfigRefusal::kNone);
  const uint32_t other = df.addRow(
      "StkCust", {{"COYCODE", 4}, {"STKKEY", "OTHER"}, {"SUPPCODE", "BOLT"}, {"CUSTNUM", "9"}});
  // Record number 0 asks for a new row; another number names the row to change.
  EXPECT_EQ(saveCustomerNumber(conn, 3, 0, {QStringLiteral(" "), QStringLiteral("1")}),
            ConfigRefusal::kNoSupplier);
  // No row for a supplier NOSUCH was added in this test, yet the number is saved: a blank supplier
  // is refused, an unknown one is not.
  ASSERT_EQ(saveCustomerNumber(conn, 3, 0, {QStringLiteral("NOSUCH"), QStringLiteral("A1")}),
            ConfigRefusal::kNone);
  // Company 4's row is not company 3's to change or delete.
  EXPECT_EQ(saveCustomerNumber(conn, 3, other, {QStringLiteral("BOLT"), QStringLiteral("X")}),
            ConfigRefusal::kNotFound);
  EXPECT_FALSE(deleteCustomerNumber(conn, 3, other));
  EXPECT_EQ(numbers(), QStringList({"4|OTHER||BOLT|9", "3|PC|PC-3|NOSUCH|A1"}));

  ASSERT_EQ(saveCustomerNumber(conn, 3, 0, {QStringLiteral("PAINT"), QStringLiteral("B2")}),
            ConfigRefusal::kNone);
  df.addRow("StkCntrl", {{"COYCODE", 4}, {"STKKEY", "OTHER"}});
  // Deleting the configuration also takes both of company 3's customer numbers, A1 and B2.
  deleteStockConfig(conn, 3);
  EXPECT_EQ(numbers(), QStringList({"4|OTHER||BOLT|9"}));
  EXPECT_EQ(rows("StkCntrl", {"COYCODE"}), QStringList({"4"}));
  deleteStockConfig(conn, 3);  // nothing left: nothing to do
}

}  // namespace
}  // namespace stock
