/*
 * Checks the journal functions against real tables: storing and deleting journal accounts, storing
 * the control rows, saving and deleting entries, and posting. The fixture prepares company 3 with
 * the journal ACCRUALS; entry() adds to or changes that journal, while balance() and entries()
 * read back what was stored. Entries collect in CBJouTran with signed amounts and move a running
 * balance on CBJournal. Posting needs that balance to be zero, writes the entries to the ledger
 * CBActTr and marks them posted. The failure tests hold a table or row from a second connection
 * and check that nothing was changed.
 */
#include "gst/JournalRules.h"

#include <gtest/gtest.h>

#include <map>

#include "common/business_share.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "gst/GstReturn.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "tools/ExportSelection.h"
#include "tools/ExportText.h"

namespace gst {
namespace {

using testsupport::rowCount;
using testsupport::rows;

class JournalRules : public ::testing::Test {
 protected:
  JournalRules() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}, {"GSTPERCENT", 15.0}});
    // SALES is subject to GST and WAGES is not, and their types differ, so the tests can tell
    // which values come from the account and which are fixed for a journal.
    df.addRow("CBAccDet", {{"COYCODE", "3"},
                           {"ACCTCODE", "SALES"},
                           {"LINKCODE", "0"},
                           {"FULLCODE", "0-SALES"},
                           {"TYPECODE", "INC"},
                           {"GSTAPPLIES", 1},
                           {"DESCR", "Sales"}});
    df.addRow("CBAccDet", {{"COYCODE", "3"},
                           {"ACCTCODE", "WAGES"},
                           {"LINKCODE", "0"},
                           {"FULLCODE", "0-WAGES"},
                           {"TYPECODE", "EXP"},
                           {"GSTAPPLIES", 0},
                           {"DESCR", "Wages"}});
    conn.connect();
    // EXPECT is used because the ASSERT macros return from the enclosing function with a value,
    // which a constructor cannot do.
    EXPECT_EQ(storeJournalAccount(conn, 3, {"ACCRUALS", "Accruals", "WAGES", "SALES"}, true),
              JournalAccountRefusal::kNone);
  }
  // The amount is passed positive and the credit flag decides the stored sign. A recno of 0 adds
  // an entry; the recno of an earlier outcome changes that entry instead. The fixed date, 31 March
  // 2027, must stay inside the March 2027 period that the export and GST return checks use.
  JournalEntryOutcome entry(bool credit, double amount, const char* acct = "SALES",
                            uint32_t recno = 0) {
    JournalEntryValues v;
    v.journalCode = QStringLiteral("ACCRUALS");
    v.credit = credit;
    v.acctCode = QString::fromLatin1(acct);
    v.description = QStringLiteral("Year end");
    v.date = QDate(2027, 3, 31);
    v.amount = amount;
    return saveJournalEntry(conn, 3, v, recno);
  }
  // Returns -1 when the journal row is missing, a balance that no test here expects, so a lost row
  // cannot pass as a zero balance.
  static double balance() {
    const auto row = testsupport::findRow("CBJournal", "JCODE", "ACCRUALS");
    return row ? row->at("JCURRBAL").toDouble() : -1;
  }
  static QStringList entries() {
    return rows("CBJouTran", {"JTRANNO", "JCRDR", "JTYPE", "JAMOUNT", "JACCTCODE", "JPOSTED"});
  }

  // Must stay above conn: members are built in this order and destroyed in reverse, so the folder
  // exists before the connection and outlives it.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(JournalRules, AccountCodesAreUniqueInTheCompany) {
  EXPECT_EQ(
      rows("CBJournal", {"COYCODE", "JCODE", "JCODECOY", "JCURRBAL", "JDEFDRLNK", "JDEFCRLNK"}),
      QStringList{"3|ACCRUALS|ACCRUALS-3|0|WAGES|SALES"});
  // The last argument tells a new account from a change. Uniqueness is per company, as JCODECOY
  // joins code and company: ACCRUALS-3 blocks a second ACCRUALS in company 3 but not ACCRUALS-4.
  EXPECT_EQ(storeJournalAccount(conn, 3, {"ACCRUALS", "Again", "", ""}, true),
            JournalAccountRefusal::kDuplicate);
  EXPECT_EQ(storeJournalAccount(conn, 4, {"ACCRUALS", "Other", "", ""}, true),
            JournalAccountRefusal::kNone);
  // A code of blanks counts as no code.
  EXPECT_EQ(storeJournalAccount(conn, 3, {"  ", "", "", ""}, true), JournalAccountRefusal::kNoCode);
  // With false the existing code is no duplicate; its row is rewritten in place, so the list below
  // still has one row for company 3.
  EXPECT_EQ(storeJournalAccount(conn, 3, {"ACCRUALS", "Changed", "SALES", "WAGES"}, false),
            JournalAccountRefusal::kNone);
  EXPECT_EQ(rows("CBJournal", {"COYCODE", "JCODECOY", "JDESC", "JDEFDRLNK"}),
            (QStringList{"3|ACCRUALS-3|Changed|SALES", "4|ACCRUALS-4|Other|"}));
}

