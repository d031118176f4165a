/*
 * Exercises the window that gathers unbanked cash lines into one bank transaction, checking the
 * totals left on the form and the CBActTr rows behind them. Tests seed lines with addLine and call
 * run, which fills in the caller's fields, shows the window and returns what the form holds once
 * it has closed. Taking a line with DepositBitBtn adds income to the transaction or subtracts an
 * expense, and writes the bank links into that row. The running total has to keep the sign of its
 * type, positive for a deposit and negative for a withdrawal, and several tests probe that limit.
 */
#include "cashbook/CBCshTrn.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <ostream>

#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// A fixed day in the past, so a line's own date cannot be mistaken for the bank transaction's date
// or for today.
const QDate kDetailDay(2024, 9, 2);
const QString kNegative = QStringLiteral(
    "This transaction will result in a negative amount.  Select an income transaction.");
const QString kPositive = QStringLiteral(
    "This transaction will result in a positive amount.  Select an expense transaction.");

// What the register reads back.
struct DetailResult {
  bool selected = false;
  double total = 0, income = 0, expense = 0;
  friend bool operator==(const DetailResult&, const DetailResult&) = default;
  friend std::ostream& operator<<(std::ostream& os, const DetailResult& r) {
    return os << r.selected << " " << r.total << " " << r.income << " " << r.expense;
  }
};

class DetailWindow : public ::testing::Test {
 protected:
  // SALES carries GST and is income, RENT is an expense. The company's 15 percent matches the rate
  // that run gives the form.
  void SetUp() override {
    testing::addLedgerAccount(df, "1", "SALES", "INC");
    testing::addLedgerAccount(df, "1", "RENT", "EXP");
    testsupport::updateRows("CBAccDet", "ACCTCODE", "SALES",
                            {{"DESCR", "Sales"}, {"GSTAPPLIES", 1}});
    testsupport::updateRows("CBAccDet", "ACCTCODE", "RENT", {{"DESCR", "Rent"}});
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
  }
  // An unbanked line of company 1 numbered `lineNo`, with `more` fields.
  void addLine(const char* acct, int lineNo, double amount, testsupport::FieldValues more = {}) {
    const QString a = QString::fromLatin1(acct);
    const QString n = QString::number(lineNo);
    testsupport::FieldValues f = {{"COYCODE", "1"},
                                  {"ACCTCODE", a},
                                  {"SRCHCODE", a + "-" + n + "-1"},
                                  {"REF", n},
                                  {"LINENO", lineNo},
                                  {"DESC", a + " " + n},
                                  {"AMOUNT", amount},
                                  {"REASON", "CSH"},
                                  {"TRANTYPE", a == u"RENT" ? "E" : "I"},
                                  {"BNKLINKNO", "0-0-0"},
                                  {"BNKTRNLNK", "0-0-0"},
                                  {"TRANDATE", kDetailDay}};
    // Appended after the defaults, so a field named in both, such as REASON, relies on the later
    // value winning.
    f.insert(f.end(), more.begin(), more.end());
    df.addRow("CBActTr", f);
  }
  // Shows the window for transaction 42 of `type` with total `total`; `act` runs in it and, unless
  // it closed the window, Exit is pressed after it.
  template <class F>
  DetailResult run(const char* type, double total, F act) {
    GTestScript script;
    // The window is expected to end as Rejected even when lines were taken, so a caller has to
    // look at bSelected and not at the dialog result.
    script.expectWindow<TCBCshTrnForm>(QDialog::Rejected, [&](TCBCshTrnForm& w, Driver& d) {
      act(w, d, script);
      if (w.isShowing()) d.click("ExitBitBtn");
    });
    TCBCshTrnForm form(nullptr);
    form.sActCoy = QStringLiteral("1");
    form.iTranNum = 42;
    form.iRefNo = 42;
    form.sBankAcct = QStringLiteral("1111111-00");
    form.sLinkCode = QStringLiteral("1");
    form.sTranType = QString::fromLatin1(type);
    form.dCurrTot = total;
    form.sBankLink = QStringLiteral("010203-1111111-00-42");
    form.sBnkTrnLnk = QStringLiteral("010203-1111111-00-42-1");
    form.bGSTEnabled = true;
    form.dGSTPercent = 15.0;
    // Null unless the test sets the member before calling run; new lines are then dated today.
    form.dTranDate = tranDate;
    ui::showModal(form);
    return {form.bSelected, form.dCurrTot, form.dIncAmt, form.dExpAmt};
  }
  static int listed(TCBCshTrnForm& w) {
    return w.findChild<ui::BandedGrid*>(QStringLiteral("DBGrid1"))->model()->rowCount();
  }
  // Moves the list to the line whose narrative is `desc`.
  static void showLine(TCBCshTrnForm& w, Driver& d, const QString& desc) {
    d.click("DBNavigator1First");
    // Bounded by the number of rows, so a narrative that is not in the list ends in the ASSERT
    // below and not in an endless loop.
    for (int i = 0; i < listed(w) && d.text("NarrativeEdit") != desc; ++i)
      d.click("DBNavigator1Next");
    ASSERT_EQ(d.text("NarrativeEdit"), desc);
  }
  static QStringList banked() {
    return rows("CBActTr", {"SRCHCODE", "REF", "TRANNUM", "BNKLINKNO", "BNKTRNLNK", "BANKACCT"});
  }

