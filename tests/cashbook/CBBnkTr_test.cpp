/*
 * Drives the bank transaction register as a user would and compares the stored rows with what the
 * window showed. An ordinary coded save shows up in three tables: the bank row in CBBnkTr, its
 * journal line in CBActTr and the balance in CBBnkAct, where the last number was already stored at
 * Add. The fixture supplies banks, ledger accounts and the tax rate but no bank accounts; tests
 * add those with the counter and balance their arithmetic needs. Expected messages and windows
 * must be registered before the action that raises them.
 */
#include "cashbook/CBBnkTr.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "banking/CBChqEnt.h"
#include "cashbook/CBBkSDia.h"
#include "cashbook/CBCshTrn.h"
#include "cashbook/CBDepDet.h"
#include "cashbook/CBTrDDia.h"
#include "common/format.h"
#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;
using ui::Driver;
using ui::MessageKind;
using ui::testing::GTestScript;

const QString kRegLinkA = QStringLiteral("1-010203-1111111-00");
const QString kRegLinkB = QStringLiteral("1-020304-2222222-00");
// A fixed date lets stored rows and typed entries meet on the same day, whatever day the tests
// run.
const QDate kDay(2024, 5, 6);

class RegisterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "020304"}, {"NAME", "Second Bank"}});
    testing::addLedgerAccount(df, "1", "SALES", "INC");
    testing::addLedgerAccount(df, "1", "RENT", "EXP");
    testsupport::updateRows("CBAccDet", "ACCTCODE", "SALES",
                            {{"DESCR", "Sales"}, {"GSTAPPLIES", 1}});
    testsupport::updateRows("CBAccDet", "ACCTCODE", "RENT", {{"DESCR", "Rent"}});
    // Typed amounts include the tax, so at 15 percent the tax is the amount times 15 / 115. SALES
    // carries it through GSTAPPLIES; for RENT the flag is not set here.
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Acme Ltd"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
  }
  // lastRef is the last number handed out, so 1000 makes Add offer 1001. bal is the stored balance
  // that saves and deletes start from.
  void addAccount(const char* bank, const char* acct, int lastRef, double bal,
                  const char* desc = "Cheque account") {
    const QString b = QString::fromLatin1(bank);
    const QString a = QString::fromLatin1(acct);
    df.addRow("CBBnkAct", {{"COYCODE", "1"},
                           {"BANKCODE", b},
                           {"ACCTNO", a},
                           {"BANKLINK", "1-" + b + "-" + a},
                           {"DESC", desc},
                           {"LASTREFNO", lastRef},
                           {"CURRBAL", bal}});
  }
  // A transaction on account A as another writer stored it, with `more` fields.
  void addTran(int number, const char* type, double amount, testsupport::FieldValues more = {}) {
    // BNKTRNLNK names the transaction by bank, account and number, without the company. addLine()
    // stores the same text as the line's BNKLINKNO, and with -1 added as the line's own BNKTRNLNK,
    // so the two helpers must keep one format.
    testsupport::FieldValues f = {{"COYCODE", 1},
                                  {"BANKCODE", "010203"},
                                  {"BANKACCT", "1111111-00"},
                                  {"BANKLINK", kRegLinkA},
                                  {"BNKTRNLNK", "010203-1111111-00-" + QString::number(number)},
                                  {"TRANNUM", number},
                                  {"TRANTYPE", type},
                                  {"AMOUNT", amount},
                                  {"TRANDATE", kDay},
                                  {"REASON", "Takings"},
                                  {"SOURCE", "EFTPOS"}};
    // These come after the defaults and may name a field a second time, as REASON and SOURCE do in
    // several tests; the later value has to win.
    f.insert(f.end(), more.begin(), more.end());
    df.addRow("CBBnkTr", f);
  }
  // The single line of transaction `number` on account A, coded to SALES.
  void addLine(int number, double amount, double gst, int gstCalc = 0) {
    // A gstCalc of 1 marks the tax as calculated and dates it 31 May 2024, which makes the
    // register lock the amounts and refuse a delete; with 0 the date is null. DESC is source and
    // narrative joined by a hyphen, in step with the defaults of addTran().
    const QString n = QString::number(number);
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", "SALES"},
                          {"SRCHCODE", "0-SALES-" + n},
                          {"BNKTRNLNK", "010203-1111111-00-" + n + "-1"},
                          {"BNKLINKNO", "010203-1111111-00-" + n},
                          {"TRANNUM", number},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"HASGST", 1},
                          {"GSTCALC", gstCalc},
                          {"GSTDATE", gstCalc ? QDate(2024, 5, 31) : QDate()},
                          {"DESC", "EFTPOS-Takings"}});
  }
  // Shows the register with `act`; the window closes with Rejected when `act` leaves it open.
  template <class F>
  void run(F act, const QString& tranRef = {}) {
    // The caller's fields are set before the window is shown, since it opens on the company and
    // transaction they name. act receives the script because messages and further windows come up
    // while the register is still open.
    GTestScript script;
    script.expectWindow<TCBBankTranForm>(QDialog::Rejected,
                                         [&](TCBBankTranForm& w, Driver& d) { act(w, d, script); });
    TCBBankTranForm form(nullptr);
    form.sActCoy = QStringLiteral("1");
    form.sTranRef = tranRef;
    form.bLinkActive = true;
    ui::showModal(form);
  }
  // The account must exist: the row found is used directly, with no test for an empty result.
  static QVariant account(const QString& link, const char* field) {
    return findRow("CBBnkAct", "BANKLINK", link)->at(QString::fromLatin1(field));
  }
  // Amounts appear as stored, signed and without padding: a withdrawal of 230 reads -230, while
  // the window's amount field shows no sign.
  static QStringList bankRows() {
    return rows("CBBnkTr", {"BANKLINK", "TRANTYPE", "TRANNUM", "AMOUNT", "REASON"});
  }
  static bool checked(Driver& d, const char* radio) {
    return d.find<QRadioButton>(QString::fromLatin1(radio))->isChecked();
  }
  // isHidden() reports a widget that was itself hidden, not one that is out of sight because its
  // parent is, so this tells what was done to that control.
  static bool shows(Driver& d, const char* name) {
    return !d.find<QWidget>(QString::fromLatin1(name))->isHidden();
  }

  testsupport::DataFolder df;
};

