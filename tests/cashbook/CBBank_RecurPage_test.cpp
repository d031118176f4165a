/*
 * Drives the recurring page of the banks window through its widgets, then reads the stored tables,
 * so a test sees both what the page shows and what it keeps. The fixture fills a data folder with
 * the shared recurring rows, and its helper opens the window, chooses the page, runs the test's
 * steps and leaves by the exit button. Windows and messages are queued on the script before the
 * click that raises them. Definitions are stored in CBRecTr, and a new one ends its TRANLINK with
 * the number that LASTREFNO of its bank account has just reached.
 */
#include "cashbook/CBBank_RecurPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>

#include "cashbook/CBBank.h"
#include "cashbook/CBRecDet.h"
#include "clients/ClientList.h"
#include "common/format.h"
#include "recurring_fixture.h"
#include "suppliers/CBSupVu.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;
using ui::Driver;
using ui::MessageKind;
using ui::testing::GTestScript;

// Follows the message that gives the cause, so a refused save here needs two expectations, in that
// order.
const char kRecSaveFailed[] =
    "Save did not succeed - make sure you have entered all the key fields!";

class RecurPage : public ::testing::Test {
 protected:
  void SetUp() override { testing::addRecurringData(df); }
  // Shows the banks window on the recurring page with `act`; returns bUpdated.
  template <class F>
  bool onRecurring(GTestScript& script, F act) {
    // The script is handed on to `act` so that it can queue further windows and messages while
    // this window is open. `act` must leave the page neither adding nor editing, because the exit
    // click comes straight after it.
    script.expectWindow<TBankMainForm>([&script, act](TBankMainForm&, Driver& d) {
      d.choosePage("PageControl1", TBankMainForm::kRecurPage);
      act(d, script);
      d.click("ExitBitBtn");
    });
    TBankMainForm form(nullptr);
    form.bLinkActive = true;
    // Returns after `act` and the exit click have run, so bUpdated then speaks for the whole
    // session.
    ui::showModal(form);
    return form.bUpdated;
  }
  // isHidden() reads the widget's own flag; isVisible() would also be false whenever its page or
  // window is not on screen.
  static bool shows(Driver& d, const char* name) {
    return !d.find<QWidget>(QString::fromLatin1(name))->isHidden();
  }
  // A definition as the page stores it, with its last run on 15 March 2024.
  void addDefinition() {
    // The figures agree: 13.04 is the tax contained in 100.00, as 100 x 3 / 23 = 13.043. NEXTRUN
    // is later than RUNDATE, as a save demands that it not be earlier.
    df.addRow("CBRecTr", {{"COYNO", 1},
                          {"TRANLINK", "MAIN-POWER-POWERCO-30"},
                          {"ACCTCODE", "POWER"},
                          {"BANKCODE", testing::kRecBank},
                          {"WHO", "POWERCO"},
                          {"DESCR", "Power bill"},
                          {"AMOUNT", 100.0},
                          {"ACTAMT", 100.0},
                          {"GSTAMT", 13.04},
                          {"TYPE", "CONT"},
                          {"RUNDAY", 1},
                          {"RUNMTH", 1},
                          {"TRACTIVE", 1},
                          {"RUNDATE", QDate(2024, 3, 15)},
                          {"NEXTRUN", QDate(2024, 4, 1)}});
  }

  testsupport::DataFolder df;
};

