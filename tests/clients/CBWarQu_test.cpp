// The contacts management hub and the contact reminders window driven as a user would: the
// status, order and searches of the registration list, the windows the hub opens (the billing
// window on the registration's client among them) and the e-mails both send.

#include "clients/CBWarQu.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/Emailer.h"
#include "clients/CBReminder.h"
#include "clients/CBWarrant.h"
#include "clients/Customer.h"
#include "invoicing/CBBillInv.h"
#include "report/preview.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The texts of one column as the grid displays them, top to bottom, so a comparison checks both
// which rows are listed and their order. A missing grid gives an empty list.
QStringList hubColumn(Driver& d, const char* name, int col) {
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>(name);
  if (!grid) return out;
  for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->cellText(r, col);
  return out;
}

class ContactsHub : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Harbour Tools"}});
    df.addRow("Clients", {{"CLICODE", "KAURI"}, {"COYCODE", 1}, {"CLIENTCOY", "KAURI-1"},
                          {"FULLNAME", "Ana Kauri"}});
    df.addRow("Cliwip", {{"CLICODE", "KAURI"}, {"COYCODE", 1}, {"CLIENTCOY", "KAURI-1"},
                         {"EMAILID", "ana@kauri.nz"}});
  }
  // A registration of KAURI; `open` and `finish` are days of June 2024.
  void addReg(const char* serial, const char* desc, int open, int finish, int closed,
              double units = 12.3, const char* kind = "WAR", int coy = 1) {
    // UNITS holds a time as hours and minutes either side of the decimal point: 12.3 shows as
    // 12:30 and 9.05 as 9:05.
    df.addRow("CliContact", {{"COYCODE", coy},
                             {"CLICODE", "KAURI"},
                             {"CLIENTCOY", "KAURI-1"},
                             {"CONCODE", kind},
                             {"CONDESC", desc},
                             {"KEYCODE", serial},
                             {"OPENDATE", QDate(2024, 6, open)},
                             {"CONDATE", QDate(2024, 6, finish)},
                             {"UNITS", units},
                             {"CLOSED", closed}});
  }
  template <class F>
  void show(F act) {
    // The handler is registered before showModal, which then runs it on the hub; act has to close
    // the hub itself. verify comes last, once the script has run.
    script.expectWindow<TWarrQuForm>(act);
    TWarrQuForm hub(nullptr);
    hub.sConCode = "WAR";
    hub.iCoyCode = 1;
    ui::showModal(hub);
    script.verify();
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ContactsHub, StatusOrderAndSearchesNarrowTheList) {
  // Open and finish days run differently, so the two orders can be told apart: by open day bx7,
  // X7-closed, AX7-1, Q1 (1 to 4), by finish day Q1, X7-closed, bx7, AX7-1 (1, 5, 10, 20). The
  // LAYBY row and the row of company 2 stay out of all the lists.
  addReg("AX7-1", "Drill", 3, 20, 0, 9.05);
  addReg("bx7", "Saw", 1, 10, 0);
  addReg("X7-closed", "Sander drill", 2, 5, 1);
  addReg("Q1", "Drill press", 4, 1, 0);
  addReg("X7-layby", "Lay-by", 5, 2, 0, 1, "LAYBY");
  addReg("X7-other", "Other coy", 6, 3, 0, 1, "WAR", 2);
  show([](TWarrQuForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Contacts management.");
    // The caption names the order the next press gives, not the current one: it offers the finish
    // date while the rows stand by open date.
    EXPECT_EQ(d.text("OrderBtn"), "Order by finish date");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"bx7", "X7-closed", "AX7-1", "Q1"}));
    EXPECT_EQ(hubColumn(d, "WarrGrid", 3).first(), "1 Jun 2024");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 5), QStringList({"12:30", "12:30", "9:05", "12:30"}));

    // The first press orders by finish date; each press switches.
    d.click("OrderBtn");
    EXPECT_EQ(d.text("OrderBtn"), "Order by Open Date");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"Q1", "X7-closed", "bx7", "AX7-1"}));
    d.click("OrderBtn");
    EXPECT_EQ(d.text("OrderBtn"), "Order by finish date");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"bx7", "X7-closed", "AX7-1", "Q1"}));
    // Choosing a status switches the order too.
    d.setChecked("ClosedRadio", true);
    EXPECT_EQ(d.text("OrderBtn"), "Order by Open Date");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"X7-closed"}));

    d.setChecked("OpenRadio", true);
    // The search text is trimmed, ignores case and matches anywhere in the serial, so " x7 " finds
    // bx7 and AX7-1. The status still applies and keeps X7-closed out. The caption shows that the
    // list is by finish date after the search.
    d.setText("SerialEdit", " x7 ");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"bx7", "AX7-1"}));
    EXPECT_EQ(d.text("OrderBtn"), "Order by Open Date");
    d.setText("SerialEdit", "x7-");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"AX7-1"}));
    d.setText("SerialEdit", "");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"Q1", "bx7", "AX7-1"}));

    d.setChecked("AllRadio", true);
    // The description search ignores case too, and DRILL is found at the start or at the end of
    // the text. The rows come by finish day 1, 5 and 20.
    d.setText("DescEdit", "DRILL");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 1), QStringList({"Drill press", "Sander drill", "Drill"}));
    d.click("ExitBtn");
  });
}