// Each Add stores its number in LASTREFNO at once, and Cancel leaves the gap: 42 is given up and
// the next Add shows 43.
TEST_F(RegisterWindow, AddTakesTheNextNumberAtOnceAndCancelDoesNotGiveItBack) {
  addAccount("010203", "1111111-00", 41, 0.0);
  addAccount("020304", "2222222-00", -1, 0.0, "Savings");
  run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
    EXPECT_EQ(w.windowTitle(), " Bank Transaction maintenance for : Acme Ltd");
    EXPECT_EQ(d.text("AcctDescLabel"), "Cheque account");
    EXPECT_EQ(d.text("RefNoEdit"), "");
    EXPECT_EQ(account(kRegLinkA, "LASTREFNO"), 41) << "showing an account takes no number";
    script.expectMessage({.text = "Nothing to edit.", .beep = true});
    d.click("EditBitBtn");
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("RefNoEdit"), "42");
    EXPECT_EQ(account(kRegLinkA, "LASTREFNO"), 42) << "stored at Add";
    d.click("CancelBitBtn");
    EXPECT_EQ(account(kRegLinkA, "LASTREFNO"), 42);
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("RefNoEdit"), "43");
    d.click("CancelBitBtn");
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("AcctDescLabel"), "Savings");
    // One more than -1 would be 0, yet the first number handed out must be 1.
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("RefNoEdit"), "1") << "from a counter of -1";
    d.click("CancelBitBtn");
    d.setText("AcctNoEdit", "2222222-99");
    EXPECT_EQ(d.text("AcctDescLabel"), "Account cannot be found.");
    EXPECT_FALSE(d.isEnabled("AddBitBtn"));
  });
  EXPECT_EQ(account(kRegLinkB, "LASTREFNO"), 1);
  EXPECT_TRUE(bankRows().isEmpty());
}

TEST_F(RegisterWindow, DepositCodedToAnIncomeAccountWithGst) {
  addAccount("010203", "1111111-00", 1000, 40.0);
  run([&](TCBBankTranForm& w, Driver& d, GTestScript&) {
    d.click("AddBitBtn");
    d.setText("PurposeEdit", "SALES");
    EXPECT_EQ(d.text("PurposeDescLabel"), "Sales");
    EXPECT_EQ(d.text("NarrativeEdit"), "Sales") << "the account's description";
    d.setText("AmountEdit", "115");
    EXPECT_EQ(d.text("TaxEdit"), "15.00");
    // A second amount shows that the tax follows a change: 115 * 15 / 115 = 15.00, then 460 * 15 /
    // 115 = 60.00.
    d.setText("AmountEdit", "460");
    EXPECT_EQ(d.text("TaxEdit"), "60.00");
    d.choose("SourceComboBox", "EFTPOS");
    d.setDate("DateTimePicker1", kDay);
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("RefNoEdit"), "1001");
    EXPECT_EQ(d.text("AmountEdit"), "460.00");
    EXPECT_EQ(d.text("TaxEdit"), "60.00");
  });
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|DEP|1001|460|Sales"});
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 500.0);
  const auto line = findRow("CBActTr", "TRANNUM", 1001);
  ASSERT_TRUE(line);
  const std::pair<const char*, QVariant> expected[] = {{"TRANTYPE", "I"},
                                                       {"AMOUNT", 460.0},
                                                       {"BUSAMT", 460.0},
                                                       {"GSTAMT", 60.0},
                                                       {"HASGST", 1},
                                                       {"REASON", "DEP"},
                                                       {"GSTCALC", 0},
                                                       {"LINENO", 0},
                                                       {"HASBNKACCT", 1},
                                                       {"BNKLINKNO", "010203-1111111-00-1001"},
                                                       {"DESC", "EFTPOS-Sales"},
                                                       {"BNKTRNLNK", "010203-1111111-00-1001-1"},
                                                       {"LINKCODE", "0"},
                                                       {"FULLCODE", "0-SALES"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(line->at(field), value) << field;
}

TEST_F(RegisterWindow, OverdraftQuestionsAnsweredNoWriteNothing) {
  addAccount("010203", "1111111-00", 1000, 40.0);
  const char* kNotPermitted = "Overdraft not permitted...proceed anyway?";
  const char* kBeyond = "Transaction exceeds overdraft limit...proceed?";
  // The type is set before the account, since RENT is an expense account and would be refused for
  // a deposit. An expected question must be registered before this is called, as the save at its
  // end raises it.
  auto withdraw = [](Driver& d, const char* amount) {
    d.click("AddBitBtn");
    d.setChecked("WithdrawalRadio", true);
    d.setText("PurposeEdit", "RENT");
    d.choose("SourceComboBox", "ATM");
    d.setText("AmountEdit", amount);
    d.click("SaveBitBtn");
  };
  run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
    // 40 - 60 = -20, and the account does not allow an overdraft yet.
    script.expectMessage({.text = kNotPermitted, .answer = ui::Answer::No, .beep = true});
    withdraw(d, "60");
    EXPECT_TRUE(w.editState().adding()) << "answered No: the entry stays";
    d.click("CancelBitBtn");
  });
  EXPECT_TRUE(bankRows().isEmpty());
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 40.0);

  // Changed between the two runs, so that the second window opens on an account with a facility of
  // 200. A withdrawal of 230 then gives 40 - 230 = -190, still inside it.
  testsupport::updateRows("CBBnkAct", "BANKLINK", kRegLinkA, {{"ALLOWOD", 1}, {"ODAMOUNT", 200.0}});
  run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
    withdraw(d, "230");
    EXPECT_TRUE(w.editState().browsing()) << "within the facility: saved without a question";
    EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), -190.0);
    // -190 - 250 = -440 goes past the limit, and this question has its own wording.
    script.expectMessage({.text = kBeyond, .answer = ui::Answer::No, .beep = true});
    withdraw(d, "250");
    d.click("CancelBitBtn");
  });
  // Number 1001 went to the withdrawal given up in the first run, so the saved one is 1002.
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|WD|1002|-230|Rent"});
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), -190.0);
}

