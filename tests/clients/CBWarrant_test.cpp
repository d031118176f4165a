// The registrations window and its arrangement window driven as a user would: choosing the client
// by code, name search and navigator, and adding, changing and deleting registrations with the
// entry refusals, the proposals of a new one and the stock-item look-up.

#include "clients/CBWarrant.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "clients/CBWarMain.h"
#include "clients/CBWarRptD.h"
#include "common/format.h"
#include "stock/AllMatList.h"
#include "stock/DisList.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Gives the text of one column as the grid shows it, top row first. A grid that is not found gives
// the same empty list as a grid without rows.
QStringList gridColumn(Driver& d, const char* name, int col) {
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>(name);
  if (!grid) return out;
  for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->cellText(r, col);
  return out;
}

// Each test runs on a data folder of its own, holding the three clients SetUp adds. The script
// holds what is expected to open, and the expectations are queued before the click or entry that
// brings them up.
class Registrations : public ::testing::Test {
 protected:
  // Company 1 gets two clients, so that the navigator has somewhere to go; RIMU belongs to company
  // 2 and shows whether the windows keep to the company they were given.
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Harbour Tools"}});
    addClient("1", "KAURI", "Ana M Kauri");
    addClient("1", "TOTARA", "Tom Totara");
    addClient("2", "RIMU", "Other Rimu");
  }
  // Adds the client and its Cliwip row under the same key. LNAME holds the full name too, so a
  // search by name meets "Tom Totara" in either column.
  void addClient(const char* coy, const char* code, const char* fullName) {
    // The code and company joined, as in "KAURI-1", tie the rows of the tables together.
    const QString link = QString("%1-%2").arg(code, coy);
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", coy},
                          {"CLIENTCOY", link},
                          {"LNAME", fullName},
                          {"FULLNAME", fullName}});
    df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", coy}, {"CLIENTCOY", link}});
  }
  // Adds a registration for a client of company 1. UNITS is a time written as hours and minutes
  // around the decimal point, so 7.08 stands for 7:08 and 23.4 for 23:40.
  void addRegistration(const char* code, const char* desc, double units) {
    df.addRow("CliContact", {{"COYCODE", 1},
                             {"CLICODE", code},
                             {"CLIENTCOY", QString("%1-1").arg(code)},
                             {"CONCODE", "WAR"},
                             {"CONDESC", desc},
                             {"KEYCODE", "SN1"},
                             {"OPENDATE", QDate(2024, 6, 1)},
                             {"CONDATE", QDate(2025, 6, 1)},
                             {"UNITS", units},
                             {"PAID", 5.0}});
  }
  // Runs act inside the registrations window of company 1. An empty cliCode leaves the choice of
  // the first client to the window. The act has to close the window itself, since showModal
  // returns only then.
  template <class F>
  void show(const QString& cliCode, F act) {
    // Queued before showModal, which does not come back until the window is closed.
    script.expectWindow<TWarrantyForm>(act);
    TWarrantyForm form(nullptr);
    form.iCoyCode = 1;
    form.sCliCode = cliCode;
    ui::showModal(form);
    // Checked after the modal call, when the expectations the act queued from inside the window
    // have had their turn as well.
    script.verify();
  }
  // Queues one refusal with its beep. Call it before the step that raises the message; two calls
  // in a row expect two messages in that order.
  void refusal(const char* text) { script.expectMessage({.text = text, .beep = true}); }

  // Declared before the script, so the folder is made first and removed last.
  testsupport::DataFolder df;
  GTestScript script;
};