TEST_F(JournalRules, AnAccountWithEntriesPostedOrNotIsKept) {
  // The two entries cancel out, which posting requires. Posted entries stay in CBJouTran, so they
  // still block the deletion although the balance is back at zero.
  entry(true, 10.0);
  entry(false, 10.0, "WAGES");
  ASSERT_EQ(postJournal(conn, 3, QStringLiteral("ACCRUALS")).refusal, JournalPostRefusal::kNone);
  EXPECT_EQ(deleteJournalAccount(conn, 3, QStringLiteral("ACCRUALS")),
            JournalAccountRefusal::kHasEntries);
  EXPECT_EQ(rowCount("CBJournal"), 1);
  ASSERT_EQ(storeJournalAccount(conn, 3, {"SPARE", "", "", ""}, true),
            JournalAccountRefusal::kNone);
  EXPECT_EQ(deleteJournalAccount(conn, 3, QStringLiteral("SPARE")), JournalAccountRefusal::kNone);
  EXPECT_EQ(rows("CBJournal", {"JCODE"}), QStringList{"ACCRUALS"});
}

TEST_F(JournalRules, ControlCreatesBothRowsOrChangesThemKeepingTheRest) {
  JournalControlValues v{"Journal control for :  Hill Farm",
                         QDate(2026, 4, 1),
                         QDate(2027, 3, 31),
                         "2026/2027",
                         "LOAN ",
                         "TAXPP"};
  storeJournalControl(conn, 3, v, QStringLiteral("Hill Farm"));
  EXPECT_EQ(rows("CBJouCntr", {"COYCODE", "LSTJOUNO", "PER_BEG", "PER_END", "JDESC", "CURR_YEAR"}),
            QStringList{"3|0|2026-04-01|2027-03-31|Journal control for :  Hill Farm|2026/2027"});
  EXPECT_EQ(rows("CBDepCntr", {"COYCODE", "DEPDESC", "LINKCODE", "CAPCODE3", "CAPCODE4"}),
            QStringList{"3|Depreciation control for  Hill Farm|0|LOAN|TAXPP"});

  // These two values are not part of JournalControlValues, so they are set directly to prove that
  // a second store leaves them alone. Losing LSTJOUNO would start the numbering over and give out
  // numbers already used.
  testsupport::updateRows("CBJouCntr", "COYCODE", 3, {{"LSTJOUNO", 100417}});
  testsupport::updateRows("CBDepCntr", "COYCODE", 3, {{"CAPCODE1", "PLANT"}});
  v.loanAccount = QStringLiteral("LOAN2");
  v.currentYear = QStringLiteral("2027/2028");
  storeJournalControl(conn, 3, v, QStringLiteral("Hill Farm"));
  EXPECT_EQ(rows("CBJouCntr", {"LSTJOUNO", "CURR_YEAR"}), QStringList{"100417|2027/2028"});
  EXPECT_EQ(rows("CBDepCntr", {"CAPCODE1", "CAPCODE3"}), QStringList{"PLANT|LOAN2"});
}

TEST_F(JournalRules, ControlWritesNeitherRowWhenTheDepreciationRowIsHeld) {
  // Just the depreciation row exists, so the store has to add one row and change the other. The
  // change fails on the held row, and the missing CBJouCntr row afterwards shows that the two
  // writes succeed or fail together.
  df.addRow("CBDepCntr", {{"COYCODE", 3}, {"CAPCODE3", "OLD"}});
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("CBDepCntr"));
  held.open();
  held.edit();
  EXPECT_THROW(
      storeJournalControl(
          conn, 3, {"x", QDate(2026, 4, 1), QDate(2027, 3, 31), "2026/2027", "LOAN", "TAXPP"},
          QStringLiteral("Hill Farm")),
      data::Error);
  // Cancelling lets go of the row without writing, so the OLD read below is what was there before
  // the failed store.
  held.cancel();
  EXPECT_EQ(rowCount("CBJouCntr"), 0);
  EXPECT_EQ(rows("CBDepCntr", {"CAPCODE3"}), QStringList{"OLD"});
}