// The page and the schedule window write to the same CBRecTr row, so the stored line at the end
// mixes fields from both.
TEST_F(RecurPage, NewWithdrawalTakesItsSharesAndGetsItsScheduleAtOnce) {
  GTestScript script;
  const bool updated = onRecurring(script, [](Driver& d, GTestScript& script) {
    EXPECT_FALSE(d.isEnabled("SchedBitBtn")) << "no definition yet";
    d.click("NewBitBtn");
    EXPECT_TRUE(d.find<QRadioButton>("WithdrawalRadio")->isChecked());
    EXPECT_EQ(d.text("RecBankEdit"), "010203-1111111-00") << "the company's first account";
    EXPECT_EQ(d.text("RecBankDescLabel"), "Cheque account");
    EXPECT_EQ(d.text("RecAmountEdit"), "0.00");
    EXPECT_EQ(d.text("RecNextRunPicker"), common::shortDate(QDate::currentDate()));
    EXPECT_EQ(d.text("RecWhoLabel"), "Supplier :");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "no ledger account yet";

    d.setText("RecPurposeEdit", "NOSUCH");
    EXPECT_EQ(d.text("RecPurposeDescLabel"), "Not found!");
    // The description is not typed in this test: the account supplies "POWER costs", and the
    // supplier chosen later is put in front of it.
    d.setText("RecPurposeEdit", "POWER");
    EXPECT_EQ(d.text("RecDescrEdit"), "POWER costs");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    // Queued ahead of the click on RecWhoBtn, since the list opens and closes within that click.
    script.expectWindow<suppliers::TSupplierViewForm>(
        [](suppliers::TSupplierViewForm& l, Driver& s) {
          EXPECT_EQ(l.windowTitle(), "View/Select Suppliers");
          s.click("BitBtn3");
        });
    d.click("RecWhoBtn");
    EXPECT_EQ(d.text("RecWhoEdit"), "POWERCO") << "the first in code order";
    EXPECT_EQ(d.text("RecWhoNameLabel"), "Power Co");
    EXPECT_EQ(d.text("RecDescrEdit"), "Power Co POWER costs");
    d.setText("RecAmountEdit", "230");
    EXPECT_TRUE(shows(d, "RecTaxEdit"));
    // The amount includes the tax: 230 x 3 / 23 = 30, which is 15 percent on 200.
    EXPECT_EQ(d.text("RecTaxEdit"), "30.00");
    d.setDate("RecNextRunPicker", QDate(2024, 4, 1));

    // Saving a new definition opens this window by itself, already in editing. Its exit stays
    // disabled until the schedule is saved, so the handler has to save first.
    script.expectWindow<TRecTransDetForm>([](TRecTransDetForm& w, Driver& s) {
      EXPECT_EQ(w.windowTitle(), "Create schedule for : Power Co POWER costs");
      EXPECT_TRUE(s.find<QRadioButton>("ContRadio")->isChecked());
      EXPECT_FALSE(s.isEnabled("ExitBitBtn"));
      EXPECT_FALSE(s.isEnabled("EditBitBtn"));
      s.setChecked("MonthDayRadio", true);
      s.setValue("DaySpinEdit", 15);
      s.setValue("MonthSpinEdit", 1);
      s.click("SaveBitBtn");
      EXPECT_TRUE(s.isEnabled("ExitBitBtn"));
      s.click("ExitBitBtn");
    });
    d.click("SaveBitBtn");
    auto* grid = d.find<ui::BandedGrid>("RecDBGrid");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->cellText(0, 3), "230.00");
    EXPECT_EQ(grid->cellText(0, 4), "Withdrawal");
    EXPECT_TRUE(d.isEnabled("SchedBitBtn"));
  });
  EXPECT_TRUE(updated);
  // NEXTRUN keeps the date picked on the page, although the schedule sets RUNDAY to 15. The whole
  // amount is in BUSAMT and none in DOMAMT.
  EXPECT_EQ(rows("CBRecTr", {"TRANLINK", "WHO", "DESCR", "AMOUNT", "BUSAMT", "GSTAMT", "DOMAMT",
                             "NEXTRUN", "TYPE", "WEEKLY", "RUNDAY", "RUNMTH", "TRACTIVE"}),
            QStringList{"MAIN-POWER-POWERCO-42|POWERCO|Power Co POWER costs|230|230|30|0|"
                        "2024-04-01|CONT|0|15|1|1"});
  // The account starts at 41; the save moves it to 42, the number that ends the link above.
  EXPECT_EQ(findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink)->at("LASTREFNO"), 42);
}

TEST_F(RecurPage, TaxFieldFollowsTheBusinessShareAndThePartyNamesWhatIsNotOnFile) {
  GTestScript script;
  onRecurring(script, [](Driver& d, GTestScript& script) {
    d.click("NewBitBtn");
    d.setText("RecPurposeEdit", "HOME");
    d.setText("RecAmountEdit", "230");
    // 230 x 0.6 = 138, and 138 x 3 / 23 = 18.
    EXPECT_EQ(d.text("RecTaxEdit"), "18.00") << "GST in the 60 % business share of 230.00";
    d.setText("RecPurposeEdit", "PRIVATE");
    EXPECT_FALSE(shows(d, "RecTaxEdit")) << "a wholly private account";
    d.setText("RecWhoEdit", "NOBODY");
    EXPECT_EQ(d.text("RecWhoNameLabel"), "Miscellaneous supplier.");
    // The code is not typed again: the switch alone has NOBODY looked up among the clients instead
    // of the suppliers.
    d.setChecked("DepositRadio", true);
    EXPECT_EQ(d.text("RecWhoLabel"), "Client :");
    EXPECT_EQ(d.text("RecWhoNameLabel"), "Miscellaneous Client.");
    script.expectWindow<clients::TClientListForm>(
        [](clients::TClientListForm&, Driver& l) { l.click("SelectButton"); });
    d.click("RecWhoBtn");
    EXPECT_EQ(d.text("RecWhoEdit"), "ACME");
    EXPECT_EQ(d.text("RecWhoNameLabel"), "Acme Trading");
    d.setText("RecBankEdit", "010203-9999999-00");
    EXPECT_EQ(d.text("RecBankDescLabel"), "Not found");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    // The add is still open and has to be dropped before the helper clicks exit.
    d.click("CancelBitBtn");
  });
  EXPECT_EQ(testsupport::rowCount("CBRecTr"), 0);
}