// A transfer is one entry that stores two rows, one on each account and each with that account's
// own next number: 1001 on the sending side, 5001 on the receiving one. The receiving row can be
// viewed, but editing and deleting are refused there.
TEST_F(RegisterWindow, TransferIsEnteredAndDeletedFromTheSendingAccountOnly) {
  addAccount("010203", "1111111-00", 1000, 40.0);
  addAccount("020304", "2222222-00", 5000, 0.0, "Savings");
  run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
    d.click("AddBitBtn");
    d.setChecked("TransferRadio", true);
    // A transfer takes no journal account or source, so those fields give way to the destination.
    EXPECT_FALSE(shows(d, "PurposeEdit"));
    EXPECT_FALSE(shows(d, "SourceComboBox"));
    EXPECT_TRUE(shows(d, "DestAcctEdit"));
    // Bank code and account name the sending account itself once the second field is set, and that
    // is when the message comes, so it is registered between the two.
    d.setText("DestBankEdit", "010203");
    script.expectMessage({.text = "Destination Account cannot be the same as source!",
                          .beep = true,
                          .kind = MessageKind::Error});
    d.setText("DestAcctEdit", "1111111-00");
    d.setText("DestBankEdit", "020304");
    d.setText("DestAcctEdit", "2222222-00");
    EXPECT_EQ(d.text("DestDescLabel"), "Savings");
    EXPECT_EQ(d.text("NarrativeEdit"), "Transfer to: 020304 2222222-00");
    d.setText("AmountEdit", "30");
    d.click("SaveBitBtn");
    ASSERT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("AcctLabel"), "From :");
    EXPECT_EQ(d.text("DestLabel"), "To :");

    // The second account shows its side of the same transfer, with From and To exchanged and the
    // sender in the destination fields.
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("RefNoEdit"), "5001");
    EXPECT_EQ(d.text("AcctLabel"), "To :");
    EXPECT_EQ(d.text("DestLabel"), "From :");
    EXPECT_EQ(d.text("DestAcctEdit"), "1111111-00");
    script.expectMessage(
        {.text = "Transfer has been reconciled or you are viewing the destination. Cannot edit.",
         .beep = true});
    d.click("EditBitBtn");
    script.expectMessage(
        {.text = "Must delete from the source account!", .beep = true, .kind = MessageKind::Error});
    d.click("DeleteBitBtn");
    // Both refusals leave rows and balances as saved: 40 - 30 = 10 on the sender and 0 + 30 = 30
    // on the receiver. The delete from the sending side further down takes away both rows and
    // reverses both balances.
    EXPECT_EQ(bankRows().size(), 2);
    EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(account(kRegLinkB, "CURRBAL").toDouble(), 30.0);
    EXPECT_EQ(account(kRegLinkB, "LASTREFNO"), 5001);

    d.click("DBNavigator1First");
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("RefNoEdit"), "");
  });
  EXPECT_TRUE(bankRows().isEmpty());
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 40.0);
  EXPECT_DOUBLE_EQ(account(kRegLinkB, "CURRBAL").toDouble(), 0.0);
}

// Two different checks happen at save. A match with a stored entry is a question the user may
// answer with Yes; a number already stored is a refusal.
TEST_F(RegisterWindow, DuplicateEntryIsAskedAndATakenNumberRefused) {
  addAccount("010203", "1111111-00", 2000, 500.0);
  addTran(1001, "DEP", 50.0);
  // This cheque has the date and amount of the withdrawal saved below, so the question would come
  // up there if cheques counted as matches.
  addTran(77, "CHQ", -50.0, {{"REASON", "Supplier Cheque No : 77"}});
  run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
    d.click("AddBitBtn");
    d.setText("PurposeEdit", "SALES");
    // Narrative and source differ from those of entry 1001, so the match cannot rest on them.
    d.setText("NarrativeEdit", "More takings");
    d.choose("SourceComboBox", "Cash");
    d.setDate("DateTimePicker1", kDay);
    d.setText("AmountEdit", "50");
    script.expectMessage({.text = "New entry matches entry No. 1001 for Takings. Save anyway?",
                          .answer = ui::Answer::No});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().adding());
    d.setChecked("WithdrawalRadio", true);
    d.setText("PurposeEdit", "RENT");
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing()) << "a cheque of the same amount and date is no match";

    d.click("AddBitBtn");
    const QString taken = d.text("RefNoEdit");
    // Stored after Add showed its number and before Save, so the check has to happen at save to
    // find it. The different date and the amount of 9 keep the question about a matching entry out
    // of the way.
    addTran(taken.toInt(), "DEP", 9.0, {{"TRANDATE", QDate(2024, 1, 1)}});  // another user's
    d.setText("PurposeEdit", "SALES");
    d.setText("AmountEdit", "12");
    script.expectMessage({.text = "Reference number is a duplicate.", .beep = true});
    d.click("SaveBitBtn");
    d.click("CancelBitBtn");
  });
  // The two rows stored at the start, the withdrawal and the other user's row; the deposit of 12
  // was not written.
  EXPECT_EQ(bankRows().size(), 4);
}

