/*
 * Runs the bank reconciliation functions against a data folder holding two accounts at one bank,
 * and reads the stored rows back afterwards. Toggling marks a transaction and its cheque header,
 * the figures are worked out from those marks, and finishing turns the marked amount into the new
 * opening balance. Refusals and a row held elsewhere are checked by comparing the marks and
 * figures before and after. The tests share one fixture, whose connection and folder are rebuilt
 * for each of them.
 */
#include "banking/CBBnkRec_post.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace banking {
namespace {

using testsupport::findRow;
using testsupport::rows;

// A fixed date, handed to the finish as an argument, so that REC_DATE can be compared exactly
// whatever day the tests run.
const QDate kToday{2025, 8, 1};
// The last member joins company, bank and account as 2-0305-880012. It must match the BANKLINK
// that addAccount and addTran build, or the functions find no rows.
const RecAccount kAccount{2, QStringLiteral("0305"), QStringLiteral("880012"),
                          QStringLiteral("2-0305-880012")};
const RecAccount kOtherAccount{2, QStringLiteral("0305"), QStringLiteral("880013"),
                               QStringLiteral("2-0305-880013")};
// Record numbers of the transactions in the fixture.
constexpr uint32_t kDeposit = 1, kCheque = 2, kFees = 3, kOldCheque = 4, kOtherCheque = 5;

// Two fixed decimals keep binary rounding out of the comparisons.
QString recMoney(const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); }

// Cheques are written as another program would: headers without lines, balances without an
// opening balance.
const testsupport::BooksFamilies kChequesByHand{.payments = false, .banks = false};

class RecPostTest : public ::testing::Test {
 protected:
  // The order of the addTran calls matters: the record number constants count on it. The fourth
  // row is already reconciled and the fifth belongs to the other account, which makes both of them
  // wrong targets for a toggle on kAccount.
  RecPostTest() {
    addAccount("880012", 640.0);
    addAccount("880013", 0.0);
    addTran("880012", 41, "DEP", 310.0, {2025, 7, 2});
    addTran("880012", 731, "CHQ", -95.25, {2025, 7, 3});
    addTran("880012", 42, "FEE", -7.5, {2025, 7, 5});
    addTran("880012", 700, "CHQ", -20.0, {2025, 6, 1}, 1);
    addTran("880013", 731, "CHQ", -12.0, {2025, 7, 3});
    addHeader("880012", 731);
    addHeader("880013", 731);
    conn.connect();
  }
  void addAccount(const char* acct, double openBal) {
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", acct},
                           {"BANKLINK", QStringLiteral("2-0305-") + acct},
                           {"OPENBAL", openBal}});
  }
  // Amounts carry their sign, money out being negative, so the figures are plain sums.
  void addTran(const char* acct, int number, const char* type, double amount, QDate date,
               int reconciled = 0) {
    df.addRow("CBBnkTr", {{"COYCODE", 2},
                          {"BANKCODE", "0305"},
                          {"BANKLINK", QStringLiteral("2-0305-") + acct},
                          {"TRANNUM", number},
                          {"TRANTYPE", type},
                          {"AMOUNT", amount},
                          {"TRANDATE", date},
                          {"RECONCILED", reconciled}});
  }
  // The key is number, account, company, as in 731-880012-2. Cheque 731 of each account therefore
  // has a header of its own.
  void addHeader(const char* acct, int number) {
    df.addRow("CBChhdr", {{"COYCODE", "2"},
                          {"BANKCODE", "0305"},
                          {"ACCTCODE", acct},
                          {"CHQBNKCOY", QStringLiteral("%1-%2-2").arg(number).arg(QLatin1String(acct))},
                          {"CHEQUENO", QString::number(number)},
                          {"TRANNUM", number}});
  }
  // Every mark and figure the reconciliation writes.
  static QStringList state() {
    return rows("CBBnkTr", {"BANKLINK", "TRANNUM", "CONFIRMED", "RECONCILED"}) +
           rows("CBChhdr", {"CHQBNKCOY", "CONFIRMED"}) +
           rows("CBBnkAct", {"ACCTNO", "OPENBAL", "PREVBAL", "RECAMOUNT", "REC_DATE", "RECOK"});
  }
  // Opening balance, presented amount and reconciled balance in one string, for example
  // 640.00/214.75/854.75.
  QString figures(const RecAccount& a = kAccount) {
    const RecFigures f = recFigures(conn, a);
    return recMoney(f.openBal) + u'/' + recMoney(f.recAmount) + u'/' + recMoney(f.recBalance());
  }
  // The call flips the mark; `presented` is the state expected afterwards, not a request. A failed
  // ASSERT leaves this helper but not the test that called it.
  void present(uint32_t recno, bool presented) {
    const PresentOutcome out = togglePresented(conn, kAccount, recno);
    ASSERT_EQ(out.refusal, RecRefusal::kNone);
    ASSERT_EQ(out.presented, presented);
  }

  // Declared before the connection so that it is built first and destroyed last; the connection is
  // gone before its folder is.
  testsupport::DataFolder df;
  data::Connection conn;
};

