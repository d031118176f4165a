/*
 * Runs the client order rules against the fixture's tables: storing and deleting headers and
 * lines, reading a client's address and billing an order as an invoice. The tests call the rules
 * on one shared connection and read the tables back as text joined with bars, so they check stored
 * fields as well as the returned refusal. Providing units on an order line moves the item's
 * counts, and the order's value follows its lines. The invoice run then adds an invoice, its lines
 * and a debtor entry without moving stock, and ClientInvoiceTest compares its pricing with that of
 * the billing window.
 */
#include "orders/ClientOrderRules.h"

#include <gtest/gtest.h>

#include "data/company.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/table.h"
#include "invoicing/CBInvDetails.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "orders/OrderRules.h"
#include "orders/client_order_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::booksCheck;
using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;

class ClientOrderRulesTest : public ::testing::Test, protected testing::ClientOrderData {
 protected:
  ClientOrderRulesTest() { conn.connect(); }

  // With recno 0 the header is stored as a new order; another value edits that record. Both ticks
  // are set so that a test can tell a new order, which ignores them, from an edit, which stores
  // them.
  ClientOrderHeader header(const char* cliCode, uint32_t recno = 0) const {
    ClientOrderHeader h;
    h.recno = recno;
    h.coyCode = 2;
    h.orderNo = QStringLiteral("132");
    h.cliCode = QString::fromLatin1(cliCode);
    h.desc = QStringLiteral("Kitchen fit-out");
    h.orderDate = QDate(2027, 4, 1);
    h.dueDate = QDate(2027, 5, 1);
    h.placed = true;
    h.closed = true;
    return h;
  }
  // A lineRecno of 0 adds a line and another value edits that one. providedNow is what this save
  // hands over and not the line's running total: saves with 80 and then 40 take 120 out of stock.
  static ClientOrderLine line(uint32_t headerRecno, const char* code, double ordered, double price,
                              double providedNow, uint32_t lineRecno = 0) {
    return {
        headerRecno, lineRecno,  QString::fromLatin1(code), QStringLiteral("Plank 7 mm"), ordered,
        price,       providedNow};
  }

  // Base classes are built before members, so the fixture's data is set up before this connection
  // is made, and the connection is destroyed before that data is.
  data::Connection conn;
};

TEST_F(ClientOrderRulesTest, AHeaderTakesTheSharedNumberAndIsStoredForAClientOnly) {
  EXPECT_EQ(takeOrderNumber(conn, 2), 131);  // a supplier order
  EXPECT_EQ(takeOrderNumber(conn, 2), 132);

  const QStringList before = rows("StkOrder", {"ORDERNO"});
  // The two blank codes count as no client given. KAURI-2 is the client's key with the company
  // number joined on, not its code, so it is as unknown as NOBODY.
  for (const char* code : {"", "  ", "NOBODY", "KAURI-2"}) {
    SCOPED_TRACE(code);
    const ClientOrderOutcome out = saveClientOrderHeader(conn, header(code));
    EXPECT_EQ(out.refusal, QString::fromLatin1(code).trimmed().isEmpty()
                               ? ClientOrderRefusal::kNoClient
                               : ClientOrderRefusal::kUnknownClient);
  }
  // The refused saves must leave no half-made order behind.
  EXPECT_EQ(rows("StkOrder", {"ORDERNO"}), before);

  const ClientOrderOutcome added = saveClientOrderHeader(conn, header("KAURI"));
  ASSERT_EQ(added.refusal, ClientOrderRefusal::kNone);
  const QStringList fields{"ORDERNO", "SUPPCODE", "CLICODE",   "CLIENTCOY", "ORDCOYNO", "ORDSUPNO",
                           "COYCODE", "DUEDATE",  "ORDAMOUNT", "SENT",      "STATUS"};
  // The last two fields, SENT and STATUS, are 0 although header() ticks both placed and closed: a
  // new order starts unplaced and open. The joined keys are built from the order number with the
  // company (132-2) and with the client (132-KAURI).
  EXPECT_EQ(rows("StkOrder", fields).last(),
            "132||KAURI|KAURI-2|132-2|132-KAURI|2|2027-05-01|0|0|0");
  // An edit stores the ticks and keeps the number.
  ClientOrderHeader edit = header("KAURI", added.recno);
  // The number typed over on an edit must be ignored, because order lines refer to their order by
  // it; the row below still reads 132.
  edit.orderNo = QStringLiteral("999");
  ASSERT_EQ(saveClientOrderHeader(conn, edit).refusal, ClientOrderRefusal::kNone);
  EXPECT_EQ(rows("StkOrder", fields).last(),
            "132||KAURI|KAURI-2|132-2|132-KAURI|2|2027-05-01|0|1|1");
  // A supplier order is not edited as a client order.
  const uint32_t supplier = addOrder("133", "BOLTCO", 0);
  EXPECT_EQ(saveClientOrderHeader(conn, header("KAURI", supplier)).refusal,
            ClientOrderRefusal::kNoOrder);
}

