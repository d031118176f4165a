/*
 * Tests deleting one line of an invoice and deleting the whole invoice, with the stock, ledger,
 * job, debtor and text-file changes that go with each. The fixture writes one job invoice with two
 * lines; removeLine and removeInvoice run the deletion, and the tests then compare tables and INI
 * files with expected values. Where a refusal or failure must leave things as they were, state()
 * taken before is compared with state() after. Each test ends with booksCheck, with the families
 * switched off whose totals the test data sets by hand.
 */
#include "invoicing/InvoiceDeletion.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/ini_file.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace invoicing {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;

// The ledger and the job carry totals billed before invoice 4410.
const testsupport::BooksFamilies kCarriedLedger{.ledgers = false};

// Company 2 with GST-inclusive prices; job invoice 4410 of KAURI, posted at 169.00, with a stock
// line of 3 units (69.00 incl. 9.00 GST) on line 3 and a general line on line 4.
class InvoiceDeletionTest : public ::testing::Test {
 protected:
  InvoiceDeletionTest() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"LASTINV", 4410}});
    df.addRow("CBInvoice", {{"INVOICENO", "4410"},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", "4410-KAURI-2"},
                            {"CLIJOBNO", "J7"},
                            {"CLIJOBCOY", "J7-2"},
                            {"STATUS", "U"},
                            {"LINKCODE", "0-0"},
                            {"HASDETAILS", 1},
                            {"INVAMOUNT", 169.0},
                            {"INVGST", 22.04}});
    df.addRow("Debtors", {{"INVOICENO", 4410},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"INVCLILNK", "4410-KAURI-2"},
                          {"COYCODE", "2"},
                          {"AMOUNT", 169.0},
                          {"GSTAMOUNT", 22.04}});
    df.addRow("Cliledg", {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"YTDBILLED", 500.0}});
    df.addRow(
        "cliJobs",
        {{"CLIENTCOY", "KAURI-2"}, {"JOBNO", "J7"}, {"YTDBILLED", 300.0}, {"TOTALBILL", 400.0}});
    df.addRow("CBInvCon", {{"COYCODE", 2}, {"CLICODE", "KAURI"}, {"INVNUM", "4410"}});
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", "WX45"},
                            {"MATCODECOY", "WX45-2"},
                            {"BARCODE", "9400"},
                            {"MATDESC", "Tap washer"},
                            {"NOITEMS", 7.0},
                            {"ITEMSOLD", 3.0}});
    // The order of these two calls fixes the record numbers that lineRecno works out.
    addLine(3, "9400", 3, 69.0, 9.0);  // by its bar code
    addLine(4, "", 1, 100.0, 13.04);
    writeIni("InvTxt2.ini", "[4410]\r\n3=Side gate\r\n4=Back door\r\n");
    writeIni("InvComments.ini", "[4410]\r\nComment=Thanks\r\n[77]\r\nComment=Quote\r\n");
    writeIni("TempAddr.ini", "[4410-2]\r\nStreet=1 Rata St\r\n");
  }
  void addLine(int no, const char* code, double units, double amt, double gst) {
    df.addRow("InvDetail", {{"INVLINENUM", no},
                            {"INVNUM", "4410"},
                            {"CLICODE", "KAURI"},
                            {"INVCLICOY", "4410-KAURI-2"},
                            {"COYCODE", 2},
                            {"STOCKNO", QString::fromLatin1(code)},
                            {"LINEUNITS", units},
                            {"LINEAMT", amt},
                            {"LINEGST", gst}});
  }
  void writeIni(const char* name, const char* text) {
    std::ofstream(df.path() / name, std::ios::binary) << text;
  }
  common::IniFile ini(const char* name) { return common::IniFile(df.path() / name); }
  // Lines 3 and 4 are records 1 and 2.
  static uint32_t lineRecno(int no) { return uint32_t(no - 2); }
  // Connects anew for each deletion, so a row that another connection is editing is locked against
  // it.
  DeleteOutcome removeLine(uint32_t recno) {
    data::Connection conn;
    conn.connect();
    return deleteInvoiceLine(conn, 2, QStringLiteral("KAURI"), QStringLiteral("4410"), recno);
  }
  DeleteOutcome removeInvoice() {
    data::Connection conn;
    conn.connect();
    return deleteInvoice(conn, 2, QStringLiteral("KAURI"), QStringLiteral("4410"));
  }
  // Header totals, line numbers, stock counts and debtor amount in one string, at the start
  // "169|22.04 / 3 4 / 7|3 / 169". The client ledger, the job and the text files are not in it and
  // need checks of their own.
  static QString state() {
    return rows("CBInvoice", {"INVAMOUNT", "INVGST"}).join(u' ') + " / " +
           rows("InvDetail", {"INVLINENUM"}).join(u' ') + " / " +
           rows("Materials", {"NOITEMS", "ITEMSOLD"}).join(u' ') + " / " +
           rows("Debtors", {"AMOUNT"}).join(u' ');
  }

  testsupport::DataFolder df;
};

