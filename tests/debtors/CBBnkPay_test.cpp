// The banking window opened from the receipts window's "Deposit", driven as a user would: the
// proposed narrative and account, another account chosen, Cancel, an account held by another
// user and a company without bank accounts.

#include "debtors/CBBnkPay.h"

#include <gtest/gtest.h>

#include "cashbook/CBAcLst.h"
#include "data/connection.h"
#include "data/table.h"
#include "debtors/CBPay.h"
#include "debtors/ReceiptPosting.h"
#include "debtors/receipts_fixture.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Every test starts from one stored receipt, RIMU-420-7731-12 for 80.50, and no bank accounts. A
// test adds accounts with addBankAccounts, then calls deposit, which opens the receipts window,
// presses its "Deposit" and hands the banking window to the test's own steps. What was written is
// then read back from the tables, either column by column or as one snapshot from state().
class BankingWindow : public ::testing::Test {
 protected:
  BankingWindow() {
    receiptstest::addReceiptsData(df);
    data::Connection conn;
    conn.connect();
    NewReceipt r;
    r.coyCode = 3;
    r.writer = Writer::kReceiptsWindow;
    r.cliCode = QStringLiteral("RIMU");
    r.invoiceNo = QStringLiteral("7731");
    r.acctCode = QStringLiteral("420");
    r.payDate = QDate(2027, 3, 4);
    r.amount = 80.50;
    // NewReceipt takes the payment method as a position, so the code "DC" is turned into one here.
    // The code itself comes back at the front of the narrative the banking window proposes.
    r.payMethod = payMethodPosition(QStringLiteral("DC"));
    r.narrative = QStringLiteral("Payment for  Spouting repairs");
    // The reference is client, account, invoice and the client's payment number joined by hyphens.
    // The banking window must later carry this same text as its search code, so a wrong number
    // here would explain failures further down.
    EXPECT_EQ(postReceipt(conn, r).ref, QStringLiteral("RIMU-420-7731-12"));
  }
  void addBankAccounts() {
    // Each tuple must deduce to the same type for the braced list to compile, so the balances are
    // written as doubles: 250.0 and not 250. The two accounts differ in last number and balance,
    // so a deposit into the wrong one shows in the results.
    for (const auto& [acct, last, bal, desc] :
         {std::tuple{"555001", 9, 250.0, "Cheque account"},
          std::tuple{"555002", 3, 10.0, "Savings account"}})
      df.addRow("CBBnkAct", {{"COYCODE", "3"},
                             {"BANKCODE", "0102"},
                             {"ACCTNO", acct},
                             {"BANKLINK", QStringLiteral("3-0102-") + acct},
                             {"DESC", desc},
                             {"LASTREFNO", last},
                             {"CURRBAL", bal}});
  }
  // The receipts window on the receipt, "Deposit" pressed, `act` on the banking window.
  template <class F>
  void deposit(F act, const char* shownAfter) {
    // Windows are announced to the script before whatever opens them, because the modal call does
    // not return until the window closes. The banking window is therefore expected inside the
    // receipts window's steps, just ahead of the click.
    script.expectWindow<TPaymentsForm>([&](TPaymentsForm&, Driver& d) {
      EXPECT_EQ(d.text("DepositLabel"), "Not deposited");
      script.expectWindow<TBankPaymentForm>(act);
      d.click("DepositBtn");
      EXPECT_EQ(d.text("DepositLabel"), shownAfter);
      // A receipt can be banked once: the button goes off with "Deposited" and stays on after a
      // cancel or a failure, so that the user can try again.
      EXPECT_EQ(d.isEnabled("DepositBtn"), QString::fromLatin1(shownAfter) != "Deposited");
      d.click("ExitBtn");
    });
    TPaymentsForm form(nullptr);
    form.iCoyCode = 3;
    ui::showModal(form);
  }
  // Joins the accounts, the receipt, its ledger line and the number of bank transactions into one
  // list. Equal lists before and after a step show that none of these columns moved and that no
  // bank transaction was added.
  static QStringList state() {
    return rows("CBBnkAct", {"ACCTNO", "LASTREFNO", "CURRBAL"}) +
           rows("Tranjou", {"BANKLINK", "BNKTRNLNK", "DEPOSITED"}) +
           rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "BANKACCT", "REF"}) +
           QStringList{QString::number(rowCount("CBBnkTr"))};
  }

  // Members are built in this order and destroyed in reverse, so the data folder is there before
  // the constructor body fills it and outlives the script.
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(BankingWindow, BanksTheShownReceiptIntoTheProposedAccount) {
  addBankAccounts();
  deposit(
      [](TBankPaymentForm& w, Driver& d) {
        EXPECT_EQ(w.windowTitle(), "Banking payment : Payment for  Spouting repairs");
        EXPECT_EQ(w.sSrchCode, "RIMU-420-7731-12");
        EXPECT_EQ(d.text("BankCodeEdit"), "0102");
        EXPECT_EQ(d.text("AcctNoEdit"), "555001");
        EXPECT_EQ(d.text("AcctDescLabel"), "Cheque account");
        // The proposal is made from the payment method and the invoice number, not from the
        // receipt's own narrative, which appears in the title. The text typed over it must end up
        // as the bank transaction's REASON.
        EXPECT_EQ(d.text("NarrativeEdit"), "DC Payment for invoice 7731");
        d.setText("NarrativeEdit", "DC Payment for invoice 7731 by card");
        d.click("DepositBtn");
        EXPECT_TRUE(w.bBanked);
      },
      "Deposited");
  // The account's counter goes from 9 to 10 and its balance from 250 to 250 + 80.50 = 330.50. The
  // savings account keeps its 3 and 10.
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "LASTREFNO", "CURRBAL"}),
            (QStringList{"555001|10|330.5", "555002|3|10"}));
  // The link is bank, account, the new number 10 and company 3. The ledger line below holds it
  // both with and without the company, while the bank transaction's BNKTRNLNK has the form
  // without.
  EXPECT_EQ(rows("Tranjou", {"BANKLINK", "BNKTRNLNK", "DEPOSITED"}),
            QStringList{"3-0102-555001|0102-555001-10-3|1"});
  EXPECT_EQ(rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "BANKACCT", "REF"}),
            QStringList{"0102-555001-10|0102-555001-10-3|1|555001|10"});
  EXPECT_EQ(rows("CBBnkTr", {"TRANTYPE", "AMOUNT", "TRANNUM", "BNKTRNLNK", "TRANDATE", "REASON"}),
            QStringList{"DEP|80.5|10|0102-555001-10|2027-03-04|DC Payment for invoice 7731 by card"});
}