TEST_F(JournalRules, AJournalTakesTheNextNumberAndItsEntriesShareIt) {
  EXPECT_EQ(journalNumberFor(conn, 3, QStringLiteral("ACCRUALS")), kFirstJournalNo)
      << "no control row";
  df.addRow("CBJouCntr", {{"COYCODE", 3}, {"LSTJOUNO", 100417}});
  // Asking for a number does not use it up: the counter moves from 100417 to 100418 when the first
  // entry is saved. The second entry takes 100418 again because the journal already has entries
  // under that number.
  EXPECT_EQ(journalNumberFor(conn, 3, QStringLiteral("ACCRUALS")), 100418);
  const auto first = entry(true, 80.0);
  EXPECT_EQ(first.journalNo, 100418);
  EXPECT_EQ(rows("CBJouCntr", {"LSTJOUNO"}), QStringList{"100418"});
  EXPECT_EQ(entry(false, 80.0, "WAGES").journalNo, 100418);
  // Moved far ahead so that an edit which wrote its own number back, or took a new one, would
  // show. The edited entry keeps 100418 and the counter stays at 200000.
  testsupport::updateRows("CBJouCntr", "COYCODE", 3, {{"LSTJOUNO", 200000}});
  EXPECT_EQ(entry(true, 5.0, "SALES", first.recno).refusal, JournalEntryRefusal::kNone);
  EXPECT_EQ(rows("CBJouCntr", {"LSTJOUNO"}), QStringList{"200000"}) << "an edit leaves it";
  EXPECT_EQ(entries(), (QStringList{"100418|CR|I|5|SALES|0", "100418|DR|E|-80|WAGES|0"}));

  // A counter of 0 means no number has been given out, so the next one is kFirstJournalNo and not
  // 1.
  testsupport::updateRows("CBJouCntr", "COYCODE", 3, {{"LSTJOUNO", 0}});
  ASSERT_EQ(storeJournalAccount(conn, 3, {"OTHER", "", "", ""}, true),
            JournalAccountRefusal::kNone);
  EXPECT_EQ(journalNumberFor(conn, 3, QStringLiteral("OTHER")), kFirstJournalNo);
}

TEST_F(JournalRules, TheBalanceFollowsEverySaveAndDelete) {
  const auto cr = entry(true, 80.0);
  EXPECT_DOUBLE_EQ(balance(), 80.0);
  const auto dr = entry(false, 37.25, "WAGES");
  // A debit is subtracted: 80.00 - 37.25 = 42.75, and the credit of 60.00 that follows makes
  // 102.75.
  EXPECT_DOUBLE_EQ(balance(), 42.75);
  EXPECT_EQ(entries().last(), "100000|DR|E|-37.25|WAGES|0");
  const auto sixty = entry(true, 60.0);
  EXPECT_DOUBLE_EQ(balance(), 102.75);
  ASSERT_EQ(entry(false, 60.0, "SALES", sixty.recno).refusal, JournalEntryRefusal::kNone);
  EXPECT_DOUBLE_EQ(balance(), -17.25) << "a credit of 60 made a debit lowers it by 120";
  // Each deletion takes the entry's signed amount back out: -17.25 - 80.00 = -97.25, then + 37.25
  // = -60.00, then + 60.00 = 0. The last step works because the changed entry is now a debit.
  for (uint32_t recno : {cr.recno, dr.recno, sixty.recno})
    EXPECT_EQ(deleteJournalEntry(conn, 3, recno), JournalEntryRefusal::kNone);
  EXPECT_DOUBLE_EQ(balance(), 0.0);
  EXPECT_EQ(rowCount("CBJouTran"), 0);
  EXPECT_EQ(deleteJournalEntry(conn, 3, cr.recno), JournalEntryRefusal::kNotFound);
}

TEST_F(JournalRules, EntriesAreRefusedWithoutAccountOrAmount) {
  // Account codes are matched with their case, so "sales" is not SALES. An amount is judged after
  // rounding to the cent, so 0.004 counts as 0.00 and is refused like a plain zero.
  struct Case {
    const char* acct;
    double amount;
    JournalEntryRefusal refusal;
  } cases[] = {
      {"", 10.0, JournalEntryRefusal::kNoAccount},
      {"NOPE", 10.0, JournalEntryRefusal::kNoAccount},
      {"sales", 10.0, JournalEntryRefusal::kNoAccount},
      {"SALES", 0.0, JournalEntryRefusal::kNoAmount},
      {"SALES", 0.004, JournalEntryRefusal::kNoAmount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acct);
    EXPECT_EQ(entry(true, c.amount, c.acct).refusal, c.refusal);
  }
  // Filled by hand because entry() fixes the journal to ACCRUALS. Account and amount are good
  // here, so the missing journal is the one reason left to refuse.
  JournalEntryValues v;
  v.journalCode = QStringLiteral("MISSING");
  v.acctCode = QStringLiteral("SALES");
  v.amount = 1;
  EXPECT_EQ(saveJournalEntry(conn, 3, v, 0).refusal, JournalEntryRefusal::kNoJournal);
  EXPECT_EQ(rowCount("CBJouTran"), 0);
}

