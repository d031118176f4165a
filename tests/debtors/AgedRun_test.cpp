#include "debtors/AgedRun.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <filesystem>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/TACdebt.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace debtors {
namespace {

using testsupport::rows;

TEST(AgeColumnTest, CountsCalendarMonthsBackFromTheToDate) {
  struct Case {
    QDate toDate, item;
    AgeColumn column;
  };
  const Case cases[] = {
      {{2026, 1, 20}, {2026, 1, 3}, AgeColumn::kCurrent},
      {{2026, 1, 20}, {2026, 1, 20}, AgeColumn::kCurrent},
      {{2026, 1, 20}, {2025, 12, 31}, AgeColumn::kOneMonth},
      {{2026, 1, 20}, {2025, 11, 1}, AgeColumn::kTwoMonths},
      {{2026, 1, 20}, {2025, 10, 31}, AgeColumn::kThreeOrMore},
      {{2026, 2, 10}, {2025, 11, 30}, AgeColumn::kThreeOrMore},
      {{2026, 2, 10}, {2025, 12, 1}, AgeColumn::kTwoMonths},
      {{2026, 2, 10}, {2026, 1, 31}, AgeColumn::kOneMonth},
      {{2026, 3, 1}, {2026, 2, 28}, AgeColumn::kOneMonth},  // the last day is a month old next day
      {{2026, 3, 1}, {2025, 12, 31}, AgeColumn::kThreeOrMore},
      {{2026, 12, 31}, {2026, 9, 30}, AgeColumn::kThreeOrMore},
      {{2026, 12, 31}, {2024, 12, 31}, AgeColumn::kThreeOrMore},
      {{2026, 1, 20}, QDate(), AgeColumn::kThreeOrMore},  // an empty date sorts first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toDate.toString(Qt::ISODate).toStdString() + " " +
                 c.item.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(ageColumn(c.toDate, c.item), c.column);
  }
}

TEST(AgedFiguresTest, CurrentInWholeUnitsAHalfToEvenAndTheKeyNumberRange) {
  const std::pair<double, qint64> units[] = {
      {12.40, 12},   {12.50, 12},   {13.50, 14}, {12.60, 13},
      {-12.50, -12}, {-13.50, -14}, {0.49, 0},   {100.10 - 87.60, 12}};  // 12.499999... at cents
  for (const auto& [amount, whole] : units) EXPECT_EQ(wholeUnits(amount), whole) << amount;
  EXPECT_EQ(runKeyNumber(0), 0);
  EXPECT_EQ(runKeyNumber(999999), 3098897);
  EXPECT_EQ(runKeyNumber(1000), 3099);  // 3098.9
}

class AgedRunTest : public ::testing::Test {
 public:  // the books of a table of cases
  AgedRunTest() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Kowhai Plumbing"}});
    conn.connect();
  }
  void client(const char* code, const char* name, const char* coy = "3") {
    df.addRow("Clients", {{"CLICODE", code}, {"COYCODE", coy}, {"FULLNAME", name}});
  }
  void debtor(const char* code, const QDate& due, double amount, double debit = 0,
              double credit = 0, double wrOff = 0, double refund = 0, const char* coy = "3") {
    df.addRow("Debtors", {{"CLICODE", code},
                          {"COYCODE", coy},
                          {"DUEDATE", due},
                          {"AMOUNT", amount},
                          {"TOTDEBIT", debit},
                          {"TOTCREDIT", credit},
                          {"WROFF", wrOff},
                          {"REFUND", refund},
                          // paid is taken from the receipts, by their dates
                          {"AMTPAID", amount}});
  }
  // A debtor row of invoice `number`, and a receipt naming an invoice.
  void invoice(const char* code, int number, const QDate& due, double amount, double credit = 0) {
    df.addRow("Debtors", {{"CLICODE", code},
                          {"COYCODE", "3"},
                          {"INVOICENO", number},
                          {"DUEDATE", due},
                          {"AMOUNT", amount},
                          {"TOTCREDIT", credit}});
  }
  void receiptOf(const char* code, const char* number, const QDate& paid, double amount) {
    df.addRow("Tranjou", {{"CLICODE", code},
                          {"COYCODE", "3"},
                          {"INVOICENO", number},
                          {"PAY_DATE", paid},
                          {"AMOUNT", amount},
                          {"PAYEE", "C"}});
  }
  void receipt(const char* code, const QDate& paid, double amount, const char* payee = "C") {
    df.addRow("Tranjou", {{"CLICODE", code},
                          {"COYCODE", "3"},
                          {"PAY_DATE", paid},
                          {"AMOUNT", amount},
                          {"PAYEE", payee}});
  }