TEST_F(ClientOrderRulesTest, ACodeNamingNoItemMakesOneItemInCapitals) {
  const uint32_t order = addClientOrder("132", 0);
  const ClientOrderOutcome out = saveClientOrderLine(conn, 2, line(order, "plk7", 6, 3.50, 4));
  ASSERT_EQ(out.refusal, ClientOrderRefusal::kNone);
  EXPECT_DOUBLE_EQ(out.amount, 21.00);
  // The order line keeps the code as typed, in small letters, while the item made from it is in
  // capitals. 6 x 3.50 gives the 21, and the last field is 0 because the new item has no buy price
  // yet.
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO", "SUPPCODE", "ORDNOCOY", "ORDNUM", "LINEUNITS", "NETAMT",
                               "LINEAMT", "ORDPROV", "UNITCHAR"})
                .last(),
            "plk7||132-2|132|6|3.5|21|4|0");
  const QStringList itemFields{"MATCODE",  "BARCODE",   "MATCODECOY", "STOCKCODE",
                               "SUPPCODE", "ITEMSTOCK", "NOITEMS",    "UNITS",
                               "LINENO",   "AUTOLOAD",  "MATPRICE",   "MATACTIVE"};
  // The item takes its price of 3.5 from the line. It starts with nothing in stock (NOITEMS 0) and
  // the 6 ordered units in ITEMSTOCK.
  EXPECT_EQ(rows("Materials", itemFields).last(), "PLK7|PLK7|PLK7-2|PLK7-||6|0|EA|4|1|3.5|1");

  const int items = rowCount("Materials");
  // The same small-letter code must now find PLK7 instead of making a second item. Providing 1
  // more takes ITEMSTOCK from 6 to 5 and brings ITEMSOLD to 4 + 1 = 5, while NOITEMS stays at 0.
  // The order's value becomes 21.00 + 3.50 = 24.50.
  ASSERT_EQ(saveClientOrderLine(conn, 2, line(order, "plk7", 1, 3.50, 1)).refusal,
            ClientOrderRefusal::kNone);
  EXPECT_EQ(rowCount("Materials"), items);
  EXPECT_EQ(rows("Materials", {"NOITEMS", "ITEMSTOCK", "ITEMSOLD"}).last(), "0|5|5");
  EXPECT_DOUBLE_EQ(findRow("StkOrder", "ORDERNO", "132")->at("ORDAMOUNT").toDouble(), 24.50);
}

