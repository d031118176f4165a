/*
 * Checks the dashboard's bank, cash, client and supplier figures against rows written into a data
 * folder of the test's own. A test opens the tables a figure reads under a filter for company 1,
 * adds rows through the folder, then calls the figure function, which has to see rows added after
 * the table was opened. The small tests compare with sums worked by hand. The last two replace the
 * journal CBActTr with one written through the dbf layer and demand the same rounded cents that
 * SQL sums give, first over awkward values and then across appends, an edit and a deletion mark.
 */
#include "app/CBCoyOps_figures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/rounding.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"

namespace app {
namespace {

// Tables of company 1, as the main window holds them.
class DashboardFigures : public ::testing::Test {
 protected:
  DashboardFigures() { conn.connect(); }
  // The filter is set before the table opens, so rows of another company stay out of what the
  // figure functions are handed.
  void open(data::Table& t) {
    t.setFilter(data::Filter().equal(QStringLiteral("COYCODE"), QStringLiteral("1")));
    t.open();
  }

  // Members are built in this order and destroyed in reverse: the folder is there before the
  // constructor connects, and it outlives the connection.
  testsupport::DataFolder df;
  data::Connection conn;
  // One year, 1 April 2026 to 31 March 2027. Both end days belong to it, so the tests put lines on
  // the ends and one day outside them.
  const DateRange range{QDate(2026, 4, 1), QDate(2027, 3, 31)};
};

TEST_F(DashboardFigures, BankTotalsSumEveryAccountAndOnlyAllowedOverdrafts) {
  data::Table accounts(conn, QStringLiteral("CBBnkAct"));
  open(accounts);
  // The result is an optional: with no row it is empty, which a caller can tell from accounts that
  // add up to 0.00.
  EXPECT_FALSE(bankTotals(accounts)) << "no accounts: no figure";
  df.addRow("CBBnkAct", {{"COYCODE", "1"},
                         {"ACCTNO", "1"},
                         {"CURRBAL", 100.10},
                         {"ALLOWOD", 1},
                         {"ODAMOUNT", 500.0}});
  // An overdraft limit is stored here but ALLOWOD is 0, so the 900.00 must not count, while the
  // negative balance still does.
  df.addRow(
      "CBBnkAct",
      {{"COYCODE", "1"}, {"ACCTNO", "2"}, {"CURRBAL", -0.20}, {"ALLOWOD", 0}, {"ODAMOUNT", 900.0}});
  df.addRow("CBBnkAct", {{"COYCODE", "2"}, {"ACCTNO", "3"}, {"CURRBAL", 1000.0}});
  // The balance is 100.10 - 0.20 = 99.90. The overdraft is the first account's 500.00 alone, and
  // the funds are the two together, 599.90. The 1000.00 of company 2 would show in the balance if
  // the filter were lost.
  const auto t = bankTotals(accounts);
  ASSERT_TRUE(t);
  EXPECT_DOUBLE_EQ(t->balance, 99.90);
  EXPECT_DOUBLE_EQ(t->overdraft, 500.0);
  EXPECT_DOUBLE_EQ(t->funds(), 599.90);
}

TEST_F(DashboardFigures, CashTotalsLoseTheGstOfARegisteredCompany) {
  data::Table ledger(conn, QStringLiteral("CBAccDet"));
  open(ledger);
  EXPECT_FALSE(cashTotals(conn, ledger, 1, range, true));
  // At the call above neither the ledger nor the journal had a row, and the result was empty. The
  // cash tests put an account in the ledger before they expect a figure.
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}});
  // Amounts are given with their GST included, as AMOUNT holds them, and GSTAMT is the part of it
  // that is tax. The company is 1 unless a line names another.
  auto line = [&](const char* type, double amount, double gst, QDate date, const char* coy = "1") {
    df.addRow("CBActTr", {{"COYCODE", coy},
                          {"TRANTYPE", type},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"TRANDATE", date}});
  };
  line("I", 115.00, 15.00, QDate(2026, 5, 1));
  line("I", 20.00, 0, QDate(2026, 6, 1));
  line("E", 23.00, 3.00, QDate(2026, 7, 1));
  line("I", 1000.00, 0, QDate(2026, 3, 31));      // before the range
  // The company filter sits on the ledger and not on CBActTr, so cashTotals has to keep this line
  // out itself.
  line("I", 1000.00, 0, QDate(2026, 6, 1), "2");  // another company
  // For a registered company the GST comes off: in is 115.00 - 15.00 + 20.00 = 120.00 and out is
  // 23.00 - 3.00 = 20.00. With the last argument false the same lines count in full, 135.00 and
  // 23.00.
  const auto registered = cashTotals(conn, ledger, 1, range, true);
  ASSERT_TRUE(registered);
  EXPECT_DOUBLE_EQ(registered->in, 120.00);
  EXPECT_DOUBLE_EQ(registered->out, 20.00);
  EXPECT_DOUBLE_EQ(registered->net(), 100.00);
  const auto plain = cashTotals(conn, ledger, 1, range, false);
  EXPECT_DOUBLE_EQ(plain->in, 135.00);
  EXPECT_DOUBLE_EQ(plain->out, 23.00);
}

