/*
 * Exercises the journal adjustments window: entering, editing and deleting entries, posting them
 * to the ledger, and opening the related windows. Entries add up to a balance per journal, and
 * posting is offered only when there are entries and that balance is zero. The fixture supplies
 * one company with two accounts, one journal and a control row, and each test queues the user's
 * actions and the expected messages before showing the form. The tables are then read back to
 * check that a posting is written completely or not at all.
 */
#include "gst/CBJouTran.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "cashbook/CBCash.h"
#include "data/connection.h"
#include "data/table.h"
#include "gst/CBDeprCnt.h"
#include "gst/JouAcct.h"
#include "gst/JouCntr.h"
#include "gst/JouLst.h"
#include "reports/CBRpts.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Answer;
using ui::Driver;
using ui::testing::GTestScript;

class JournalsHub : public ::testing::Test {
 protected:
  JournalsHub() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}, {"GSTPERCENT", 15.0}});
    // One income and one expense account. The description is the code in lower case, which is
    // where "sales" and "wages" in the expected texts come from.
    for (auto [code, type, gst] : {std::tuple{"SALES", "INC", 1}, std::tuple{"WAGES", "EXP", 0}})
      df.addRow("CBAccDet", {{"COYCODE", "3"},
                             {"ACCTCODE", code},
                             {"LINKCODE", "0"},
                             {"FULLCODE", QStringLiteral("0-") + code},
                             {"TYPECODE", type},
                             {"GSTAPPLIES", gst},
                             {"DESCR", QString::fromLatin1(code).toLower()}});
    // The default accounts decide what the radio buttons bring in: WAGES for a debit, SALES for a
    // credit.
    df.addRow("CBJournal", {{"COYCODE", 3},
                            {"JCODE", "ACCRUALS"},
                            {"JDESC", "Accruals"},
                            {"JCODECOY", "ACCRUALS-3"},
                            {"JDEFDRLNK", "WAGES"},
                            {"JDEFCRLNK", "SALES"}});
    // Holds the last number used, so the first entries get 100418, and the period that the window
    // shows.
    df.addRow("CBJouCntr", {{"COYCODE", 3},
                            {"LSTJOUNO", 100417},
                            {"PER_BEG", QDate(2026, 4, 1)},
                            {"PER_END", QDate(2027, 3, 31)}});
  }
  void show(GTestScript& script, std::function<void(TJournalTransForm&, Driver&)> act) {
    script.expectWindow<TJournalTransForm>(std::move(act));
    TJournalTransForm form(nullptr);
    // The company has to be set before the form is shown, since the title and the journal come
    // from it.
    form.iCoyCode = 3;
    ui::showModal(form);
  }
  // New, the type (which brings the journal's default account), the amount, Save.
  static void enter(Driver& d, bool credit, const char* amount) {
    d.click("NewBitBtn");
    d.setChecked(credit ? "CreditRadio" : "DebitRadio", true);
    if (credit) {  // 'Credit' is already chosen: choose it again through the other side
      d.setChecked("DebitRadio", true);
      d.setChecked("CreditRadio", true);
    }
    // The last day of the period in the control row; posting carries it over as the ledger date.
    d.setText("DateEdit", "31/03/2027");
    d.setText("AmountEdit", amount);
    d.click("SaveBitBtn");
  }
  // One string per row with the columns joined by '|', in the order named here. The amount is
  // signed, with debits negative.
  static QStringList entries() {
    return rows("CBJouTran", {"JTRANNO", "JCRDR", "JAMOUNT", "JACCTCODE", "JDESC", "JPOSTED"});
  }
  // value(0) gives the first journal's balance, which is ACCRUALS, or an empty string if there is
  // no row.
  static QString balance() { return rows("CBJournal", {"JCURRBAL"}).value(0); }

  testsupport::DataFolder df;
};

