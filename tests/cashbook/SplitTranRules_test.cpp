/*
 * Runs the split transaction rules against a test data folder and reads the tables back to see
 * what was written. Cash lines are stored as rows, taken into a bank transaction by takeCashLine,
 * then saved, edited or removed through the rules, which work out the transaction's amount and the
 * account balance from the lines. The fixture's one bank account starts at 1000.00, and the
 * expected balances are counted from there. A line belongs to a transaction through the keys
 * stored in it, so lines must be taken before a new transaction is saved. Refusals are checked by
 * their code and by comparing the tables.
 */
#include "cashbook/SplitTranRules.h"

#include <gtest/gtest.h>

#include "cashbook/CashLineRules.h"
#include "data/connection.h"
#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;

// Account key with the company number in front. The transaction keys below start at the bank code
// instead, as in 010203-1111111-00-7, so the two kinds cannot be swapped.
const QString kSplitBank = QStringLiteral("1-010203-1111111-00");
const QDate kSplitDay(2024, 6, 3);

// Deposit 7 (or withdrawal) on account 010203-1111111-00 of company 1.
class SplitTranRules : public ::testing::Test {
 protected:
  // Last reference 6 makes a saved deposit 7 move LASTREFNO. Both income and expense accounts are
  // needed because a line edited onto another account takes its sign from that account's type.
  SplitTranRules() {
    conn.setHideDeleted(true);
    conn.connect();
    df.addRow("CBBnkAct", {{"COYCODE", "1"},
                           {"BANKCODE", "010203"},
                           {"ACCTNO", "1111111-00"},
                           {"BANKLINK", kSplitBank},
                           {"LASTREFNO", 6},
                           {"CURRBAL", 1000.0}});
    testing::addLedgerAccount(df, "1", "SALES", "INC");
    testing::addLedgerAccount(df, "1", "FEES", "INC");
    testing::addLedgerAccount(df, "1", "RENT", "EXP");
  }
  // A line of company 1; `tran` > 0: already a line of split transaction `tran`.
  uint32_t addSplitLine(const char* acct, const char* type, double amount, int tran = 0,
                        testsupport::FieldValues more = {}) {
    // Transaction 7 gives 010203-1111111-00-7 for BNKLINKNO and the same with -1 added for
    // BNKTRNLNK. A loose line has 0-0-0 in both, which is also what a removal is expected to
    // restore.
    const QString link = tran > 0 ? QStringLiteral("010203-1111111-00-%1").arg(tran)
                                  : QStringLiteral("0-0-0");
    testsupport::FieldValues f = {
        {"COYCODE", "1"},           {"ACCTCODE", acct},
        {"TRANTYPE", type},         {"AMOUNT", amount},
        {"REASON", "CSH"},          {"DESC", QString::fromLatin1(acct)},
        {"TRANDATE", kSplitDay},    {"BNKLINKNO", link},
        {"HASBNKACCT", tran > 0},   {"TRANNUM", tran > 0 ? tran : 3},
        {"REF", tran > 0 ? QString::number(tran) : QStringLiteral("3")},
        {"BNKTRNLNK", tran > 0 ? link + QStringLiteral("-1") : link}};
    // Extra fields go after the defaults, so that a field named twice ends with the later value:
    // the receipt tests pass REASON PAY over CSH and read PAY back.
    f.insert(f.end(), more.begin(), more.end());
    // The record number returned is how the rules are told which line to take, edit or remove.
    return df.addRow("CBActTr", f);
  }
  // A saved split transaction `tran` of `amount` (signed).
  uint32_t addSplitTran(int tran, double amount, bool reconciled = false) {
    // Adds the transaction row alone: a positive amount becomes DEP, anything else WD, and CURRBAL
    // stays at 1000. The lines are added separately, and their signed sum has to equal `amount`
    // for the totals expected after an edit to hold.
    return df.addRow("CBBnkTr", {{"COYCODE", 1},
                                 {"LINKCODE", "0"},
                                 {"BANKCODE", "010203"},
                                 {"BANKACCT", "1111111-00"},
                                 {"BANKLINK", kSplitBank},
                                 {"BNKTRNLNK", QStringLiteral("010203-1111111-00-%1").arg(tran)},
                                 {"TRANTYPE", amount > 0 ? "DEP" : "WD"},
                                 {"TRANNUM", tran},
                                 {"AMOUNT", amount},
                                 {"CSHACCDET", 1},
                                 {"SOURCE", "DETAILS"},
                                 {"RECONCILED", reconciled ? 1 : 0}});
  }
  // Takes one loose line into transaction `tran`, saved or not. `total` is the signed amount
  // before this line: 0 for the first line of a new deposit, 40 for the one after a line of 40,
  // -80 for a saved withdrawal of 80.
  CashLineTaken takeInto(int tran, BankTranType type, double total, uint32_t line) {
    CashLineTake t;
    t.coyCode = 1;
    t.type = type;
    t.total = total;
    t.tranNum = tran;
    t.bankAcct = QStringLiteral("1111111-00");
    t.bankLink = QStringLiteral("010203-1111111-00-%1").arg(tran);
    t.tranLink = t.bankLink + QStringLiteral("-1");
    return takeCashLine(conn, t, line);
  }
  // No amount and no lines are set here, so a save has to find the lines through the tables. `ref`
  // 0 is passed for saved transactions, which are named by record number instead.
  static SplitTranValues splitValues(BankTranType type, qint64 ref) {
    SplitTranValues v;
    v.coyCode = 1;
    v.bankCode = QStringLiteral("010203");
    v.acctNo = QStringLiteral("1111111-00");
    v.type = type;
    v.refNo = ref;
    v.date = kSplitDay;
    v.narrative = QStringLiteral("Banking");
    return v;
  }
  // The narrative differs from the DESC that addSplitLine stores, so a refused edit that still
  // wrote the line would show up in splitState.
  static SplitLineValues lineValues(const char* acct, double amount) {
    SplitLineValues v;
    v.coyCode = 1;
    v.acctCode = QString::fromLatin1(acct);
    v.date = kSplitDay;
    v.narrative = QStringLiteral("Changed");
    v.amount = amount;
    return v;
  }
  static double splitBalance() {
    return findRow("CBBnkAct", "BANKLINK", kSplitBank)->at("CURRBAL").toDouble();
  }
  // A missing transaction gives an invalid QVariant, so the test reports a failed comparison
  // instead of reading a row that is not there.
  static QVariant tranAmount(int tran) {
    const auto r = findRow("CBBnkTr", "TRANNUM", tran);
    return r ? r->at("AMOUNT") : QVariant();
  }
  // Picks fields that a save, an edit or a removal can change in four tables. Equal lists before
  // and after a call show that amounts, links, narratives, the balance and the last reference were
  // left alone.
  static QStringList splitState() {
    return rows("CBBnkTr", {"TRANNUM", "AMOUNT", "CSHACCDET"}) +
           rows("CBActTr", {"ACCTCODE", "AMOUNT", "BNKTRNLNK", "DESC", "REASON"}) +
           rows("CBBnkAct", {"CURRBAL", "LASTREFNO"}) +
           rows("Tranjou", {"REF", "BNKTRNLNK", "DEPOSITED"});
  }