TEST_F(JournalRules, PostingWritesOneLedgerRowPerEntryAndMarksThemPosted) {
  df.addRow("CBJouCntr", {{"COYCODE", 3}, {"LSTJOUNO", 100417}});
  entry(true, 57.50);
  entry(false, 57.50, "WAGES");
  EXPECT_EQ(postJournal(conn, 3, QStringLiteral("ACCRUALS")).posted, 2);
  // Both rows carry the journal number in TRANNUM, in REF and at the end of SRCHCODE, which puts
  // it after the account's FULLCODE. TRANTYPE follows the account's type, and the sign is that of
  // the entry. GSTAMT and HASGST are 0 even for SALES, which is subject to GST.
  EXPECT_EQ(
      rows("CBActTr",
           {"TRANNUM",   "REF",        "COYCODE", "LINKCODE", "FULLCODE", "SRCHCODE", "BNKLINKNO",
            "BNKTRNLNK", "HASBNKACCT", "LINENO",  "GSTTYPE",  "REASON",   "GSTCALC",  "TRANTYPE",
            "AMOUNT",    "BUSAMT",     "GSTAMT",  "HASGST",   "TRANDATE", "DESC",     "BRANCH"}),
      (QStringList{"100418|JNL-100418|3|0|0-SALES|0-SALES-100418|1-1-1|1-1-1|0|0|N|JNL|0|I|"
                   "57.5|57.5|0|0|2027-03-31|Year end|0",
                   "100418|JNL-100418|3|0|0-WAGES|0-WAGES-100418|1-1-1|1-1-1|0|0|N|JNL|0|E|"
                   "-57.5|-57.5|0|0|2027-03-31|Year end|0"}));
  EXPECT_EQ(rows("CBJouTran", {"JPOSTED"}), (QStringList{"1", "1"}));
  // Entries already marked posted do not count, so posting again is refused and cannot write the
  // ledger rows twice.
  EXPECT_EQ(postJournal(conn, 3, QStringLiteral("ACCRUALS")).refusal,
            JournalPostRefusal::kNoEntries);
}

// A 50.00 journal between two GST expense accounts was stored with GST 6.52 on each side, so the
// reports moved 43.48; and the spreadsheet export showed the debit as a reduction of the
// expense, the reverse of the reports and the journal window. A journal moves its whole amount,
// on the same side in every view, and is no supply in the GST return.
TEST_F(JournalRules, AJournalMovesItsWholeAmountOnTheSameSideEverywhere) {
  for (const char* code : {"FUEL", "REPAIRS"})
    df.addRow("CBAccDet", {{"COYCODE", "3"},
                           {"ACCTCODE", code},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QLatin1String(code)},
                           {"TYPECODE", "EXP"},
                           {"GSTAPPLIES", 1}});
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTTYPE", "P"}, {"GSTENABLED", 1}});
  // The debit is entered first; the checks further down rely on REPAIRS being journal[0] and FUEL
  // journal[1].
  entry(false, 50.00, "REPAIRS");
  entry(true, 50.00, "FUEL");
  ASSERT_EQ(postJournal(conn, 3, QStringLiteral("ACCRUALS")).refusal, JournalPostRefusal::kNone);
  EXPECT_EQ(rows("CBActTr", {"ACCTCODE", "AMOUNT", "BUSAMT", "GSTAMT", "HASGST"}),
            (QStringList{"REPAIRS|-50|-50|0|0", "FUEL|50|50|0|0"}));

  // What the statements read of each row: the debit raises REPAIRS by 50.00, the credit lowers
  // FUEL by as much.
  const tools::JournalRows journal =
      tools::selectJournal(conn, 3, QDate(2027, 3, 1), QDate(2027, 3, 31));
  // An ASSERT, because the rows are indexed below and a shorter list would be read past its end.
  ASSERT_EQ(journal.size(), 2u);
  std::map<QString, double> expense;
  for (const tools::JournalRow& r : journal) {
    // The ledger holds -50 for the REPAIRS debit, yet its net share must come out as +50, since a
    // debit raises an expense. The row's reason is what tells businessShare that it deals with a
    // journal.
    const common::BusinessShare share =
        common::businessShare({.amount = r.amount,
                               .gst = r.gstAmt,
                               .busAmt = r.busAmt,
                               .journal = common::isJournalRow(r.reason)});
    expense[r.acctCode] = share.net();
  }
  EXPECT_DOUBLE_EQ(expense["REPAIRS"], 50.00);
  EXPECT_DOUBLE_EQ(expense["FUEL"], -50.00);
  // The spreadsheet export: amount, business amount and GST on the statements' side, as a
  // payment of the expense shows (its amount positive).
  EXPECT_EQ(tools::excelLine(journal[0]).section(u',', 8, 10), "50,50,0");
  // section() counts from 0, so 8 to 10 are the ninth to eleventh comma-separated fields. The
  // credit to FUEL shows as negative, a reduction of the expense.
  EXPECT_EQ(tools::excelLine(journal[1]).section(u',', 8, 10), "-50,-50,0");

  // No box of the return moves.
  const Boxes b = calculateReturn(conn, {3, {QDate(2027, 3, 1), QDate(2027, 3, 31)}, 0, 0}).boxes;
  // The period covers the entries' date, so the zeros come from the rows being journal rows and
  // not from their falling outside it.
  for (int n = 5; n <= 15; ++n) EXPECT_EQ(b[n], 0) << "box " << n;
}

