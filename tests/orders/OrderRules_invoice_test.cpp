/*
 * Tests the rules that turn a stock order into a supplier's invoice. One call of invoiceOrder()
 * writes a header to Creditors and a line to CBCrDet and takes the supplier's next sequence number
 * in CBSupp, and the tests read these three tables back. Refusals come as a value in the outcome
 * and a failed write as an exception, and in both cases the tables must be as they were. An order
 * can be invoiced once, so tests needing several invoices add an order for each.
 */
#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "orders/OrderRules.h"
#include "orders/order_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"

namespace orders {
namespace {

using testsupport::rows;
using testsupport::updateRows;

const QDate kReceived{2027, 3, 3};

// Order 120 of BOLTCO worth 80.50; BOLTCO's last invoice sequence number is 12. Accounts of
// company 2: 5100 stock purchases (expense, with GST), 4100 sales (income).
class InvoiceRulesTest : public ::testing::Test, protected testing::OrderData {
 protected:
  InvoiceRulesTest() {
    conn.connect();
    header = addOrder("120", "BOLTCO", 80.50);
    addLine("120", "WX45", 7, 0, 80.50);
    // Stored as text, and the next invoice takes the number after it, 13.
    updateRows("CBSupp", "SUPPCOY", "2-BOLTCO", {{"SUPTRNO", "12"}});
    addAccount("5100", "EXP", "Stock purchases");
    addAccount("4100", "INC", "Sales");
  }
  void addAccount(const char* code, const char* type, const char* descr) {
    // Both accounts are set up alike with GST, so when 4100 is refused it is its type INC that
    // counts.
    df.addRow("CBAccDet", {{"COYCODE", "2"},
                           {"ACCTCODE", code},
                           {"TYPECODE", type},
                           {"DESCR", descr},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + code},
                           {"GSTAPPLIES", 1}});
  }
  // Takes the record number of the order, not its order number. The two dates end up as ENTRYDATE
  // and DUEDATE, 2027-03-03 and 2027-03-23.
  OrderInvoiceValues values(uint32_t order, const char* number, const char* acct = "5100") const {
    return {order, QString::fromLatin1(number), QString::fromLatin1(acct), kReceived,
            kReceived.addDays(20)};
  }
  // The invoice, its line and the supplier's sequence number: what a refused or failed call must
  // leave alone.
  static QStringList state() {
    return rows("Creditors", {"INVSUPCOY", "AMOUNT"}) + rows("CBCrDet", {"INVSUPLINE"}) +
           rows("CBSupp", {"SUPPCOY", "SUPTRNO"});
  }