// Providing used to put the units into stock, so goods sold through an order never left it.
TEST_F(ClientOrderRulesTest, ProvidingTakesTheUnitsOutOfStockNotBelowZero) {
  // Each case provides 2 units. NOITEMS and ITEMSTOCK are lowered separately, each stopping at 0:
  // 5 becomes 3 and 1 becomes 0, while a count already at 0 or below is left alone. ITEMSOLD rises
  // by the full 2 in each case, even where the stock did not cover it.
  struct Case {
    double inStock, onOrder;
    const char* after;  // NOITEMS/ITEMSTOCK/ITEMSOLD
  } cases[] = {{5, 5, "3/3/2"},
               {1, 1, "0/0/2"},    // not below 0
               {-3, 1, "-3/0/2"},  // a stock already below 0 stays
               {5, 0, "3/0/2"},
               {5, -4, "3/-4/2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.inStock << "/" << c.onOrder);
    setFlange(c.inStock, c.onOrder);
    // The cases share one item, so without this reset ITEMSOLD would add up and read 4 in the
    // second case.
    updateRows("Materials", "MATCODE", "FLANGE", {{"ITEMSOLD", 0.0}});
    const uint32_t order = addClientOrder("140", 0);
    ASSERT_EQ(saveClientOrderLine(conn, 2, line(order, "flange", 6, 3.50, 2)).refusal,
              ClientOrderRefusal::kNone);
    EXPECT_EQ(flangeCounts(), c.after);
  }
  // For an item that exists, the line takes the supplier and the buy price, here 2.2 in UNITCHAR,
  // from the item and not from the caller.
  EXPECT_EQ(rows("OrdDetail", {"UNITCHAR", "SUPPCODE", "ORDPROV"}).last(), "2.2|FITCO|2");
}

// A price typed on a line used to become the item's retail price: a trade price of 14.00 for one
// builder was proposed to the next retail invoice in place of 18.50.
TEST_F(ClientOrderRulesTest, APriceTypedOnALineIsTheLinesAndLeavesTheRetailPrice) {
  updateRows("Materials", "MATCODE", "FLANGE", {{"MATPRICE", 18.50}});
  const uint32_t order = addClientOrder("132", 0);
  const ClientOrderOutcome added =
      saveClientOrderLine(conn, 2, line(order, "FLANGE", 10, 14.00, 0));
  ASSERT_EQ(added.refusal, ClientOrderRefusal::kNone);
  // The edit is checked as well as the add, and it provides 2 units so that the item's record is
  // written too; neither may carry the 14.00 over to MATPRICE.
  ASSERT_EQ(saveClientOrderLine(conn, 2, line(order, "FLANGE", 10, 14.00, 2, added.recno)).refusal,
            ClientOrderRefusal::kNone);
  EXPECT_EQ(rows("OrdDetail", {"NETAMT", "LINEAMT"}).last(), "14|140");
  // findLineItem() gives the price that an invoice line for this item would start from, so this
  // checks the effect on billing and not just the stored field.
  EXPECT_DOUBLE_EQ(invoicing::findLineItem(conn, 2, QStringLiteral("FLANGE"))->retail, 18.50);
}

TEST_F(ClientOrderRulesTest, AnEditMovesTheValueByTheChangeAndKeepsTheBuyPrice) {
  const uint32_t order = addClientOrder("132", 0);
  const ClientOrderOutcome first = saveClientOrderLine(conn, 2, line(order, "FLANGE", 6, 3.50, 0));
  ASSERT_DOUBLE_EQ(first.amount, 21.00);
  EXPECT_DOUBLE_EQ(clientLineTotal(6, 4.00), 24.00);
  // The item's buy price changes between the two saves. The line must keep the 2.2 it was stored
  // with, or an edit would alter the cost of goods already ordered.
  updateRows("Materials", "MATCODE", "FLANGE", {{"MATBUY", 2.90}});
  const ClientOrderOutcome edited =
      saveClientOrderLine(conn, 2, line(order, "flange", 7, 4.00, 3, first.recno));
  ASSERT_EQ(edited.refusal, ClientOrderRefusal::kNone);
  // The returned amount is the value of the whole order: 21.00 plus the change of 7 x 4.00 - 21.00
  // = 7.00.
  EXPECT_DOUBLE_EQ(edited.amount, 28.00);
  EXPECT_EQ(rows("OrdDetail", {"LINEUNITS", "LINEAMT", "ORDPROV", "UNITCHAR"}).last(),
            "7|28|3|2.2");
  // A new line starts at nothing provided whatever the line before it had.
  ASSERT_EQ(saveClientOrderLine(conn, 2, line(order, "NAIL", 1, 1.00, 0)).refusal,
            ClientOrderRefusal::kNone);
  EXPECT_EQ(rows("OrdDetail", {"ORDPROV"}).last(), "0");
}

TEST_F(ClientOrderRulesTest, RefusalsWriteNothing) {
  const uint32_t placed = addClientOrder("132", 0, {{"SENT", 1}});
  const uint32_t supplier = addOrder("133", "BOLTCO", 0);
  const uint32_t lineRecno = addLine("133", "WX45", 2, 0, 10);
  // Two lists joined into one snapshot, the order lines and the stock counts, so that one
  // comparison at the end covers all the refused calls.
  const QStringList before = rows("OrdDetail", {"STOCKNO"}) + rows("Materials", {"NOITEMS"});
  EXPECT_EQ(saveClientOrderLine(conn, 2, line(placed, "FLANGE", 1, 3, 0)).refusal,
            ClientOrderRefusal::kPlaced);
  // The order is placed, yet the refusal names the missing total: a line's own values are checked
  // before the state of its order. The blank code below shows the same.
  EXPECT_EQ(saveClientOrderLine(conn, 2, line(placed, "FLANGE", 0, 3, 0)).refusal,
            ClientOrderRefusal::kNoTotal);
  EXPECT_EQ(saveClientOrderLine(conn, 2, line(placed, " ", 1, 3, 0)).refusal,
            ClientOrderRefusal::kNoCode);
  EXPECT_EQ(saveClientOrderLine(conn, 2, line(supplier, "FLANGE", 1, 3, 0)).refusal,
            ClientOrderRefusal::kNoOrder);
  // The line exists but belongs to order 133, so for order 132 it counts as not found. Otherwise a
  // wrong pair of record numbers could delete a line of another order.
  EXPECT_EQ(deleteClientOrderLine(conn, 2, placed, lineRecno).refusal, ClientOrderRefusal::kNoLine);
  EXPECT_EQ(deleteClientOrder(conn, 2, supplier), ClientOrderRefusal::kNoOrder);
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO"}) + rows("Materials", {"NOITEMS"}), before);
}

TEST_F(ClientOrderRulesTest, ADeletedLineTakesOffOnlyItsOutstandingUnits) {
  // The line has 6 ordered and 4 provided, so 2 are outstanding: ITEMSTOCK goes from 5 to 3, and
  // from 1 to 0 and not to -1. The stock of 5 does not change, as deleting a line does not bring
  // back goods already provided.
  for (const auto& [onOrder, after] : {std::pair{5.0, "5/3/0"}, std::pair{1.0, "5/0/0"}}) {
    setFlange(5, onOrder);
    // Closed and placed: its lines may still go.
    const uint32_t order = addClientOrder("150", 30, {{"SENT", 1}, {"STATUS", 1}});
    const uint32_t l = addLine("150", "flange", 6, 4, 21);
    const ClientOrderOutcome out = deleteClientOrderLine(conn, 2, order, l);
    ASSERT_EQ(out.refusal, ClientOrderRefusal::kNone);
    // The order's value of 30 less the line's 21.
    EXPECT_DOUBLE_EQ(out.amount, 9.00);
    EXPECT_EQ(flangeCounts(), QString::fromLatin1(after));
  }
  EXPECT_EQ(rowCount("OrdDetail"), 0);
}

TEST_F(ClientOrderRulesTest, AnOrderDeleteReversesEveryLineThenRemovesTheHeader) {
  const uint32_t order = addClientOrder("132", 31);
  addLine("132", "FLANGE", 3, 0, 21);
  // GONE names no item, so there are no counts to reverse for it; that must not stop the delete.
  addLine("132", "GONE", 1, 0, 10);
  addClientOrder("134", 0);
  // Another order for the same item, to show that the delete goes by order number. Its 1 unit
  // stays on order: FLANGE goes from 5 to 2 by the 3 units of order 132 alone.
  addLine("134", "FLANGE", 1, 0, 3);
  ASSERT_EQ(deleteClientOrder(conn, 2, order), ClientOrderRefusal::kNone);
  EXPECT_EQ(rows("StkOrder", {"ORDERNO"}), QStringList{"134"});
  EXPECT_EQ(rows("OrdDetail", {"ORDNUM"}), QStringList{"134"});
  EXPECT_EQ(flangeCounts(), "5/2/0");
}

TEST_F(ClientOrderRulesTest, TheAddressAndEmailAreTheClientsOfThisCompany) {
  const ClientOrderParty kauri = readClientOrderParty(conn, 2, QStringLiteral("KAURI"));
  EXPECT_TRUE(kauri.found);
  EXPECT_EQ(kauri.name, "Kauri Kitchens");
  EXPECT_EQ(kauri.address, (QStringList{"PO Box 7", "Mayfield", "Blenheim", "7201"}));
  EXPECT_EQ(kauri.email, "orders@kauri.nz");
  EXPECT_FALSE(readClientOrderParty(conn, 2, QStringLiteral("NOBODY")).found);
  // RIMU has no Cliwip record, where the email is kept. That is why storing an address for it
  // below returns false and adds no row.
  EXPECT_FALSE(readClientOrderParty(conn, 2, QStringLiteral("RIMU")).hasWip);

  EXPECT_TRUE(storeClientEmail(conn, 2, QStringLiteral("KAURI"), QStringLiteral("new@kauri.nz")));
  EXPECT_FALSE(storeClientEmail(conn, 2, QStringLiteral("RIMU"), QStringLiteral("r@rimu.nz")));

  // No postal lines: the street address, never the post code alone.
  testsupport::updateRows("Cliwip", "CLIENTCOY", "KAURI-2",
                          {{"POSTADDR1", ""},
                           {"POSTADDR2", ""},
                           {"POSTADDR3", ""},
                           {"ADDRESS1", "8 Mill Lane"},
                           {"ADDRESS2", "Renwick"}});
  // The street address has two lines, so the third place stays blank and the post code keeps its
  // fourth place.
  EXPECT_EQ(readClientOrderParty(conn, 2, QStringLiteral("KAURI")).address,
            (QStringList{"8 Mill Lane", "Renwick", "", "7201"}));
  // KAURI has a record in company 1 as well, and its email must not change when company 2 stores
  // one.
  EXPECT_EQ(rows("Cliwip", {"CLIENTCOY", "EMAILID"}),
            (QStringList{"KAURI-1|one@kauri.nz", "KAURI-2|new@kauri.nz"}));
}

// The goods of an order left stock when they were provided, and its invoice took them again
// (TPS25 330 in stock at the year's end against 210). Providing takes them once, and neither the
// invoice, its deletion nor the deletion of one of its lines moves them again.
TEST_F(ClientOrderRulesTest, ProvidedGoodsLeaveStockOnceWhateverTheInvoiceDoes) {
  df.addRow("Materials", {{"COYCODE", 2},
                          {"MATCODE", "TPS25"},
                          {"MATCODECOY", "TPS25-2"},
                          {"MATACTIVE", 1},
                          {"MATDESC", "Tile saw 250"},
                          {"MATPRICE", 125.00},
                          {"NOITEMS", 330.0}});
  // Gives stock and sold units as "NOITEMS/ITEMSOLD", read afresh on each call.
  auto saws = [] {
    const auto r = findRow("Materials", "MATCODE", "TPS25");
    return QStringLiteral("%1/%2")
        .arg(r->at("NOITEMS").toDouble())
        .arg(r->at("ITEMSOLD").toDouble());
  };
  const uint32_t order = addClientOrder("160", 0);
  // Provided in two steps, 80 and then 40, so that the edit is seen to take only its own units:
  // 330 - 80 - 40 = 210.
  const ClientOrderOutcome l = saveClientOrderLine(conn, 2, line(order, "TPS25", 120, 125, 80));
  ASSERT_EQ(l.refusal, ClientOrderRefusal::kNone);
  ASSERT_EQ(saveClientOrderLine(conn, 2, line(order, "TPS25", 120, 125, 40, l.recno)).refusal,
            ClientOrderRefusal::kNone);
  EXPECT_EQ(saws(), "210/120");

  ClientOrderInvoice v;
  v.coyCode = 2;
  v.orderNo = QStringLiteral("160");
  v.cliCode = QStringLiteral("KAURI");
  v.pricing = invoicing::LinePricing(*data::readCompany(conn, 2), false);
  v.billingDate = v.dueDate = v.today = QDate(2027, 4, 10);
  // The invoice bills 2 saws more than the order provided. That second line can be deleted by
  // itself, and if billing moved stock the count would show 208 or less.
  v.lines = {{"TPS25", "Saw", 120, 125, 0}, {"TPS25", "Saw", 2, 125, 0}};
  const ClientInvoiceOutcome out = invoiceClientOrder(conn, v);
  ASSERT_EQ(out.refusal, ClientOrderRefusal::kNone);
  EXPECT_EQ(saws(), "210/120");
  data::Query second(conn);
  // No invoice number is needed in the condition, since this test has only one invoice.
  second.setSql({QStringLiteral("SELECT RECNO FROM INVDETAIL WHERE INVLINENUM = 2")});
  second.open();
  ASSERT_FALSE(second.isEmpty());
  const auto recno = uint32_t(second.value(QStringLiteral("RECNO")).toLongLong());
  ASSERT_EQ(invoicing::deleteInvoiceLine(conn, 2, QStringLiteral("KAURI"), out.invoiceNo, recno,
                                         QDate(2027, 4, 10))
                .refusal,
            invoicing::DeleteRefusal::kNone);
  EXPECT_EQ(saws(), "210/120");
  // A line added to it in the billing window takes none either, so its deletion gives none back.
  invoicing::LineValues added;
  added.coyCode = 2;
  added.cliCode = QStringLiteral("KAURI");
  added.invoiceNo = out.invoiceNo;
  added.stockNo = QStringLiteral("TPS25");
  // Marked as a stock line and naming a real item, so only its place on an order's invoice keeps
  // it from taking a unit out of stock.
  added.stockLine = true;
  added.quantity = 1;
  added.unitPrice = added.charge = 125.0;
  // The tax contained in 125.00 at 15 percent: 125 x 15 / 115 = 16.30.
  added.gst = 16.30;
  added.today = QDate(2027, 4, 10);
  ASSERT_EQ(invoicing::saveInvoiceLine(conn, added).refusal, invoicing::LineRefusal::kNone);
  EXPECT_EQ(saws(), "210/120");
  EXPECT_EQ(booksCheck(df.path()), "");
  ASSERT_EQ(invoicing::deleteInvoice(conn, 2, QStringLiteral("KAURI"), out.invoiceNo).refusal,
            invoicing::DeleteRefusal::kNone);
  EXPECT_EQ(saws(), "210/120");
  EXPECT_EQ(booksCheck(df.path()), "");
}

// Order 132 of KAURI: 3 FLANGE at 9.20 and 1 of a code that names no item at 4.60; FLANGE has 5
// in stock.
class ClientInvoiceTest : public ClientOrderRulesTest {
 protected:
  ClientInvoiceTest() {
    addClientOrder("132", 32.20);
    addLine("132", "flange", 3, 1, 27.60);
    addLine("132", "SPECIAL", 1, 0, 4.60);
    // addLine() is not given a unit price, so NETAMT is set here to agree with the totals: 27.60 /
    // 3 = 9.20. The lines are written straight to the table, which is why 1 flange counts as
    // provided while the item's counts still stand at 5/5/0.
    updateRows("OrdDetail", "STOCKNO", "flange", {{"NETAMT", 9.20}});
    updateRows("OrdDetail", "STOCKNO", "SPECIAL",
               {{"NETAMT", 4.60}, {"LINEDESC", "Cut to measure"}});
  }
  // Call this before values(), which reads the company's record to build its pricing; settings
  // changed later would not reach an invoice already prepared.
  void setGst(bool enabled, bool exclusive, bool stockExTax) {
    updateRows("CBCntrl", "COYCODE", 2,
               {{"GSTENABLED", enabled ? 1 : 0},
                {"GSTEXCL", exclusive ? 1 : 0},
                {"USETABLE1", stockExTax ? 1 : 0}});
  }
  // The lines repeat those stored by the constructor. The run bills what is passed here and not
  // what is in OrdDetail, so a test can add a line that the order does not have.
  ClientOrderInvoice values(bool taxExempt = false) {
    ClientOrderInvoice v;
    v.coyCode = 2;
    v.orderNo = QStringLiteral("132");
    v.cliCode = QStringLiteral("KAURI");
    v.pricing = invoicing::LinePricing(*data::readCompany(conn, 2), false);
    v.taxExempt = taxExempt;
    v.billingDate = QDate(2027, 4, 10);
    v.dueDate = QDate(2027, 5, 10);
    v.desc = QStringLiteral("Invoice for order number : 132");
    v.purchaseOrder = QStringLiteral("PO-77");
    v.today = QDate(2027, 4, 10);
    v.lines = {{"flange", "Flange line", 3, 9.20, 0}, {"SPECIAL", "Cut to measure", 1, 4.60, 0}};
    return v;
  }

  ui::testing::GTestScript script;
};

TEST_F(ClientInvoiceTest, AnInclusiveRunBillsTheOrderWithoutMovingStock) {
  const ClientInvoiceOutcome out = invoiceClientOrder(conn, values());
  ASSERT_EQ(out.refusal, ClientOrderRefusal::kNone);
  EXPECT_EQ(out.invoiceNo, "881");
  // 32.20 includes 32.20 x 15 / 115 = 4.20 of tax. ACCTNO holds the order number, which ties the
  // invoice to its order.
  EXPECT_EQ(
      rows("CBInvoice", {"INVOICENO", "INVCLICOY", "CLIENTCOY", "ACCTNO", "CLIJOBNO", "STATUS",
                         "HASDETAILS", "INVAMOUNT", "INVGST", "ZERORATED", "INVDATE", "DUEDATE"}),
      QStringList{"881|881-KAURI-2|KAURI-2|132|PO-77||1|32.2|4.2|0|2027-04-10|2027-05-10"});
  // The flange line takes its description and its unit, BOX, from the item, not the "Flange line"
  // passed in. SPECIAL names no item and keeps its own description. In this table UNITCHAR holds
  // the selling price, not the buy price as on an order line.
  EXPECT_EQ(rows("InvDetail", {"INVLINENUM", "INVNUM", "STOCKNO", "LINEDESC", "LINEITEM",
                               "LINEUNITS", "UNITCHAR", "NETAMT", "LINEAMT", "LINEGST"}),
            (QStringList{"1|881|flange|Flange 50 mm|BOX|3|9.2|27.6|27.6|3.6",
                         "2|881|SPECIAL|Cut to measure|EA|1|4.6|4.6|4.6|0.6"}));
  EXPECT_EQ(rows("Debtors", {"INVOICENO", "ACCTNO", "AMOUNT", "GSTAMOUNT", "MINUSGST"}),
            QStringList{"881|132|32.2|4.2|28"});
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "CURRDUE"}), QStringList{"32.2|32.2"});
  EXPECT_EQ(flangeCounts(), "5/5/0");
  EXPECT_TRUE(clientOrderInvoiced(conn, 2, QStringLiteral("132")));
  // A second run for the same order must be refused, or the client would be billed twice.
  EXPECT_EQ(invoiceClientOrder(conn, values()).refusal, ClientOrderRefusal::kInvoiced);
  EXPECT_EQ(booksCheck(df.path()), "");

  ASSERT_EQ(
      invoicing::deleteInvoice(conn, 2, QStringLiteral("KAURI"), QStringLiteral("881")).refusal,
      invoicing::DeleteRefusal::kNone);
  // Deleting the invoice puts nothing back in stock, because billing took nothing out.
  EXPECT_EQ(flangeCounts(), "5/5/0");
  EXPECT_EQ(rowCount("Debtors"), 0);
}

