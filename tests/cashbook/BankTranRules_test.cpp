#include "cashbook/BankTranRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;

const QString kLinkA = QStringLiteral("1-010203-1111111-00");
const QString kLinkB = QStringLiteral("1-020304-2222222-00");

class BankTranRules : public ::testing::Test {
 protected:
  BankTranRules() {
    conn.setHideDeleted(true);
    conn.connect();
    addAccount("010203", "1111111-00", 1000, 40.0);
    addAccount("020304", "2222222-00", 5000, 0.0);
    testing::addLedgerAccount(df, "1", "SALES", "INC");
    testing::addLedgerAccount(df, "1", "RENT", "EXP");
    testsupport::updateRows("CBAccDet", "ACCTCODE", "SALES", {{"GSTAPPLIES", 1}});
  }
  void addAccount(const char* bank, const char* acct, int lastRef, double bal) {
    const QString b = QString::fromLatin1(bank);
    const QString a = QString::fromLatin1(acct);
    df.addRow("CBBnkAct", {{"COYCODE", "1"},
                           {"BANKCODE", b},
                           {"ACCTNO", a},
                           {"BANKLINK", "1-" + b + "-" + a},
                           {"LASTREFNO", lastRef},
                           {"CURRBAL", bal}});
  }
  static BankTranValues deposit(double amount, qint64 ref) {
    BankTranValues v;
    v.coyCode = 1;
    v.bankCode = QStringLiteral("010203");
    v.acctNo = QStringLiteral("1111111-00");
    v.type = BankTranType::kDeposit;
    v.refNo = ref;
    v.date = QDate(2024, 5, 6);
    v.narrative = QStringLiteral("Takings");
    v.source = QStringLiteral("EFTPOS");
    v.purpose = QStringLiteral("SALES");
    v.amount = amount;
    return v;
  }
  static BankTranValues withdrawal(double amount, qint64 ref) {
    BankTranValues v = deposit(amount, ref);
    v.type = BankTranType::kWithdrawal;
    v.purpose = QStringLiteral("RENT");
    v.narrative = QStringLiteral("Rent");
    return v;
  }
  static BankTranValues transfer(double amount, qint64 ref) {
    BankTranValues v = deposit(amount, ref);
    v.type = BankTranType::kTransfer;
    v.purpose.clear();
    v.source.clear();
    v.narrative = QStringLiteral("Transfer to: 020304 2222222-00");
    v.destBankCode = QStringLiteral("020304");
    v.destAcctNo = QStringLiteral("2222222-00");
    return v;
  }
  uint32_t save(const BankTranValues& v, uint32_t recno = 0, BankTranConsent c = {}) {
    const BankTranOutcome o = saveBankTran(conn, v, recno, c);
    EXPECT_EQ(o.refusal, BankTranRefusal::kNone);
    return o.recno;
  }
  static double balance(const QString& link) {
    return findRow("CBBnkAct", "BANKLINK", link)->at("CURRBAL").toDouble();
  }
  static uint32_t recnoOf(qint64 tranNum) {
    data::Connection c;
    c.setHideDeleted(true);
    c.connect();
    data::Table t(c, QStringLiteral("CBBnkTr"));
    t.open();
    return t.locate(QStringLiteral("TRANNUM"), tranNum) ? t.recno() : 0;
  }
  static QStringList bankRows() {
    return rows("CBBnkTr", {"BANKLINK", "TRANTYPE", "TRANNUM", "AMOUNT"});
  }
  static QStringList lines() {
    return rows("CBActTr", {"BNKTRNLNK", "SRCHCODE", "AMOUNT", "DESC"});
  }
  // Everything a save may write, to compare before and after a refusal.
  static QStringList everything() {
    return bankRows() + lines() + rows("CBBnkAct", {"BANKLINK", "CURRBAL", "LASTREFNO"});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(BankTranRules, DepositWritesItsRowItsOneLineAndTheBalance) {
  BankTranValues v = deposit(460.0, 1001);
  v.tax = 60.0;
  save(v);
  const auto row = findRow("CBBnkTr", "TRANNUM", 1001);
  ASSERT_TRUE(row);
  const std::pair<const char*, QVariant> expectRow[] = {{"COYCODE", 1},
                                                        {"BANKCODE", "010203"},
                                                        {"BANKACCT", "1111111-00"},
                                                        {"BANKLINK", kLinkA},
                                                        {"BNKTRNLNK", "010203-1111111-00-1001"},
                                                        {"LINKCODE", "0"},
                                                        {"FULLCODE", "0-SALES"},
                                                        {"FULLLINK", "010203-1111111-00-0"},
                                                        {"PURPOSE", "SALES"},
                                                        {"TRANTYPE", "DEP"},
                                                        {"SOURCE", "EFTPOS"},
                                                        {"REASON", "Takings"},
                                                        {"AMOUNT", 460.0},
                                                        {"CSHACCDET", 0},
                                                        {"RECONCILED", 0},
                                                        {"CONFIRMED", 0},
                                                        {"TRANDATE", QDate(2024, 5, 6)}};
  for (const auto& [field, value] : expectRow) EXPECT_EQ(row->at(field), value) << field;
  EXPECT_DOUBLE_EQ(balance(kLinkA), 500.0);

  const auto line = findRow("CBActTr", "TRANNUM", 1001);
  ASSERT_TRUE(line);
  const std::pair<const char*, QVariant> expectLine[] = {{"TRANTYPE", "I"},
                                                         {"AMOUNT", 460.0},
                                                         {"BUSAMT", 460.0},
                                                         {"GSTAMT", 60.0},
                                                         {"HASGST", 1},
                                                         {"REASON", "DEP"},
                                                         {"GSTCALC", 0},
                                                         {"LINENO", 0},
                                                         {"HASBNKACCT", 1},
                                                         {"BNKLINKNO", "010203-1111111-00-1001"},
                                                         {"BNKTRNLNK", "010203-1111111-00-1001-1"},
                                                         {"DESC", "EFTPOS-Takings"},
                                                         {"SRCHCODE", "0-SALES-1001"},
                                                         {"LINKCODE", "0"},
                                                         {"FULLCODE", "0-SALES"},
                                                         {"ACCTCODE", "SALES"},
                                                         {"COYCODE", "1"},
                                                         {"REF", "1001"},
                                                         {"BANKACCT", "1111111-00"},
                                                         {"GSTTYPE", "N"},
                                                         {"ZERORATED", 0},
                                                         {"TRANDATE", QDate(2024, 5, 6)}};
  for (const auto& [field, value] : expectLine) EXPECT_EQ(line->at(field), value) << field;
}

TEST_F(BankTranRules, LineOfAnAccountWithoutGstCarriesNone) {
  BankTranValues v = withdrawal(100.0, 1001);
  v.tax = 13.04;
  v.zeroRated = true;
  save(v, 0, {.overdraft = true});
  EXPECT_EQ(
      rows("CBActTr", {"TRANTYPE", "REASON", "AMOUNT", "BUSAMT", "GSTAMT", "HASGST", "ZERORATED"}),
      QStringList{"E|WD|100|100|0|0|1"})
      << "amounts positive whatever the direction";
  EXPECT_DOUBLE_EQ(balance(kLinkA), -60.0);
}

TEST_F(BankTranRules, OverdraftIsAQuestionAskedBeforeAnythingIsWritten) {
  const QStringList before = everything();
  BankTranOutcome o = saveBankTran(conn, withdrawal(60.0, 1001), 0);
  EXPECT_EQ(o.refusal, BankTranRefusal::kOverdraftNotPermitted) << "40 - 60 without an overdraft";
  EXPECT_EQ(everything(), before);
  save(withdrawal(60.0, 1001), 0, {.overdraft = true});
  EXPECT_DOUBLE_EQ(balance(kLinkA), -20.0);

  testsupport::updateRows("CBBnkAct", "BANKLINK", kLinkA,
                          {{"CURRBAL", 40.0}, {"ALLOWOD", 1}, {"ODAMOUNT", 200.0}});
  save(withdrawal(230.0, 1002));
  EXPECT_DOUBLE_EQ(balance(kLinkA), -190.0) << "within the facility: no question";
  testsupport::updateRows("CBBnkAct", "BANKLINK", kLinkA, {{"CURRBAL", 40.0}});
  const QStringList within = everything();
  o = saveBankTran(conn, withdrawal(250.0, 1003), 0);
  EXPECT_EQ(o.refusal, BankTranRefusal::kBeyondFacility);
  EXPECT_EQ(everything(), within);
  save(deposit(50.0, 1003));
  testsupport::updateRows("CBBnkAct", "BANKLINK", kLinkA, {{"CURRBAL", -500.0}});
  save(deposit(10.0, 1004));
  EXPECT_DOUBLE_EQ(balance(kLinkA), -490.0) << "a deposit asks nothing";
}

TEST_F(BankTranRules, TransferWritesBothHalvesAndDeletingTheSendingHalfUndoesBoth) {
  save(transfer(100.0, 1001), 0, {.overdraft = true});
  EXPECT_EQ(rows("CBBnkTr", {"BANKLINK", "TRANTYPE", "SOURCE", "TRANNUM", "TRANREF", "AMOUNT",
                             "DESTBANK", "DESTACCT", "SOURCEBANK", "SOURCEACCT", "LINKCODE",
                             "FULLLINK", "FULLCODE", "PURPOSE", "REASON"}),
            (QStringList{kLinkA + "|TR|TRNFR|1001|1001-1111111-00|-100|020304|2222222-00|||1|"
                                  "010203-1111111-00-1|||Transfer to: 020304 2222222-00",
                         kLinkB + "|TR|TRNFR|5001|1001-2222222-00|100|||010203|1111111-00|1|"
                                  "020304-2222222-00-1|||Transfer from: 010203 1111111-00"}));
  EXPECT_TRUE(lines().isEmpty()) << "a transfer has no ledger line";
  EXPECT_DOUBLE_EQ(balance(kLinkA), -60.0);
  EXPECT_DOUBLE_EQ(balance(kLinkB), 100.0);
  EXPECT_EQ(findRow("CBBnkAct", "BANKLINK", kLinkB)->at("LASTREFNO"), 5001);

  const uint32_t sending = recnoOf(1001);
  const uint32_t receiving = recnoOf(5001);
  EXPECT_EQ(deleteBankTran(conn, 1, receiving).refusal, BankTranRefusal::kLockedTransfer);
  EXPECT_EQ(deleteBankTran(conn, 1, sending).refusal, BankTranRefusal::kNone);
  EXPECT_TRUE(bankRows().isEmpty());
  EXPECT_DOUBLE_EQ(balance(kLinkA), 40.0);
  EXPECT_DOUBLE_EQ(balance(kLinkB), 0.0);
}

TEST_F(BankTranRules, SavedTransferKeepsItsReceivingAccount) {
  addAccount("030405", "3333333-00", 7000, 0.0);
  const uint32_t recno = save(transfer(30.0, 1001));
  BankTranValues v = transfer(25.0, 1001);
  v.destBankCode = QStringLiteral("030405");
  v.destAcctNo = QStringLiteral("3333333-00");
  EXPECT_EQ(saveBankTran(conn, v, recno).refusal, BankTranRefusal::kDestChanged)
      << "the old receiving half would be left behind";
  save(transfer(25.0, 1001), recno);
  EXPECT_DOUBLE_EQ(balance(kLinkA), 15.0);
  EXPECT_DOUBLE_EQ(balance(kLinkB), 25.0);
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "AMOUNT"}), (QStringList{"1001|-25", "5001|25"}));

  testsupport::updateRows("CBBnkTr", "TRANNUM", 5001, {{"RECONCILED", 1}});
  EXPECT_EQ(saveBankTran(conn, transfer(20.0, 1001), recno).refusal,
            BankTranRefusal::kLockedTransfer);
  EXPECT_EQ(deleteBankTran(conn, 1, recno).refusal, BankTranRefusal::kLockedTransfer);
}