// The key must match a header, since the result is used without a test for a missing row.
QString chequeMark(const char* key) {
  return findRow("CBChhdr", "CHQBNKCOY", key)->at("CONFIRMED").toString();
}

TEST_F(RecPostTest, PresentingAndCancellingMoveTheFiguresAndTheChequeHeader) {
  EXPECT_EQ(figures(), "640.00/0.00/640.00");
  present(kDeposit, true);
  present(kCheque, true);
  // 310.00 - 95.25 = 214.75, and 640.00 + 214.75 = 854.75.
  EXPECT_EQ(figures(), "640.00/214.75/854.75");
  EXPECT_EQ(chequeMark("731-880012-2"), "1");
  // The other account's cheque of the same number at the same bank stays as it was.
  EXPECT_EQ(chequeMark("731-880013-2"), "0");

  // A second toggle of the same record takes the mark off, and the outcome still gives the signed
  // amount. Only the deposit then counts: 640.00 + 310.00 = 950.00.
  const PresentOutcome out = togglePresented(conn, kAccount, kCheque);
  EXPECT_FALSE(out.presented);
  EXPECT_DOUBLE_EQ(out.amount, -95.25);
  EXPECT_EQ(figures(), "640.00/310.00/950.00");
  EXPECT_EQ(chequeMark("731-880012-2"), "0");
  present(kCheque, true);
  EXPECT_EQ(figures(), "640.00/214.75/854.75");
  EXPECT_EQ(chequeMark("731-880012-2"), "1");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

TEST_F(RecPostTest, OnlyTheAccountsUnreconciledTransactionsAreToggled) {
  const QStringList before = state();
  // In turn: a cheque reconciled earlier, a cheque of the other account, record zero, and a number
  // beyond the five rows.
  for (uint32_t recno : {kOldCheque, kOtherCheque, 0u, 99u}) {
    SCOPED_TRACE(recno);
    EXPECT_EQ(togglePresented(conn, kAccount, recno).refusal, RecRefusal::kNoTransaction);
  }
  EXPECT_EQ(state(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

TEST_F(RecPostTest, AChequeWithoutAHeaderMarksNone) {
  // Renumbering the header to 732 leaves cheque 731 with no header, while a header that must not
  // be marked by mistake stays in the table.
  testsupport::updateRows("CBChhdr", "CHQBNKCOY", "731-880012-2",
                          {{"CHQBNKCOY", "732-880012-2"}, {"TRANNUM", 732}});
  const QStringList headers = rows("CBChhdr", {"CHQBNKCOY", "CONFIRMED"});
  present(kCheque, true);
  EXPECT_EQ(rows("CBChhdr", {"CHQBNKCOY", "CONFIRMED"}), headers);
  // The transaction counts without its header: 640.00 - 95.25 = 544.75.
  EXPECT_EQ(figures(), "640.00/-95.25/544.75");
  EXPECT_EQ(finishReconciliation(conn, kAccount, 544.75, kToday), RecRefusal::kNone);
  EXPECT_EQ(rows("CBChhdr", {"CHQBNKCOY", "CONFIRMED"}), headers);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

TEST_F(RecPostTest, FinishingNeedsTheStatementToEqualTheReconciledBalance) {
  present(kDeposit, true);
  present(kCheque, true);
  // Gives PREVBAL a value other than zero, so that the 0 expected after the finish shows it was
  // cleared.
  ASSERT_EQ(keepStatement(conn, kAccount, 854.7), RecRefusal::kNone);
  const QStringList before = state();
  // Five cents short of 854.75 is enough to refuse, and a refusal writes nothing.
  EXPECT_EQ(finishReconciliation(conn, kAccount, 854.70, kToday), RecRefusal::kNotBalanced);
  EXPECT_EQ(state(), before);

  EXPECT_EQ(finishReconciliation(conn, kAccount, 854.75, kToday), RecRefusal::kNone);
  // The reconciled balance becomes OPENBAL, while RECAMOUNT keeps the 214.75 that led to it.
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "OPENBAL", "RECAMOUNT", "REC_DATE", "RECOK", "PREVBAL"}),
            (QStringList{"880012|854.75|214.75|" + kToday.toString(Qt::ISODate) + "|1|0",
                         "880013|0|0||0|0"}));
  // Presented rows trade CONFIRMED for RECONCILED. Fee 42 was not presented and stays open for the
  // next statement.
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "CONFIRMED", "RECONCILED"}),
            (QStringList{"41|0|1", "731|0|1", "42|0|0", "700|0|1", "731|0|0"}));
  // Unlike the transaction, the cheque header keeps its CONFIRMED mark after the finish.
  EXPECT_EQ(chequeMark("731-880012-2"), "1");
  EXPECT_EQ(figures(), "854.75/0.00/854.75");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

