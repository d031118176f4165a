/*
 * Renders stock orders through the print layout and compares the page texts, in print order, with
 * what the seeded rows should give. Orders, lines and customer numbers are added first; the layout
 * then gets a company and an order number and finds the rest in the tables. Both tests also seed a
 * customer number for company 3, to show that an order of company 2 does not pick it up.
 */
#include "orders/QNVOrd.h"

#include <gtest/gtest.h>

#include "orders/order_fixture.h"
#include "report/renderer.h"
#include "support/report_readback.h"

namespace orders {
namespace {

class PrintedOrder : public ::testing::Test, protected testing::OrderData {
 protected:
  QStringList printed(const char* number) {
    TOrderForm layout;
    layout.iCoyCode = 2;
    layout.sOrdNum = QString::fromLatin1(number);
    return testsupport::pageTexts(report::render(layout));
  }
};

TEST_F(PrintedOrder, PrintsTheSuppliersCodesAndQuantitiesWithoutPrices) {
  // 95.50 is the sum of the first two lines, 30.00 and 65.50, and is itself among the amounts that
  // must not be printed.
  addOrder("120", "BOLTCO", 95.5, {{"ORDDATE", QDate(2027, 3, 3)}});
  addLine("120", "WX45", 12, 5, 30);            // by code: its supplier code
  addLine("120", "9400000000999", 3, 0, 65.5);  // HINGE by bar code: no supplier code
  addLine("120", "GONE", 2, 0, 7.25);           // no item
  // Company 3's row is added first, so a lookup by supplier code alone would find N-33 instead of
  // K-22.
  df.addRow("StkCust", {{"COYCODE", 3}, {"SUPPCODE", "BOLTCO"}, {"CUSTNUM", "N-33"}});
  df.addRow("StkCust", {{"COYCODE", 2}, {"SUPPCODE", "BOLTCO"}, {"CUSTNUM", "K-22"}});
  const QStringList texts = printed("120");
  const QStringList expected{"Stock Order",
                             "For :",
                             "Kowhai Hardware",
                             "12 Wharf Street",
                             "Picton",
                             "",
                             "Customer Code : ",
                             "K-22",
                             "Order date :",
                             "03 March 2027",
                             "Order No. :",
                             "120",
                             "Supplier :",
                             "Bolt Company",
                             "PO Box 44",
                             "",
                             "Nelson",
                             "7040",
                             "Code",
                             "Description",
                             "Quantity",
                             "BC-45",
                             "WX45 line",
                             "12",
                             "9400000000999",
                             "9400000000999 line",
                             "3",
                             "GONE",
                             "GONE line",
                             "2"};
  EXPECT_EQ(texts, expected);
  for (const char* price : {"30.00", "65.50", "95.50", "7.25"}) EXPECT_FALSE(texts.contains(price));
}

TEST_F(PrintedOrder, WithoutLinesOrCustomerNumberPrintsTheTitleAlone) {
  addOrder("121", "COBALT", 0, {{"ORDDATE", QDate(2027, 1, 9)}});
  df.addRow("StkCust", {{"COYCODE", 3}, {"SUPPCODE", "COBALT"}, {"CUSTNUM", "N-44"}});
  const QStringList texts = printed("121");
  // Entries 5 to 9 run from the blank after the town to the order date. The third is the empty
  // customer number, as company 2 has no row for COBALT.
  EXPECT_EQ(texts.mid(5, 5),
            (QStringList{"", "Customer Code : ", "", "Order date :", "09 January 2027"}));
  // The last column heading ends the texts, so no line was printed beneath it.
  EXPECT_EQ(texts.last(), "Quantity");
  EXPECT_TRUE(texts.contains("Cobalt Fasteners"));
}

}  // namespace
}  // namespace orders