// The four cash sums come from one walk of the journal; each must keep only its own lines.
TEST_F(DashboardFigures, CashTotalsTakeOnlyIncomeAndExpenseLinesOfTheRangeEndsIncluded) {
  data::Table ledger(conn, QStringLiteral("CBAccDet"));
  open(ledger);
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}});
  struct Line {
    const char* type;
    double amount;
    double gst;
    QDate date;
  };
  // These lines all belong to company 1, so the type and the date alone decide what counts. The
  // amounts that must stay out are large and differ by kind, so a wrong sum hints at which line
  // slipped in.
  const Line lines[] = {
      {"I", 230.00, 30.00, range.from},  // first day
      {"I", 10.01, 0, range.to},         // last day
      {"E", 46.00, 6.00, range.to},      // last day
      {"E", 0.99, 0, range.from},        // first day
      {"E", -11.50, -1.50, range.from},  // a refund counts negative
      {"T", 500.00, 0, range.from},      // neither income nor expense
      {"", 700.00, 70.00, range.to},     // no type
      {"I", 900.00, 0, range.to.addDays(1)},
      {"E", 900.00, 0, range.from.addDays(-1)},
  };
  for (const Line& l : lines)
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"TRANTYPE", l.type},
                          {"AMOUNT", l.amount},
                          {"GSTAMT", l.gst},
                          {"TRANDATE", l.date}});
  const auto plain = cashTotals(conn, ledger, 1, range, false);
  ASSERT_TRUE(plain);
  // In is 230.00 + 10.01. Out is 46.00 + 0.99 - 11.50 = 35.49, the refund lowering the expense
  // rather than turning into income.
  EXPECT_DOUBLE_EQ(plain->in, 240.01);
  EXPECT_DOUBLE_EQ(plain->out, 35.49);
  const auto registered = cashTotals(conn, ledger, 1, range, true);
  // The refund's GST is negative as well, so taking it off gives -11.50 + 1.50 = -10.00. Out is
  // then 40.00 + 0.99 - 10.00 = 30.99.
  ASSERT_TRUE(registered);
  EXPECT_DOUBLE_EQ(registered->in, 210.01);  // 230.00 less its 30.00 GST, and 10.01
  EXPECT_DOUBLE_EQ(registered->out, 30.99);  // 34.50 less its 4.50 GST, and 0.99
  EXPECT_DOUBLE_EQ(registered->net(), 179.02);
}

