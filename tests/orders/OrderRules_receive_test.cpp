/*
 * Tests the rules for order lines: saving and deleting them, receiving units through the line or
 * the grid, adding lines from sales, and finding the item behind a code. A saved line touches
 * three tables that have to agree, the line itself, the order's value and the item's counts, and
 * the tests compare all three. Refusals are returned in the outcome, while a record held by
 * another connection makes the call throw; either way nothing may stay written. Item counts are
 * compared as "in stock/on order".
 */
#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "orders/OrderItems.h"
#include "orders/OrderRules.h"
#include "orders/order_fixture.h"
#include "support/rows.h"

namespace orders {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;

// Order 120 of BOLTCO worth 10.00 with one line (WX45, 2 ordered); item HG200 with 6 in stock
// and 3 on order.
class ReceivingRulesTest : public ::testing::Test, protected testing::OrderData {
 protected:
  // The rules work on `conn`, so it is connected before a test uses it. The order is worth the
  // 10.00 of its single line, the base for the order values checked later.
  ReceivingRulesTest() {
    conn.connect();
    header = addOrder("120", "BOLTCO", 10);
    addLine("120", "WX45", 2, 0, 10);
    addItem("HG200", "9400000002001", "BH-200", 6, 3);
  }
  // A line of `ordered` units at 6.00, GST added at 15 %.
  OrderLineValues line(const char* code, double ordered, double providedNow = 0,
                       uint32_t lineRecno = 0) const {
    // `providedNow` is what arrives with this save, on top of what the line was given before. A
    // `lineRecno` of 0 makes a new line and any other value edits that line. The total is worked
    // out as 4 x 6.00 x 1.15 = 27.60, for example.
    OrderLineValues v;
    v.headerRecno = header;
    v.lineRecno = lineRecno;
    v.stockCode = QString::fromLatin1(code);
    v.desc = QStringLiteral("Hinge galvanised 200 mm");
    v.ordered = ordered;
    v.providedNow = providedNow;
    v.buyPrice = 6.00;
    v.addGst = true;
    v.gstRate = 15;
    v.total = orderLineTotal(ordered, v.buyPrice, v.gstRate, v.addGst);
    v.retail = 12.50;
    return v;
  }
  // Order value, lines, and item counts with prices, so a partial write to one of the tables shows
  // up as a difference.
  static QStringList state() {
    return rows("StkOrder", {"ORDERNO", "ORDAMOUNT"}) +
           rows("OrdDetail", {"STOCKNO", "LINEUNITS", "ORDPROV", "LINEAMT"}) +
           rows("Materials", {"MATCODE", "NOITEMS", "ITEMSTOCK", "MATBUY", "MATPRICE"});
  }

  data::Connection conn;
  uint32_t header = 0;
};

TEST_F(ReceivingRulesTest, TotalsAndUnitCostsFollowTheGstTick) {
  // Without the tick the rate is ignored. Negative units are allowed and give a negative total, -2
  // x 5.00 x 1.15 = -11.50, but a negative price gives a total of 0 while the unit cost keeps its
  // -4.00.
  struct Case {
    double ordered, price, rate;
    bool addGst;
    double total, unitCost;
  } cases[] = {
      {4, 6.00, 15, true, 27.60, 6.90},   {4, 6.00, 15, false, 24.00, 6.00},
      {4, 6.00, 0, true, 24.00, 6.00},    {2, 10.00, 15, true, 23.00, 11.50},
      {-2, 5.00, 15, true, -11.50, 5.75}, {3, 0, 15, true, 0, 0},
      {3, -4.00, 15, false, 0, -4.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ordered << " at " << c.price << " rate " << c.rate);
    EXPECT_DOUBLE_EQ(orderLineTotal(c.ordered, c.price, c.rate, c.addGst), c.total);
    EXPECT_DOUBLE_EQ(orderUnitCost(c.price, c.rate, c.addGst), c.unitCost);
  }
}

TEST_F(ReceivingRulesTest, ANewLinePutsItsUnitsOnOrderAndGivesTheItemItsPrices) {
  // The code is typed in small letters and the line stores the item's own HG200.
  const LineSaveOutcome out = saveOrderLine(conn, 2, line("hg200", 4));
  ASSERT_EQ(out.refusal, OrderRefusal::kNone);
  // The order's new value: 10.00 from the line already there and 27.60 from this one.
  EXPECT_DOUBLE_EQ(out.amount, 37.60);
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "SUPPCODE", "ORDNOCOY", "ORDNUM", "LINEUNITS", "UNITCHAR",
                               "LINEAMT", "ORDPROV", "NETAMT", "LINEITEM"})
                .last(),
            "HG200|BOLTCO|120-2|120|4|6.9|27.6|0|12.5|S");
  EXPECT_EQ(rows("StkOrder", {"ORDAMOUNT"}), QStringList{"37.6"});
  // The 4 units join the 3 already on order. Nothing has arrived, so the stock stays at 6.
  EXPECT_EQ(counts("HG200"), "6/7");
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATBUY", "MATPRICE"}).last(), "HG200|6.9|12.5");

  // Stock prices without GST: the item keeps its prices.
  OrderLineValues exclusive = line("WX45", 1);
  // Affects the item's prices alone: the unit still goes on order.
  exclusive.pricesIncludeGst = false;
  ASSERT_EQ(saveOrderLine(conn, 2, exclusive).refusal, OrderRefusal::kNone);
  EXPECT_EQ(rows("Materials", {"MATCODE", "MATBUY", "MATPRICE"}).first(), "WX45|0|0");
  EXPECT_EQ(counts("WX45"), "10/10");
}

