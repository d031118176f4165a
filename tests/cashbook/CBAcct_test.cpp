/*
 * Drives the ledger account window with scripted clicks and typing, then checks what reached the
 * CBAccDet table. Each test queues a script, sets the company on the form and shows it modally.
 * The script has to close the window itself, because showModal returns only then and the stored
 * rows are checked after that.
 */
#include "cashbook/CBAcct.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class LedgerAccountWindow : public ::testing::Test {
 protected:
  // The stored row of `code`, read as another window would.
  template <class F>
  void withAccount(const QString& coy, const QString& code, F check) {
    // A connection of its own makes the check see stored data and not values the form still holds
    // in memory.
    data::Connection conn;
    conn.connect();
    data::Table t(conn, QStringLiteral("CBAccDet"), QStringLiteral("ACCTCODE"));
    t.open();
    // The filter comes before the search because companies may share a code: with "mat" stored for
    // companies 1 and 2, an unfiltered search could stop on the wrong one.
    t.setFilter(data::Filter().equal(QStringLiteral("COYCODE"), coy));
    // A failed assertion returns from this helper only, so `check` is not run on a wrong row, but
    // the calling test carries on.
    ASSERT_TRUE(t.locate(QStringLiteral("ACCTCODE"), code)) << code.toStdString();
    check(t);
  }
  // Counts the rows of all companies, so a row written under the wrong company shows up here too.
  int accountCount() {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, QStringLiteral("CBAccDet"));
    t.open();
    return t.recordCount();
  }

  testsupport::DataFolder df;
};

TEST_F(LedgerAccountWindow, NewAccountIsStoredAtCompanyLevel) {
  df.addRow("CBCntrl", {{"COYCODE", 12}, {"BUSNAME", "Twelve Ltd"}});
  struct Case {
    int coy;
    const char* coyText;
  } cases[] = {{1, "1"}, {12, "12"}};
  // The second pass uses a two-digit company, so the integer 12 must be stored as the text "12"
  // for the filter to find the row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coy);
    GTestScript script;
    script.expectWindow<TCBCashAccountForm>([](TCBCashAccountForm&, Driver& d) {
      d.click("NewBitBtn");
      d.setText("AcctEdit", "MAT");
      d.setText("AcctDescEdit", "Materials");
      d.setChecked("ExpenseRadio", true);
      d.setChecked("GSTCheckBox", true);
      d.click("SaveBitBtn");
      d.click("ExitBitBtn");
    });
    TCBCashAccountForm form(nullptr);
    form.iCoyCode = c.coy;
    ui::showModal(form);
    // The flag is read after the window has closed, which is how a caller learns that an account
    // was added; an edit leaves it false.
    EXPECT_TRUE(form.bNewAcct);
    withAccount(QString::fromLatin1(c.coyText), QStringLiteral("MAT"), [](data::Table& t) {
      EXPECT_EQ(t.asString("LINKCODE"), "0");
      // The full code joins the link code and the account code: "0" and "MAT" give "0-MAT".
      EXPECT_EQ(t.asString("FULLCODE"), "0-MAT");
      EXPECT_EQ(t.asString("BRANCH"), "0");
      EXPECT_EQ(t.asInteger("COYACCT"), 1);
      EXPECT_EQ(t.asInteger("ACTRANNO"), 1);
      EXPECT_EQ(t.asInteger("HASBUDGET"), 0);
      EXPECT_EQ(t.asInteger("DOMESTIC"), 0);
      EXPECT_EQ(t.asInteger("ALLOCPER"), 0);
      EXPECT_EQ(t.asString("TYPECODE"), "EXP");
      EXPECT_EQ(t.asString("DESCR"), "Materials");
      EXPECT_EQ(t.asInteger("ACTACTIVE"), 1);
      EXPECT_EQ(t.asInteger("INCLPL"), 1);
      EXPECT_EQ(t.asInteger("GSTAPPLIES"), 1);
    });
  }
}