  // Declared before `conn`, so the folder exists before the connection is made and outlives it at
  // the end of the test.
  testsupport::DataFolder df;
  data::Connection conn;
};

// The amount is never passed in: 40 + 60 from the two lines must give a deposit of 100 and a
// balance of 1100.
TEST_F(SplitTranRules, DepositOfMiscLinesIsTheirSumAndLinksThemAll) {
  const uint32_t a = addSplitLine("SALES", "I", 40.0);
  const uint32_t b = addSplitLine("FEES", "I", 60.0);
  // Both lines exist but neither has been taken, so loose lines must not be swept into the
  // deposit. Record number 0 asks for a new transaction.
  EXPECT_EQ(saveSplitTran(conn, splitValues(BankTranType::kDeposit, 7), 0).refusal,
            SplitRefusal::kNoLines);
  ASSERT_EQ(takeInto(7, BankTranType::kDeposit, 0, a).refusal, CashLineRefusal::kNone);
  // The total is now 40, which the first line has already brought into the unsaved deposit.
  ASSERT_EQ(takeInto(7, BankTranType::kDeposit, 40, b).refusal, CashLineRefusal::kNone);
  const SplitOutcome out = saveSplitTran(conn, splitValues(BankTranType::kDeposit, 7), 0);
  ASSERT_EQ(out.refusal, SplitRefusal::kNone);
  const auto row = findRow("CBBnkTr", "TRANNUM", 7);
  ASSERT_TRUE(row);
  // The narrative is expected in REASON while PURPOSE stays empty, and FULLLINK ends in 0 where
  // BNKTRNLNK ends in the reference number.
  const std::pair<const char*, QVariant> expected[] = {
      {"AMOUNT", 100.0},       {"TRANTYPE", "DEP"},      {"CSHACCDET", 1},
      {"SOURCE", "DETAILS"},    {"PURPOSE", ""},          {"FULLCODE", "0-"},
      {"BANKLINK", kSplitBank}, {"REASON", "Banking"},    {"RECONCILED", 0},
      {"LINKCODE", "0"},        {"BANKACCT", "1111111-00"},
      {"BNKTRNLNK", "010203-1111111-00-7"},
      {"FULLLINK", "010203-1111111-00-0"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(row->at(field), value) << field;
  EXPECT_DOUBLE_EQ(splitBalance(), 1100.0);
  EXPECT_EQ(findRow("CBBnkAct", "BANKLINK", kSplitBank)->at("LASTREFNO"), 7);
  EXPECT_EQ(rows("CBActTr", {"BNKTRNLNK"}),
            QStringList({"010203-1111111-00-7-1", "010203-1111111-00-7-1"}));
  // The same reference a second time, still as a new transaction, is refused although its lines
  // are there.
  EXPECT_EQ(saveSplitTran(conn, splitValues(BankTranType::kDeposit, 7), 0).refusal,
            SplitRefusal::kDuplicateRef);
}

// Expense lines count against the amount and income lines for it, also inside a withdrawal, and
// the balance moves by the difference rather than by the whole amount.
TEST_F(SplitTranRules, EditedSplitWithdrawalMovesByTheLinesTakenAndTheBalanceWithIt) {
  // Two withdrawals of 80, each of one expense line; an expense line of 20 taken into the first,
  // an income line of 20 into the second.
  const uint32_t first = addSplitTran(8, -80.0);
  addSplitLine("RENT", "E", 80.0, 8);
  const uint32_t second = addSplitTran(9, -80.0);
  addSplitLine("RENT", "E", 80.0, 9);
  struct Case {
    int tran;
    uint32_t recno;
    const char* acct;
    const char* type;
    double amount;
    double balance;
  };
  // The cases share one account and must run in this order. The first goes from -80 to -100 and
  // takes the balance from 1000 to 980; the second goes from -80 to -60 and brings it back to
  // 1000.
  for (const Case& c : {Case{8, first, "RENT", "E", -100.0, 980.0},
                        Case{9, second, "SALES", "I", -60.0, 1000.0}}) {
    SCOPED_TRACE(c.acct);
    const uint32_t line = addSplitLine(c.acct, c.type, 20.0);
    ASSERT_EQ(takeInto(c.tran, BankTranType::kWithdrawal, -80.0, line).refusal,
              CashLineRefusal::kNone);
    // Reference 0 must not renumber the transaction either: the checks below still find it under
    // its old TRANNUM.
    SplitTranValues v = splitValues(BankTranType::kDeposit, 0);  // a saved one keeps its type
    ASSERT_EQ(saveSplitTran(conn, v, c.recno).refusal, SplitRefusal::kNone);
    EXPECT_EQ(tranAmount(c.tran), c.amount);
    EXPECT_EQ(findRow("CBBnkTr", "TRANNUM", c.tran)->at("TRANTYPE"), "WD");
    EXPECT_DOUBLE_EQ(splitBalance(), c.balance);
  }
}

// Starts from 300 + 200 = 500. Taking out the 200 leaves a deposit of 300 and a balance of 800;
// taking out the 300 leaves no lines, so the transaction goes and the balance drops to 500.
TEST_F(SplitTranRules, RemovingLinesMovesTheTransactionAndDeletesItWithTheLast) {
  addSplitTran(7, 500.0);
  const uint32_t big = addSplitLine("SALES", "I", 300.0, 7);
  const uint32_t small = addSplitLine("SALES", "I", 200.0, 7);
  const QString link = QStringLiteral("010203-1111111-00-7");
  SplitOutcome out = removeSplitLine(conn, 1, link, small);
  ASSERT_EQ(out.refusal, SplitRefusal::kNone);
  EXPECT_FALSE(out.deleted);
  EXPECT_EQ(tranAmount(7), 300.0);
  EXPECT_DOUBLE_EQ(splitBalance(), 800.0);
  // The cash line itself survives its removal from the transaction, so it can still be found by
  // its amount.
  const auto back = findRow("CBActTr", "AMOUNT", 200.0);
  // A removed line ends with TRANNUM and REF at 0, not at the 3 that addSplitLine gives a line
  // never banked.
  const std::pair<const char*, QVariant> unbanked[] = {{"BNKTRNLNK", "0-0-0"},
                                                       {"BNKLINKNO", "0-0-0"},
                                                       {"HASBNKACCT", 0},
                                                       {"TRANNUM", 0},
                                                       {"REF", "0"}};
  for (const auto& [field, value] : unbanked) EXPECT_EQ(back->at(field), value) << field;
  // The line no longer carries the transaction's key, so a repeated removal finds nothing and
  // cannot move the balance twice.
  EXPECT_EQ(removeSplitLine(conn, 1, link, small).refusal, SplitRefusal::kNotFound);

  out = removeSplitLine(conn, 1, link, big);
  ASSERT_EQ(out.refusal, SplitRefusal::kNone);
  EXPECT_TRUE(out.deleted);
  EXPECT_FALSE(findRow("CBBnkTr", "TRANNUM", 7));
  EXPECT_DOUBLE_EQ(splitBalance(), 500.0) << "the whole deposit taken back out";
}

// The deposit is 100 - 20 = 80. Without the expense it becomes 100, and the balance gains the same
// 20.
TEST_F(SplitTranRules, AnExpenseLineRemovedFromADepositRaisesIt) {
  addSplitTran(7, 80.0);
  addSplitLine("SALES", "I", 100.0, 7);
  const uint32_t expense = addSplitLine("RENT", "E", 20.0, 7);
  ASSERT_EQ(removeSplitLine(conn, 1, QStringLiteral("010203-1111111-00-7"), expense).refusal,
            SplitRefusal::kNone);
  EXPECT_EQ(tranAmount(7), 100.0);
  EXPECT_DOUBLE_EQ(splitBalance(), 1020.0);
}

TEST_F(SplitTranRules, RemovingAReceiptPutsItBackAmongTheUndeposited) {
  addSplitTran(7, 150.0);
  addSplitLine("SALES", "I", 100.0, 7);
  // SRCHCODE holds the same text as REF of the journal row added below, which ties the cash line
  // to its receipt.
  const uint32_t receipt = addSplitLine("SALES", "I", 50.0, 7,
                                        {{"CLIENTCODE", "C1"},
                                         {"REASON", "PAY"},
                                         {"SRCHCODE", "C1-SALES-7-4"}});
  df.addRow("Tranjou", {{"COYCODE", "1"},
                        {"REF", "C1-SALES-7-4"},
                        {"BNKTRNLNK", "010203-1111111-00-7-1"},
                        {"BANKLINK", kSplitBank},
                        {"DEPOSITED", 1}});
  ASSERT_EQ(removeSplitLine(conn, 1, QStringLiteral("010203-1111111-00-7"), receipt).refusal,
            SplitRefusal::kNone);
  // The journal row must be reset together with the cash line; otherwise the receipt would still
  // count as deposited in a transaction it has left.
  const auto journal = findRow("Tranjou", "REF", "C1-SALES-7-4");
  EXPECT_EQ(journal->at("BNKTRNLNK"), "0-0-0");
  EXPECT_EQ(journal->at("BANKLINK"), "0-0-0");
  EXPECT_EQ(journal->at("DEPOSITED"), 0);
  const auto line = findRow("CBActTr", "CLIENTCODE", "C1");
  // The tie to the journal and the PAY reason have to survive, so the line stays recognisable as a
  // receipt.
  EXPECT_EQ(line->at("SRCHCODE"), "C1-SALES-7-4");
  EXPECT_EQ(line->at("REASON"), "PAY");
  EXPECT_EQ(line->at("BNKTRNLNK"), "0-0-0");
  EXPECT_EQ(tranAmount(7), 100.0);
}

// Each refused call is set up to fail for one reason, and one comparison at the end covers them
// all. Withdrawal 8 is -1400 + 1100 - 5 = -305, and deposit 7 is 30 - 10 = 20.
TEST_F(SplitTranRules, RefusalsAndUnansweredQuestionsWriteNothing) {
  // Withdrawal 8: no overdraft, and 1000 in the account.
  addSplitTran(8, -305.0);
  addSplitLine("RENT", "E", 1400.0, 8);
  const uint32_t refund = addSplitLine("SALES", "I", 1100.0, 8);
  const uint32_t rent = addSplitLine("RENT", "E", 5.0, 8);
  addSplitTran(9, -50.0, true);
  const uint32_t reconciled = addSplitLine("RENT", "E", 50.0, 9);
  addSplitTran(7, 20.0);
  const uint32_t receipt =
      addSplitLine("SALES", "I", 30.0, 7, {{"REASON", "PAY"}, {"CLIENTCODE", "C1"}});
  const uint32_t locked = addSplitLine("RENT", "E", 10.0, 7, {{"GSTCALC", 1}});
  const QString w8 = QStringLiteral("010203-1111111-00-8");
  const QString w9 = QStringLiteral("010203-1111111-00-9");
  const QString d7 = QStringLiteral("010203-1111111-00-7");
  const QStringList before = splitState();

  EXPECT_EQ(removeSplitLine(conn, 1, w9, reconciled).refusal, SplitRefusal::kReconciled);
  EXPECT_EQ(saveSplitLine(conn, w9, lineValues("RENT", 60.0), reconciled).refusal,
            SplitRefusal::kReconciled);
  EXPECT_EQ(saveSplitLine(conn, w9, lineValues("SALES", 50.0), reconciled).refusal,
            SplitRefusal::kReconciled)
      << "an expense turned income changes the amount";
  // Record number 2 is withdrawal 9, the second transaction added above. Adding another one before
  // it would make this call test the wrong row.
  EXPECT_EQ(saveSplitTran(conn, splitValues(BankTranType::kWithdrawal, 0), 2).refusal,
            SplitRefusal::kReconciled);
  // Without the income of 1100 the withdrawal grows from 305 to 1405, and the balance would be
  // 1000 - 1100 = -100.
  EXPECT_EQ(removeSplitLine(conn, 1, w8, refund).refusal, SplitRefusal::kOverdraftNotPermitted);
  // Raising the 5 to 1500 takes another 1495 from the account, which would leave -495.
  SplitLineValues more = lineValues("RENT", 1500.0);
  EXPECT_EQ(saveSplitLine(conn, w8, more, rent).refusal, SplitRefusal::kOverdraftNotPermitted);
  EXPECT_EQ(removeSplitLine(conn, 1, d7, rent).refusal, SplitRefusal::kNotFound)
      << "a line of another transaction";
  EXPECT_EQ(saveSplitLine(conn, w8, lineValues("RENT", 0.0), rent).refusal,
            SplitRefusal::kNoAmount);
  EXPECT_EQ(saveSplitLine(conn, w8, lineValues("NOSUCH", 5.0), rent).refusal,
            SplitRefusal::kNoAccountCode);
  // As income of 500 the line turns the sum into -1400 + 1100 + 500 = 200, which a withdrawal
  // cannot be.
  EXPECT_EQ(saveSplitLine(conn, w8, lineValues("SALES", 500.0), rent).refusal,
            SplitRefusal::kPositive);
  // A receipt's amount is fixed, even for a difference of 1; its account may change, as the line
  // editor test shows.
  EXPECT_EQ(saveSplitLine(conn, d7, lineValues("SALES", 31.0), receipt).refusal,
            SplitRefusal::kReceipt);
  // The amount stays at 10 and the account alone changes, which is enough for a line with GSTCALC
  // set to be refused.
  EXPECT_EQ(saveSplitLine(conn, d7, lineValues("FEES", 10.0), locked).refusal,
            SplitRefusal::kGstLocked);
  EXPECT_EQ(removeSplitLine(conn, 1, d7, receipt).refusal, SplitRefusal::kNegative)
      << "the expense line left would make the deposit negative";
  EXPECT_EQ(splitState(), before);

  // Answered: the account goes overdrawn.
  ASSERT_EQ(saveSplitLine(conn, w8, more, rent, {.overdraft = true}).refusal,
            SplitRefusal::kNone);
  EXPECT_EQ(tranAmount(8), -1800.0);
  EXPECT_DOUBLE_EQ(splitBalance(), -495.0);
}

// Covers the edits that must get through: a narrative on a reconciled line, another account on a
// receipt, and a narrative on a line with GSTCALC set.
TEST_F(SplitTranRules, LineEditorKeepsReasonLockAndReconciledAmount) {
  addSplitTran(9, -50.0, true);
  const uint32_t reconciled = addSplitLine("RENT", "E", 50.0, 9);
  addSplitTran(7, 130.0);
  const uint32_t receipt = addSplitLine("SALES", "I", 30.0, 7,
                                        {{"REASON", "PAY"}, {"CLIENTCODE", "C1"}});
  const uint32_t locked = addSplitLine("SALES", "I", 100.0, 7,
                                       {{"GSTCALC", 1}, {"GSTAMT", 13.04}, {"HASGST", 1}});
  const QString d7 = QStringLiteral("010203-1111111-00-7");

  SplitOutcome out = saveSplitLine(conn, QStringLiteral("010203-1111111-00-9"),
                                   lineValues("RENT", 50.0), reconciled);
  ASSERT_EQ(out.refusal, SplitRefusal::kNone);
  EXPECT_FALSE(out.valueChanged) << "a narrative-only edit leaves the amount";
  EXPECT_EQ(findRow("CBActTr", "TRANNUM", 9)->at("DESC"), "Changed");

  out = saveSplitLine(conn, d7, lineValues("FEES", 30.0), receipt);
  ASSERT_EQ(out.refusal, SplitRefusal::kNone);
  const auto r = findRow("CBActTr", "CLIENTCODE", "C1");
  EXPECT_EQ(r->at("REASON"), "PAY");
  EXPECT_EQ(r->at("ACCTCODE"), "FEES");

  SplitLineValues v = lineValues("FEES", 100.0);
  EXPECT_EQ(saveSplitLine(conn, d7, v, locked).refusal, SplitRefusal::kGstLocked);
  // Back on its own account with the amount unchanged, the locked line accepts a new narrative.
  // The text is unique so that the lookup below finds this row.
  v.acctCode = QStringLiteral("SALES");
  v.narrative = QStringLiteral("Only this");
  ASSERT_EQ(saveSplitLine(conn, d7, v, locked).refusal, SplitRefusal::kNone);
  const auto l = findRow("CBActTr", "DESC", "Only this");
  EXPECT_EQ(l->at("GSTCALC"), 1);
  // The GST figures have to be kept as stored, not worked out again or cleared by the save.
  EXPECT_EQ(l->at("GSTAMT"), 13.04);
  EXPECT_EQ(l->at("HASGST"), 1);
  // None of the accepted edits changed an amount, so 30 + 100 still makes 130 and the balance has
  // not moved.
  EXPECT_EQ(tranAmount(7), 130.0);
  EXPECT_DOUBLE_EQ(splitBalance(), 1000.0);
}

// Taking a line marks it at once, before any transaction row exists. If the transaction is then
// given up, the lines have to be released by record number or they would stay tied to a deposit
// that was never made.
TEST_F(SplitTranRules, LinesOfATransactionNotSavedAreGivenBack) {
  const uint32_t a = addSplitLine("SALES", "I", 40.0);
  ASSERT_EQ(takeInto(7, BankTranType::kDeposit, 0, a).refusal, CashLineRefusal::kNone);
  releaseSplitLines(conn, 1, {a});
  const auto line = findRow("CBActTr", "ACCTCODE", "SALES");
  EXPECT_EQ(line->at("BNKTRNLNK"), "0-0-0");
  EXPECT_EQ(line->at("BNKLINKNO"), "0-0-0");
  EXPECT_EQ(line->at("HASBNKACCT"), 0);
  EXPECT_EQ(line->at("TRANNUM"), 0);
}

}  // namespace
}  // namespace cashbook
