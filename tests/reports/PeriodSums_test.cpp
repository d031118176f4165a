#include "reports/PeriodSums.h"

#include <gtest/gtest.h>

#include "actuals_fixture.h"
#include "quarter_fixture.h"

namespace reports {
namespace {

class PeriodSumsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::addQuarterBooks(df);
    conn.connect();
  }
  PeriodFigures read(Selection s, const QString& only = {}) {
    return readPeriodFigures(conn, 1, {QDate(2026, 7, 1), QDate(2026, 9, 30)}, s, only);
  }
  static const AccountFigures* find(const SectionFigures& s, const QString& code) {
    for (const AccountFigures& a : s.accounts)
      if (a.code == code) return &a;
    return nullptr;
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(PeriodSumsTest, EachSelectionSumsTheCompanysOwnLines) {
  struct Expect {
    const char* code;
    double amount, gst, business;
  };
  struct Case {
    Selection selection;
    std::vector<Expect> income, expense;
    double businessNet;
  };
  const Case cases[] = {
      {Selection::AllEntries,
       {{"200", 494.00, 54.00, 494.00}},
       {{"410", 172.50, 22.50, 172.50}, {"430", 230.00, 30.00, 138.00}, {"480", 50.00, 0, 0}},
       183.50},
      {Selection::Summary,
       {{"200", 414.00, 54.00, 414.00}},
       {{"410", 172.50, 22.50, 172.50}, {"430", 230.00, 30.00, 138.00}},
       103.50},
      {Selection::CashOnly, {{"200", 149.00, 9.00, 149.00}}, {}, 149.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.selection));
    const PeriodFigures f = read(c.selection);
    for (const auto& [section, expected] :
         {std::pair{&f.income, &c.income}, std::pair{&f.expense, &c.expense}}) {
      ASSERT_EQ(section->accounts.size(), expected->size());
      for (const Expect& e : *expected) {
        SCOPED_TRACE(e.code);
        const AccountFigures* a = find(*section, QString::fromLatin1(e.code));
        ASSERT_NE(a, nullptr);
        EXPECT_DOUBLE_EQ(a->sums.amount, e.amount);
        EXPECT_DOUBLE_EQ(a->sums.gst, e.gst);
        EXPECT_DOUBLE_EQ(a->sums.business, e.business);
      }
    }
    EXPECT_DOUBLE_EQ(f.income.sums.business - f.expense.sums.business, c.businessNet);
    EXPECT_TRUE(f.expense.hasAccounts) << "a section with no lines still has its accounts";
  }
  const PeriodFigures all = read(Selection::AllEntries);
  EXPECT_DOUBLE_EQ(all.income.sums.amount - all.expense.sums.amount, 41.50);
  EXPECT_DOUBLE_EQ(all.income.sums.gst - all.expense.sums.gst, 1.50);
  EXPECT_DOUBLE_EQ(all.income.sums.businessFigure(true) - all.expense.sums.businessFigure(true),
                   182.00);
}

TEST_F(PeriodSumsTest, OneAccountTakesOnlyItsCompanysLines) {
  const PeriodFigures f = read(Selection::Audit, QStringLiteral(" 410"));
  EXPECT_TRUE(f.income.accounts.empty());
  ASSERT_EQ(f.expense.accounts.size(), 1u);
  ASSERT_EQ(f.expense.accounts[0].lines.size(), 1u);
  EXPECT_DOUBLE_EQ(f.expense.accounts[0].sums.amount, 172.50);
}

TEST_F(PeriodSumsTest, ToBeforeFromGivesNoLines) {
  const PeriodFigures f =
      readPeriodFigures(conn, 1, {QDate(2026, 9, 30), QDate(2026, 7, 1)}, Selection::Audit);
  EXPECT_TRUE(f.income.accounts.empty());
  EXPECT_TRUE(f.expense.accounts.empty());
  EXPECT_TRUE(f.income.hasAccounts);
}

TEST_F(PeriodSumsTest, AWithdrawalOnTheIncomeAccountCountsAgainstIt) {
  df.addRow("CBActTr", {{"COYCODE", "1"},
                        {"ACCTCODE", "200"},
                        {"FULLCODE", "0-200"},
                        {"TRANDATE", QDate(2026, 7, 2)},
                        {"AMOUNT", 46.00},
                        {"GSTAMT", 6.00},
                        {"TRANTYPE", "E"},
                        {"REASON", "BNK"},
                        {"HASBNKACCT", 1}});
  const PeriodFigures f = read(Selection::Audit);
  EXPECT_DOUBLE_EQ(f.income.sums.amount, 540.00) << "the stored amount as the listing prints it";
  EXPECT_DOUBLE_EQ(f.income.sums.business, 448.00);
  EXPECT_DOUBLE_EQ(f.income.sums.businessFigure(true), 448.00 - 48.00);
}

TEST(MonthSumsTest, TwelveMonthsFromTheStartDay) {
  struct Case {
    QDate start, end;
  };
  const Case cases[] = {{{2025, 10, 10}, {2026, 9, 30}},
                        {{2024, 1, 15}, {2024, 12, 31}},
                        {{2027, 4, 1}, {2028, 3, 31}}};
  for (const Case& c : cases)
    EXPECT_EQ(monthSumsEnd(c.start), c.end) << c.start.toString(Qt::ISODate).toStdString();
}

TEST(MonthSumsTest, EachAccountsMonthsFromTheCompanysLines) {
  testsupport::DataFolder df;
  testing::addActualsBooks(df);
  // February whole, the last day of the twelfth month, and the day after it.
  for (const QDate& d : {QDate(2026, 2, 1), QDate(2026, 2, 28), QDate(2026, 9, 30),
                         QDate(2026, 10, 1), QDate(2026, 3, 1)})
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", "410"},
                          {"FULLCODE", "0-410"},
                          {"TRANDATE", d},
                          {"AMOUNT", 10.00},
                          {"GSTAMT", 1.00}});
  data::Connection conn;
  conn.connect();
  const std::vector<MonthSums> sums = readMonthSums(conn, 1, testing::kActualsStart);
  ASSERT_EQ(sums.size(), 3u) << "the account without a category is left out";
  EXPECT_EQ(sums[0].code, u"200");
  EXPECT_EQ(sums[0].category, u"I");
  EXPECT_EQ(sums[1].code, u"410");
  EXPECT_EQ(sums[2].code, u"620");
  EXPECT_EQ(sums[2].descr, u"Rent");

  const std::array<double, 12> income{690.00, 0, 345.00};
  const std::array<double, 12> incomeGst{90.00, 0, 45.00};
  EXPECT_EQ(sums[0].amount, income) << "another company's line and the day before not counted";
  EXPECT_EQ(sums[0].gst, incomeGst);
  const std::array<double, 12> expense{172.50, 0, 0, 0, 20.00, 10.00, 0, 0, 0, 0, 0, 10.00};
  EXPECT_EQ(sums[1].amount, expense);
  EXPECT_DOUBLE_EQ(sums[1].gst[4], 2.00);
  EXPECT_DOUBLE_EQ(sums[2].amount[2], 57.50);
  EXPECT_DOUBLE_EQ(sums[2].gst[2], 7.50);

  EXPECT_TRUE(readMonthSums(conn, 2, testing::kActualsStart).empty());
}

}  // namespace
}  // namespace reports