TEST_F(BankTranRules, DuplicatesAreQuestionsOrRefusals) {
  save(deposit(50.0, 1001));
  df.addRow("CBBnkTr", {{"COYCODE", 1},
                        {"BANKLINK", kLinkA},
                        {"BANKACCT", "1111111-00"},
                        {"TRANTYPE", "CHQ"},
                        {"TRANNUM", 77},
                        {"AMOUNT", -20.0},
                        {"TRANDATE", QDate(2024, 5, 6)}});
  BankTranOutcome o = saveBankTran(conn, deposit(50.0, 1002), 0);
  EXPECT_EQ(o.refusal, BankTranRefusal::kDuplicateEntry);
  EXPECT_EQ(o.duplicateNo, 1001);
  EXPECT_EQ(o.duplicateReason, "Takings");
  EXPECT_EQ(saveBankTran(conn, withdrawal(20.0, 1002), 0, {.overdraft = true}).refusal,
            BankTranRefusal::kNone)
      << "a cheque of the same amount and date is no match";
  BankTranValues otherDay = deposit(50.0, 1003);
  otherDay.date = QDate(2024, 5, 7);
  save(otherDay);
  EXPECT_EQ(saveBankTran(conn, deposit(50.0, 1003), 0, {.duplicate = true}).refusal,
            BankTranRefusal::kDuplicateRef);
  save(deposit(50.0, 1004), 0, {.duplicate = true});
  EXPECT_EQ(bankRows().size(), 5);
}

