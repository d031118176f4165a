/*
 * Checks how recurring bank transactions are saved, deleted and put on a schedule, using tables
 * that the fixture fills before its connection opens. The tests call the storing functions through
 * that connection, then read CBRecTr and CBBnkAct back and compare field values. A save takes its
 * number from the bank account's LASTREFNO and builds TRANLINK from it, so the two tables must
 * move together, and a refusal must leave both alone. The date stepping is checked apart, without
 * tables.
 */
#include "cashbook/RecurRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "recurring_fixture.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;

// GoogleTest builds a new fixture for each test, so the tables start out the same and the first
// number a test reserves is 42.
class RecurRules : public ::testing::Test {
 protected:
  RecurRules() {
    testing::addRecurringData(df);
    conn.setHideDeleted(true);
    conn.connect();
  }
  // Fills a valid save for company 1. The deposit flag keeps its default here, so a test for money
  // coming in sets it afterwards.
  static RecurValues withdrawal(double amount, const char* purpose, const char* who) {
    RecurValues v;
    v.coyCode = 1;
    v.bankAccount = testing::kRecBank;
    v.purpose = QString::fromLatin1(purpose);
    v.who = QString::fromLatin1(who);
    v.descr = QStringLiteral("Power bill");
    v.amount = amount;
    v.nextRun = QDate(2024, 3, 1);
    return v;
  }
  // A recno of 0 adds a definition, and another value rewrites that record. The check is an
  // EXPECT, so after a refusal the test goes on with whatever recno the outcome holds.
  uint32_t store(const RecurValues& v, uint32_t recno = 0) {
    const RecurOutcome o = storeRecurring(conn, v, recno);
    EXPECT_EQ(o.refusal, RecurRefusal::kNone);
    return o.recno;
  }
  // Joins definitions and bank accounts into one list for before-and-after comparison. LASTREFNO
  // is included so that a refused save which had already reserved a number would show up.
  static QStringList everything() {
    return rows("CBRecTr", {"TRANLINK", "AMOUNT", "NEXTRUN", "TYPE", "WEEKLY", "RUNDAY", "RUNMTH",
                            "NUMTRANS", "TRANSNO", "TRACTIVE", "FINDATE"}) +
           rows("CBBnkAct", {"BANKLINK", "LASTREFNO", "CURRBAL"});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(RecurRules, NewDefinitionStoresItsKeysAndTakesAReferenceNumber) {
  store(withdrawal(230.0, "POWER", "POWERCO"));
  const auto row = findRow("CBRecTr", "ACCTCODE", "POWER");
  ASSERT_TRUE(row);
  // TRANCODE joins MAIN, the purpose and the party; TRANLINK adds the reserved number, here 42.
  // AMOUNT and ACTAMT start out equal, and RUNDATE is an invalid date because nothing has run yet.
  const std::pair<const char*, QVariant> expected[] = {{"COYNO", 1},
                                                       {"BRANCH", 2},
                                                       {"LINKCODE", "0"},
                                                       {"TRANCODE", "MAIN-POWER-POWERCO"},
                                                       {"TRANLINK", "MAIN-POWER-POWERCO-42"},
                                                       {"TRANTYPE", "E"},
                                                       {"BANK", "010203"},
                                                       {"BANKACCT", "1111111-00"},
                                                       {"BANKCODE", "010203-1111111-00"},
                                                       {"DEPOSIT", 0},
                                                       {"WHO", "POWERCO"},
                                                       {"DESCR", "Power bill"},
                                                       {"AMOUNT", 230.0},
                                                       {"ACTAMT", 230.0},
                                                       {"AUTORUN", 0},
                                                       {"TRACTIVE", 1},
                                                       {"TRANSNO", 0},
                                                       {"TYPE", ""},
                                                       {"NEXTRUN", QDate(2024, 3, 1)},
                                                       {"RUNDATE", QDate()}};
  for (const auto& [field, value] : expected) EXPECT_EQ(row->at(field), value) << field;
  EXPECT_EQ(findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink)->at("LASTREFNO"), 42);
  EXPECT_DOUBLE_EQ(findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink)->at("CURRBAL").toDouble(),
                   500.0)
      << "reserving a number moves no money";
}

