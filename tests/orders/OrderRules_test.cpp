/*
 * Runs the stock order rules against real tables and checks both what each call returns and what
 * it leaves stored. A test seeds orders, lines and items through the `OrderData` base, calls a
 * rule through a connection, then reads the tables back as rows whose fields are joined by "|".
 * Stock is compared as NOITEMS/ITEMSTOCK pairs, so a unit moved the wrong way shows as a changed
 * number. The refusal tests compare table contents before and after to show that nothing was
 * written.
 */
#include "orders/OrderRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "orders/OrderItems.h"
#include "orders/OrderKeys.h"
#include "orders/order_fixture.h"
#include "support/rows.h"

namespace orders {
namespace {

using testsupport::rows;
using testsupport::updateRows;

class OrderRulesTest : public ::testing::Test, protected testing::OrderData {
 protected:
  // `OrderData` is a base class, so it is fully built before `conn` exists and before this body
  // connects it.
  OrderRulesTest() { conn.connect(); }
  // Order 120 of BOLTCO worth 95.50: WX45 12 ordered, 5 provided, 30.00; HINGE 3, 0, 65.50.
  void order120() {
    // The returned record numbers are kept because the rules take a header and a line by record
    // number. The HINGE line's number is dropped, as no test deletes that line by itself.
    header120 = addOrder("120", "BOLTCO", 95.5);
    line1 = addLine("120", "WX45", 12, 5, 30);
    addLine("120", "HINGE", 3, 0, 65.5);
  }
  // Joins the order, line and item rows into one list. Two equal snapshots mean that none of these
  // columns changed between them, which is how a refused or undone call is checked.
  static QStringList state() {
    return rows("StkOrder", {"ORDERNO", "ORDAMOUNT", "SENT", "STATUS"}) +
           rows("OrdDetail", {"STOCKNO", "LINEUNITS", "ORDPROV"}) +
           rows("Materials", {"MATCODE", "NOITEMS", "ITEMSTOCK"});
  }