TEST_F(LedgerAccountWindow, DuplicateCodeIsCaughtWhileTypingAndExactly) {
  // The company 1 row tests the match on the whole code, and the company 2 row tests that another
  // company's code does not block this one.
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "MA"}, {"FULLCODE", "0-MA"}});
  df.addRow("CBAccDet", {{"COYCODE", "2"}, {"ACCTCODE", "mat"}, {"FULLCODE", "0-mat"}});
  GTestScript script;
  script.expectWindow<TCBCashAccountForm>([](TCBCashAccountForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Ledger accounts belonging to : Name");
    d.click("NewBitBtn");
    // "M" only begins the stored "MA", so a prefix must not count as a duplicate. One more key
    // makes it exact, and a third makes it unique again.
    d.setText("AcctEdit", "M");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    EXPECT_EQ(d.text("DupCodeLabel"), "");
    d.setText("AcctEdit", "MA");
    // Shown beside the field: a box at each key would take the keys typed next.
    EXPECT_EQ(d.text("DupCodeLabel"), "This code is a duplicate of an existing one.");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "a duplicate cannot be saved";
    d.setText("AcctEdit", "MAT");
    EXPECT_EQ(d.text("DupCodeLabel"), "");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    d.click("SaveBitBtn");
    d.click("NewBitBtn");
    d.setText("AcctEdit", "mat");  // case counts; another company's mat is not this one's
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  TCBCashAccountForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  // The check is empty because finding the row is the test: the helper asserts that the code
  // exists for company 1.
  withAccount("1", "MAT", [](data::Table&) {});
  withAccount("1", "mat", [](data::Table&) {});
  // Two seeded rows and two saved ones make four.
  EXPECT_EQ(accountCount(), 4);
}

// Saving an existing account used to clear its domestic split, which the recurring, cheque and
// import postings read.
TEST_F(LedgerAccountWindow, EditKeepsTheCodeAndTheDomesticSplit) {
  df.addRow("CBAccDet", {{"COYCODE", "1"},
                         {"ACCTCODE", "CAR"},
                         {"FULLCODE", "0-CAR"},
                         {"TYPECODE", "EXP"},
                         {"DESCR", "Car"},
                         {"ACTACTIVE", 1},
                         {"DOMESTIC", 1},
                         {"ALLOCPER", 30},
                         {"DOMLINK", "0"},
                         {"DOMACCT", "DRAW"},
                         {"DOMDEPT", "0"},
                         {"DOMFULLCOD", "0-DRAW"}});
  GTestScript script;
  script.expectWindow<TCBCashAccountForm>([](TCBCashAccountForm&, Driver& d) {
    // The only account is already shown when the window opens, so the script can go straight to
    // Edit without choosing a row.
    EXPECT_EQ(d.text("AcctEdit"), "CAR");
    EXPECT_FALSE(d.isEnabled("AcctEdit"));
    d.click("EditBitBtn");
    EXPECT_FALSE(d.isEnabled("AcctEdit")) << "the code cannot be changed";
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    // The grid is locked during the edit, so the user cannot move to another row before saving or
    // cancelling.
    EXPECT_FALSE(d.isEnabled("DBGrid1"));
    d.setText("AcctDescEdit", "Motor vehicle");
    d.setChecked("IncomeRadio", true);
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  TCBCashAccountForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  EXPECT_FALSE(form.bNewAcct);
  withAccount("1", "CAR", [](data::Table& t) {
    // The first two values were changed in the window. The rest have no control in this script and
    // must come through the save as they were seeded.
    EXPECT_EQ(t.asString("DESCR"), "Motor vehicle");
    EXPECT_EQ(t.asString("TYPECODE"), "INC");
    EXPECT_EQ(t.asInteger("DOMESTIC"), 1);
    EXPECT_EQ(t.asInteger("ALLOCPER"), 30);
    EXPECT_EQ(t.asString("DOMLINK"), "0");
    EXPECT_EQ(t.asString("DOMACCT"), "DRAW");
    EXPECT_EQ(t.asString("DOMDEPT"), "0");
    EXPECT_EQ(t.asString("DOMFULLCOD"), "0-DRAW");
  });
  // One row means that the edit rewrote the account and did not add a second one.
  EXPECT_EQ(accountCount(), 1);
}

// An edited department account kept its department keys while it was marked company level.
TEST_F(LedgerAccountWindow, EditedAccountIsStoredAtCompanyLevel) {
  // Branch, link and full code all start with department 3, so each of them has to change for the
  // account to reach company level.
  df.addRow("CBAccDet", {{"COYCODE", "1"},
                         {"ACCTCODE", "DEP"},
                         {"BRANCH", "3"},
                         {"LINKCODE", "3"},
                         {"FULLCODE", "3-DEP"},
                         {"TYPECODE", "EXP"}});
  GTestScript script;
  script.expectWindow<TCBCashAccountForm>([](TCBCashAccountForm&, Driver& d) {
    d.click("EditBitBtn");
    d.setText("AcctDescEdit", "Department costs");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  TCBCashAccountForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  // Each row is one string with its columns in the order asked for, so the 1 in third place is
  // COYACCT and "3-DEP" has become "0-DEP".
  EXPECT_EQ(testsupport::rows("CBAccDet",
                              {"ACCTCODE", "BRANCH", "COYACCT", "LINKCODE", "FULLCODE", "DESCR"}),
            QStringList{"DEP|0|1|0|0-DEP|Department costs"});
}

// A save the table refused used to end silently, the window still editing.
TEST_F(LedgerAccountWindow, SaveThatFailsSaysSoAndChangesNothing) {
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "CAR"}, {"DESCR", "Car"}});
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("CBAccDet"));
  held.open();
  // The row stays in edit until the cancel below, after the window has closed, so the save inside
  // the script is bound to meet it.
  held.edit();  // another user holds the row

  GTestScript script;
  script.expectWindow<TCBCashAccountForm>([&script](TCBCashAccountForm& w, Driver& d) {
    d.click("EditBitBtn");
    d.setText("AcctDescEdit", "Motor vehicle");
    // The message is queued just before the click that raises it, which is why the lambda captures
    // the script. Its text is the window's own sentence followed by the table's reason.
    script.expectMessage({.text = "The account CAR was not saved.  Try again.\n\n"
                                  "CBAccDet is in use by another user. Try again.",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().editing()) << "the user may try again or cancel";
    d.click("CancelBitBtn");
    // Cancel brings back the stored description in place of the typed one.
    EXPECT_EQ(d.text("AcctDescEdit"), "Car");
    d.click("ExitBitBtn");
  });
  TCBCashAccountForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  held.cancel();
  withAccount("1", "CAR", [](data::Table& t) { EXPECT_EQ(t.asString("DESCR"), "Car"); });
}

TEST_F(LedgerAccountWindow, ClosingWhileAddingIsRefused) {
  GTestScript script;
  script.expectWindow<TCBCashAccountForm>([](TCBCashAccountForm& w, Driver& d) {
    d.click("NewBitBtn");
    EXPECT_FALSE(d.isEnabled("ExitBitBtn"));
    // Exit is disabled while adding, so the test calls done directly to reach the refusal by the
    // other way out.
    w.done(QDialog::Rejected);  // the close box
    EXPECT_TRUE(w.isShowing());
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  // Queued after the window and before showModal, since the box appears while the window's steps
  // are running.
  script.expectMessage(
      {.text = "Save or cancel before exiting!", .beep = true, .kind = ui::MessageKind::Warning});
  TCBCashAccountForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  // The cancelled addition must leave no empty row behind.
  EXPECT_EQ(accountCount(), 0);
}

}  // namespace
}  // namespace cashbook