TEST_F(ReceivingRulesTest, ReceivingByLineMovesStockAndOnOrder) {
  // Puts 4 more on order, so the steps start from 6 in stock and 7 on order. They all edit this
  // one line, and each builds on the counts the step before left.
  const uint32_t recno = saveOrderLine(conn, 2, line("HG200", 4)).lineRecno;
  ASSERT_NE(recno, 0u);
  // On order follows what the line still has to come. With 3 arriving, 6/7 becomes 9/4, and
  // raising 4 ordered to 6 adds 2. Lowering 6 to 1 would take 5 off the 2 on order, so it stops at
  // 0. Units provided add up over the saves, 3 + 1 = 4, and are not lowered with the units
  // ordered.
  struct Step {
    const char* what;
    double ordered, providedNow;
    double setOnOrder;  // put on the item first, when not negative
    const char* counts;
    const char* provided;
  } steps[] = {
      {"3 arrive", 4, 3, -1, "9/4", "3"},
      {"1 more", 4, 1, -1, "10/3", "4"},
      {"4 ordered become 6", 6, 0, -1, "10/5", "4"},
      {"6 become 1 with 2 on order: not below 0", 1, 0, 2, "10/0", "4"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.setOnOrder >= 0)
      updateRows("Materials", "MATCODE", "HG200", {{"ITEMSTOCK", s.setOnOrder}});
    OrderLineValues v = line("HG200", s.ordered, s.providedNow, recno);
    ASSERT_EQ(saveOrderLine(conn, 2, v).refusal, OrderRefusal::kNone);
    EXPECT_EQ(counts("HG200"), s.counts);
    EXPECT_EQ(rows("OrdDetail", {"ORDPROV"}).last(), s.provided);
  }
  // The edited line's old total was replaced, not added to.
  EXPECT_EQ(rows("StkOrder", {"ORDAMOUNT"}), QStringList{"16.9"});
}

TEST_F(ReceivingRulesTest, NegativeStockIsReplacedOrRaisedByWhatArrives) {
  // With the tick, arriving units are added to the -3 and the result is kept from going below 0: 5
  // gives 2, and 2 would give -1 and becomes 0. Without it the negative figure is dropped and the
  // stock is just the 5 that arrived.
  struct Case {
    double provided;
    bool zeroNegative;
    const char* inStock;
  } cases[] = {{5, true, "2"}, {5, false, "5"}, {2, true, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.provided << (c.zeroNegative ? " ticked" : " unticked"));
    // Set back to -3 in each case, because the save before has changed it.
    updateRows("Materials", "MATCODE", "HG200", {{"NOITEMS", -3}});
    OrderLineValues v = line("HG200", 5, c.provided);
    v.zeroNegative = c.zeroNegative;
    ASSERT_EQ(saveOrderLine(conn, 2, v).refusal, OrderRefusal::kNone);
    // Only the part before the slash is compared. On order grows as the cases add lines and is not
    // the point here.
    EXPECT_EQ(counts("HG200").section(u'/', 0, 0), c.inStock);
  }
}

