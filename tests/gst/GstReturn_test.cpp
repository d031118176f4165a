#include "gst/GstReturn.h"

#include <gtest/gtest.h>

#include <QVariant>

#include "data/connection.h"
#include "gst/gst_example.h"
#include "support/data_folder.h"

namespace gst {
namespace {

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
  EXPECT_EQ(dueDate(QDate(2026, 6, 30)), QDate(2026, 7, 28));
  EXPECT_EQ(dueDate(QDate(2027, 1, 31)), QDate(2027, 2, 28));
  // A start typed mid-month keeps its day; only the end follows.
  EXPECT_EQ(periodEnd(QDate(2026, 6, 15), 1), QDate(2026, 6, 30));
  EXPECT_EQ(periodEnd(QDate(2027, 8, 10), 6), QDate(2028, 1, 31));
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

TEST(GstReturn, WorkedExampleOnEachBasis) {
  struct Case {
    const char* basis;
    BoxRow boxes;
  };
  const Case cases[] = {
      {"P", {1734.00, 400.00, 1334.00, 174.00, 4.00, 178.00, 322.00, 42.00, 20.78, 62.78, 115.22}},
      {"I",
       {2785.00, 600.00, 2185.00, 285.00, 0.00, 285.00, 1079.85, 140.85, 65.40, 206.25, 78.75}},
      {"H", {2785.00, 600.00, 2185.00, 285.00, 4.00, 289.00, 477.25, 62.25, 20.78, 83.03, 205.97}},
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
  EXPECT_EQ(boxesFrom(s, u'I', 9.00, 0)[9], 0);
}

}  // namespace
}  // namespace gst