TEST_F(JournalsHub, EntriesShareTheNextNumberAndTheBalanceDecidesThePosting) {
  GTestScript script;
  show(script, [&](TJournalTransForm& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(), "Journal end-of-period adjustments for:  Hill Farm");
    EXPECT_EQ(d.text("JCodeEdit"), "ACCRUALS");
    EXPECT_EQ(d.text("JDescLabel"), "Accruals.");
    EXPECT_EQ(d.text("StatusLabel"), "No current journal entries.");
    EXPECT_EQ(d.text("PeriodLabel"), "From :  1 April 2026 to : 31 March 2027");
    // A zero balance alone is not enough to post: there has to be an entry as well.
    EXPECT_FALSE(d.isEnabled("PostBitBtn"));
    EXPECT_FALSE(d.isEnabled("AcctEdit"));

    d.click("NewBitBtn");
    EXPECT_TRUE(d.isEnabled("AcctEdit"));
    // While an entry is open, the journal cannot be changed and the window cannot be left, so the
    // entry stays with the journal it was begun in.
    EXPECT_FALSE(d.isEnabled("JCodeEdit"));
    EXPECT_FALSE(d.isEnabled("LedgerCntrlBitBtn"));
    EXPECT_FALSE(d.isEnabled("ExitBitBtn"));
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "no account yet";
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    d.setText("AcctEdit", "SALES");
    EXPECT_EQ(d.text("DescEdit"), "Journal adjustment. sales");
    d.setText("AmountEdit", "80.00");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("StatusLabel"), "Current balance is;  80.00");
    EXPECT_FALSE(d.isEnabled("PostBitBtn"));
    // The number is taken when the first entry is saved: 100417 + 1.
    EXPECT_EQ(rows("CBJouCntr", {"LSTJOUNO"}), QStringList{"100418"});

    // An equal debit brings the balance to 80.00 - 80.00 = 0, which is what makes posting
    // available.
    enter(d, false, "80.00");
    EXPECT_EQ(d.text("AcctEdit"), "WAGES");
    EXPECT_EQ(d.text("StatusLabel"), "Account is in balance.");
    EXPECT_TRUE(d.isEnabled("PostBitBtn"));

    // Unbalances the journal again; a surplus of debits shows as a negative balance.
    enter(d, false, "37.25");
    EXPECT_EQ(d.text("AmountEdit"), "37.25");
    EXPECT_EQ(d.text("StatusLabel"), "Current balance is;  -37.25");
    // A credit of 60 changed into a debit of 60 lowers the balance by 120.
    enter(d, true, "60.00");
    EXPECT_EQ(balance(), "22.75");
    d.click("EditBitBtn");
    // Switching sides also brings in that side's default account but leaves the description, so
    // the stored row below has WAGES beside "Journal adjustment. sales".
    d.setChecked("DebitRadio", true);
    d.setText("AmountEdit", "60");
    d.click("SaveBitBtn");
    EXPECT_EQ(balance(), "-97.25");
    EXPECT_EQ(rows("CBJouCntr", {"LSTJOUNO"}), QStringList{"100418"}) << "an edit leaves it";
    d.click("ExitBitBtn");
  });
  // The four entries share one number because nothing was posted between them. Their amounts add
  // up to 80 - 80 - 37.25 - 60 = -97.25, the balance checked above.
  EXPECT_EQ(entries(), (QStringList{"100418|CR|80|SALES|Journal adjustment. sales|0",
                                    "100418|DR|-80|WAGES|Journal adjustment. wages|0",
                                    "100418|DR|-37.25|WAGES|Journal adjustment. wages|0",
                                    "100418|DR|-60|WAGES|Journal adjustment. sales|0"}))
      << entries().join(u'\n').toStdString();

  // Deleting every entry leaves none, and a zero balance.
  GTestScript again;
  show(again, [&](TJournalTransForm&, Driver& d) {
    // After each deletion another entry is current, so the same button can be pressed until none
    // is left.
    for (int i = 0; i < 4; ++i) {
      again.expectMessage({"Confirm you wish to delete this journal entry?", Answer::Yes});
      d.click("DeleteBitBtn");
    }
    EXPECT_EQ(d.text("StatusLabel"), "No current journal entries.");
    // With no entry left the window says so directly and does not ask for confirmation.
    again.expectMessage({"Nothing to delete."});
    d.click("DeleteBitBtn");
    again.expectMessage({"Nothing to edit."});
    d.click("EditBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rowCount("CBJouTran"), 0);
  EXPECT_EQ(balance(), "0");
}

TEST_F(JournalsHub, AnEntryNeedsAnAccountAndAnAmount) {
  GTestScript script;
  show(script, [&](TJournalTransForm& f, Driver& d) {
    d.click("NewBitBtn");
    for (const char* b : {"AssetsBitBtn", "ReportsBitBtn", "HelpBitBtn", "TransBitBtn"})
      EXPECT_FALSE(d.isEnabled(b)) << b;
    d.setChecked("DebitRadio", true);
    EXPECT_EQ(d.text("AcctEdit"), "WAGES");
    EXPECT_EQ(d.text("AcctDescLabel"), "wages");
    // A new entry starts at 0.00, which counts as no amount.
    script.expectMessage({"Please enter a journal amount.", Answer::Ok, true});
    d.click("SaveBitBtn");
    d.setText("AmountEdit", "12,3x");
    script.expectMessage({"'12,3x' is not a valid amount.", Answer::Ok, true});
    d.click("SaveBitBtn");
    d.setText("AmountEdit", "5");
    // An unknown code blocks saving through the button, so no message is expected.
    d.setText("AcctEdit", "NOPE");
    EXPECT_EQ(d.text("AcctDescLabel"), "Account code not found.");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("AcctEdit", "");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "an emptied account names none";
    script.expectMessage({"Cannot exit. Save or cancel to exit.", Answer::Ok, true});
    // Closing by the window frame has to be refused too while an entry is open; after Cancel the
    // window can be left normally.
    f.close();
    d.click("CancelBitBtn");
    // Without a known journal there is nothing to enter against, so New is disabled.
    d.setText("JCodeEdit", "MISSING");
    EXPECT_EQ(d.text("JDescLabel"), "Could not find this journal account code");
    EXPECT_FALSE(d.isEnabled("NewBitBtn"));
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rowCount("CBJouTran"), 0);
}

TEST_F(JournalsHub, PostingWritesTheLedgerRowsAndListsThePostedEntries) {
  GTestScript script;
  show(script, [&](TJournalTransForm&, Driver& d) {
    // Equal credit and debit, so the journal balances and can be posted.
    enter(d, true, "57.50");
    enter(d, false, "57.50");
    script.expectMessage({"Confirm posting these adjustments?", Answer::Yes});
    script.expectMessage({"Journal adjustments posted."});
    d.click("PostBitBtn");
    EXPECT_EQ(d.text("StatusLabel"), "No current journal entries.");
    EXPECT_FALSE(d.isEnabled("PostBitBtn"));
    d.click("ExitBitBtn");
  });
  // The ledger rows keep the journal's sign and number, with the number also in REF. SALES is
  // marked as taking G.S.T., yet its journal row carries none.
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "REF", "ACCTCODE", "TRANTYPE", "AMOUNT", "GSTAMT", "HASGST",
                             "TRANDATE"}),
            (QStringList{"100418|JNL-100418|SALES|I|57.5|0|0|2027-03-31",
                         "100418|JNL-100418|WAGES|E|-57.5|0|0|2027-03-31"}));
  // Posted entries stay in the table and are only marked, although the window no longer shows them
  // as current.
  EXPECT_EQ(rows("CBJouTran", {"JPOSTED"}), (QStringList{"1", "1"}));
}