// The GST came off the sum by the rate (13,491.16 where the lines' own GST gives 13,491.14):
// three sales of 10.00 each hold 1.30 of GST, 3.90 in all, where 30.00 x 3 / 23 is 3.91.
TEST_F(DashboardFigures, CashInTakesOffTheGstStoredOnTheLines) {
  data::Table ledger(conn, QStringLiteral("CBAccDet"));
  open(ledger);
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}});
  for (int i = 0; i < 3; ++i)
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"TRANTYPE", "I"},
                          {"AMOUNT", 10.00},
                          {"GSTAMT", 1.30},
                          {"TRANDATE", QDate(2026, 5, 1 + i)}});
  // The expense comes to the same by either method, since 9.99 x 3 / 23 also rounds to 1.30. The
  // three sales are what tell the methods apart.
  df.addRow("CBActTr", {{"COYCODE", "1"},
                        {"TRANTYPE", "E"},
                        {"AMOUNT", 9.99},
                        {"GSTAMT", 1.30},
                        {"TRANDATE", QDate(2026, 5, 1)}});
  const auto t = cashTotals(conn, ledger, 1, range, true);
  ASSERT_TRUE(t);
  // 30.00 less the stored 3.90. Working from the rate would take off 3.91 and give 26.09.
  EXPECT_DOUBLE_EQ(t->in, 26.10);
  EXPECT_DOUBLE_EQ(t->out, 8.69);
}

// An invoice typed after the fact was placed by its debtor row's ENTRYDATE, the day it was typed:
// "Outstanding :" read 0.00 for a year whose invoices leave 180.05 unpaid.
TEST_F(DashboardFigures, OutstandingPlacesAnInvoiceByItsInvoiceDate) {
  data::Table receipts(conn, QStringLiteral("Tranjou"));
  data::Table debtors(conn, QStringLiteral("Debtors"));
  data::Table writeOffs(conn, QStringLiteral("Writeoff"));
  // Receipts and write-offs are opened but stay empty, so what is outstanding rests on the debtor
  // rows alone.
  for (data::Table* t : {&receipts, &debtors, &writeOffs}) open(*t);
  const struct {
    int no;
    QDate invoiced, entered;
    double amount, paid;
  } invoices[] = {
      {1, {2026, 6, 10}, {2027, 12, 18}, 1150.00, 1150.00},  // in the range, typed after it
      {2, {2027, 2, 10}, {2027, 12, 18}, 3424.38, 3244.33},  // likewise, 180.05 unpaid
      {3, {2026, 3, 20}, {2026, 4, 2}, 500.00, 0.00},        // before the range, typed in it
  };
  for (const auto& i : invoices) {
    // The same key, such as 1-SMITH-1 for number, client and company, goes into INVCLICOY of the
    // invoice and INVCLILNK of the debtor row. It ties the two together, so both must be built
    // alike.
    const QString key = QString::number(i.no) + QStringLiteral("-SMITH-1");
    df.addRow("CBInvoice", {{"COYCODE", "1"},
                            {"INVOICENO", QString::number(i.no)},
                            {"CLICODE", "SMITH"},
                            {"INVCLICOY", key},
                            {"INVDATE", i.invoiced}});
    df.addRow("Debtors", {{"COYCODE", "1"},
                          {"INVOICENO", i.no},
                          {"CLICODE", "SMITH"},
                          {"INVCLILNK", key},
                          {"ENTRYDATE", i.entered},
                          {"AMOUNT", i.amount},
                          {"AMTPAID", i.paid}});
  }
  // A debtor row whose invoice is gone keeps its own date.
  df.addRow("Debtors", {{"COYCODE", "1"},
                        {"INVOICENO", 9},
                        {"INVCLILNK", "9-SMITH-1"},
                        {"ENTRYDATE", QDate(2026, 5, 1)},
                        {"AMOUNT", 20.00}});
  // Invoice 1 is paid in full and adds nothing, invoice 2 leaves 180.05 and the row without an
  // invoice adds 20.00. Placed by ENTRYDATE, the first two would drop out and the 500.00 of
  // invoice 3 would come in, giving 520.00.
  EXPECT_DOUBLE_EQ(clientTotals(conn, 1, receipts, debtors, writeOffs, range).outstanding, 200.05);
}