// One transaction for each of five reasons to refuse a delete. Each case opens a fresh window on
// its transaction, and the rows at the end must equal those at the start.
TEST_F(RegisterWindow, DeleteRefusesWithTheRegistersTexts) {
  addAccount("010203", "1111111-00", 1000, 500.0);
  // CSHACCDET marks a transaction split over detail lines. The line added below is still attached
  // to it, which is what blocks the delete.
  addTran(1001, "DEP", 50.0, {{"CSHACCDET", 1}, {"SOURCE", "DETAILS"}});
  df.addRow("CBActTr", {{"COYCODE", "1"}, {"BNKTRNLNK", "010203-1111111-00-1001-1"}});
  addTran(1002, "CHQ", -20.0, {{"SOURCE", "CHEQUE"}});
  addTran(1003, "WD", -30.0, {{"RECONCILED", 1}, {"PURPOSE", "RENT"}});
  addTran(1004, "TR", 40.0, {{"SOURCEBANK", "020304"}, {"SOURCEACCT", "2222222-00"}});
  addTran(1005, "DEP", 115.0, {{"PURPOSE", "SALES"}, {"LINKCODE", "0"}});
  // The last argument marks the tax of this line as calculated, and that alone stops the delete of
  // an otherwise plain deposit.
  addLine(1005, 115.0, 15.0, 1);
  const std::pair<const char*, ui::ExpectedMessage> cases[] = {
      {"1001", {.text = "Remove all transaction details to delete.", .beep = true}},
      {"1002",
       {.text = "Transaction is a cheque... delete in cheques maintenance!",
        .beep = true,
        .kind = MessageKind::Error}},
      {"1003",
       {.text = "Entry has been reconciled....cannot delete!",
        .beep = true,
        .kind = MessageKind::Error}},
      {"1004",
       {.text = "Must delete from the source account!", .beep = true, .kind = MessageKind::Error}},
      {"1005", {.text = "Cannot delete, G.S.T. has been calculated.", .beep = true}},
  };
  const QStringList before = bankRows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    run(
        [&c](TCBBankTranForm&, Driver& d, GTestScript& script) {
          EXPECT_EQ(d.text("RefNoEdit"), c.first);
          script.expectMessage(c.second);
          d.click("DeleteBitBtn");
        },
        QString::fromLatin1(c.first));
  }
  EXPECT_EQ(bankRows(), before);
}

// Edit on a cheque opens it in cheque entry while the register stays in browsing. Choosing CHEQUE
// as the source opens that window too, for a new payment; what becomes of the entry typed here
// then depends on bHdrSaved when it closes.
TEST_F(RegisterWindow, ChequesAreEnteredAndChangedInChequeEntry) {
  addAccount("010203", "1111111-00", 1000, 500.0);
  addTran(1002, "CHQ", -20.0, {{"SOURCE", "CHEQUE"}});
  run(
      [](TCBBankTranForm& w, Driver& d, GTestScript& script) {
        script.expectWindow<banking::TChqEntryForm>(
            QDialog::Rejected, [](banking::TChqEntryForm& c, Driver& cd) {
              EXPECT_EQ(c.sRefNo, "1002");
              EXPECT_EQ(c.sActCoy, "1");
              EXPECT_FALSE(c.bExportTotal);
              EXPECT_EQ(cd.text("BankCodeEdit"), "010203");
              EXPECT_EQ(cd.text("AcctNoEdit"), "1111111-00");
            });
        d.click("EditBitBtn");
        EXPECT_TRUE(w.editState().browsing());
        EXPECT_EQ(d.text("RefNoEdit"), "1002");
        // Choosing a cheque opened the last payment and dropped the entry typed: now it starts a
        // new payment of this account on the date typed, and a payment not made leaves the
        // entry as it was.
        script.expectWindow<banking::TChqEntryForm>(
            QDialog::Rejected, [](banking::TChqEntryForm& c, Driver& cd) {
              EXPECT_TRUE(c.editState().adding());
              EXPECT_EQ(cd.text("BankCodeEdit"), "010203");
              EXPECT_EQ(cd.text("AcctNoEdit"), "1111111-00");
              EXPECT_EQ(cd.find<ui::DatePicker>("ChqDatePicker")->date(), QDate(2027, 2, 3));
              cd.click("CancelBitBtn");
            });
        d.click("AddBitBtn");
        d.setChecked("WithdrawalRadio", true);
        // Source, narrative and date get values of their own, so that losing one of them when
        // cheque entry returns would show.
        d.choose("SourceComboBox", "ATM");
        d.setText("NarrativeEdit", "Plumber");
        d.find<ui::DatePicker>("DateTimePicker1")->setDate(QDate(2027, 2, 3));
        d.choose("SourceComboBox", "CHEQUE");
        EXPECT_TRUE(w.editState().adding());
        EXPECT_EQ(d.text("SourceComboBox"), "ATM");
        EXPECT_EQ(d.text("NarrativeEdit"), "Plumber");
        EXPECT_EQ(d.find<ui::DatePicker>("DateTimePicker1")->date(), QDate(2027, 2, 3));

        // A payment saved there replaces the entry, and the register says so.
        script.expectWindow<banking::TChqEntryForm>(
            QDialog::Rejected, [](banking::TChqEntryForm& c, Driver& cd) {
              cd.click("CancelBitBtn");
              // The flag is set by hand to report a saved payment. No payment is stored in this
              // test, so the flag is enough for the register.
              c.bHdrSaved = true;
            });
        script.expectMessage({.text = "The payment was saved in cheque entry, where it is kept; "
                                      "the entry typed here was not saved."});
        d.choose("SourceComboBox", "CHEQUE");
        // The typed entry is dropped, since saving it as well would record the payment twice.
        EXPECT_TRUE(w.editState().browsing());
      },
      QStringLiteral("1002"));
}