 protected:
  QString fill(const QDate& toDate, bool withCode = false) {
    const AgedFill run =
        fillAgedDebtors(conn, {.coyCode = 3, .toDate = toDate, .withCliCode = withCode});
    EXPECT_EQ(run.refusal, AgedRefusal::kNone);
    return run.keyCode;
  }
  // The rows of run `key` in client order: code, description, CURRENT, the three older
  // columns and the amount due.
  static QStringList runRows(const QString& key) {
    QStringList out;
    for (const QString& r :
         rows("TACdebt", {"KEYCODE", "COYCODE", "CLICODE", "CLIENTDESC", "CURRENT", "MTHONE",
                          "MTHTWO", "MTHTHREE", "AMOUNTDUE"}))
      if (r.section(u'|', 0, 0) == key) out << r.section(u'|', 1);
    out.sort();
    return out;
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(AgedRunTest, BilledByDueMonthLessPaidByReceiptMonth) {
  client("KAURI", "Kauri Builders");
  const QDate to(2026, 1, 20);
  for (const QDate& due : {QDate(2026, 1, 3), QDate(2025, 12, 31), QDate(2025, 11, 1),
                           QDate(2025, 10, 31), QDate(2026, 1, 21)})
    debtor("KAURI", due, 100.00);
  receipt("KAURI", {2025, 12, 2}, 10.00);
  receipt("KAURI", {2026, 1, 21}, 77.00);  // after the to-date
  EXPECT_EQ(runRows(fill(to)), QStringList({"3||KAURI Kauri Builders|100|90|100|100|390"}));
}

TEST_F(AgedRunTest, ReceiptsInALaterMonthAndWhatADebtorRowBills) {
  // One client per case, all aged as at 31 July 2025.
  struct Case {
    const char* code;
    const char* what;
    std::function<void(AgedRunTest&, const char*)> books;
    QString expected;  // CURRENT, the three older columns, the amount due; empty: no row
  };
  const Case cases[] = {
      {"A1", "a receipt in the month after the due month",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 6, 10}, 80.00);
         t.receipt(c, {2025, 7, 3}, 50.00);
       },
       "-50|80|0|0|30"},
      {"A2", "paid in full",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 6, 10}, 80.00);
         t.receipt(c, {2025, 7, 3}, 80.00);
       },
       ""},
      {"A3", "credit, debit, write-off and refund",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 4, 10}, 200, 20, 10, 30, 5);
       },
       "0|0|0|175|175"},
      {"A4", "written off in full",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 7, 1}, 80.00, 0, 0, 80.00);
       },
       ""},
      {"A5", "paid more than billed",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 5, 10}, 60.00);
         t.receipt(c, {2025, 5, 20}, 75.50);
       },
       "0|0|-15.5|0|-15.5"},
      {"A6", "a supplier refund under the client's code is no receipt; an imported one is",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 7, 10}, 80.00);
         t.receipt(c, {2025, 7, 12}, 30.00, "S");
         t.receipt(c, {2025, 7, 13}, 5.00, "");
       },
       "75|0|0|0|75"},
      {"A7", "sums that cancel but for the last bits",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 7, 10}, 0.10);
         t.debtor(c, {2025, 7, 11}, 0.20);
         t.receipt(c, {2025, 7, 12}, 0.30);
       },
       ""},
      {"A8", "another company's rows under the same code",
       [](AgedRunTest& t, const char* c) {
         t.debtor(c, {2025, 7, 10}, 40.00);
         t.debtor(c, {2025, 7, 10}, 999.00, 0, 0, 0, 0, "4");
       },
       "40|0|0|0|40"},
      {"A9", "an invoice without a due date",
       [](AgedRunTest& t, const char* c) { t.debtor(c, QDate(), 12.00); }, "0|0|0|12|12"},
  };
  for (const Case& c : cases) {
    client(c.code, "");
    c.books(*this, c.code);
  }
  client("Z9", "Elsewhere", "4");
  const QStringList made = runRows(fill({2025, 7, 31}, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString code = QString::fromLatin1(c.code);
    QStringList mine;
    for (const QString& r : made)
      if (r.startsWith(QStringLiteral("3|") + code + u'|')) mine << r;
    if (c.expected.isEmpty())
      EXPECT_TRUE(mine.isEmpty()) << mine.join(u' ').toStdString();
    else
      EXPECT_EQ(mine, QStringList({QStringLiteral("3|") + code + u'|' + code + u'|' + c.expected}));
  }
  EXPECT_EQ(made.size(), 6);
}

