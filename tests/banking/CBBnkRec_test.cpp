/*
 * Drives the bank reconciliation window through its controls and checks both what it shows and
 * what it stores. Each test queues the windows and messages it expects, then acts on the form from
 * inside its modal loop. The presented marks, the statement figure and the account shown are
 * followed through presenting, finishing, moving between accounts and leaving. Two tests cover
 * trouble with the data: an account row held by another connection, and a table that is not there.
 */
#include "banking/CBBnkRec.h"

#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>

#include "banking/CBChqEnt.h"
#include "cashbook/CBBnkTr.h"
#include "cashbook/CBRTran.h"
#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using testsupport::findRow;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class BankRecWindow : public ::testing::Test {
 protected:
  // Three transactions of 880012 are open and one is already reconciled, so the grid should list
  // three. Fees and Hardco share a date, which lets the tests see that 42 comes before 731
  // although it was added later. Savings has no transactions.
  BankRecWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "0305"}, {"NAME", "Harbour Bank"}, {"BRANCH", "Quay St"}});
    addRecAccount("880012", 640.0, "Cheque account");
    addRecAccount("880013", 0.0, "Savings");
    addRecTran("880012", 41, "DEP", 310.0, {2025, 7, 2}, "Takings");
    addRecTran("880012", 731, "CHQ", -95.25, {2025, 7, 3}, "Hardco");
    addRecTran("880012", 42, "FEE", -7.5, {2025, 7, 3}, "Fees");
    addRecTran("880012", 700, "CHQ", -20.0, {2025, 6, 1}, "Old", 1);
    df.addRow("CBChhdr", {{"COYCODE", "2"},
                          {"BANKCODE", "0305"},
                          {"ACCTCODE", "880012"},
                          {"CHQBNKCOY", "731-880012-2"},
                          {"CHEQUENO", "731"},
                          {"TRANNUM", 731}});
  }
  void addRecAccount(const char* acct, double openBal, const char* desc) {
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", acct},
                           {"BANKLINK", QStringLiteral("2-0305-") + QLatin1String(acct)},
                           {"DESC", desc},
                           {"OPENBAL", openBal}});
  }
  void addRecTran(const char* acct, int number, const char* type, double amount, QDate date,
                  const char* reason, int reconciled = 0) {
    df.addRow("CBBnkTr", {{"COYCODE", 2},
                          {"BANKCODE", "0305"},
                          {"BANKLINK", QStringLiteral("2-0305-") + QLatin1String(acct)},
                          {"TRANNUM", number},
                          {"TRANTYPE", type},
                          {"AMOUNT", amount},
                          {"TRANDATE", date},
                          {"REASON", reason},
                          {"RECONCILED", reconciled}});
  }
  // The listed rows: description, number, amount and presented.
  static QStringList recListed(Driver& d) {
    // Column 3 is left out of the text. A missing grid gives an empty list, the same as a grid
    // without rows.
    QStringList out;
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
      out << grid->cellText(r, 0) + u'|' + grid->cellText(r, 1) + u'|' + grid->cellText(r, 2) +
                 u'|' + grid->cellText(r, 4);
    return out;
  }
  static QString recFiguresShown(Driver& d) {
    return d.text("OpenBalLabel") + u'/' + d.text("RecAmtLabel") + u'/' + d.text("RecBalLabel");
  }
  // Rows count from 0 in the order listed: Takings, Fees, Hardco. The Present button works on the
  // row made current here.
  static void goToRow(Driver& d, int row) {
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    grid->setCurrentIndex(grid->model()->index(row, 0));
  }
  template <class F>
  void runRec(F act) {
    // The expectation is queued before showModal, because that call returns only once the window
    // has closed. The script then runs `act` inside the window and clicks Exit, which closes it as
    // Rejected. A failed ASSERT in `act` ends just that function, so Exit is still clicked and the
    // test does not hang in the modal loop.
    GTestScript script;
    script.expectWindow<TCBBankRecForm>(QDialog::Rejected, [&](TCBBankRecForm& w, Driver& d) {
      act(w, d, script);
      d.click("ExitBitBtn");
    });
    TCBBankRecForm form(nullptr);
    // The company is set before the form is shown, as the accounts it lists depend on it.
    form.iCoyCode = 2;
    ui::showModal(form);
    EXPECT_TRUE(script.finished());
  }
  testsupport::DataFolder df;
};

