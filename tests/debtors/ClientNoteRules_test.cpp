// The client note rules: a note and its invoice's credit or debit total saved, changed and deleted
// together, the GST proposed for an amount, and the refusals that write nothing.

#include "debtors/ClientNoteRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "debtors/writeoff_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"

namespace debtors {
namespace {

using namespace writeofftest;

// The invoice is a header without lines, numbered past the counter, as another program left it.
const testsupport::BooksFamilies kHeaderByHand{.lines = false, .numbers = false};

// Every test starts from invoice 8120 with both note totals at zero and works through one
// connection, on which deleted rows are hidden.
class ClientNoteRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addCompany(df);
    addInvoice(df, 8120, "Hedge trimming");
    conn.setHideDeleted(true);
    conn.connect();
  }
  // With recno 0 a new note is added; any other value rewrites the note at that record. The
  // invoice is found through the member key, which a test can change to aim at an invoice that has
  // no debtor row.
  NoteOutcome save(bool credit, double amount, uint32_t recno = 0, double gst = 0) {
    ClientNote n;
    n.coyCode = 3;
    n.cliCode = QStringLiteral("TOTARA");
    n.invoiceNo = QStringLiteral("8120");
    n.invCliCoy = key;
    n.credit = credit;
    n.amount = amount;
    n.gst = gst;
    n.date = QDate(2027, 6, 1);
    n.description = QStringLiteral("Hedge left uneven");
    return saveClientNote(conn, n, recno);
  }
  // For saves that must succeed: checks that nothing was refused and returns the record number,
  // which later changes and deletions need.
  uint32_t saved(bool credit, double amount, uint32_t recno = 0) {
    const NoteOutcome out = save(credit, amount, recno);
    EXPECT_EQ(out.refusal, NoteRefusal::kNone);
    return out.recno;
  }
  // Reads both totals back from the debtor row as credit/debit, so "40/12" means 40 in credit
  // notes and 12 in debit notes.
  static QString totals() {
    return QStringLiteral("%1/%2").arg(debtor(8120, "TOTCREDIT")).arg(debtor(8120, "TOTDEBIT"));
  }

  testsupport::DataFolder df;
  data::Connection conn;
  QString key = QStringLiteral("8120-TOTARA-3");
};

// The GST is the part already inside the amount, rate / (100 + rate): 46 x 15 / 115 = 6, and 50 x
// 15 / 115 = 6.5217, rounded to 6.52. With the flag false it is zero.
TEST_F(ClientNoteRulesTest, ProposesTheGstContainedInTheAmount) {
  EXPECT_EQ(proposedNoteGst(46.0, true, 15.0), 6.0);
  EXPECT_EQ(proposedNoteGst(23.0, true, 15.0), 3.0);
  EXPECT_EQ(proposedNoteGst(50.0, true, 15.0), 6.52);
  EXPECT_EQ(proposedNoteGst(46.0, false, 15.0), 0.0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeaderByHand), "");
}

TEST_F(ClientNoteRulesTest, StoresTheNoteWithItsKeys) {
  // The GST passed is 5.5 although 46.00 would propose 6.00, so the check below shows that the
  // figure given is stored and not worked out again.
  const uint32_t row = save(true, 46.0, 0, 5.5).recno;
  EXPECT_EQ(totals(), "46/0");
  data::Table t(conn, "CBNotes");
  t.open();
  t.gotoBookmark({row});
  EXPECT_EQ(t.asString("INVCODECOY").trimmed(), "8120-TOTARA-3");
  EXPECT_EQ(t.asString("CLIENTCOY").trimmed(), "TOTARA-3");
  EXPECT_EQ(t.asString("CLICODE").trimmed(), "TOTARA");
  EXPECT_EQ(t.asString("COYCODE").trimmed(), "3");
  EXPECT_EQ(t.asString("INVCODLINE").trimmed(), "8120");
  EXPECT_EQ(t.asString("CRDR"), "CR");
  EXPECT_EQ(t.asFloat("CRDRAMOUNT"), 46.0);
  EXPECT_EQ(t.asFloat("GSTAMT"), 5.5);
  EXPECT_EQ(t.asDate("CRDR_DATE"), QDate(2027, 6, 1));
  EXPECT_EQ(t.asString("DESC").trimmed(), "Hedge left uneven");
  EXPECT_EQ(t.asString("SUPPCODE").trimmed(), "");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeaderByHand), "");
}

