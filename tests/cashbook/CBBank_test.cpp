/*
 * Tests the bank and account pages of the banks window: adding, editing, deleting, picking a bank,
 * and the refusals that protect stored keys. Accounts belong to a company and a bank, and
 * transactions point to them by BANKLINK, made of company, bank code and account number, so
 * several tests end by comparing that link. The fixture stores two banks, and each test adds the
 * accounts and transactions it needs before the window opens. Expected messages and windows are
 * queued before the click that raises them, and the results are read from the tables over a
 * separate connection once the window has closed.
 */
#include "cashbook/CBBank.h"

#include <gtest/gtest.h>

#include "cashbook/CBBnkVu.h"
#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::MessageKind;
using ui::testing::GTestScript;

// The last message of a refused save. When a field does not hold a whole number, its name and text
// follow on a second line of this same message.
const char kSaveFailed[] = "Save did not succeed - make sure you have entered all the key fields!";

class BanksWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters to the tests: the window opens on First Bank, and the last record in the
    // bank picker is Second Bank.
    df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "020304"}, {"NAME", "Second Bank"}});
  }
  // Writes the link in the form the window itself stores, for example "1-010203-1111111-00",
  // because the checks for an account in use depend on it. `coy` can name a company other than 1,
  // the one the window works for here.
  void addAccount(const char* coy, const char* bank, const char* acct, int isDefault = 0) {
    const QString c = QString::fromLatin1(coy);
    df.addRow("CBBnkAct", {{"COYCODE", c},
                           {"BANKCODE", bank},
                           {"ACCTNO", acct},
                           {"BANKLINK", c + "-" + bank + "-" + acct},
                           {"DESC", "Cheque account"},
                           {"DEFAULT", isDefault},
                           {"LASTREFNO", 1000000},
                           {"LASTCHQ", 0}});
  }
  // The row is tied to its account by `link`, while its company is fixed at 1, so it suits
  // accounts of company 1. Its number is fixed too, one above the accounts' LASTREFNO of 1000000.
  void addTran(const char* link) {
    df.addRow("CBBnkTr", {{"COYCODE", 1}, {"BANKLINK", link}, {"TRANNUM", 1000001}});
  }
  // The stored fields of every `CBBnkAct` row, as "ACCTNO BANKCODE BANKLINK" lines in record order.
  static QStringList accounts() {
    data::Connection conn;
    // Deleted records are hidden so that the list holds just the accounts that are left after the
    // window's deletes.
    conn.setHideDeleted(true);
    conn.connect();
    data::Table t(conn, QStringLiteral("CBBnkAct"));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next())
      out << t.asString("ACCTNO").trimmed() + " " + t.asString("BANKCODE").trimmed() + " " +
                 t.asString("BANKLINK").trimmed();
    return out;
  }
  // Read through the BANKCODE index, so the codes come sorted. They are not trimmed here, unlike
  // the fields in accounts(), so that this helper does not cover up a blank kept in a stored code.
  static QStringList bankCodes() {
    data::Connection conn;
    conn.setHideDeleted(true);
    conn.connect();
    data::Table t(conn, QStringLiteral("CBBkHdr"), QStringLiteral("BANKCODE"));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) out << t.asString("BANKCODE");
    return out;
  }
  // Shows the window with `act` on the accounts page; returns bUpdated.
  template <class F>
  bool onAccounts(GTestScript& script, F act) {
    // `act` has to close the window itself with ExitBitBtn, after saving or cancelling whatever it
    // began, since the window refuses to close during an add.
    script.expectWindow<TBankMainForm>([act](TBankMainForm&, Driver& d) {
      d.choosePage("PageControl1", TBankMainForm::kAcctPage);
      act(d);
    });
    TBankMainForm form(nullptr);
    // Runs the queued handler to its end, so bUpdated is read after the last save or delete.
    ui::showModal(form);
    return form.bUpdated;
  }

  testsupport::DataFolder df;
};