// All steps work on one entry that is saved only at the end, so the amount and account typed early
// carry over to the fees saved last.
TEST_F(RegisterWindow, TypeAndAccountRefusalsAndThePresetsOfInterestAndFees) {
  addAccount("010203", "1111111-00", 1000, 500.0);
  run([&](TCBBankTranForm&, Driver& d, GTestScript& script) {
    d.click("AddBitBtn");
    script.expectMessage({.text = "Only one bank account set up. Nothing to transfer to!",
                          .beep = true,
                          .kind = MessageKind::Error});
    d.setChecked("TransferRadio", true);
    EXPECT_TRUE(checked(d, "DepositRadio"));
    d.setText("PurposeEdit", "RENT");
    EXPECT_EQ(d.text("PurposeDescLabel"), "Journal account for a deposit must be income.");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setChecked("WithdrawalRadio", true);
    d.setText("PurposeEdit", "SALES");
    EXPECT_EQ(d.text("PurposeDescLabel"), "Journal account for a withdrawal must be expense.");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("PurposeEdit", "NOPE");
    EXPECT_EQ(d.text("PurposeDescLabel"), "Cannot find account!");
    d.setText("PurposeEdit", "RENT");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    // The type may change after the account: the save checks them together.
    d.setChecked("DepositRadio", true);
    d.choose("SourceComboBox", "Misc");
    d.setText("AmountEdit", "5");
    // RENT was accepted for the withdrawal and is now paired with a deposit, so the save refuses
    // it.
    script.expectMessage(
        {.text = "Please select a valid journal account (Withdrawal/expense, deposit/income).",
         .beep = true});
    d.click("SaveBitBtn");

    // Interest fixes source and narrative and hides the tax; choosing fees afterwards has to
    // replace both texts again.
    d.setChecked("InterestRadio", true);
    EXPECT_EQ(d.text("SourceComboBox"), "INT");
    EXPECT_EQ(d.text("NarrativeEdit"), "Interest.");
    EXPECT_FALSE(d.isEnabled("SourceComboBox"));
    EXPECT_FALSE(shows(d, "TaxEdit"));
    d.setChecked("FeesRadio", true);
    EXPECT_EQ(d.text("SourceComboBox"), "FEES");
    EXPECT_EQ(d.text("NarrativeEdit"), "Bank fees.");
    d.click("SaveBitBtn");
  });
  // The 5 typed for the refused deposit is stored as -5, as fees leave the account, and RENT
  // serves as their expense account. There was a single Add, so the number is 1001; the refused
  // save used up none.
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|FEES|1001|-5|Bank fees."});
  EXPECT_EQ(rows("CBActTr", {"ACCTCODE", "TRANTYPE", "REASON", "DESC"}),
            QStringList{"RENT|E|FEES|FEES-Bank fees."});
}

// Once the tax of a line is calculated, amount, tax, account and date are closed to change,
// because the calculated figures would no longer agree with them.
TEST_F(RegisterWindow, GstLockedTransactionChangesOnlyItsNarrativeAndSource) {
  addAccount("010203", "1111111-00", 1000, 500.0);
  addTran(1001, "DEP", 115.0, {{"PURPOSE", "SALES"}, {"LINKCODE", "0"}});
  addLine(1001, 115.0, 15.0, 1);
  run(
      [&](TCBBankTranForm& w, Driver& d, GTestScript&) {
        EXPECT_EQ(d.text("AmountEdit"), "115.00");
        EXPECT_EQ(d.text("TaxEdit"), "15.00");
        EXPECT_EQ(d.text("JournalLabel"), "Sales tax calculated.");
        d.click("EditBitBtn");
        for (const char* locked :
             {"AmountEdit", "TaxEdit", "ZeroRatedCheckBox", "PurposeEdit", "DateTimePicker1"})
          EXPECT_FALSE(d.isEnabled(QString::fromLatin1(locked))) << locked;
        d.setText("NarrativeEdit", "Takings, Monday");
        d.click("SaveBitBtn");
        EXPECT_TRUE(w.editState().browsing());
      },
      QStringLiteral("1001"));
  // DESC is built again from the source and the new narrative, while GSTCALC and GSTDATE must come
  // through the save; losing them would unlock the transaction.
  EXPECT_EQ(rows("CBActTr", {"AMOUNT", "GSTAMT", "DESC", "GSTCALC", "GSTDATE"}),
            QStringList{"115|15|EFTPOS-Takings, Monday|1|2024-05-31"});
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|DEP|1001|115|Takings, Monday"});
}