TEST_F(BankRecWindow, PresentingAndFinishingAReconciliation) {
  runRec([&](TCBBankRecForm&, Driver& d, GTestScript& script) {
    EXPECT_EQ(d.text("BankLabel"), "Harbour Bank Branch : Quay St");
    EXPECT_EQ(d.text("AcctLabel"), "0305-880012");
    EXPECT_EQ(d.text("DescLabel"), "Cheque account");
    // Ordered by date and then number; the reconciled cheque 700 is missing.
    EXPECT_EQ(recListed(d), (QStringList{"Takings|41|310.00|No", "Fees|42|-7.50|No",
                                         "Hardco|731|-95.25|No"}));
    EXPECT_EQ(recFiguresShown(d), "640.00/0.00/640.00");
    EXPECT_EQ(d.text("StatementEdit"), "0.00");

    // A statement that is blank or not a number stops Present before any mark is written. Each
    // message is queued ahead of the click that raises it.
    d.setText("StatementEdit", "");
    script.expectMessage({.text = "Please enter the statement balance.", .beep = true});
    d.click("PresentBitBtn");
    d.setText("StatementEdit", "85x");
    script.expectMessage(
        {.text = "'85x' is not a valid number for the Statement Balance.", .beep = true});
    d.click("PresentBitBtn");
    EXPECT_EQ(rows("CBBnkTr", {"CONFIRMED"}), (QStringList{"0", "0", "0", "0"}));

    // A valid number is enough for presenting; that it is five cents off matters only at Update.
    d.setText("StatementEdit", "854.70");
    d.click("PresentBitBtn");
    // The caption follows the current row: Cancel on the deposit just presented, Present again on
    // the cheque at row 2.
    EXPECT_EQ(d.text("PresentBitBtn"), "Cancel");
    goToRow(d, 2);
    EXPECT_EQ(d.text("PresentBitBtn"), "Present");
    d.click("PresentBitBtn");
    // 310.00 - 95.25 = 214.75, added to the opening 640.00.
    EXPECT_EQ(recFiguresShown(d), "640.00/214.75/854.75");
    EXPECT_EQ(findRow("CBChhdr", "TRANNUM", 731)->at("CONFIRMED").toInt(), 1);
    d.click("PresentBitBtn");
    EXPECT_EQ(recFiguresShown(d), "640.00/310.00/950.00");
    EXPECT_EQ(findRow("CBChhdr", "TRANNUM", 731)->at("CONFIRMED").toInt(), 0);
    d.click("PresentBitBtn");
    EXPECT_EQ(recListed(d), (QStringList{"Takings|41|310.00|Yes", "Fees|42|-7.50|No",
                                         "Hardco|731|-95.25|Yes"}));

    const QStringList before = rows("CBBnkTr", {"CONFIRMED", "RECONCILED"});
    // 854.70 is typed and 854.75 is reconciled, so the update is refused and the stored marks stay
    // the same.
    script.expectMessage(
        {.text = "Statement balance does not equal reconciled balance!", .beep = true});
    d.click("UpdateBitBtn");
    EXPECT_EQ(rows("CBBnkTr", {"CONFIRMED", "RECONCILED"}), before);

    d.setText("StatementEdit", "854.75");
    d.click("UpdateBitBtn");
    // The list is read again after the update, and the two reconciled rows drop out. The opening
    // balance moves to 854.75 and the statement box returns to 0.00 for the next round.
    EXPECT_EQ(recListed(d), QStringList{"Fees|42|-7.50|No"});
    EXPECT_EQ(recFiguresShown(d), "854.75/0.00/854.75");
    EXPECT_EQ(d.text("StatementEdit"), "0.00");
  });
  const auto acct = findRow("CBBnkAct", "ACCTNO", "880012");
  EXPECT_DOUBLE_EQ(acct->at("OPENBAL").toDouble(), 854.75);
  EXPECT_DOUBLE_EQ(acct->at("RECAMOUNT").toDouble(), 214.75);
  EXPECT_EQ(acct->at("REC_DATE").toDate(), QDate::currentDate());
  EXPECT_EQ(acct->at("RECOK").toInt(), 1);
  EXPECT_DOUBLE_EQ(acct->at("PREVBAL").toDouble(), 0.0);  // Exit kept the 0.00 shown
  // Rows come back in the order they were added, not in the order of the grid.
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "CONFIRMED", "RECONCILED"}),
            (QStringList{"41|0|1", "731|0|1", "42|0|0", "700|0|1"}));
  EXPECT_EQ(findRow("CBChhdr", "TRANNUM", 731)->at("CONFIRMED").toInt(), 1);
}