TEST_F(BankTranRules, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    BankTranValues values;
    BankTranRefusal refusal;
  };
  BankTranValues toExpense = deposit(10.0, 1001);
  toExpense.purpose = QStringLiteral("RENT");
  BankTranValues toIncome = withdrawal(10.0, 1001);
  toIncome.purpose = QStringLiteral("SALES");
  BankTranValues unknown = deposit(10.0, 1001);
  unknown.purpose = QStringLiteral("NOPE");
  BankTranValues noSource = deposit(10.0, 1001);
  noSource.source = QStringLiteral(" ");
  BankTranValues noAmount = deposit(0.004, 1001);
  BankTranValues negative = deposit(-5.0, 1001);
  BankTranValues noDest = transfer(10.0, 1001);
  noDest.destAcctNo.clear();
  BankTranValues toItself = transfer(10.0, 1001);
  toItself.destBankCode = QStringLiteral("010203");
  toItself.destAcctNo = QStringLiteral("1111111-00");
  BankTranValues toNowhere = transfer(10.0, 1001);
  toNowhere.destAcctNo = QStringLiteral("9999999-00");
  BankTranValues noAccount = deposit(10.0, 1001);
  noAccount.acctNo = QStringLiteral("9999999-00");
  const Case cases[] = {
      {"deposit to an expense account", toExpense, BankTranRefusal::kBadJournalAccount},
      {"withdrawal to an income account", toIncome, BankTranRefusal::kBadJournalAccount},
      {"no such ledger account", unknown, BankTranRefusal::kBadJournalAccount},
      {"no source", noSource, BankTranRefusal::kNoSource},
      {"no amount", noAmount, BankTranRefusal::kNoAmount},
      {"negative amount", negative, BankTranRefusal::kNoAmount},
      {"transfer without a receiving account", noDest, BankTranRefusal::kNoDestAccount},
      {"transfer to itself", toItself, BankTranRefusal::kDestIsSource},
      {"transfer to no account of the company", toNowhere, BankTranRefusal::kUnknownDest},
      {"no such bank account", noAccount, BankTranRefusal::kNoAccount},
  };
  const QStringList before = everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(saveBankTran(conn, c.values, 0, {.overdraft = true}).refusal, c.refusal);
    EXPECT_EQ(everything(), before);
  }
  struct Accepted {
    BankTranType type;
    const char* account;
  };
  for (const Accepted& a :
       {Accepted{BankTranType::kInterest, "RENT"}, Accepted{BankTranType::kFees, "SALES"}}) {
    BankTranValues v = deposit(5.0, 1001 + int(a.type));
    v.type = a.type;
    v.purpose = QString::fromLatin1(a.account);
    save(v, 0, {.overdraft = true});
  }
  EXPECT_EQ(rows("CBActTr", {"ACCTCODE", "TRANTYPE", "REASON"}),
            (QStringList{"RENT|E|INT", "SALES|I|FEES"}))
      << "interest and fees take an account of either type";
}