  data::Connection conn;
  uint32_t header120 = 0;
  uint32_t line1 = 0;
};

TEST_F(OrderRulesTest, NumbersAreTakenAtOnceAndNeedTheStockConfiguration) {
  // No order is saved between the two calls, so the second number can differ from the first only
  // because taking one stores it.
  EXPECT_EQ(takeOrderNumber(conn, 2), 119);
  EXPECT_EQ(takeOrderNumber(conn, 2), 120);
  EXPECT_EQ(lastOrder(), 120);
  // Company 3 has no `StkCntrl` row. It gets no number, and the row list below shows that none is
  // created for it.
  EXPECT_FALSE(takeOrderNumber(conn, 3).has_value());
  EXPECT_EQ(rows("StkCntrl", {"COYCODE", "LASTSTKORD"}), QStringList{"2|120"});
}

// A counter behind the orders gave a new order the number of one stored, and its lines.
TEST_F(OrderRulesTest, NumbersHeldByOrdersOfTheCompanyArePassedOver) {
  addOrder("119", "BOLTCO", 1);
  addOrder("120", "BOLTCO", 1);
  addOrder("122", "BOLTCO", 1);
  addOrder("121", "BOLTCO", 1, {}, 3);  // another company's
  // 119 and 120 are held by company 2, while 121 is held by company 3 alone and so is free here.
  // The next call meets 122, which is held, and gives 123. The counter ends on the number given,
  // not on the count of calls.
  EXPECT_EQ(takeOrderNumber(conn, 2), 121);
  EXPECT_EQ(takeOrderNumber(conn, 2), 123);
  EXPECT_EQ(lastOrder(), 123);
}

TEST_F(OrderRulesTest, HeaderSaveWritesTheKeysAndTheClientOnlyWhenTicked) {
  // `recno` is left at its default, so this save adds a row. The keys are built from the parts,
  // for example "120-2" from number and company, and 12.345 is stored as 12.35.
  OrderHeader h{.coyCode = 2,
                .orderNo = "120",
                .suppCode = "BOLTCO",
                .forClient = true,
                .cliCode = "RIMU",
                .desc = "Bolts for the deck",
                .orderDate = QDate(2027, 3, 3),
                .amount = 12.345,
                .placed = true};
  const HeaderOutcome added = saveOrderHeader(conn, h);
  ASSERT_EQ(added.refusal, OrderRefusal::kNone);
  const QStringList fields{"ORDERNO",   "ORDCOYNO",  "ORDSUPNO", "COYCODE", "CLICODE",
                           "CLIENTCOY", "ORDAMOUNT", "SENT",     "STATUS"};
  EXPECT_EQ(rows("StkOrder", fields), QStringList{"120|120-2|120-BOLTCO|2|RIMU|RIMU-2|12.35|1|0"});

  // An edit keeps the number whatever the field says, and unticking the box clears the client.
  h.recno = added.recno;
  // The supplier link must be rebuilt from the stored number and the new supplier, giving
  // "120-COBALT" and not "999-COBALT".
  h.orderNo = "999";
  h.forClient = false;
  h.suppCode = "COBALT";
  h.closed = true;
  ASSERT_EQ(saveOrderHeader(conn, h).recno, added.recno);
  EXPECT_EQ(rows("StkOrder", fields), QStringList{"120|120-2|120-COBALT|2|||12.35|1|1"});

  // Another company's header is not this company's to change.
  h.coyCode = 3;
  EXPECT_EQ(saveOrderHeader(conn, h).refusal, OrderRefusal::kNoOrder);
}

// A deleted line used to take all the units it ordered off order, and a line of no units moved
// stock in stock's own direction; it now takes back only what is still outstanding.
TEST_F(OrderRulesTest, LineDeleteTakesOffOrderOnlyWhatIsOutstanding) {
  // The line has 12 - 5 = 7 units outstanding. From 9 on order that leaves 2; from 4 it would give
  // -3 and is held at 0; a count already at -2 also ends at 0. NOITEMS stays 10 throughout,
  // because the units provided remain in stock.
  struct Case {
    const char* name;
    double onOrder;     // WX45's ITEMSTOCK before
    const char* after;  // WX45's NOITEMS/ITEMSTOCK after
  } cases[] = {{"outstanding 7 of 9 on order", 9, "10/2"},
               {"not below 0", 4, "10/0"},
               {"already below 0", -2, "10/0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderData data;  // a folder of its own for each case
    // Declared after `data`, so it connects once that folder exists and is destroyed before it.
    data::Connection own;
    own.connect();
    const uint32_t header = data.addOrder("120", "BOLTCO", 95.5);
    const uint32_t line = data.addLine("120", "WX45", 12, 5, 30);
    updateRows("Materials", "MATCODE", "WX45", {{"ITEMSTOCK", c.onOrder}});
    const LineDeleteOutcome out = deleteOrderLine(own, 2, header, line);
    EXPECT_EQ(out.refusal, OrderRefusal::kNone);
    // The line's 30.00 comes off the order's 95.50, and the outcome returns the same figure that
    // is stored in the header.
    EXPECT_EQ(out.amount, 65.5);
    EXPECT_EQ(counts("WX45"), c.after);
    EXPECT_EQ(rows("StkOrder", {"ORDAMOUNT"}), QStringList{"65.5"});
    EXPECT_EQ(testsupport::rowCount("OrdDetail"), 0);
  }
}

TEST_F(OrderRulesTest, LineDeleteOfNoUnitsAndOfAGoneItem) {
  header120 = addOrder("120", "BOLTCO", 10);
  const uint32_t returned = addLine("120", "HINGE", -2, 0, 4);
  const uint32_t gone = addLine("120", "GONE", 5, 0, 6);
  // Starting from -5 shows the sign handling: -5 - (-2) = -3. ITEMSTOCK keeps its 3, since a line
  // of negative units has nothing on order.
  updateRows("Materials", "MATCODE", "HINGE", {{"NOITEMS", -5}});
  EXPECT_EQ(deleteOrderLine(conn, 2, header120, returned).amount, 6);
  EXPECT_EQ(counts("HINGE"), "-3/3");  // NOITEMS - LINEUNITS whatever its sign
  const QStringList items = rows("Materials", {"MATCODE", "NOITEMS", "ITEMSTOCK"});
  // A line whose item no longer exists can still be deleted. Its amount comes off the order, 6 - 6
  // = 0, and no item row changes.
  EXPECT_EQ(deleteOrderLine(conn, 2, header120, gone).amount, 0);
  EXPECT_EQ(rows("Materials", {"MATCODE", "NOITEMS", "ITEMSTOCK"}), items);
  EXPECT_EQ(testsupport::rowCount("OrdDetail"), 0);
}

TEST_F(OrderRulesTest, LineDeleteRefusalsWriteNothing) {
  order120();
  addOrder("121", "BOLTCO", 0);
  const uint32_t other = addLine("121", "WX45", 1, 0, 1);
  const QStringList before = state();
  // The line exists but belongs to order 121, so the header and line numbers must match each other
  // as well as exist.
  EXPECT_EQ(deleteOrderLine(conn, 2, header120, other).refusal, OrderRefusal::kNoLine);
  EXPECT_EQ(deleteOrderLine(conn, 3, header120, line1).refusal, OrderRefusal::kNoOrder);
  updateRows("StkOrder", "ORDERNO", "120", {{"SENT", 1}});
  EXPECT_EQ(deleteOrderLine(conn, 2, header120, line1).refusal, OrderRefusal::kPlaced);
  // SENT goes back to 0 because the snapshot was taken with that value; otherwise the comparison
  // would see the test's own change.
  updateRows("StkOrder", "ORDERNO", "120", {{"SENT", 0}});
  EXPECT_EQ(state(), before);
}

TEST_F(OrderRulesTest, OrderDeleteReversesEveryLineOrNothingWhenOneIsHeld) {
  order120();
  addOrder("121", "BOLTCO", 1);
  addLine("121", "WX45", 1, 0, 1);
  const QStringList before = state();
  {
    // Another user holds the second line: the save stops there and puts back what it wrote.
    data::Connection other;
    other.connect();
    // `open` stands on the first line, WX45, and `next` moves to HINGE. The check below confirms
    // the position, since the test needs the delete to have written something before it meets the
    // held row.
    data::Table lines(other, QStringLiteral("OrdDetail"));
    lines.open();
    lines.next();
    ASSERT_EQ(lines.asString("STOCKNO").trimmed(), "HINGE");
    // Editing the row holds it against `conn` until `cancel`, which must come before the delete is
    // tried again.
    lines.edit();
    EXPECT_THROW((void)deleteOrder(conn, 2, header120), data::Error);
    lines.cancel();
  }
  EXPECT_EQ(state(), before);

  // With the row free the same delete succeeds. WX45 goes from 9 to 2 on order and HINGE from 3 to
  // 0, while order 121 and its own WX45 line stay.
  EXPECT_EQ(deleteOrder(conn, 2, header120), OrderRefusal::kNone);
  EXPECT_EQ(rows("StkOrder", {"ORDERNO"}), QStringList{"121"});
  EXPECT_EQ(rows("OrdDetail", {"ORDNUM", "STOCKNO"}), QStringList{"121|WX45"});
  EXPECT_EQ(counts("WX45"), "10/2");
  EXPECT_EQ(counts("HINGE"), "4/0");
}

TEST_F(OrderRulesTest, CompletionProvidesWhatIsOutstandingAndClosesTheOrder) {
  order120();
  ASSERT_EQ(completeOrder(conn, 2, header120).refusal, OrderRefusal::kNone);
  // The 7 outstanding units move from on order to in stock: 10 + 7 = 17 and 9 - 7 = 2. HINGE moves
  // 3 in the same way, from 4/3 to 7/0.
  EXPECT_EQ(counts("WX45"), "17/2");
  EXPECT_EQ(counts("HINGE"), "7/0");
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "ORDPROV"}), (QStringList{"WX45|12", "HINGE|3"}));
  EXPECT_EQ(rows("StkOrder", {"SENT", "STATUS"}), QStringList{"1|1"});
  // The refusal keeps a second completion from providing the same units again.
  EXPECT_EQ(completeOrder(conn, 2, header120).refusal, OrderRefusal::kClosed);
}