TEST_F(InvoiceDeletionTest, ALineGivesBackItsStockTotalsAndTextAndPostsTheLowerTotal) {
  const DeleteOutcome out = removeLine(lineRecno(3));
  EXPECT_EQ(out.refusal, DeleteRefusal::kNone);
  EXPECT_EQ(out.total, 100.0);
  EXPECT_EQ(out.gst, 13.04);
  EXPECT_TRUE(out.itemsCode.isEmpty());
  EXPECT_EQ(state(), "100|13.04 / 4 / 10|0 / 100");
  // The client and the job owe the invoice as it now stands.
  EXPECT_EQ(rows("Debtors", {"GSTAMOUNT", "MINUSGST"}), QStringList{"13.04|86.96"});
  // The billed sums fall by the 69.00 removed (500 - 69 = 431, 300 - 69 = 231, 400 - 69 = 331),
  // while CURRDUE takes the new invoice total.
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "CURRDUE"}), QStringList{"431|100"});
  EXPECT_EQ(rows("cliJobs", {"YTDBILLED", "TOTALBILL", "CURRDUE"}), QStringList{"231|331|100"});
  EXPECT_FALSE(ini("InvTxt2.ini").hasKey(u"4410", u"3"));
  EXPECT_EQ(ini("InvTxt2.ini").readString(u"4410", u"4"), "Back door");

  // With GST-exclusive prices the line's GST comes off the total as well.
  updateRows("CBCntrl", "COYCODE", 2, {{"GSTEXCL", 1}});
  updateRows("CBInvoice", "INVOICENO", "4410", {{"INVAMOUNT", 200.0}, {"INVGST", 20.0}});
  updateRows("InvDetail", "INVLINENUM", 4, {{"LINEAMT", 100.0}, {"LINEGST", 15.0}});
  ASSERT_EQ(removeLine(lineRecno(4)).refusal, DeleteRefusal::kNone);
  EXPECT_EQ(rows("CBInvoice", {"INVAMOUNT", "INVGST", "HASDETAILS"}), QStringList{"85|5|1"});
  // The exclusive case sets the totals by hand.
  EXPECT_EQ(testsupport::booksCheck(df.path(), {.lines = false, .ledgers = false}), "");
}

