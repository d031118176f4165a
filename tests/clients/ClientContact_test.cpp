// The contact window opened as the client window opens it: adding with the status of the code as
// it is typed, the refusals of Save, and editing that keeps the code.

#include "clients/ClientContact.h"

#include <gtest/gtest.h>

#include <QDate>

#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The window runs on an empty Contacts table unless a test adds rows first.
class ContactWindow : public ::testing::Test {
 protected:
  // Shows the window for client HOANI of company 1, adding or editing `row`.
  template <class F>
  void show(F act, data::Bookmark row = {}) {
    // The act is queued first because showModal holds on until the act has closed the window.
    script.expectWindow<TClientContactForm>(act);
    TClientContactForm form(nullptr);
    form.iCoyCode = 1;
    form.sCliCode = QStringLiteral("HOANI");
    // Whether a contact is added or edited follows from the bookmark alone, so the two flags are
    // always opposites. The default bookmark is not valid and means adding.
    form.bAppending = !row.valid();
    form.bEditing = row.valid();
    // Comes after the fields are set and before the window is shown. The name keeps its two
    // blanks, as the window title check expects.
    form.takeFromClientWindow(QStringLiteral("Mere  Hoani"), row);
    ui::showModal(form);
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ContactWindow, AddsTheContactWithTodayAsReminder) {
  // The same code in the same company but for client TAYLOR: codes need to be unique within one
  // client only.
  df.addRow("Contacts", {{"COYCODE", 1}, {"CLIENTCOY", "TAYLOR-1"}, {"CONTCODE", "BOSS"}});
  show([](TClientContactForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Contacts maintenance for : Mere  Hoani");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("ContCodeEdit", "boss");
    EXPECT_EQ(d.text("StatusLabel"), "Unique code") << "another client's BOSS";
    // Setting another field makes the code field lose the focus, and that is when the code is
    // upper-cased.
    d.setText("LastNameEdit", "Pereira");
    EXPECT_EQ(d.text("ContCodeEdit"), "BOSS") << "upper-cased when left";
    d.setText("FirstNameEdit", "Mere ");
    d.setText("RoleEdit", "Owner");
    d.click("SaveBitBtn");
  });
  EXPECT_EQ(testsupport::rows("Contacts", {"COYCODE", "CLICODE", "CLIENTCOY", "CONTCODE",
                                           "FIRSTNAME", "LASTNAME", "POSITION"}),
            (QStringList{"1||TAYLOR-1|BOSS|||", "1|HOANI|HOANI-1|BOSS|Mere|Pereira|Owner"}));
  const auto row = testsupport::findRow("Contacts", "CLIENTCOY", "HOANI-1");
  ASSERT_TRUE(row);
  // The act enters no date, so today's date comes from the window.
  EXPECT_EQ(row->at("BIRTHDAY").toDate(), QDate::currentDate());
}

TEST_F(ContactWindow, SaveRefusalsKeepTheEntry) {
  df.addRow("Contacts", {{"COYCODE", 1}, {"CLIENTCOY", "HOANI-1"}, {"CONTCODE", "BOSS"}});
  show([this](TClientContactForm&, Driver& d) {
    d.setText("ContCodeEdit", " ");
    EXPECT_EQ(d.text("StatusLabel"), "Invalid");
    // A usable code is needed first, since the Save button starts disabled and the refusals below
    // come from clicking it.
    d.setText("ContCodeEdit", "x");
    d.setText("LastNameEdit", "Pereira");  // leaving the code makes Save usable
    // Emptying the code again leaves Save enabled, so Save has to refuse it itself.
    d.setText("ContCodeEdit", "");
    script.expectMessage(
        {.text = "Contact code required!", .beep = true, .kind = ui::MessageKind::Warning});
    d.click("SaveBitBtn");
    // The status compares the code as it stands, so "boss" passes while typed and turns into a
    // duplicate of BOSS when leaving the field upper-cases it.
    d.setText("ContCodeEdit", "boss");
    EXPECT_EQ(d.text("StatusLabel"), "Unique code") << "as typed: boss is not BOSS";
    d.setText("LastNameEdit", "   ");
    EXPECT_EQ(d.text("StatusLabel"), "Duplicate contact code") << "BOSS once left";
    // The code is a duplicate at this point too, yet only the last name is refused: Save tests the
    // name first and stops there. Blanks alone are no name.
    script.expectMessage({.text = "Please enter a last name.", .beep = true});
    d.click("SaveBitBtn");
    d.setText("LastNameEdit", "Pereira");
    // With the name filled in, the same code now meets the duplicate test.
    script.expectMessage(
        {.text = "Duplicate Contact Code!", .beep = true, .kind = ui::MessageKind::Warning});
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("LastNameEdit"), "Pereira") << "the entry stays";
    d.click("CancelBitBtn");
  });
  EXPECT_EQ(testsupport::rowCount("Contacts"), 1);
}

TEST_F(ContactWindow, EditKeepsTheCode) {
  // The record number returned becomes the bookmark that tells the window which row to edit.
  const uint32_t recno = df.addRow("Contacts", {{"COYCODE", 1},
                                                {"CLICODE", "HOANI"},
                                                {"CLIENTCOY", "HOANI-1"},
                                                {"CONTCODE", "BOSS"},
                                                {"LASTNAME", "Pereira"},
                                                {"BIRTHDAY", QDate(2025, 1, 2)}});
  show(
      [](TClientContactForm&, Driver& d) {
        EXPECT_EQ(d.text("ContCodeEdit"), "BOSS");
        EXPECT_FALSE(d.isEnabled("ContCodeEdit"));
        EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
        d.setText("LastNameEdit", "Smith");
        // The blanks around the number are cut off; the one inside it stays.
        d.setText("MobileEdit", " 021 555 ");
        d.click("SaveBitBtn");
      },
      data::Bookmark{recno});
  // Still one row, with the new name, and the date is the stored one and not today's as for a new
  // contact.
  EXPECT_EQ(testsupport::rows("Contacts", {"CONTCODE", "LASTNAME", "MOBILE", "BIRTHDAY"}),
            QStringList{"BOSS|Smith|021 555|2025-01-02"});
}

// A contact the client window held open for the contact window was written, or silently not.
TEST_F(ContactWindow, AFailedSaveIsReportedAndKeepsTheWindowOpen) {
  // A second connection plays the other user. Exclusive use is set here but takes effect only when
  // the table is opened.
  data::Connection other;
  other.connect();
  data::Table held(other, "Contacts");
  held.setExclusive(true);
  show([this, &held](TClientContactForm&, Driver& d) {
    d.setText("ContCodeEdit", "BOSS");
    d.setText("LastNameEdit", "Pereira");
    // Opened only after the entry is typed, so that the save meets the lock and not the opening of
    // the window.
    held.open();
    script.expectMessage({.text = "The contact BOSS was not saved.  Try again.\n\n"
                                  "Contacts: the table is opened exclusively by another user",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    d.click("SaveBitBtn");
    // With the table released, the second Save stores the entry still in the window without
    // retyping, and closes it. The one row found below shows that the failed try stored nothing.
    held.close();
    d.click("SaveBitBtn");
  });
  EXPECT_EQ(testsupport::rows("Contacts", {"CONTCODE"}), QStringList{"BOSS"});
}

}  // namespace
}  // namespace clients