// The private share comes off first, and the tax matches 3/23 of the business part alone. For 230
// at 40 % private, DOMAMT is 92, BUSAMT is 138 and GSTAMT is 138 * 3 / 23 = 18. With nothing left
// for business, GSTAMT and HASGST are both 0.
TEST_F(RecurRules, SharesOfTheAmountFollowTheAccountThePartyAndTheCompany) {
  struct Case {
    const char* name;
    const char* purpose;
    const char* who;
    bool deposit;
    double amount;
    const char* expected;  // BUSAMT|DOMAMT|GSTAMT|HASGST|HASSPLIT|DOMACCT
  } cases[] = {
      {"registered supplier", "POWER", "POWERCO", false, 230.0, "230|0|30|1|0|"},
      {"supplier not registered", "POWER", "SMALLCO", false, 230.0, "230|0|0|0|0|"},
      {"miscellaneous supplier", "POWER", "NOBODY", false, 230.0, "230|0|30|1|0|"},
      {"domestic, 40 % private", "HOME", "POWERCO", false, 230.0, "138|92|18|1|1|PRIV"},
      {"domestic, 40 % of 115", "HOME", "POWERCO", false, 115.0, "69|46|9|1|1|PRIV"},
      {"wholly private", "PRIVATE", "POWERCO", false, 230.0, "0|230|0|0|1|PRIV"},
      {"deposit to an income account", "SALES", "ACME", true, 115.0, "115|0|15|1|0|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecurValues v = withdrawal(c.amount, c.purpose, c.who);
    v.deposit = c.deposit;
    // The cases share one fixture and their definitions pile up. HOME with POWERCO comes twice,
    // and the new number in TRANLINK keeps the second from clashing with the first; the row is
    // therefore read by recno.
    const uint32_t recno = store(v);
    const testsupport::Row row = testing::rowAt("CBRecTr", recno);
    QStringList got;
    for (const char* f : {"BUSAMT", "DOMAMT", "GSTAMT", "HASGST", "HASSPLIT", "DOMACCT"})
      got << row.at(QString::fromLatin1(f)).toString().trimmed();
    EXPECT_EQ(got.join(u'|'), QString::fromLatin1(c.expected));
  }
  // Same values as the first case, which gave 30 of tax. With the company's flag off, a registered
  // supplier no longer makes a difference.
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"GSTENABLED", 0}});
  const uint32_t recno = store(withdrawal(230.0, "POWER", "POWERCO"));
  EXPECT_EQ(testing::rowAt("CBRecTr", recno).at("GSTAMT"), 0.0) << "company not registered";
  EXPECT_EQ(testing::rowAt("CBRecTr", recno).at("HASGST"), 0);
}

// An edit keeps its record but not its link. The first save takes 42; rewriting the same recno
// takes 43, so the old TRANLINK no longer leads to the definition.
TEST_F(RecurRules, EverySaveTakesANewReferenceNumberAndLink) {
  const uint32_t recno = store(withdrawal(50.0, "POWER", "POWERCO"));
  RecurValues v = withdrawal(60.0, "HOME", "POWERCO");
  EXPECT_EQ(store(v, recno), recno);
  EXPECT_EQ(rows("CBRecTr", {"TRANLINK", "AMOUNT", "HASSPLIT"}),
            QStringList{"MAIN-HOME-POWERCO-43|60|1"});
  EXPECT_EQ(findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink)->at("LASTREFNO"), 43);
  // Back to an account without a split: the counterpart is cleared with the flag.
  store(withdrawal(60.0, "POWER", "POWERCO"), recno);
  EXPECT_EQ(rows("CBRecTr", {"HASSPLIT", "DOMACCT", "DOMLINK"}), QStringList{"0||"});
}