// Completion used to stop at a line whose item was gone, with the lines before it provided and
// the order still open.
TEST_F(OrderRulesTest, CompletionWithAMissingItemChangesNothing) {
  order120();
  // The missing item is on the last line, so two good lines come before it and would show in the
  // snapshot if they had been provided.
  addLine("120", "GONE", 2, 0, 1);
  const QStringList before = state();
  const CompletionOutcome out = completeOrder(conn, 2, header120);
  EXPECT_EQ(out.refusal, OrderRefusal::kItemMissing);
  EXPECT_EQ(out.missingCode, "GONE");
  EXPECT_EQ(state(), before);
}

TEST_F(OrderRulesTest, ItemsAreFoundByKeyCodeOrBarCodeOfTheCompanyOnly) {
  addItem("OTHER", "9400000000777", "THEIRS", 0, 0, 3);
  // An empty optional means the item must not be found, while an empty string means it is found
  // with a blank `busCode`, as HINGE is. Codes match whatever their case, and a blank code finds
  // nothing.
  struct Case {
    const char* stockNo;
    std::optional<QString> busCode;
  } cases[] = {{"WX45", "BC-45"}, {"wx45", "BC-45"}, {"9400000000451", "BC-45"},
               {"HINGE", ""},     {"OTHER", {}},     {"9400000000777", {}},
               {"", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stockNo);
    const auto item = findOrderItem(conn, 2, c.stockNo);
    EXPECT_EQ(item.has_value(), c.busCode.has_value());
    if (item && c.busCode) {
      EXPECT_EQ(item->busCode, *c.busCode);
    }
  }
}

TEST_F(OrderRulesTest, AnOrderIsInvoicedByItsOwnCompanysSupplierInvoice) {
  df.addRow("Creditors", {{"COYCODE", "3"}, {"INVSUPLNK", "120"}, {"SUPPCODE", "BOLTCO"}});
  EXPECT_FALSE(orderInvoiced(conn, 2, "120"));
  df.addRow("Creditors", {{"COYCODE", "2"}, {"INVSUPLNK", "120"}, {"SUPPCODE", "BOLTCO"}});
  EXPECT_TRUE(orderInvoiced(conn, 2, "120"));
  // The order number must match whole: "12" does not match the invoice for "120", and a blank
  // number matches nothing.
  EXPECT_FALSE(orderInvoiced(conn, 2, "12"));
  EXPECT_FALSE(orderInvoiced(conn, 2, ""));
}

TEST_F(OrderRulesTest, KeysJoinTheirParts) {
  // Trailing blanks are trimmed from each part before joining, so padded field values give the
  // same key as plain ones.
  EXPECT_EQ(orderKey(u"57 ", 1), "57-1");
  EXPECT_EQ(orderPartyLink(u"57", u"BOLTCO "), "57-BOLTCO");
  EXPECT_EQ(orderClientKey(u"RIMU", 2), "RIMU-2");
}

}  // namespace
}  // namespace orders