TEST_F(BankingWindow, ThePickerOrTheNavigatorChoosesTheAccount) {
  addBankAccounts();
  deposit(
      [this](TBankPaymentForm&, Driver& d) {
        d.click("BankNavigatorNext");
        EXPECT_EQ(d.text("AcctNoEdit"), "555002");
        EXPECT_EQ(d.text("AcctDescLabel"), "Savings account");
        d.click("BankNavigatorFirst");
        EXPECT_EQ(d.text("AcctNoEdit"), "555001");
        script.expectWindow<cashbook::TAcctSelForm>([](cashbook::TAcctSelForm& list, Driver& l) {
          EXPECT_FALSE(list.bUseBankLink);
          EXPECT_EQ(list.sCoyCode, "3");
          l.click("BitBtn1");  // the first listed: 555001
        });
        d.click("AcctListBtn");
        EXPECT_EQ(d.text("AcctNoEdit"), "555001");
        // This second pick is the telling one. The first chose 555001, where the window already
        // stood, while this one has to move the window to the other account.
        script.expectWindow<cashbook::TAcctSelForm>([](cashbook::TAcctSelForm&, Driver& l) {
          l.click("DBNavigator1Next");
          l.click("BitBtn1");
        });
        d.click("AcctListBtn");
        EXPECT_EQ(d.text("AcctNoEdit"), "555002");
        EXPECT_EQ(d.text("AcctDescLabel"), "Savings account");
        d.click("DepositBtn");
      },
      "Deposited");
  // The deposit follows the account last chosen: 3 becomes 4 and 10 + 80.50 = 90.50, while the
  // account first proposed is untouched.
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "LASTREFNO", "CURRBAL"}),
            (QStringList{"555001|9|250", "555002|4|90.5"}));
  EXPECT_EQ(rows("CBBnkTr", {"BANKLINK", "TRANNUM"}), QStringList{"3-0102-555002|4"});
}

TEST_F(BankingWindow, CancelAFailureOrNoAccountWritesNothing) {
  addBankAccounts();
  const QStringList before = state();
  deposit([](TBankPaymentForm&, Driver& d) { d.click("CancelBtn"); }, "Not deposited");
  EXPECT_EQ(state(), before);

  // A second connection plays the other user. Its edit() holds the row of 555001, whose counter
  // and balance a deposit has to change, until cancel() lets it go.
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("CBBnkAct"), QStringLiteral("ACCTNO"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("555001")));
  held.edit();
  deposit(
      [this](TBankPaymentForm& w, Driver& d) {
        script.expectMessage({.text = "Deposit not made.  Nothing was written.", .beep = true});
        d.click("DepositBtn");
        EXPECT_FALSE(w.bBanked);
        // A failed deposit leaves the window open, so it has to be cancelled before the receipts
        // window can go on.
        d.click("CancelBtn");
      },
      "Not deposited");
  held.cancel();
  EXPECT_EQ(state(), before);

  // Both accounts move to company 4, which leaves company 3 with none. Their BANKLINK still begins
  // with "3-", yet the window proposes nothing, so that text alone does not make an account the
  // company's.
  testsupport::updateRows("CBBnkAct", "COYCODE", "3", {{"COYCODE", "4"}});
  const QStringList moved = state();
  deposit(
      [this](TBankPaymentForm&, Driver& d) {
        EXPECT_EQ(d.text("AcctNoEdit"), "");
        script.expectMessage({.text = "There is no bank account to deposit into.", .beep = true});
        d.click("DepositBtn");
        d.click("CancelBtn");
      },
      "Not deposited");
  EXPECT_EQ(state(), moved);
}

}  // namespace
}  // namespace debtors
