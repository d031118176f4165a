#include "cashbook/BankRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::rows;

class BankRules : public ::testing::Test {
 protected:
  BankRules() {
    conn.connect();
    df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "020304"}, {"NAME", "Second Bank"}});
  }
  static BankAccountValues account(int coy, const char* bank, const char* number) {
    BankAccountValues a;
    a.coyCode = coy;
    a.bankCode = QString::fromLatin1(bank);
    a.acctNo = QString::fromLatin1(number);
    a.description = QStringLiteral("Cheque account");
    a.lastRefNo = 1000000;
    return a;
  }
  static QStringList accounts() {
    return rows("CBBnkAct", {"COYCODE", "ACCTNO", "BANKCODE", "BANKLINK", "DEFAULT", "ODAMOUNT"});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(BankRules, BankCodesAreUniqueAndStoredTrimmed) {
  BankValues b;
  b.code = QStringLiteral(" 030405 ");
  b.name = QStringLiteral("Third Bank");
  EXPECT_EQ(storeBank(conn, b, true), BankRefusal::kNone);
  EXPECT_EQ(storeBank(conn, b, true), BankRefusal::kDuplicateCode);
  b.code = QStringLiteral("  ");
  EXPECT_EQ(storeBank(conn, b, true), BankRefusal::kNoCode);
  b.code = QStringLiteral("999999");
  EXPECT_EQ(storeBank(conn, b, false), BankRefusal::kNotFound);
  b.code = QStringLiteral("030405");
  b.name = QStringLiteral("Third Bank Ltd");
  EXPECT_EQ(storeBank(conn, b, false), BankRefusal::kNone);
  EXPECT_EQ(rows("CBBkHdr", {"BANKCODE", "NAME"}, "BANKCODE"),
            (QStringList{"010203|First Bank", "020304|Second Bank", "030405|Third Bank Ltd"}));
}

TEST_F(BankRules, AccountNumbersAreUniqueAcrossCompanies) {
  EXPECT_EQ(storeBankAccount(conn, account(1, "010203", "1234567-00"), true),
            AccountRefusal::kNone);
  EXPECT_EQ(storeBankAccount(conn, account(2, "020304", " 1234567-00"), true),
            AccountRefusal::kDuplicateNumber);
  EXPECT_EQ(accounts(), QStringList{"1|1234567-00|010203|1-010203-1234567-00|0|0"});
}

TEST_F(BankRules, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    BankAccountValues values;
    bool adding;
    AccountRefusal refusal;
  };
  BankAccountValues sameCounters = account(1, "010203", "555");
  sameCounters.lastChq = sameCounters.lastRefNo;
  const Case cases[] = {
      {"no bank code", account(1, "", "555"), true, AccountRefusal::kNoBankCode},
      {"no number", account(1, "010203", " "), true, AccountRefusal::kNoNumber},
      {"unknown bank", account(1, "777777", "555"), true, AccountRefusal::kUnknownBank},
      {"same counters", sameCounters, true, AccountRefusal::kSameCounters},
      // 3 + 6 + 20 characters and two dashes: 31 > the 27 of `BANKLINK`.
      {"link too long", account(100, "010203", "12345678901234567890"), true,
       AccountRefusal::kLinkTooLong},
      {"edit of a missing number", account(1, "010203", "555"), false, AccountRefusal::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storeBankAccount(conn, c.values, c.adding), c.refusal);
    EXPECT_TRUE(accounts().isEmpty());
  }
}

TEST_F(BankRules, OneDefaultAccountPerCompany) {
  BankAccountValues first = account(1, "010203", "111");
  first.isDefault = true;
  ASSERT_EQ(storeBankAccount(conn, first, true), AccountRefusal::kNone);
  BankAccountValues second = account(1, "020304", "222");
  second.isDefault = true;
  EXPECT_EQ(storeBankAccount(conn, second, true), AccountRefusal::kDefaultTaken);
  BankAccountValues otherCoy = account(2, "020304", "333");
  otherCoy.isDefault = true;
  EXPECT_EQ(storeBankAccount(conn, otherCoy, true), AccountRefusal::kNone)
      << "each company has its own default";
  first.description = QStringLiteral("Still the default");
  EXPECT_EQ(storeBankAccount(conn, first, false), AccountRefusal::kNone)
      << "the default itself may be saved again";
  EXPECT_TRUE(otherDefaultAccount(conn, 1, QStringLiteral("222")));
  EXPECT_FALSE(otherDefaultAccount(conn, 1, QStringLiteral("111")));
  EXPECT_EQ(accounts(),
            (QStringList{"1|111|010203|1-010203-111|1|0", "2|333|020304|2-020304-333|1|0"}));
}