TEST_F(BankRecWindow, TheStatementTypedIsShownAgainOnReturn) {
  runRec([&](TCBBankRecForm&, Driver& d, GTestScript&) {
    d.setText("StatementEdit", "512.40");
    // Moving to another account stores the figure typed for the one being left, and First then
    // reads it back.
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("DescLabel"), "Savings");
    EXPECT_TRUE(recListed(d).isEmpty());
    // With no transaction listed there is nothing to present.
    EXPECT_FALSE(d.isEnabled("PresentBitBtn"));
    d.setText("StatementEdit", "7");
    d.click("DBNavigator1First");
    EXPECT_EQ(d.text("StatementEdit"), "512.40");
    // This figure is stored by Exit, not by a move between accounts, so both ways of leaving an
    // account are covered.
    d.setText("StatementEdit", "600.10");
  });
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "PREVBAL"}),
            (QStringList{"880012|600.1", "880013|7"}));
  runRec([&](TCBBankRecForm&, Driver& d, GTestScript&) {
    EXPECT_EQ(d.text("StatementEdit"), "600.10");
  });
}

TEST_F(BankRecWindow, EditingASelectedTransactionAndRunningRecurringOnesReadTheListAgain) {
  runRec([&](TCBBankRecForm& w, Driver& d, GTestScript& script) {
    d.setText("StatementEdit", "1");
    goToRow(d, 2);
    d.click("PresentBitBtn");
    // The menu action is looked up and triggered directly. Which window it opens depends on the
    // current row: cheque entry for the cheque, the bank transaction window for the deposit.
    auto* edit = w.findChild<QAction*>(QStringLiteral("EditTranItem"));
    ASSERT_NE(edit, nullptr);
    script.expectWindow<TChqEntryForm>(QDialog::Rejected, [&](TChqEntryForm& c, Driver& cd) {
      EXPECT_EQ(c.sRefNo, "731");
      EXPECT_EQ(c.sActCoy, "2");
      EXPECT_EQ(cd.text("AcctNoEdit"), "880012");
      // As a changed payment would store it.
      testsupport::updateRows("CBBnkTr", "TRANNUM", 731, {{"AMOUNT", -100.0}});
    });
    edit->trigger();
    script.verify();
    // The cheque window closed as Rejected, yet the changed amount is shown: 640.00 - 100.00 =
    // 540.00. The window must therefore read the figures again whatever the result was.
    EXPECT_EQ(recFiguresShown(d), "640.00/-100.00/540.00");

    goToRow(d, 0);
    script.expectWindow<cashbook::TCBBankTranForm>([&](cashbook::TCBBankTranForm& r,
                                                      Driver& rd) {
      EXPECT_EQ(r.sTranRef, "41");
      EXPECT_TRUE(r.bLinkActive);
      EXPECT_EQ(rd.text("AcctNoEdit"), "880012");
      rd.click("ExitBitBtn");
    });
    edit->trigger();
    script.verify();

    script.expectWindow<cashbook::TRecTransForm>([&](cashbook::TRecTransForm& r, Driver& rd) {
      EXPECT_EQ(r.sCoyCode, "2");
      // The row goes in while the window is open, so it can appear only if the list is read again
      // after the run.
      addRecTran("880012", 43, "DEP", 12.0, {2025, 7, 9}, "Interest");
      r.bTranRun = true;  // as a run that posted leaves it
      rd.click("ExitBitBtn");
    });
    d.click("RecTransBitBtn");
    // Three open rows plus the new one, which comes last because its date is the latest. Presented
    // rows stay listed until an update.
    EXPECT_EQ(recListed(d).size(), 4);
    EXPECT_EQ(recListed(d).last(), "Interest|43|12.00|No");
  });
}

