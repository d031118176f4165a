/*
 * Works through the window that sets up recurring invoices and the schedule window it opens.
 * Adding looks up a client and an invoice to copy from, saving writes the row, and only then does
 * the schedule window fill in how often and until when it runs. Browsing, adding and editing are
 * separate modes, and the tests check which boxes, buttons and ways of closing they allow. Results
 * are read back from the CBInvRecTr table.
 */
#include "invoicing/CBRecInvSetup.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "invoicing/CBCInvLst.h"
#include "invoicing/CBRecInvDet.h"
#include "recurring_invoice_fixture.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using testing::kRecCoy;
using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;
using ui::Driver;
using ui::MessageKind;
using ui::testing::GTestScript;

class RecurringSetupWindow : public ::testing::Test {
 protected:
  RecurringSetupWindow() : recno(testing::addRecurringInvoiceData(df)) {}
  // Opens the window for the fixture's company and returns once act has closed it, so act has to
  // end with a click that exits.
  template <class F>
  void run(F act) {
    script.expectWindow<TCBRecInvoiceForm>([&](TCBRecInvoiceForm& w, Driver& d) { act(w, d); });
    TCBRecInvoiceForm form(nullptr);
    form.iCoyCode = kRecCoy;
    ui::showModal(form);
  }
  static QDate date(Driver& d, const char* name) {
    return d.find<ui::DatePicker>(QString::fromLatin1(name))->date();
  }
  // Gives one string per row, with the columns joined by a bar in this order.
  // CONT|0|15|1|0|2026-09-30|3|0 reads as type CONT, WEEKLY 0, RUNDAY 15, RUNMTH 1, no number of
  // runs, a stop date, three runs counted and not active.
  static QStringList schedule() {
    return rows("CBInvRecTr", {"TYPE", "WEEKLY", "RUNDAY", "RUNMTH", "NUMTRANS", "FINDATE",
                               "TRANSNO", "TRACTIVE"});
  }

  // Must stay declared before recno: members are initialised in the order of declaration, and
  // recno's initialiser already writes to this folder.
  testsupport::DataFolder df;
  uint32_t recno;
  GTestScript script;
};

