/*
 * Drives the deposit details window, and the line editor it opens, by scripted clicks and then
 * reads the tables back. The fixture stores a bank account, one deposit and its two journal lines,
 * and showDetails opens the window on that deposit. The two tests follow an edit outwards: from
 * the journal line to the total on the window, then to the deposit's amount and the account's
 * balance. They also pin down which fields stay closed once the deposit is reconciled or the
 * line's GST is filed.
 */
#include "cashbook/CBDepDet.h"

#include <gtest/gtest.h>

#include "cashbook/CBCshEd.h"
#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using ui::Driver;
using ui::testing::GTestScript;

// The account row and the deposit row both carry this link, and the window receives it as
// sBnkLinkNo. The balance check looks the account up by it, so the three uses must agree.
const QString kDetailsBank = QStringLiteral("1-010203-1111111-00");
const QDate kDetailsDay(2024, 7, 1);

// Deposit 7 of 500 on account 010203-1111111-00: a sale of 300 and one of 200 carrying GST, which
// a filed GST return counted.
class DetailsWindow : public ::testing::Test {
 protected:
  // The deposit's 500 is the sum of its lines, 300 + 200, and has to stay so for the totals below
  // to hold. The line amounts include GST at the 15 percent set here: 300 * 15 / 115 = 39.13 and
  // 200 * 15 / 115 = 26.09.
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Acme Ltd"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
    testing::addLedgerAccount(df, "1", "SALES", "INC");
    testing::addLedgerAccount(df, "1", "RENT", "EXP");
    testsupport::updateRows("CBAccDet", "ACCTCODE", "SALES",
                            {{"DESCR", "Sales"}, {"GSTAPPLIES", 1}});
    df.addRow("CBBnkAct", {{"COYCODE", "1"},
                           {"BANKCODE", "010203"},
                           {"ACCTNO", "1111111-00"},
                           {"BANKLINK", kDetailsBank},
                           {"CURRBAL", 1000.0}});
    df.addRow("CBBnkTr", {{"COYCODE", 1},
                          {"BANKCODE", "010203"},
                          {"BANKACCT", "1111111-00"},
                          {"BANKLINK", kDetailsBank},
                          {"BNKTRNLNK", "010203-1111111-00-7"},
                          {"TRANNUM", 7},
                          {"TRANTYPE", "DEP"},
                          {"AMOUNT", 500.0},
                          {"CSHACCDET", 1},
                          {"SOURCE", "DETAILS"}});
    addDetailLine("Sale one", 300.0, 39.13, 0);
    addDetailLine("Sale two", 200.0, 26.09, 1);
  }
  // BNKLINKNO ties a line to the deposit: it equals the deposit's BNKTRNLNK, which is the key the
  // window is given. A gstCalc of 1 marks the line as counted in a filed GST return, and the
  // editor then locks more of its fields.
  void addDetailLine(const char* desc, double amount, double gst, int gstCalc) {
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", "SALES"},
                          {"TRANTYPE", "I"},
                          {"LINKCODE", "0"},
                          {"LINENO", 4},
                          {"DESC", desc},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"HASGST", 1},
                          {"GSTCALC", gstCalc},
                          {"REASON", "CSH"},
                          {"BNKTRNLNK", "010203-1111111-00-7-1"},
                          {"BNKLINKNO", "010203-1111111-00-7"},
                          {"HASBNKACCT", 1},
                          {"TRANNUM", 7},
                          {"TRANDATE", kDetailsDay}});
  }
  // Shows the details window of deposit 7 with `act`; returns it as it closed.
  template <class F>
  void showDetails(bool reconciled, F act, bool* removed = nullptr, bool* newAmt = nullptr) {
    GTestScript script;
    // The expectation is queued before showModal, because the call does not return until the
    // window has closed. The script is handed on to act so that it can queue the editor windows
    // and messages that open from inside this one.
    script.expectWindow<TDepositDetailsForm>(
        QDialog::Rejected, [&](TDepositDetailsForm& w, Driver& d) { act(w, d, script); });
    TDepositDetailsForm form(nullptr);
    form.setWindowTitle(QStringLiteral("Details for : Cheque Transaction no : 7"));
    form.iCoyCode = 1;
    form.sBnkTrnLnk = QStringLiteral("010203-1111111-00-7");
    form.sBnkLinkNo = kDetailsBank;
    form.bReconciled = reconciled;
    form.bGSTEnabled = true;
    ui::showModal(form);
    // Either pointer may be null when a test has no interest in that result.
    if (removed) *removed = form.bRemoved;
    if (newAmt) *newAmt = form.bNewAmt;
  }
  static QVariant detailTotal() { return findRow("CBBnkTr", "TRANNUM", 7)->at("AMOUNT"); }
  static double detailBalance() {
    return findRow("CBBnkAct", "BANKLINK", kDetailsBank)->at("CURRBAL").toDouble();
  }

  testsupport::DataFolder df;
};