TEST_F(ReceivingRulesTest, ACodeThatNamesNoItemMakesOneFromTheLine) {
  // The blank at the end is dropped. The item's code is put in capitals, ZZ90, while the bar code
  // keeps the letters as typed.
  OrderLineValues v = line("zz90 ", 5, 2);
  v.busCode = QStringLiteral("BZ-90");
  ASSERT_EQ(saveOrderLine(conn, 2, v).refusal, OrderRefusal::kNone);
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO"}).last(), "ZZ90");
  EXPECT_EQ(
      rows("Materials", {"MATCODE", "MATCODECOY", "STOCKCODE", "BARCODE", "BUSCODE", "SUPPCODE",
                         "COYCODE", "MATDESC", "UNITS", "LINENO", "AUTOLOAD", "MATACTIVE",
                         "HASITEMS", "ITEMSTOCK", "NOITEMS", "MATBUY", "MATPRICE"})
          .last(),
      "ZZ90|ZZ90-2|ZZ90-BOLTCO|zz90|BZ-90|BOLTCO|2|Hinge galvanised 200 mm|EA|4|1|1|0|5|2|"
      "6|12.5");
  // The next line for it finds the item made, in any letter case.
  ASSERT_EQ(saveOrderLine(conn, 2, line("Zz90", 1)).refusal, OrderRefusal::kNone);
  // Still the same number of items, so the second save used ZZ90 and did not make another.
  EXPECT_EQ(rowCount("Materials"), 5);
  EXPECT_EQ(counts("ZZ90"), "2/6");
}

TEST_F(ReceivingRulesTest, RefusedAndFailedSavesWriteNothing) {
  addItem("COB1", "", "", 0, 0, 2, "COBALT");
  const uint32_t placed = addOrder("121", "BOLTCO", 0, {{"SENT", 1}});
  const uint32_t closed = addOrder("122", "BOLTCO", 0, {{"STATUS", 1}});
  const uint32_t otherCompany = addOrder("120", "BOLTCO", 0, {}, 3);
  // A line that exists but belongs to order 121. Saving it under order 120 must not reach it.
  const uint32_t otherLine = addLine("121", "WX45", 1, 0, 1);
  const QStringList before = state();
  struct Case {
    const char* what;
    OrderLineValues values;
    OrderRefusal refusal;
  } cases[] = {
      {"no code", line("  ", 4), OrderRefusal::kNoCode},
      {"no total", line("HG200", 0), OrderRefusal::kNoTotal},
      {"another supplier's item", line("cob1", 4), OrderRefusal::kOtherSupplier},
      {"placed", line("HG200", 4), OrderRefusal::kPlaced},
      {"closed", line("HG200", 4), OrderRefusal::kClosed},
      {"another company's order", line("HG200", 4), OrderRefusal::kNoOrder},
      {"a line of another order", line("HG200", 4, 0, otherLine), OrderRefusal::kNoLine},
  };
  // These positions have to follow the order of the table above: placed, closed, another
  // company's. Inserting a case before them means moving the numbers too.
  cases[3].values.headerRecno = placed;
  cases[4].values.headerRecno = closed;
  cases[5].values.headerRecno = otherCompany;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(saveOrderLine(conn, 2, c.values).refusal, c.refusal);
    EXPECT_EQ(state(), before);
  }

  // Another user holds the item: the line and the order value written before it are taken back.
  data::Connection other;
  other.connect();
  data::Table items(other, QStringLiteral("Materials"));
  items.open();
  // Has to succeed, since editing some other row would leave HG200 free and the save below would
  // go through.
  ASSERT_TRUE(items.locate(QStringLiteral("MATCODE"), QStringLiteral("HG200")));
  items.edit();
  EXPECT_THROW((void)saveOrderLine(conn, 2, line("HG200", 4)), data::Error);
  // Lets go of the item, so the failed save is followed by a check on unlocked tables.
  items.cancel();
  EXPECT_EQ(state(), before);
}

// Deleting an order line used to find its item only by code or bar code: a line entered by the
// supplier's own code put units on order that deleting it never took off.
TEST_F(ReceivingRulesTest, ALineEnteredByTheSuppliersCodeIsFoundAgainWhenDeleted) {
  const LineSaveOutcome out = saveOrderLine(conn, 2, line("bh-200", 4));
  ASSERT_EQ(out.refusal, OrderRefusal::kNone);
  EXPECT_EQ(counts("HG200"), "6/7");
  ASSERT_EQ(deleteOrderLine(conn, 2, header, out.lineRecno).refusal, OrderRefusal::kNone);
  // Deleting takes the same 4 units off again, which it can do only by finding the item that
  // "bh-200" led to when the line was saved.
  EXPECT_EQ(counts("HG200"), "6/3");
}

