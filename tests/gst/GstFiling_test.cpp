#include "gst/GstFiling.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "gst/gst_example.h"
#include "gst/gst_month.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace gst {
namespace {

using namespace gst::example;
using testsupport::rowCount;
using testsupport::rows;

class GstFilingTest : public ::testing::Test {
 protected:
  GstFilingTest() {
    buildExample(df, "P");
    // Stored in the company-code form of FULLCODE, as some writers store it.
    df.addRow("CBActTr", {{"COYCODE", "3"},
                          {"ACCTCODE", "STAT"},
                          {"FULLCODE", "3-STAT"},
                          {"TRANDATE", QDate(2026, 6, 17)},
                          {"AMOUNT", 23.00},
                          {"GSTAMT", 3.00},
                          {"TRANTYPE", "E"},
                          {"HASGST", 1}});
    conn.connect();
  }

  // The return as calculated for `period` and shown unchanged.
  FilingInput calculated(const GstPeriod& period = {kJune, kJuneEnd}, double box9 = 4.0) {
    const ReturnFigures r = calculateReturn(conn, {3, period, box9, 2.40});
    return {3, period, r.boxes, period, r.sources};
  }

  DataFolder df;
  data::Connection conn;
};

TEST_F(GstFilingTest, LocksTheLinesThePaymentsBasisCountedAndStoresTheReturnAsShown) {
  FilingInput in = calculated();
  in.boxes[12] = 41.00;  // an overtyped box is stored as shown
  ASSERT_EQ(fileReturn(conn, in).refusal, FilingRefusal::kNone);

  EXPECT_EQ(rows("CBGst", {"COYNO", "GSTBEGDATE", "GSTENDDATE", "INCOME", "ZERORATED", "TOTSALES",
                           "INCOMEGST", "SALEADJGST", "GSTCOLLECT", "PUREXP", "EXPGST", "CREDADJ",
                           "GSTCREDIT", "GSTAMOUNT", "REFUND"}),
            QStringList{"3|2026-06-01|2026-06-30|1734|400|1334|174|4|178|345|41|20.78|65.78|"
                        "112.22|0"});
  // Counted rows of GST accounts, whatever their FULLCODE form; not HOME's, not July's, and the
  // row already locked keeps its old date.
  EXPECT_EQ(
      rows("CBActTr", {"ACCTCODE", "FULLCODE", "TRANDATE", "GSTCALC", "GSTDATE"}),
      (QStringList{"SALES|0-SALES|2026-06-01|1|2026-06-30", "SALES|0-SALES|2026-06-05|1|2026-06-30",
                   "SALES|0-SALES|2026-06-10|1|2026-06-30", "SALES|0-SALES|2026-06-20|1|2026-06-30",
                   "STAT|0-STAT|2026-06-30|1|2026-06-30", "STAT|0-STAT|2026-06-11|1|2026-06-30",
                   "VEH|0-VEH|2026-06-03|1|2026-06-30", "VEH|0-VEH|2026-06-25|1|2026-06-30",
                   "SALES|0-SALES|2026-06-08|1|", "STAT|0-STAT|2026-07-01|0|",
                   "HOME|0-HOME|2026-06-09|0|", "STAT|3-STAT|2026-06-17|1|2026-06-30"}));
  // Payments basis counts none of the invoices, notes, write-offs and charges: they stay open.
  EXPECT_EQ(rows("CBInvoice", {"GSTCALC"}), (QStringList{"0", "0", "0"}));
  EXPECT_EQ(rows("CBNotes", {"GSTCALC"}), (QStringList{"0", "0", "0", "0", "1"}));
  EXPECT_EQ(rows("Writeoff", {"GSTCALC"}) + rows("Creditors", {"GSTCALC"}),
            (QStringList{"0", "0", "0", "0", "0"}));

  // The filed rows are gone from the period; the next return is July's.
  const ReturnFigures again = calculateReturn(conn, {3, {kJune, kJuneEnd}, 0, 0});
  for (int box : {5, 6, 7, 8, 11, 12}) EXPECT_EQ(again.boxes[box], 0) << "box " << box;
  const GstPeriod next = nextPeriod(lastFiledEnd(conn, 3), 1, QDate(2026, 8, 3));
  EXPECT_EQ(next.start, QDate(2026, 7, 1));
  EXPECT_EQ(next.end, QDate(2026, 7, 31));
  EXPECT_TRUE(overlapsFiledReturn(conn, 3, {QDate(2026, 6, 30), QDate(2026, 7, 31)}));
  EXPECT_FALSE(overlapsFiledReturn(conn, 3, next));
  EXPECT_FALSE(overlapsFiledReturn(conn, 4, {kJune, kJuneEnd}));
}

TEST_F(GstFilingTest, RefundIsSetUnlessBox15IsAboveZero) {
  const std::pair<double, int> cases[] = {{0.01, 0}, {0.00, 1}, {-3.00, 1}, {0.004, 1}};
  for (const auto& [box15, refund] : cases) EXPECT_EQ(refundFlag(box15), refund) << box15;
  // An empty period files too.
  const GstPeriod august{QDate(2026, 8, 1), QDate(2026, 8, 31)};
  ASSERT_EQ(fileReturn(conn, calculated(august, 0)).refusal, FilingRefusal::kNone);
  EXPECT_EQ(rows("CBGst", {"GSTBEGDATE", "CREDADJ", "GSTAMOUNT", "REFUND"}),
            QStringList{"2026-08-01|2.4|-2.4|1"});
}

TEST_F(GstFilingTest, WritesNothingWhenAStepFailsOrTheReturnIsStale) {
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTTYPE", "I"}});
  const auto lockState = [] {
    return rows("CBInvoice", {"GSTCALC"}) + rows("Creditors", {"GSTCALC"}) +
           rows("CBNotes", {"GSTCALC"}) + rows("CBActTr", {"GSTCALC"});
  };
  const QStringList before = lockState();

  {  // A client invoice another user holds: the cash journal locked before it is undone too.
    data::Connection other;
    other.connect();
    data::Table held(other, QStringLiteral("CBInvoice"));
    held.open();
    held.edit();
    const FilingOutcome out = fileReturn(conn, calculated());
    held.cancel();
    EXPECT_EQ(out.refusal, FilingRefusal::kInvoices);
    EXPECT_FALSE(out.reason.isEmpty());
  }
  {  // A cash-journal row held: the step names its account.
    data::Connection other;
    other.connect();
    data::Table held(other, QStringLiteral("CBActTr"));
    held.open();
    held.edit();
    const FilingOutcome out = fileReturn(conn, calculated());
    held.cancel();
    EXPECT_EQ(out.refusal, FilingRefusal::kCashJournal);
    EXPECT_EQ(out.acctCode, "SALES");
  }
  {  // Dates changed since the calculation.
    FilingInput in = calculated();
    in.period.end = QDate(2026, 7, 31);
    EXPECT_EQ(fileReturn(conn, in).refusal, FilingRefusal::kChangedSinceCalculation);
  }
  {  // The end before the start.
    FilingInput in = calculated({kJuneEnd, kJune});
    EXPECT_EQ(fileReturn(conn, in).refusal, FilingRefusal::kEndBeforeStart);
  }
  {  // A row added by another user after the calculation.
    const FilingInput in = calculated();
    addCash(df, {"STAT", QDate(2026, 6, 29), 46.00, 6.00, 0});
    EXPECT_EQ(fileReturn(conn, in).refusal, FilingRefusal::kChangedSinceCalculation);
  }
  EXPECT_EQ(rowCount("CBGst"), 0);
  EXPECT_EQ(lockState(), before + QStringList{"0"});
}

// Filing on each basis locks exactly what that return counted, so a recalculation of the period
// shows nothing left, and every row the basis did not count stays open for the return that does.
TEST(GstFilingMonth, LocksOnlyTheRowsTheReturnOfItsBasisCounted) {
  const QString counted = QStringLiteral("1|2026-07-31"), before = QStringLiteral("1|"),
                open = QStringLiteral("0|");
  struct Case {
    const char* basis;
    // Cash lines a to l as gst_month.h adds them (the journal's DRAW side after g).
    std::vector<QString> cash;
    QStringList invoices, notes, charges, receipts, chequeLines, headers;
  };
  const Case cases[] = {
      // Payments basis counts every line with GST, and with each receipt line its receipt, with
      // each payment line its cheque line and payment.
      {"P",
       {counted, counted, counted, counted, counted, counted, counted, open, counted, counted,
        counted, counted, counted},
       {"0", "0", "0"},
       {"0", "0"},
       {"0"},
       {"1", "1", "1", "1"},
       {"1", "1", "1"},
       {"1", "0", "1"}},
      // Invoice basis: the sales no invoice stands behind (a, b, c) and the purchases no charge
      // stands behind (e, f, g); receipts d and l, refund i stay open; h, j and k were written
      // locked. The supplier refund counts through the payments journal.
      {"I",
       {counted, counted, counted, open, counted, counted, counted, open, before, open, before,
        before, open},
       {"1", "1", "1"},
       {"1", "1"},
       {"1"},
       {"0", "0", "0", "1"},
       {"1", "0", "0"},
       {"1", "0", "0"}},
      // Hybrid: sales as on invoice basis, purchases as paid (j too); the supplier's credit note
      // and charge count in no box and stay open.
      {"H",
       {counted, counted, counted, open, counted, counted, counted, open, before, open, counted,
        before, open},
       {"1", "1", "1"},
       {"1", "0"},
       {"0"},
       {"0", "0", "0", "1"},
       {"1", "0", "1"},
       {"1", "0", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.basis);
    testsupport::DataFolder df;
    month::buildMonth(df, c.basis);
    // A payment header of amount 0 stays open; its line locks as its cash line does.
    testsupport::updateRows("CBChhdr", "TRANNUM", 302, {{"AMOUNT", 0.0}});
    data::Connection conn;
    conn.connect();
    const GstPeriod july{month::kJuly, month::kJulyEnd};
    const ReturnFigures r = calculateReturn(conn, {5, july, 0, 0});
    ASSERT_EQ(fileReturn(conn, {5, july, r.boxes, july, r.sources}).refusal, FilingRefusal::kNone);

    const Boxes again = calculateReturn(conn, {5, july, 0, 0}).boxes;
    for (int box = 5; box <= 15; ++box) EXPECT_EQ(again[box], 0) << "box " << box;
    EXPECT_EQ(rows("CBActTr", {"GSTCALC", "GSTDATE"}), QStringList(c.cash.begin(), c.cash.end()));
    EXPECT_EQ(rows("CBInvoice", {"GSTCALC"}), c.invoices);
    EXPECT_EQ(rows("CBNotes", {"GSTCALC"}), c.notes);
    EXPECT_EQ(rows("Creditors", {"GSTCALC"}), c.charges);
    EXPECT_EQ(rows("Tranjou", {"GSTCALC"}), c.receipts);
    EXPECT_EQ(rows("CBChqDet", {"GSTCALC"}), c.chequeLines);
    EXPECT_EQ(rows("CBChhdr", {"GSTCALC"}), c.headers);
    // The month is rows as each writer leaves them, not whole postings: invoices without lines
    // or debtor rows, payments without bank transactions.
    EXPECT_EQ(testsupport::booksCheck(df.path(), {.lines = false,
                                                  .numbers = false,
                                                  .debtors = false,
                                                  .settlements = false,
                                                  .ledgers = false,
                                                  .payments = false}),
              "");
  }
}

}  // namespace
}  // namespace gst
