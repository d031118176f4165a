// The financial reports held to each other and to the GST return over a quarter of books posted
// through the rules the windows call (posted_books.h).

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "data/connection.h"
#include "gst/GstReturn.h"
#include "gst/JournalRules.h"
#include "posted_books.h"
#include "reports/BalanceSheet.h"
#include "reports/PeriodSums.h"
#include "reports/ProfitLoss.h"
#include "reports/TrialBalance.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace reports {
namespace {

using testing::kQuarterEnd;
using testing::kQuarterStart;

// The amount printed in `column` (1 Debits, 2 Credits or the balance sheet's and income
// statement's last) of the first row captioned `caption`; none when no row has that caption or
// the column is empty.
std::optional<double> printed(const std::vector<StatementRow>& rows, const QString& caption,
                              int column) {
  for (const StatementRow& r : rows) {
    if (r.caption != caption) continue;
    QString t = column == 1 ? r.first : r.second;
    if (t.isEmpty()) return std::nullopt;
    const bool bracketed = t.startsWith(u'(');
    if (bracketed) t = t.mid(1, t.size() - 2);
    return bracketed ? -t.toDouble() : t.toDouble();
  }
  return std::nullopt;
}

// Every row as "code|caption|inner|first|second", for a failure to show the report.
std::string shown(const std::vector<StatementRow>& rows) {
  QStringList out;
  for (const StatementRow& r : rows)
    out << QStringList{r.code, r.caption, r.inner, r.first, r.second}.join(u'|');
  return out.join(u'\n').toStdString();
}

class PostedBooksTest : public ::testing::Test {
 protected:
  PostedBooksTest() {
    conn.setHideDeleted(true);
    conn.connect();
    testing::postQuarter(df, conn);
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

// The figures of every period to the end of the quarter, the lines before it brought forward.
TEST_F(PostedBooksTest, TheReportsAgreeWithEachOtherTheBanksAndTheReturn) {
  ASSERT_FALSE(::testing::Test::HasFailure()) << "the books were not all posted";
  for (const QDate from :
       {kQuarterStart, QDate(2026, 8, 1), QDate(2026, 6, 1), QDate(2026, 9, 15)}) {
    SCOPED_TRACE("from " + from.toString(Qt::ISODate).toStdString());
    const Period period{from, kQuarterEnd};
    const BalanceFigures f = readBalanceFigures(conn, 1, period);

    const std::vector<StatementRow> trial = trialBalanceRows(f, period);
    SCOPED_TRACE("trial balance:\n" + shown(trial));
    const std::optional<double> debits = printed(trial, QStringLiteral("Balances"), 1);
    ASSERT_TRUE(debits.has_value());
    EXPECT_EQ(printed(trial, QStringLiteral("Balances"), 2), debits) << "debits = credits";
    // The private shares of the 40 % vehicle lines (register, till, payment; June's too) and of
    // the split phone bill, once.
    EXPECT_EQ(printed(trial, kDrawingsCaption, 1), 46.00 + 92.00 + 23.00 + 138.00 + 34.50);

    const std::vector<StatementRow> sheet = balanceSheetRows(f);
    SCOPED_TRACE("balance sheet:\n" + shown(sheet));
    const std::optional<double> assets = printed(sheet, QStringLiteral("Total Assets :"), 2);
    ASSERT_TRUE(assets.has_value());
    EXPECT_EQ(printed(sheet, QStringLiteral("Total liabilities & equity"), 2), assets);
    const std::optional<double> opening = printed(trial, QStringLiteral("Opening balance :"), 2);
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(printed(sheet, QStringLiteral("Other equity"), 2), opening)
        << "the other equity is what the trial balance brings forward";

    const std::vector<StatementRow> income = incomeStatementRows(f, period);
    SCOPED_TRACE("income statement:\n" + shown(income));
    std::optional<double> earnings = printed(sheet, QStringLiteral("Current year earnings :"), 2);
    if (!earnings) earnings = printed(sheet, QStringLiteral("Loss this year :"), 2);
    ASSERT_TRUE(earnings.has_value());
    EXPECT_EQ(printed(income, QStringLiteral("Net revenue : "), 2), earnings);

    const gst::ReturnFigures ret =
        gst::calculateReturn(conn, {.coyCode = 1, .period = {from, kQuarterEnd}});
    ASSERT_EQ(ret.basis, u'P');
    const std::optional<double> gstOnExpenses =
        printed(trial, QStringLiteral("G.S.T. on expenses :"), 1);
    ASSERT_TRUE(gstOnExpenses.has_value());
    EXPECT_DOUBLE_EQ(*gstOnExpenses - f.payable.gst, ret.boxes[14])
        << "less the GST of the bills to pay, the GST the return claims";

    ASSERT_EQ(f.banks.size(), 1u);
    const QVariant currBal =
        testsupport::findRow("CBBnkAct", "BANKLINK", testing::kPostedBankLink)->at("CURRBAL");
    EXPECT_DOUBLE_EQ(f.banks[0].balance, currBal.toDouble());
  }
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// A journal stores a credit as +amount and a debit as -amount on any account; the statements read
// a positive amount on an expense account as expense, so "Dr wages / Cr capital" lowered wages by
// the amount and put the trial balance out by twice it.
TEST(JournalsTest, ADebitRaisesTheAccountItIsOnAndTheBooksStayBalanced) {
  testsupport::DataFolder df;
  data::Connection conn;
  conn.setHideDeleted(true);
  conn.connect();
  testsupport::updateRows(
      "CBCntrl", "COYCODE", 1,
      {{"BUSNAME", "Acme Ltd"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}, {"GSTTYPE", "P"}});
  for (const auto& [code, type, gst, inPl] :
       {std::tuple{"WAGES", "EXP", 1, 1}, std::tuple{"CAPITAL", "INC", 0, 0},
        std::tuple{"TOOLS", "EXP", 0, 0}, std::tuple{"GRANTS", "INC", 0, 1}})
    df.addRow("CBAccDet", {{"COYCODE", "1"},
                           {"ACCTCODE", code},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QLatin1String(code)},
                           {"TYPECODE", type},
                           {"GSTAPPLIES", gst},
                           {"INCLPL", inPl}});
  ASSERT_EQ(
      gst::storeJournalAccount(conn, 1, {QStringLiteral("ADJ"), QStringLiteral("Adjust")}, true),
      gst::JournalAccountRefusal::kNone);
  const QDate day(2026, 8, 14);
  const Period period{kQuarterStart, kQuarterEnd};
  auto post = [&](const char* debit, const char* credit, double amount) {
    for (const bool isCredit : {false, true}) {
      gst::JournalEntryValues e;
      e.journalCode = QStringLiteral("ADJ");
      e.credit = isCredit;
      e.acctCode = QString::fromLatin1(isCredit ? credit : debit);
      e.date = day;
      e.amount = amount;
      ASSERT_EQ(gst::saveJournalEntry(conn, 1, e, 0).refusal, gst::JournalEntryRefusal::kNone);
    }
    ASSERT_EQ(gst::postJournal(conn, 1, QStringLiteral("ADJ")).refusal,
              gst::JournalPostRefusal::kNone);
  };
  auto net = [](const std::vector<AccountBalance>& list, const char* code) {
    for (const AccountBalance& a : list)
      if (a.code == QLatin1String(code)) return a.net();
    return 0.0;
  };
  auto balanced = [&](const BalanceFigures& f) {
    const std::vector<StatementRow> trial = trialBalanceRows(f, period);
    EXPECT_EQ(printed(trial, QStringLiteral("Balances"), 1),
              printed(trial, QStringLiteral("Balances"), 2))
        << shown(trial);
  };

  post("WAGES", "CAPITAL", 115.00);
  BalanceFigures f = readBalanceFigures(conn, 1, period);
  EXPECT_DOUBLE_EQ(net(f.expense, "WAGES"), 115.00) << "a journal moves its whole amount";
  EXPECT_DOUBLE_EQ(f.gstOnExpenses, 0.00);
  EXPECT_DOUBLE_EQ(net(f.income, "CAPITAL"), 115.00) << "an income account, its tax box cleared";
  EXPECT_DOUBLE_EQ(
      gst::calculateReturn(conn, {.coyCode = 1, .period = {kQuarterStart, kQuarterEnd}}).boxes[14],
      0.00)
      << "a journal is no purchase: nothing to claim";
  balanced(f);

  post("TOOLS", "GRANTS", 500.00);
  f = readBalanceFigures(conn, 1, period);
  EXPECT_DOUBLE_EQ(net(f.expense, "TOOLS"), 500.00);
  EXPECT_DOUBLE_EQ(net(f.income, "GRANTS"), 500.00);
  EXPECT_DOUBLE_EQ(f.earnings, 0.00);
  balanced(f);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace reports