TEST_F(RecurRules, RefusalsWriteNothing) {
  const uint32_t saved = store(withdrawal(50.0, "POWER", "POWERCO"));
  testsupport::updateRows("CBRecTr", "TRANLINK", "MAIN-POWER-POWERCO-42",
                          {{"RUNDATE", QDate(2024, 3, 15)}});
  // Company 2 owns the link that number 44 would produce for SMALLCO. Links must be unique across
  // companies, not just within one.
  df.addRow("CBRecTr", {{"COYNO", 2}, {"TRANLINK", "MAIN-POWER-SMALLCO-44"}});
  struct Case {
    const char* name;
    RecurValues values;
    uint32_t recno;
    RecurRefusal refusal;
  };
  RecurValues noAmount = withdrawal(0.0, "POWER", "POWERCO");
  RecurValues negative = withdrawal(-5.0, "POWER", "POWERCO");
  RecurValues noBank = withdrawal(10.0, "POWER", "POWERCO");
  noBank.bankAccount = QStringLiteral("010203-9999999-00");
  RecurValues longBank = withdrawal(10.0, "POWER", "POWERCO");
  longBank.bankAccount = QStringLiteral("010203-1111111-00-000000000");
  RecurValues noLedger = withdrawal(10.0, "NOSUCH", "POWERCO");
  // MAIN-POWER- takes 11 characters and this party 17, which makes 28; POWERCO brings the code to
  // 18 and fits.
  RecurValues longCode = withdrawal(10.0, "POWER", "VERYLONGPARTYCODE");
  RecurValues tooEarly = withdrawal(10.0, "POWER", "POWERCO");
  tooEarly.nextRun = QDate(2024, 3, 14);
  const Case cases[] = {
      {"amount 0", noAmount, 0, RecurRefusal::kNoAmount},
      {"negative amount", negative, 0, RecurRefusal::kNoAmount},
      {"bank account not on file", noBank, 0, RecurRefusal::kNoBankAccount},
      {"bank account wider than BANKCODE", longBank, 0, RecurRefusal::kBankTooLong},
      {"ledger account not on file", noLedger, 0, RecurRefusal::kNoLedger},
      {"TRANCODE wider than its 20 characters", longCode, 0, RecurRefusal::kCodeTooLong},
      {"a link another company's definition has", withdrawal(10.0, "POWER", "SMALLCO"), 0,
       RecurRefusal::kDuplicateLink},
      {"next run before the last run", tooEarly, saved, RecurRefusal::kNextRunTooEarly},
      {"definition gone", withdrawal(10.0, "POWER", "POWERCO"), 99, RecurRefusal::kNotFound},
  };
  // Makes 44 the next number, to hit the other company's link. Refusals do not advance it, so it
  // holds for the whole loop.
  testsupport::updateRows("CBBnkAct", "BANKLINK", testing::kRecBankLink, {{"LASTREFNO", 43}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList before = everything();
    const RecurOutcome o = storeRecurring(conn, c.values, c.recno);
    EXPECT_EQ(o.refusal, c.refusal);
    if (c.refusal == RecurRefusal::kNextRunTooEarly) {
      EXPECT_EQ(o.lastRun, QDate(2024, 3, 15));
    }
    EXPECT_EQ(everything(), before);
  }
  // The code part is 18 characters and fits TRANCODE, so it is the 13-digit number added after it
  // that makes the link too long.
  testsupport::updateRows("CBBnkAct", "BANKLINK", testing::kRecBankLink,
                          {{"LASTREFNO", 999999999999.0}});
  EXPECT_EQ(storeRecurring(conn, withdrawal(10.0, "POWER", "POWERCO"), 0).refusal,
            RecurRefusal::kLinkTooLong)
      << "MAIN-POWER-POWERCO-1000000000000 is 32 characters; TRANLINK holds 30";
  // Back to a number that fits: the accepted save below takes 51 and stays clear of link 44.
  testsupport::updateRows("CBBnkAct", "BANKLINK", testing::kRecBankLink, {{"LASTREFNO", 50}});
  tooEarly.nextRun = QDate(2024, 3, 15);
  EXPECT_EQ(storeRecurring(conn, tooEarly, saved).refusal, RecurRefusal::kNone)
      << "the day of the last run itself is accepted";
}

TEST_F(RecurRules, DeleteRemovesOnlyTheCompanysDefinition) {
  const uint32_t own = store(withdrawal(50.0, "POWER", "POWERCO"));
  const uint32_t other = df.addRow("CBRecTr", {{"COYNO", 2}, {"TRANLINK", "X-1"}});
  // The record number alone is not enough, the company must match too. Asking for company 2's
  // record as company 1 returns false and leaves X-1 in the table.
  EXPECT_FALSE(deleteRecurring(conn, 1, other));
  EXPECT_TRUE(deleteRecurring(conn, 1, own));
  EXPECT_EQ(rows("CBRecTr", {"TRANLINK"}), QStringList{"X-1"});
}

// With weekly at 1, 2 or 3 the date moves by that many times seven days, so 1 March plus 14 is 15
// March. With weekly at 0, runMonths picks the month and runDay the day in it. Values out of
// range, such as 4 weeks or day 32, and an invalid starting date give no next date.
TEST(RecurDates, NextRunDateStepsByWeeksOrToTheRunDayOfALaterMonth) {
  struct Case {
    QDate from;
    int weekly, runDay, runMonths;
    QDate next;  // invalid: no next date
  } cases[] = {
      {{2024, 3, 1}, 2, 0, 0, {2024, 3, 15}},    // every two weeks
      {{2024, 12, 28}, 1, 0, 0, {2025, 1, 4}},   // weekly across the year end
      {{2024, 2, 20}, 3, 0, 0, {2024, 3, 12}},   // three weeks across a leap February
      {{2024, 1, 31}, 0, 15, 1, {2024, 2, 15}},  // the day of the date plays no part
      {{2023, 11, 10}, 0, 10, 3, {2024, 2, 10}},
      {{2024, 6, 5}, 0, 5, 12, {2025, 6, 5}},
      {{2024, 1, 31}, 0, 31, 1, {2024, 2, 29}},  // a missing day: the month's last day
      {{2023, 1, 31}, 0, 30, 1, {2023, 2, 28}},
      {{2024, 3, 31}, 0, 31, 1, {2024, 4, 30}},
      {{2024, 3, 1}, 0, 0, 1, {}},  // a schedule never completed
      {{2024, 3, 1}, 0, 1, 0, {}},
      {{2024, 3, 1}, 0, 32, 1, {}},
      {{2024, 3, 1}, 4, 0, 0, {}},
      {{}, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.from.toString(Qt::ISODate) + " " + QString::number(c.weekly) + " " +
                  QString::number(c.runDay) + "/" + QString::number(c.runMonths))
                     .toStdString());
    // An empty result becomes an invalid QDate, which equals the invalid date used in the table.
    const auto next = nextRunDate(c.from, c.weekly, c.runDay, c.runMonths);
    EXPECT_EQ(next.value_or(QDate()), c.next);
  }
}