TEST_F(JournalsHub, APostingThatCannotFinishWritesNothing) {
  GTestScript script;
  show(script, [&](TJournalTransForm&, Driver& d) {
    enter(d, true, "20");
    enter(d, false, "20");
    // Renaming the account after the entries are saved leaves one entry with a ledger account and
    // the other without. Even the entry that could be posted must not be written.
    testsupport::updateRows("CBAccDet", "ACCTCODE", "WAGES", {{"ACCTCODE", "GONE"}});
    script.expectMessage({"Confirm posting these adjustments?", Answer::Yes});
    script.expectMessage({"Could not find the ledger account for that adjustment."});
    script.expectMessage(
        {"Ledger entries were not all created. Check and delete, then try "
         "again."});
    d.click("PostBitBtn");
    // Put back so that the next attempt can fail only because of the locked table.
    testsupport::updateRows("CBAccDet", "ACCTCODE", "GONE", {{"ACCTCODE", "WAGES"}});
    {
      data::Connection other;
      other.connect();
      data::Table held(other, QStringLiteral("CBActTr"));
      // Exclusive use by another connection stops the posting from opening the ledger. No account
      // is missing this time, so only the general message is expected.
      held.setExclusive(true);
      held.open();
      script.expectMessage({"Confirm posting these adjustments?", Answer::Yes});
      script.expectMessage(
          {"Ledger entries were not all created. Check and delete, then try "
           "again."});
      d.click("PostBitBtn");
    }
    // Read after the block has ended and released the table. Both failures must have left the
    // ledger empty and the entries unposted, which is why the third attempt can succeed.
    EXPECT_EQ(rowCount("CBActTr"), 0);
    EXPECT_EQ(rows("CBJouTran", {"JPOSTED"}), (QStringList{"0", "0"}));
    script.expectMessage({"Confirm posting these adjustments?", Answer::Yes});
    script.expectMessage({"Journal adjustments posted."});
    d.click("PostBitBtn");
    d.click("ExitBitBtn");
  });
  // Two rows, not more, shows that the failed attempts left nothing behind to be doubled.
  EXPECT_EQ(rowCount("CBActTr"), 2);
}