TEST_F(RecurringSetupWindow, AddFindsClientAndTemplateAndASaveOpensTheScheduleAtOnce) {
  // Read once, so the dates offered in the window and the dates stored in the row are compared
  // with the same day.
  const QDate today = QDate::currentDate();
  run([&](TCBRecInvoiceForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Setting up recurring invoices for:  Totara Hire");
    EXPECT_EQ(d.text("LastInvEdit"), "60");
    EXPECT_EQ(d.text("ClientNameLabel"), "Totara Farms Ltd");
    EXPECT_FALSE(d.isEnabled("DescEdit")) << "browsing";
    d.click("AddBitBtn");
    // A new entry offers tomorrow as its next run and a due date 20 days ahead. Left untouched
    // here, they end up in NEXTRUN and RUNDATE.
    EXPECT_EQ(date(d, "NextRunPicker"), today.addDays(1));
    EXPECT_EQ(date(d, "DueDatePicker"), today.addDays(20));
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    EXPECT_EQ(d.text("TaxEdit"), "0.00");
    EXPECT_EQ(d.text("ClientCodeEdit"), "");
    EXPECT_FALSE(d.find<QPushButton>("ClientListBtn")->isHidden());

    // The client is looked up as the code is typed, and only a whole code matches: TOTAR finds
    // nothing, one more letter finds the client.
    d.setText("ClientCodeEdit", "TOTAR");
    EXPECT_EQ(d.text("ClientNameLabel"), "Client code not found");
    d.setText("ClientCodeEdit", "TOTARA");
    EXPECT_EQ(d.text("ClientNameLabel"), "Totara Farms Ltd");
    // An unknown number is reported in the description box without a message. The refusal itself
    // comes at Save, as the next test shows.
    d.setText("LastInvEdit", "99");
    EXPECT_EQ(d.text("DescEdit"), "Invoice could not be found.");
    // A job's invoice: its order field holds the job, not a purchase order.
    d.setText("LastInvEdit", "61");
    EXPECT_EQ(d.text("DescEdit"), "Fencing job");
    EXPECT_EQ(d.text("AmountEdit"), "115.00");
    EXPECT_EQ(d.text("PurchOrderEdit"), "");
    // The list opens for the client already typed. Choosing 60 there puts the number in the box
    // and runs the same lookup as typing it, so the amounts and the order number of invoice 61 are
    // replaced.
    script.expectWindow<TInvoiceSrchForm>([](TInvoiceSrchForm& l, Driver& ld) {
      EXPECT_EQ(l.windowTitle(), "List/select invoices for: Totara Farms Ltd");
      EXPECT_EQ(l.sCliCode, "TOTARA");
      ld.setText("InvNoEdit", "60");
      ld.click("NumberBtn");
      ld.click("BitBtn1");
    });
    d.click("InvoiceListBtn");
    EXPECT_EQ(d.text("LastInvEdit"), "60");
    EXPECT_EQ(d.text("DescEdit"), "Monthly hire");
    EXPECT_EQ(d.text("AmountEdit"), "345.00");
    EXPECT_EQ(d.text("TaxEdit"), "45.00");
    EXPECT_EQ(d.text("PurchOrderEdit"), "PO-9");
    // Typed over the text copied from the invoice. It must reach the schedule window's title and
    // the stored row, and it tells the new row apart from the fixture's own Monthly hire.
    d.setText("DescEdit", "Hire, second site");

    // Queued before Save is clicked, because the schedule window opens during that click and Save
    // returns only after it has closed.
    script.expectWindow<TRecInvDetForm>([](TRecInvDetForm& s, Driver& sd) {
      EXPECT_TRUE(s.bNewSched);
      EXPECT_EQ(s.windowTitle(), "Create schedule for recurring invoice : Hire, second site");
      EXPECT_TRUE(sd.find<QRadioButton>("ContRadio")->isChecked());
      // A new schedule starts in editing, with Exit off until it has been saved or cancelled.
      EXPECT_FALSE(sd.isEnabled("ExitBitBtn"));
      sd.setChecked("TwoWeeksRadio", true);
      sd.click("SaveBitBtn");
      EXPECT_TRUE(s.bSchedChanged);
      sd.click("ExitBitBtn");
    });
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("DescEdit"), "Hire, second site") << "the saved row is shown";
    d.click("ExitBitBtn");
  });
  ASSERT_EQ(rowCount("CBInvRecTr"), 2);
  const auto added = findRow("CBInvRecTr", "DESCR", "Hire, second site");
  ASSERT_TRUE(added);
  // TRANCODE and LASTINVNO both start as the chosen invoice, 60. The schedule window added the
  // last four values: CONT was preset, two weeks is stored as WEEKLY 2, and RUNDAY and RUNMTH stay
  // 0 because no day of the month was chosen.
  const std::pair<const char*, QVariant> expect[] = {{"WHO", "TOTARA"},
                                                     {"COYNO", kRecCoy},
                                                     {"TRANCODE", "60"},
                                                     {"LASTINVNO", "60"},
                                                     {"CLIENTCOY", "TOTARA-2"},
                                                     {"TRANLINK", "PO-9"},
                                                     {"AMOUNT", 345.0},
                                                     {"GSTAMT", 45.0},
                                                     {"NEXTRUN", today.addDays(1)},
                                                     {"RUNDATE", today.addDays(20)},
                                                     {"TRACTIVE", 1},
                                                     {"AUTORUN", 0},
                                                     {"TRANSNO", 0},
                                                     {"TYPE", "CONT"},
                                                     {"WEEKLY", 2},
                                                     {"RUNDAY", 0},
                                                     {"RUNMTH", 0}};
  for (const auto& [field, value] : expect) EXPECT_EQ(added->at(field), value) << field;
}