TEST_F(InvoiceDeletionTest, LineRefusalsChangeNothing) {
  const QString before = state();
  updateRows("CBInvoice", "INVOICENO", "4410", {{"STATUS", "B"}});
  EXPECT_EQ(removeLine(lineRecno(3)).refusal, DeleteRefusal::kBilled);
  updateRows("CBInvoice", "INVOICENO", "4410", {{"STATUS", ""}, {"GSTCALC", 1}});
  EXPECT_EQ(removeLine(lineRecno(3)).refusal, DeleteRefusal::kGstLocked);
  // GSTCALC is still 1 here, so a record number of 0 is refused ahead of the GST lock.
  EXPECT_EQ(removeLine(0).refusal, DeleteRefusal::kNoLines);
  EXPECT_EQ(state(), before);

  // An item another connection holds keeps the line whole.
  updateRows("CBInvoice", "INVOICENO", "4410", {{"GSTCALC", 0}});
  data::Connection other;
  other.connect();
  data::Table items(other, QStringLiteral("Materials"), QStringLiteral("MATCODE"));
  items.open();
  ASSERT_TRUE(items.seek(QStringLiteral("WX45")));
  // The open edit holds the item's row. The deletion must answer this with a refusal, not an
  // exception, and leave the line, totals and text in place.
  items.edit();
  EXPECT_EQ(removeLine(lineRecno(3)).refusal, DeleteRefusal::kInventory);
  items.cancel();
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(ini("InvTxt2.ini").hasKey(u"4410", u"3"));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

TEST_F(InvoiceDeletionTest, AnItemWithIndividualItemsAsksWhichComeBack) {
  updateRows("Materials", "MATCODE", "WX45", {{"HASITEMS", 1}});
  // The result carries what the caller needs to ask about the units: the code as the line holds it
  // (the bar code, not WX45), the item's description and the line's units. For an item without
  // HASITEMS the code is empty.
  const DeleteOutcome out = removeLine(lineRecno(3));
  EXPECT_EQ(out.itemsCode, "9400");
  EXPECT_EQ(out.itemsDesc, "Tap washer");
  EXPECT_EQ(out.itemsUnits, 3.0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

TEST_F(InvoiceDeletionTest, InvoiceRefusalsComeInOrder) {
  data::Connection conn;
  conn.connect();
  auto refusal = [&] { return invoiceDeleteRefusal(conn, 2, "KAURI", "4410"); };
  // All four obstacles are set at once and then taken away one by one, so each answer shows which
  // check comes next: coupon, payments, project ledger, GST lock.
  updateRows("CBInvoice", "INVOICENO", "4410",
             {{"STATUS", "C"}, {"LINKCODE", "JC"}, {"GSTCALC", 1}});
  updateRows("Debtors", "INVOICENO", 4410, {{"AMTPAID", 20.0}});
  EXPECT_EQ(refusal(), DeleteRefusal::kCoupon);
  updateRows("CBInvoice", "INVOICENO", "4410", {{"STATUS", "U"}});
  EXPECT_EQ(refusal(), DeleteRefusal::kHasPayments);
  // Payments count by their sum: 20.00 paid and -20.00 refunded make 0, so the next reason is
  // given.
  updateRows("Debtors", "INVOICENO", 4410, {{"AMTPAID", 20.0}, {"REFUND", -20.0}});
  EXPECT_EQ(refusal(), DeleteRefusal::kProjectLedger) << "receipts reversed to 0";
  updateRows("CBInvoice", "INVOICENO", "4410", {{"LINKCODE", "0-0"}});
  EXPECT_EQ(refusal(), DeleteRefusal::kGstLocked);
  updateRows("CBInvoice", "INVOICENO", "4410", {{"GSTCALC", 0}});
  EXPECT_EQ(refusal(), DeleteRefusal::kNone);
  EXPECT_EQ(invoiceDeleteRefusal(conn, 2, "KAURI", "4499"), DeleteRefusal::kNothing);
  EXPECT_EQ(deleteInvoice(conn, 2, "KAURI", "4499").refusal, DeleteRefusal::kNothing);
  // Payments are set on the debtor row by hand.
  EXPECT_EQ(testsupport::booksCheck(df.path(), {.settlements = false, .ledgers = false}), "");
}

TEST_F(InvoiceDeletionTest, AnInvoiceGoesWithItsLinesStockTextsCommentAndPosting) {
  ASSERT_EQ(removeInvoice().refusal, DeleteRefusal::kNone);
  EXPECT_EQ(rowCount("CBInvoice"), 0);
  EXPECT_EQ(rowCount("InvDetail"), 0);
  EXPECT_EQ(rowCount("Debtors"), 0);
  EXPECT_EQ(rows("Materials", {"NOITEMS", "ITEMSOLD"}), QStringList{"10|0"});
  // The whole 169.00 comes off: 500 - 169 = 331, 300 - 169 = 131 and 400 - 169 = 231.
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED"}), QStringList{"331"});
  EXPECT_EQ(rows("cliJobs", {"YTDBILLED", "TOTALBILL"}), QStringList{"131|231"});
  EXPECT_FALSE(ini("InvTxt2.ini").hasKey(u"4410", u"3"));
  EXPECT_FALSE(ini("InvTxt2.ini").hasKey(u"4410", u"4"));
  // Only the section of 4410 goes; section 77 of the same file must stay.
  EXPECT_FALSE(ini("InvComments.ini").hasSection(u"4410"));
  EXPECT_EQ(ini("InvComments.ini").readString(u"77", u"Comment"), "Quote");
  EXPECT_EQ(rowCount("CBInvCon"), 1);
  EXPECT_EQ(ini("TempAddr.ini").readString(u"4410-2", u"Street"), "1 Rata St");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

TEST_F(InvoiceDeletionTest, ADebtorRowLockedElsewhereDeletesNothing) {
  const QString before = state();
  data::Connection other;
  other.connect();
  data::Table debtors(other, QStringLiteral("Debtors"), QStringLiteral("INVOICENO"));
  debtors.open();
  ASSERT_TRUE(debtors.seek(4410));
  // With the debtor row held, the deletion must throw and leave both tables and text files as they
  // were. A text removed before the table changes were certain would be lost here while its
  // invoice stayed.
  debtors.edit();
  EXPECT_THROW((void)removeInvoice(), data::Error);
  debtors.cancel();
  EXPECT_EQ(state(), before);
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED"}), QStringList{"500"});
  EXPECT_TRUE(ini("InvTxt2.ini").hasKey(u"4410", u"3"));
  EXPECT_TRUE(ini("InvComments.ini").hasSection(u"4410"));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

}  // namespace
}  // namespace invoicing
