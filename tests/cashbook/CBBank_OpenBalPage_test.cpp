/*
 * Exercises the opening-balance page of the banks window, where the statement amount plus deposits
 * less cheques becomes the balance of a bank account. The fixture seeds two accounts at one bank,
 * and onOpening shows the page, runs a test's steps and exits. Child windows and message boxes are
 * queued on the same script just before the step that raises them. Stored figures are read back
 * only after the window has closed.
 */
#include "cashbook/CBBank_OpenBalPage.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "banking/CBChqEnt.h"
#include "cashbook/CBBank.h"
#include "cashbook/CBBnkTr.h"
#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;
using ui::Answer;
using ui::Driver;
using ui::MessageKind;
using ui::testing::GTestScript;

// Links have the form company-bank-account and must match what addAccount builds, because the
// tests find and update accounts by them.
const QString kOpenLinkA = QStringLiteral("1-010203-1111111-00");
const QString kOpenLinkB = QStringLiteral("1-010203-2222222-00");

class OpeningBalances : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}});
    addAccount("1111111-00", "Cheque account", {});
    // Only this account may be overdrawn, by up to 500; the overdraft cases depend on the
    // difference between the two.
    addAccount("2222222-00", "Savings", {{"ALLOWOD", 1}, {"ODAMOUNT", 500.0}});
    // The deposit entered in the first test is posted to this income account.
    testing::addLedgerAccount(df, "1", "SALES", "INC");
  }
  void addAccount(const char* acct, const char* desc, testsupport::FieldValues more) {
    const QString a = QString::fromLatin1(acct);
    testsupport::FieldValues f = {{"COYCODE", "1"}, {"BANKCODE", "010203"},
                                  {"ACCTNO", a},    {"BANKLINK", "1-010203-" + a},
                                  {"DESC", desc},   {"LASTREFNO", 100}};
    // The extra fields follow the common ones, so a test account can carry settings such as an
    // overdraft without repeating the rest.
    f.insert(f.end(), more.begin(), more.end());
    df.addRow("CBBnkAct", f);
  }
  // Shows the banks window on the opening-balance page with `act`; returns bUpdated.
  template <class F>
  bool onOpening(F act, bool linkActive = true) {
    GTestScript script;
    // Capturing by reference is sound here because the steps run inside showModal, while the
    // script and `act` are still alive.
    script.expectWindow<TBankMainForm>([&](TBankMainForm&, Driver& d) {
      if (!linkActive)
        script.expectMessage(
            {.text = "Must have an active Company!", .beep = true, .kind = MessageKind::Error});
      // Turning to the page is what raises the message about the company, so that message has to
      // be queued first.
      d.choosePage("PageControl1", TBankMainForm::kOpenBalPage);
      act(d, script);
      // `act` must leave the page in a state where Exit works, or the modal call would not return.
      d.click("ExitBitBtn");
    });
    TBankMainForm form(nullptr);
    form.bLinkActive = linkActive;
    ui::showModal(form);
    return form.bUpdated;
  }
  // Joins the balance fields into one string in the order listed, so a test can compare them at
  // once. A date that is not set leaves an empty place, as in "0|0|0|||0". The link must name a
  // stored account, because the row is used without a check.
  static QString balances(const QString& link) {
    const auto r = findRow("CBBnkAct", "BANKLINK", link);
    QStringList out;
    for (const char* f : {"OPENBAL", "INITBAL", "CURRBAL", "STARTDATE", "REC_DATE", "RECOK"})
      out << r->at(QString::fromLatin1(f)).toString();
    return out.join(u'|');
  }

  testsupport::DataFolder df;
};

