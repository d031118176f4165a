#include "cashbook/BankKeys.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"

namespace cashbook {
namespace {

TEST(BankKeys, LinksJoinTrimmedParts) {
  EXPECT_EQ(bankLink(1, u"010203", u"1234567-00"), "1-010203-1234567-00");
  EXPECT_EQ(bankLink(12, u"010203    ", u" 1234567-00  "), "12-010203-1234567-00");
  EXPECT_EQ(recurringBankLink(1, u"010203-1234567-00     "), "1-010203-1234567-00");
  EXPECT_EQ(bankAccountLinkCode(1), "1-0");
}

TEST(BankKeys, OverdraftFacilityIsComparedInCents) {
  struct Case {
    double balance;
    bool allowOd;
    double odAmount;
    bool beyond;
  } cases[] = {
      {-999.99, true, 1000.00, false},
      {-1000.00, true, 1000.00, false},
      {-1000.01, true, 1000.00, true},
      {-1000.004, true, 1000.00, false},  // rounds to -1000.00
      {-0.01, false, 0.0, true},
      {-0.01, false, 500.0, true},  // an amount without the facility counts for nothing
      {0.0, false, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    EXPECT_EQ(beyondFacility(c.balance, c.allowOd, c.odAmount), c.beyond);
  }
}

TEST(BankKeys, NextReferenceNumberIsStoredWithTheBalance) {
  testsupport::DataFolder df;
  df.addRow("CBBnkAct", {{"COYCODE", "1"},
                         {"BANKLINK", "1-010203-1234567-00"},
                         {"LASTREFNO", 1000004},
                         {"CURRBAL", 100.0}});
  df.addRow("CBBnkAct", {{"COYCODE", "1"}, {"BANKLINK", "1-020304-7654321-00"}, {"LASTREFNO", -5}});
  data::Connection conn;
  conn.connect();
  data::Table t(conn, QStringLiteral("CBBnkAct"), QStringLiteral("BANKLINK"));
  t.open();
  EXPECT_EQ(takeNextRefNo(t, QStringLiteral("1-010203-1234567-00"), -25.5), 1000005);
  EXPECT_EQ(takeNextRefNo(t, QStringLiteral("1-010203-1234567-00")), 1000006);
  EXPECT_EQ(takeNextRefNo(t, QStringLiteral("1-999999-1234567-00")), 0);
  EXPECT_EQ(takeNextRefNo(t, QStringLiteral("1-020304-7654321-00")), 1)
      << "a counter below zero gives the first positive number";
  t.refresh();
  ASSERT_TRUE(t.seek(QStringLiteral("1-010203-1234567-00")));
  EXPECT_EQ(t.asInteger(QStringLiteral("LASTREFNO")), 1000006);
  EXPECT_DOUBLE_EQ(t.asFloat(QStringLiteral("CURRBAL")), 74.5);
}

}  // namespace
}  // namespace cashbook