TEST_F(BanksWindow, NewBankRefusesADuplicateCodeAndStoresTheCodeTrimmed) {
  GTestScript script;
  script.expectWindow<TBankMainForm>([](TBankMainForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Maintain Bank");
    auto* pages = d.find<ui::PageControl>("PageControl1");
    EXPECT_EQ(pages->currentIndex(), TBankMainForm::kBankPage);
    EXPECT_TRUE(pages->isTabEnabled(TBankMainForm::kOpenBalPage));
    EXPECT_TRUE(pages->isTabEnabled(TBankMainForm::kRecurPage));
    EXPECT_EQ(d.text("BankNameEdit"), "First Bank");
    d.click("NewBitBtn");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "no code yet";
    // The accounts page is shut while a bank is being added and has no stored code yet.
    EXPECT_FALSE(pages->isTabEnabled(TBankMainForm::kAcctPage));
    d.setText("BankCodeEdit", "020304");
    EXPECT_EQ(d.text("DupCodeLabel"), "Duplicate bank Code.");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    // The blanks are deliberate: the list at the end expects the code as "0304".
    d.setText("BankCodeEdit", " 0304 ");
    EXPECT_EQ(d.text("DupCodeLabel"), "");
    d.setText("BankNameEdit", "Third Bank");
    d.click("SaveBitBtn");
    // Back to browsing means the save went through and the exit click will be accepted.
    EXPECT_TRUE(w.editState().browsing());
    d.click("ExitBitBtn");
  });
  TBankMainForm form(nullptr);
  ui::showModal(form);
  EXPECT_TRUE(form.bUpdated);
  EXPECT_EQ(bankCodes(), (QStringList{"010203", "020304", "0304"}));
}

// The account belongs to company 2 while the window works for company 1, so the check has to look
// beyond its own company. The first round is refused; the second, with the account gone, goes
// through.
TEST_F(BanksWindow, BankWithAnAccountInAnyCompanyIsNotDeleted) {
  addAccount("2", "010203", "1234567-00");
  {
    GTestScript script;
    script.expectWindow<TBankMainForm>([&script](TBankMainForm&, Driver& d) {
      // The question comes before the check, so a refused delete raises two messages, and the
      // answer Yes is needed to reach the second.
      script.expectMessage(
          {.text = "Confirm deletion of Bank First Bank", .answer = ui::Answer::Yes});
      script.expectMessage(
          {.text = "Delete bank accounts before deleting bank!", .kind = MessageKind::Warning});
      d.click("DeleteBitBtn");
      d.click("ExitBitBtn");
    });
    TBankMainForm form(nullptr);
    ui::showModal(form);
    EXPECT_FALSE(form.bUpdated);
  }
  EXPECT_EQ(bankCodes(), (QStringList{"010203", "020304"}));
  {
    // Takes the account out of the table directly. The inner block ends the table and its
    // connection before the next window opens.
    data::Connection conn;
    conn.connect();
    data::Table t(conn, QStringLiteral("CBBnkAct"));
    t.open();
    t.remove();
  }
  GTestScript script;
  script.expectWindow<TBankMainForm>([&script](TBankMainForm&, Driver& d) {
    script.expectMessage(
        {.text = "Confirm deletion of Bank First Bank", .answer = ui::Answer::Yes});
    d.click("DeleteBitBtn");
    // After the delete the window shows the bank that is left.
    EXPECT_EQ(d.text("BankNameEdit"), "Second Bank");
    d.click("ExitBitBtn");
  });
  TBankMainForm form(nullptr);
  ui::showModal(form);
  EXPECT_EQ(bankCodes(), QStringList{"020304"});
}