TEST_F(BankRules, TransactionsKeepTheBankCodeAndTheAccount) {
  BankAccountValues a = account(1, "010203", "1234567-00");
  a.allowOd = true;
  a.odAmount = 500.005;
  ASSERT_EQ(storeBankAccount(conn, a, true), AccountRefusal::kNone);
  df.addRow("CBBnkTr", {{"COYCODE", 1}, {"BANKLINK", "1-010203-1234567-00"}, {"TRANNUM", 1000001}});
  a.bankCode = QStringLiteral("020304");
  EXPECT_EQ(storeBankAccount(conn, a, false), AccountRefusal::kBankCodeHasTransactions);
  EXPECT_EQ(deleteBankAccount(conn, QStringLiteral("1234567-00")), AccountRefusal::kInUse);
  EXPECT_EQ(deleteBank(conn, QStringLiteral("010203")), BankRefusal::kHasAccounts);
  EXPECT_EQ(accounts(), QStringList{"1|1234567-00|010203|1-010203-1234567-00|0|500.01"});

  a.bankCode = QStringLiteral("010203");
  a.allowOd = false;
  EXPECT_EQ(storeBankAccount(conn, a, false), AccountRefusal::kNone);
  EXPECT_EQ(accounts(), QStringList{"1|1234567-00|010203|1-010203-1234567-00|0|0"})
      << "no facility without the overdraft";
}

TEST_F(BankRules, UnusedAccountsAndBanksAreDeleted) {
  ASSERT_EQ(storeBankAccount(conn, account(1, "010203", "111"), true), AccountRefusal::kNone);
  EXPECT_EQ(deleteBankAccount(conn, QStringLiteral("111")), AccountRefusal::kNone);
  EXPECT_EQ(deleteBankAccount(conn, QStringLiteral("111")), AccountRefusal::kNotFound);
  EXPECT_EQ(deleteBank(conn, QStringLiteral("010203")), BankRefusal::kNone);
  EXPECT_EQ(rows("CBBkHdr", {"BANKCODE"}), QStringList{"020304"});
  EXPECT_TRUE(accounts().isEmpty());
}

TEST_F(BankRules, OpeningBalanceStartsTheBooksOnceAndAsksAboutOverdrafts) {
  EXPECT_DOUBLE_EQ(openingBalance(1000.0, 200.0, 350.0), 850.0);
  ASSERT_EQ(storeBankAccount(conn, account(1, "010203", "1234567-00"), true),
            AccountRefusal::kNone);
  BankAccountValues od = account(1, "020304", "7654321-00");
  od.allowOd = true;
  od.odAmount = 500.0;
  ASSERT_EQ(storeBankAccount(conn, od, true), AccountRefusal::kNone);
  testsupport::updateRows("CBBnkAct", "ACCTNO", "1234567-00", {{"CURRBAL", 75.0}});
  auto values = [](const char* bank, const char* number, double balance) {
    OpeningBalanceValues v;
    v.coyCode = 1;
    v.bankCode = QString::fromLatin1(bank);
    v.acctNo = QString::fromLatin1(number);
    v.balance = balance;
    v.startDate = QDate(2024, 4, 1);
    return v;
  };
  auto balances = [] {
    return rows("CBBnkAct",
                {"ACCTNO", "OPENBAL", "INITBAL", "CURRBAL", "STARTDATE", "REC_DATE", "RECOK"});
  };
  const QStringList before = balances();
  struct Case {
    const char* name;
    OpeningBalanceValues values;
    OpeningRefusal refusal;
  } cases[] = {
      {"within the facility", values("020304", "7654321-00", -400.0), OpeningRefusal::kNone},
      {"beyond the facility", values("020304", "7654321-00", -600.0),
       OpeningRefusal::kBeyondFacility},
      {"no overdraft", values("010203", "1234567-00", -0.01),
       OpeningRefusal::kOverdraftNotPermitted},
      {"another company's account",
       [&] {
         OpeningBalanceValues v = values("010203", "1234567-00", 10.0);
         v.coyCode = 2;
         return v;
       }(),
       OpeningRefusal::kNotFound},
      {"no start-up date",
       [&] {
         OpeningBalanceValues v = values("010203", "1234567-00", 10.0);
         v.startDate = QDate();
         return v;
       }(),
       OpeningRefusal::kNoDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checkOpeningBalance(conn, c.values), c.refusal);
    if (c.refusal != OpeningRefusal::kNone) {
      EXPECT_EQ(storeOpeningBalance(conn, c.values, false), c.refusal);
    }
  }
  EXPECT_EQ(balances(), before);

  EXPECT_EQ(storeOpeningBalance(conn, values("010203", "1234567-00", 850.0), false),
            OpeningRefusal::kNone);
  EXPECT_EQ(storeOpeningBalance(conn, values("020304", "7654321-00", -600.0), true),
            OpeningRefusal::kNone)
      << "the question answered Yes";
  EXPECT_EQ(balances(), (QStringList{"1234567-00|850|850|850|2024-04-01|2024-04-01|1",
                                     "7654321-00|-600|-600|-600|2024-04-01|2024-04-01|1"}))
      << "the current balance of 75.00 is overwritten, not adjusted";
  EXPECT_EQ(checkOpeningBalance(conn, values("010203", "1234567-00", 900.0)),
            OpeningRefusal::kAlreadyEntered);
}

}  // namespace
}  // namespace cashbook