// Each cause is cured before the next is set, so a save meets one cause at a time and answers with
// its message and the general one.
TEST_F(RecurPage, SaveRefusalsKeepTheDefinitionAsItWas) {
  addDefinition();
  GTestScript script;
  const bool updated = onRecurring(script, [](Driver& d, GTestScript& script) {
    EXPECT_EQ(d.text("RecDescrEdit"), "Power bill");
    EXPECT_EQ(d.text("RecTaxEdit"), "13.04");
    d.click("EditBitBtn");
    d.setDate("RecNextRunPicker", QDate(2024, 3, 14));
    script.expectMessage({.text = "Next run date cannot be earlier than last run 15/03/2024",
                          .beep = true,
                          .kind = MessageKind::Error});
    script.expectMessage({.text = kRecSaveFailed});
    d.click("SaveBitBtn");
    // The day of the last run is itself accepted, so the next save gets past the date and is
    // refused for the amount.
    d.setDate("RecNextRunPicker", QDate(2024, 3, 15));
    d.setText("RecAmountEdit", "0");
    script.expectMessage({.text = "Transaction amount must be entered."});
    script.expectMessage({.text = kRecSaveFailed});
    d.click("SaveBitBtn");
    d.setText("RecAmountEdit", "100");
    // MAIN, POWER and this code have 4 + 5 + 16 = 25 characters even without dashes, over the
    // limit of 20; with POWERCO they have 16.
    d.setText("RecWhoEdit", "LONGSUPPLIERCODE");
    script.expectMessage(
        {.text = "The division, ledger account and party codes together are longer than the 20 "
                 "characters of the transaction code.",
         .beep = true});
    script.expectMessage({.text = kRecSaveFailed});
    d.click("SaveBitBtn");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the window itself, so the result does not depend on which field has the focus.
    QApplication::sendEvent(d.find<QWidget>("RecWhoEdit")->window(), &escape);
    EXPECT_EQ(d.text("RecWhoEdit"), "POWERCO") << "Escape cancels the change";
  });
  EXPECT_FALSE(updated);
  EXPECT_EQ(rows("CBRecTr", {"TRANLINK", "NEXTRUN"}),
            QStringList{"MAIN-POWER-POWERCO-30|2024-04-01"});
  // Still the starting 41: the refused saves used up no number.
  EXPECT_EQ(findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink)->at("LASTREFNO"), 41);
}

TEST_F(RecurPage, ScheduleButtonEditsTheShownDefinitionAndDeleteAsksNothing) {
  addDefinition();
  GTestScript script;
  const bool updated = onRecurring(script, [](Driver& d, GTestScript& script) {
    script.expectWindow<TRecTransDetForm>([](TRecTransDetForm& w, Driver& s) {
      EXPECT_EQ(w.windowTitle(), "Edit recurring trans. schedule : Power bill");
      // For a stored definition the window opens browsing, so Edit comes before any change, unlike
      // the schedule of a new one.
      EXPECT_FALSE(s.isEnabled("SaveBitBtn"));
      s.click("EditBitBtn");
      s.setChecked("FixedNumRadio", true);
      s.setValue("NumTransSpinEdit", 6);
      s.click("SaveBitBtn");
      s.click("ExitBitBtn");
    });
    d.click("SchedBitBtn");
    // No message is queued for this click, whereas deleting a bank or an account expects a
    // confirmation first.
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("RecDescrEdit"), "");
    EXPECT_FALSE(d.isEnabled("SchedBitBtn"));
  });
  EXPECT_TRUE(updated) << "the schedule was saved";
  EXPECT_EQ(testsupport::rowCount("CBRecTr"), 0);
}

}  // namespace
}  // namespace cashbook