TEST_F(RecurRules, ScheduleIsStoredByItsKindAndRestartsTheCount) {
  store(withdrawal(50.0, "POWER", "POWERCO"));
  const QString link = QStringLiteral("MAIN-POWER-POWERCO-42");
  auto schedule = [] {
    return rows("CBRecTr", {"TYPE", "WEEKLY", "RUNDAY", "RUNMTH", "NUMTRANS", "FINDATE", "TRANSNO",
                            "TRACTIVE"});
  };
  Schedule s;
  s.kind = ScheduleKind::kFixedNumber;
  s.numTrans = 12;
  s.runDay = 31;
  s.runMonths = 1;
  EXPECT_EQ(storeSchedule(conn, link, s, true), ScheduleRefusal::kNone);
  EXPECT_EQ(schedule(), QStringList{"FXNUM|0|31|1|12||0|1"});

  testsupport::updateRows("CBRecTr", "TRANLINK", link, {{"TRANSNO", 5}});
  s.kind = ScheduleKind::kStopDate;
  s.stopDate = QDate(2024, 6, 30);
  // Two weeks replaces the monthly timing. runDay 31, runMonths 1 and numTrans 12 are still in s,
  // yet RUNDAY, RUNMTH and NUMTRANS are stored as 0, since the new schedule does not use them.
  s.weekly = 2;
  s.active = false;
  EXPECT_EQ(storeSchedule(conn, link, s, false), ScheduleRefusal::kNone);
  EXPECT_EQ(schedule(), QStringList{"SDATE|2|0|0|0|2024-06-30|5|0"}) << "stopped: the count stays";
  // Activating is what resets TRANSNO from 5 to 0, as the last argument is false both here and in
  // the call before. FINDATE still shows the earlier stop date under CONT.
  s.kind = ScheduleKind::kContinuous;
  s.active = true;
  EXPECT_EQ(storeSchedule(conn, link, s, false), ScheduleRefusal::kNone);
  EXPECT_EQ(schedule(), QStringList{"CONT|2|0|0|0|2024-06-30|0|1"}) << "active again: count 0";

  const auto row = readRecurSchedule(conn, link);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->descr, "Power bill");
  EXPECT_EQ(row->schedule.kind, ScheduleKind::kContinuous);
  EXPECT_EQ(row->schedule.weekly, 2);

  // A schedule of `kind`: monthly on day `day` every `months` months when `weekly` is 0.
  auto make = [](ScheduleKind kind, int weekly, int day, int months, int number) {
    // stopDate is not set, which is just what leaves the kStopDate case incomplete.
    Schedule x;
    x.kind = kind;
    x.weekly = weekly;
    x.runDay = day;
    x.runMonths = months;
    x.numTrans = number;
    return x;
  };
  struct Case {
    const char* name;
    Schedule schedule;
  } incomplete[] = {
      {"no kind", make(ScheduleKind::kNone, 0, 1, 1, 0)},
      {"no run day", make(ScheduleKind::kContinuous, 0, 0, 1, 0)},
      {"no months", make(ScheduleKind::kContinuous, 0, 1, 0, 0)},
      {"no stop date", make(ScheduleKind::kStopDate, 1, 0, 0, 0)},
      {"no number", make(ScheduleKind::kFixedNumber, 1, 0, 0, 0)},
      {"more than kMaxRuns", make(ScheduleKind::kFixedNumber, 1, 0, 0, kMaxRuns + 1)},
  };
  const QStringList before = schedule();
  for (const Case& c : incomplete) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storeSchedule(conn, link, c.schedule, false), ScheduleRefusal::kIncomplete);
  }
  EXPECT_EQ(schedule(), before);
  // s still has weekly 2 from above, so its timing is valid and the upper bound itself is tested:
  // kMaxRuns passes where one more was refused.
  s.numTrans = kMaxRuns;
  s.kind = ScheduleKind::kFixedNumber;
  EXPECT_EQ(storeSchedule(conn, link, s, false), ScheduleRefusal::kNone);
  EXPECT_EQ(findRow("CBRecTr", "TRANLINK", link)->at("NUMTRANS"), kMaxRuns)
      << "the field holds the largest count";
  EXPECT_EQ(storeSchedule(conn, QStringLiteral("NO-SUCH-1"), s, false), ScheduleRefusal::kNotFound);
}

}  // namespace
}  // namespace cashbook