TEST_F(RecPostTest, NothingPresentedFinishesAtTheOpeningBalance) {
  EXPECT_EQ(finishReconciliation(conn, kAccount, 640.0, kToday), RecRefusal::kNone);
  const auto acct = findRow("CBBnkAct", "ACCTNO", "880012");
  EXPECT_EQ(recMoney(acct->at("OPENBAL")), "640.00");
  EXPECT_EQ(recMoney(acct->at("RECAMOUNT")), "0.00");
  EXPECT_EQ(acct->at("REC_DATE").toDate(), kToday);
  // The single 1 is the cheque the fixture added as reconciled; finishing with no marks adds none.
  EXPECT_EQ(rows("CBBnkTr", {"RECONCILED"}), (QStringList{"0", "0", "0", "1", "0"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

TEST_F(RecPostTest, AStatementClosingAtZeroIsABalanceLikeAnyOther) {
  // An opening balance equal to the cheque makes the sum 95.25 - 95.25 = 0.00.
  testsupport::updateRows("CBBnkAct", "ACCTNO", "880012", {{"OPENBAL", 95.25}});
  present(kCheque, true);
  EXPECT_EQ(finishReconciliation(conn, kAccount, 0.0, kToday), RecRefusal::kNone);
  EXPECT_EQ(recMoney(findRow("CBBnkAct", "ACCTNO", "880012")->at("OPENBAL")), "0.00");

  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Blank text and trailing letters give no value, which has to stay distinct from a typed 0.00.
  // Spaces around a number are accepted.
  for (const Case& c : {Case{"", std::nullopt}, Case{"  ", std::nullopt},
                        Case{"12a", std::nullopt}, Case{"0.00", 0.0}, Case{" 854.75 ", 854.75},
                        Case{"-3.5", -3.5}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(statementBalance(QString::fromLatin1(c.text)), c.value);
  }
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

TEST_F(RecPostTest, TheStatementTypedIsKeptPerAccount) {
  ASSERT_EQ(keepStatement(conn, kAccount, 512.4), RecRefusal::kNone);
  EXPECT_EQ(rows("CBBnkAct", {"ACCTNO", "PREVBAL"}), (QStringList{"880012|512.4", "880013|0"}));
  // No CBBnkAct row has this link, so there is nowhere to keep the figure.
  EXPECT_EQ(keepStatement(conn, RecAccount{2, "0305", "1", "2-0305-1"}, 1.0),
            RecRefusal::kNoAccount);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

TEST_F(RecPostTest, AnAccountHeldByAnotherUserStopsTheFinishWhole) {
  present(kDeposit, true);
  present(kCheque, true);
  const QStringList before = state();
  data::Connection other;
  other.connect();
  // An edit left open through a second connection stands in for the other user, and holds the row
  // until cancel.
  data::Table held(other, QStringLiteral("CBBnkAct"), QStringLiteral("BANKLINK"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("2-0305-880012")));
  held.edit();
  // A held row is reported by an exception, not by a RecRefusal, so a normal return counts as a
  // failure.
  try {
    (void)finishReconciliation(conn, kAccount, 854.75, kToday);
    ADD_FAILURE() << "the account row is held";
  } catch (const data::Error& e) {
    EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
  }
  held.cancel();
  // The transactions and the cheque header must be as they were too, not just the account row that
  // was held.
  EXPECT_EQ(state(), before);
  EXPECT_EQ(df.indexFault("CBBnkTr"), "");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kChequesByHand), "");
}

}  // namespace
}  // namespace banking