TEST_F(JournalRules, OnlyABalancedJournalIsPostedComparedAtTheCent) {
  // The amounts are picked for their binary error: as plain doubles, 0.10 + 0.20 - 0.25 - 0.05
  // leaves about 4e-17 and not 0. With 0.25 debited, 0.05 is still open and posting is refused.
  entry(true, 0.10);
  entry(true, 0.20);
  entry(false, 0.25, "WAGES");
  EXPECT_EQ(postJournal(conn, 3, QStringLiteral("ACCRUALS")).refusal,
            JournalPostRefusal::kNotBalanced);
  entry(false, 0.05, "WAGES");
  // Compared exactly on purpose: the stored balance has to be a true zero, with no leftover from
  // the additions.
  EXPECT_EQ(balance(), 0.0);
  EXPECT_EQ(postJournal(conn, 3, QStringLiteral("ACCRUALS")).refusal, JournalPostRefusal::kNone);
}

TEST_F(JournalRules, PostingIsAllOrNothing) {
  entry(true, 20.0);
  entry(false, 20.0, "WAGES");
  const QStringList before = entries();

  // An account deleted since its entry was made.
  testsupport::updateRows("CBAccDet", "ACCTCODE", "WAGES", {{"ACCTCODE", "GONE"}});
  // The entry still names WAGES, which no account has now. The outcome returns that code so the
  // caller can say which account is missing; the rename is undone before the next case.
  const auto missing = postJournal(conn, 3, QStringLiteral("ACCRUALS"));
  EXPECT_EQ(missing.refusal, JournalPostRefusal::kNoAccount);
  EXPECT_EQ(missing.missingAccount, "WAGES");
  testsupport::updateRows("CBAccDet", "ACCTCODE", "GONE", {{"ACCTCODE", "WAGES"}});

  // The ledger held whole, or an entry held once the ledger rows are written.
  for (const char* table : {"CBActTr", "CBJouTran"}) {
    SCOPED_TRACE(table);
    data::Connection other;
    other.connect();
    data::Table held(other, QString::fromLatin1(table));
    // The two cases fail at different stages. An exclusive hold on CBActTr stops the ledger rows
    // from being written at all, while an edit held on one CBJouTran row stops the marking as
    // posted, after ledger rows exist that must then be undone.
    const bool whole = QByteArray(table) == "CBActTr";
    held.setExclusive(whole);
    held.open();
    if (!whole) held.edit();
    EXPECT_THROW((void)postJournal(conn, 3, QStringLiteral("ACCRUALS")), data::Error);
    // The exclusive hold needs no cancel: held and then other are destroyed at the end of each
    // pass, which frees the table for the successful posting below.
    if (!whole) held.cancel();
  }
  EXPECT_EQ(rows("CBActTr", {"REASON"}).count("JNL"), 0);
  EXPECT_EQ(entries(), before);

  // The same entries post normally after three failed attempts, so a failure leaves the journal
  // ready for another try.
  EXPECT_EQ(postJournal(conn, 3, QStringLiteral("ACCRUALS")).posted, 2);
  EXPECT_EQ(rows("CBActTr", {"REASON"}).count("JNL"), 2);
}

}  // namespace
}  // namespace gst
