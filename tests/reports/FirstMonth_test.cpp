// A new user's first month, end to end: ledger accounts made through the account dialog with the
// values it starts with, a month of cash lines, then the income statement and the monthly
// actuals. Accounts made so used to miss the profit and loss ("Affects tax amount" started clear)
// and every folder this program made printed 0.00 in every month of the actuals (nothing writes
// a report category).

#include <gtest/gtest.h>

#include "cashbook/CBAcDet.h"
#include "cashbook/CBVal.h"
#include "cashbook/CashLineRules.h"
#include "reports/ActualsRun.h"
#include "reports/PeriodSums.h"
#include "reports/ProfitLoss.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace reports {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

const QDate kJune(2026, 6, 1);

class FirstMonth : public ::testing::Test {
 protected:
  FirstMonth() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Kowhai Electrical"},
                             {"GSTENABLED", 1},
                             {"GSTPERCENT", 15.0},
                             {"GSTTYPE", "P"}});
  }
  // An account added through the dialog as a user would: code, description, type; nothing else.
  static void addAccount(const char* code, const char* descr, const char* type) {
    GTestScript script;
    script.expectWindow<cashbook::TCBValidationForm>([&](cashbook::TCBValidationForm&, Driver& d) {
      script.expectWindow<cashbook::TAcctDetForm>([&](cashbook::TAcctDetForm&, Driver& a) {
        a.setText("AcctEdit", QString::fromLatin1(code));
        a.setText("AcctDescEdit", QString::fromLatin1(descr));
        a.setChecked(QString::fromLatin1(type), true);
        a.click("SaveBitBtn");
      });
      d.click("NewBitBtn");
      d.click("ExitBitBtn");
    });
    cashbook::TCBValidationForm form(nullptr);
    ui::showModal(form);
  }
  void cashLine(const char* acct, int day, double amount, double tax) {
    cashbook::CashLineValues v;
    v.coyCode = 1;
    v.acctCode = QString::fromLatin1(acct);
    v.date = QDate(2026, 6, day);
    v.narrative = QString::fromLatin1(acct);
    v.amount = amount;
    v.tax = tax;
    ASSERT_EQ(cashbook::saveCashLine(conn, cashbook::CashLineKind::kCash, v, 0).refusal,
              cashbook::CashLineRefusal::kNone);
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(FirstMonth, AccountsMadeTheObviousWayReachTheStatementsAndTheMonthlyActuals) {
  addAccount("SALES", "Sales", "IncomeRadio");
  addAccount("MAT", "Materials and parts", "ExpenseRadio");
  conn.connect();
  cashLine("SALES", 10, 1150.00, 150.00);
  cashLine("MAT", 20, 230.00, 30.00);

  QStringList income;
  const Period june{kJune, QDate(2026, 6, 30)};
  for (const StatementRow& r : incomeStatementRows(readBalanceFigures(conn, 1, june), june))
    income << QStringList{r.code, r.first, r.second}.join(u'|');
  EXPECT_TRUE(income.contains("SALES|1000.00|")) << income.join(" / ").toStdString();
  EXPECT_TRUE(income.contains("MAT||200.00")) << income.join(" / ").toStdString();

  const ActualsFill run =
      fillActuals(conn, {.coyCode = 1, .start = QDate(2026, 4, 1), .end = QDate(2027, 3, 31)});
  ASSERT_EQ(run.refusal, ActualsRefusal::kNone);
  EXPECT_EQ(testsupport::rows("XtabAct1", {"ACCTCODE", "RPTCAT", "ACT3", "TOTAL"}),
            QStringList({"SALES|I|1150|1150", "MAT|E|230|230"}));
  EXPECT_EQ(clearActuals(conn, run.keyCode), ActualsRefusal::kNone);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace reports