TEST_F(DashboardFigures, ClientAndSupplierTotalsCountRowsEnteredInRange) {
  data::Table receipts(conn, QStringLiteral("Tranjou"));
  data::Table debtors(conn, QStringLiteral("Debtors"));
  data::Table writeOffs(conn, QStringLiteral("Writeoff"));
  data::Table creditors(conn, QStringLiteral("Creditors"));
  for (data::Table* t : {&receipts, &debtors, &writeOffs, &creditors}) open(*t);
  // Of the client figures, received is an optional and is empty when there are no receipts, while
  // outstanding and writtenOff are plain numbers.
  EXPECT_FALSE(clientTotals(conn, 1, receipts, debtors, writeOffs, range).received);
  EXPECT_FALSE(supplierTotals(creditors, range));

  df.addRow("Tranjou", {{"COYCODE", "1"}, {"AMOUNT", 50.0}, {"PAY_DATE", QDate(2026, 5, 1)}});
  // Dated within the year before the range, so the 70.00 must not reach the 50.00 received.
  df.addRow("Tranjou", {{"COYCODE", "1"}, {"AMOUNT", 70.0}, {"PAY_DATE", QDate(2025, 5, 1)}});
  df.addRow("Debtors", {{"COYCODE", "1"},
                        {"AMOUNT", 300.0},
                        {"AMTPAID", 50.0},
                        {"REFUND", 10.0},
                        {"TOTCREDIT", 30.0},
                        {"TOTDEBIT", 5.0},
                        {"ENTRYDATE", QDate(2026, 5, 1)}});
  df.addRow("Writeoff", {{"COYCODE", "1"}, {"AMOUNT", 40.0}, {"ENT_DATE", QDate(2026, 8, 1)}});
  df.addRow("Creditors", {{"COYCODE", "1"},
                          {"AMOUNT", 200.0},
                          {"AMTPAID", 80.0},
                          {"TOTCREDIT", 20.0},
                          {"TOTDEBIT", 5.0},
                          {"ENTRYDATE", QDate(2026, 5, 1)}});
  const ClientTotals c = clientTotals(conn, 1, receipts, debtors, writeOffs, range);
  // An empty optional becomes -1 here, so a missing figure fails the comparison with a readable
  // value instead of being dereferenced.
  EXPECT_DOUBLE_EQ(c.received.value_or(-1), 50.0);
  EXPECT_DOUBLE_EQ(c.outstanding, 175.0);  // 300 + 5 - 50 - 10 - 30 - 40
  // The write-off counts twice over: it is a figure of its own, and it also lowers what is
  // outstanding.
  EXPECT_DOUBLE_EQ(c.writtenOff, 40.0);
  const auto s = supplierTotals(creditors, range);
  ASSERT_TRUE(s);
  // Owing is 200.00 + 5.00 - 80.00 - 20.00 = 105.00. The 95.00 paid equals 80.00 + 20.00 - 5.00,
  // so a credit counts as paid, a debit counts against it, and the two figures add up to the
  // 200.00 billed.
  EXPECT_DOUBLE_EQ(s->owing, 105.0);
  EXPECT_DOUBLE_EQ(s->paid, 95.0);
}