TEST_F(BankTranRules, EditingMovesTheBalanceByTheChangeAndRewritesTheLine) {
  const uint32_t dep = save(deposit(200.0, 1001));
  const uint32_t wd = save(withdrawal(80.0, 1002));
  EXPECT_DOUBLE_EQ(balance(kLinkA), 160.0);
  BankTranValues v = deposit(250.0, 0);
  v.narrative = QStringLiteral("More takings");
  save(v, dep);
  EXPECT_DOUBLE_EQ(balance(kLinkA), 210.0);
  save(withdrawal(100.0, 0), wd);
  EXPECT_DOUBLE_EQ(balance(kLinkA), 190.0);
  EXPECT_EQ(bankRows(), (QStringList{kLinkA + "|DEP|1001|250", kLinkA + "|WD|1002|-100"}))
      << "a saved transaction keeps its number";
  EXPECT_EQ(lines(), (QStringList{"010203-1111111-00-1001-1|0-SALES-1001|250|EFTPOS-More takings",
                                  "010203-1111111-00-1002-1|0-RENT-1002|100|EFTPOS-Rent"}));

  // A line another program lost is made again by the next save.
  testsupport::updateRows("CBActTr", "TRANNUM", 1001, {{"BNKTRNLNK", "gone"}});
  save(deposit(250.0, 0), dep);
  EXPECT_EQ(lines().size(), 3);
  EXPECT_EQ(lines().last(), "010203-1111111-00-1001-1|0-SALES-1001|250|EFTPOS-Takings");
}

