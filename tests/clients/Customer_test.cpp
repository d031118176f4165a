// The client window driven as a user would: adding with typed and numbered codes, the status of
// the code and the refusals of Save, browsing and searching, editing, deleting, and the contacts
// and photo it opens.

#include "clients/Customer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "clients/ClientContact.h"
#include "clients/ClientList.h"
#include "clients/ClientLoyalty.h"
#include "clients/CustomerImage.h"
#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class ClientWindow : public ::testing::Test {
 protected:
  // `numbered` makes the window give out client codes itself, and `counter` is the last number
  // given, so the next client gets `counter` + 1.
  void addCompany(int coy, const char* name, bool numbered = false, int counter = 0) {
    df.addRow("CBCntrl", {{"COYCODE", coy},
                          {"BUSNAME", name},
                          {"USETABLE2", numbered ? 1 : 0},
                          {"SCHEDTABNO", counter}});
  }
  // Writes a client as the window stores it, with the full name joined by two blanks; the deletion
  // question and the contacts title show it in that form. Without `withAddress` the client lacks
  // its ledger row as well as its address row.
  void addClient(const char* coy, const char* code, const char* first, const char* last,
                 bool withAddress = true) {
    const QString link = QString("%1-%2").arg(code, coy);
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", coy},
                          {"CLIENTCOY", link},
                          {"FNAME", first},
                          {"LNAME", last},
                          {"FULLNAME", QString("%1  %2").arg(first, last)}});
    if (withAddress) {
      df.addRow("Cliwip", {{"CLICODE", code},
                           {"COYCODE", coy},
                           {"CLIENTCOY", link},
                           {"POSTADDR1", QString("PO Box of ") + code}});
      df.addRow("Cliledg", {{"CLICODE", code}, {"COYCODE", coy}, {"CLIENTCOY", link}});
    }
  }
  // Shows the window of company `coy`, first on `code` when given.
  template <class F>
  void show(int coy, F act, const QString& code = {}) {
    // The actions must be queued before `showModal`, which returns once they have closed the
    // window. The form's fields are set in between, since the window reads its company and first
    // client from them.
    script.expectWindow<TCustomerForm>(act);
    TCustomerForm form(nullptr);
    form.iCoyCode = coy;
    form.sCliCode = code;
    ui::showModal(form);
    EXPECT_EQ(form.sCliCode, "") << "emptied once used";
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ClientWindow, AddsAClientOfTheCompanyInThreeRows) {
  addCompany(3, "Three Ltd");
  // Same code as the client added below, but in another company. Codes have to be unique within a
  // company, so HOANI-1 and HOANI-3 can both exist.
  addClient("1", "HOANI", "Other", "Company one");
  show(3, [](TCustomerForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Customer maintenance for : Three Ltd");
    EXPECT_EQ(d.text("CliCodeEdit"), "") << "company 3 has no client yet";
    d.click("AddBitBtn");
    // While a client is being added, leaving, searching and the contact grid are out of reach,
    // until Save or Cancel ends the entry.
    EXPECT_FALSE(d.isEnabled("ExitBitBtn"));
    EXPECT_FALSE(d.isEnabled("SearchGroupBox"));
    EXPECT_FALSE(d.find<ui::BandedGrid>("ContactGrid")->isVisibleTo(&w));
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("CliCodeEdit", "hoani");
    EXPECT_EQ(d.text("StatusLabel"), "Unique code - okay") << "company 1's HOANI is not here";
    // Moving to another field leaves the code field, and that is when the typed code is put in
    // capitals.
    d.setText("FNameEdit", "Mere");
    EXPECT_EQ(d.text("CliCodeEdit"), "HOANI");
    d.setText("LNameEdit", "Hoani");
    d.setText("PostAddr1Edit", " PO Box 5");
    d.setText("NotesMemo", "Gate code 1234");
    d.click("SaveBitBtn");
    EXPECT_TRUE(d.isEnabled("ExitBitBtn"));
    EXPECT_EQ(d.text("CliCodeEdit"), "HOANI");
    EXPECT_EQ(d.text("PostAddr1Edit"), "PO Box 5");
    d.click("ExitBitBtn");
  });
  const QStringList keys = {"CLICODE", "CLIENTCOY", "COYCODE"};
  // One save writes the header, address and ledger rows, all three under the same link; company
  // 1's rows stay as they were.
  EXPECT_EQ(rows("Clients", keys), (QStringList{"HOANI|HOANI-1|1", "HOANI|HOANI-3|3"}));
  EXPECT_EQ(rows("Cliwip", keys), (QStringList{"HOANI|HOANI-1|1", "HOANI|HOANI-3|3"}));
  EXPECT_EQ(rows("Cliledg", keys), (QStringList{"HOANI|HOANI-1|1", "HOANI|HOANI-3|3"}));
  const auto added = testsupport::findRow("Clients", "CLIENTCOY", "HOANI-3");
  ASSERT_TRUE(added);
  // The full name is not typed anywhere: it is put together from the first and last names with two
  // blanks between them.
  EXPECT_EQ(added->at("FULLNAME").toString().trimmed(), "Mere  Hoani");
  EXPECT_EQ(added->at("OPEN").toInt(), 1);
  EXPECT_EQ(added->at("CANBILL").toInt(), 1);
}

