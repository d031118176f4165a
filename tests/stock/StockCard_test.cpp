// The stock card's figures without a window: orders and invoices joined with their headers
// within the company, cash sales and their returns, and the sale tables that are not there.

#include "stock/StockCard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/connection.h"
#include "support/data_folder.h"

namespace stock {
namespace {

class StockCardFigures : public ::testing::Test {
 protected:
  StockCardFigures() { conn.connect(); }
  void order(const char* number, const char* coy, QDate date, const char* code, double units,
             double amount, int lineCoy) {
    df.addRow("StkOrder", {{"ORDERNO", number}, {"COYCODE", coy}, {"ORDDATE", date}});
    df.addRow("OrdDetail", {{"ORDNUM", number},
                            {"COYCODE", lineCoy},
                            {"STOCKNO", code},
                            {"LINEUNITS", units},
                            {"LINEAMT", amount}});
  }
  // The sale tables belong to another program: the template folder has none.
  void sale(int slip, const char* code, double items, double net, QDate date, int coy = 2) {
    if (!std::filesystem::exists(df.path() / "CshSales.dbf")) {
      df.createTable("CshSales");
      df.createTable("SalesDet");
    }
    df.addRow("CshSales", {{"SLIPNO", slip}, {"COYCODE", coy}});
    df.addRow("SalesDet", {{"SLIPNO", slip},
                           {"COYCODE", coy},
                           {"MATCODE", code},
                           {"NOITEMS", items},
                           {"NETPRICE", net},
                           {"SALEDATE", date}});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(StockCardFigures, OrdersAndInvoicesSumTheirLinesWithinTheCompany) {
  order("10", "2", QDate(2026, 5, 1), "GL20", 3, 30, 2);
  order("11", "2", QDate(2026, 2, 9), "GL20", 2, 25.5, 2);
  order("12", "2", QDate(2026, 6, 1), "OTHER", 9, 90, 2);
  // Another company's order of the same number as one of ours: its line is not counted, nor is
  // our line joined to its header.
  df.addRow("StkOrder", {{"ORDERNO", "10"}, {"COYCODE", "3"}, {"ORDDATE", QDate(2027, 1, 1)}});
  df.addRow(
      "OrdDetail",
      {{"ORDNUM", "10"}, {"COYCODE", 3}, {"STOCKNO", "GL20"}, {"LINEUNITS", 50}, {"LINEAMT", 500}});
  CardFigures f = readItemOrders(conn, 2, "GL20");
  EXPECT_EQ(f.units, 5);
  EXPECT_DOUBLE_EQ(f.value, 55.5);
  EXPECT_EQ(f.last, QDate(2026, 5, 1));
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0].number, "11");
  EXPECT_EQ(f.lines[0].date, QDate(2026, 2, 9));

  df.addRow("CBInvoice", {{"INVOICENO", "I1"}, {"COYCODE", "2"}, {"INVDATE", QDate(2026, 3, 4)}});
  df.addRow("CBInvoice", {{"INVOICENO", "I2"}, {"COYCODE", "2"}, {"INVDATE", QDate(2026, 7, 4)}});
  df.addRow("CBInvoice", {{"INVOICENO", "I2"}, {"COYCODE", "3"}, {"INVDATE", QDate(2028, 7, 4)}});
  df.addRow(
      "InvDetail",
      {{"INVNUM", "I2"}, {"COYCODE", 2}, {"STOCKNO", "GL20"}, {"LINEUNITS", 1}, {"LINEAMT", 45.9}});
  df.addRow(
      "InvDetail",
      {{"INVNUM", "I1"}, {"COYCODE", 2}, {"STOCKNO", "GL20"}, {"LINEUNITS", 2}, {"LINEAMT", 91.8}});
  f = readItemInvoices(conn, 2, "GL20");
  EXPECT_EQ(f.units, 3);
  EXPECT_DOUBLE_EQ(f.value, 137.7);
  EXPECT_EQ(f.last, QDate(2026, 7, 4));
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[1].number, "I2");

  f = readItemOrders(conn, 2, "NEVER");
  EXPECT_EQ(f.units, 0);
  EXPECT_EQ(f.value, 0);
  EXPECT_FALSE(f.last.isValid());
  EXPECT_TRUE(f.lines.empty());
}

// Only a line below 0 is a return; the latest sale date, not the last line's.
TEST_F(StockCardFigures, CashSalesCountReturnsAndTheLatestDate) {
  sale(1, "GL20", 4, 183.6, QDate(2026, 4, 2));
  sale(2, "GL20", 2, 91.8, QDate(2026, 4, 9));
  sale(3, "GL20", 1, 0, QDate(2026, 4, 3));
  sale(4, "GL20", 1, -45.9, QDate(2026, 4, 1));
  sale(5, "GL20", 7, 10, QDate(2026, 4, 20), 3);
  const std::optional<CardFigures> f = readItemSales(conn, 2, "GL20");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->units, 6);
  EXPECT_DOUBLE_EQ(f->value, 229.5);
  EXPECT_EQ(f->last, QDate(2026, 4, 9));
  ASSERT_EQ(f->lines.size(), 4u);
  EXPECT_EQ(f->lines[0].number, "1");
  EXPECT_EQ(f->lines[2].units, 1);
  EXPECT_EQ(f->lines[3].units, -1);
}

TEST_F(StockCardFigures, SaleTablesThatAreNotThere) {
  sale(1, "GL20", 4, 183.6, QDate(2026, 4, 2));
  std::filesystem::remove(df.path() / "SalesDet.dbf");
  std::optional<CardFigures> f = readItemSales(conn, 2, "GL20");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->units, 0);
  EXPECT_EQ(f->value, 0);
  EXPECT_FALSE(f->last.isValid());
  std::filesystem::remove(df.path() / "CshSales.dbf");
  EXPECT_FALSE(readItemSales(conn, 2, "GL20"));
}

}  // namespace
}  // namespace stock