TEST_F(OpeningBalances, StatementPlusDepositsLessChequesBecomesTheBalances) {
  // A current balance of zero keeps the page open for entry. With a balance there and no initial
  // one, the page would offer that figure and lock the statement field.
  testsupport::updateRows("CBBnkAct", "BANKLINK", kOpenLinkA, {{"CURRBAL", 0.0}});
  const bool updated = onOpening([](Driver& d, GTestScript& script) {
    EXPECT_FALSE(d.isEnabled("NewBitBtn"));
    EXPECT_FALSE(d.isEnabled("EditBitBtn"));
    EXPECT_FALSE(d.isEnabled("DeleteBitBtn"));
    EXPECT_TRUE(d.isEnabled("ExitBitBtn"));
    EXPECT_EQ(d.text("OBBankEdit"), "010203");
    EXPECT_EQ(d.text("OBAcctEdit"), "1111111-00");
    EXPECT_EQ(d.text("OBAcctDescLabel"), "Cheque account");
    EXPECT_EQ(d.text("OBOpenBalLabel"), "Opening Balance :");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "0.00");
    EXPECT_TRUE(d.isEnabled("OBChequesBtn"));
    d.setText("OBStartDateEdit", "01/04/2024");
    d.setText("OBStatementEdit", "1000");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "1000.00");

    // The real deposit window is driven here, and its update button hands the total back to the
    // page: 1000 + 200 = 1200.
    script.expectWindow<TCBBankTranForm>([](TCBBankTranForm& w, Driver& r) {
      EXPECT_TRUE(w.bExportTotal);
      EXPECT_EQ(r.text("AcctNoEdit"), "1111111-00");
      r.click("AddBitBtn");
      r.setText("PurposeEdit", "SALES");
      r.setText("AmountEdit", "200");
      r.choose("SourceComboBox", "Cash");
      r.click("SaveBitBtn");
      r.click("UpdateBalBitBtn");
    });
    d.click("OBDepositsBtn");
    EXPECT_EQ(d.text("OBDepositsEdit"), "200.00");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "1200.00");
    // The cheque window is only given a total and accepted, so this step tests how the page uses
    // the figure: 1200 - 350 = 850.
    script.expectWindow<banking::TChqEntryForm>([](banking::TChqEntryForm& w, Driver& c) {
      EXPECT_EQ(w.windowTitle(), "Creating opening balance transactions for  010203-1111111-00");
      EXPECT_TRUE(w.bExportTotal);
      EXPECT_EQ(w.sBankAcct, "1111111-00");
      EXPECT_FALSE(c.isEnabled("AcctNoEdit"));
      w.ChequeTotal = 350;  // as 'Update Balance' leaves it
      w.done(QDialog::Accepted);
    });
    d.click("OBChequesBtn");
    EXPECT_EQ(d.text("OBChequesEdit"), "350.00");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "850.00");
    script.expectMessage({.text = "Confirm saving opening balances.", .answer = Answer::Yes});
    d.click("OBUpdateBtn");
    EXPECT_FALSE(d.isEnabled("OBUpdateBtn"));
    EXPECT_FALSE(d.isEnabled("OBStatementEdit")) << "entered: shown read-only";
    EXPECT_EQ(d.text("OBOpenBalEdit"), "850.00");
  });
  EXPECT_TRUE(updated);
  EXPECT_EQ(balances(kOpenLinkA), "850|850|850|2024-04-01|2024-04-01|1")
      << "the deposit entered moved no balance; the opening balance holds it";
  // The deposit is also stored as a transaction of its own, although its 200 is already part of
  // the 850.
  EXPECT_EQ(rows("CBBnkTr", {"BANKLINK", "TRANTYPE", "AMOUNT"}),
            QStringList{kOpenLinkA + "|DEP|200"});
}