// Receipts counted by their own dates while invoices counted by their due dates: a client who paid
// an invoice before it fell due went into credit (owing 1,265.00 with nothing due printed
// -632.50), and a part payment of an overdue invoice sat in the current column.
TEST_F(AgedRunTest, AReceiptOfAnInvoiceCountsOnlyWhenTheInvoiceDoesInItsColumn) {
  struct Case {
    const char* code;
    const char* what;
    std::function<void(AgedRunTest&, const char*)> books;
    QString expected;  // CURRENT, the three older columns, the amount due; empty: no row
  };
  const Case cases[] = {
      {"B1", "paid early, the invoice not yet due",
       [](AgedRunTest& t, const char* c) {
         t.invoice(c, 11, {2025, 8, 20}, 1265.00);
         t.receiptOf(c, "11", {2025, 7, 10}, 632.50);
       },
       ""},
      {"B2", "part paid, overdue: the receipt lowers the invoice's column",
       [](AgedRunTest& t, const char* c) {
         t.invoice(c, 12, {2025, 5, 10}, 200.00);
         t.receiptOf(c, " 12", {2025, 7, 5}, 50.00);
       },
       "0|0|150|0|150"},
      {"B3", "an invoice with a credit note",
       [](AgedRunTest& t, const char* c) {
         t.invoice(c, 13, {2025, 6, 15}, 100.00, 20.00);
         t.receiptOf(c, "13", {2025, 7, 20}, 30.00);
       },
       "0|50|0|0|50"},
      {"B4", "a receipt matched to no invoice, by its own date",
       [](AgedRunTest& t, const char* c) {
         t.invoice(c, 14, {2025, 6, 10}, 80.00);
         t.receiptOf(c, "999", {2025, 7, 3}, 50.00);
       },
       "-50|80|0|0|30"},
      {"B5", "a receipt after the to-date",
       [](AgedRunTest& t, const char* c) {
         t.invoice(c, 15, {2025, 6, 1}, 100.00);
         t.receiptOf(c, "15", {2025, 8, 2}, 100.00);
       },
       "0|100|0|0|100"},
      {"B6", "another client's invoice of the same number",
       [](AgedRunTest& t, const char* c) {
         t.invoice(c, 16, {2025, 6, 1}, 100.00);
         t.invoice("B1", 16, {2025, 9, 1}, 40.00);
         t.receiptOf(c, "16", {2025, 7, 2}, 60.00);
       },
       "0|40|0|0|40"},
  };
  double total = 0;
  for (const Case& c : cases) {
    client(c.code, "");
    c.books(*this, c.code);
  }
  const QStringList made = runRows(fill({2025, 7, 31}, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString code = QString::fromLatin1(c.code);
    QStringList mine;
    for (const QString& r : made)
      if (r.startsWith(QStringLiteral("3|") + code + u'|')) mine << r;
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(mine.isEmpty()) << mine.join(u' ').toStdString();
      continue;
    }
    EXPECT_EQ(mine, QStringList({QStringLiteral("3|") + code + u'|' + code + u'|' + c.expected}));
    total += c.expected.section(u'|', 4).toDouble();
  }
  // The run's total is what is due and unpaid at the to-date.
  double due = 0;
  for (const QString& r : made) due += r.section(u'|', 7).toDouble();
  EXPECT_DOUBLE_EQ(due, total);
  EXPECT_DOUBLE_EQ(due, 150.00 + 50.00 + 30.00 + 100.00 + 40.00);
}

