/*
 * Checks how a posted receipt is put into the bank. Each test first posts one receipt with
 * postReceipt and keeps its record number, since banking finds the receipt by that number and its
 * company. bankReceipt then makes a deposit of its own: it takes the account's next number, raises
 * the balance, adds a bank transaction and marks the receipt and its cash line. depositReceipt
 * only marks receipt and line with the links of a deposit the caller is already entering. Results
 * are read back from the tables, and refusals and failures are held against a snapshot taken
 * beforehand.
 */
#include "debtors/ReceiptBanking.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "debtors/ReceiptPosting.h"
#include "debtors/receipts_fixture.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace debtors {
namespace {

using testsupport::rowCount;
using testsupport::rows;

// The invoices, ledgers and accounts are written as another program would: headers without lines,
// debtor rows and ledgers with settlements of their own, balances without an opening balance.
const testsupport::BooksFamilies kRowsByHand{
    .lines = false, .numbers = false, .settlements = false, .ledgers = false, .banks = false};

class ReceiptBankingTest : public ::testing::Test {
 protected:
  ReceiptBankingTest() {
    receiptstest::addReceiptsData(df);
    addBankAccount("0102", "555001", 9, 250.0);
    // The second account starts at zero and shows that an account not chosen keeps its number and
    // balance.
    addBankAccount("0102", "555002", 0, 0.0);
    conn.connect();
  }
  void addBankAccount(const char* bank, const char* acct, int lastRef, double balance) {
    // BANKLINK is company, bank and account joined by hyphens, as in 3-0102-555001, and banking
    // copies it to the receipt.
    df.addRow("CBBnkAct", {{"COYCODE", "3"},
                           {"BANKCODE", bank},
                           {"ACCTNO", acct},
                           {"BANKLINK", QStringLiteral("3-%1-%2").arg(bank, acct)},
                           {"DESC", "Cheque account"},
                           {"LASTREFNO", lastRef},
                           {"CURRBAL", balance}});
  }
  // Receipt 12 of RIMU: 80.50 by debit card on invoice 7731, with its cash line.
  uint32_t postDcReceipt() {
    NewReceipt r;
    r.coyCode = 3;
    r.writer = Writer::kReceiptsWindow;
    r.cliCode = QStringLiteral("RIMU");
    r.invoiceNo = QStringLiteral("7731");
    r.acctCode = QStringLiteral("420");
    r.payDate = QDate(2027, 3, 4);
    r.amount = 80.50;
    r.tax = 10.50;
    r.payMethod = payMethodPosition(QStringLiteral("DC"));
    r.narrative = QStringLiteral("Payment for  Spouting repairs");
    const ReceiptOutcome out = postReceipt(conn, r);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns the record number.
    EXPECT_EQ(out.refusal, ReceiptRefusal::kNone);
    EXPECT_EQ(out.ref, QStringLiteral("RIMU-420-7731-12"));
    return out.recno;
  }
  ReceiptDeposit deposit(uint32_t recno, const char* acct = "555001") const {
    return {3, recno, QStringLiteral("0102"), QString::fromLatin1(acct),
            QStringLiteral("DC Payment for invoice 7731 (card)")};
  }
  // Holds what banking may change in accounts, receipts and cash lines, plus the count of bank
  // transactions, so equal snapshots mean that none of these moved.
  static QStringList state() {
    return rows("CBBnkAct", {"ACCTNO", "LASTREFNO", "CURRBAL"}) +
           rows("Tranjou", {"BANKLINK", "BNKTRNLNK", "DEPOSITED"}) +
           rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "BANKACCT", "REF"}) +
           QStringList{QString::number(rowCount("CBBnkTr"))};
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ReceiptBankingTest, BanksTheReceiptItsLineAndTheAccountInOneDeposit) {
  const uint32_t recno = postDcReceipt();
  const BankingOutcome out = bankReceipt(conn, deposit(recno));
  ASSERT_EQ(out.refusal, BankingRefusal::kNone);
  // The account's LASTREFNO was 9, so the deposit is number 10.
  EXPECT_EQ(out.tranNum, 10);

  // 250 + 80.50 = 330.50, and the number used is stored as the new LASTREFNO.
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "LASTREFNO", "CURRBAL"}),
            (QStringList{"555001|10|330.5", "555002|0|0"}));
  EXPECT_EQ(rows("Tranjou", {"BANKLINK", "BNKTRNLNK", "DEPOSITED"}),
            (QStringList{"3-0102-555001|0102-555001-10-3|1"}));
  // REF takes the deposit's number 10 while TRANNUM keeps the receipt's own 12. BNKTRNLNK ends in
  // -3 on the receipt and the line but not on the bank transaction.
  EXPECT_EQ(rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "BANKACCT", "REF", "TRANNUM"}),
            (QStringList{"0102-555001-10|0102-555001-10-3|1|555001|10|12"}));
  EXPECT_EQ(rows("CBBnkTr", {"BANKCODE", "COYCODE", "BRANCH", "BANKACCT", "LINKCODE", "TRANTYPE",
                             "AMOUNT", "CSHACCDET", "FULLCODE", "BANKLINK", "BNKTRNLNK", "PURPOSE",
                             "FULLLINK", "TRANNUM", "TRANDATE", "REASON", "CONFIRMED", "RECONCILED",
                             "SOURCE"}),
            (QStringList{"0102|3|1|555001|0|DEP|80.5|1||3-0102-555001|0102-555001-10||"
                         "0102-555001-0|10|2027-03-04|DC Payment for invoice 7731 (card)|0|0|"
                         "DETAILS"}));
  EXPECT_EQ(bankReceipt(conn, deposit(recno)).refusal, BankingRefusal::kDeposited)
      << "a banked receipt is not banked twice";
  EXPECT_EQ(rowCount("CBBnkTr"), 1);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

