/*
 * Scripts the contact picker against rows written to a test data folder and checks the list shown,
 * the choice handed back and the contact added. Each window's actions are queued before the call
 * that opens it, and they run while that window is open. The picker's caller fills its public
 * fields first, and afterwards reads the result from the dialog code, `bSelected` and
 * `CodeHolder`.
 */
#include "clients/ContactList.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QPushButton>

#include "clients/NewContact.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The last names the contact picker's grid shows, top to bottom.
QStringList listedLastNames(Driver& d) {
  QStringList names;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  // A picker without the grid gives the same empty list as a grid with no rows.
  if (!grid) return names;
  for (int r = 0; r < grid->model()->rowCount(); ++r) names << grid->cellText(r, 1);
  return names;
}

class ContactPicker : public ::testing::Test {
 protected:
  // Contacts belong to a client through `link`, the client code and company joined as in HOANI-1;
  // the company column is 1 for every row added here.
  void addContact(const char* link, const char* code, const char* last, const char* post) {
    df.addRow("Contacts", {{"COYCODE", 1},
                           {"CLIENTCOY", link},
                           {"CONTCODE", code},
                           {"LASTNAME", last},
                           {"POSTADDR1", post}});
  }
  // Shows the picker of HOANI of company 1.
  int show(TContactListForm& picker) {
    picker.iCoyCode = 1;
    picker.sCliCode = QStringLiteral("HOANI");
    picker.sClientCoy = QStringLiteral("HOANI-1");
    picker.setWindowTitle(QStringLiteral("Contacts of : Mere  Hoani"));
    return ui::showModal(picker);
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ContactPicker, SearchesNameAnywhereWithCaseAndPostalAddressAtItsBeginning) {
  addContact("HOANI-1", "AP", "Pereira", "PO Box 1");
  addContact("HOANI-1", "BP", "PEREIRA", "po box 2");
  addContact("HOANI-1", "CS", "Smith", "12 Box Rd");
  addContact("TAYLOR-1", "DP", "Perez", "PO Box 3");
  script.expectWindow<TContactListForm>([](TContactListForm&, Driver& d) {
    // Perez is left out because its link is TAYLOR-1. PEREIRA comes first although it was added
    // second, as capitals sort before small letters.
    EXPECT_EQ(listedLastNames(d), (QStringList{"PEREIRA", "Pereira", "Smith"}));
    // PEREIRA has no lower-case "ere", so the search finds one of the two spellings.
    d.setText("LNameEdit", "ere");
    EXPECT_EQ(listedLastNames(d), QStringList{"Pereira"});
    d.setText("AddrEdit", "PO");
    EXPECT_EQ(d.text("LNameEdit"), "") << "entering one search empties the other";
    EXPECT_EQ(listedLastNames(d), QStringList{"Pereira"});
    // "PO Box 1" and "12 Box Rd" both contain the word, but further in.
    d.setText("AddrEdit", "Box");
    EXPECT_EQ(listedLastNames(d), QStringList()) << "the postal line must begin with it";
    EXPECT_FALSE(d.isEnabled("SelectButton")) << "nothing to choose";
    // Smith's is the one address starting with 12, so Select returns CS without a row being picked
    // first.
    d.setText("AddrEdit", "12");
    EXPECT_TRUE(d.isEnabled("SelectButton"));
    d.click("SelectButton");
  });
  TContactListForm picker(nullptr);
  EXPECT_EQ(show(picker), QDialog::Accepted);
  EXPECT_TRUE(picker.bSelected);
  EXPECT_EQ(picker.CodeHolder, "CS");
}

TEST_F(ContactPicker, NewListsTheContactAtOnce) {
  script.expectWindow<TContactListForm>([this](TContactListForm&, Driver& d) {
    EXPECT_EQ(listedLastNames(d), QStringList());
    EXPECT_FALSE(d.isEnabled("SelectButton"));
    // Queued inside the picker's own actions, just before the click that opens this second window.
    script.expectWindow<TNewContactForm>([](TNewContactForm& w, Driver& n) {
      EXPECT_EQ(w.windowTitle(), "New contact.");
      n.setText("ContCodeEdit", "jo");
      n.setText("LastNameEdit", "Jones");
      n.click("SaveBitBtn");
    });
    d.click("NewButton");
    EXPECT_EQ(listedLastNames(d), QStringList{"Jones"});
    EXPECT_FALSE(d.isEnabled("SelectButton")) << "the caller cannot take a contact now";
    d.click("CloseButton");
  });
  TContactListForm picker(nullptr);
  // A caller may disable Select before showing the picker; listing a new contact must not enable
  // it again.
  picker.SelectButton->setEnabled(false);
  EXPECT_EQ(show(picker), QDialog::Rejected);
  EXPECT_FALSE(picker.bSelected);
  // The typed "jo" is stored in capitals, under the link the picker was given.
  EXPECT_EQ(testsupport::rows("Contacts", {"CLIENTCOY", "CONTCODE"}), QStringList{"HOANI-1|JO"});
  const auto row = testsupport::findRow("Contacts", "CONTCODE", "JO");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->at("BIRTHDAY").toDate(), QDate::currentDate());
}

}  // namespace
}  // namespace clients
