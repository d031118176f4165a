/*
 * Exercises the window that sets how often and for how long a recurring transaction runs. The
 * fixture stores one definition without a schedule, run opens the window on it as new or existing,
 * and schedule reads the stored fields back as one joined string. The tests cover giving up a new
 * schedule, choosing and saving one, and showing a stored one again.
 */
#include "cashbook/CBRecDet.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "common/format.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::MessageKind;
using ui::testing::GTestScript;

const QString kSchedLink = QStringLiteral("MAIN-RENT-LANDLORD-12");

class ScheduleWindow : public ::testing::Test {
 protected:
  // TRANSNO starts at 4 so that the tests can tell a count that was kept from one that restarted
  // at 0.
  void SetUp() override {
    df.addRow("CBRecTr", {{"COYNO", 1},
                          {"TRANLINK", kSchedLink},
                          {"DESCR", "Rent"},
                          {"TRACTIVE", 1},
                          {"TRANSNO", 4}});
  }
  // Shows the schedule window of the fixture's definition with `act`; returns bSchedChanged.
  template <class F>
  bool run(bool isNew, F act) {
    // The window is not closed here, so act has to end with a click on Exit.
    GTestScript script;
    script.expectWindow<TRecTransDetForm>(
        [&](TRecTransDetForm& w, Driver& d) { act(w, d, script); });
    TRecTransDetForm form(nullptr);
    form.sTranLinkCode = kSchedLink;
    form.bNewSched = isNew;
    ui::showModal(form);
    return form.bSchedChanged;
  }
  // Asks for the widget's own hidden state, which does not depend on whether its parent is on
  // screen.
  static bool shows(Driver& d, const char* name) {
    return !d.find<QWidget>(QString::fromLatin1(name))->isHidden();
  }
  static QStringList schedule() {
    // The order of these columns is the order of the values in the expected strings, so a change
    // here means changing those too.
    return rows("CBRecTr", {"TYPE", "WEEKLY", "RUNDAY", "RUNMTH", "NUMTRANS", "FINDATE", "TRANSNO",
                            "TRACTIVE"});
  }

  testsupport::DataFolder df;
};

TEST_F(ScheduleWindow, NewScheduleCancelledLeavesTheDefinitionWithoutOne) {
  const bool changed = run(true, [](TRecTransDetForm& w, Driver& d, GTestScript& script) {
    EXPECT_TRUE(d.find<QRadioButton>("ContRadio")->isChecked());
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    EXPECT_TRUE(d.isEnabled("CancelBitBtn"));
    EXPECT_FALSE(d.isEnabled("ExitBitBtn"));
    EXPECT_FALSE(d.isEnabled("EditBitBtn"));
    script.expectMessage(
        {.text = "Save or cancel before exiting!", .beep = true, .kind = MessageKind::Error});
    // Leaving is refused while the new schedule is neither saved nor cancelled, and the window
    // stays on screen.
    w.done(QDialog::Rejected);
    EXPECT_TRUE(w.isShowing());
    script.expectMessage({.text = "Must complete the schedule, or delete entry!", .beep = true});
    d.click("CancelBitBtn");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    EXPECT_TRUE(d.isEnabled("ExitBitBtn"));
    d.click("ExitBitBtn");
  });
  EXPECT_FALSE(changed);
  // The type and finish date are still empty, while the count of 4 and the active mark are
  // untouched.
  EXPECT_EQ(schedule(), QStringList{"|0|0|0|0||4|1"});
}

TEST_F(ScheduleWindow, EachChoiceShowsItsFieldsAndSaveStoresThem) {
  const bool changed = run(false, [](TRecTransDetForm&, Driver& d, GTestScript&) {
    EXPECT_FALSE(d.isEnabled("ContRadio")) << "browsing";
    d.click("EditBitBtn");
    d.setChecked("StopDateRadio", true);
    EXPECT_TRUE(shows(d, "StopDatePicker"));
    EXPECT_FALSE(shows(d, "NumTransSpinEdit"));
    // No finish date is stored yet, so the picker falls back to today.
    EXPECT_EQ(d.text("StopDatePicker"), common::shortDate(QDate::currentDate()));
    d.setChecked("FixedNumRadio", true);
    EXPECT_FALSE(shows(d, "StopDatePicker"));
    EXPECT_TRUE(shows(d, "NumTransSpinEdit"));
    d.setChecked("MonthDayRadio", true);
    EXPECT_TRUE(shows(d, "DayMonthGroup"));
    d.setChecked("TwoWeeksRadio", true);
    EXPECT_FALSE(shows(d, "DayMonthGroup"));
    d.setValue("NumTransSpinEdit", 0);
    EXPECT_EQ(d.text("NumTransSpinEdit"), "1") << "the number starts at 1";
    d.setChecked("ActiveCheckBox", false);
    d.click("SaveBitBtn");
    EXPECT_FALSE(d.isEnabled("TwoWeeksRadio"));
    d.click("ExitBitBtn");
  });
  EXPECT_TRUE(changed);
  // Read by column: a fixed number, every 2 weeks, no day or month, 1 transaction, no finish date,
  // count 4, inactive. The finish date stays empty although the stop date choice was visited
  // first.
  EXPECT_EQ(schedule(), QStringList{"FXNUM|2|0|0|1||4|0"}) << "stopped: the count stays";
}

TEST_F(ScheduleWindow, SavedScheduleIsShownAsStored) {
  // WEEKLY is left unset while a day and month are given, and the window shows that as the day and
  // month choice.
  testsupport::updateRows(
      "CBRecTr", "TRANLINK", kSchedLink,
      {{"TYPE", "SDATE"}, {"FINDATE", QDate(2024, 6, 30)}, {"RUNDAY", 31}, {"RUNMTH", 3}});
  run(false, [](TRecTransDetForm&, Driver& d, GTestScript&) {
    EXPECT_TRUE(d.find<QRadioButton>("StopDateRadio")->isChecked());
    EXPECT_EQ(d.text("StopDatePicker"), "30/06/2024");
    EXPECT_TRUE(d.find<QRadioButton>("MonthDayRadio")->isChecked());
    EXPECT_EQ(d.text("DaySpinEdit"), "31");
    EXPECT_EQ(d.text("MonthSpinEdit"), "3");
    // Saving without changing a field writes the same schedule back, but because the definition is
    // active its count goes from 4 to 0.
    d.click("EditBitBtn");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(schedule(), QStringList{"SDATE|0|31|3|0|2024-06-30|0|1"})
      << "saved active: the count restarts";
}

}  // namespace
}  // namespace cashbook