TEST_F(ClientWindow, CodeStatusAndSaveRefusals) {
  addClient("1", "SMITH", "Jo", "Smith");
  show(1, [this](TCustomerForm& w, Driver& d) {
    d.click("AddBitBtn");
    // The status follows each change and compares the text as typed, so "smith" passes beside the
    // stored SMITH until leaving the field turns it into capitals.
    d.setText("CliCodeEdit", "smith");
    EXPECT_EQ(d.text("StatusLabel"), "Unique code - okay") << "as typed";
    d.setText("FNameEdit", "Jo");
    EXPECT_EQ(d.text("StatusLabel"), "Duplicate - not acceptable.") << "SMITH once left";
    d.setText("CliCodeEdit", "  ");
    EXPECT_EQ(d.text("StatusLabel"), "Cannot be blank");
    d.setText("CliCodeEdit", "X");
    d.setText("FNameEdit", "Jo");
    // The last name is empty too at this point, yet the message is about the code: Save checks the
    // code before the name.
    d.setText("CliCodeEdit", "");
    script.expectMessage(
        {.text = "Client code required!", .beep = true, .kind = ui::MessageKind::Warning});
    d.click("SaveBitBtn");
    d.setText("CliCodeEdit", "NEW");
    // Blanks do not count as a last name, so a good code alone is not enough.
    d.setText("LNameEdit", "   ");
    script.expectMessage({.text = "Please enter a company or last name.", .beep = true});
    d.click("SaveBitBtn");
    d.setText("CliCodeEdit", "SMITH");
    d.setText("LNameEdit", "Smith");
    script.expectMessage(
        {.text = "Duplicate Client Code!", .beep = true, .kind = ui::MessageKind::Warning});
    d.click("SaveBitBtn");
    EXPECT_TRUE(d.isEnabled("CancelBitBtn")) << "still adding";
    script.expectMessage(
        {.text = "Complete edits, or Cancel!", .beep = true, .kind = ui::MessageKind::Warning});
    // Closing the window during an entry is refused like leaving by the button, so the Cancel
    // below still has an entry to end.
    w.close();
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "SMITH");
    EXPECT_EQ(d.text("FNameEdit"), "Jo") << "the stored client again";
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("Clients", {"CLICODE"}), QStringList{"SMITH"});
}