  testsupport::DataFolder df;
  QDate tranDate;  // the bank transaction's
};

TEST_F(DetailWindow, IncomeOf40AndExpenseOf15MakeANewDepositOf25) {
  addLine("SALES", 1, 40.0);
  addLine("RENT", 2, 15.0);
  addLine("SALES", 3, 99.0, {{"REASON", "PAY"}});            // a receipt
  addLine("SALES", 4, 88.0, {{"BNKLINKNO", "010203-9-7"}});  // in another transaction
  const auto result = run("DEP", 0.0, [&](TCBCshTrnForm& w, Driver& d, GTestScript& script) {
    EXPECT_EQ(w.windowTitle(), " Bank Account Cash Transaction Details");
    // Four lines were added, but the receipt and the line already linked to another transaction
    // are left out.
    EXPECT_EQ(listed(w), 2);
    // TotalAmtLabel sums the lines still in the list with expenses negative, 40 - 15 = 25;
    // SelectedAmtLabel sums those taken. Taking SALES 1 moves its 40 across and leaves -15.
    EXPECT_EQ(d.text("TotalAmtLabel"), "25.00");
    EXPECT_EQ(d.text("SelectedAmtLabel"), "0.00");
    // An expense first would make the new deposit negative: refused at the take, not at Exit.
    EXPECT_EQ(d.text("NarrativeEdit"), "RENT 2");
    script.expectMessage({.text = kNegative, .beep = true});
    d.click("DepositBitBtn");
    EXPECT_EQ(listed(w), 2);
    showLine(w, d, "SALES 1");
    d.click("DepositBitBtn");
    EXPECT_EQ(listed(w), 1) << "a taken line leaves the list";
    EXPECT_EQ(d.text("SelectedAmtLabel"), "40.00");
    EXPECT_EQ(d.text("TotalAmtLabel"), "-15.00");
    // The list now stands on RENT 2, the line refused before. With 40 already taken it leaves 40 -
    // 15 = 25, so the same expense is accepted.
    d.click("DepositBitBtn");
    EXPECT_EQ(d.text("SelectedAmtLabel"), "25.00");
    EXPECT_EQ(listed(w), 0);
    d.click("DepositBitBtn");  // an empty list: nothing happens
  });
  // Income and expense are both reported as positive amounts; only the total is signed.
  EXPECT_EQ(result, (DetailResult{true, 25.0, 40.0, 15.0}));
  // A taken row keeps its SRCHCODE but takes 42 as REF and TRANNUM, along with both links and the
  // account. The two unlisted rows stay as they were.
  EXPECT_EQ(banked(), QStringList({
                          "SALES-1-1|42|42|010203-1111111-00-42|010203-1111111-00-42-1|1111111-00",
                          "RENT-2-1|42|42|010203-1111111-00-42|010203-1111111-00-42-1|1111111-00",
                          "SALES-3-1|3|0|0-0-0|0-0-0|",
                          "SALES-4-1|4|0|010203-9-7|0-0-0|",
                      }));
}

TEST_F(DetailWindow, TakesKeepTheTransactionOnItsSideOfZero) {
  addLine("RENT", 1, 100.0);
  addLine("SALES", 2, 100.0);
  addLine("SALES", 3, 30.0);
  // Exactly 0 is refused too: 100 - 100 would leave a deposit of nothing.
  run("DEP", 100.0, [&](TCBCshTrnForm& w, Driver& d, GTestScript& script) {
    showLine(w, d, "RENT 1");
    script.expectMessage({.text = kNegative, .beep = true});
    d.click("DepositBitBtn");
  });
  // The mirror case: -100 + 100 = 0 is refused, while -100 + 30 = -70 is still a withdrawal.
  const auto wd = run("WD", -100.0, [&](TCBCshTrnForm& w, Driver& d, GTestScript& script) {
    showLine(w, d, "SALES 2");
    script.expectMessage({.text = kPositive, .beep = true});
    d.click("DepositBitBtn");
    showLine(w, d, "SALES 3");
    d.click("DepositBitBtn");
    EXPECT_EQ(d.text("SelectedAmtLabel"), "30.00");
  });
  EXPECT_EQ(wd, (DetailResult{true, -70.0, 30.0, 0.0}));
  // HASBNKACCT is 1 only on the line that was taken, so a refused take leaves no mark on its row.
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "HASBNKACCT"}),
            QStringList({"RENT-1-1|0", "SALES-2-1|0", "SALES-3-1|1"}));
  // A total the caller gave on the wrong side of 0 keeps the window open until it is mended.
  run("DEP", -10.0, [&](TCBCshTrnForm& w, Driver& d, GTestScript& script) {
    script.expectMessage(
        {.text = "You cannot exit. The value of the transaction is negative. It is a deposit.",
         .beep = true});
    d.click("ExitBitBtn");
    EXPECT_TRUE(w.isShowing());
    // SALES 2 is still free because its take was refused in the run before. It lifts the total
    // from -10 to 90, after which the Exit pressed by run goes through.
    showLine(w, d, "SALES 2");
    d.click("DepositBitBtn");
  });
}