  data::Connection conn;
  // Record number of order 120, by which the rules find it.
  uint32_t header = 0;
};

TEST_F(InvoiceRulesTest, TheInvoiceIsAChargeOfTheOrderValueLinkedToTheOrder) {
  // The same number at another supplier, and at BOLTCO of another company, is no obstacle.
  df.addRow("Creditors", {{"SUPPCOY", "2-COBALT"},
                          {"SUPPCODE", "COBALT"},
                          {"COYCODE", "2"},
                          {"INVOICENO", "A-991"},
                          {"INVSUPCOY", "A-991-COBALT-2"}});
  // Supplier and company are both part of INVSUPCOY, so A-991-BOLTCO-3 does not clash with the
  // A-991-BOLTCO-2 about to be made.
  df.addRow("Creditors", {{"SUPPCOY", "3-BOLTCO"},
                          {"SUPPCODE", "BOLTCO"},
                          {"COYCODE", "3"},
                          {"INVOICENO", "A-991"},
                          {"INVSUPCOY", "A-991-BOLTCO-3"}});
  // The blanks around the number are dropped before keys are built from it.
  const OrderInvoiceOutcome out = invoiceOrder(conn, 2, values(header, " A-991 "));
  ASSERT_EQ(out.refusal, InvoiceRefusal::kNone);
  EXPECT_EQ(out.supTrNo, "13");
  // The new row is the last, after the two added above. Its GST is the part contained in the order
  // value: 80.50 x 15 / 115 = 10.50, which leaves 70 as MINUSGST. INVSUPLNK holds the order
  // number.
  EXPECT_EQ(rows("Creditors", {"SUPPCOY",   "SUPPCODE",  "COYCODE",  "SUPTRNO",   "INVSUPCOY",
                               "INVSUPLNK", "INVOICENO", "AMOUNT",   "BUSAMT",    "GSTAMOUNT",
                               "MINUSGST",  "TOTCREDIT", "TOTDEBIT", "AMTPAID",   "GSTCALC",
                               "HASGST",    "LINKCODE",  "DESC",     "ENTRYDATE", "DUEDATE"})
                .last(),
            "2-BOLTCO|BOLTCO|2|13|A-991-BOLTCO-2|120|A-991|80.5|80.5|10.5|70|0|0|0|0|1|0|"
            "Invoice for order:  120|2027-03-03|2027-03-23");
  // The line's key is the header's key with the line number added, and the narrative is the
  // account's description with a full stop.
  EXPECT_EQ(rows("CBCrDet", {"SUPPCOY", "SUPPCODE", "COYCODE", "LINENO", "INVSUPCOY", "INVSUPLINE",
                             "ACCTNO", "UNITS", "INVOICENO", "NARRATIVE", "GSTAMT", "BUS_AMT",
                             "TOT_AMT", "CHAR_AMT", "DOM_AMT", "HASGST", "STATUS"}),
            QStringList{"2-BOLTCO|BOLTCO|2|1|A-991-BOLTCO-2|A-991-BOLTCO-1|5100|0|A-991|"
                        "Stock purchases.|10.5|80.5|80.5|80.5|0|1|U"});
  EXPECT_EQ(rows("CBSupp", {"SUPPCOY", "SUPTRNO"}).first(), "2-BOLTCO|13");
  // The link stored in the header is what marks the order as invoiced.
  EXPECT_TRUE(orderInvoiced(conn, 2, "120"));
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(InvoiceRulesTest, GstIsInTheInvoiceOnlyWhileCompanyAndSupplierAreRegistered) {
  struct Case {
    const char* what;
    const char* order;
    int companyGst, supplierGst;
    const char* figures;  // AMOUNT|GSTAMOUNT|MINUSGST|HASGST
  } cases[] = {{"supplier not registered", "121", 1, 0, "80.5|0|80.5|0"},
               {"company not registered", "122", 0, 1, "80.5|0|80.5|0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are set in each case, so nothing carries over from the case before.
    updateRows("CBCntrl", "COYCODE", 2, {{"GSTENABLED", c.companyGst}});
    updateRows("CBSupp", "SUPPCOY", "2-BOLTCO", {{"GSTREG", c.supplierGst}});
    const uint32_t order = addOrder(c.order, "BOLTCO", 80.50);
    // The order number doubles as the invoice number, which keeps it unique for the supplier.
    ASSERT_EQ(invoiceOrder(conn, 2, values(order, c.order)).refusal, InvoiceRefusal::kNone);
    EXPECT_EQ(rows("Creditors", {"AMOUNT", "GSTAMOUNT", "MINUSGST", "HASGST"}).last(), c.figures);
  }
  // A blank sequence number counts as 0.
  updateRows("CBSupp", "SUPPCOY", "2-BOLTCO", {{"SUPTRNO", ""}});
  // Order 120 has not been invoiced in this test, so it is free for this call, and 0 + 1 gives the
  // number 1.
  EXPECT_EQ(invoiceOrder(conn, 2, values(header, "A-1")).supTrNo, "1");
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(InvoiceRulesTest, RefusedInvoicesWriteNothing) {
  df.addRow("Creditors", {{"SUPPCOY", "2-BOLTCO"},
                          {"SUPPCODE", "BOLTCO"},
                          {"COYCODE", "2"},
                          {"INVOICENO", "A-991"},
                          {"INVSUPCOY", "A-991-BOLTCO-2"}});
  const uint32_t empty = addOrder("123", "BOLTCO", 0);
  const uint32_t invoiced = addOrder("124", "BOLTCO", 5);
  // A bare header linked to order 124 is enough to make that order count as invoiced.
  df.addRow("Creditors", {{"COYCODE", "2"}, {"INVSUPLNK", "124"}, {"SUPPCODE", "BOLTCO"}});
  // Carries the same order number as company 2's order. The record exists, but the call is made
  // for company 2.
  const uint32_t otherCompany = addOrder("120", "BOLTCO", 80.50, {}, 3);
  // Taken after the last row is added, so a difference later can come only from a call under test.
  const QStringList before = state();
  // The long key is the number plus supplier and company: "INV-2027-000123" has 15 characters and
  // "-BOLTCO-2" adds 9, making 24. The number of two blanks counts as none, because it is trimmed
  // first.
  struct Case {
    const char* what;
    OrderInvoiceValues values;
    InvoiceRefusal refusal;
  } cases[] = {
      {"BOLTCO's own number", values(header, "A-991"), InvoiceRefusal::kDuplicate},
      {"no number", values(header, "  "), InvoiceRefusal::kNoInvoiceNo},
      {"a key of 24 characters", values(header, "INV-2027-000123"), InvoiceRefusal::kKeyTooLong},
      {"an income account", values(header, "B-1", "4100"), InvoiceRefusal::kBadAccount},
      {"no such account", values(header, "B-1", "9999"), InvoiceRefusal::kBadAccount},
      {"no value", values(empty, "B-1"), InvoiceRefusal::kNoAmount},
      {"already invoiced", values(invoiced, "B-1"), InvoiceRefusal::kInvoiced},
      {"another company's order", values(otherCompany, "B-1"), InvoiceRefusal::kNoOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(invoiceOrder(conn, 2, c.values).refusal, c.refusal);
    // Compared after each case, so a stray write is reported under the case that made it.
    EXPECT_EQ(state(), before);
  }
  // The lookup trims the number as invoiceOrder() does, and it matches within one supplier of one
  // company.
  EXPECT_TRUE(supplierInvoiceExists(conn, 2, "BOLTCO", " A-991"));
  EXPECT_FALSE(supplierInvoiceExists(conn, 2, "COBALT", "A-991"));
  EXPECT_FALSE(supplierInvoiceExists(conn, 3, "BOLTCO", "A-991"));
}

TEST_F(InvoiceRulesTest, AnInvoiceWhoseLineCannotBeWrittenLeavesNoHeaderAndNoNumberTaken) {
  const QStringList before = state();
  {
    // A second connection plays another user. It lives in this block so that its lock on CBCrDet
    // is released before state() reads that table again.
    data::Connection other;
    other.connect();
    data::Table lines(other, QStringLiteral("CBCrDet"));
    // Exclusive use shuts out the connection under test, so the invoice fails at its line.
    lines.setExclusive(true);
    lines.open();
    EXPECT_THROW((void)invoiceOrder(conn, 2, values(header, "A-991")), data::Error);
  }
  EXPECT_EQ(state(), before);
  // The order stays free to be invoiced on another try.
  EXPECT_FALSE(orderInvoiced(conn, 2, "120"));
}

}  // namespace
}  // namespace orders