TEST_F(BanksWindow, NewAccountStartsWithTheProposedNumbersAndStoresItsKeys) {
  GTestScript script;
  const bool updated = onAccounts(script, [](Driver& d) {
    EXPECT_EQ(d.text("AcctNoEdit"), "");
    d.click("NewBitBtn");
    // These proposals are left as they are, and the stored row below must hold the same two
    // numbers.
    EXPECT_EQ(d.text("LastTranEdit"), "1000000");
    EXPECT_EQ(d.text("LastChqEdit"), "0");
    EXPECT_EQ(d.text("ODAmountEdit"), "0.00");
    // An unknown bank code is reported in the name label and keeps Save disabled, so no account
    // can be stored under a bank that is not on file.
    d.setText("AcctBankEdit", "999");
    EXPECT_EQ(d.text("AcctBankNameLabel"), "Bank code not found!");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("AcctBankEdit", "010203");
    EXPECT_EQ(d.text("AcctBankNameLabel"), "First Bank");
    d.setText("AcctNoEdit", "1234567-00");
    d.setText("AcctDescEdit", "Cheque account");
    d.setChecked("ODCheckBox", true);
    d.setText("ODAmountEdit", "1000");
    d.click("SaveBitBtn");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    // An assertion, not an expectation, because the cell checks below need the row to exist.
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->cellText(0, 2), "1000.00");
    EXPECT_EQ(grid->cellText(0, 4), "Yes");
    d.click("ExitBitBtn");
  });
  EXPECT_TRUE(updated);
  data::Connection conn;
  conn.connect();
  data::Table t(conn, QStringLiteral("CBBnkAct"));
  t.open();
  // Company 1, bank 010203 and account 1234567-00, joined by dashes. The keys below were not typed
  // either: LINKCODE "1-0" matches company 1 and branch 0.
  EXPECT_EQ(t.asString("BANKLINK"), "1-010203-1234567-00");
  EXPECT_EQ(t.asString("COYCODE"), "1");
  EXPECT_EQ(t.asString("LINKCODE"), "1-0");
  EXPECT_EQ(t.asString("BRANCH"), "0");
  EXPECT_EQ(t.asInteger("LASTREFNO"), 1000000);
  EXPECT_EQ(t.asInteger("LASTCHQ"), 0);
  EXPECT_EQ(t.asInteger("ALLOWOD"), 1);
  EXPECT_DOUBLE_EQ(t.asFloat("ODAMOUNT"), 1000.0);
  EXPECT_DOUBLE_EQ(t.asFloat("CURRBAL"), 0.0);
}