// Reference numbers are per account: account B's transaction 1001 coded to SALES has a line with
// the same SRCHCODE as account A's. Finding lines by SRCHCODE alone changed and deleted the other
// account's line.
TEST_F(BankTranRules, LinesAreFoundByTheirBankLinkNotBySearchCodeAlone) {
  const uint32_t a = save(deposit(10.0, 1001));
  BankTranValues onB = deposit(20.0, 1001);
  onB.bankCode = QStringLiteral("020304");
  onB.acctNo = QStringLiteral("2222222-00");
  save(onB);
  BankTranValues changed = deposit(15.0, 0);
  save(changed, a);
  EXPECT_EQ(lines(), (QStringList{"010203-1111111-00-1001-1|0-SALES-1001|15|EFTPOS-Takings",
                                  "020304-2222222-00-1001-1|0-SALES-1001|20|EFTPOS-Takings"}));
  EXPECT_EQ(deleteBankTran(conn, 1, a).refusal, BankTranRefusal::kNone);
  EXPECT_EQ(lines(), QStringList{"020304-2222222-00-1001-1|0-SALES-1001|20|EFTPOS-Takings"});
  EXPECT_DOUBLE_EQ(balance(kLinkA), 40.0);
}

TEST_F(BankTranRules, GstLockKeepsAmountAccountDateAndTheLockItself) {
  BankTranValues v = deposit(115.0, 1001);
  v.tax = 15.0;
  const uint32_t recno = save(v);
  testsupport::updateRows("CBActTr", "TRANNUM", 1001,
                          {{"GSTCALC", 1}, {"GSTDATE", QDate(2024, 5, 31)}});
  BankTranValues amount = v;
  amount.amount = 120.0;
  BankTranValues tax = v;
  tax.tax = 14.0;
  BankTranValues account = v;
  account.purpose = QStringLiteral("OTHER");
  testing::addLedgerAccount(df, "1", "OTHER", "INC");
  BankTranValues date = v;
  date.date = QDate(2024, 6, 1);
  const QStringList before = everything();
  for (const BankTranValues& c : {amount, tax, account, date}) {
    EXPECT_EQ(saveBankTran(conn, c, recno).refusal, BankTranRefusal::kGstLocked);
    EXPECT_EQ(everything(), before);
  }
  EXPECT_EQ(deleteBankTran(conn, 1, recno).refusal, BankTranRefusal::kGstLocked);
  BankTranValues narrative = v;
  narrative.narrative = QStringLiteral("Takings, Monday");
  save(narrative, recno);
  EXPECT_EQ(rows("CBActTr", {"DESC", "GSTCALC", "GSTDATE"}),
            QStringList{"EFTPOS-Takings, Monday|1|2024-05-31"});
}