// A grid row and its item, and the lines from sales and the order value, used to be written one
// row after another.
TEST_F(ReceivingRulesTest, AGridRowAndLinesFromSalesAreWrittenWholeOrNotAtAll) {
  const uint32_t l = addLine("120", "HG200", 12, 0, 72);
  const QStringList before = state();
  data::Connection other;
  other.connect();
  data::Table items(other, QStringLiteral("Materials"));
  items.open();
  ASSERT_TRUE(items.locate(QStringLiteral("MATCODE"), QStringLiteral("HG200")));
  items.edit();
  // The item is held, so the line's units provided must not change either.
  EXPECT_THROW((void)setLineProvided(conn, 2, "120", l, 5), data::Error);
  items.cancel();
  EXPECT_EQ(state(), before);

  data::Table headers(other, QStringLiteral("StkOrder"));
  headers.open();  // on order 120
  headers.edit();
  // This time the order's own record is held: the sale line must not stay behind without its
  // amount in the order value.
  EXPECT_THROW((void)addSaleLines(conn, 2, header, {{"HG200", "Hinge", 12.50}}), data::Error);
  headers.cancel();
  EXPECT_EQ(state(), before);
}

TEST_F(ReceivingRulesTest, TheGridMovesTheChangeOfUnitsProvided) {
  const uint32_t l = addLine("120", "HG200", 12, 0, 72);
  updateRows("Materials", "MATCODE", "HG200", {{"ITEMSTOCK", 12}, {"NOITEMS", 0}});
  // `provided` is the line's new total, not an addition, and the item moves by the difference: 5
  // to 7 adds 2 to stock and takes 2 off order. No value means all that was ordered, so 6 becomes
  // 12. Receiving 7 with 3 on order gives 3 - 7 = -4, because the grid does not stop at 0 as
  // saving a line does.
  struct Step {
    const char* what;
    std::optional<double> provided;
    double setOnOrder;  // put on the item first, when not negative
    const char* counts;
  } steps[] = {
      {"0 -> 5", 5, -1, "5/7"},
      {"5 -> 7", 7, -1, "7/5"},
      {"7 -> 6", 6, -1, "6/6"},
      {"All at 6", std::nullopt, -1, "12/0"},
      {"12 -> 5 with nothing on order: on order left alone", 5, 0, "5/0"},
      {"3 on order receiving 7 more", 12, 3, "12/-4"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.setOnOrder >= 0)
      updateRows("Materials", "MATCODE", "HG200", {{"ITEMSTOCK", s.setOnOrder}});
    const ProvidedOutcome out = setLineProvided(conn, 2, "120", l, s.provided);
    ASSERT_EQ(out.refusal, OrderRefusal::kNone);
    EXPECT_EQ(counts("HG200"), s.counts);
  }
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "ORDPROV"}).last(), "HG200|12");

  // A line whose item is gone keeps what it was given; a line of another order is refused.
  const uint32_t gone = addLine("120", "GONE", 4, 0, 1);
  const QStringList items = rows("Materials", {"MATCODE", "NOITEMS", "ITEMSTOCK"});
  EXPECT_DOUBLE_EQ(setLineProvided(conn, 2, "120", gone, 3).provided, 3);
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "ORDPROV"}).last(), "GONE|3");
  EXPECT_EQ(rows("Materials", {"MATCODE", "NOITEMS", "ITEMSTOCK"}), items);
  // The line is real, but it must match both the order number and the company given.
  EXPECT_EQ(setLineProvided(conn, 2, "121", gone, 1).refusal, OrderRefusal::kNoLine);
  EXPECT_EQ(setLineProvided(conn, 3, "120", gone, 1).refusal, OrderRefusal::kNoLine);
}

TEST_F(ReceivingRulesTest, ItemsAreFoundByAnyOfTheirCodesInAnyLetterCase) {
  // Belongs to company 3, so its codes must find nothing for company 2.
  addItem("OTHER", "9400000000777", "THEIRS", 0, 0, 3);
  addItem("lower", "abc-123", "bz-9", 0, 0);
  struct Case {
    const char* code;
    const char* found;  // MATCODE; empty: none
  } cases[] = {
      {"HG200", "HG200"},
      {"hg200", "HG200"},
      {"9400000002001", "HG200"},
      {"bh-200", "HG200"},
      {"BH-200", "HG200"},
      {"ABC-123", "lower"},
      {"LOWER", "lower"},
      {"BZ-9", "lower"},
      {"THEIRS", ""},
      {"9400000000777", ""},
      {"", ""},
      {"NOPE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto item = findOrderItem(conn, 2, QString::fromLatin1(c.code));
    // A search that finds no item becomes a null QString, which Qt treats as equal to the empty
    // text in the table.
    EXPECT_EQ(item ? item->matCode : QString(), QString::fromLatin1(c.found));
  }
  // A code that is one item's bar code and another's own code names the bar code's item.
  addItem("ZED", "BH-201", "", 0, 0);
  addItem("YAK", "", "BH-201", 0, 0);
  EXPECT_EQ(findOrderItem(conn, 2, "bh-201")->matCode, "ZED");
}

}  // namespace
}  // namespace orders
