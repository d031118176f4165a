/*
 * Renders a client order to pages and compares the texts read back from them with what the order's
 * data should give. Each test stores an order, with or without lines, through the fixture;
 * printed() then sets the company, order number and client code on the layout and renders it.
 * Texts are compared by position, so a label added to the layout or moved in it shifts the
 * expected lists.
 */
#include "orders/ClientOrd.h"

#include <gtest/gtest.h>

#include "orders/client_order_fixture.h"
#include "report/renderer.h"
#include "support/report_readback.h"

namespace orders {
namespace {

class PrintedClientOrder : public ::testing::Test, protected testing::ClientOrderData {
 protected:
  // The client code comes from the caller and not from the stored order, which lets a test print
  // an order for a client that does not exist.
  static QStringList printed(const char* number, const char* cliCode) {
    TClientOrder layout;
    layout.iCoyCode = 2;
    layout.sOrdNum = QString::fromLatin1(number);
    layout.sCliCode = QString::fromLatin1(cliCode);
    return testsupport::pageTexts(report::render(layout));
  }
};

TEST_F(PrintedClientOrder, PrintsTheClientTheLinesAndTheSumOfThePrintedTotals) {
  // The stored value disagrees with the lines: the lines are what is printed and summed.
  addClientOrder("132", 99.99, {{"ORDDATE", QDate(2027, 4, 3)}});
  // 27.60 + 4.60 gives the 32.20 expected as the last text, where the stored value would print
  // 99.99.
  addLine("132", "FLANGE", 3, 1, 27.6);
  addLine("132", "SPECIAL", 1, 0, 4.6);
  const QStringList texts = printed("132", "KAURI");
  const QStringList expected{"Kowhai Hardware",
                             "",
                             "12 Wharf Street",
                             "Picton",
                             "",
                             "Customer order",
                             "For :",
                             "Kauri Kitchens",
                             "PO Box 7",
                             "Mayfield",
                             "Blenheim",
                             "7201",
                             "Customer Code : ",
                             "KAURI",
                             "Order No. :",
                             "132",
                             "Order date :",
                             "03 April 2027",
                             "Code",
                             "Description",
                             "Quantity",
                             "Amount",
                             "FLANGE",
                             "FLANGE line",
                             "3",
                             "27.60",
                             "SPECIAL",
                             "SPECIAL line",
                             "1",
                             "4.60",
                             "Total order",
                             "32.20"};
  EXPECT_EQ(texts, expected);
}

TEST_F(PrintedClientOrder, WithoutLinesOrAKnownClientItStillShowsTheOrder) {
  addClientOrder("133", 10, {{"ORDDATE", QDate(2027, 1, 9)}});
  const QStringList texts = printed("133", "NOBODY");
  // Skips the six texts of the company heading and takes the twelve from the client to the order
  // date. An unknown client leaves its name and four address texts blank but in place, so the
  // texts after them do not move.
  EXPECT_EQ(texts.mid(6, 12),
            (QStringList{"For :", "", "", "", "", "", "Customer Code : ", "NOBODY",
                         "Order No. :", "133", "Order date :", "09 January 2027"}));
  EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{"Total order", "0.00"}));
}

}  // namespace
}  // namespace orders
