/*
 * Drives the journal accounts window through scripted clicks and typing, then checks both what it
 * shows and the CBJournal rows it leaves. A fixture fills the ledger accounts of two companies,
 * and each test opens the modal form for one of them with a callback that plays the user. Expected
 * messages are queued on the script before the action that raises them, since the box opens while
 * that action is still running.
 */
#include "gst/JouAcct.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::rows;
using ui::Answer;
using ui::Driver;
using ui::testing::GTestScript;

// Companies 3 and 4 both have the expense account WAGES, but only 3 has the income account SALES,
// so a clash of account types can be staged only there.
class JournalAccountsWindow : public ::testing::Test {
 protected:
  JournalAccountsWindow() {
    for (int coy : {3, 4}) {
      df.addRow("CBCntrl", {{"COYCODE", coy}, {"BUSNAME", QStringLiteral("Firm %1").arg(coy)}});
      df.addRow("CBAccDet", {{"COYCODE", QString::number(coy)},
                             {"ACCTCODE", "WAGES"},
                             {"TYPECODE", "EXP"},
                             {"DESCR", "Wages"}});
    }
    df.addRow("CBAccDet",
              {{"COYCODE", "3"}, {"ACCTCODE", "SALES"}, {"TYPECODE", "INC"}, {"DESCR", "Sales"}});
  }
  // The callback is registered before showModal, which does not return until the window closes;
  // each callback therefore has to end by clicking ExitBitBtn.
  void show(int coy, GTestScript& script, std::function<void(Driver&)> act) {
    script.expectWindow<TJournalsForm>([act](TJournalsForm&, Driver& d) { act(d); });
    TJournalsForm form(nullptr);
    form.iCoyCode = coy;
    ui::showModal(form);
  }
  // New, code, and both defaults of one type: acceptable.
  static void newAccount(Driver& d, const char* code) {
    // Leaves the entry unsaved, so the caller decides between SaveBitBtn and CancelBitBtn.
    d.click("NewBitBtn");
    d.setText("JCodeEdit", code);
    d.setText("DrAcctEdit", "WAGES");
    d.setText("CrAcctEdit", "WAGES");
  }

  testsupport::DataFolder df;
};

TEST_F(JournalAccountsWindow, DefaultsOfDifferentTypesAreConfirmedAndTheAccountSaved) {
  GTestScript script;
  show(3, script, [&](Driver& d) {
    EXPECT_EQ(d.text("BalLabel"), "");
    d.click("NewBitBtn");
    d.setText("JCodeEdit", "ACCRUALS");
    d.setText("JDescEdit", "Year-end accruals");
    d.setText("DrAcctEdit", "WAGES");
    EXPECT_EQ(d.text("DrDescLabel"), "Wages");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "not yet acceptable";
    script.expectMessage(
        {"Credit account is different type to debit account.  Proceed?", Answer::No, true});
    d.setText("CrAcctEdit", "SALES");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    script.expectMessage(
        {"Credit account is a different type to debit account. Proceed?", Answer::Yes, true});
    // Answering No left SALES in the credit box, as the saved row shows. Emptying and retyping the
    // debit account asks the question again, this time from the debit side.
    d.setText("DrAcctEdit", "");
    d.setText("DrAcctEdit", "WAGES");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("BalLabel"),
              "Current balance is zero.  All journal adjustments have been posted.");
    EXPECT_EQ(d.text("CrDescLabel"), "Sales");
    EXPECT_FALSE(d.isEnabled("JCodeEdit"));
    EXPECT_TRUE(d.isEnabled("NewBitBtn"));

    newAccount(d, "ACCRUALS");
    script.expectMessage({"This code is a duplicate of an existing one."});
    d.click("SaveBitBtn");
    // A refused save keeps the entry open, so it must be cancelled before New can start another.
    d.click("CancelBitBtn");
    newAccount(d, "");
    script.expectMessage({"Please enter a unique journal code."});
    d.click("SaveBitBtn");
    EXPECT_FALSE(d.isEnabled("ExitBitBtn"));
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  // One row proves that neither the duplicate nor the blank code was stored. JCODECOY joins code
  // and company: ACCRUALS in company 3 gives ACCRUALS-3.
  EXPECT_EQ(rows("CBJournal",
                 {"COYCODE", "JCODE", "JCODECOY", "JCURRBAL", "JDESC", "JDEFDRLNK", "JDEFCRLNK"}),
            QStringList{"3|ACCRUALS|ACCRUALS-3|0|Year-end accruals|WAGES|SALES"});

  // Codes need to be unique only within a company, so company 4 may reuse ACCRUALS.
  GTestScript other;
  show(4, other, [](Driver& d) {
    newAccount(d, "ACCRUALS");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBJournal", {"JCODECOY"}), (QStringList{"ACCRUALS-3", "ACCRUALS-4"}));
}

TEST_F(JournalAccountsWindow, AnAccountWithPostedEntriesIsNotDeleted) {
  df.addRow("CBJournal", {{"COYCODE", 3}, {"JCODE", "ACCRUALS"}, {"JCODECOY", "ACCRUALS-3"}});
  df.addRow("CBJournal", {{"COYCODE", 3}, {"JCODE", "SPARE"}, {"JCODECOY", "SPARE-3"}});
  // This entry belongs to ACCRUALS alone, which is why SPARE can be deleted below.
  df.addRow("CBJouTran", {{"COYCODE", 3}, {"JCODE", "ACCRUALS"}, {"JPOSTED", 1}});
  GTestScript script;
  show(3, script, [&](Driver& d) {
    EXPECT_EQ(d.text("JCodeEdit"), "ACCRUALS");
    script.expectMessage({"Confirm you wish to delete this journal account.", Answer::Yes});
    // The refusal comes after the user has confirmed, so both messages are queued in that order.
    script.expectMessage({"Could not delete.  This account has transactions."});
    d.click("DeleteBitBtn");
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("JCodeEdit"), "SPARE");
    script.expectMessage({"Confirm you wish to delete this journal account.", Answer::Yes});
    d.click("DeleteBitBtn");
    // With SPARE gone, the window falls back to the remaining account.
    EXPECT_EQ(d.text("JCodeEdit"), "ACCRUALS");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBJournal", {"JCODE"}), QStringList{"ACCRUALS"});
}

}  // namespace
}  // namespace gst