// The debtor row's totals hold every note and write-off as the row is now: an invoice of 287.50
// due 20 May and written off on 20 June was owed by nobody as at 15 June (880.00 in all where
// 1,167.50 was owed). Each counts from its own row, by its own date; as at a date after them all
// the run is the rows as they are.
TEST_F(AgedRunTest, AsAtAPastDateNotesAndWriteOffsDatedAfterItAreStillOwed) {
  auto invoice = [&](const char* code, int number, const QDate& due, double amount,
                     const testsupport::FieldValues& totals) {
    client(code, "");
    testsupport::FieldValues v = {{"CLICODE", code}, {"COYCODE", "3"}, {"INVOICENO", number},
                                  {"DUEDATE", due},  {"AMOUNT", amount}};
    v.insert(v.end(), totals.begin(), totals.end());
    df.addRow("Debtors", v);
  };
  auto note = [&](const char* code, const char* number, const char* kind, const QDate& on,
                  double amount) {
    df.addRow("CBNotes", {{"CLICODE", code},
                          {"COYCODE", "3"},
                          {"INVCODLINE", number},
                          {"CRDR", kind},
                          {"CRDR_DATE", on},
                          {"CRDRAMOUNT", amount}});
  };
  invoice("HARB", 21, {2025, 5, 20}, 287.50, {{"WROFF", 287.50}});
  df.addRow("Writeoff", {{"CLICODE", "HARB"},
                         {"COYCODE", "3"},
                         {"INVOICENO", "21"},
                         {"ENT_DATE", QDate(2025, 6, 20)},
                         {"AMOUNT", 287.50}});
  invoice("KAURI", 22, {2025, 5, 10}, 1000.00, {{"TOTCREDIT", 120.00}});
  note("KAURI", "22", "CR", {2025, 6, 1}, 120.00);  // before the date: taken off
  invoice("TOTARA", 23, {2025, 6, 1}, 500.00, {{"TOTCREDIT", 100.00}, {"TOTDEBIT", 25.00}});
  note("TOTARA", "23", "CR", {2025, 7, 1}, 100.00);
  note("TOTARA", "23", "DR", {2025, 6, 20}, 25.00);
  note("TOTARA", "999", "CR", {2025, 7, 1}, 60.00);  // of no invoice of the client's
  df.addRow("Writeoff", {{"CLICODE", "TOTARA"},      // another company's
                         {"COYCODE", "4"},
                         {"INVOICENO", "23"},
                         {"ENT_DATE", QDate(2025, 7, 1)},
                         {"AMOUNT", 500.00}});

  EXPECT_EQ(runRows(fill({2025, 6, 15}, true)),
            QStringList({"3|HARB|HARB|0|287.5|0|0|287.5", "3|KAURI|KAURI|0|880|0|0|880",
                         "3|TOTARA|TOTARA|500|0|0|0|500"}));
  EXPECT_EQ(runRows(fill({2025, 7, 31}, true)),
            QStringList({"3|KAURI|KAURI|0|0|880|0|880", "3|TOTARA|TOTARA|0|425|0|0|425"}))
      << "after every note and write-off: the debtor rows as they are";
}

