#include "gst/GstReturn.h"

#include <gtest/gtest.h>

#include <QVariant>

#include "common/rounding.h"
#include "data/connection.h"
#include "gst/gst_example.h"
#include "gst/gst_month.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace gst {
namespace {

using common::roundCents;
using testsupport::DataFolder;
using testsupport::FieldValues;
using namespace gst::example;

TEST(GstPeriod, NextUnfiledPeriod) {
  struct Case {
    std::optional<QDate> lastEnd;
    int months;
    QDate today, start, end;
  };
  const QDate anyDay(2030, 1, 1);
  const Case cases[] = {
      {QDate(2026, 5, 31), 1, anyDay, QDate(2026, 6, 1), QDate(2026, 6, 30)},
      {QDate(2026, 12, 31), 2, anyDay, QDate(2027, 1, 1), QDate(2027, 2, 28)},
      {QDate(2027, 8, 31), 6, anyDay, QDate(2027, 9, 1), QDate(2028, 2, 29)},
      {QDate(2027, 3, 31), 2, anyDay, QDate(2027, 4, 1), QDate(2027, 5, 31)},
      {QDate(2027, 11, 30), 2, anyDay, QDate(2027, 12, 1), QDate(2028, 1, 31)},
      {QDate(2027, 11, 30), 1, anyDay, QDate(2027, 12, 1), QDate(2027, 12, 31)},
      {QDate(2027, 6, 30), 6, anyDay, QDate(2027, 7, 1), QDate(2027, 12, 31)},
      {std::nullopt, 1, QDate(2026, 7, 15), QDate(2026, 6, 1), QDate(2026, 6, 30)},
      {std::nullopt, 2, QDate(2026, 7, 15), QDate(2026, 5, 1), QDate(2026, 6, 30)},
      {std::nullopt, 1, QDate(2026, 1, 3), QDate(2025, 12, 1), QDate(2025, 12, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
    const GstPeriod p = nextPeriod(c.lastEnd, c.months, c.today);
    EXPECT_EQ(p.start, c.start);
    EXPECT_EQ(p.end, c.end);
  }
  // A start typed mid-month keeps its day; only the end follows.
  EXPECT_EQ(periodEnd(QDate(2026, 6, 15), 1), QDate(2026, 6, 30));
  EXPECT_EQ(periodEnd(QDate(2027, 8, 10), 6), QDate(2028, 1, 31));
}

// The due date was the end plus 28 days: a period ending 30 November was proposed 28 December
// (the IRD's is 15 January), one ending 31 March 28 April (the IRD's 7 May).
TEST(GstPeriod, DueDatesAreTheIrds) {
  const std::pair<QDate, QDate> cases[] = {
      {QDate(2025, 11, 30), QDate(2026, 1, 15)}, {QDate(2026, 3, 31), QDate(2026, 5, 7)},
      {QDate(2026, 6, 30), QDate(2026, 7, 28)},  {QDate(2027, 1, 31), QDate(2027, 2, 28)},
      {QDate(2026, 12, 31), QDate(2027, 1, 28)}, {QDate(2026, 9, 30), QDate(2026, 10, 28)},
      {QDate(2028, 1, 31), QDate(2028, 2, 28)},  {QDate(2026, 11, 15), QDate(2027, 1, 15)},
  };
  for (const auto& [end, due] : cases) {
    SCOPED_TRACE(end.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(dueDate(end), due);
  }
}

TEST(GstPeriod, LastFiledReturnIsTheCompanysLastRow) {
  DataFolder df;
  data::Connection conn;
  conn.connect();
  EXPECT_EQ(lastFiledEnd(conn, 3), std::nullopt);
  df.addRow("CBGst",
            {{"COYNO", 3}, {"GSTBEGDATE", QDate(2026, 4, 1)}, {"GSTENDDATE", QDate(2026, 4, 30)}});
  df.addRow("CBGst",
            {{"COYNO", 3}, {"GSTBEGDATE", QDate(2026, 5, 1)}, {"GSTENDDATE", QDate(2026, 5, 31)}});
  df.addRow("CBGst",
            {{"COYNO", 4}, {"GSTBEGDATE", QDate(2026, 6, 1)}, {"GSTENDDATE", QDate(2026, 6, 30)}});
  EXPECT_EQ(lastFiledEnd(conn, 3), QDate(2026, 5, 31));
  // A last row without its end date does not hide the returns filed before it.
  df.addRow("CBGst", {{"COYNO", 3}, {"GSTBEGDATE", QDate(2026, 6, 1)}});
  EXPECT_EQ(lastFiledEnd(conn, 3), QDate(2026, 5, 31));
}

using BoxRow = std::array<double, 11>;  // boxes 5 to 15

void expectBoxes(const Boxes& got, const BoxRow& want) {
  for (int n = 5; n <= 15; ++n) EXPECT_DOUBLE_EQ(got[n], want[size_t(n - 5)]) << "box " << n;
}

// The worked example (gst_example.h) with box 9 of 4.00 and a manual adjustment of 2.40.
//  P: box 5 = the unlocked SALES lines 172.50 + 1035.00 + 126.50 + 400.00 (zero-rated) = 1734.00,
//     box 8 their GST 22.50 + 135.00 + 16.50 = 174.00; box 11 = STAT 287.50 + 34.50 = 322.00 /
//     42.00; box 13 = the business GST of VEH (30 % private): 10.50 as the split line stores it
//     + 11.25 x 70 % = 7.88, and 2.40 typed: 20.78.
//  I: sales are the invoices 2070.00 + 600.00 (zero-rated; the credit coupon is none), the client
//     debit note 57.50, the supplier refund 40.25 and credit note 17.25, and the cash sales no
//     invoice stands behind, 172.50 + 126.50 (the receipt lines are their invoices' receipts):
//     3084.00 / 270.00 + 7.50 + 5.25 + 2.25 + 22.50 + 16.50 = 324.00. Purchases are the charges
//     805.00 and 138.00 x 70 % = 96.60 (the one without GST claims nothing), the write-off 63.25,
//     the open supplier debit note 23.00, the client credit note 92.00 and the STAT lines paid
//     without a charge 322.00: 1401.85 / 105.00 + 12.60 + 8.25 + 3.00 + 12.00 + 42.00 = 182.85;
//     box 13 = the split charge's 63.00 + VEH's 18.38 + 2.40 = 83.78. Box 9 counts as typed (it
//     was put back to 0.00 on "I").
//  H: sales as on "I" without the supplier credit note: 3066.75 / 321.75; purchases as paid,
//     with the client credit note and the write-off: 322.00 + 92.00 + 63.25 = 477.25 / 62.25;
//     box 13 as on "P".
TEST(GstReturn, WorkedExampleOnEachBasis) {
  struct Case {
    const char* basis;
    BoxRow boxes;
  };
  const Case cases[] = {
      {"P", {1734.00, 400.00, 1334.00, 174.00, 4.00, 178.00, 322.00, 42.00, 20.78, 62.78, 115.22}},
      {"I",
       {3084.00, 600.00, 2484.00, 324.00, 4.00, 328.00, 1401.85, 182.85, 83.78, 266.63, 61.37}},
      {"H", {3066.75, 600.00, 2466.75, 321.75, 4.00, 325.75, 477.25, 62.25, 20.78, 83.03, 242.72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.basis);
    DataFolder df;
    buildExample(df, c.basis);
    data::Connection conn;
    conn.connect();
    const ReturnFigures r = calculateReturn(conn, {3, {kJune, kJuneEnd}, 4.0, 2.40});
    EXPECT_EQ(r.basis, QLatin1Char(c.basis[0]));
    expectBoxes(r.boxes, c.boxes);
  }
}

// A month of books (gst_month.h) on each basis; every amount is GST-inclusive at 15 %, so each
// box 8 and 12 is 3/23 of box 7 and 11, which checks the sums below.
//  P counts money as it moves: received a, b, c, d, h, k, l less client C1's refund i:
//     230 + 115 + 500 + 800 + 200 - 115 + 46 + 345 = 2121.00, zero-rated c and d 1300.00, GST
//     30 + 15 + 26.09 - 15 + 6 + 45 = 107.09; paid e, f, j and the journal's debit g:
//     575 + 1150 + 460 + 46 = 2231.00 / 75 + 150 + 60 + 6 = 291.00.
//  I counts supplies as invoiced: invoices 800 (zero-rated) + 575 + 345, the supplier refund k
//     46 and the supplier credit note 92, and the sales no invoice stands behind a, b and c
//     (the receipts d, h, l and the refund i are not supplies): 2703.00, zero-rated 800 + 500 =
//     1300.00, GST 75 + 45 + 6 + 12 + 30 + 15 = 183.00; purchases as invoiced: charge K-900 920,
//     the credit note issued to C1 115, and what was paid without a charge: e, f and g:
//     920 + 115 + 575 + 1150 + 46 = 2806.00 / 120 + 15 + 75 + 150 + 6 = 366.00 (j settles K-900).
//  H: sales as on "I" but for the supplier credit note: 2611.00 / 171.00; purchases as paid (e,
//     f, g, j) with the credit note issued: 2231 + 115 = 2346.00 / 291 + 15 = 306.00.
TEST(GstReturn, AMonthOfBooksCountsEverySupplyAndPurchaseOnceOnEachBasis) {
  struct Case {
    const char* basis;
    BoxRow boxes;
  };
  const Case cases[] = {
      {"P", {2121.00, 1300.00, 821.00, 107.09, 0, 107.09, 2231.00, 291.00, 0, 291.00, -183.91}},
      {"I", {2703.00, 1300.00, 1403.00, 183.00, 0, 183.00, 2806.00, 366.00, 0, 366.00, -183.00}},
      {"H", {2611.00, 1300.00, 1311.00, 171.00, 0, 171.00, 2346.00, 306.00, 0, 306.00, -135.00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.basis);
    DataFolder df;
    month::buildMonth(df, c.basis);
    data::Connection conn;
    conn.connect();
    expectBoxes(calculateReturn(conn, {5, {month::kJuly, month::kJulyEnd}, 0, 0}).boxes, c.boxes);

    // Output tax is due on the whole supply: a private percent on the income account that another
    // program left there changes nothing.
    testsupport::updateRows("CBAccDet", "ACCTCODE", "SALES", {{"ALLOCPER", 10}});
    expectBoxes(calculateReturn(conn, {5, {month::kJuly, month::kJulyEnd}, 0, 0}).boxes, c.boxes);
  }
}

// Hybrid basis: a supplier's note is settled through the payment, which is what boxes 11 and 12
// count, and a supplier's cash refund counts once, through the payments journal.
TEST(GstReturn, HybridCountsSupplierNotesOnlyThroughThePaymentAndARefundOnce) {
  DataFolder df;
  month::buildMonth(df, "H");
  data::Connection conn;
  conn.connect();
  const GstPeriod july{month::kJuly, month::kJulyEnd};
  const Boxes before = calculateReturn(conn, {5, july, 0, 0}).boxes;
  // A further credit note and a debit note on K-900, its payment j unchanged: no box moves.
  for (const char* crdr : {"CR", "DR"})
    df.addRow("CBNotes", {{"COYCODE", "5"},
                          {"SUPPCODE", "SUPP"},
                          {"CRDR", crdr},
                          {"CRDRAMOUNT", 23.00},
                          {"GSTAMT", 3.00},
                          {"CRDR_DATE", QDate(2026, 7, 26)}});
  // The refund's cash line written open (on payments basis, before the basis changed).
  testsupport::updateRows("CBActTr", "SRCHCODE", "SUPP-SALES-K-900-14", {{"GSTCALC", 0}});
  expectBoxes(calculateReturn(conn, {5, july, 0, 0}).boxes,
              {before[5], before[6], before[7], before[8], before[9], before[10], before[11],
               before[12], before[13], before[14], before[15]});
  // The payment reduced by the credit note: boxes 11 and 12 follow the payment alone.
  testsupport::updateRows("CBActTr", "SRCHCODE", "0-STOCK-303-1",
                          {{"AMOUNT", 368.00}, {"GSTAMT", 48.00}});
  const Boxes after = calculateReturn(conn, {5, july, 0, 0}).boxes;
  EXPECT_DOUBLE_EQ(after[11], before[11] - 92.00);
  EXPECT_DOUBLE_EQ(after[12], before[12] - 12.00);
  EXPECT_DOUBLE_EQ(after[5], before[5]);
  EXPECT_DOUBLE_EQ(after[8], before[8]);
}

// On invoice basis a payment line counts only when it settles no supplier invoice, however the
// line was written: the statement import writes every line open, and a line written on another
// basis stays as it was.
TEST(GstReturn, InvoiceBasisKnowsAPaymentOfASupplierInvoiceByItsChequeLine) {
  DataFolder df;
  month::buildMonth(df, "I");
  data::Connection conn;
  conn.connect();
  const GstPeriod july{month::kJuly, month::kJulyEnd};
  const Boxes before = calculateReturn(conn, {5, july, 0, 0}).boxes;
  testsupport::updateRows("CBActTr", "SRCHCODE", "0-STOCK-303-1",
                          {{"GSTCALC", 0}, {"REASON", "CHEQU"}});
  EXPECT_DOUBLE_EQ(calculateReturn(conn, {5, july, 0, 0}).boxes[11], before[11]);
  // Without the invoice on its cheque line it is a purchase paid, and counts.
  testsupport::updateRows("CBChqDet", "CHEQUENO", "303", {{"INVSUPCOY", ""}});
  EXPECT_DOUBLE_EQ(calculateReturn(conn, {5, july, 0, 0}).boxes[11], before[11] + 460.00);
}

TEST(GstReturn, LinesAgainstTheirAccountsTypeAndWholeStoredLinesOfSharedAccounts) {
  DataFolder df;
  buildExample(df, "P");
  // As the recurring run and the bank register store them: BUSAMT = AMOUNT.
  addCash(df, {"STAT", QDate(2026, 6, 21), 103.50, 13.50, 103.50, "AP", "I"});
  addCash(df, {"SALES", QDate(2026, 6, 22), 28.75, 3.75, 28.75, "AP", "E"});
  addCash(df, {"VEH", QDate(2026, 6, 23), 57.50, 7.50, 57.50, ""});
  // A client refund paid by cheque on the income account is money out.
  addCash(df, {"SALES", QDate(2026, 6, 24), 11.50, 1.50, 0, "CHQ", "I"});
  data::Connection conn;
  conn.connect();
  const ReturnFigures r = calculateReturn(conn, {3, {kJune, kJuneEnd}, 4.0, 2.40});
  expectBoxes(r.boxes, {1693.75, 400.00, 1293.75, 168.75, 4.00, 172.75, 218.50, 28.50, 26.03, 54.53,
                        118.22});
}

TEST(GstReturn, EmptyPeriodAndBoxArithmetic) {
  DataFolder df;
  buildExample(df, "P");
  data::Connection conn;
  conn.connect();
  const ReturnFigures r =
      calculateReturn(conn, {3, {QDate(2026, 8, 1), QDate(2026, 8, 31)}, 0, 7.00});
  expectBoxes(r.boxes, {0, 0, 0, 0, 0, 0, 0, 0, 7.00, 7.00, -7.00});

  // Box 15 is box 10 less box 14 even when box 14 is negative; box 8 and 12 need a box 7 and 11.
  Sources s;
  s[Source::kCashIncome] = {0, 90.00};
  s[Source::kCashExpenses] = {0, 5.00};
  s[Source::kCashExpenseAdjustments] = {0, -20.00};
  expectBoxes(boxesFrom(s, u'P', 0, 0), {0, 0, 0, 0, 0, 0, 0, 0, -20.00, -20.00, 20.00});
  s[Source::kCashIncome].amount = 690.00;
  expectBoxes(boxesFrom(s, u'P', 0, 0),
              {690.00, 0, 690.00, 90.00, 0, 90.00, 0, 0, -20.00, -20.00, 110.00});
  // A typed box 9 and manual adjustment count on every basis.
  for (const QChar basis : {u'P', u'I', u'H'}) {
    const Boxes b = boxesFrom(s, basis, 9.00, 4.00);
    EXPECT_DOUBLE_EQ(b[9], 9.00);
    EXPECT_DOUBLE_EQ(b[10], roundCents(b[8] + 9.00));
    EXPECT_DOUBLE_EQ(b[13], roundCents(boxesFrom(s, basis, 0, 0)[13] + 4.00));
  }
}

}  // namespace
}  // namespace gst