// The run used to take each order line's total for a GST-inclusive charge, so with stock prices
// excluding tax an invoice lost its GST: 2 x 125.00 was billed "2.00 x 125.00 = 217.39" with
// 32.61 tax instead of 250.00 and 37.50. Each setting of the company's two tax boxes (and a
// tax-exempt run, and a company not registered) must give the lines and totals that the billing
// window gives the same lines typed into it.
TEST_F(ClientInvoiceTest, EachSettingPricesTheLinesAsTheBillingWindowDoes) {
  df.addRow("Materials", {{"COYCODE", 2},
                          {"MATCODE", "TPS25"},
                          {"MATCODECOY", "TPS25-2"},
                          {"MATACTIVE", 1},
                          {"MATDESC", "Tile saw 250"},
                          {"UNITS", "EA"},
                          {"MATPRICE", 125.00},
                          {"NOITEMS", 20.0}});
  // Sums for the second case: the saw and the flange are stock prices including tax and are taken
  // down to 108.70 and 8.00, but the 4.60 of SPECIAL is taken as it stands and tax is added. That
  // gives 250.01 + 27.60 + 5.29 = 282.90, with 32.61 + 3.60 + 0.69 = 36.90 of tax. In the third
  // case only the stock prices gain tax: 287.50 + 31.74 + 4.60 = 323.84.
  struct Case {
    const char* name;
    bool enabled, exclusive, stockExTax, exempt;
    const char* saw;     // the TPS25 line as printed, and its LINEGST
    const char* header;  // INVAMOUNT|INVGST|ZERORATED
  } cases[] = {
      {"inclusive", true, false, false, false, "2.00 x 125.00 = 250.00|32.61", "282.2|36.81|0"},
      {"exclusive", true, true, false, false, "2.00 x 108.70 = 217.40|32.61", "282.9|36.9|0"},
      {"stock ex tax, inclusive", true, false, true, false, "2.00 x 125.00 = 287.50|37.5",
       "323.84|42.24|0"},
      {"stock ex tax, exclusive", true, true, true, false, "2.00 x 125.00 = 250.00|37.5",
       "324.53|42.33|0"},
      {"tax exempt", true, true, true, true, "2.00 x 125.00 = 250.00|0", "282.2|0|1"},
      {"unregistered", false, false, true, false, "2.00 x 125.00 = 250.00|0", "282.2|0|0"},
  };
  const QStringList fields{"INVNUM",  "INVLINENUM", "STOCKNO", "LINEUNITS", "UNITCHAR",
                           "LINEAMT", "NETAMT",     "LINEGST", "LINEDISC"};
  // Cuts the invoice number off each row so that the lines of two invoices can be compared as
  // equal. The bar in the prefix keeps a number from matching a longer one that starts with it.
  auto linesOf = [&fields](const QString& invoiceNo) {
    QStringList out;
    for (const QString& r : rows("InvDetail", fields))
      if (r.startsWith(invoiceNo + u'|')) out << r.mid(invoiceNo.size() + 1);
    return out;
  };
  auto headerOf = [](const QString& invoiceNo) {
    const auto r = findRow("CBInvoice", "INVOICENO", invoiceNo);
    return QStringLiteral("%1|%2|%3")
        .arg(r->at("INVAMOUNT").toDouble())
        .arg(r->at("INVGST").toDouble())
        .arg(r->at("ZERORATED").toInt());
  };
  auto printed = [](const QString& line) {
    const QStringList f = line.split(u'|');  // INVLINENUM|STOCKNO|LINEUNITS|UNITCHAR|LINEAMT|..
    // Amounts are stored unrounded in form, such as 250, and are shown here with two decimals.
    // f[6] is LINEGST, left as stored, so the cases say 37.5 and not 37.50.
    auto money = [](const QString& v) { return QString::number(v.toDouble(), 'f', 2); };
    return money(f[2]) + " x " + money(f[3]) + " = " + money(f[4]) + u'|' + f[6];
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This has to come before values(), which reads these settings.
    setGst(c.enabled, c.exclusive, c.stockExTax);
    ClientOrderInvoice v = values(c.exempt);
    v.lines.push_back({"TPS25", "Saw", 2, 125.00, 0});
    const ClientInvoiceOutcome out = invoiceClientOrder(conn, v);
    ASSERT_EQ(out.refusal, ClientOrderRefusal::kNone);
    const QStringList ordered = linesOf(out.invoiceNo);
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(printed(ordered[2]), c.saw);
    EXPECT_EQ(headerOf(out.invoiceNo), c.header);
    // The totals handed back must be those stored; section() leaves out the ZERORATED field.
    EXPECT_EQ(QStringLiteral("%1|%2").arg(out.total).arg(out.gst),
              headerOf(out.invoiceNo).section(u'|', 0, 1));

    // The same lines typed into the billing window's line window.
    const QString billed = QString::number(invoicing::takeInvoiceNumber(conn, 2).value());
    // The header is written without amounts, so its totals can only come from the lines saved in
    // the window. ZERORATED is set here because it belongs to the invoice and not to a line.
    df.addRow("CBInvoice", {{"INVOICENO", billed},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", billed + "-KAURI-2"},
                            {"STATUS", "U"},
                            {"LINKCODE", "0-0"},
                            {"ZERORATED", c.exempt ? 1 : 0},
                            {"INVDATE", QDate(2027, 4, 10)},
                            {"DUEDATE", QDate(2027, 5, 10)}});
    for (const InvoiceSourceLine& l : v.lines) {
      // The order's prices are the items'; an exclusive company's line window offers a stock
      // price including tax less its GST content, as the user would then see it.
      const bool lessTax = c.enabled && c.exclusive && !c.stockExTax && l.stockNo != "SPECIAL";
      // For the saw 125.00 - 16.30 = 108.70, and for the flange 9.20 - 1.20 = 8.00. SPECIAL has no
      // stock price to convert, so its 4.60 is typed as it is.
      const double unit = lessTax ? l.pricePerUnit - l.pricePerUnit * 15 / 115 : l.pricePerUnit;
      // Registered anew for each line, since each line opens and closes a window of its own.
      script.expectWindow<invoicing::TCBInvoiceDetailsForm>(
          [&l, unit](invoicing::TCBInvoiceDetailsForm&, ui::Driver& d) {
            d.setText("StockCodeEdit", l.stockNo);
            d.setText("DescEdit", l.desc);
            d.setText("UnitPriceEdit", QString::number(unit, 'f', 2));
            d.setText("QtyEdit", QString::number(l.units));
            d.click("SaveBtn");
          });
      invoicing::TCBInvoiceDetailsForm line(nullptr);
      line.iCoyCode = 2;
      line.sActType = QStringLiteral("ADD");
      line.sCliCode = QStringLiteral("KAURI");
      line.today = QDate(2027, 4, 10);
      line.setInvoiceLine(billed, 0);
      ASSERT_EQ(ui::showModal(line), QDialog::Accepted);
    }
    EXPECT_EQ(ordered, linesOf(billed));
    EXPECT_EQ(headerOf(out.invoiceNo), headerOf(billed));
    // Debtors holds just two rows here, the run's and the window's, because each case deletes both
    // of its invoices at the end.
    EXPECT_EQ(rows("Debtors", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}).first(),
              rows("Debtors", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}).last());
    EXPECT_EQ(booksCheck(df.path(), {.ledgers = false}), "");  // several runs on one ledger
    // The order's invoice has to go before the next case, or the run would be refused as already
    // invoiced.
    for (const QString& n : {out.invoiceNo, billed})
      ASSERT_EQ(invoicing::deleteInvoice(conn, 2, QStringLiteral("KAURI"), n).refusal,
                invoicing::DeleteRefusal::kNone);
  }
}