// Each case lists its messages in the order they appear. Against a limit of 500, -400 passes
// without a question and -600 asks first; the account without an overdraft asks even at -0.01.
// Answering No ends the sequence before the confirmation, so nothing is stored.
TEST_F(OpeningBalances, OverdraftsAskBeforeTheConfirmation) {
  struct Case {
    const char* name;
    const char* acct;
    const char* statement;
    std::vector<ui::ExpectedMessage> messages;
    bool saved;
  } cases[] = {
      {"within a facility of 500",
       "2222222-00",
       "-400",
       {{.text = "Confirm saving opening balances.", .answer = Answer::Yes}},
       true},
      {"beyond it, answered No",
       "2222222-00",
       "-600",
       {{.text = "Balance exceeds overdraft limit....proceed?",
         .answer = Answer::No,
         .beep = true}},
       false},
      {"beyond it, answered Yes",
       "2222222-00",
       "-600",
       {{.text = "Balance exceeds overdraft limit....proceed?",
         .answer = Answer::Yes,
         .beep = true},
        {.text = "Confirm saving opening balances.", .answer = Answer::Yes}},
       true},
      {"no overdraft",
       "1111111-00",
       "-0.01",
       {{.text = "Overdraft not permitted....proceed?", .answer = Answer::Yes, .beep = true},
        {.text = "Change account to allow overdraft!"},
        {.text = "Confirm saving opening balances.", .answer = Answer::Yes}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both accounts go back to zero before each case, because a saved opening balance makes the
    // page read-only and would block the next case on the same account.
    for (const QString& link : {kOpenLinkA, kOpenLinkB})
      testsupport::updateRows("CBBnkAct", "BANKLINK", link,
                              {{"INITBAL", 0.0}, {"OPENBAL", 0.0}, {"CURRBAL", 0.0}});
    onOpening([&c](Driver& d, GTestScript& script) {
      d.setText("OBAcctEdit", QString::fromLatin1(c.acct));
      d.setText("OBStartDateEdit", "01/04/2024");
      d.setText("OBStatementEdit", QString::fromLatin1(c.statement));
      for (const ui::ExpectedMessage& m : c.messages) script.expectMessage(m);
      d.click("OBUpdateBtn");
    });
    const auto row = findRow("CBBnkAct", "ACCTNO", QString::fromLatin1(c.acct));
    // A refused case must still show the zero written by the reset above.
    EXPECT_EQ(row->at("INITBAL").toString(), c.saved ? QString::fromLatin1(c.statement) : "0");
  }
}

TEST_F(OpeningBalances, EnteredBalanceIsReadOnlyAndACurrentBalanceIsOffered) {
  // The initial and current balances differ on purpose: the page must show the 750 that was
  // entered and not the 900 reached since.
  testsupport::updateRows(
      "CBBnkAct", "BANKLINK", kOpenLinkA,
      {{"INITBAL", 750.0}, {"CURRBAL", 900.0}, {"STARTDATE", QDate(2023, 4, 1)}});
  testsupport::updateRows("CBBnkAct", "BANKLINK", kOpenLinkB, {{"CURRBAL", 120.0}});
  onOpening([](Driver& d, GTestScript& script) {
    EXPECT_EQ(d.text("OBStartDateEdit"), "01/04/2023");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "750.00");
    EXPECT_EQ(d.text("OBStatementEdit"), "0.00");
    EXPECT_FALSE(d.isEnabled("OBStatementEdit"));
    EXPECT_FALSE(d.isEnabled("OBDepositsBtn"));
    EXPECT_FALSE(d.isEnabled("OBUpdateBtn"));
    // Typing an unknown account clears the figures without a message, since the field has not been
    // left yet.
    d.setText("OBAcctEdit", "9999999-00");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "0.00") << "no figure of the account shown before";
    EXPECT_EQ(d.text("OBAcctDescLabel"), "");

    // After the code that matched nothing, Next goes to the second account, which has a current
    // balance but no initial one.
    d.click("OBNavigatorNext");
    EXPECT_EQ(d.text("OBAcctDescLabel"), "Savings");
    EXPECT_EQ(d.text("OBOpenBalLabel"), "Current balance is :");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "120.00");
    EXPECT_FALSE(d.isEnabled("OBStatementEdit"));
    script.expectMessage({.text = "Confirm saving opening balances.", .answer = Answer::Yes});
    // Nothing was typed for this account: the update accepts the 120 on offer as its opening
    // balance.
    d.click("OBUpdateBtn");
  });
  EXPECT_EQ(balances(kOpenLinkA), "0|750|900|2023-04-01||0") << "left as it was";
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // All three balances take the 120, and with no date entered today's date fills both date fields.
  EXPECT_EQ(balances(kOpenLinkB), "120|120|120|" + today + "|" + today + "|1");
}