TEST_F(ContactsHub, ClosingAListPreviewListsEveryRegistrationAgain) {
  addReg("A1", "Drill", 3, 20, 0);
  addReg("B2", "Saw", 1, 10, 1);
  show([&](TWarrQuForm&, Driver& d) {
    d.setChecked("ClosedRadio", true);
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"B2"}));
    script.expectModeless([](QWidget& w) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&w);
      ASSERT_NE(preview, nullptr);
      preview->reject();
    });
    // Once the preview is closed the hub is back to all statuses in open date order, so the
    // closed-only choice made above is gone.
    d.click("AddressesBtn");
    EXPECT_TRUE(d.find<QRadioButton>("AllRadio")->isChecked());
    EXPECT_EQ(d.text("OrderBtn"), "Order by finish date");
    EXPECT_EQ(hubColumn(d, "WarrGrid", 2), QStringList({"B2", "A1"}));
    d.click("ExitBtn");
  });
}

// Each expectation is queued just before the click that opens its window, and its handler must
// close that window for the hub to go on. The checks on iCoyCode and the client code show what the
// hub hands over from its single registration.
TEST_F(ContactsHub, OpensRegistrationsClientAndRemindersAndMailsTheClient) {
  addReg("SN-9", "Drill", 3, 20, 0);
  show([&](TWarrQuForm&, Driver& d) {
    script.expectWindow<TWarrantyForm>([](TWarrantyForm& w, Driver& r) {
      EXPECT_EQ(w.iCoyCode, 1);
      EXPECT_EQ(w.sCliCode, "KAURI");
      r.click("ExitBtn");
    });
    d.click("RegistrationsBtn");
    script.expectWindow<invoicing::TBillingForm>([](invoicing::TBillingForm& w, Driver& b) {
      EXPECT_EQ(w.iCoyCode, 1);
      EXPECT_EQ(w.sClientCode, "KAURI");
      EXPECT_EQ(b.text("Label16"), "KAURI Ana Kauri");
      b.click("ExitBitBtn");
    });
    d.click("InvoicesBtn");
    // This window is closed by reject rather than by a button, so its expected result is given as
    // Rejected.
    script.expectWindow<TCustomerForm>(QDialog::Rejected, [](TCustomerForm& w, Driver&) {
      EXPECT_EQ(w.iCoyCode, 1);
      w.reject();
    });
    d.click("ClientsBtn");
    script.expectWindow<TReminderForm>([](TReminderForm& w, Driver& r) {
      EXPECT_EQ(w.windowTitle(), "Current reminders to action.");
      EXPECT_EQ(w.iCoyCode, 1);
      r.click("ExitBtn");
    });
    d.click("ActionsBtn");
    script.expectWindow<cashbook::TEmailOrderForm>([&](cashbook::TEmailOrderForm& w, Driver& m) {
      EXPECT_EQ(w.sEmailAddress, "ana@kauri.nz");
      EXPECT_TRUE(w.sFileLoc.isEmpty());
      EXPECT_TRUE(w.sType.isEmpty());
      EXPECT_TRUE(w.bUseStandText);
      EXPECT_EQ(w.edSubject()->text(), "Reminder notice:SN-9");
      EXPECT_FALSE(w.CheckBox2()->isHidden());
      // The changed address is stored with the client even though the message is never sent, as
      // the Cliwip check after the hub closes shows.
      w.sNewAddr = "ana@new.nz";
      m.setChecked("CheckBox2", false);
      script.expectMessage({.text = "You did not send the message. Close anyway?",
                            .answer = ui::Answer::Yes});
      m.click("BitBtn1");
    });
    d.click("EmailBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(testsupport::rows("Cliwip", {"EMAILID"}), QStringList({"ana@new.nz"}));
}

TEST_F(ContactsHub, RemindersListDueContactsWithTextAndMailTheirNotes) {
  const QDate today = QDate::currentDate();
  auto contact = [&](const char* code, const QDate& due, const char* notes, int coy = 1) {
    df.addRow("Contacts", {{"COYCODE", coy},
                           {"CLICODE", "KAURI"},
                           {"CLIENTCOY", "KAURI-1"},
                           {"CONTCODE", code},
                           {"LASTNAME", code},
                           {"EMAIL", QString("%1@kauri.nz").arg(code)},
                           {"BIRTHDAY", due},
                           {"NOTES", notes}});
  };
  // A contact is listed when BIRTHDAY is today or earlier, NOTES has text and the company matches.
  // That leaves out C1 (no notes), C4 (tomorrow) and C5 (company 2). The rest come by due date and
  // then by code or name, not in order of entry: C2 from two days ago, then C0 before C3.
  contact("C3", today, "Service due");
  contact("C1", today.addDays(-2), "");
  contact("C2", today.addDays(-2), "Call back");
  contact("C4", today.addDays(1), "Not yet");
  contact("C5", today, "Other company", 2);
  contact("C0", today, "First today");
  script.expectWindow<TReminderForm>([&](TReminderForm&, Driver& d) {
    EXPECT_EQ(hubColumn(d, "ReminderGrid", 1), QStringList({"C2", "C0", "C3"}));
    script.expectWindow<cashbook::TEmailOrderForm>([&](cashbook::TEmailOrderForm& w, Driver& m) {
      // Nothing is selected in the grid first, so the mail goes to its top row, with that
      // contact's notes as the text.
      EXPECT_EQ(w.sEmailAddress, "C2@kauri.nz");
      EXPECT_EQ(w.sType, "CONREM");
      EXPECT_FALSE(w.bUseStandText);
      EXPECT_EQ(w.edSubject()->text(), "Reminder notice.");
      EXPECT_EQ(w.Memo1()->toPlainText(), "Call back");
      w.sNewAddr = "changed@kauri.nz";
      script.expectMessage({.text = "You did not send the message. Close anyway?",
                            .answer = ui::Answer::Yes});
      m.click("BitBtn1");
    });
    d.click("EmailBtn");
    d.click("ExitBtn");
  });
  TReminderForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  script.verify();
  // Here the changed address is not written back: the client keeps the one from SetUp.
  EXPECT_EQ(testsupport::rows("Cliwip", {"EMAILID"}), QStringList({"ana@kauri.nz"}));
}

}  // namespace
}  // namespace clients