TEST_F(ClientInvoiceTest, AFailedRunWritesNothingButTheNumberAndASecondRunBillsOnce) {
  data::Connection other;
  other.connect();
  // A second connection keeps the client's ledger record in edit, so the run cannot update it and
  // throws after it has already taken its invoice number.
  data::Table held(other, QStringLiteral("Cliledg"), QStringLiteral("CLIENTCOY"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("KAURI-2")));
  held.edit();
  EXPECT_THROW((void)invoiceClientOrder(conn, values()), data::Error);
  // Gives the ledger record up again, so that the second run can go through.
  held.cancel();
  // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
  EXPECT_EQ(rowCount("CBInvoice") + rowCount("InvDetail") + rowCount("Debtors"), 0);
  EXPECT_EQ(flangeCounts(), "5/5/0");
  // The number stays used although the run failed, so 881 is left as a gap and the next run bills
  // as 882.
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", 2)->at("LASTINV").toInt(), 881);

  const ClientInvoiceOutcome out = invoiceClientOrder(conn, values());
  EXPECT_EQ(out.invoiceNo, "882");
  EXPECT_EQ(rows("CBInvoice", {"INVOICENO"}), QStringList{"882"});
  EXPECT_EQ(booksCheck(df.path()), "");
}

}  // namespace
}  // namespace orders