TEST_F(ReceiptBankingTest, NumbersFromTheChosenAccountPassingOverNumbersInUse) {
  const uint32_t recno = postDcReceipt();
  // 555002 has a blank counter: its first deposit is 1, unless a transaction carries 1 already.
  df.addRow("CBBnkTr", {{"COYCODE", 3},
                        {"BANKCODE", "0102"},
                        {"BANKACCT", "555002"},
                        {"BANKLINK", "3-0102-555002"},
                        {"TRANNUM", 1},
                        {"AMOUNT", 5.0}});
  testsupport::updateRows("CBBnkAct", "ACCTNO", "555002", {{"LASTREFNO", QVariant()}});
  const BankingOutcome out = bankReceipt(conn, deposit(recno, "555002"));
  ASSERT_EQ(out.refusal, BankingRefusal::kNone);
  // The blank counter counts as 0, so 1 comes up first and is found in use. The row using it has
  // no BNKTRNLNK, so a search by that field alone would miss the clash.
  EXPECT_EQ(out.tranNum, 2);
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "LASTREFNO", "CURRBAL"}),
            (QStringList{"555001|9|250", "555002|2|80.5"}));
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "BNKTRNLNK"}),
            (QStringList{"1|", "2|0102-555002-2"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

TEST_F(ReceiptBankingTest, AReceiptWithoutACashLineIsBankedAndNoLineChanges) {
  const uint32_t recno = postDcReceipt();
  // The line is matched to the receipt through SRCHCODE, which equals the receipt's REF. Ending it
  // in 99 leaves the receipt with no line of its own.
  testsupport::updateRows("CBActTr", "SRCHCODE", "RIMU-420-7731-12",
                          {{"SRCHCODE", "RIMU-420-7731-99"}});
  const QStringList lines = rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "REF"});
  ASSERT_EQ(bankReceipt(conn, deposit(recno)).refusal, BankingRefusal::kNone);
  EXPECT_EQ(rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "REF"}), lines);
  EXPECT_EQ(rows("Tranjou", {"DEPOSITED"}), QStringList{"1"});
  EXPECT_EQ(rows("CBBnkTr", {"LINKCODE", "FULLLINK", "AMOUNT"}),
            QStringList{"0|0102-555001-0|80.5"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

TEST_F(ReceiptBankingTest, RefusalsWriteNothing) {
  const uint32_t recno = postDcReceipt();
  struct Case {
    const char* what;
    ReceiptDeposit d;
    BankingRefusal refusal;
  };
  // The record exists but belongs to company 3, and the answer is the same kNotFound as for a
  // record number that is not there.
  ReceiptDeposit otherCoy = deposit(recno);
  otherCoy.coyCode = 4;
  ReceiptDeposit noAcct = deposit(recno, "999999");
  ReceiptDeposit blank = deposit(recno, "");
  const Case cases[] = {{"another company's receipt", otherCoy, BankingRefusal::kNotFound},
                        {"no such receipt", deposit(recno + 50), BankingRefusal::kNotFound},
                        {"no such account", noAcct, BankingRefusal::kNoAccount},
                        {"no account chosen", blank, BankingRefusal::kNoAccount}};
  const QStringList before = state();
  for (const Case& c : cases) {
    EXPECT_EQ(bankReceipt(conn, c.d).refusal, c.refusal) << c.what;
    EXPECT_EQ(state(), before) << c.what;
  }
  // state() does not read PAYMETHOD, so the snapshot taken before this change still serves.
  testsupport::updateRows("Tranjou", "REF", "RIMU-420-7731-12", {{"PAYMETHOD", "CRDD"}});
  EXPECT_EQ(bankReceipt(conn, deposit(recno)).refusal, BankingRefusal::kCreditRedemption);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

TEST_F(ReceiptBankingTest, AnAccountHeldByAnotherUserLeavesEverythingAsItWas) {
  const uint32_t recno = postDcReceipt();
  const QStringList before = state();
  data::Connection other;
  other.connect();
  // edit() locks the row until cancel(), and it takes a second connection for the lock to count as
  // another user's. Banking must change the number and balance on this row, so it cannot finish.
  data::Table held(other, QStringLiteral("CBBnkAct"), QStringLiteral("ACCTNO"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("555001")));
  held.edit();
  // A held row comes out as an exception and not as one of the refusals, so callers have to handle
  // both.
  EXPECT_THROW((void)bankReceipt(conn, deposit(recno)), data::Error);
  held.cancel();
  EXPECT_EQ(state(), before) << "no number used, no receipt marked";
  EXPECT_EQ(bankReceipt(conn, deposit(recno)).tranNum, 10) << "the number was not used up";
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// Into the deposit the register is entering: receipt and line marked, nothing else written.
TEST_F(ReceiptBankingTest, IntoARegistersDepositMarksReceiptAndLineOnly) {
  const uint32_t recno = postDcReceipt();
  // The caller supplies the links and the number 62, which is unrelated to the account's LASTREFNO
  // of 9. They are stored as given: BNKLINKNO becomes 3-0102-555001 here, where bankReceipt writes
  // 0102-555001-10.
  const ReceiptIntoDeposit d{3, recno, QStringLiteral("3-0102-555001"),
                             QStringLiteral("0102-555001-62-3"), QStringLiteral("62"),
                             QStringLiteral("555001")};
  const IntoDepositOutcome out = depositReceipt(conn, d);
  ASSERT_EQ(out.refusal, BankingRefusal::kNone);
  EXPECT_EQ(out.amount, 80.5);
  EXPECT_EQ(out.gst, 10.5);
  EXPECT_EQ(rows("Tranjou", {"BANKLINK", "BNKTRNLNK", "DEPOSITED"}),
            (QStringList{"3-0102-555001|0102-555001-62-3|1"}));
  EXPECT_EQ(rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "BANKACCT", "REF", "TRANNUM"}),
            (QStringList{"3-0102-555001|0102-555001-62-3|1|555001|62|12"}));
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "LASTREFNO", "CURRBAL"}),
            (QStringList{"555001|9|250", "555002|0|0"}));
  EXPECT_EQ(rowCount("CBBnkTr"), 0);

  // Taken after the successful deposit, so the second attempt must leave the marks of the first as
  // they are.
  const QStringList before = state();
  EXPECT_EQ(depositReceipt(conn, d).refusal, BankingRefusal::kDeposited);
  ReceiptIntoDeposit gone = d;
  gone.receipt = recno + 50;
  EXPECT_EQ(depositReceipt(conn, gone).refusal, BankingRefusal::kNotFound);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

}  // namespace
}  // namespace debtors