// Transaction 1001 has no line in CBActTr and 1002 has one, so the repair and an ordinary line are
// seen in the same window.
TEST_F(RegisterWindow, MissingLineIsNamedAndMadeByTheNextSave) {
  addAccount("010203", "1111111-00", 1000, 500.0);
  addTran(1001, "DEP", 80.0, {{"PURPOSE", "SALES"}, {"LINKCODE", "1"}});
  addTran(1002, "DEP", 20.0, {{"PURPOSE", "SALES"}, {"LINKCODE", "0"}});
  addLine(1002, 20.0, 2.61);
  run(
      [&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
        EXPECT_EQ(d.text("JournalLabel"), "Cannot find journal entry..edit and save to create!");
        EXPECT_EQ(d.text("AmountEdit"), "80.00") << "the row's own amount";
        d.click("EditBitBtn");
        // The same amount is typed again, so the balance must not move. The new line gets a tax of
        // 80 * 15 / 115 = 10.43.
        d.setText("AmountEdit", "80");
        d.click("SaveBitBtn");
        EXPECT_EQ(d.text("JournalLabel"), "");
        // The second navigator steps through the transactions of an account; the first steps
        // through the accounts.
        d.click("DBNavigator2Next");
        EXPECT_EQ(d.text("TaxEdit"), "2.61");
        // Closing during an edit is refused with a message and the window stays. Cancel has to
        // follow, or the same refusal would meet the close at the end of run().
        script.expectMessage({.text = "Must save or cancel before exiting!",
                              .beep = true,
                              .kind = MessageKind::Error});
        d.click("EditBitBtn");
        w.done(QDialog::Rejected);
        EXPECT_TRUE(w.isShowing());
        d.click("CancelBitBtn");
      },
      QStringLiteral("1001"));
  // The repaired line comes second because it was added after the line of 1002. Its search code
  // starts with 0, although the transaction was stored with LINKCODE 1.
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "SRCHCODE", "AMOUNT", "GSTAMT", "BNKTRNLNK"}),
            (QStringList{"1002|0-SALES-1002|20|2.61|010203-1111111-00-1002-1",
                         "1001|0-SALES-1001|80|10.43|010203-1111111-00-1001-1"}));
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 500.0) << "the amount stayed";
}

// The caller names the second account and the middle one of its three transactions, so a window
// that opened on the first account, or on the first or last transaction, would fail.
TEST_F(RegisterWindow, OpensOnTheAccountAndTransactionItsCallerNames) {
  addAccount("010203", "1111111-00", 1000, 0.0);
  addAccount("020304", "2222222-00", 5000, 0.0, "Savings");
  for (int n : {5001, 5002, 5003})
    df.addRow("CBBnkTr", {{"COYCODE", 1},
                          {"BANKCODE", "020304"},
                          {"BANKACCT", "2222222-00"},
                          {"BANKLINK", kRegLinkB},
                          {"TRANNUM", n},
                          {"TRANTYPE", "WD"},
                          {"AMOUNT", -double(n - 5000)},
                          {"PURPOSE", "RENT"},
                          {"REASON", "Rent"}});
  GTestScript script;
  script.expectWindow<TCBBankTranForm>(QDialog::Rejected, [](TCBBankTranForm&, Driver& d) {
    EXPECT_EQ(d.text("AcctDescLabel"), "Savings");
    EXPECT_EQ(d.text("RefNoEdit"), "5002");
    EXPECT_EQ(d.text("AmountEdit"), "2.00");
    d.click("DBNavigator2Next");
    EXPECT_EQ(d.text("RefNoEdit"), "5003");
  });
  TCBBankTranForm form(nullptr);
  form.sActCoy = QStringLiteral("1");
  form.presetAccount(QStringLiteral("020304"), QStringLiteral("2222222-00"));
  form.sTranRef = QStringLiteral("5002");
  ui::showModal(form);
}

// The register moves to Savings first, so the reports must take the account on show and not the
// first one.
TEST_F(RegisterWindow, TransactionsAndStatementOpenTheBankReportsOnTheChosenAccount) {
  addAccount("010203", "1111111-00", 0, 0.0);
  addAccount("020304", "2222222-00", 0, 0.0, "Savings");
  run([](TCBBankTranForm&, Driver& d, GTestScript& script) {
    d.click("DBNavigator1Next");
    script.expectWindow<TCBDetailedTransAuditDiaForm>(
        [](TCBDetailedTransAuditDiaForm& a, Driver& ad) {
          EXPECT_EQ(a.iCoyCode, 1);
          EXPECT_EQ(a.sBankDesc, "020304-2222222-00 : Savings");
          EXPECT_EQ(a.sBankLink, kRegLinkB);
          EXPECT_EQ(a.sBankAcct, "2222222-00");
          ad.click("CloseBitBtn");
        });
    d.click("TransBitBtn");
    script.expectWindow<TBankStatementDiaForm>([](TBankStatementDiaForm& s, Driver& sd) {
      EXPECT_EQ(s.iCoyCode, "1");
      sd.click("ExitBitBtn");
    });
    d.click("StatementBitBtn");
    d.click("AddBitBtn");
    EXPECT_FALSE(d.isEnabled("TransBitBtn")) << "not while a transaction is entered";
    d.click("CancelBitBtn");
  });
}