TEST_F(ClientNoteRulesTest, TotalsFollowEverySaveAndDeletion) {
  const uint32_t credit = saved(true, 46.0);
  // Saving over the same record must move the total by the difference, 46 - 6 = 40, and not add a
  // second 40.
  saved(true, 40.0, credit);
  EXPECT_EQ(totals(), "40/0");
  const uint32_t debit = saved(false, 12.0);
  EXPECT_EQ(totals(), "40/12");
  // Deleting a note used to leave its amount in the total.
  EXPECT_EQ(deleteClientNote(conn, key, credit), NoteRefusal::kNone);
  EXPECT_EQ(totals(), "0/12");
  // A kind change used to put only the difference on the new kind and leave the old kind's total.
  saved(true, 12.0, debit);
  // A change of kind takes the old 12 off the debit total and puts the full new amount on the
  // credit total.
  EXPECT_EQ(totals(), "12/0");
  saved(false, 15.0, debit);
  EXPECT_EQ(totals(), "0/15");
  EXPECT_EQ(testsupport::rows("CBNotes", {"CRDR", "CRDRAMOUNT"}), QStringList{"DR|15"});

  // A total lowered elsewhere is not taken below zero, by a smaller amount nor by a deletion.
  testsupport::updateRows("Debtors", "INVOICENO", 8120, {{"TOTDEBIT", 10.0}});
  // The change from 15 to 3 is applied as one difference: 10 - 12 = -2, held at zero. Taking off
  // the old amount first and stopping at zero there would leave 3.
  saved(false, 3.0, debit);
  EXPECT_EQ(totals(), "0/0");
  EXPECT_EQ(deleteClientNote(conn, key, debit), NoteRefusal::kNone);
  EXPECT_EQ(totals(), "0/0");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeaderByHand), "");
}

TEST_F(ClientNoteRulesTest, RefusalsWriteNothing) {
  // The fixture saves one valid note first; setting its GSTCALC flag then closes it to changes and
  // deletion.
  const uint32_t locked = saved(true, 30.0);
  testsupport::updateRows("CBNotes", "CRDRAMOUNT", 30.0, {{"GSTCALC", 1}});
  EXPECT_EQ(save(true, 0.0).refusal, NoteRefusal::kNoAmount);
  EXPECT_EQ(save(true, -4.0).refusal, NoteRefusal::kNoAmount);
  EXPECT_EQ(save(true, 10.0, locked).refusal, NoteRefusal::kGstLocked);
  EXPECT_EQ(deleteClientNote(conn, key, locked), NoteRefusal::kGstLocked);
  // The same locked record under another invoice's key is reported as not found, so a mismatch of
  // invoice takes precedence over the lock.
  EXPECT_EQ(deleteClientNote(conn, QStringLiteral("8121-TOTARA-3"), locked), NoteRefusal::kNotFound)
      << "another invoice's note";
  key = QStringLiteral("8199-TOTARA-3");
  EXPECT_EQ(save(true, 10.0).refusal, NoteRefusal::kNoDebtor);
  key.clear();
  EXPECT_EQ(save(true, 10.0).refusal, NoteRefusal::kNoDebtor);
  // The total and the row count still show just the first note, so none of the refused calls got
  // halfway.
  EXPECT_EQ(totals(), "30/0");
  EXPECT_EQ(testsupport::rowCount("CBNotes"), 1);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeaderByHand), "");
}

TEST_F(ClientNoteRulesTest, NoteIsNotWrittenWhenItsTotalCannotBe) {
  data::Connection other;
  other.connect();
  data::Table held(other, "Debtors", "INVOICENO");
  held.open();
  ASSERT_TRUE(held.seek(8120));
  // Editing the debtor row on a second connection holds it, so the save on the first connection
  // can't update the total. That is reported by an exception, not by a refusal code.
  held.edit();
  EXPECT_THROW((void)save(true, 20.0), data::Error);
  // The hold is released before the checks, which then find neither a note nor a changed total.
  held.cancel();
  EXPECT_EQ(testsupport::rowCount("CBNotes"), 0);
  EXPECT_EQ(totals(), "0/0");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kHeaderByHand), "");
}

}  // namespace
}  // namespace debtors