TEST_F(ClientWindow, NumberedCodesTakeTheCounterAtAdd) {
  // The data folder already holds company 1, so its row is changed here instead of a second one
  // being added.
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"USETABLE2", 1}, {"SCHEDTABNO", 199}});
  // Takes 201 in advance, so that the second number given out meets a code already in use.
  addClient("1", "201", "Typed", "Earlier");
  show(1, [this](TCustomerForm& w, Driver& d) {
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "200");
    EXPECT_FALSE(d.isEnabled("CliCodeEdit"));
    // The counter is written when Add is clicked, not at Save. Cancelling therefore uses up 200,
    // and the next Add goes on to 201.
    EXPECT_EQ(rows("CBCntrl", {"SCHEDTABNO"}), QStringList{"200"}) << "stored at once";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the form itself, as Escape acts for the whole window and not for one field.
    QApplication::sendEvent(&w, &escape);  // Cancel
    EXPECT_TRUE(d.isEnabled("ExitBitBtn"));
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "201");
    EXPECT_EQ(d.text("StatusLabel"), "Duplicate - not acceptable.");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("FNameEdit", "Ann");
    d.setText("LNameEdit", "Lee");
    // Leaving the first name enables Save even with a duplicate code, so Save has to check the
    // code again, and does so below.
    EXPECT_TRUE(d.isEnabled("SaveBitBtn")) << "the first name was left";
    script.expectMessage(
        {.text = "Duplicate Client Code!", .beep = true, .kind = ui::MessageKind::Warning});
    d.click("SaveBitBtn");
    d.click("CancelBitBtn");
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "202");
    d.setText("FNameEdit", "Ann");
    d.setText("LNameEdit", "Lee");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("Clients", {"CLICODE", "FULLNAME"}),
            (QStringList{"201|Typed  Earlier", "202|Ann  Lee"}));
  // Three Adds took 200, 201 and 202. The counter keeps the last of them, though just one client
  // was saved.
  EXPECT_EQ(rows("CBCntrl", {"SCHEDTABNO"}), QStringList{"202"});
}