// Walks one window through the ways of choosing a client. The steps build on each other: the code
// loop relies on TOTARA having been found by name just before.
TEST_F(Registrations, ClientChosenByExactCodeNameSearchAndNavigator) {
  addRegistration("TOTARA", "Chainsaw", 9);
  show("", [](TWarrantyForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Registrations for: Harbour Tools");
    // No code was passed in, so the window opens on KAURI, the first client of the company.
    EXPECT_EQ(d.text("CodeEdit"), "KAURI");
    EXPECT_EQ(d.text("FullNameLabel"), "Ana M Kauri");
    EXPECT_TRUE(gridColumn(d, "WarrGrid", 1).isEmpty());

    // The letters stand in the middle of "Tom Totara" and in mixed case, so the search finds a
    // part of the name whatever its case.
    d.setText("NameSearchEdit", "tOtA");
    EXPECT_EQ(d.text("CodeEdit"), "TOTARA");
    EXPECT_EQ(gridColumn(d, "WarrGrid", 1), QStringList({"Chainsaw"}));
    EXPECT_EQ(gridColumn(d, "WarrGrid", 4), QStringList({"9:00"}));

    // Typed codes match exactly: another company's client, a lower-case code and a trailing
    // blank name none, and the client shown before stays with "Arrange" disabled.
    for (const char* typed : {"RIMU", "totara", "KAURI "}) {
      d.setText("CodeEdit", typed);
      EXPECT_EQ(d.text("FullNameLabel"), "Client code not found.") << typed;
      EXPECT_FALSE(d.find<QPushButton>("ArrangeBtn")->isEnabled()) << typed;
      // The grid still lists TOTARA's registration, although the code typed names nobody.
      EXPECT_EQ(gridColumn(d, "WarrGrid", 1), QStringList({"Chainsaw"})) << typed;
    }
    // An empty code is no failed look-up: the label is cleared instead of saying that the code was
    // not found, but there is still no client to arrange for.
    d.setText("CodeEdit", "");
    EXPECT_EQ(d.text("FullNameLabel"), "");
    EXPECT_FALSE(d.find<QPushButton>("ArrangeBtn")->isEnabled());
    d.setText("CodeEdit", "KAURI");
    EXPECT_TRUE(d.find<QPushButton>("ArrangeBtn")->isEnabled());
    // The navigator moves on from the client whose code was typed, KAURI, to the next one of
    // company 1.
    d.click("ClientNavigatorNext");
    EXPECT_EQ(d.text("CodeEdit"), "TOTARA");
    d.click("ExitBtn");
  });
}

