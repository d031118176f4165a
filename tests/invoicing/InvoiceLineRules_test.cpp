/*
 * Tests saving invoice lines through saveInvoiceLine, and the item and price lookups that go with
 * it. The save tests build a LineValues with line(), save it, and compare the stored row, the
 * stock from counts() and the header and debtor amounts from totals() with expected strings. A
 * save without a record number adds a line; putting the returned recno into the same values makes
 * the next save an edit. Totals start from 100.00 with 13.04 GST, and each item from 10 on hand.
 * The job tests reuse the fixture for labour and plant lines.
 */
#include "invoicing/InvoiceLineRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace invoicing {
namespace {

using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;

// Passed in as today, so the expected ENTRYDATE does not depend on the clock.
const QDate kLineDay{2027, 3, 3};

// The header carries 100.00 of lines another program wrote.
const testsupport::BooksFamilies kEarlierLines{.lines = false};

class InvoiceLineRulesTest : public ::testing::Test {
 protected:
  InvoiceLineRulesTest() {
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
                            {"STATUS", "U"},
                            {"LINKCODE", "0-0"},
                            {"INVAMOUNT", 100.0},
                            {"INVGST", 13.04},
                            {"DUEDATE", QDate(2027, 4, 20)}});
    df.addRow("Debtors", {{"INVOICENO", 4410},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"INVCLILNK", "4410-KAURI-2"},
                          {"COYCODE", "2"},
                          {"AMOUNT", 100.0},
                          {"GSTAMOUNT", 13.04}});
    for (const char* code : {"WX45", "A", "B", "X", "Y"}) item(code, 10);
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", "PK"},
                            {"MATCODECOY", "PK-2"},
                            {"SUBGROUP", "PACKAGE"},
                            {"MATPRICE", 40.0},
                            {"NOITEMS", 10.0}});
    // One PK holds 3 of A and 1 of B, so 2 packages take 6 and 2.
    component("A", 3);
    component("B", 1);
  }
  // The bar code is 94 plus the code, so a test can name Y as 94Y too.
  void item(const char* code, double onHand) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", c},
                            {"MATCODECOY", c + "-2"},
                            {"BARCODE", "94" + c},
                            {"MATPRICE", 34.50},
                            {"MATACTIVE", 1},
                            {"NOITEMS", onHand}});
  }
  void component(const char* code, double units) {
    df.addRow("StkItems", {{"COYCODE", 2},
                           {"STKCODE", "PK"},
                           {"ITEMCOY", "PACKAGE"},
                           {"ITEMCODE", QString::fromLatin1(code)},
                           {"ITEMSTKD", units},
                           {"SOLD", 7}});
  }
  // Charge and GST are passed in ready worked out; nothing here derives them from quantity and
  // price. A code makes it a stock line, an empty code a general one. No record number is set, so
  // saving the result as it stands adds a line.
  static LineValues line(const char* code, double quantity, double unitPrice, double charge,
                         double gst) {
    LineValues v;
    v.coyCode = 2;
    v.cliCode = QStringLiteral("KAURI");
    v.invoiceNo = QStringLiteral("4410");
    v.desc = QStringLiteral("Tap washer");
    v.stockNo = QString::fromLatin1(code);
    v.stockLine = !v.stockNo.isEmpty();
    v.quantity = quantity;
    v.unitPrice = unitPrice;
    v.charge = charge;
    v.gst = gst;
    v.today = kLineDay;
    return v;
  }
  LineOutcome save(const LineValues& v) {
    data::Connection conn;
    conn.connect();
    return saveInvoiceLine(conn, v);
  }
  // NOITEMS/ITEMSOLD of the items, in record order.
  static QString counts() {
    return rows("Materials", {"MATCODE", "NOITEMS", "ITEMSOLD"}).join(u' ');
  }
  // Header and debtor row stand side by side, so a change that reached just one of them shows.
  static QString totals() {
    return rows("CBInvoice", {"INVAMOUNT", "INVGST", "HASDETAILS"}).join(u' ') + " / " +
           rows("Debtors", {"AMOUNT", "GSTAMOUNT", "ENTRYDATE"}).join(u' ');
  }

  testsupport::DataFolder df;
};