// The lines of a split deposit were dated today, whatever the deposit's date.
TEST_F(DetailWindow, NewLinesTakeTheTransactionsDate) {
  tranDate = QDate(2024, 10, 15);
  addLine("SALES", 1, 40.0);  // dated 2/09/2024, shown first
  run("DEP", 0.0, [&](TCBCshTrnForm&, Driver& d, GTestScript&) {
    EXPECT_EQ(d.text("DateTimePicker1"), "2/09/2024");
    // Two rounds, so the second Add follows a save and must offer the transaction's date again.
    for (const char* acct : {"SALES", "RENT"}) {
      d.click("AddBitBtn");
      EXPECT_EQ(d.text("DateTimePicker1"), "15/10/2024") << acct;
      d.setText("AcctEdit", acct);
      d.setText("AmountEdit", "10");
      d.click("SaveBitBtn");
    }
  });
  EXPECT_EQ(rows("CBActTr", {"ACCTCODE", "TRANDATE"}),
            QStringList({"SALES|2024-09-02", "SALES|2024-10-15", "RENT|2024-10-15"}));
}

TEST_F(DetailWindow, EntersZeroRatedIncomeLinesNumberedAboveEveryLine) {
  // This line has LINENO 0 but TRANNUM 4, so numbering from LINENO alone would give 1. The new
  // line must get 4 + 1 = 5.
  addLine("SALES", 0, 20.0, {{"TRANNUM", 4}, {"SRCHCODE", "SALES-4-1"}});  // a cash line
  run("DEP", 0.0, [&](TCBCshTrnForm& w, Driver& d, GTestScript&) {
    EXPECT_EQ(d.text("LineNoEdit"), "0");
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("LineNoEdit"), "5") << "not the cash line's 0 + 1";
    d.setText("AcctEdit", "RENT");
    EXPECT_TRUE(d.find<QCheckBox>("ZeroRatedCheckBox")->isHidden()) << "expense account";
    d.setText("AcctEdit", "SALES");
    EXPECT_FALSE(d.find<QCheckBox>("ZeroRatedCheckBox")->isHidden());
    d.setText("AmountEdit", "46");
    // The tax contained in the gross amount at 15 percent: 46 * 3 / 23 = 6.00. Ticking zero-rated
    // afterwards brings it to 0, so the whole 46 is stored as BUSAMT.
    EXPECT_EQ(d.text("TaxEdit"), "6.00");
    d.setChecked("ZeroRatedCheckBox", true);
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("LineNoEdit"), "5");
    // The new line joins the one already listed: 20 + 46 = 66.
    EXPECT_EQ(d.text("TotalAmtLabel"), "66.00");
  });
  const auto line = findRow("CBActTr", "SRCHCODE", "SALES-5-1");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->at("TRANDATE"), QDate::currentDate()) << "no transaction date given: today";
  // The new line is stored as unbanked, with TRANNUM 0 and "0-0-0" links: entering a line does not
  // take it into the transaction.
  const std::pair<const char*, QVariant> expected[] = {
      {"LINENO", 5},    {"REF", "5"},      {"ZERORATED", 1},       {"AMOUNT", 46.0},
      {"BUSAMT", 46.0}, {"GSTAMT", 0.0},   {"HASGST", 0},          {"REASON", "CSH"},
      {"TRANNUM", 0},   {"HASBNKACCT", 0}, {"BNKTRNLNK", "0-0-0"}, {"BNKLINKNO", "0-0-0"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(line->at(field), value) << field;
}

TEST_F(DetailWindow, ALockedLineCanBeTakenButNotChanged) {
  // GSTCALC 1 is what locks the line. Its 15.0 of GST is the tax contained in 115.
  addLine("SALES", 1, 115.0, {{"GSTAMT", 15.0}, {"GSTCALC", 1}});
  const auto result = run("DEP", 0.0, [&](TCBCshTrnForm&, Driver& d, GTestScript& script) {
    EXPECT_EQ(d.text("GSTLabel"), "In a filed GST return.");
    EXPECT_FALSE(d.isEnabled("EditBitBtn"));
    EXPECT_FALSE(d.isEnabled("DeleteBitBtn"));
    EXPECT_FALSE(d.isEnabled("AmountEdit"));
    script.verify();
    // Taking a locked line is allowed because it leaves the amount, the GST and the GSTCALC mark
    // as they were, which the checks below confirm.
    d.click("DepositBitBtn");
  });
  EXPECT_EQ(result, (DetailResult{true, 115.0, 115.0, 0.0}));
  const auto line = findRow("CBActTr", "SRCHCODE", "SALES-1-1");
  EXPECT_EQ(line->at("AMOUNT"), 115.0);
  EXPECT_EQ(line->at("GSTAMT"), 15.0);
  EXPECT_EQ(line->at("GSTCALC"), 1);
}

}  // namespace
}  // namespace cashbook