// With bExportTotal the window gathers a total for its caller instead of keeping the account's
// balance: saves and deletes leave CURRBAL alone, and TranTotal carries the result back. The
// withdrawal dated today counts as well, so the total opens at -30.00.
TEST_F(RegisterWindow, DepositsNotOnTheStatementLeaveTheBalanceAndReturnTheTotal) {
  addAccount("010203", "1111111-00", 1000, 40.0);
  addAccount("020304", "2222222-00", 5000, 0.0, "Savings");
  addTran(900, "WD", -30.0, {{"PURPOSE", "RENT"}, {"TRANDATE", QDate::currentDate()}});
  // Shows the window in that mode and returns the total it leaves behind. The starting value of 99
  // matches neither expected result, so a TranTotal left untouched would show. update says whether
  // the window should end as accepted.
  auto show = [](bool update, auto act) {
    GTestScript script;
    script.expectWindow<TCBBankTranForm>([&](TCBBankTranForm& w, Driver& d) { act(w, d, script); });
    TCBBankTranForm form(nullptr);
    form.sActCoy = QStringLiteral("1");
    form.bExportTotal = true;
    form.bLinkActive = true;
    form.TranTotal = 99.0;
    form.presetAccount(QStringLiteral("010203"), QStringLiteral("1111111-00"));
    const int result = ui::showModal(form);
    EXPECT_EQ(result, update ? QDialog::Accepted : QDialog::Rejected);
    return form.TranTotal;
  };
  const double total = show(true, [](TCBBankTranForm& w, Driver& d, GTestScript&) {
    EXPECT_EQ(w.windowTitle(), " Entering deposits not on statement for : Acme Ltd");
    EXPECT_EQ(d.text("NotOnStmtLabel"), "Enter deposits not on statement.");
    EXPECT_EQ(d.text("TotalValueLabel"), "-30.00");
    // Exit and the usual Cancel give way to UpdateBalBitBtn and Cancel2BitBtn, which decide
    // whether the caller gets the total.
    for (const char* hidden : {"TypeRadioGroup", "ExitBitBtn", "CancelBitBtn"})
      EXPECT_FALSE(shows(d, hidden)) << hidden;
    EXPECT_FALSE(d.isEnabled("AcctNoEdit")) << "the caller's account";
    EXPECT_FALSE(d.isEnabled("DBNavigator1Next"));
    d.click("AddBitBtn");
    EXPECT_TRUE(checked(d, "DepositRadio"));
    EXPECT_EQ(d.text("DateTimePicker1"), common::shortDate(QDate::currentDate()));
    EXPECT_FALSE(d.isEnabled("UpdateBalBitBtn"));
    d.setText("PurposeEdit", "SALES");
    d.setText("AmountEdit", "200");
    d.choose("SourceComboBox", "Cash");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("TotalValueLabel"), "170.00");
    d.click("UpdateBalBitBtn");
  });
  EXPECT_DOUBLE_EQ(total, 170.0);
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 40.0) << "the balance stays";
  EXPECT_EQ(rows("CBActTr", {"TRANTYPE", "AMOUNT", "REASON"}), QStringList{"I|200|DEP"});

  // Works on the rows left by the first round. Delete takes out the deposit of 200, which brings
  // the total back from 170 to -30.
  const double cancelled = show(false, [](TCBBankTranForm& w, Driver& d, GTestScript&) {
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("TotalValueLabel"), "-30.00");
    d.click("AddBitBtn");
    // This button closes the window even in the middle of an entry, while the ordinary register
    // insists on save or cancel first.
    d.click("Cancel2BitBtn");
    EXPECT_FALSE(w.isShowing());
  });
  // A cancelled window returns zero, neither the -30 on show nor the 99 passed in.
  EXPECT_DOUBLE_EQ(cancelled, 0.0);
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 40.0) << "deleting leaves it too";
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|WD|900|-30|Takings"});
}

// An unbanked cash line of company 1, as the cash transactions window stores it.
void addCashLine(testsupport::DataFolder& df, const char* acct, const char* type, double amount,
                 int number) {
  // 0-0-0 in both link fields marks a line that belongs to no bank transaction; taking the line
  // replaces it, and giving it back has to restore it.
  df.addRow("CBActTr", {{"COYCODE", "1"},
                        {"ACCTCODE", acct},
                        {"TRANTYPE", type},
                        {"SRCHCODE", QStringLiteral("%1-%2-1").arg(acct).arg(number)},
                        {"TRANNUM", number},
                        {"REF", QString::number(number)},
                        {"AMOUNT", amount},
                        {"REASON", "CSH"},
                        {"BNKLINKNO", "0-0-0"},
                        {"BNKTRNLNK", "0-0-0"},
                        {"DESC", acct},
                        {"TRANDATE", kDay}});
}

// The amount of a split deposit is not typed: it comes from the cash lines taken in the other
// window, and leaving that window saves the deposit without a click on Save.
TEST_F(RegisterWindow, MiscSplitsANewDepositOverTheLinesTaken) {
  addAccount("010203", "1111111-00", 1000, 40.0);
  addCashLine(df, "SALES", "I", 40.0, 1);
  addCashLine(df, "SALES", "I", 60.0, 2);
  run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
    EXPECT_FALSE(d.isEnabled("MiscBitBtn"));
    d.click("AddBitBtn");
    d.setChecked("HasDetailsCheckBox", true);
    EXPECT_FALSE(d.isEnabled("HasDetailsCheckBox")) << "ticked, it stays so";
    EXPECT_EQ(d.find<QComboBox>("SourceComboBox")->currentText(), "DETAILS");
    EXPECT_FALSE(shows(d, "PurposeEdit"));
    EXPECT_FALSE(d.isEnabled("AmountEdit")) << "the sum of the lines";
    EXPECT_TRUE(d.isEnabled("MiscBitBtn"));
    EXPECT_TRUE(d.isEnabled("ReceiptsBitBtn"));
    d.setText("NarrativeEdit", "Banking");
    script.expectWindow<TCBCshTrnForm>([](TCBCshTrnForm& l, Driver& m) {
      EXPECT_EQ(l.windowTitle(),
                "Miscellaneous transaction details (deposit) for: Acme Ltd Bank a/c : "
                "010203-1111111-00");
      // Each click takes one line, 40 and then 60, which makes the deposit 100.
      m.click("DepositBitBtn");
      m.click("DepositBitBtn");
      m.click("ExitBitBtn");
    });
    d.click("MiscBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("RefNoEdit"), "1001");
    EXPECT_EQ(d.text("AmountEdit"), "100.00");
    EXPECT_TRUE(shows(d, "DetailsBitBtn"));
    EXPECT_TRUE(d.isEnabled("DetailsBitBtn"));
  });
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|DEP|1001|100|Banking"});
  EXPECT_EQ(findRow("CBBnkTr", "TRANNUM", 1001)->at("CSHACCDET"), 1);
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 140.0);
  // The lines of a split share one BNKTRNLNK, so the -1 at its end does not number them.
  EXPECT_EQ(rows("CBActTr", {"BNKTRNLNK"}),
            QStringList({"010203-1111111-00-1001-1", "010203-1111111-00-1001-1"}));
}

