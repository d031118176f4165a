/*
 * Checks how credit and debit notes against a supplier invoice are stored, changed and deleted,
 * and that the invoice's own note totals move with them. Each test starts from the same company,
 * supplier, accounts and four invoices written straight into a data folder, then calls the rules
 * over one connection. The results are read back from the CBNotes and Creditors rows, so what is
 * tested is the stored data and not just the returned refusal. The record number returned when a
 * note is added is what later edits and deletes use to reach it.
 */
#include "suppliers/NoteRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "suppliers/ChargeRules.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace suppliers {
namespace {

using testsupport::rows;

const QDate kNoteDate{2025, 6, 3};

class NoteRulesTest : public ::testing::Test {
 protected:
  // The supplier row carries SUPTRNO 13 and the invoices are set to 9, so a note that took its
  // number from the supplier instead of its invoice would show up as 13.
  NoteRulesTest() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
    testing::addSupplier(df, 2, "PAPERS", "Paper Supplies", {{"SUPTRNO", "13"}});
    testing::addAccount(df, 2, "STAT", "Stationery");
    testing::addAccount(df, 2, "HOME25", "Home office", {{"DOMESTIC", 1}, {"ALLOCPER", 25}});
    testing::addAccount(df, 2, "CAR100", "Private car", {{"DOMESTIC", 1}, {"ALLOCPER", 100}});
    for (const char* inv : {"PLAIN", "HOME", "CAR", "NOLINES"}) {
      testing::addInvoice(df, 2, "PAPERS", inv, 100.0);
      testsupport::updateRows("Creditors", "INVOICENO", inv, {{"SUPTRNO", "9"}});
    }
    // The first line of each invoice decides its notes' business share.
    testing::addInvoiceLine(df, 2, "PAPERS", "PLAIN", 1, "STAT", 50.0);
    testing::addInvoiceLine(df, 2, "PAPERS", "HOME", 1, "HOME25", 50.0);
    testing::addInvoiceLine(df, 2, "PAPERS", "HOME", 2, "STAT", 50.0);
    testing::addInvoiceLine(df, 2, "PAPERS", "CAR", 1, "CAR100", 50.0);
    conn.connect();
  }
  // Must spell the key just as addInvoice stores it in INVSUPCOY, invoice first and company last,
  // as in HOME-PAPERS-2.
  static QString key(const char* invoice) {
    return invoiceKey(QString::fromLatin1(invoice), QStringLiteral("PAPERS"), 2);
  }
  static NoteValues note(NoteKind kind, double amount, double tax) {
    return {kind, amount, tax, kNoteDate, QStringLiteral("Returned paper")};
  }
  // Gives the invoice's credit and debit note totals as text with two decimals, such as
  // 46.00|0.00. The invoice must exist, because the row found is dereferenced without a test.
  static QString noteTotals(const char* invoice) {
    const auto h = testsupport::findRow("Creditors", "INVSUPCOY", key(invoice));
    return QStringLiteral("%1|%2")
        .arg(h->at("TOTCREDIT").toDouble(), 0, 'f', 2)
        .arg(h->at("TOTDEBIT").toDouble(), 0, 'f', 2);
  }