// The number alone decides. The stored link is 2-020304-1234567-00 and the new one would be
// 1-010203-1234567-00, so a check on links would find no clash.
TEST_F(BanksWindow, AccountNumberOfAnotherCompanyIsADuplicate) {
  addAccount("2", "020304", "1234567-00");
  GTestScript script;
  onAccounts(script, [](Driver& d) {
    d.click("NewBitBtn");
    d.setText("AcctBankEdit", "010203");
    d.setText("AcctNoEdit", "1234567-00");
    // The warning is shown in the description field itself, not in a label or a message.
    EXPECT_EQ(d.text("AcctDescEdit"), "Duplicate Account!");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("AcctBankEdit", "020304");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "a new bank code does not clear the duplicate";
    d.setText("AcctNoEdit", "1234567-01");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("AcctNoEdit"), "") << "the company has no account to show";
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(accounts(), QStringList{"1234567-00 020304 2-020304-1234567-00"});
}

TEST_F(BanksWindow, SecondDefaultAccountIsRefused) {
  addAccount("1", "010203", "1111111-00", 1);
  addAccount("2", "010203", "2222222-00", 1);  // another company's default does not count
  GTestScript script;
  onAccounts(script, [&script](Driver& d) {
    d.click("EditBitBtn");
    // Clearing and setting the flag again raises no message, so the account being edited is left
    // out of the search for another default. The cancel then leaves its stored flag set.
    d.setChecked("DefaultCheckBox", false);
    d.setChecked("DefaultCheckBox", true);  // its own flag
    d.click("CancelBitBtn");
    d.click("NewBitBtn");
    d.setText("AcctBankEdit", "010203");
    d.setText("AcctNoEdit", "3333333-00");
    // Raised by ticking the box and not by Save. The tick does not hold, and the save that follows
    // succeeds with DEFAULT at 0.
    script.expectMessage({.text = "Default account already set!", .kind = MessageKind::Warning});
    d.setChecked("DefaultCheckBox", true);
    EXPECT_EQ(d.text("DefaultCheckBox"), "Use as default account");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  data::Connection conn;
  conn.connect();
  // Opened by ACCTNO so that seek() can find the new account by its number.
  data::Table t(conn, QStringLiteral("CBBnkAct"), QStringLiteral("ACCTNO"));
  t.open();
  ASSERT_TRUE(t.seek(QStringLiteral("3333333-00")));
  EXPECT_EQ(t.asInteger("DEFAULT"), 0);
}

// The counters were compared as texts, so "1000000.0" passed beside "1000000"; they are numbers.
TEST_F(BanksWindow, SameLastTransactionAndChequeNumberIsRefusedAsNumbers) {
  // Once read as numbers, "1,000,000.0" equals 1000000, so separators and a zero fraction do not
  // hide a match. "12x" and "1000000.5" are not whole numbers and are refused before any
  // comparison message. `field` is null where the general message has no second line.
  struct Case {
    const char* lastTran;
    const char* lastChq;
    bool sameMessage;  // else the save failure naming the field that is no whole number
    const char* field;
  } cases[] = {
      {"1000000", "1000000", true, nullptr},
      {"1000000", "1,000,000.0", true, nullptr},
      {"1000000", "12x", false, "Last Cheque No.: \"12x\" is not a whole number."},
      {"1000000.5", "0", false, "Last Transaction No.: \"1000000.5\" is not a whole number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lastTran) + " / " + c.lastChq);
    // Each case has its own script and window, and the cancel leaves the table empty for the next
    // one.
    GTestScript script;
    const bool updated = onAccounts(script, [&](Driver& d) {
      d.click("NewBitBtn");
      d.setText("AcctBankEdit", "010203");
      d.setText("AcctNoEdit", "1234567-00");
      d.setText("LastTranEdit", c.lastTran);
      d.setText("LastChqEdit", c.lastChq);
      if (c.sameMessage)
        script.expectMessage(
            {.text = "Last transaction number must not be the same as the last cheque number.",
             .beep = true});
      // Expected in all four cases. In the first two it follows the message about equal numbers;
      // in the other two it is the sole message and carries the field's text.
      script.expectMessage({.text = QString::fromLatin1(kSaveFailed) +
                                    (c.field ? "\n" + QString::fromLatin1(c.field) : QString()),
                            .beep = false});
      d.click("SaveBitBtn");
      EXPECT_TRUE(d.isEnabled("CancelBitBtn")) << "still adding";
      d.click("CancelBitBtn");
      d.click("ExitBitBtn");
    });
    EXPECT_FALSE(updated);
    EXPECT_EQ(accounts(), QStringList());
  }
}

// A link longer than its 27-character field failed the save with only the generic message.
TEST_F(BanksWindow, AccountLinkLongerThanItsFieldIsRefusedByName) {
  // The prefix "1-010203-" takes 9 of the 27 characters and leaves 18 for the account number.
  // "12-3456-7890123-00" has exactly 18, so the limit itself is allowed and one more is refused.
  struct Case {
    const char* acctNo;
    bool fits;
  } cases[] = {
      {"12-3456-7890123-0012", false},  // "1-010203-" + 20 = 29
      {"12-3456-7890123-001", false},   // 28
      {"12-3456-7890123-00", true},     // 27; last, as it stays written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acctNo);
    GTestScript script;
    const bool updated = onAccounts(script, [&](Driver& d) {
      d.click("NewBitBtn");
      d.setText("AcctBankEdit", "010203");
      d.setText("AcctNoEdit", c.acctNo);
      // The two counters differ, so length is the one cause left for a refusal.
      d.setText("LastTranEdit", "1000000");
      d.setText("LastChqEdit", "0");
      if (!c.fits) {
        script.expectMessage({.text = "The bank code and account number are too long together: "
                                      "the account link holds 27 characters.",
                              .beep = true});
        script.expectMessage({.text = kSaveFailed, .beep = false});
      }
      d.click("SaveBitBtn");
      EXPECT_EQ(d.isEnabled("CancelBitBtn"), !c.fits) << "still adding when refused";
      // An accepted save has already ended the add, so there is nothing to cancel then.
      if (!c.fits) d.click("CancelBitBtn");
      d.click("ExitBitBtn");
    });
    EXPECT_EQ(updated, c.fits);
    // The same line that accounts() builds: number, bank code, link.
    const QStringList expected = {QString::fromLatin1(c.acctNo) + " 010203 1-010203-" +
                                  QString::fromLatin1(c.acctNo)};
    EXPECT_EQ(accounts(), c.fits ? expected : QStringList());
  }
}

TEST_F(BanksWindow, AccountWithTransactionsIsNotDeleted) {
  addAccount("1", "010203", "1111111-00");
  addAccount("1", "020304", "2222222-00");
  // Just the first account gets a transaction; the second is there to show that an unused one can
  // be deleted.
  addTran("1-010203-1111111-00");
  GTestScript script;
  onAccounts(script, [&script](Driver& d) {
    script.expectMessage(
        {.text = "Confirm deletion of Bank account 1111111-00", .answer = ui::Answer::Yes});
    script.expectMessage(
        {.text = "Cannot Delete!  Bank account 010203 is in use.", .kind = MessageKind::Warning});
    d.click("DeleteBitBtn");
    // The refused delete leaves the window on the first account, so one step forward reaches the
    // second.
    d.click("DBNavigator2Next");
    script.expectMessage(
        {.text = "Confirm deletion of Bank account 2222222-00", .answer = ui::Answer::Yes});
    d.click("DeleteBitBtn");
    // With the second account gone, the window falls back to the one that is left.
    EXPECT_EQ(d.text("AcctNoEdit"), "1111111-00");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(accounts(), QStringList{"1111111-00 010203 1-010203-1111111-00"});
}

// A new bank code on an account with transactions left them under the old link.
TEST_F(BanksWindow, BankCodeOfAnAccountInUseIsKept) {
  // Two accounts at the same bank, one with a transaction and one without, so the same change is
  // tried on both.
  addAccount("1", "010203", "1111111-00");
  addAccount("1", "010203", "2222222-00");
  addTran("1-010203-1111111-00");
  GTestScript script;
  onAccounts(script, [&script](Driver& d) {
    d.click("EditBitBtn");
    d.setText("AcctBankEdit", "020304");
    script.expectMessage({.text = "Cannot change the bank code!  Bank account 1111111-00 has "
                                  "transactions.",
                          .beep = true});
    script.expectMessage({.text = kSaveFailed});
    d.click("SaveBitBtn");
    // The refused save leaves the edit open, so it is cancelled before moving to the next account.
    d.click("CancelBitBtn");
    d.click("DBNavigator2Next");
    d.click("EditBitBtn");
    // Nothing points to this account, so the new bank code is stored and its link is rewritten to
    // 1-020304-2222222-00.
    d.setText("AcctBankEdit", "020304");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(accounts(), (QStringList{"1111111-00 010203 1-010203-1111111-00",
                                     "2222222-00 020304 1-020304-2222222-00"}));
}

TEST_F(BanksWindow, BankPickerFillsTheCodeOnlyWhileAdding) {
  GTestScript script;
  onAccounts(script, [&script](Driver& d) {
    // While browsing, the picker still opens to look at the banks, but its select button is
    // disabled and there is nothing to do but close it.
    script.expectWindow<TBankVuForm>([](TBankVuForm&, Driver& v) {
      EXPECT_FALSE(v.isEnabled("SelectButton"));
      v.click("CloseButton");
    });
    d.click("BankLookupBtn");
    d.click("NewBitBtn");
    script.expectWindow<TBankVuForm>([](TBankVuForm&, Driver& v) {
      // The last record is Second Bank, so the code filled in cannot be taken for the first
      // record.
      v.click("DBNavigator1Last");
      v.click("SelectButton");
    });
    d.click("BankLookupBtn");
    EXPECT_EQ(d.text("AcctBankEdit"), "020304");
    EXPECT_EQ(d.text("AcctBankNameLabel"), "Second Bank");
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
}

TEST_F(BanksWindow, RefusesEditWithNothingToEditAndExitWhileAdding) {
  {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, QStringLiteral("CBBkHdr"));
    t.open();
    // Once for each of the two banks from SetUp, so the window opens with no bank and no account
    // at all.
    t.remove();
    t.remove();
  }
  GTestScript script;
  script.expectWindow<TBankMainForm>([&script](TBankMainForm& w, Driver& d) {
    script.expectMessage(
        {.text = "You cannot edit.  Please click New to create a bank record.", .beep = true});
    d.click("EditBitBtn");
    // The refused edit must not leave the window in an editing state, or the change of page and
    // the later steps would start from the wrong place.
    EXPECT_TRUE(w.editState().browsing());
    d.choosePage("PageControl1", TBankMainForm::kAcctPage);
    script.expectMessage({.text = "You cannot edit. No account exists.  Please click New to "
                                  "create one.",
                          .beep = true});
    d.click("EditBitBtn");
    d.click("NewBitBtn");
    script.expectMessage({.text = "Cannot exit.  Save or cancel first!", .beep = true});
    // QDialog's accept() and reject() both lead to done(), so calling it directly tests the
    // refusal without going through a button.
    w.done(QDialog::Rejected);
    EXPECT_TRUE(w.isShowing());
    // Nothing has been typed yet, so the save stops on the missing codes, with the general message
    // after it.
    script.expectMessage({.text = "Please enter a bank or account code."});
    script.expectMessage({.text = kSaveFailed});
    d.click("SaveBitBtn");
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  TBankMainForm form(nullptr);
  EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
  EXPECT_FALSE(form.bUpdated);
}

}  // namespace
}  // namespace cashbook