TEST_F(InvoiceLineRulesTest, ANewStockLineIsStoredWithItsCountsTotalsAndDebtorRowInOneSave) {
  // Totals become 100 + 69 = 169 and 13.04 + 9 = 22.04, and stock 10 - 2 = 8. The typed code finds
  // WX45 despite its blank and lower case.
  const LineOutcome out = save(line(" wx45", 2, 34.50, 69.00, 9.00));
  EXPECT_EQ(out.refusal, LineRefusal::kNone);
  EXPECT_TRUE(out.inventoryUpdated);
  EXPECT_EQ(rows("InvDetail",
                 {"INVLINENUM", "INVNUM", "CLICODE", "INVCLICOY", "COYCODE", "STOCKNO", "LINEUNITS",
                  "UNITCHAR", "LINEAMT", "NETAMT", "LINEGST", "LINEDISC", "LINEDESC"}),
            QStringList{"1|4410|KAURI|4410-KAURI-2|2|wx45|2|34.5|69|69|9|0|Tap washer"});
  // The code is stored as typed, leading blank included; rows() shows it trimmed, so the raw field
  // is read here.
  EXPECT_EQ(findRow("InvDetail", "INVLINENUM", 1)->at("STOCKNO").toString(), " wx45");
  EXPECT_EQ(totals(), "169|22.04|1 / 169|22.04|2027-03-03");
  EXPECT_EQ(findRow("Materials", "MATCODE", "WX45")->at("NOITEMS").toDouble(), 8);
  EXPECT_EQ(findRow("Materials", "MATCODE", "WX45")->at("ITEMSOLD").toDouble(), 2);

  // The next line takes the last one's number + 1, gaps and all.
  testsupport::updateRows("InvDetail", "INVLINENUM", 1, {{"INVLINENUM", 6}});
  auto general = line("", 1, 5.00, 5.00, 0.65);
  general.backOrder = true;
  ASSERT_EQ(save(general).refusal, LineRefusal::kNone);
  EXPECT_EQ(rows("InvDetail", {"INVLINENUM", "STOCKNO", "LINEDESC"}).last(),
            "7||Tap washer. On back order");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

TEST_F(InvoiceLineRulesTest, StockCountsFollowNewEditedPackageAndMovedLines) {
  const QString start = counts();
  EXPECT_EQ(start, "WX45|10|0 A|10|0 B|10|0 X|10|0 Y|10|0 PK|10|0");
  const LineOutcome added = save(line("WX45", 4, 34.50, 138.00, 18.00));
  EXPECT_EQ(counts(), "WX45|6|4 A|10|0 B|10|0 X|10|0 Y|10|0 PK|10|0");
  auto edit = line("WX45", 7, 34.50, 241.50, 31.50);
  edit.lineRecno = added.recno;
  // Only the difference moves: going from 4 to 7 takes 3 more (6 - 3 = 3 on hand, 4 + 3 = 7 sold),
  // and going from 7 to 2 below gives 5 back (3 + 5 = 8).
  ASSERT_EQ(save(edit).refusal, LineRefusal::kNone);
  EXPECT_EQ(counts(), "WX45|3|7 A|10|0 B|10|0 X|10|0 Y|10|0 PK|10|0");
  edit.quantity = 2;
  edit.charge = 69.00;
  ASSERT_EQ(save(edit).refusal, LineRefusal::kNone);
  EXPECT_EQ(counts(), "WX45|8|2 A|10|0 B|10|0 X|10|0 Y|10|0 PK|10|0");

  // A package moves its components by their units, also when only the quantity is edited.
  auto package = line("pk", 2, 40.00, 80.00, 10.43);
  package.lineRecno = save(package).recno;
  // Two packages take 2 x 3 = 6 of A, 2 x 1 = 2 of B and 2 of PK itself.
  EXPECT_EQ(counts(), "WX45|8|2 A|4|6 B|8|2 X|10|0 Y|10|0 PK|8|2");
  package.quantity = 3;
  package.charge = 120.00;
  ASSERT_EQ(save(package).refusal, LineRefusal::kNone);
  EXPECT_EQ(counts(), "WX45|8|2 A|1|9 B|7|3 X|10|0 Y|10|0 PK|7|3");

  // A line moved to another item gives its quantity back to the first; counts go below zero.
  auto moved = line("X", 2, 34.50, 69.00, 9.00);
  // The right side runs first, so this save still has no record number and adds the line; the next
  // save edits it.
  moved.lineRecno = save(moved).recno;
  moved.stockNo = QStringLiteral("94Y");  // Y by its bar code
  moved.quantity = 12;
  moved.charge = 414.00;
  ASSERT_EQ(save(moved).refusal, LineRefusal::kNone);
  // X is back at 10|0, and Y goes to 10 - 12 = -2, which does not stop the save.
  EXPECT_EQ(counts(), "WX45|8|2 A|1|9 B|7|3 X|10|0 Y|-2|12 PK|7|3");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

TEST_F(InvoiceLineRulesTest, ExclusiveCreditLineAndItsEditMoveTotalsByGrossAmount) {
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTEXCL", 1}});
  auto credit = line("", -2, 24.00, -48.00, -7.20);
  // The line counts with its GST, -48.00 - 7.20 = -55.20, so 100 becomes 44.80 and the GST 13.04 -
  // 7.20 = 5.84. The minus sits in the quantity and the amounts; UNITCHAR stays 24.
  credit.lineRecno = save(credit).recno;
  EXPECT_EQ(rows("InvDetail", {"LINEAMT", "NETAMT", "LINEGST", "UNITCHAR"}),
            QStringList{"-48|-48|-7.2|24"});
  EXPECT_EQ(totals(), "44.8|5.84|1 / 44.8|5.84|2027-03-03");

  auto general = line("", 1, 24.00, 24.00, 3.60);
  general.lineRecno = save(general).recno;
  EXPECT_EQ(totals(), "72.4|9.44|1 / 72.4|9.44|2027-03-03");
  general.quantity = -1;
  general.charge = -24.00;
  general.gst = -3.60;
  // The old 27.60 comes off and the new -27.60 goes on: 72.40 - 55.20 = 17.20.
  ASSERT_EQ(save(general).refusal, LineRefusal::kNone);
  EXPECT_EQ(totals(), "17.2|2.24|1 / 17.2|2.24|2027-03-03");

  // Stock prices without tax in an exclusive company: the charge is without GST, as stored.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"USETABLE1", 1}});
  // GST still goes on top in the total: 17.20 + 60.00 + 9.00 = 86.20.
  ASSERT_EQ(save(line("X", 2, 30.00, 60.00, 9.00)).refusal, LineRefusal::kNone);
  EXPECT_EQ(rows("InvDetail", {"LINEAMT", "LINEGST", "UNITCHAR"}).last(), "60|9|30");
  EXPECT_EQ(totals(), "86.2|11.24|1 / 86.2|11.24|2027-03-03");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

TEST_F(InvoiceLineRulesTest, RefusalsAndAnInvoiceWithPaymentsTakeNoCountOrTotal) {
  const QString before = totals() + counts();
  EXPECT_EQ(save(line("WX45", 1, 0, 0, 0)).refusal, LineRefusal::kNoCharge);
  auto other = line("WX45", 1, 34.50, 34.50, 4.50);
  other.invoiceNo = QStringLiteral("4499");
  EXPECT_EQ(save(other).refusal, LineRefusal::kNoInvoice);
  EXPECT_EQ(rowCount("InvDetail"), 0);
  EXPECT_EQ(totals() + counts(), before);

  auto stored = line("WX45", 1, 34.50, 34.50, 4.50);
  stored.lineRecno = save(stored).recno;
  const QString afterLine = totals() + counts();
  // The flag comes from the caller; the invoice row is not changed to match. The description is
  // then saved, but the new quantity 5 and charge 172.50 are dropped without a refusal.
  stored.billed = true;
  stored.desc = QStringLiteral("Paid for");
  stored.quantity = 5;
  stored.charge = 172.50;
  ASSERT_EQ(save(stored).refusal, LineRefusal::kNone);
  EXPECT_EQ(rows("InvDetail", {"LINEDESC", "LINEUNITS"}), QStringList{"Paid for|1"});
  EXPECT_EQ(totals() + counts(), afterLine);

  testsupport::updateRows("CBInvoice", "INVOICENO", "4410", {{"GSTCALC", 1}});
  EXPECT_EQ(save(line("WX45", 1, 34.50, 34.50, 4.50)).refusal, LineRefusal::kGstLocked);
  EXPECT_EQ(rowCount("InvDetail"), 1);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

TEST_F(InvoiceLineRulesTest, AnItemGoneAtSaveStillSavesTheLineButSaysSo) {
  // No item has this code. The line, header and debtor row are written all the same (100 + 34.50 =
  // 134.50), and inventoryUpdated tells the caller that no count moved.
  const LineOutcome out = save(line("GONE", 1, 34.50, 34.50, 4.50));
  EXPECT_EQ(out.refusal, LineRefusal::kNone);
  EXPECT_FALSE(out.inventoryUpdated);
  EXPECT_EQ(rows("InvDetail", {"STOCKNO", "LINEAMT"}), QStringList{"GONE|34.5"});
  EXPECT_EQ(totals(), "134.5|17.54|1 / 134.5|17.54|2027-03-03");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

TEST_F(InvoiceLineRulesTest, AMaterialsRowLockedElsewhereWritesNothingAtAll) {
  const QString before = totals() + counts();
  data::Connection other;
  other.connect();
  data::Table items(other, QStringLiteral("Materials"), QStringLiteral("MATCODE"));
  items.open();
  // B is held as a component of PK, not as the item on the line. Unlike a missing item, a locked
  // one throws, and the whole save must come to nothing; otherwise PK and A could move without B,
  // or a line be stored with no matching stock.
  ASSERT_TRUE(items.seek(QStringLiteral("B")));
  items.edit();
  EXPECT_THROW((void)save(line("PK", 1, 40.00, 40.00, 5.22)), data::Error);
  items.cancel();
  EXPECT_EQ(rowCount("InvDetail"), 0);
  EXPECT_EQ(totals() + counts(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

TEST_F(InvoiceLineRulesTest, LookUpsFindItemsByCodeOrBarCodeAndTheirBreaks) {
  data::Connection conn;
  conn.connect();
  // A code must match whole: wx4 does not find WX45.
  EXPECT_FALSE(findLineItem(conn, 2, "wx4"));
  EXPECT_EQ(findLineItem(conn, 2, " wx45 ")->matCode, "WX45");
  EXPECT_EQ(findLineItem(conn, 2, "94wx45")->matCode, "WX45");
  EXPECT_FALSE(findLineItem(conn, 3, "WX45"));
  // A price-list load keeps the code as the list spells it.
  df.addRow("Materials", {{"COYCODE", 2}, {"MATCODE", "ab123456"}, {"MATCODECOY", "AB123456-2"}});
  // The result carries MATCODE as stored, not the text searched for.
  EXPECT_EQ(findLineItem(conn, 2, "AB123456")->matCode, "ab123456");
  const auto pk = findLineItem(conn, 2, "PK");
  // Counts the component rows A and B, not their 3 + 1 units.
  EXPECT_EQ(componentCount(conn, 2, *pk), 2);
  EXPECT_FALSE(priceBreaksInUse(conn));
  df.addRow(
      "VOLTAROSPL",
      {{"COYCODE", 2}, {"PRODCODE", "WX45"}, {"PRICE1", 8.0}, {"BREAK1", 5}, {"PRICE2", 7.25}});
  EXPECT_TRUE(priceBreaksInUse(conn));
  const auto breaks = findPriceBreaks(conn, 2, "wx45");
  ASSERT_TRUE(breaks);
  // BREAK1 goes with PRICE2: the price at index 1 applies from 5 units, while index 0 starts at 1
  // unit, as the q20 row below shows.
  EXPECT_EQ(breaks->caption(1), "5 + : 7.25");
  EXPECT_FALSE(findPriceBreaks(conn, 2, "A"));
  // A load keeps the code as the list spells it; the other company's row is not this one's.
  df.addRow("VOLTAROSPL", {{"COYCODE", 3}, {"PRODCODE", "Q20"}, {"PRICE1", 1.0}});
  EXPECT_FALSE(findPriceBreaks(conn, 2, "Q20"));
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "q20"}, {"PRICE1", 6.5}});
  EXPECT_EQ(findPriceBreaks(conn, 2, "Q20")->caption(0), "1 + : 6.50");
  // The row is addressed by its record number. The leading blank is kept in the field, and the
  // trailing one is gone when it is read back.
  EXPECT_TRUE(storeItemBarCode(conn, pk->recno, QStringLiteral(" 9400 ")));
  EXPECT_EQ(findRow("Materials", "MATCODE", "PK")->at("BARCODE").toString(), " 9400");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

}  // namespace
}  // namespace invoicing

namespace invoicing {
namespace {

// Job invoice 4410 of job J7; employee code WX45 is also an item's code, which must not move.
class JobLineRulesTest : public InvoiceLineRulesTest {
 protected:
  // 3 units at 90.00 less 20 % make 270.00 x 0.8 = 216.00, the charge the tests pass. line() turns
  // stockLine on for any code, so it has to be turned off after that call.
  static LineValues labour(double charge, double gst) {
    LineValues v = line("WX45", 3, 0, charge, gst);
    v.kind = LineKind::kLabour;
    v.stockLine = false;
    v.jobNo = QStringLiteral("J7");
    v.unitOfMeasure = QStringLiteral("Hr");
    v.discount = 20;
    v.unitChar = 90.00;
    return v;
  }
};

TEST_F(JobLineRulesTest, ALabourLineStoresItsKindJobAndRateAndMovesNoStock) {
  const QString stock = counts();
  const LineOutcome out = save(labour(216.00, 28.17));
  ASSERT_EQ(out.refusal, LineRefusal::kNone);
  // NETAMT is 0 on a labour line, where a stock line holds its charge. The totals still move by
  // the full amount: 100 + 216 = 316 and 13.04 + 28.17 = 41.21.
  EXPECT_EQ(rows("InvDetail", {"DETTYPE", "LINEITEM", "STOCKNO", "UNITCHAR", "NETAMT", "LINEAMT",
                               "LINEGST", "LINEDISC", "LINEUNITS", "CLIJOBNO", "CLIJOBCOY"}),
            QStringList{"E|Hr|WX45|90|0|216|28.17|20|3|J7|J7-2"});
  EXPECT_EQ(totals(), "316|41.21|1 / 316|41.21|2027-03-03");
  EXPECT_EQ(counts(), stock);

  // The description alone edited: amounts and the stored rate stay.
  auto edit = labour(216.00, 28.17);
  edit.lineRecno = out.recno;
  // No rate passed means that the stored one is kept. The row is set to 135 by hand before the
  // save, so keeping it can be told from writing 90 again.
  edit.unitChar.reset();
  edit.desc = QStringLiteral("Overtime at the back");
  testsupport::updateRows("InvDetail", "DETTYPE", "E", {{"UNITCHAR", 135.0}});
  ASSERT_EQ(save(edit).refusal, LineRefusal::kNone);
  EXPECT_EQ(rows("InvDetail", {"UNITCHAR", "LINEAMT", "LINEDESC"}),
            QStringList{"135|216|Overtime at the back"});
  EXPECT_EQ(totals(), "316|41.21|1 / 316|41.21|2027-03-03");
  EXPECT_EQ(counts(), stock);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

TEST_F(JobLineRulesTest, ExclusiveLabourAndAnEditedPlantLineMoveTheTotalsAsGeneralLines) {
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTEXCL", 1}});
  // GST goes on top here: 216.00 + 32.40 = 248.40, so 100 becomes 348.40.
  ASSERT_EQ(save(labour(216.00, 32.40)).refusal, LineRefusal::kNone);
  EXPECT_EQ(totals(), "348.4|45.44|1 / 348.4|45.44|2027-03-03");

  // Switched back before the plant line, whose 40.00 already includes its 5.22: 348.40 + 40.00 =
  // 388.40.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTEXCL", 0}});
  LineValues plant = line("DIGGER", 2, 0, 40.00, 5.22);
  plant.kind = LineKind::kPlant;
  plant.stockLine = false;
  plant.unitOfMeasure = QStringLiteral("Hire");
  plant.unitChar = 20.00;
  plant.lineRecno = save(plant).recno;
  const QString before = rows("CBInvoice", {"INVAMOUNT", "INVGST"}).join(u' ');
  EXPECT_EQ(before, "388.4|50.66");
  plant.quantity = 5;
  plant.charge = 100.00;
  plant.gst = 13.04;
  // The edit moves the totals by the difference: 100.00 - 40.00 = 60.00 on the amount and 13.04 -
  // 5.22 = 7.82 on the GST.
  ASSERT_EQ(save(plant).refusal, LineRefusal::kNone);
  EXPECT_EQ(rows("CBInvoice", {"INVAMOUNT", "INVGST"}), QStringList{"448.4|58.48"});
  EXPECT_EQ(rows("InvDetail", {"DETTYPE", "LINEITEM", "UNITCHAR", "LINEAMT"}).last(),
            "P|Hire|20|100");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kEarlierLines), "");
}

}  // namespace
}  // namespace invoicing