  // Declared before the connection, so the folder is built first and the connection is destroyed
  // before it.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(NoteRulesTest, MaintenanceNoteTakesTheInvoicesNumberKeyAndBusinessShare) {
  struct Case {
    const char* invoice;
    double amount, tax;
    const char* stored;  // CRDRAMOUNT|BUSAMT|GSTAMT
  };
  // The business amount is the note's amount times the share: 92 at 75 per cent is 69, and an
  // account that is 100 per cent private leaves 0. The tax is stored as passed in; the 9 for HOME
  // is 3/23 of 69, not of 92.
  const Case cases[] = {{"PLAIN", 46, 6, "46|46|6"},
                        {"HOME", 92, 9, "92|69|9"},
                        {"CAR", 46, 0, "46|0|0"},
                        {"NOLINES", 10, 1.3, "10|10|1.3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invoice);
    // Record number 0 asks for a new note; any other number used in these tests names the note to
    // change.
    const NoteOutcome out =
        storeNote(conn, 2, key(c.invoice), 0, note(NoteKind::kCredit, c.amount, c.tax));
    ASSERT_EQ(out.refusal, NoteRefusal::kNone);
    const auto n = testsupport::findRow("CBNotes", "INVCODECOY", key(c.invoice));
    ASSERT_TRUE(n);
    EXPECT_EQ(QStringLiteral("%1|%2|%3")
                  .arg(n->at("CRDRAMOUNT").toDouble())
                  .arg(n->at("BUSAMT").toDouble())
                  .arg(n->at("GSTAMT").toDouble()),
              c.stored);
  }
  // The share is 100 less the account's ALLOCPER, so 25 gives 75 and 100 gives 0. With no line to
  // lead to an account, the whole amount counts as business.
  EXPECT_EQ(noteBusinessShare(conn, 2, key("HOME")), 75);
  EXPECT_EQ(noteBusinessShare(conn, 2, key("CAR")), 0);
  EXPECT_EQ(noteBusinessShare(conn, 2, key("NOLINES")), 100);
  // The invoice number came from the first line, so an invoice without lines had none.
  EXPECT_EQ(rows("CBNotes", {"SUPPCOY", "SUPPCODE", "COYCODE", "TRANNUM", "INVCODECOY",
                             "INVCODLINE", "CRDR", "CRDR_DATE", "DESC", "GSTCALC", "LINKCODE"})
                .last(),
            "2-PAPERS|PAPERS|2|9|NOLINES-PAPERS-2|NOLINES|CR|2025-06-03|Returned paper|0|");
}

// A delete left its amount in the invoice's total, and an edit that changed the kind moved the
// difference onto the new kind and left the old amount on the old one.
TEST_F(NoteRulesTest, InvoiceTotalsFollowEveryAddChangeAndDelete) {
  const QString k = key("PLAIN");
  const NoteOutcome added = storeNote(conn, 2, k, 0, note(NoteKind::kCredit, 46, 6));
  ASSERT_EQ(added.refusal, NoteRefusal::kNone);
  EXPECT_EQ(noteTotals("PLAIN"), "46.00|0.00");
  // The old amount has to come off before the new one goes on: 46 - 46 + 40 leaves 40.00, where
  // adding alone would give 86.00.
  ASSERT_EQ(storeNote(conn, 2, k, added.recno, note(NoteKind::kCredit, 40, 5.22)).refusal,
            NoteRefusal::kNone);
  EXPECT_EQ(noteTotals("PLAIN"), "40.00|0.00");
  // Changing the kind touches both totals, taking 40 off the credits and putting 40 on the debits.
  ASSERT_EQ(storeNote(conn, 2, k, added.recno, note(NoteKind::kDebit, 40, 5.22)).refusal,
            NoteRefusal::kNone);
  EXPECT_EQ(noteTotals("PLAIN"), "0.00|40.00");
  const NoteOutcome other = storeNote(conn, 2, k, 0, note(NoteKind::kCredit, 11.5, 1.5));
  EXPECT_EQ(noteTotals("PLAIN"), "11.50|40.00");
  // Only the deleted note's 40 leaves the debit total; the other note's 11.50 credit stays.
  EXPECT_EQ(deleteNote(conn, 2, k, added.recno), NoteRefusal::kNone);
  EXPECT_EQ(noteTotals("PLAIN"), "11.50|0.00");
  EXPECT_EQ(rows("CBNotes", {"CRDR", "CRDRAMOUNT"}), QStringList{"CR|11.5"});
  EXPECT_EQ(deleteNote(conn, 2, k, added.recno), NoteRefusal::kNotFound);
  // The record number is that of a real note, but it belongs to PLAIN. The invoice key must match
  // too, or a note could be deleted while the wrong invoice's totals were reduced.
  EXPECT_EQ(deleteNote(conn, 2, key("HOME"), other.recno), NoteRefusal::kNotFound)
      << "a note of another invoice";
}

TEST_F(NoteRulesTest, RefusalsAndLockedNotesWriteNothing) {
  const QString k = key("PLAIN");
  const NoteOutcome added = storeNote(conn, 2, k, 0, note(NoteKind::kCredit, 46, 6));
  const QStringList before = rows("CBNotes", {"CRDR", "CRDRAMOUNT", "GSTAMT"});
  const QString totals = noteTotals("PLAIN");
  EXPECT_EQ(storeNote(conn, 2, k, 0, note(NoteKind::kCredit, 0, 0)).refusal,
            NoteRefusal::kNoAmount);
  // An amount that shows as 0.00 in two decimals is refused in the same way as zero.
  EXPECT_EQ(storeNote(conn, 2, k, 0, note(NoteKind::kCredit, 0.001, 0)).refusal,
            NoteRefusal::kNoAmount);
  // The kind says which way a note goes, so a negative amount is refused for credits and debits
  // alike, when adding and when editing.
  EXPECT_EQ(storeNote(conn, 2, k, 0, note(NoteKind::kCredit, -46, -6)).refusal,
            NoteRefusal::kNotPositive);
  EXPECT_EQ(storeNote(conn, 2, k, added.recno, note(NoteKind::kCredit, -46, 0)).refusal,
            NoteRefusal::kNotPositive);
  EXPECT_EQ(addEntryNote(conn, 2, k, "2", note(NoteKind::kDebit, -1, 0)).refusal,
            NoteRefusal::kNotPositive);
  EXPECT_EQ(storeNote(conn, 2, key("NONE"), 0, note(NoteKind::kCredit, 5, 0)).refusal,
            NoteRefusal::kNotFound);
  // GSTCALC set to 1 locks the note against both change and delete. The column is left out of the
  // snapshot taken above, so setting it here does not upset the comparison at the end.
  testsupport::updateRows("CBNotes", "INVCODECOY", k, {{"GSTCALC", 1}});
  EXPECT_EQ(storeNote(conn, 2, k, added.recno, note(NoteKind::kDebit, 50, 0)).refusal,
            NoteRefusal::kGstLocked);
  EXPECT_EQ(deleteNote(conn, 2, k, added.recno), NoteRefusal::kGstLocked);
  EXPECT_EQ(rows("CBNotes", {"CRDR", "CRDRAMOUNT", "GSTAMT"}), before);
  EXPECT_EQ(noteTotals("PLAIN"), totals);
}

// An entry note stores its whole amount as business: 34.5 stays 34.5, although the 75 per cent
// share of HOME would make it 25.875. It has transaction number 0 and carries the link code
// instead, yet it counts in the invoice's debit total like any other note.
TEST_F(NoteRulesTest, EntryNoteTakesTheLinkNoNumberAndTheWholeAmount) {
  const NoteOutcome out =
      addEntryNote(conn, 2, key("HOME"), QStringLiteral("2"), note(NoteKind::kDebit, 34.5, 4.5));
  ASSERT_EQ(out.refusal, NoteRefusal::kNone);
  EXPECT_EQ(rows("CBNotes", {"TRANNUM", "LINKCODE", "INVCODECOY", "INVCODLINE", "CRDR",
                             "CRDRAMOUNT", "BUSAMT", "GSTAMT", "GSTCALC"}),
            QStringList{"0|2|HOME-PAPERS-2|HOME|DR|34.5|34.5|4.5|0"});
  EXPECT_EQ(noteTotals("HOME"), "0.00|34.50");
}

// The entry dialog wrote the note and the charges window the totals afterwards; a failure between
// them left a note its invoice did not count.
TEST_F(NoteRulesTest, AnInvoiceHeldElsewhereRollsTheNoteBack) {
  const QString k = key("PLAIN");
  const NoteOutcome added = storeNote(conn, 2, k, 0, note(NoteKind::kCredit, 46, 6));
  const QStringList before = rows("CBNotes", {"CRDR", "CRDRAMOUNT"});
  const QString totals = noteTotals("PLAIN");
  // A second connection is needed to stand for another user, whose open edit keeps the invoice row
  // locked against the first.
  data::Connection other;
  other.connect();
  data::Table invoices(other, "Creditors", "INVSUPCOY");
  invoices.open();
  ASSERT_TRUE(invoices.seek(k));
  invoices.edit();
  // The four ways of writing a note: an entry note, a new one, a change of kind and a delete. Each
  // has to update the held invoice's totals, so each must fail.
  const std::function<void()> saves[] = {
      [&] { (void)addEntryNote(conn, 2, k, QStringLiteral("2"), note(NoteKind::kDebit, 5, 0)); },
      [&] { (void)storeNote(conn, 2, k, 0, note(NoteKind::kCredit, 5, 0)); },
      [&] { (void)storeNote(conn, 2, k, added.recno, note(NoteKind::kDebit, 46, 6)); },
      [&] { (void)deleteNote(conn, 2, k, added.recno); }};
  for (const auto& save : saves) {
    try {
      save();
      // Reached only if the save returned normally, which would mean that the lock had not stopped
      // it.
      ADD_FAILURE() << "the invoice is held";
    } catch (const data::Error& e) {
      EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
    }
  }
  invoices.cancel();
  // The CBNotes rows were not held by the other connection, so finding them unchanged shows that
  // the note and the totals are saved together or not at all.
  EXPECT_EQ(rows("CBNotes", {"CRDR", "CRDRAMOUNT"}), before);
  EXPECT_EQ(noteTotals("PLAIN"), totals);
}

}  // namespace
}  // namespace suppliers