TEST_F(DetailsWindow, LineEditorChangesTheAmountAndTheTransactionFollows) {
  // Both flags start at the opposite of the expected result, so the checks after the call pass
  // only if the window's own values were copied out.
  bool removed = true;
  bool newAmt = false;
  showDetails(
      false,
      [&](TDepositDetailsForm&, Driver& d, GTestScript& script) {
        EXPECT_EQ(d.text("TotalLabel"), "500.00");
        EXPECT_TRUE(d.isEnabled("RemoveBitBtn"));
        // The editor's steps and then its refusal message are queued in the order they will
        // appear, before the click on Edit that opens the editor.
        script.expectWindow<TCBCshEditForm>([](TCBCshEditForm& e, Driver& l) {
          EXPECT_EQ(e.windowTitle(), "Details for : Cheque Transaction no : 7");
          EXPECT_EQ(l.text("NarrativeEdit"), "Sale one");
          EXPECT_EQ(l.text("GSTLabel"), "Not yet in a filed GST return.");
          // The editor opens for browsing; the amount can be typed in only after its own Edit
          // button is pressed.
          EXPECT_FALSE(l.isEnabled("AmountEdit"));
          l.click("EditBitBtn");
          l.setText("AmountEdit", "345");
          // Typing an amount recalculates the tax held within it: 345 * 15 / 115 = 45.00.
          EXPECT_EQ(l.text("TaxEdit"), "45.00");
          l.setText("AmountEdit", "0");
          l.setText("TaxEdit", "0");
          l.click("SaveBitBtn");  // refused below
          // The refused save leaves the editor in edit mode, so a valid amount can be entered and
          // saved without pressing Edit again.
          l.setText("AmountEdit", "345");
          l.click("SaveBitBtn");
          EXPECT_TRUE(e.editState().browsing());
          l.click("ExitBitBtn");
        });
        script.expectMessage(
            {.text = "You must enter a transaction amount greater than zero.", .beep = true});
        d.click("EditBitBtn");
        // The total is refreshed as soon as the editor closes: 345 + 200 = 545.
        EXPECT_EQ(d.text("TotalLabel"), "545.00");
      },
      &removed, &newAmt);
  EXPECT_FALSE(removed);
  EXPECT_TRUE(newAmt);
  EXPECT_EQ(detailTotal(), 545.0);
  // The balance moves by the difference, not by the new amount: 1000 + (545 - 500) = 1045.
  EXPECT_DOUBLE_EQ(detailBalance(), 1045.0);
  const auto line = findRow("CBActTr", "DESC", "Sale one");
  EXPECT_EQ(line->at("AMOUNT"), 345.0);
  EXPECT_EQ(line->at("GSTAMT"), 45.0);
}

// Two separate locks are covered. Reconciling the deposit closes the amount and tax of its lines,
// while a filed GST return also closes the account and the date; the narrative can be changed
// under both.
TEST_F(DetailsWindow, ReconciledOrLockedLinesChangeOnlyAccountNarrativeAndDate) {
  // The stored row and the flag passed to showDetails are both set, so that the table and the
  // window agree that the deposit is reconciled.
  testsupport::updateRows("CBBnkTr", "TRANNUM", 7, {{"RECONCILED", 1}});
  bool newAmt = true;
  showDetails(
      true,
      [&](TDepositDetailsForm&, Driver& d, GTestScript& script) {
        EXPECT_FALSE(d.isEnabled("RemoveBitBtn"));
        script.expectWindow<TCBCshEditForm>([](TCBCshEditForm&, Driver& l) {
          l.click("EditBitBtn");
          EXPECT_TRUE(l.isEnabled("AcctEdit"));
          EXPECT_TRUE(l.isEnabled("DateTimePicker1"));
          EXPECT_FALSE(l.isEnabled("AmountEdit"));
          EXPECT_FALSE(l.isEnabled("TaxEdit"));
          l.setText("NarrativeEdit", "Counter sale");
          l.click("SaveBitBtn");
          l.click("ExitBitBtn");
        });
        d.click("EditBitBtn");
        // Moves to the second line, the one whose GSTCALC is 1.
        d.click("DBNavigator1Last");
        script.expectWindow<TCBCshEditForm>([&script](TCBCshEditForm& e, Driver& l) {
          EXPECT_EQ(l.text("GSTLabel"), "In a filed GST return.");
          l.click("EditBitBtn");
          EXPECT_FALSE(l.isEnabled("AcctEdit"));
          EXPECT_FALSE(l.isEnabled("DateTimePicker1"));
          EXPECT_FALSE(l.isEnabled("AmountEdit"));
          EXPECT_TRUE(l.isEnabled("NarrativeEdit"));
          l.setText("NarrativeEdit", "Locked sale");
          // Closing during an edit is refused with an error and the editor stays open, which is
          // why the save and exit after it still work.
          script.expectMessage({.text = "Must save or cancel before exiting!",
                                 .beep = true,
                                 .kind = ui::MessageKind::Error});
          e.close();
          l.click("SaveBitBtn");
          l.click("ExitBitBtn");
        });
        d.click("EditBitBtn");
        EXPECT_EQ(d.text("TotalLabel"), "500.00");
      },
      nullptr, &newAmt);
  EXPECT_FALSE(newAmt) << "a narrative-only edit leaves the register's amount";
  EXPECT_TRUE(findRow("CBActTr", "DESC", "Counter sale"));
  const auto locked = findRow("CBActTr", "DESC", "Locked sale");
  ASSERT_TRUE(locked);
  // Saving a new narrative must leave the filed mark and the tax as they were, since the return
  // has already counted them.
  EXPECT_EQ(locked->at("GSTCALC"), 1);
  EXPECT_EQ(locked->at("GSTAMT"), 26.09);
  EXPECT_EQ(detailTotal(), 500.0);
  EXPECT_DOUBLE_EQ(detailBalance(), 1000.0);
}

}  // namespace
}  // namespace cashbook
