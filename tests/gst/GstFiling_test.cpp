#include "gst/GstFiling.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "gst/gst_example.h"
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
    df.addRow("CBChhdr",
              {{"COYCODE", "3"}, {"CHEQUENO", "501"}, {"CHQDATE", kJuneEnd}, {"AMOUNT", 287.50}});
    df.addRow("CBChhdr", {{"COYCODE", "3"}, {"CHEQUENO", "502"}, {"CHQDATE", QDate(2026, 6, 26)}});
    for (const char* no : {"501", "502"})
      df.addRow("CBChqDet", {{"COYCODE", 3}, {"CHEQUENO", no}, {"CHQDATE", QDate(2026, 6, 26)}});
    conn.connect();
  }

  // The return as calculated for `period` and shown unchanged.
  FilingInput calculated(const GstPeriod& period = {kJune, kJuneEnd}, double box9 = 4.0) {
    const ReturnFigures r = calculateReturn(conn, {3, period, box9, 2.40});
    return {3, period, r.boxes, period, r.sources};
  }

  static QStringList gstCalc(const char* table, const char* key) {
    return rows(QString::fromLatin1(table), {QString::fromLatin1(key), "GSTCALC"});
  }

  DataFolder df;
  data::Connection conn;
};

TEST_F(GstFilingTest, LocksThePeriodInEveryTableAndStoresTheReturn) {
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
  EXPECT_EQ(rows("CBInvoice", {"STATUS", "GSTCALC"}), (QStringList{"U|1", "|1", "C|0"}));
  EXPECT_EQ(rows("CBNotes", {"GSTCALC"}), (QStringList{"1", "1", "1", "1", "1"}));
  EXPECT_EQ(rows("Tranjou", {"GSTCALC"}), (QStringList{"1", "1"}));
  EXPECT_EQ(rows("Writeoff", {"GSTCALC"}), QStringList{"1"});
  EXPECT_EQ(rows("Creditors", {"GSTCALC"}), (QStringList{"1", "1", "1", "1"}));
  EXPECT_EQ(gstCalc("CBChhdr", "CHEQUENO"), (QStringList{"501|1", "502|0"}))
      << "a header of amount 0 stays open";
  EXPECT_EQ(gstCalc("CBChqDet", "CHEQUENO"), (QStringList{"501|1", "502|1"}));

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
  const auto lockState = [] {
    return rows("CBActTr", {"GSTCALC"}) + rows("CBInvoice", {"GSTCALC"}) +
           rows("Creditors", {"GSTCALC"}) + rows("CBChhdr", {"GSTCALC"});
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

}  // namespace
}  // namespace gst
