/*
 * Runs the recurring transactions window on one definition that fell due yesterday and checks what
 * reaches the tables. The run helper opens the form, lets the test act on it, clicks Exit and
 * returns bTranRun. The tests cover a plain run, a changed amount that is posted by its own
 * button, and a run that the cash journal refuses. After a posting, the bank transaction, the
 * journal line, the account and the definition itself must agree with one another.
 */
#include "cashbook/CBRTran.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "recurring_fixture.h"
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

class RunWindow : public ::testing::Test {
 protected:
  // The shared recurring data supplies the bank account; the checks below rely on its balance of
  // 500 and last reference number of 41. The definition's GSTAMT is the tax within its amount: 100
  // * 15 / 115 = 13.04.
  void SetUp() override {
    testing::addRecurringData(df);
    // Due yesterday, every two weeks: one run brings it past today.
    df.addRow("CBRecTr", {{"COYNO", 1},
                          {"TRANLINK", "MAIN-POWER-POWERCO-7"},
                          {"LINKCODE", "0"},
                          {"BRANCH", 2},
                          {"ACCTCODE", "POWER"},
                          {"TRANTYPE", "E"},
                          {"BANK", "010203"},
                          {"BANKACCT", "1111111-00"},
                          {"BANKCODE", testing::kRecBank},
                          {"WHO", "POWERCO"},
                          {"DESCR", "Power bill"},
                          {"AMOUNT", 100.0},
                          {"ACTAMT", 100.0},
                          {"BUSAMT", 100.0},
                          {"GSTAMT", 13.04},
                          {"HASGST", 1},
                          {"TYPE", "CONT"},
                          {"WEEKLY", 2},
                          {"TRACTIVE", 1},
                          {"NEXTRUN", yesterday}});
  }
  // Shows the run window with `act`; returns bTranRun.
  template <class F>
  bool run(F act) {
    GTestScript script;
    script.expectWindow<TRecTransForm>([&](TRecTransForm& w, Driver& d) {
      act(w, d, script);
      // Exit is clicked here once act returns, so a test must leave the window open and in a state
      // that allows leaving.
      d.click("ExitBitBtn");
    });
    TRecTransForm form(nullptr);
    // Cleared before the window is shown, so that a true result can come only from a posting made
    // in it.
    form.bTranRun = false;
    form.sCoyCode = QStringLiteral("1");
    form.sCoyName = QStringLiteral("Acme Ltd");
    ui::showModal(form);
    return form.bTranRun;
  }

  // Read once when the fixture is built, so the stored due date and the dates expected in the
  // results come from the same value.
  const QDate yesterday = QDate::currentDate().addDays(-1);
  testsupport::DataFolder df;
};

TEST_F(RunWindow, RunPostsTheDueWithdrawalAndTheListEmpties) {
  const bool ran = run([](TRecTransForm& w, Driver& d, GTestScript& script) {
    EXPECT_EQ(w.windowTitle(), "Recurring transactions processing for :  Acme Ltd");
    auto* grid = d.find<ui::BandedGrid>("DueDBGrid");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->cellText(0, 0), "Power bill");
    EXPECT_EQ(grid->cellText(0, 1), "100.00");
    EXPECT_FALSE(d.find<QWidget>("ChangeGroup")->isVisibleTo(&w));
    d.click("RunBitBtn");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // The due list is now empty, so both buttons answer with a message. Each message is queued
    // before the click that raises it.
    script.expectMessage({.text = "No transactions due today.", .beep = true});
    d.click("RunBitBtn");
    script.expectMessage({.text = "Nothing to change.", .beep = true});
    d.click("ChangeBitBtn");
  });
  EXPECT_TRUE(ran);
  // The transaction takes the number after the account's last one, 41 + 1 = 42, and the date it
  // fell due instead of today's. An expense definition becomes a withdrawal with a negative
  // amount, while the journal line keeps the amount positive.
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "TRANTYPE", "AMOUNT", "SOURCE", "TRANDATE"}),
            QStringList{"42|WD|-100|AP|" + yesterday.toString(Qt::ISODate)});
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "TRANTYPE", "AMOUNT", "GSTAMT", "REASON"}),
            QStringList{"42|E|100|13.04|AP"});
  const auto account = findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink);
  // 500 - 100 = 400.
  EXPECT_DOUBLE_EQ(account->at("CURRBAL").toDouble(), 400.0);
  EXPECT_EQ(account->at("LASTREFNO"), 42);
  // The next run is counted from the due date, yesterday + 2 * 7 days, so a late run does not
  // shift the schedule. TRANSNO goes up to 1 for the one posting.
  EXPECT_EQ(rows("CBRecTr", {"RUNDATE", "NEXTRUN", "TRANSNO"}),
            QStringList{yesterday.toString(Qt::ISODate) + "|" +
                        yesterday.addDays(14).toString(Qt::ISODate) + "|1"});
}