// A save that failed part-way once kept the header without its address and ledger rows, and
// said nothing.
TEST_F(ClientWindow, AFailedSaveWritesNothingSaysWhyAndKeepsAdding) {
  // A second connection plays another user, whose exclusive hold on the ledger table makes the
  // save fail.
  data::Connection other;
  other.connect();
  data::Table held(other, "Cliledg");
  held.setExclusive(true);
  show(1, [&](TCustomerForm&, Driver& d) {
    d.click("AddBitBtn");
    d.setText("CliCodeEdit", "HOANI");
    d.setText("LNameEdit", "Hoani");
    // Taken only after the entry is filled in, so that Save is the step that meets the hold.
    held.open();
    script.expectMessage({.text = "The client HOANI was not saved.  Try again.\n\n"
                                  "Cliledg: the table is opened exclusively by another user",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    d.click("SaveBitBtn");
    // The header must not remain when the ledger row cannot be written: the three rows are stored
    // together or not at all.
    EXPECT_EQ(testsupport::rowCount("Clients"), 0);
    EXPECT_TRUE(d.isEnabled("CancelBitBtn")) << "still adding";
    held.close();
    // Nothing is typed again: the failed save kept the entry, and the same click succeeds once the
    // table is free.
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // Exactly one ledger row shows that the first attempt left nothing behind for the second to
  // double.
  EXPECT_EQ(rows("Cliledg", {"CLIENTCOY"}), QStringList{"HOANI-1"});
}

TEST_F(ClientWindow, BrowsesSearchesAndEditsTheCompanysClients) {
  // Company 1 browses as ANNA, BARE, CARL. OTHER, of company 2, is stored between them to show
  // that moving and searching pass it by.
  addClient("1", "ANNA", "Anna", "Brown");
  addClient("2", "OTHER", "Not", "Shown");
  addClient("1", "BARE", "Bo", "Bare", false);  // no address row
  addClient("1", "CARL", "Carl", "Brown");
  // The sales button depends on this table being present; an empty one is enough to show it.
  df.createTable("CBLoyalty");
  show(
      1,
      [this](TCustomerForm&, Driver& d) {
        EXPECT_EQ(d.text("CliCodeEdit"), "ANNA") << "an unknown code shows the first client";
        EXPECT_FALSE(d.find<QPushButton>("SalesBtn")->isHidden()) << "the loyalty table is here";
        script.expectWindow<TClientLoyaltyForm>([](TClientLoyaltyForm& w, Driver& l) {
          EXPECT_EQ(w.windowTitle(), "Regular customer arrangements for :  Brown");
          EXPECT_EQ(w.sCliCode, "ANNA");
          l.click("CancelBtn");
        });
        d.click("SalesBtn");
        EXPECT_EQ(d.text("PostAddr1Edit"), "PO Box of ANNA");
        d.click("DBNavigator1Next");
        EXPECT_EQ(d.text("CliCodeEdit"), "BARE");
        EXPECT_EQ(d.text("PostAddr1Edit"), "") << "no address row: never another client's";
        // The code search puts the text in capitals before looking, and writes it back to the
        // field that way.
        d.setText("SearchCodeEdit", "carl");
        d.click("GoBtn");
        EXPECT_EQ(d.text("SearchCodeEdit"), "CARL");
        EXPECT_EQ(d.text("CliCodeEdit"), "CARL");
        d.setText("SearchCodeEdit", "OTHER");
        d.click("GoBtn");
        EXPECT_EQ(d.text("CliCodeEdit"), "CARL") << "another company's client stays unfound";
        // Outer blanks are dropped, then the whole last name must match: " Brown " is found but
        // "Bro" is not. The search starts from the first client, so it goes back from CARL to
        // ANNA.
        d.setText("SearchNameEdit", " Brown ");
        d.click("LastNameBtn");
        EXPECT_EQ(d.text("FoundLabel"), "Found");
        EXPECT_EQ(d.text("CliCodeEdit"), "ANNA") << "the first of that last name";
        d.setText("SearchNameEdit", "Bro");
        d.click("LastNameBtn");
        EXPECT_EQ(d.text("FoundLabel"), "Not Found");
        script.expectWindow<TClientListForm>([](TClientListForm& list, Driver& l) {
          EXPECT_FALSE(list.SelectButton->isHidden());
          // The client list ignores case in its address search, unlike the contact picker: this
          // text finds "PO Box of CARL". BARE has no address to match.
          l.setText("AddrEdit", "po box of c");
          l.click("SelectButton");
        });
        d.click("ClientListBtn");
        EXPECT_EQ(d.text("CliCodeEdit"), "CARL");

        // One step back from CARL is BARE, the client without an address row, which the edit below
        // has to create.
        d.click("DBNavigator1Prior");
        d.click("EditBitBtn");
        EXPECT_FALSE(d.isEnabled("CliCodeEdit")) << "a client's code never changes";
        EXPECT_FALSE(d.isEnabled("ContactsGroupBox"));
        d.setText("LNameEdit", "Bare-Smith");
        d.setText("Addr1Edit", "1 Main Rd");
        d.click("SaveBitBtn");
        EXPECT_EQ(d.text("CliCodeEdit"), "BARE");
        d.click("ExitBitBtn");
      },
      "NOBODY");
  // Changing the last name rebuilds BARE's full name as well; the two clients named Brown are
  // untouched.
  EXPECT_EQ(rows("Clients", {"CLICODE", "LNAME", "FULLNAME"}),
            (QStringList{"ANNA|Brown|Anna  Brown", "OTHER|Shown|Not  Shown",
                         "BARE|Bare-Smith|Bo  Bare-Smith", "CARL|Brown|Carl  Brown"}));
  // BARE-1 stands last because its row was made by the save, after the other three.
  EXPECT_EQ(rows("Cliwip", {"CLIENTCOY", "ADDRESS1"}),
            (QStringList{"ANNA-1|", "OTHER-2|", "CARL-1|", "BARE-1|1 Main Rd"}))
      << "the client's own address row, made for it";
  // Still the rows of ANNA, OTHER and CARL: an edit makes a missing address row but no ledger row.
  EXPECT_EQ(testsupport::rowCount("Cliledg"), 3);
}

TEST_F(ClientWindow, ACompanyWithoutClientsRefusesEdit) {
  show(1, [this](TCustomerForm&, Driver& d) {
    EXPECT_EQ(d.text("CliCodeEdit"), "");
    EXPECT_FALSE(d.isEnabled("ContactsGroupBox"));
    EXPECT_FALSE(d.isEnabled("PhotoBtn"));
    EXPECT_TRUE(d.find<QPushButton>("SalesBtn")->isHidden()) << "no loyalty table";
    // With no client to show, Edit answers with a message and the window stays in browsing, so
    // Exit works at once.
    script.expectMessage({.text = "Please add a client before you edit any.", .beep = true});
    d.click("EditBitBtn");
    EXPECT_TRUE(d.isEnabled("ExitBitBtn")) << "still browsing";
    d.click("ExitBitBtn");
  });
}

// Puts HOANI between two other clients, with rows in further tables that a deletion has to take
// along or be stopped by.
class ClientWindowDeletion : public ClientWindow {
 protected:
  ClientWindowDeletion() {
    addClient("1", "ANNA", "Anna", "Brown");
    addClient("1", "HOANI", "Mere", "Hoani");
    addClient("1", "ZED", "Zed", "Last");
    df.addRow("Debtors", {{"CLIENTCOY", "HOANI-1"}});
    // A receipt not yet deposited does not stop the deletion; setting DEPOSITED to 1 does.
    df.addRow("Tranjou", {{"CLIENTCOY", "HOANI-1"}, {"DEPOSITED", 0}});
    df.addRow("Contacts", {{"CLIENTCOY", "HOANI-1"}, {"CONTCODE", "BOSS"}});
  }
};

TEST_F(ClientWindowDeletion, DeletesAfterTheQuestionAndShowsTheNextClient) {
  show(
      1,
      [this](TCustomerForm&, Driver& d) {
        EXPECT_EQ(d.text("CliCodeEdit"), "HOANI");
        // The first question is answered No and must leave all three clients; the same click with
        // Yes then deletes.
        script.expectMessage({.text = "Confirm deletion of client Mere  Hoani",
                              .answer = ui::Answer::No,
                              .buttons = ui::Buttons::YesNo});
        d.click("DeleteBitBtn");
        EXPECT_EQ(testsupport::rowCount("Clients"), 3);
        script.expectMessage(
            {.text = "Confirm deletion of client Mere  Hoani", .answer = ui::Answer::Yes});
        // Queued after the question, in the order the two messages appear during one click.
        script.expectMessage({.text = "Client deleted.", .kind = ui::MessageKind::Information});
        d.click("DeleteBitBtn");
        EXPECT_EQ(d.text("CliCodeEdit"), "ZED") << "the client now under the cursor";
        d.click("ExitBitBtn");
      },
      "HOANI");
  EXPECT_EQ(rows("Clients", {"CLICODE"}), (QStringList{"ANNA", "ZED"}));
  EXPECT_EQ(testsupport::rowCount("Debtors"), 0);
  EXPECT_EQ(testsupport::rowCount("Contacts"), 0);
}

TEST_F(ClientWindowDeletion, ABankedReceiptOrAHeldRowRefuses) {
  data::Connection other;
  other.connect();
  data::Table debtors(other, "Debtors", "CLIENTCOY");
  debtors.open();
  ASSERT_TRUE(debtors.seek("HOANI-1"));
  // Leaves the debtor row in edit on another connection, which holds it through both attempts
  // below.
  debtors.edit();
  show(
      1,
      [this](TCustomerForm&, Driver& d) {
        script.expectMessage(
            {.text = "Confirm deletion of client Mere  Hoani", .answer = ui::Answer::Yes});
        script.expectMessage({.text = "Could not delete all client records!", .beep = true});
        d.click("DeleteBitBtn");
        // Changed while the window is open, so the next click has to read the receipts afresh. The
        // debtor row is still held, but the message is now about deposits: that check comes before
        // any deleting.
        testsupport::updateRows("Tranjou", "CLIENTCOY", "HOANI-1", {{"DEPOSITED", 1}});
        script.expectMessage(
            {.text = "Cannot delete client. Has invoices, or deposited payments.", .beep = true});
        d.click("DeleteBitBtn");
        EXPECT_EQ(d.text("CliCodeEdit"), "HOANI");
        d.click("ExitBitBtn");
      },
      "HOANI");
  // Lets go of the row before the counts, which show that the attempt that failed on it removed no
  // client, debtor or contact.
  debtors.cancel();
  EXPECT_EQ(testsupport::rowCount("Clients"), 3);
  EXPECT_EQ(testsupport::rowCount("Debtors"), 1);
  EXPECT_EQ(testsupport::rowCount("Contacts"), 1);
}

TEST_F(ClientWindowDeletion, AClientWithoutAddressRowIsDeletedWithItsOwnRowsOnly) {
  // BARE has neither address nor ledger row, so the deletion must not take the row of a
  // neighbouring client in their place.
  addClient("1", "BARE", "Bo", "Bare", false);
  show(
      1,
      [this](TCustomerForm&, Driver& d) {
        EXPECT_EQ(d.text("CliCodeEdit"), "BARE");
        script.expectMessage(
            {.text = "Confirm deletion of client Bo  Bare", .answer = ui::Answer::Yes});
        script.expectMessage({.text = "Client deleted."});
        d.click("DeleteBitBtn");
        d.click("ExitBitBtn");
      },
      "BARE");
  EXPECT_EQ(rows("Clients", {"CLICODE"}), (QStringList{"ANNA", "HOANI", "ZED"}));
  EXPECT_EQ(rows("Cliwip", {"CLIENTCOY"}), (QStringList{"ANNA-1", "HOANI-1", "ZED-1"}));
  EXPECT_EQ(rows("Cliledg", {"CLIENTCOY"}), (QStringList{"ANNA-1", "HOANI-1", "ZED-1"}));
}

TEST_F(ClientWindowDeletion, ContactsAreKeptFromTheWindowAndDeletedWithoutAQuestion) {
  show(
      1,
      [this](TCustomerForm&, Driver& d) {
        auto* grid = d.find<ui::BandedGrid>("ContactGrid");
        ASSERT_EQ(grid->model()->rowCount(), 1);
        script.expectWindow<TClientContactForm>([](TClientContactForm& w, Driver& c) {
          EXPECT_EQ(w.windowTitle(), "Contacts maintenance for : Mere  Hoani");
          EXPECT_EQ(w.sCliCode, "HOANI");
          EXPECT_TRUE(w.bEditing);
          EXPECT_EQ(c.text("ContCodeEdit"), "BOSS");
          c.setText("LastNameEdit", "Pereira");
          c.click("SaveBitBtn");
        });
        d.click("EditContactBtn");
        // The grid reads the contacts again when the contact window closes, so the new last name
        // shows without reopening the client.
        EXPECT_EQ(grid->cellText(0, 1), "Pereira");
        d.click("DeleteContactBtn");  // no question
        EXPECT_EQ(grid->model()->rowCount(), 0);
        // With the grid empty, Edit and Delete each answer with a message and open nothing.
        script.expectMessage({.text = "No contacts to edit.  Click Add.", .beep = true});
        d.click("EditContactBtn");
        script.expectMessage({.text = "No contact to delete.", .beep = true});
        d.click("DeleteContactBtn");
        // The same window serves for adding, told apart by `bAppending` where the edit above had
        // `bEditing`.
        script.expectWindow<TClientContactForm>([](TClientContactForm& w, Driver& c) {
          EXPECT_TRUE(w.bAppending);
          c.setText("ContCodeEdit", "new");
          c.setText("LastNameEdit", "Added");
          c.click("SaveBitBtn");
        });
        d.click("AddContactBtn");
        EXPECT_EQ(grid->cellText(0, 1), "Added");

        script.expectWindow<TCustomerImageForm>(QDialog::Accepted, [this](TCustomerImageForm& p) {
          EXPECT_EQ(p.sCliCodeCoy, "HOANI-1");
          // The photo window gets the images folder inside the data folder, and the client's link
          // as its key.
          EXPECT_EQ(p.sDataPath.toStdString(), (df.path() / "images").string());
        });
        d.click("PhotoBtn");
        d.click("ExitBitBtn");
      },
      "HOANI");
  // BOSS was deleted and NEW added under the same client; its code, typed in lower case, is stored
  // in capitals.
  EXPECT_EQ(rows("Contacts", {"CLIENTCOY", "CONTCODE", "LASTNAME"}),
            QStringList{"HOANI-1|NEW|Added"});
}

}  // namespace
}  // namespace clients