// The cash figures read the journal straight from the file; they must be what SQL's sums give,
// over rows whose type, company, date or amount compare awkwardly, NULLs and deleted lines.
TEST_F(DashboardFigures, CashTotalsAreWhatSqlSumsGiveOverAwkwardLines) {
  namespace fs = std::filesystem;
  // The folder's own journal goes first, under either spelling of its name and with whatever
  // extension, to make room for one whose date and amount columns accept NULL.
  for (const auto& e : fs::directory_iterator(df.path())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("CBActTr.") || name.starts_with("cbacttr.")) fs::remove(e.path());
  }
  const QDate mid(2026, 9, 1);
  {
    auto made = dbf::Table::create(
        df.path() / "CBActTr.dbf",
        {{.name = "COYCODE", .type = 'C', .length = 3},
         {.name = "TRANTYPE", .type = 'C', .length = 25},
         {.name = "TRANDATE", .type = 'D', .length = 8, .nullable = true},
         {.name = "AMOUNT", .type = 'N', .length = 14, .decimals = 2, .nullable = true},
         {.name = "GSTAMT", .type = 'N', .length = 14, .decimals = 2, .nullable = true}});
    ASSERT_TRUE(made.ok());
    // A reference into what `made` owns: `made` has to stay alive until the table is closed at the
    // end of this block.
    dbf::Table& t = **made;
    dbf::RecordBuilder row(t);
    const dbf::Value null = dbf::Null{};
    // The date is handed over as a Julian day number, which QDate gives directly.
    auto day = [](const QDate& d) { return dbf::Value(dbf::Date{int32_t(d.toJulianDay())}); };
    struct Line {
      std::string coy, type;
      dbf::Value date, amount, gst;
      bool deleted = false;
    };
    // A blank date and a NULL date are separate rows because they are stored differently. The row
    // with a NULL amount still carries 5.00 of GST, which must not be taken off when its amount
    // was never added.
    std::vector<Line> lines = {
        {"1", "I", day(range.from), 115.00, 15.00},
        {"1", "E", day(range.to), 23.00, 3.00},
        {"1", "i", day(mid), 1.00, 0.0},  // types compare case and all
        {"1", " I", day(mid), 2.00, 0.0},
        {"1", "IE", day(mid), 4.00, 0.0},
        {" 1", "I", day(mid), 8.00, 0.0},  // so do company codes
        {"10", "I", day(mid), 16.00, 0.0},
        {"1", "I", dbf::Value(), 32.00, 0.0},  // blank date
        {"1", "I", null, 64.00, 0.0},          // NULL date
        {"1", "E", day(mid), null, 5.00},      // NULL amount
        {"1", "E", day(mid), 128.00, null},    // NULL GST: neither with nor without
        {"1", "E", day(mid), 0.01, 0.01},
        {"1", "E", day(mid), -0.00, -0.00},
        {"1", "I", day(mid), 256.00, 0.0, true},  // deleted
        {"1", "I", day(range.to.addDays(1)), 512.00, 0.0},
    };
    // Tenths add up with a binary remainder: the sums must drift as SQL's do.
    for (int i = 0; i < 997; ++i)
      lines.push_back({"1", i % 3 ? "I" : "E", day(mid.addDays(i % 30)), 0.1 * (i % 7) + 1000.3,
                       i % 2 ? dbf::Value(0.0) : dbf::Value(0.07)});
    // One builder serves all the rows: each field is set in each round, and the builder is cleared
    // before the next.
    for (const Line& l : lines) {
      ASSERT_TRUE(row.set("COYCODE", dbf::Value(l.coy)).ok());
      ASSERT_TRUE(row.set("TRANTYPE", dbf::Value(l.type)).ok());
      ASSERT_TRUE(row.set("TRANDATE", l.date).ok());
      ASSERT_TRUE(row.set("AMOUNT", l.amount).ok());
      ASSERT_TRUE(row.set("GSTAMT", l.gst).ok());
      ASSERT_TRUE(t.append(row).ok());
      // A deletion mark goes by record number, and the row just appended is the last, so its
      // number is the record count.
      if (l.deleted) {
        ASSERT_TRUE(t.setDeleted(t.recordCount(), true).ok());
      }
      row.clear();
    }
    // Closed before the queries and cashTotals below open the journal for themselves.
    ASSERT_TRUE(t.close().ok());
  }
  data::Table ledger(conn, QStringLiteral("CBAccDet"));
  open(ledger);
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}});

  // The sums as one SQL statement gives them.
  auto bySql = [&](const DateRange& r, bool registered) {
    // `gst` is a comparison operator: "<>" sums the lines with GST and "=" those without. A NULL
    // passes neither test, so the expense of 128.00 is missing from both halves.
    auto sum = [&](const char* type, const char* gst) {
      data::Query q(conn);
      q.setSql({QStringLiteral("SELECT SUM(AMOUNT) AS S FROM CBACTTR WHERE COYCODE = '1'"),
                QStringLiteral("AND TRANTYPE = '%1' AND GSTAMT %2 0").arg(type, gst),
                QStringLiteral("AND (TRANDATE BETWEEN :F AND :T)")});
      q.setDate(QStringLiteral("F"), r.from);
      q.setDate(QStringLiteral("T"), r.to);
      q.open();
      return common::roundCents(q.asFloat("S"));
    };
    // The condition on AMOUNT keeps out the 5.00 of GST on the line whose amount is NULL.
    // SUM(AMOUNT) skips that line, so its tax must be skipped too.
    auto tax = [&](const char* type) {
      data::Query q(conn);
      q.setSql(
          {QStringLiteral("SELECT SUM(GSTAMT) AS S FROM CBACTTR WHERE COYCODE = '1'"),
           QStringLiteral("AND TRANTYPE = '%1' AND GSTAMT <> 0 AND AMOUNT IS NOT NULL").arg(type),
           QStringLiteral("AND (TRANDATE BETWEEN :F AND :T)")});
      q.setDate(QStringLiteral("F"), r.from);
      q.setDate(QStringLiteral("T"), r.to);
      q.open();
      return common::roundCents(q.asFloat("S"));
    };
    auto net = [&](const char* type) {
      const double withGst = sum(type, "<>");
      // The order of rounding is part of what is compared: each sum is rounded to cents on its
      // own, the tax comes off the half with GST, and the total is rounded again.
      return common::roundCents((registered ? withGst - tax(type) : withGst) + sum(type, "="));
    };
    return CashTotals{net("I"), net("E")};
  };
  // The year, then a range whose first date is invalid, then a single day that is both first and
  // last.
  const DateRange ranges[] = {range, {QDate(), range.to}, {mid, mid}};
  for (const DateRange& r : ranges) {
    for (bool registered : {false, true}) {
      SCOPED_TRACE(qPrintable(r.from.toString() + " " + QString::number(registered)));
      const auto got = cashTotals(conn, ledger, 1, r, registered);
      ASSERT_TRUE(got);
      const CashTotals want = bySql(r, registered);
      // Exact equality, not EXPECT_DOUBLE_EQ: both sides end as rounded cents, so a sum that
      // drifted differently over the thousand lines can show as a different cent.
      EXPECT_EQ(got->in, want.in);
      EXPECT_EQ(got->out, want.out);
    }
  }
}