TEST_F(BankRecWindow, AnAccountHeldByAnotherUserLeavesEverythingAsItWas) {
  // A mark stored before the window opens counts straight away: 640.00 + 310.00 = 950.00.
  testsupport::updateRows("CBBnkTr", "TRANNUM", 41, {{"CONFIRMED", 1}});
  runRec([&](TCBBankRecForm&, Driver& d, GTestScript& script) {
    EXPECT_EQ(recFiguresShown(d), "640.00/310.00/950.00");
    data::Connection other;
    other.connect();
    data::Table held(other, QStringLiteral("CBBnkAct"), QStringLiteral("BANKLINK"));
    held.open();
    ASSERT_TRUE(held.seek(QStringLiteral("2-0305-880012")));
    held.edit();
    // Equal to the reconciled balance, so the update passes that check and fails on the held row
    // instead.
    d.setText("StatementEdit", "950");
    script.expectMessage({.text = "Another user is changing this bank account or its transactions.  "
                                  "Nothing was written; please try again.",
                          .kind = ui::MessageKind::Error});
    d.click("UpdateBitBtn");
    // The row is released before Exit, which writes the statement figure to this same account row.
    held.cancel();
    EXPECT_EQ(recListed(d).size(), 3);
    d.setText("StatementEdit", "0.00");
  });
  // Deposit 41 is still presented and not reconciled, and the opening balance stays at 640.00.
  EXPECT_EQ(rows("CBBnkTr", {"CONFIRMED", "RECONCILED"}),
            (QStringList{"1|0", "0|0", "0|0", "0|1"}));
  EXPECT_DOUBLE_EQ(findRow("CBBnkAct", "ACCTNO", "880012")->at("OPENBAL").toDouble(), 640.0);
}

TEST_F(BankRecWindow, ATableThatWillNotOpenIsNamedAndNoAccountIsShown) {
  // The table and its index are removed after the fixture has created them, so the other tables
  // still open.
  std::filesystem::remove(df.path() / "CBBnkTr.dbf");
  std::filesystem::remove(df.path() / "CBBnkTr.cdx");
  GTestScript script;
  script.expectWindow<TCBBankRecForm>(QDialog::Rejected, [&](TCBBankRecForm&, Driver& d) {
    EXPECT_EQ(d.text("AcctLabel"), "");
    EXPECT_TRUE(recListed(d).isEmpty());
    for (const char* b : {"PresentBitBtn", "UpdateBitBtn"}) EXPECT_FALSE(d.isEnabled(b)) << b;
    d.click("ExitBitBtn");
  });
  script.expectMessage({.text = "Unable to open all tables!\n\nCBBnkTr: no such table in the data "
                                "folder " +
                                QString::fromStdString(df.path().string()),
                        .kind = ui::MessageKind::Error});
  TCBBankRecForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  EXPECT_TRUE(script.finished());
  // Leaving without an account shown must not store a statement figure on either account.
  EXPECT_EQ(rows("CBBnkAct", {"PREVBAL"}), (QStringList{"0", "0"}));
}

}  // namespace
}  // namespace banking