// A deletion answered No at the overdraft question used to leave its rows deleted and the balance
// unchanged; the question now comes first, and a deletion always takes its amount back out.
TEST_F(BankTranRules, DeletionAsksBeforeDeletingAndAlwaysReversesTheBalance) {
  BankTranValues interest = deposit(30.0, 1001);
  interest.type = BankTranType::kInterest;
  const uint32_t recno = save(interest);
  testsupport::updateRows("CBBnkAct", "BANKLINK", kLinkA, {{"CURRBAL", 10.0}});
  const QStringList before = everything();
  EXPECT_EQ(deleteBankTran(conn, 1, recno).refusal, BankTranRefusal::kOverdraftNotPermitted);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(deleteBankTran(conn, 1, recno, {.overdraft = true}).refusal, BankTranRefusal::kNone);
  EXPECT_TRUE(bankRows().isEmpty());
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_DOUBLE_EQ(balance(kLinkA), -20.0);
  EXPECT_EQ(deleteBankTran(conn, 1, recno).refusal, BankTranRefusal::kNotFound);
}

TEST_F(BankTranRules, DeleteRefusesWhatTheRegisterDoesNotOwn) {
  struct Case {
    const char* name;
    testsupport::FieldValues fields;
    BankTranRefusal refusal;
  };
  const Case cases[] = {
      {"split", {{"TRANTYPE", "DEP"}, {"CSHACCDET", 1}}, BankTranRefusal::kHasDetails},
      {"cheque", {{"TRANTYPE", "CHQ"}}, BankTranRefusal::kCheque},
      {"reconciled", {{"TRANTYPE", "WD"}, {"RECONCILED", 1}}, BankTranRefusal::kReconciled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::FieldValues f = {{"COYCODE", 1}, {"BANKLINK", kLinkA}, {"AMOUNT", -5.0}};
    f.insert(f.end(), c.fields.begin(), c.fields.end());
    const uint32_t recno = df.addRow("CBBnkTr", f);
    const QStringList before = everything();
    EXPECT_EQ(deleteBankTran(conn, 1, recno).refusal, c.refusal);
    EXPECT_EQ(everything(), before);
  }
}

TEST_F(BankTranRules, ASaveThatFailsHalfWayChangesNothing) {
  const uint32_t recno = save(deposit(100.0, 1001));
  const QStringList before = everything();
  // Another user holds the line: the balance and the row are written before the line is reached.
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("CBActTr"));
  held.open();
  held.edit();
  EXPECT_THROW((void)saveBankTran(conn, deposit(150.0, 0), recno), data::Error);
  EXPECT_EQ(everything(), before);
  held.cancel();
  save(deposit(150.0, 0), recno);
  EXPECT_DOUBLE_EQ(balance(kLinkA), 190.0);
}

TEST_F(BankTranRules, DepositsNotOnTheStatementLeaveTheBalance) {
  BankTranValues v = deposit(200.0, 1001);
  v.leaveBalance = true;
  const uint32_t recno = save(v);
  BankTranValues more = deposit(50.0, 1002);
  more.leaveBalance = true;
  more.date = QDate(2024, 5, 7);
  save(more);
  EXPECT_DOUBLE_EQ(balance(kLinkA), 40.0);
  EXPECT_EQ(lines().size(), 2) << "each deposit has its ledger line";
  EXPECT_DOUBLE_EQ(accountTranTotal(conn, kLinkA), 250.0);
  EXPECT_DOUBLE_EQ(accountTranTotal(conn, kLinkB), 0.0);

  v.amount = 120.0;
  save(v, recno);
  EXPECT_DOUBLE_EQ(balance(kLinkA), 40.0) << "a change leaves it too";
  EXPECT_EQ(deleteBankTran(conn, 1, recno, {}, true).refusal, BankTranRefusal::kNone);
  EXPECT_DOUBLE_EQ(balance(kLinkA), 40.0);
  EXPECT_DOUBLE_EQ(accountTranTotal(conn, kLinkA), 50.0);
}

}  // namespace
}  // namespace cashbook