// The journal's sums are kept between looks: lines appended since are read alone, any other change
// makes a whole pass; each time the figures are SQL's over the whole journal.
TEST_F(DashboardFigures, KeptCashTotalsFollowAppendsEditsAndDeletionMarks) {
  namespace fs = std::filesystem;
  data::Table ledger(conn, QStringLiteral("CBAccDet"));
  open(ledger);
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}});
  // The journal without an index, so that it can be written a record at a time.
  for (const auto& e : fs::directory_iterator(df.path())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("CBActTr.") || name.starts_with("cbacttr.")) fs::remove(e.path());
  }
  const fs::path file = df.path() / "CBActTr.dbf";
  {
    auto made =
        dbf::Table::create(file, {{.name = "COYCODE", .type = 'C', .length = 3},
                                  {.name = "TRANTYPE", .type = 'C', .length = 25},
                                  {.name = "TRANDATE", .type = 'D', .length = 8},
                                  {.name = "AMOUNT", .type = 'N', .length = 14, .decimals = 2},
                                  {.name = "GSTAMT", .type = 'N', .length = 14, .decimals = 2}});
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE((*made)->close().ok());
  }
  // Another handle on the journal, as another program's.
  auto write = [&](auto&& w) {
    // The handle is opened and closed around each change, so the change is finished before the
    // next look at the figures.
    auto t = dbf::Table::open(file, {});
    ASSERT_TRUE(t.ok());
    w(**t);
    ASSERT_TRUE((*t)->close().ok());
  };
  // Line i belongs to company 2 when i divides by 11 and is an expense when it divides by 3. Dates
  // run over 400 days from 1 April 2026, so days 365 to 399 of each round fall after the range.
  // Even lines carry 130.00 of GST.
  auto line = [](dbf::Table& t, int i) {
    dbf::RecordBuilder row(t);
    const QDate day = QDate(2026, 4, 1).addDays(i % 400);
    ASSERT_TRUE(row.set("COYCODE", dbf::Value(std::string(i % 11 ? "1" : "2"))).ok());
    ASSERT_TRUE(row.set("TRANTYPE", dbf::Value(std::string(i % 3 ? "I" : "E"))).ok());
    ASSERT_TRUE(row.set("TRANDATE", dbf::Value(dbf::Date{int32_t(day.toJulianDay())})).ok());
    ASSERT_TRUE(row.set("AMOUNT", dbf::Value(0.1 * (i % 7) + 1000.3)).ok());
    ASSERT_TRUE(row.set("GSTAMT", dbf::Value(i % 2 ? 0.0 : 130.0)).ok());
    ASSERT_TRUE(t.append(row).ok());
  };
  write([&](dbf::Table& t) {
    // The 40000 lines are appended as one batch, which has to be ended before the table is closed.
    ASSERT_TRUE(t.beginBatch().ok());
    for (int i = 0; i < 40000; ++i) line(t, i);
    ASSERT_TRUE(t.endBatch().ok());
  });
  // A look within a tick of a write is never kept: the file's time is put back before each look
  // that is to be kept.
  auto settle = [&] {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  // The two halves are split by GST as in the test above. No tax is needed, because the checks ask
  // for the figures of a company that is not registered.
  auto sql = [&](const char* type, const char* gst) {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT SUM(AMOUNT) AS S FROM CBACTTR WHERE COYCODE = '1'"),
              QStringLiteral("AND TRANTYPE = '%1' AND GSTAMT %2 0").arg(type, gst),
              QStringLiteral("AND (TRANDATE BETWEEN :F AND :T)")});
    q.setDate(QStringLiteral("F"), range.from);
    q.setDate(QStringLiteral("T"), range.to);
    q.open();
    return common::roundCents(q.asFloat("S"));
  };
  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    const auto got = cashTotals(conn, ledger, 1, range, false);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->in, common::roundCents(sql("I", "<>") + sql("I", "=")));
    EXPECT_EQ(got->out, common::roundCents(sql("E", "<>") + sql("E", "=")));
  };
  settle();
  check("the first look");
  write([&](dbf::Table& t) {
    for (int i = 40000; i < 40005; ++i) line(t, i);
  });
  check("lines appended");
  // The look just taken came right after a write, so it is not one to keep. Another look at a
  // settled file leaves kept sums for the edit below to overturn.
  settle();
  check("nothing changed");
  write([](dbf::Table& t) {
    dbf::RecordBuilder row(t);
    ASSERT_TRUE(row.set("AMOUNT", dbf::Value(5000.0)).ok());
    // Record 20001 was made from i = 20000, an income line of 1000.40 dated 1 April 2026, so the
    // kept sums include it. The edit leaves the record count as it was, so the count alone cannot
    // show that the sums are stale.
    ASSERT_TRUE(t.update(20001, row).ok());
  });
  check("a line edited");
  settle();
  check("nothing changed again");
  // Record 30001, from i = 30000, is an expense of 1000.80 inside the range. The mark removes no
  // record, yet the amount has to leave the figure.
  write([](dbf::Table& t) { ASSERT_TRUE(t.setDeleted(30001, true).ok()); });
  check("a line deleted");
}

}  // namespace
}  // namespace app
