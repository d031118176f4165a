/*
 * Saves and deletes client notes while keeping the invoice's debtor totals in step. Both
 * operations open a transaction on the two tables, find the rows and make their refusals before
 * the first write. The totals move before the note is written or removed, because the stored
 * note's old kind and amount are needed to adjust them. The commit comes last.
 */
#include "debtors/ClientNoteRules.h"

#include <algorithm>

#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Debtors.h"
#include "data/transaction.h"

namespace debtors {

namespace CBNotes = data::tables::CBNotes;
namespace Debtors = data::tables::Debtors;

using common::roundCents;

namespace {

const data::Field& totalOf(bool credit) { return credit ? Debtors::TOTCREDIT : Debtors::TOTDEBIT; }

// Anything other than CR, a blank included, counts as a debit note.
bool isCredit(const data::Query& note) { return note.asString(CBNotes::CRDR).trimmed() == u"CR"; }

// If several debtor rows share the key, the one with the lowest record number carries the totals,
// so a save and a later deletion reach the same row.
void openDebtor(data::Query& q, const QString& invCliCoy) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM DEBTORS"),
            QStringLiteral("WHERE INVCLILNK = :sKey ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sKey"), invCliCoy);
  q.open();
}

// The client note of invoice key `invCliCoy` at `recno`, live.
void openNote(data::Query& q, const QString& invCliCoy, uint32_t recno) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBNOTES"),
            QStringLiteral("WHERE INVCODECOY = :sKey AND RECNO = :iRecno AND CLICODE <> ''")});
  q.setString(QStringLiteral("sKey"), invCliCoy);
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
}

void setTotal(data::Query& debtor, const data::Field& f, double value) {
  auto row = data::editRow(debtor);
  row.set(f, roundCents(value));
  row.post();
}

double cents(const data::Query& q, const data::Field& f) { return roundCents(q.asFloat(f)); }

// Takes `amount` off the total, never below 0 (2).
void lower(data::Query& debtor, const data::Field& f, double amount) {
  setTotal(debtor, f, std::max(0.0, roundCents(cents(debtor, f) - amount)));
}

}  // namespace

double proposedNoteGst(double amount, bool registered, double percent) {
  if (!registered) return 0.0;
  // The tax is taken out of the amount, not added to it: 110.00 at 10 percent gives 10.00.
  return roundCents(common::gstFromInclusive(amount, percent));
}

NoteOutcome saveClientNote(data::Connection& conn, const ClientNote& note, uint32_t recno) {
  const double amount = roundCents(note.amount);
  // Tested after rounding, so 0.004 is refused as 0.00.
  if (!(amount > 0.0)) return {NoteRefusal::kNoAmount};
  const QString key = note.invCliCoy.trimmed();
  const bool adding = recno == 0;
  data::Transaction txn(conn, {CBNotes::kTable, Debtors::kTable});
  data::Query debtor(conn);
  // A blank key is not looked up, so it cannot match a debtor row with a blank link.
  if (!key.isEmpty()) openDebtor(debtor, key);
  if (debtor.isEmpty()) return {NoteRefusal::kNoDebtor};

  data::Query stored(conn);
  if (adding) {
    stored.setLive(true);
    stored.setSql({QStringLiteral("SELECT * FROM CBNOTES WHERE RECNO = 0")});
    stored.open();
  } else {
    openNote(stored, key, recno);
    if (stored.isEmpty()) return {NoteRefusal::kNotFound};
    if (stored.asInteger(CBNotes::GSTCALC) != 0) return {NoteRefusal::kGstLocked};
    const bool oldCredit = isCredit(stored);
    const double old = cents(stored, CBNotes::CRDRAMOUNT);
    if (oldCredit == note.credit) {
      const data::Field& f = totalOf(note.credit);
      // Same kind: the old amount is swapped for the new in one step, and the floor of 0 applies
      // to the result. A total of 100.00 with a note changed from 30.00 to 50.00 becomes 120.00; a
      // total already lowered to 20.00 becomes 40.00.
      setTotal(debtor, f, std::max(0.0, roundCents(cents(debtor, f) - old + amount)));
    } else {
      lower(debtor, totalOf(oldCredit), old);
    }
  }
  // The stored row still holds its old kind here, so this covers a new note and one that changed
  // kind; a change within one kind was settled above.
  if (adding || isCredit(stored) != note.credit) {
    const data::Field& f = totalOf(note.credit);
    setTotal(debtor, f, cents(debtor, f) + amount);
  }

  {
    auto row = adding ? data::appendRow(stored) : data::editRow(stored);
    // The keys are written only on adding; a change leaves the note with its invoice and client,
    // whatever else the caller filled in.
    if (adding) {
      const QString coy = common::coyText(note.coyCode);
      row.set(CBNotes::INVCODECOY, key);
      row.set(CBNotes::CLICODE, note.cliCode.trimmed());
      row.set(CBNotes::COYCODE, coy);
      row.set(CBNotes::CLIENTCOY, common::joinKey({note.cliCode.trimmed(), coy}));
      row.set(CBNotes::INVCODLINE, note.invoiceNo.trimmed());
    }
    row.set(CBNotes::CRDR, note.credit ? QStringLiteral("CR") : QStringLiteral("DR"));
    row.set(CBNotes::DESC, note.description);
    row.set(CBNotes::CRDR_DATE, note.date);
    row.set(CBNotes::CRDRAMOUNT, amount);
    row.set(CBNotes::GSTAMT, roundCents(note.gst));
    row.set(CBNotes::GSTCALC, 0);
    row.post();
  }
  const uint32_t saved = stored.recno();
  txn.commit();
  return {NoteRefusal::kNone, saved};
}

NoteRefusal deleteClientNote(data::Connection& conn, const QString& invCliCoy, uint32_t recno) {
  const QString key = invCliCoy.trimmed();
  data::Transaction txn(conn, {CBNotes::kTable, Debtors::kTable});
  data::Query stored(conn);
  openNote(stored, key, recno);
  if (stored.isEmpty()) return NoteRefusal::kNotFound;
  if (stored.asInteger(CBNotes::GSTCALC) != 0) return NoteRefusal::kGstLocked;
  data::Query debtor(conn);
  openDebtor(debtor, key);
  // A note whose debtor row is gone can still be deleted; there is no total to adjust then.
  if (!debtor.isEmpty())
    lower(debtor, totalOf(isCredit(stored)), cents(stored, CBNotes::CRDRAMOUNT));
  stored.remove();
  txn.commit();
  return NoteRefusal::kNone;
}

}  // namespace debtors
