/*
 * Checks what a run of a recurring bank transaction changes: the balance, the bank row, the
 * journal lines and the definition's own schedule must move together or not at all. A test adds a
 * definition under kPowerLink, calls runRecurring through run(), and reads the tables back. The
 * posting takes its date from the definition's NEXTRUN and its number from the account's
 * LASTREFNO, and that number ties the bank row to its lines. A test that adds a second definition
 * must first rename the link of the one before.
 */
#include "cashbook/RecurRunRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cashbook/BankTranRules.h"
#include "data/connection.h"
#include "recurring_fixture.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;

// The 7 belongs to the definition. Postings get a number of their own from the bank account, 42 in
// a test's first run.
const QString kPowerLink = QStringLiteral("MAIN-POWER-POWERCO-7");

class RecurRun : public ::testing::Test {
 protected:
  RecurRun() {
    testing::addRecurringData(df);
    conn.setHideDeleted(true);
    conn.connect();
  }
  // A withdrawal of 100.00 from the fixture's account to POWER, as the recurring page stores it,
  // due on 31 January 2024, monthly on the 15th, with no set end; `more` overrides.
  uint32_t addDefinition(testsupport::FieldValues more = {}) {
    // GSTAMT is the tax inside the 100: 100 * 3 / 23 = 13.04. A run without a new amount posts
    // these stored shares, so they have to agree with AMOUNT.
    testsupport::FieldValues f = {{"COYNO", 1},
                                  {"TRANCODE", "MAIN-POWER-POWERCO"},
                                  {"TRANLINK", kPowerLink},
                                  {"BRANCH", 2},
                                  {"LINKCODE", "0"},
                                  {"ACCTCODE", "POWER"},
                                  {"TRANTYPE", "E"},
                                  {"BANK", "010203"},
                                  {"BANKACCT", "1111111-00"},
                                  {"BANKCODE", testing::kRecBank},
                                  {"DEPOSIT", 0},
                                  {"WHO", "POWERCO"},
                                  {"DESCR", "Power bill"},
                                  {"AMOUNT", 100.0},
                                  {"ACTAMT", 100.0},
                                  {"BUSAMT", 100.0},
                                  {"DOMAMT", 0.0},
                                  {"GSTAMT", 13.04},
                                  {"HASGST", 1},
                                  {"HASSPLIT", 0},
                                  {"TYPE", "CONT"},
                                  {"WEEKLY", 0},
                                  {"RUNDAY", 15},
                                  {"RUNMTH", 1},
                                  {"TRANSNO", 3},
                                  {"TRACTIVE", 1},
                                  {"AUTORUN", 0},
                                  {"NEXTRUN", QDate(2024, 1, 31)}};
    // A field already in the list is replaced in place, so it is not passed twice; one that is not
    // there, such as NUMTRANS, is appended.
    for (const auto& [field, value] : more) {
      auto it = std::find_if(f.begin(), f.end(), [&](const auto& p) { return p.first == field; });
      if (it != f.end())
        it->second = value;
      else
        f.emplace_back(field, value);
    }
    return df.addRow("CBRecTr", f);
  }
  // The default date is one day after the definition's NEXTRUN of 31 January, so the run is due.
  // An empty newAmount keeps the stored amount, while 0.0 counts as a given amount and is refused.
  RecurRunOutcome run(std::optional<double> newAmount = std::nullopt,
                      QDate on = QDate(2024, 2, 1)) {
    return runRecurring(conn, 1, kPowerLink, on, newAmount);
  }
  static QVariant definition(const char* field) {
    return findRow("CBRecTr", "TRANLINK", kPowerLink)->at(QString::fromLatin1(field));
  }
  static QVariant account(const char* field) {
    return findRow("CBBnkAct", "BANKLINK", testing::kRecBankLink)->at(QString::fromLatin1(field));
  }
  // Covers the four tables a run writes to, with amounts as well as schedule fields, so a run
  // undone by halves shows as a difference.
  static QStringList everything() {
    return rows("CBBnkTr", {"TRANNUM", "AMOUNT"}) + rows("CBActTr", {"SRCHCODE", "AMOUNT"}) +
           rows("CBBnkAct", {"LASTREFNO", "CURRBAL"}) +
           rows("CBRecTr", {"AMOUNT", "BUSAMT", "NEXTRUN", "RUNDATE", "TRANSNO", "TRACTIVE"});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

// One run on 1 February posts a definition due on 31 January. The balance goes from 500 to 400,
// and both postings are dated on the due date, not on the day of the run.
TEST_F(RecurRun, DueWithdrawalPostsItsBankRowLineAndBalanceAndMovesTheSchedule) {
  addDefinition();
  const RecurRunOutcome o = run();
  ASSERT_EQ(o.refusal, RecurRunRefusal::kNone);
  EXPECT_EQ(o.tranNum, 42);

  EXPECT_DOUBLE_EQ(account("CURRBAL").toDouble(), 400.0);
  EXPECT_EQ(account("LASTREFNO"), 42);
  const auto bank = findRow("CBBnkTr", "TRANNUM", 42);
  ASSERT_TRUE(bank);
  // A withdrawal is negative here, while its journal line below has a positive 100. BNKTRNLNK is
  // the bank account, the number 42 and a closing 0; the line's own BNKTRNLNK adds -1 to the same
  // text.
  const std::pair<const char*, QVariant> expectBank[] = {{"LINKCODE", "0"},
                                                         {"BANKCODE", "010203"},
                                                         {"COYCODE", 1},
                                                         {"BRANCH", 2},
                                                         {"BANKACCT", "1111111-00"},
                                                         {"BNKTRNLNK", "010203-1111111-00-42-0"},
                                                         {"FULLCODE", "0-POWER"},
                                                         {"TRANTYPE", "WD"},
                                                         {"AMOUNT", -100.0},
                                                         {"CSHACCDET", 0},
                                                         {"PURPOSE", "POWER"},
                                                         {"BANKLINK", testing::kRecBankLink},
                                                         {"FULLLINK", "010203-1111111-00-0"},
                                                         {"TRANDATE", QDate(2024, 1, 31)},
                                                         {"REASON", "Power bill"},
                                                         {"CONFIRMED", 0},
                                                         {"RECONCILED", 0},
                                                         {"SOURCE", "AP"}};
  for (const auto& [field, value] : expectBank) EXPECT_EQ(bank->at(field), value) << field;

  ASSERT_EQ(testsupport::rowCount("CBActTr"), 1);
  const auto line = findRow("CBActTr", "TRANNUM", 42);
  const std::pair<const char*, QVariant> expectLine[] = {{"COYCODE", "1"},
                                                         {"BRANCH", 2},
                                                         {"REF", "42"},
                                                         {"LINKCODE", "0"},
                                                         {"BNKLINKNO", "010203-1111111-00-42"},
                                                         {"BNKTRNLNK", "010203-1111111-00-42-0-1"},
                                                         {"ACCTCODE", "POWER"},
                                                         {"FULLCODE", "0-POWER"},
                                                         {"DESC", "AP - Power bill"},
                                                         {"TRANDATE", QDate(2024, 1, 31)},
                                                         {"ZERORATED", 0},
                                                         {"HASBNKACCT", 1},
                                                         {"BANKACCT", "1111111-00"},
                                                         {"BUSAMT", 100.0},
                                                         {"AMOUNT", 100.0},
                                                         {"GSTAMT", 13.04},
                                                         {"GSTCALC", 0},
                                                         {"TRANTYPE", "E"},
                                                         {"SUPPCODE", "POWERCO"},
                                                         {"CLIENTCODE", ""},
                                                         {"SRCHCODE", "0-POWER-42"},
                                                         {"REASON", "AP"},
                                                         {"HASGST", 1}};
  for (const auto& [field, value] : expectLine) EXPECT_EQ(line->at(field), value) << field;

  // RUNDATE takes over the old NEXTRUN, and the new one is stepped from that date: one month after
  // January, on the 15th. Stepping from the day of the run, 1 February, would give 15 March
  // instead.
  EXPECT_EQ(definition("RUNDATE"), QDate(2024, 1, 31));
  EXPECT_EQ(definition("NEXTRUN"), QDate(2024, 2, 15)) << "the 15th of the next month";
  EXPECT_EQ(definition("TRANSNO"), 4);
  EXPECT_EQ(definition("TRACTIVE"), 1);

  // The register sees the posting as a transaction with its line, not one to write again.
  const auto row = readBankTran(conn, 1);
  ASSERT_TRUE(row);
  const auto found = findBankTranLine(conn, 1, *row);
  ASSERT_TRUE(found);
  EXPECT_DOUBLE_EQ(found->amount, 100.0);
}

// A split makes one bank row but two journal lines. The first has the whole 230, with 138 for
// business and 18 of tax; the second has the private 92 and no tax, and 138 + 92 gives 230 again.
// The counterpart has type E even though the deposit itself is posted as I.
TEST_F(RecurRun, DomesticShareGoesToItsCounterpartRow) {
  addDefinition({{"DEPOSIT", 1},
                 {"ACCTCODE", "HOME"},
                 {"WHO", "ACME"},
                 {"AMOUNT", 230.0},
                 {"ACTAMT", 230.0},
                 {"BUSAMT", 138.0},
                 {"DOMAMT", 92.0},
                 {"GSTAMT", 18.0},
                 {"HASSPLIT", 1},
                 {"DOMLINK", "1-2"},
                 {"DOMACCT", "PRIV"},
                 {"DOMDEPT", "2"},
                 {"DOMFULLCOD", "1-2-PRIV"}});
  ASSERT_EQ(run().refusal, RecurRunRefusal::kNone);
  EXPECT_DOUBLE_EQ(account("CURRBAL").toDouble(), 730.0);
  EXPECT_EQ(rows("CBBnkTr", {"TRANTYPE", "AMOUNT"}), QStringList{"DEP|230"});
  EXPECT_EQ(rows("CBActTr",
                 {"SRCHCODE", "TRANTYPE", "CLIENTCODE", "AMOUNT", "BUSAMT", "GSTAMT", "HASGST"}),
            (QStringList{"0-HOME-42|I|ACME|230|138|18|1", "1-2-PRIV-42|E||92|0|0|0"}));
  const auto dom = findRow("CBActTr", "SRCHCODE", "1-2-PRIV-42");
  ASSERT_TRUE(dom);
  // SPLITLINK holds the SRCHCODE of the first line and SPLITSOURC its account, which is how the
  // counterpart leads back to it. LINKCODE, ACCTCODE and FULLCODE match the definition's DOMLINK,
  // DOMACCT and DOMFULLCOD.
  const std::pair<const char*, QVariant> expectDom[] = {{"TRANNUM", 42},
                                                        {"COYCODE", "1"},
                                                        {"BRANCH", 2},
                                                        {"REF", "42"},
                                                        {"LINKCODE", "1-2"},
                                                        {"SPLITLINK", "0-HOME-42"},
                                                        {"SPLITSOURC", "HOME"},
                                                        {"BNKLINKNO", "010203-1111111-00-42"},
                                                        {"ACCTCODE", "PRIV"},
                                                        {"FULLCODE", "1-2-PRIV"},
                                                        {"DESC", "AP - ACME Power bill"},
                                                        {"TRANDATE", QDate(2024, 1, 31)},
                                                        {"BANKACCT", "1111111-00"},
                                                        {"HASBNKACCT", 1},
                                                        {"ZERORATED", 0},
                                                        {"GSTCALC", 0}};
  for (const auto& [field, value] : expectDom) EXPECT_EQ(dom->at(field), value) << field;
}

// With NUMTRANS 2, the runs of 31 January and 15 February bring TRANSNO to 2 and TRACTIVE to 0.
// With a stop date of 30 June, the run of 1 June moves NEXTRUN to 1 July, past the stop, so
// TRACTIVE turns 0 at once, without waiting for another run; TRANSNO then reads 0 although it
// started at 3.
TEST_F(RecurRun, SchedulesEndAfterTheirRuns) {
  struct Case {
    const char* name;
    testsupport::FieldValues schedule;
    int runs;              // runs made, each posting
    const char* expected;  // RUNDATE|NEXTRUN|TRANSNO|TRACTIVE after them
  } cases[] = {
      {"fixed number 2: two runs, not three",
       {{"TYPE", "FXNUM"}, {"NUMTRANS", 2}, {"TRANSNO", 0}},
       2,
       "2024-02-15|2024-03-15|2|0"},
      {"stop date 30 June, monthly on the 1st: the run of 1 June is the last",
       {{"TYPE", "SDATE"},
        {"FINDATE", QDate(2024, 6, 30)},
        {"RUNDAY", 1},
        {"NEXTRUN", QDate(2024, 5, 1)}},
       2,
       "2024-06-01|2024-07-01|0|0"},
      {"every two weeks from 1 March",
       {{"WEEKLY", 2}, {"RUNDAY", 0}, {"RUNMTH", 0}, {"NEXTRUN", QDate(2024, 3, 1)}},
       1,
       "2024-03-01|2024-03-15|4|1"},
      {"day 31 in a 30-day month",
       {{"RUNDAY", 31}, {"NEXTRUN", QDate(2024, 3, 31)}},
       1,
       "2024-03-31|2024-04-30|4|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the link away from the previous case's definition, so that kPowerLink leads to the new
    // one alone. On the first pass there is nothing to rename.
    testsupport::updateRows("CBRecTr", "TRANLINK", kPowerLink, {{"TRANLINK", "gone"}});
    addDefinition(c.schedule);
    // By 2030 the definitions are long overdue, yet one call makes one run and moves NEXTRUN one
    // step; it does not catch up. Two runs therefore need two calls.
    for (int i = 0; i < c.runs; ++i)
      EXPECT_EQ(run(std::nullopt, QDate(2030, 1, 1)).refusal, RecurRunRefusal::kNone) << i;
    const bool ended = definition("TRACTIVE") == 0;
    if (ended) {
      EXPECT_EQ(run(std::nullopt, QDate(2030, 1, 1)).refusal, RecurRunRefusal::kNotFound)
          << "a stopped definition is no longer due";
    }
    // Read after the extra call on a stopped definition, so the comparison also shows that the
    // refused call changed neither the dates nor the count.
    const QStringList got = {definition("RUNDATE").toDate().toString(Qt::ISODate),
                             definition("NEXTRUN").toDate().toString(Qt::ISODate),
                             definition("TRANSNO").toString(), definition("TRACTIVE").toString()};
    EXPECT_EQ(got.join(u'|'), QString::fromLatin1(c.expected));
  }
}

TEST_F(RecurRun, ChangedAmountIsPostedAndKept) {
  addDefinition();
  // The shares are worked out anew from 250: the tax is 250 * 3 / 23 = 32.61, and the balance
  // falls from 500 to 250. The definition keeps the new amount and shares.
  ASSERT_EQ(run(250.0).refusal, RecurRunRefusal::kNone);
  EXPECT_EQ(rows("CBBnkTr", {"AMOUNT"}), QStringList{"-250"});
  EXPECT_EQ(rows("CBActTr", {"AMOUNT", "BUSAMT", "GSTAMT"}), QStringList{"250|250|32.61"});
  EXPECT_EQ(rows("CBRecTr", {"AMOUNT", "ACTAMT", "BUSAMT", "DOMAMT", "GSTAMT"}),
            QStringList{"250|250|250|0|32.61"});
  EXPECT_DOUBLE_EQ(account("CURRBAL").toDouble(), 250.0);

  // The first run moved NEXTRUN to 15 February, which is not yet due on 1 February, so it is set
  // back. Changing the account to PRIVATE shows that a new amount is split by the account's
  // present share, not in proportion to the stored amounts.
  testsupport::updateRows("CBRecTr", "TRANLINK", kPowerLink,
                          {{"ACCTCODE", "PRIVATE"}, {"NEXTRUN", QDate(2024, 1, 31)}});
  ASSERT_EQ(run(80.0).refusal, RecurRunRefusal::kNone);
  EXPECT_EQ(rows("CBRecTr", {"AMOUNT", "BUSAMT", "DOMAMT", "GSTAMT"}), QStringList{"80|0|80|0"})
      << "a wholly private account";
}

TEST_F(RecurRun, RefusalsAndRefusedWritesLeaveEverythingAsItWas) {
  // The cases start from a valid, due definition and change what their names say. 2 February is
  // one day after the run date, the closest date still refused. Stopped, automatic and other
  // companies' definitions give the same kNotFound as one not yet due.
  struct Case {
    const char* name;
    testsupport::FieldValues definition;
    std::optional<double> newAmount;
    RecurRunRefusal refusal;
  } cases[] = {
      {"not yet due", {{"NEXTRUN", QDate(2024, 2, 2)}}, {}, RecurRunRefusal::kNotFound},
      {"stopped", {{"TRACTIVE", 0}}, {}, RecurRunRefusal::kNotFound},
      {"run automatically elsewhere", {{"AUTORUN", 1}}, {}, RecurRunRefusal::kNotFound},
      {"another company's", {{"COYNO", 2}}, {}, RecurRunRefusal::kNotFound},
      {"schedule never completed", {{"TYPE", ""}}, {}, RecurRunRefusal::kIncompleteSchedule},
      {"no run day", {{"RUNDAY", 0}}, {}, RecurRunRefusal::kIncompleteSchedule},
      {"new amount 0", {}, 0.0, RecurRunRefusal::kNoAmount},
      {"bank account gone", {{"BANKCODE", "010203-9999999-00"}}, {}, RecurRunRefusal::kNoAccount},
      {"counterpart branch not a number",
       {{"HASSPLIT", 1}, {"DOMLINK", "1-2"}, {"DOMACCT", "PRIV"}, {"DOMDEPT", "X2"}},
       {},
       RecurRunRefusal::kDomesticBranch},
      // Another program stored a party code wider than the journal's `SUPPCODE`: the line is
      // refused after the balance and the bank row were written, and both are undone.
      {"journal line refused",
       {{"WHO", "AVERYLONGSUPPLIERCODE22"}},
       {},
       RecurRunRefusal::kJournalRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::updateRows("CBRecTr", "TRANLINK", kPowerLink, {{"TRANLINK", "gone"}});
    addDefinition(c.definition);
    // Taken once the definition is in place, so that adding it is not counted as a change. Renamed
    // definitions from earlier cases are in both snapshots and cancel out.
    const QStringList before = everything();
    const RecurRunOutcome o = run(c.newAmount);
    EXPECT_EQ(o.refusal, c.refusal);
    // Holds for the refused journal line as well: the balance, LASTREFNO and the bank rows must be
    // back as they were, and NEXTRUN must not have moved.
    EXPECT_EQ(everything(), before);
  }
}

}  // namespace
}  // namespace cashbook