TEST_F(OpeningBalances, LoneMinusChangesNothingAndWithoutALinkNothingIsOffered) {
  onOpening([](Driver& d, GTestScript& script) {
    d.setText("OBStatementEdit", "250");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "250.00");
    // A minus alone may be the start of a negative amount, so the last total of 250 stays until
    // the text can be read as a number.
    d.setText("OBStatementEdit", "-");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "250.00");
    d.setText("OBStatementEdit", "0");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "0.00");
    EXPECT_FALSE(d.isEnabled("OBUpdateBtn"));
    d.setText("OBStatementEdit", "12x");
    // Update was disabled at a balance of zero, so a cheque total of 1 is brought in before it is
    // clicked with the unreadable amount.
    script.expectWindow<banking::TChqEntryForm>([](banking::TChqEntryForm& w) {
      w.ChequeTotal = 1;
      w.done(QDialog::Accepted);
    });
    d.click("OBChequesBtn");
    script.expectMessage(
        {.text = "'12x' is not a valid amount: Balance Amount  (from statement):", .beep = true});
    d.click("OBUpdateBtn");
  });
  // The second run has no active company: the page still opens after its message, but its fields
  // and buttons stay disabled.
  const bool updated = onOpening(
      [](Driver& d, GTestScript&) {
        EXPECT_FALSE(d.isEnabled("OBAcctEdit"));
        EXPECT_FALSE(d.isEnabled("OBUpdateBtn"));
        EXPECT_FALSE(d.isEnabled("OBDepositsBtn"));
      },
      false);
  EXPECT_FALSE(updated);
  // Neither the rejected amount nor the run without a company may have written anything to the
  // account.
  EXPECT_EQ(balances(kOpenLinkA), "0|0|0|||0");
}

TEST_F(OpeningBalances, CodesAreRefusedWhenTheirFieldIsLeftNotAtEveryKey) {
  onOpening([](Driver& d, GTestScript& script) {
    // Emits the signal a line edit sends when editing ends, so a test can separate typing a code
    // from leaving its field.
    auto leave = [&d](const char* name) { emit d.find<QLineEdit>(name)->editingFinished(); };
    // An incomplete code only blanks the figures; the message is queued afterwards, for the moment
    // the field is left.
    d.setText("OBBankEdit", "0102");
    EXPECT_EQ(d.text("OBOpenBalEdit"), "0.00");
    script.expectMessage(
        {.text = "Must enter a valid bank code!", .beep = true, .kind = MessageKind::Error});
    leave("OBBankEdit");
    // The bank is made valid again first, so that the next refusal can only concern the account.
    d.setText("OBBankEdit", "010203");
    d.setText("OBAcctEdit", "9999999-00");
    script.expectMessage({.text = "Could not find that bank account!", .beep = true});
    leave("OBAcctEdit");
    EXPECT_FALSE(d.isEnabled("OBUpdateBtn"));
    d.setText("OBAcctEdit", "2222222-00");
    // No message is queued here: leaving a field with a known account is accepted, and the page
    // opens for entry again.
    leave("OBAcctEdit");
    EXPECT_EQ(d.text("OBAcctDescLabel"), "Savings");
    EXPECT_TRUE(d.isEnabled("OBStatementEdit"));
  });
}

}  // namespace
}  // namespace cashbook