TEST_F(AgedRunTest, CurrentLosesItsCentsTheAmountDueKeepsThem) {
  const QDate to(2025, 7, 31);
  const std::pair<const char*, double> current[] = {{"C1", 12.40}, {"C2", 12.50}, {"C3", 13.50}};
  for (const auto& [code, amount] : current) {
    client(code, "");
    debtor(code, {2025, 7, 1}, amount + 5.00);
    receipt(code, {2025, 7, 2}, 5.00);
  }
  EXPECT_EQ(runRows(fill(to)),
            QStringList({"3||C1|12|0|0|0|12.4", "3||C2|12|0|0|0|12.5", "3||C3|14|0|0|0|13.5"}));
}

TEST_F(AgedRunTest, RunsKeepToTheirOwnRows) {
  client("KAURI", "Kauri Builders");
  debtor("KAURI", {2025, 7, 1}, 80.00);
  client("ALPHA", "Alpha Roofing");
  debtor("ALPHA", {2025, 7, 2}, 20.00);
  const QString first = fill({2025, 7, 31});
  // Another run whose key sorts right after this one's.
  df.addRow("TACdebt", {{"KEYCODE", first + u'9'}, {"COYCODE", 3}, {"AMOUNTDUE", 1.0}});
  const QString second = fill({2025, 8, 31});
  ASSERT_NE(first, second);
  for (const QString& key : {first, second}) {
    ASSERT_TRUE(key.startsWith(u"3-")) << key.toStdString();
    bool whole = false;
    const qint64 n = key.mid(2).toLongLong(&whole);
    EXPECT_TRUE(whole && n >= 0 && n <= 3098897) << key.toStdString();
  }
  EXPECT_EQ(runRows(first), QStringList({"3||ALPHA Alpha Roofing|20|0|0|0|20",
                                         "3||KAURI Kauri Builders|80|0|0|0|80"}));
  EXPECT_EQ(runRows(second), QStringList({"3||ALPHA Alpha Roofing|0|20|0|0|20",
                                          "3||KAURI Kauri Builders|0|80|0|0|80"}));

  EXPECT_EQ(clearAgedRun(conn, first), AgedRefusal::kNone);
  EXPECT_TRUE(runRows(first).isEmpty());
  EXPECT_EQ(runRows(second).size(), 2) << "the other runs keep their rows";
  EXPECT_EQ(runRows(first + u'9').size(), 1);
  EXPECT_EQ(clearAgedRun(conn, second), AgedRefusal::kNone);
  EXPECT_EQ(testsupport::rowCount("TACdebt"), 1);
}

TEST_F(AgedRunTest, AKeyInUseIsDrawnAgain) {
  data::Table work(conn, data::tables::TACdebt::kTable, data::tables::TACdebt::KEYCODE);
  work.open();
  QRandomGenerator a(55), b(55);
  const QString taken = drawAgedKey(work, 3, a);
  const QString next = drawAgedKey(work, 3, a);
  df.addRow("TACdebt", {{"KEYCODE", taken}, {"COYCODE", 3}});
  df.addRow("TACdebt", {{"KEYCODE", taken + u'7'}, {"COYCODE", 3}});  // a longer key is another
  work.refresh();
  EXPECT_EQ(drawAgedKey(work, 3, b), next);
}

TEST_F(AgedRunTest, AMissingWorkTableIsNamedAndNothingIsRead) {
  client("KAURI", "Kauri Builders");
  debtor("KAURI", {2025, 7, 1}, 80.00);
  conn.disconnect();
  for (const auto& f : std::filesystem::directory_iterator(df.path()))
    if (QString::fromStdString(f.path().stem().string()).compare(u"TACdebt", Qt::CaseInsensitive) ==
        0)
      std::filesystem::remove(f.path());
  conn.connect();
  try {
    (void)fillAgedDebtors(conn, {.coyCode = 3, .toDate = {2025, 7, 31}});
    FAIL() << "no error";
  } catch (const data::Error& e) {
    EXPECT_EQ(e.object(), u"TACdebt");
  }
}