// A saved deposit coded to one account is turned into a split. First nothing is taken and all must
// stay as it was; then a cash line of 30 joins the original 50.
TEST_F(RegisterWindow, SplittingASingleCodedDepositKeepsItsLineAsOneOfItsLines) {
  addAccount("010203", "1111111-00", 1000, 40.0);
  run([&](TCBBankTranForm&, Driver& d, GTestScript&) {
    d.click("AddBitBtn");
    d.setText("PurposeEdit", "SALES");
    d.setText("AmountEdit", "50");
    d.choose("SourceComboBox", "Cash");
    d.click("SaveBitBtn");
  });
  addCashLine(df, "SALES", "I", 30.0, 1);
  const auto lines = [] { return rows("CBActTr", {"AMOUNT", "BNKTRNLNK", "SRCHCODE"}); };
  const QStringList before = lines();
  auto split = [&](bool take) {
    run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
      d.click("EditBitBtn");
      d.setChecked("HasDetailsCheckBox", true);
      script.expectWindow<TCBCshTrnForm>([take](TCBCshTrnForm&, Driver& m) {
        if (take) m.click("DepositBitBtn");
        m.click("ExitBitBtn");
      });
      d.click("MiscBitBtn");
      EXPECT_TRUE(w.editState().browsing());
    });
  };
  split(false);
  EXPECT_EQ(lines(), before) << "nothing taken: its line stays as it was";
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|DEP|1001|50|Sales"});
  split(true);
  // 50 + 30 = 80, and the balance goes from 90 to 120, moved by the added line alone.
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|DEP|1001|80|Sales"});
  const auto row = findRow("CBBnkTr", "TRANNUM", 1001);
  EXPECT_EQ(row->at("CSHACCDET"), 1);
  // The account codes now stand on the lines, so the transaction itself names none.
  EXPECT_EQ(row->at("PURPOSE"), "");
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 120.0);
  EXPECT_EQ(rows("CBActTr", {"AMOUNT", "BNKTRNLNK"}),
            QStringList({"50|010203-1111111-00-1001-1", "30|010203-1111111-00-1001-1"}));
}

// The line is already taken when the overdraft question comes at 40 - 60 = -20, so a No has to
// undo more than the entry: the line must be free again for another banking.
TEST_F(RegisterWindow, MiscLinesOfAWithdrawalAnsweredNoGoBack) {
  addAccount("010203", "1111111-00", 1000, 40.0);
  addCashLine(df, "RENT", "E", 60.0, 1);
  run([&](TCBBankTranForm& w, Driver& d, GTestScript& script) {
    d.click("AddBitBtn");
    d.setChecked("WithdrawalRadio", true);
    d.setChecked("HasDetailsCheckBox", true);
    script.expectWindow<TCBCshTrnForm>([](TCBCshTrnForm& l, Driver& m) {
      EXPECT_TRUE(l.windowTitle().startsWith(u"Miscellaneous transaction details (withdrawal)"));
      m.click("DepositBitBtn");
      m.click("ExitBitBtn");
    });
    script.expectMessage({.text = "Overdraft not permitted...proceed anyway?",
                          .answer = ui::Answer::No,
                          .beep = true});
    d.click("MiscBitBtn");
    // A plain withdrawal stays open after No; this one is given up and the window goes back to
    // browsing.
    EXPECT_TRUE(w.editState().browsing());
  });
  EXPECT_TRUE(bankRows().isEmpty());
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 40.0);
  // Both links are back at 0-0-0 and HASBNKACCT is 0. TRANNUM becomes 0 too, not the 1 the line
  // was stored with.
  EXPECT_EQ(rows("CBActTr", {"BNKTRNLNK", "BNKLINKNO", "HASBNKACCT", "TRANNUM"}),
            QStringList{"0-0-0|0-0-0|0|0"})
      << "no line stays with a transaction that was not saved";
}

// Removing a line in the details window must change the stored transaction and the balance along
// with it, not just the total on that form: without the 200 line, 500 becomes 300 and the balance
// 600 becomes 400.
TEST_F(RegisterWindow, ViewDetailsTakesALineOutAndShowsTheTransactionFollowing) {
  addAccount("010203", "1111111-00", 1000, 600.0, "Takings account");
  addTran(7, "DEP", 500.0, {{"CSHACCDET", 1}, {"SOURCE", "DETAILS"}, {"REASON", "Banking"}});
  // The two lines add up to the 500 of the transaction above and both carry its link.
  for (const double amount : {300.0, 200.0})
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", "SALES"},
                          {"TRANTYPE", "I"},
                          {"AMOUNT", amount},
                          {"REASON", "CSH"},
                          {"BNKTRNLNK", "010203-1111111-00-7-1"},
                          {"BNKLINKNO", "010203-1111111-00-7"},
                          {"HASBNKACCT", 1},
                          {"TRANNUM", 7},
                          {"TRANDATE", kDay}});
  run([&](TCBBankTranForm&, Driver& d, GTestScript& script) {
    EXPECT_EQ(d.text("AmountEdit"), "500.00");
    script.expectWindow<TDepositDetailsForm>([](TDepositDetailsForm& l, Driver& m) {
      EXPECT_EQ(l.windowTitle(), "Details for : Takings account Transaction no : 7");
      EXPECT_EQ(m.text("TotalLabel"), "500.00");
      m.click("DBNavigator1Last");
      m.click("RemoveBitBtn");
      EXPECT_EQ(m.text("TotalLabel"), "300.00");
      m.click("ExitBitBtn");
    });
    d.click("DetailsBitBtn");
    EXPECT_EQ(d.text("AmountEdit"), "300.00");
  });
  EXPECT_EQ(bankRows(), QStringList{kRegLinkA + "|DEP|7|300|Banking"});
  EXPECT_DOUBLE_EQ(account(kRegLinkA, "CURRBAL").toDouble(), 400.0);
}

}  // namespace
}  // namespace cashbook
