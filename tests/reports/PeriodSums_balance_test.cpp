/*
 * Checks the figures behind the balance sheet, trial balance and profit and loss against small
 * sets of books whose results can be worked out by hand. A test adds lines, bills, assets or bank
 * rows to a common frame, then reads the balances for company 1 over a period, normally the full
 * year. The cases concentrate on signs, period limits and amounts that could be counted twice. The
 * private share test builds new books for each case and also checks that the two sides agree.
 */
#include <gtest/gtest.h>

#include "balance_fixture.h"
#include "reports/PeriodSums.h"

namespace reports {
namespace {

using testing::kYearEnd;
using testing::kYearStart;

class BalanceFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override { books.frame(); }
  BalanceFigures read(QDate from = kYearStart, QDate to = kYearEnd) {
    // Connects on the first read, after the test has written its rows; later reads in the same
    // test use the open connection.
    if (!conn.isConnected()) conn.connect();
    return readBalanceFigures(conn, 1, {from, to});
  }
  static const AccountBalance* find(const std::vector<AccountBalance>& list, const char* code) {
    for (const AccountBalance& a : list)
      if (a.code == QString::fromLatin1(code)) return &a;
    return nullptr;
  }
  testsupport::DataFolder df;
  // Built from df, so it has to be declared after it. The connection comes last and is therefore
  // closed before the folder is destroyed.
  testing::BalanceBooks books{df};
  data::Connection conn;
};

TEST_F(BalanceFiguresTest, TheWorkedYear) {
  books.workedYear();
  const BalanceFigures f = read();
  EXPECT_DOUBLE_EQ(f.opening, 0);
  ASSERT_EQ(f.income.size(), 2u);
  EXPECT_DOUBLE_EQ(f.income[0].net(), 2200.00) << "every line, banked or not, by its share";
  EXPECT_DOUBLE_EQ(f.income[1].net(), 5000.00) << "an income account, its tax box cleared";
  ASSERT_EQ(f.expense.size(), 1u);
  EXPECT_DOUBLE_EQ(f.expense[0].net(), 600.00);
  EXPECT_TRUE(f.trialEquity.empty());
  EXPECT_TRUE(f.trialOther.empty()) << "the asset purchase account, with items on the register";
  EXPECT_DOUBLE_EQ(f.receivable.amount, 1150.00);
  EXPECT_DOUBLE_EQ(f.receivable.net(), 1000.00);
  EXPECT_DOUBLE_EQ(f.debtors.amount, 920.00);
  EXPECT_DOUBLE_EQ(f.debtors.gst, 120.00);
  EXPECT_DOUBLE_EQ(f.payable.amount, 230.00) << "the payment counts what it paid";
  // 230.00 with 30.00 of GST in it; net() is the amount without the tax.
  EXPECT_DOUBLE_EQ(f.payable.net(), 200.00);
  EXPECT_DOUBLE_EQ(f.gstOnSales + f.receivable.gst, 480.00);
  EXPECT_DOUBLE_EQ(f.gstOnExpenses + f.payable.gst, 570.00);
  EXPECT_DOUBLE_EQ(f.writtenOff, 230.00);
  EXPECT_DOUBLE_EQ(f.depreciation, 300.00);
  EXPECT_DOUBLE_EQ(f.assetSales, 0);
  EXPECT_DOUBLE_EQ(f.cash, 230.00);
  ASSERT_EQ(f.banks.size(), 1u);
  EXPECT_DOUBLE_EQ(f.banks[0].balance, 3160.00);
  // The total takes in the cash as well as the bank account: 3160.00 + 230.00.
  EXPECT_DOUBLE_EQ(f.bankTotal(), 3390.00);
  ASSERT_EQ(f.assets.size(), 1u);
  EXPECT_DOUBLE_EQ(f.assets[0].depreciation, 300.00);
  EXPECT_DOUBLE_EQ(f.fixedAssets(), 2700.00);
  EXPECT_DOUBLE_EQ(f.gstProvision(), -120.00);
  // Agrees with the figures above: income 2200.00 + 5000.00, less expenses 600.00 and depreciation
  // 300.00.
  EXPECT_DOUBLE_EQ(f.earnings, 6300.00);
  EXPECT_DOUBLE_EQ(f.sheetEarnings(), 6900.00);
  EXPECT_TRUE(f.assetSaleCode.isEmpty()) << "a code of blanks is unset";
}

TEST_F(BalanceFiguresTest, EquipmentFromTheTillLowersTheCash) {
  books.workedYear(true);
  const BalanceFigures f = read();
  // Against the worked year 3450.00 has moved from bank to till: cash falls from 230.00 to
  // -3220.00 and the bank rises from 3160.00 to 6610.00. Their sum stays at 3390.00.
  EXPECT_DOUBLE_EQ(f.cash, -3220.00) << "the asset purchase account's unbanked line counts";
  EXPECT_DOUBLE_EQ(f.banks[0].balance, 6610.00);
}

TEST_F(BalanceFiguresTest, BankLineIsTheStartUpBalanceAndLaterTransactions) {
  df.addRow("CBBnkAct", {{"COYCODE", "1"},
                         {"ACCTNO", "02-0001"},
                         {"DESC", "Savings"},
                         {"INITBAL", 600.00},
                         {"OPENBAL", 900.00},
                         {"STARTDATE", QDate(2025, 7, 1)}});
  // The rows lie on both sides of the limits. The one on the start date itself is taken as part of
  // the start-up balance, and the one of 1 April 2027 is after To, which leaves 600.00 + 300.00 -
  // 120.00 = 780.00.
  for (const auto& [date, amount] : {std::pair{QDate(2025, 7, 1), 50.00},
                                     {QDate(2025, 8, 15), 300.00},
                                     {QDate(2026, 5, 1), -120.00},
                                     {QDate(2027, 4, 1), 99.00}})
    df.addRow("CBBnkTr",
              {{"COYCODE", 1}, {"BANKACCT", "02-0001"}, {"TRANDATE", date}, {"AMOUNT", amount}});
  // From is set after, on and before the account's start date. Neither the balance at To nor the
  // opening figure may change with it.
  for (const QDate from : {kYearStart, QDate(2025, 7, 1), QDate(2025, 4, 1)}) {
    SCOPED_TRACE(from.toString().toStdString());
    const BalanceFigures f = read(from);
    ASSERT_EQ(f.banks.size(), 2u);
    EXPECT_DOUBLE_EQ(f.banks[1].balance, 780.00) << "not OPENBAL plus every row";
    EXPECT_DOUBLE_EQ(f.opening, 600.00) << "the counterpart of the start-up balances";
  }
}

TEST_F(BalanceFiguresTest, OverpaidBillKeepsItsSign) {
  books.bill(QDate(2026, 6, 1), 115.00, 15.00);
  books.billPayment("410", QDate(2026, 6, 2), 161.00, 21.00);
  books.bill(QDate(2026, 6, 3), 200.00, 0);
  books.asset("A2", QDate(2026, 9, 10), 700.00);
  books.depreciation("A2", QDate(2026, 9, 10), kYearEnd, 70.00);
  books.depreciation("A2", QDate(2027, 4, 1), QDate(2027, 6, 30), 30.00);
  const BalanceFigures f = read();
  // The first bill is overpaid by 46.00 and the second is open at 200.00, so 200.00 - 46.00 =
  // 154.00. Cutting the overpayment off at zero would give 200.00.
  EXPECT_DOUBLE_EQ(f.payable.amount, 154.00);
  // 15.00 on the bill less 21.00 in the payment.
  EXPECT_DOUBLE_EQ(f.payable.gst, -6.00) << "the unregistered supplier's bill adds no GST";
  EXPECT_DOUBLE_EQ(f.depreciation, 70.00) << "a row ending after To is not the period's";
}

TEST_F(BalanceFiguresTest, ClientRefundsCountOnceThroughTheirLines) {
  books.account("420", "EXP", "Refunds", 1);
  books.invoice(QDate(2026, 5, 1), 115.00, 15.00);
  books.receipt("200", QDate(2026, 5, 10), 115.00, 15.00);
  // The refund is recorded twice, as a cheque header and as the cash line added below. Counting
  // both would take the 20.00 net off earnings twice and give 60.00 instead of 80.00.
  df.addRow("CBChhdr", {{"COYCODE", "1"},
                        {"CLICODE", "SMITH"},
                        {"CHQDATE", QDate(2026, 5, 20)},
                        {"AMOUNT", 23.00},
                        {"BUSAMT", 23.00},
                        {"GSTAMT", 3.00}});
  books.line("420", QDate(2026, 5, 20), 23.00, 3.00, 0, "E", "CHQ", true);
  BalanceFigures f = read();
  // The receipt settles the invoice in full, and the refund does not open it again.
  EXPECT_DOUBLE_EQ(f.receivable.amount, 0);
  EXPECT_DOUBLE_EQ(f.earnings, 80.00);
  // 15.00 collected on the sale less 3.00 given back with the refund.
  EXPECT_DOUBLE_EQ(f.gstProvision(), 12.00);
}

TEST_F(BalanceFiguresTest, AWithdrawalCodedToSalesCountsAgainstThem) {
  books.invoice(QDate(2026, 5, 1), 115.00, 15.00);
  books.receipt("200", QDate(2026, 5, 10), 115.00, 15.00);
  // An expense type line on an income account has its sign turned: 100.00 net from the receipt
  // less 20.00 net here leaves 80.00, and no expense appears in its place.
  books.line("200", QDate(2026, 5, 20), 23.00, 3.00, 0, "E", "BNK", true);
  const BalanceFigures f = read();
  ASSERT_EQ(f.income.size(), 1u);
  EXPECT_DOUBLE_EQ(f.income[0].net(), 80.00);
  EXPECT_DOUBLE_EQ(f.earnings, 80.00);
  EXPECT_DOUBLE_EQ(f.gstProvision(), 12.00);
}

TEST_F(BalanceFiguresTest, OpeningTakesUnbankedProfitAndNetAssetsBeforeFrom) {
  books.line("200", QDate(2026, 3, 20), 115.00, 15.00, 0, "I", "INV", false);
  books.asset("A0", QDate(2026, 1, 1), 1000.00);
  books.depreciation("A0", QDate(2026, 1, 1), QDate(2026, 3, 31), 50.00);
  const BalanceFigures f = read();
  // The unbanked line enters with its tax, 115.00, and the asset at cost less depreciation,
  // 1000.00 - 50.00 = 950.00; together 1065.00.
  EXPECT_DOUBLE_EQ(f.opening, 1065.00);
  EXPECT_DOUBLE_EQ(f.cash, 115.00);
  EXPECT_DOUBLE_EQ(f.fixedAssets(), 950.00);
}

// A private expense line counted its business share on its account while the bank took the whole
// amount: the private share was in no column, and the trial balance was out by it.
TEST(PrivateSharesTest, ArePrivateDrawingsAndTheBooksBalance) {
  struct Case {
    const char* name;
    int allocPer;
    double amount, gst, busAmt;
    const char* type;
    bool banked;
    double drawings, expenseNet, gstOnExpenses;
  };
  // At 30 % private, 115.00 splits into 34.50 of drawings and 80.50 of business, the latter being
  // 70.00 net and 10.50 GST. A refund turns the signs. In the last case the stored amounts are
  // already the business share, so taking 70 % of them again would be wrong.
  const Case cases[] = {
      {"30 % private withdrawal", 30, 115.00, 15.00, 115.00, "E", true, 34.50, 70.00, 10.50},
      {"wholly private payment", 100, 50.00, 0, 0, "E", true, 50.00, 0, 0},
      {"refund on a private expense", 30, 115.00, 15.00, 0, "I", true, -34.50, -70.00, -10.50},
      {"from the till", 30, 115.00, 15.00, 0, "E", false, 34.50, 70.00, 10.50},
      {"split by its writer, no counterpart row", 30, 115.00, 10.50, 80.50, "E", true, 34.50, 70.00,
       10.50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that lines from an earlier one cannot add to the balances.
    testsupport::DataFolder df;
    testing::BalanceBooks books{df};
    books.frame();
    books.account("430", "EXP", "Vehicle", 1);
    testsupport::updateRows("CBAccDet", "ACCTCODE", "430", {{"ALLOCPER", c.allocPer}});
    books.line("430", QDate(2026, 5, 1), c.amount, c.gst, c.busAmt, c.type, "BNK", c.banked);
    data::Connection conn;
    conn.connect();
    const BalanceFigures f = readBalanceFigures(conn, 1, {kYearStart, kYearEnd});
    EXPECT_DOUBLE_EQ(f.drawings, c.drawings);
    double expense = 0;
    // Summed over the list, so the check holds whether an account with a zero balance is listed or
    // left out.
    for (const AccountBalance& a : f.expense) expense += a.net();
    EXPECT_DOUBLE_EQ(expense, c.expenseNet);
    EXPECT_DOUBLE_EQ(f.gstOnExpenses, c.gstOnExpenses) << "the business share's GST only";
    const double paid = c.type == QStringLiteral("E") ? -c.amount : c.amount;
    EXPECT_DOUBLE_EQ(c.banked ? f.banks[0].balance : f.cash, paid) << "the whole amount";
    // The balancing rule: drawings, net expense and GST together equal the money that left the
    // bank or till, for instance 34.50 + 70.00 + 10.50 = 115.00.
    EXPECT_DOUBLE_EQ(f.drawings + c.expenseNet + c.gstOnExpenses, -paid);
  }
}

TEST_F(BalanceFiguresTest, AnEmptyFolderGivesZeros) {
  // SetUp has already written the frame, so this reads books to which no entries were added, not a
  // folder without tables.
  const BalanceFigures f = read();
  EXPECT_DOUBLE_EQ(f.opening, 0);
  EXPECT_TRUE(f.income.empty());
  EXPECT_DOUBLE_EQ(f.bankTotal(), 0);
  EXPECT_DOUBLE_EQ(f.gstProvision(), 0);
}

}  // namespace
}  // namespace reports