TEST_F(JournalsHub, ATableThatWillNotOpenIsNamed) {
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("CBJouTran"));
  // Held until the test ends, so the table stays closed to the window throughout.
  held.setExclusive(true);
  held.open();
  GTestScript script;
  script.expectWindow<TJournalTransForm>([&](TJournalTransForm&, Driver& d) {
    EXPECT_EQ(d.text("JCodeEdit"), "");
    EXPECT_EQ(d.text("PeriodLabel"), "");
    for (const char* b : {"NewBitBtn", "EditBitBtn", "DeleteBitBtn", "PostBitBtn"})
      EXPECT_FALSE(d.isEnabled(b)) << b;
    d.click("ExitBitBtn");
  });
  // Appears while the form is opening, so it is queued after the window and before showModal;
  // show() would leave no room for it.
  script.expectMessage({"Could not open all tables.  Failed on : CBJouTran.dbf", Answer::Ok, true});
  TJournalTransForm form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
}

TEST_F(JournalsHub, HubButtonsOpenTheirWindows) {
  GTestScript script;
  show(script, [&](TJournalTransForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("HelpBitBtn")) << "the program has no help files";
    // Each window opened from here has to be given the same company, which the callbacks check.
    script.expectWindow<reports::TCBReportsForm>([](reports::TCBReportsForm& w, Driver& r) {
      EXPECT_EQ(w.iCoyCode, 3);
      r.click("BackBtn");
    });
    d.click("ReportsBitBtn");
    script.expectWindow<TDepreciation_Control_Form>([](TDepreciation_Control_Form& w, Driver& a) {
      EXPECT_EQ(w.iCoyCode, 3);
      a.click("ExitBitBtn");
    });
    d.click("AssetsBitBtn");
    script.expectWindow<TJournal_Control_Form>([](TJournal_Control_Form& w, Driver& c) {
      EXPECT_EQ(w.iCoyCode, 3);
      c.click("EditBitBtn");
      c.setDate("BegDatePicker", QDate(2027, 4, 1));
      c.setDate("EndDatePicker", QDate(2028, 3, 31));
      c.click("SaveBitBtn");
      c.click("ExitBitBtn");
    });
    d.click("LedgerCntrlBitBtn");
    // The label is refreshed when the control window closes, without reopening the journals
    // window.
    EXPECT_EQ(d.text("PeriodLabel"), "From :  1 April 2027 to : 31 March 2028");

    // Adds a second journal while the main window is open; the navigator has to find it further
    // down.
    script.expectWindow<TJournalsForm>([](TJournalsForm& w, Driver& j) {
      EXPECT_EQ(w.iCoyCode, 3);
      j.click("NewBitBtn");
      j.setText("JCodeEdit", "PREPAY");
      j.setText("DrAcctEdit", "WAGES");
      j.setText("CrAcctEdit", "WAGES");
      j.click("SaveBitBtn");
      j.click("ExitBitBtn");
    });
    d.click("JournalsBitBtn");
    // An empty code is treated differently from an unknown one: New is disabled, but no error text
    // is shown.
    d.setText("JCodeEdit", "");
    EXPECT_EQ(d.text("JDescLabel"), "");
    EXPECT_FALSE(d.isEnabled("NewBitBtn"));
    script.expectWindow<TJournalListForm>([](TJournalListForm& w, Driver& l) {
      EXPECT_EQ(w.windowTitle(), "Journal accounts listing for :  Hill Farm");
      // Selecting without moving takes the journal the list opens on, and its code is carried back
      // to the main window.
      l.click("SelectBitBtn");
    });
    d.click("JSpeedButton");
    EXPECT_EQ(d.text("JCodeEdit"), "ACCRUALS");
    EXPECT_TRUE(d.isEnabled("NewBitBtn"));
    d.click("JournalNavigatorNext");
    EXPECT_EQ(d.text("JCodeEdit"), "PREPAY");
    EXPECT_EQ(d.text("StatusLabel"), "No current journal entries.");

    // Nothing is clicked in this window: the script is given the Rejected result, and the callback
    // only checks the company.
    script.expectWindow<cashbook::TCBCashTranForm>(
        QDialog::Rejected, [](cashbook::TCBCashTranForm& w) { EXPECT_EQ(w.iCoyCode, 3); });
    d.click("TransBitBtn");
    d.click("ExitBitBtn");
  });
}

}  // namespace
}  // namespace gst