TEST_F(Registrations, NewRegistrationIsProposedCheckedAndSavedForTheShownClient) {
  df.addRow("Materials", {{"COYCODE", 1}, {"MATCODE", "DRILL"}, {"MATDESC", "Cordless drill"},
                          {"MATACTIVE", 1}});
  // Inactive, so choosing it brings the notice that the item has been discontinued.
  df.addRow("Materials", {{"COYCODE", 1}, {"MATCODE", "SAW"}, {"MATDESC", "Old saw"},
                          {"MATACTIVE", 0}});
  // An active item of company 2, whose code must find nothing in a window of company 1.
  df.addRow("Materials", {{"COYCODE", 2}, {"MATCODE", "LATHE"}, {"MATDESC", "Not ours"},
                          {"MATACTIVE", 1}});
  const QDate today = QDate::currentDate();
  show("TOTARA", [&](TWarrantyForm&, Driver& d) {
    // Queued now, but its act runs only when "ArrangeBtn" is clicked further down; the checks
    // inside come before those that follow the click.
    script.expectWindow<TWarrMainForm>([&](TWarrMainForm& m, Driver& a) {
      EXPECT_EQ(m.windowTitle(), "Maintaining arrangements for : Tom Totara");
      // TOTARA has no registration yet, so Edit is refused and New is what starts an entry.
      refusal("No records to edit.");
      a.click("EditBtn");
      a.click("NewBtn");
      EXPECT_EQ(a.text("HourEdit"), "12");
      EXPECT_EQ(a.text("MinuteEdit"), "30");
      EXPECT_EQ(a.text("PaidEdit"), "0.00");
      EXPECT_EQ(a.text("StartPicker"), common::shortDate(today));
      EXPECT_EQ(a.text("FinishPicker"), common::shortDate(today.addDays(30)));
      EXPECT_FALSE(a.find<QCheckBox>("ClosedCheckBox")->isChecked());

      // Both entry tests run.
      a.setText("DescEdit", "   ");
      // Blanks alone do not count as a description, and "7" is one digit where two are wanted. One
      // Save therefore brings both messages, the description's first.
      a.setText("MinuteEdit", "7");
      refusal("Please enter a description so the registration can be identified.");
      refusal("Please enter minutes as two digits - eg 05, or 30");
      a.click("SaveBtn");
      // An exact item code fills the description; another company's item and a part do not.
      a.setText("MatCodeEdit", "LATHE");
      EXPECT_EQ(a.text("DescEdit"), "   ");
      a.setText("MatCodeEdit", "DRIL");
      EXPECT_EQ(a.text("DescEdit"), "   ");
      // Expected before the code is set, because the message comes up while the code is being
      // entered. It does not stop the look-up: the description is filled all the same.
      refusal("This item has been discontinued!");
      a.setText("MatCodeEdit", "SAW");
      EXPECT_EQ(a.text("DescEdit"), "Old saw");
      a.setText("MatCodeEdit", "DRILL");
      EXPECT_EQ(a.text("DescEdit"), "Cordless drill");
      struct Bad {
        const char* hour;
        const char* minutes;
        const char* payment;
        const char* message;
      };
      // Each row spoils one thing. "x" and "1,5" are not numbers and give the general error; 24:00
      // and 12:61 are numbers outside the clock and give the message about the time.
      for (const Bad& b : {Bad{"x", "30", "0.00", "Error occurred while updating."},
                           Bad{"12", "30", "1,5", "Error occurred while updating."},
                           Bad{"24", "00", "0.00", "Please enter a time between 0:00 and 23:59."},
                           Bad{"12", "61", "0.00", "Please enter a time between 0:00 and 23:59."}}) {
        // All three fields are set every time, so a bad value from the row before cannot cause the
        // next refusal.
        a.setText("HourEdit", b.hour);
        a.setText("MinuteEdit", b.minutes);
        a.setText("PaidEdit", b.payment);
        refusal(b.message);
        a.click("SaveBtn");
      }
      // None of the refused saves has left a row behind.
      EXPECT_EQ(testsupport::rowCount("CliContact"), 0);
      // The hour may be one digit, the minutes not. "7" and "08" have to come back as 7:08 and not
      // as 7:80, which is what losing the zero would give.
      a.setText("HourEdit", "7");
      a.setText("MinuteEdit", "08");
      a.setText("PaidEdit", "99.95");
      a.setText("KeyCodeEdit", "SN-7");
      // The box was unchecked in the proposal, so one click stores CLOSED as 1.
      a.click("ClosedCheckBox");
      a.click("SaveBtn");
      EXPECT_EQ(a.text("HourEdit"), "7");
      EXPECT_EQ(a.text("MinuteEdit"), "08");

      // Editing shows the stored time back; "9" and "00" store 9.
      a.click("EditBtn");
      a.setText("HourEdit", "9");
      a.setText("MinuteEdit", "00");
      a.click("SaveBtn");
      EXPECT_EQ(a.text("HourEdit"), "9");
      EXPECT_EQ(a.text("MinuteEdit"), "00");
      a.click("ExitBtn");
    });
    d.click("ArrangeBtn");
    // The registrations window lists again once the arrangement window is closed, and shows the
    // edited time.
    EXPECT_EQ(gridColumn(d, "WarrGrid", 4), QStringList({"9:00"}));
    d.click("ExitBtn");
  });
  // One row is left, so the edit changed the saved registration and added no second one. CONCODE
  // and the client's keys were never typed; the window supplies them.
  EXPECT_EQ(testsupport::rows("CliContact", {"COYCODE", "CLICODE", "CLIENTCOY", "MATCODE",
                                             "CONDESC", "KEYCODE", "UNITS", "CLOSED", "CONCODE",
                                             "PAID"}),
            QStringList({"1|TOTARA|TOTARA-1|DRILL|Cordless drill|SN-7|9|1|WAR|99.95"}));
}

