#include "gst/GstReturn.h"

#include <gtest/gtest.h>

#include <QVariant>

#include "data/connection.h"
#include "support/data_folder.h"

namespace gst {
namespace {

using testsupport::DataFolder;
using testsupport::FieldValues;

const QDate kJune(2026, 6, 1);
const QDate kJuneEnd(2026, 6, 30);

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
}

// The worked example: company 3 at 15 %, June 2026.
void addAccount(DataFolder& df, const char* code, const char* type, int allocPer) {
  df.addRow("CBAccDet", {{"COYCODE", "3"},
                         {"ACCTCODE", code},
                         {"LINKCODE", "0"},
                         {"FULLCODE", QStringLiteral("0-") + QLatin1String(code)},
                         {"TYPECODE", type},
                         {"DOMESTIC", allocPer > 0 ? 1 : 0},
                         {"ALLOCPER", allocPer},
                         {"GSTAPPLIES", 1}});
}

struct CashLine {
  const char* acct;
  QDate date;
  double amount, gst, busAmt;
  const char* reason = "";
  const char* tranType = nullptr;  // the account's type unless given
  int hasGst = 1, zeroRated = 0, gstCalc = 0;
};

void addCash(DataFolder& df, const CashLine& l) {
  const bool income = QLatin1String(l.acct) == u"SALES";
  df.addRow("CBActTr", {{"COYCODE", "3"},
                        {"ACCTCODE", l.acct},
                        {"FULLCODE", QStringLiteral("0-") + QLatin1String(l.acct)},
                        {"TRANDATE", l.date},
                        {"AMOUNT", l.amount},
                        {"GSTAMT", l.gst},
                        {"BUSAMT", l.busAmt},
                        {"REASON", l.reason},
                        {"TRANTYPE", l.tranType ? l.tranType : (income ? "I" : "E")},
                        {"HASGST", l.hasGst},
                        {"ZERORATED", l.zeroRated},
                        {"GSTCALC", l.gstCalc}});
}

void addCharge(DataFolder& df, const char* key, const char* acct, double amount, double busAmt,
               double gst, int hasGst = 1) {
  df.addRow("Creditors", {{"COYCODE", "3"},
                          {"INVSUPCOY", key},
                          {"ENTRYDATE", QDate(2026, 6, 12)},
                          {"AMOUNT", amount},
                          {"BUSAMT", busAmt},
                          {"GSTAMOUNT", gst},
                          {"HASGST", hasGst}});
  df.addRow("CBCrDet", {{"COYCODE", 3},
                        {"INVSUPCOY", key},
                        {"ACCTNO", acct},
                        {"TOT_AMT", amount},
                        {"BUS_AMT", busAmt},
                        {"GSTAMT", gst}});
}

void addNote(DataFolder& df, bool client, const char* crdr, double amount, double gst,
             int gstCalc = 0) {
  df.addRow("CBNotes", {{"COYCODE", "3"},
                        {client ? "CLICODE" : "SUPPCODE", client ? "C1" : "S1"},
                        {"CRDR", crdr},
                        {"CRDRAMOUNT", amount},
                        {"GSTAMT", gst},
                        {"CRDR_DATE", QDate(2026, 6, 14)},
                        {"GSTCALC", gstCalc}});
}

void buildExample(DataFolder& df, const char* basis) {
  df.addRow("CBCntrl", {{"COYCODE", 3},
                        {"BUSNAME", "Hill Farm"},
                        {"GSTPERCENT", 15.0},
                        {"GSTPERIOD", 1},
                        {"GSTTYPE", basis}});
  addAccount(df, "SALES", "INC", 0);
  addAccount(df, "STAT", "EXP", 0);
  addAccount(df, "VEH", "EXP", 30);
  addAccount(df, "HOME", "EXP", 100);
  addCash(df, {"SALES", QDate(2026, 6, 1), 172.50, 22.50, 0, "CSH"});
  addCash(df, {"SALES", QDate(2026, 6, 5), 1035.00, 135.00, 0, "PAY"});
  addCash(df, {"SALES", QDate(2026, 6, 10), 126.50, 16.50, 0});
  addCash(df, {"SALES", QDate(2026, 6, 20), 400.00, 0, 0, "PAY", nullptr, 0, 1});
  addCash(df, {"STAT", kJuneEnd, 287.50, 37.50, 0, "CHQ"});
  addCash(df, {"STAT", QDate(2026, 6, 11), 34.50, 4.50, 0});
  addCash(df, {"VEH", QDate(2026, 6, 3), 115.00, 10.50, 80.50, "AP"});
  addCash(df, {"VEH", QDate(2026, 6, 25), 86.25, 11.25, 0, "CHQ"});
  // Never counted: locked, outside the period, wholly private.
  addCash(df, {"SALES", QDate(2026, 6, 8), 230.00, 30.00, 0, "CSH", nullptr, 1, 0, 1});
  addCash(df, {"STAT", QDate(2026, 7, 1), 115.00, 15.00, 0});
  addCash(df, {"HOME", QDate(2026, 6, 9), 50.00, 6.52, 0});

  df.addRow("CBInvoice", {{"COYCODE", "3"},
                          {"INVDATE", QDate(2026, 6, 4)},
                          {"INVAMOUNT", 2070.00},
                          {"INVGST", 270.00},
                          {"STATUS", "U"}});
  df.addRow("CBInvoice", {{"COYCODE", "3"},
                          {"INVDATE", QDate(2026, 6, 6)},
                          {"INVAMOUNT", 600.00},
                          {"INVGST", 0.0},
                          {"STATUS", ""},
                          {"ZERORATED", 1}});
  df.addRow("CBInvoice", {{"COYCODE", "3"},
                          {"INVDATE", QDate(2026, 6, 7)},
                          {"INVAMOUNT", 115.00},
                          {"INVGST", 15.00},
                          {"STATUS", "C"}});
  addNote(df, true, "DR", 57.50, 7.50);
  addNote(df, true, "CR", 92.00, 12.00);
  addNote(df, false, "DR", 23.00, 3.00);
  addNote(df, false, "CR", 17.25, 2.25);
  addNote(df, false, "DR", 46.00, 6.00, 1);
  df.addRow("Tranjou", {{"COYCODE", "3"},
                        {"SUPPCOY", "S1-3"},
                        {"PAYEE", "S"},
                        {"PAY_DATE", QDate(2026, 6, 16)},
                        {"AMOUNT", 40.25},
                        {"GSTAMT", 5.25}});
  // A client receipt of the payments journal is no supplier refund.
  df.addRow("Tranjou", {{"COYCODE", "3"},
                        {"CLICODE", "C1"},
                        {"PAYEE", "C"},
                        {"PAY_DATE", QDate(2026, 6, 16)},
                        {"AMOUNT", 1035.00},
                        {"GSTAMT", 135.00}});
  df.addRow("Writeoff", {{"COYCODE", "3"},
                         {"INVOICENO", "101"},
                         {"ENT_DATE", QDate(2026, 6, 18)},
                         {"AMOUNT", 63.25},
                         {"GSTAMT", 8.25}});
  addCharge(df, "A1-S1-3", "STAT", 805.00, 805.00, 105.00);
  addCharge(df, "A2-S1-3", "VEH", 138.00, 138.00, 18.00);
  addCharge(df, "A3-S1-3", "VEH", 690.00, 483.00, 63.00);
  addCharge(df, "A4-S1-3", "STAT", 200.00, 200.00, 0, 0);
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
