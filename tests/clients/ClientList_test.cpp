/*
 * Drives the client picker through its grid, search fields and buttons, against rows written to a
 * scratch data folder. Each test queues a script for the window first, then sets the company on
 * the form and shows it modally; the script acts while the modal call is running. Once that call
 * returns, the test reads the dialog result, and where a choice matters also bSelected and
 * CodeHolder. Rows come from the fixture, and the codes in the grid's first column serve as the
 * measure of what a filter lets through.
 */
#include "clients/ClientList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The codes the picker's grid shows, top to bottom.
QStringList listedCodes(Driver& d) {
  QStringList codes;
  // A missing grid gives an empty list, so a comparison with named codes fails instead of crashing
  // on a null pointer.
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  if (!grid) return codes;
  for (int r = 0; r < grid->model()->rowCount(); ++r) codes << grid->cellText(r, 0);
  return codes;
}

class ClientPicker : public ::testing::Test {
 protected:
  // Writes the header row and, unless withAddress is false, the address row under the same link:
  // code T1 of company 1 gives "T1-1" in both tables.
  void addClient(const char* coy, const char* code, const char* lname, const char* post,
                 const char* phone, bool withAddress = true) {
    const QString link = QString("%1-%2").arg(code, coy);
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", coy},
                          {"CLIENTCOY", link},
                          {"LNAME", lname},
                          {"FULLNAME", QString("A  ") + lname}});
    if (withAddress)
      df.addRow("Cliwip", {{"CLICODE", code},
                           {"COYCODE", coy},
                           {"CLIENTCOY", link},
                           {"POSTADDR1", post},
                           {"PHONENUM", phone}});
  }
  void addClients() {
    addClient("1", "T1", "TAYLOR", "PO Box 1", "04 111");
    addClient("1", "S1", "Smith", "Tawa St", "09 222");
    addClient("1", "T2", "Tane", "po box 9", "04 333");
    addClient("1", "T3", "tamati", "Tawa Rd", "07 444");
    addClient("1", "NOWIP", "Tanner", "", "", false);  // no address row: the join leaves it out
    addClient("2", "OTHER", "Tapper", "PO Box 2", "04 555");
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ClientPicker, ListsTheCompanysClientsByLastNameAndNarrowsAsTheUserTypes) {
  addClients();
  script.expectWindow<TClientListForm>([](TClientListForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "View Client List");
    // Capitals sort before small letters, so the order is Smith, TAYLOR, Tane, tamati. A
    // case-blind sort would put tamati before TAYLOR and give S1, T3, T2, T1.
    EXPECT_EQ(listedCodes(d), (QStringList{"S1", "T1", "T2", "T3"}));
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    EXPECT_EQ(grid->cellText(0, 1), "A  Smith");
    EXPECT_EQ(grid->cellText(0, 2), "Smith");
    EXPECT_EQ(grid->cellText(0, 3), "Tawa St");

    // The leading blank stays in the field but does not count in the search; "ta" then matches
    // TAYLOR, Tane and tamati.
    d.setText("LNameEdit", " ta");
    EXPECT_EQ(listedCodes(d), (QStringList{"T1", "T2", "T3"})) << "begins with, case-blind";
    d.setText("PhoneEdit", "04");
    EXPECT_EQ(d.text("LNameEdit"), " ta") << "the phone field is independent";
    EXPECT_EQ(listedCodes(d), (QStringList{"T1", "T2"})) << "only the last field changed filters";
    d.setText("AddrEdit", "po box");
    EXPECT_EQ(d.text("LNameEdit"), "") << "entering the address field empties the name field";
    EXPECT_EQ(listedCodes(d), (QStringList{"T1", "T2"}));
    d.setText("AddrEdit", "taw");
    EXPECT_EQ(listedCodes(d), (QStringList{"S1", "T3"}));
    d.setText("LNameEdit", "s");
    EXPECT_EQ(d.text("AddrEdit"), "");
    EXPECT_EQ(listedCodes(d), QStringList{"S1"});
    d.setText("LNameEdit", "");
    EXPECT_EQ(listedCodes(d), (QStringList{"S1", "T1", "T2", "T3"})) << "emptied: all again";

    // The filter leaves T1, T2 and T3, so the navigator's last record is T3, the code expected in
    // CodeHolder below.
    d.setText("LNameEdit", "ta");
    d.click("DBNavigator1Last");
    d.click("SelectButton");
  });
  TClientListForm picker(nullptr);
  picker.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(picker), QDialog::Accepted);
  EXPECT_TRUE(picker.bSelected);
  EXPECT_EQ(picker.CodeHolder, "T3");
}

TEST_F(ClientPicker, EnterClosesWithoutAChoice) {
  addClients();
  script.expectWindow<TClientListForm>([](TClientListForm& w, Driver& d) {
    d.setText("LNameEdit", "smi");
    w.show();  // the platform presses only a default button that is on screen
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns and does not take ownership, so the event may
    // live on the stack.
    QApplication::sendEvent(d.find<QLineEdit>("LNameEdit"), &enter);
  });
  TClientListForm picker(nullptr);
  picker.iCoyCode = 1;
  // The filter "smi" had narrowed the list to Smith, yet Enter must not count as choosing that
  // client.
  EXPECT_EQ(ui::showModal(picker), QDialog::Rejected);
  EXPECT_FALSE(picker.bSelected);
  EXPECT_EQ(picker.CodeHolder, "");
}

// An empty list once gave bSelected true with an empty CodeHolder, which callers took as a code.
TEST_F(ClientPicker, SelectIsUsableOnlyWhileAClientIsListed) {
  // Blank address and phone still produce an address row, which the client needs in order to be
  // listed.
  addClient("1", "S1", "Smith", "", "");
  script.expectWindow<TClientListForm>([](TClientListForm&, Driver& d) {
    EXPECT_TRUE(d.isEnabled("SelectButton"));
    d.setText("LNameEdit", "x");
    EXPECT_EQ(listedCodes(d), QStringList());
    EXPECT_FALSE(d.isEnabled("SelectButton"));
    d.setText("LNameEdit", "");
    EXPECT_TRUE(d.isEnabled("SelectButton"));
    d.click("CloseButton");
  });
  TClientListForm picker(nullptr);
  picker.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(picker), QDialog::Rejected);

  // The second window has its own script and form. Company 2 has no rows here, so the button must
  // be off from the start, not just after a filter empties the list.
  script.expectWindow<TClientListForm>([](TClientListForm&, Driver& d) {
    EXPECT_EQ(listedCodes(d), QStringList()) << "a company without clients";
    EXPECT_FALSE(d.isEnabled("SelectButton"));
    d.click("CloseButton");
  });
  TClientListForm empty(nullptr);
  empty.iCoyCode = 2;
  EXPECT_EQ(ui::showModal(empty), QDialog::Rejected);
  EXPECT_FALSE(empty.bSelected);
}

}  // namespace
}  // namespace clients