// The picker is the flat one while the company has no stock line (another company's line does not
// count) and the one by line and group once it has; a choice fills the code as typing it does, and
// a picker closed without one leaves the code.
TEST_F(Registrations, TheItemPickerFillsTheCodeAndACancelLeavesIt) {
  df.addRow(
      "Materials",
      {{"COYCODE", 1}, {"MATCODE", "DRILL"}, {"MATDESC", "Cordless drill"}, {"MATACTIVE", 1}});
  df.addRow("Materials",
            {{"COYCODE", 1}, {"MATCODE", "SAW"}, {"MATDESC", "Hand saw"}, {"MATACTIVE", 1}});
  // A stock line of company 2 only, which must not switch company 1 to the other picker.
  df.addRow("StkLine", {{"COYCODE", 2}, {"CNTRLCODE", "X"}, {"STKCOY", "X-2"}});
  show("TOTARA", [&](TWarrantyForm&, Driver& d) {
    script.expectWindow<TWarrMainForm>([&](TWarrMainForm&, Driver& a) {
      EXPECT_FALSE(a.isEnabled("MatListBtn")) << "browsing";
      a.click("NewBtn");
      script.expectWindow<stock::TListMatCodesForm>([](stock::TListMatCodesForm& w, Driver& l) {
        EXPECT_EQ(w.iCoyCode, 1);
        EXPECT_TRUE(l.isEnabled("SelectButton"));
        // The last item is SAW, so the choice differs from the row the list opens on.
        l.click("DBNavigator1Last");
        l.click("SelectButton");
      });
      a.click("MatListBtn");
      EXPECT_EQ(a.text("MatCodeEdit"), "SAW");
      EXPECT_EQ(a.text("DescEdit"), "Hand saw");

      // Added while the arrangement window is open: the picker is chosen at each click of
      // "MatListBtn", not once when the window opens.
      df.addRow("StkLine", {{"COYCODE", 1}, {"CNTRLCODE", "TOOLS"}, {"STKCOY", "TOOLS-1"}});
      script.expectWindow<stock::TListDisCodesForm>(
          [](stock::TListDisCodesForm&, Driver& l) { l.click("ExitButton"); });
      a.click("MatListBtn");
      EXPECT_EQ(a.text("MatCodeEdit"), "SAW");
      EXPECT_EQ(a.text("DescEdit"), "Hand saw");
      // Selecting without moving takes the row the picker opens on, DRILL, which replaces both the
      // code and the description of SAW.
      script.expectWindow<stock::TListDisCodesForm>(
          [](stock::TListDisCodesForm&, Driver& l) { l.click("SelectButton"); });
      a.click("MatListBtn");
      EXPECT_EQ(a.text("MatCodeEdit"), "DRILL");
      EXPECT_EQ(a.text("DescEdit"), "Cordless drill");
      a.click("SaveBtn");
      a.click("ExitBtn");
    });
    d.click("ArrangeBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(testsupport::rows("CliContact", {"CLICODE", "MATCODE", "CONDESC"}),
            QStringList({"TOTARA|DRILL|Cordless drill"}));
}

// No message is queued for either delete, so a question asked before deleting would be one the
// script does not expect.
TEST_F(Registrations, DeleteAsksNothingAndTheLastLeavesAProposal) {
  addRegistration("KAURI", "Drill", 7.08);
  addRegistration("KAURI", "Sander", 23.4);
  show("KAURI", [&](TWarrantyForm&, Driver& d) {
    // The decimals are minutes in two digits: 7.08 reads 7:08, and 23.4 reads 23:40, not 23:04 or
    // 23:24.
    EXPECT_EQ(gridColumn(d, "WarrGrid", 4), QStringList({"7:08", "23:40"}));
    script.expectWindow<TWarrMainForm>([&](TWarrMainForm&, Driver& a) {
      EXPECT_EQ(a.text("DescEdit"), "Drill");
      EXPECT_EQ(a.text("HourEdit"), "7");
      EXPECT_EQ(a.text("MinuteEdit"), "08");
      a.click("ArrangeNavigatorNext");
      EXPECT_EQ(a.text("DescEdit"), "Sander");
      EXPECT_EQ(a.text("MinuteEdit"), "40");
      // Deleting the last of the two moves back to the one before it.
      a.click("DeleteBtn");
      EXPECT_EQ(a.text("DescEdit"), "Drill");
      // With no row left the fields show the 12:30 proposal of a new registration and an empty
      // description. It is only shown: the table is empty at the end.
      a.click("DeleteBtn");
      EXPECT_EQ(a.text("DescEdit"), "");
      EXPECT_EQ(a.text("HourEdit"), "12");
      EXPECT_EQ(a.text("MinuteEdit"), "30");
      a.click("ExitBtn");
    });
    d.click("ArrangeBtn");
    EXPECT_TRUE(gridColumn(d, "WarrGrid", 1).isEmpty());
    // The report opens for the company even when the client shown has no registrations.
    script.expectWindow<TWarrantyDiagForm>([](TWarrantyDiagForm& r, Driver& rd) {
      EXPECT_EQ(r.windowTitle(), "Report on arrangements.");
      EXPECT_EQ(r.iCoyCode, 1);
      rd.click("ExitBtn");
    });
    d.click("ReportBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(testsupport::rowCount("CliContact"), 0);
}

}  // namespace
}  // namespace clients