TEST_F(RunWindow, ChangedAmountIsPostedAtUpdateAndKept) {
  const bool ran = run([](TRecTransForm& w, Driver& d, GTestScript& script) {
    // One button serves two steps: the first click opens the amount field and renames the button
    // to Update, and the second posts the new amount.
    d.click("ChangeBitBtn");
    EXPECT_TRUE(d.find<QWidget>("ChangeGroup")->isVisibleTo(&w));
    EXPECT_EQ(d.text("NewAmountEdit"), "100.00");
    EXPECT_EQ(d.text("ChangeBitBtn"), "Update");
    EXPECT_FALSE(d.isEnabled("RunBitBtn"));
    EXPECT_FALSE(d.isEnabled("DueDBGrid")) << "the amount is for the definition shown";
    d.setText("NewAmountEdit", "0");
    script.expectMessage({.text = "Enter a value, or cancel.", .beep = true});
    // A zero is refused and the change stays open, which leaves something for Escape to cancel.
    d.click("ChangeBitBtn");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(d.find<QWidget>("ChangeGroup")->isVisibleTo(&w)) << "Escape cancels the change";
    EXPECT_TRUE(d.isEnabled("DueDBGrid"));
    EXPECT_EQ(d.text("ChangeBitBtn"), "Change amount");
    EXPECT_EQ(testsupport::rowCount("CBBnkTr"), 0) << "cancelled: nothing posted";
    d.click("ChangeBitBtn");
    d.setText("NewAmountEdit", "250");
    // Update posts at once; Run is not clicked in this test, and yet bTranRun comes back true.
    d.click("ChangeBitBtn");
    EXPECT_FALSE(d.find<QWidget>("ChangeGroup")->isVisibleTo(&w));
    EXPECT_TRUE(d.isEnabled("RunBitBtn"));
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(rows("CBBnkTr", {"AMOUNT"}), QStringList{"-250"});
  // The new amount is written back to the definition and its tax is worked out again: 250 * 15 /
  // 115 = 32.61.
  EXPECT_EQ(rows("CBRecTr", {"AMOUNT", "ACTAMT", "GSTAMT"}), QStringList{"250|250|32.61"});
}

TEST_F(RunWindow, RefusedJournalLineIsReportedAndNothingIsPosted) {
  // The 23-character supplier code makes the save to the cash journal fail in the middle of a run.
  testsupport::updateRows("CBRecTr", "TRANLINK", "MAIN-POWER-POWERCO-7",
                          {{"WHO", "AVERYLONGSUPPLIERCODE22"}});
  const bool ran = run([](TRecTransForm&, Driver& d, GTestScript& script) {
    script.expectMessage(
        {.text = "Could not save to cash journal! Run discontinued; nothing was posted.",
         .beep = true});
    d.click("RunBitBtn");
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(testsupport::rowCount("CBBnkTr"), 0);
  // The reference number must not be used up by the failed run, or the next posting would leave a
  // gap after 41.
  EXPECT_EQ(findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink)->at("LASTREFNO"), 41);
}

}  // namespace
}  // namespace cashbook