TEST_F(AgedRunTest, AWorkTableHeldByAnotherUserIsRefused) {
  client("KAURI", "Kauri Builders");
  debtor("KAURI", {2025, 7, 1}, 80.00);
  const QString kept = fill({2025, 7, 31});
  data::Connection other;
  other.connect();
  data::Table held(other, data::tables::TACdebt::kTable);
  held.setExclusive(true);
  held.open();
  EXPECT_EQ(fillAgedDebtors(conn, {.coyCode = 3, .toDate = {2025, 7, 31}}).refusal,
            AgedRefusal::kInUse);
  EXPECT_EQ(clearAgedRun(conn, kept), AgedRefusal::kInUse);
  held.close();
  EXPECT_EQ(runRows(kept).size(), 1);
}

class AgedCreditorsRunTest : public ::testing::Test {
 protected:
  AgedCreditorsRunTest() { conn.connect(); }
  void supplier(const char* code, const char* name) {
    df.addRow("CBSupp", {{"SUPPCODE", code}, {"COYNO", 3}, {"FULLNAME", name}});
  }
  void charge(const char* code, const QDate& due, double amount, double debit = 0,
              double credit = 0) {
    df.addRow("Creditors", {{"SUPPCODE", code},
                            {"COYCODE", "3"},
                            {"DUEDATE", due},
                            {"AMOUNT", amount},
                            {"TOTDEBIT", debit},
                            {"TOTCREDIT", credit},
                            {"AMTPAID", amount}});
  }
  void payment(const char* code, const QDate& date, double amount) {
    df.addRow("CBActTr",
              {{"SUPPCODE", code}, {"COYCODE", "3"}, {"TRANDATE", date}, {"AMOUNT", amount}});
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(AgedCreditorsRunTest, ChargesByDueMonthLessPaymentsByTheirMonth) {
  supplier("PAPERS", "Paper Merchants");
  supplier("INKS", "");
  supplier("NONE", "Owed nothing");
  charge("PAPERS", {2026, 2, 28}, 40.00);
  charge("PAPERS", {2026, 1, 15}, 60.00);
  charge("PAPERS", {2025, 12, 31}, 90.00);
  charge("PAPERS", {2026, 3, 9}, 500.00);  // after the date
  payment("PAPERS", {2026, 3, 5}, 30.00);
  payment("PAPERS", {2026, 3, 8}, 1000.00);  // after the date
  charge("INKS", {2026, 3, 1}, 100.00, 15.00, 25.00);
  charge("NONE", {2026, 3, 1}, 10.00);
  payment("NONE", {2026, 3, 2}, 10.00);
  payment("", {2026, 3, 2}, 10.00);  // a line of no supplier
  df.addRow("Creditors", {{"SUPPCODE", "PAPERS"},
                          {"COYCODE", "4"},
                          {"DUEDATE", QDate(2026, 3, 1)},
                          {"AMOUNT", 700.0}});

  const AgedFill run = fillAgedCreditors(conn, 3, {2026, 3, 7});
  ASSERT_EQ(run.refusal, AgedRefusal::kNone);
  EXPECT_TRUE(run.keyCode.startsWith(u"3-"));
  EXPECT_EQ(rows("TACdebt", {"KEYCODE", "COYCODE", "CLICODE", "CLIENTDESC", "CURRENT", "MTHONE",
                             "MTHTWO", "MTHTHREE", "AMOUNTDUE"}),
            QStringList({run.keyCode + "|3||INKS|90|0|0|0|90",
                         run.keyCode + "|3||PAPERS Paper Merchants|-30|40|60|90|160"}));
}

}  // namespace
}  // namespace debtors