TEST_F(RecurringSetupWindow, RefusalsKeepTheWindowInItsModeAndWriteNothing) {
  run([&](TCBRecInvoiceForm& w, Driver& d) {
    d.click("AddBitBtn");
    // With both boxes empty one Save reports both faults. Once the client is valid, the second
    // Save below reports only the invoice.
    script.expectMessage(
        {.text = "Client code selected is not valid.  Please reselect.", .beep = true});
    script.expectMessage(
        {.text = "Invoice number selected is not valid.  Please reselect.", .beep = true});
    d.click("SaveBitBtn");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn")) << "still adding";
    d.setText("ClientCodeEdit", "TOTARA");
    d.setText("LastInvEdit", "99");
    script.expectMessage(
        {.text = "Invoice number selected is not valid.  Please reselect.", .beep = true});
    d.click("SaveBitBtn");
    script.expectMessage(
        {.text = "Save or cancel before exiting!", .beep = true, .kind = MessageKind::Error});
    // Closes the dialog directly instead of clicking Exit. An unfinished entry must refuse this
    // way out too, or it would be lost without a word.
    w.done(QDialog::Rejected);
    EXPECT_TRUE(w.isShowing());
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("DescEdit"), "Monthly hire");

    // Edit: the client stays, a number typed is kept as typed and the totals stay.
    d.click("EditBitBtn");
    EXPECT_FALSE(d.isEnabled("ClientCodeEdit"));
    EXPECT_TRUE(d.find<QPushButton>("ClientListBtn")->isHidden());
    d.setText("LastInvEdit", "58");
    EXPECT_EQ(d.text("DescEdit"), "Monthly hire");
    d.setText("PurchOrderEdit", "PO-10");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // The typed 58 changes LASTINVNO only. TRANCODE keeps the 60 the schedule was made from, and the
  // amount stays 345 because editing does not look the invoice up again.
  EXPECT_EQ(rows("CBInvRecTr", {"LASTINVNO", "DESCR", "TRANLINK", "AMOUNT", "TRANCODE"}),
            QStringList{"58|Monthly hire|PO-10|345|60"});
}

TEST_F(RecurringSetupWindow, ACancelledNewScheduleLeavesTheRowWithoutOne) {
  run([&](TCBRecInvoiceForm&, Driver& d) {
    d.click("AddBitBtn");
    d.setText("ClientCodeEdit", "TOTARA");
    d.setText("LastInvEdit", "61");
    // Cancelling gives the warning but does not hold the operator: Exit works right after it.
    script.expectWindow<TRecInvDetForm>([&](TRecInvDetForm&, Driver& sd) {
      script.expectMessage({.text = "Must complete the schedule, or delete entry!", .beep = true});
      sd.click("CancelBitBtn");
      sd.click("ExitBitBtn");
    });
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // The row was written before the schedule window opened, so cancelling there leaves it in the
  // table, active but with an empty TYPE.
  EXPECT_EQ(findRow("CBInvRecTr", "LASTINVNO", "61")->at("TYPE"), "");
  EXPECT_EQ(findRow("CBInvRecTr", "LASTINVNO", "61")->at("TRACTIVE"), 1);
}

TEST_F(RecurringSetupWindow, ScheduleWindowStoresFrequencyEndAndActiveFlag) {
  // A run count and a stop date that the first edit does not touch, so that the check after it can
  // tell kept values from cleared ones.
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"TRANSNO", 3}, {"FINDATE", QDate(2026, 9, 30)}});
  auto editSchedule = [&](auto act) {
    script.expectWindow<TRecInvDetForm>([&](TRecInvDetForm& s, Driver& sd) {
      EXPECT_FALSE(s.bNewSched);
      EXPECT_EQ(s.windowTitle(), "Edit recurring invoice schedule : Monthly hire");
      EXPECT_FALSE(sd.isEnabled("ContRadio")) << "browsing";
      sd.click("EditBitBtn");
      act(s, sd);
      sd.click("ExitBitBtn");
    });
  };
  run([&](TCBRecInvoiceForm&, Driver& d) {
    editSchedule([&](TRecInvDetForm& s, Driver& sd) {
      EXPECT_TRUE(sd.find<QRadioButton>("FixedNumRadio")->isChecked());
      EXPECT_TRUE(sd.find<QRadioButton>("TwoWeeksRadio")->isChecked());
      sd.setChecked("MonthDayRadio", true);
      // Each pair has one zero, so day and month are both shown to be required. The loop ends on
      // day 15 and month 0, and setting the month to 1 below is enough to make the pair valid.
      for (auto [day, month] : {std::pair{0, 1}, std::pair{15, 0}}) {
        sd.setValue("DaySpinEdit", day);
        sd.setValue("MonthSpinEdit", month);
        script.expectMessage(
            {.text = "Must enter valid values to save!", .beep = true, .kind = MessageKind::Error});
        sd.click("SaveBitBtn");
      }
      sd.setValue("MonthSpinEdit", 1);
      // How often and until when are separate choices: this changes the type to CONT, while the
      // day and month chosen above stay in force and WEEKLY goes to 0.
      sd.setChecked("ContRadio", true);
      sd.setChecked("ActiveCheckBox", false);
      script.expectMessage(
          {.text = "Save or cancel before exiting!", .beep = true, .kind = MessageKind::Error});
      s.done(QDialog::Rejected);
      sd.click("SaveBitBtn");
    });
    d.click("CreateSchedBtn");
    d.click("ExitBitBtn");
  });
  // Unticked: the count of runs stays; another kind keeps the stop date.
  EXPECT_EQ(schedule(), QStringList{"CONT|0|15|1|0|2026-09-30|3|0"});

  run([&](TCBRecInvoiceForm&, Driver& d) {
    editSchedule([&](TRecInvDetForm&, Driver& sd) {
      sd.setChecked("StopDateRadio", true);
      // The picker offers today, not the 2026-09-30 still held in the row from before.
      EXPECT_EQ(sd.find<ui::DatePicker>("StopDatePicker")->date(), QDate::currentDate());
      sd.setDate("StopDatePicker", QDate(2026, 11, 30));
      sd.setChecked("WeeklyRadio", true);
      sd.setChecked("ActiveCheckBox", true);
      sd.click("SaveBitBtn");
    });
    d.click("CreateSchedBtn");
    d.click("ExitBitBtn");
  });
  // Weekly is stored as WEEKLY 1 and clears the day and month. Saving with the box ticked also
  // starts the count again, from 3 to 0, so a schedule made active does not carry its old runs
  // along.
  EXPECT_EQ(schedule(), QStringList{"SDATE|1|0|0|0|2026-11-30|0|1"});
}

TEST_F(RecurringSetupWindow, AnEmptyListOffersOnlyAddAndDeleteAsksFirst) {
  run([&](TCBRecInvoiceForm&, Driver& d) {
    // Answering No must leave the row alone, so the count is checked before the same question is
    // answered with Yes.
    script.expectMessage(
        {.text = "Confirm you wish to delete this recurring invoice?", .answer = ui::Answer::No});
    d.click("DeleteBitBtn");
    EXPECT_EQ(rowCount("CBInvRecTr"), 1);
    script.expectMessage(
        {.text = "Confirm you wish to delete this recurring invoice?", .answer = ui::Answer::Yes});
    d.click("DeleteBitBtn");
    EXPECT_EQ(rowCount("CBInvRecTr"), 0);
    EXPECT_EQ(d.text("LastInvEdit"), "");
    // With no row to work on, the schedule button gives this message instead of opening its
    // window.
    script.expectMessage(
        {.text = "No recurring invoices set up.  Click Add to create.", .beep = true});
    d.click("CreateSchedBtn");
    d.click("ExitBitBtn");
  });
}

}  // namespace
}  // namespace invoicing
