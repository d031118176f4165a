/*
 * Stores and deletes the credit and debit notes of supplier invoices while keeping the two note
 * totals on the invoice row in step. storeNote and addEntryNote both go through writeNote and
 * differ only in the Origin they pass: it finds the invoice, then the note, takes what the note
 * counted before, writes the note and moves the totals by the difference. deleteNote follows the
 * same path with nothing counted afterwards. Refusals are returned before the first write, and the
 * commit comes last, once note and invoice are both posted.
 */
#include "suppliers/NoteRules.h"

#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Creditors.h"
#include "data/transaction.h"
#include "suppliers/ChargeRules.h"

namespace suppliers {

namespace CBCrDet = data::tables::CBCrDet;
namespace CBNotes = data::tables::CBNotes;
namespace Creditors = data::tables::Creditors;

namespace {

// Opened live because moveTotals later edits this same row. If several rows share the key, the one
// with the lowest RECNO is used.
void openInvoice(data::Query& q, int coyCode, const QString& invSupCoy) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CREDITORS"),
            QStringLiteral("WHERE INVSUPCOY = :sInvSupCoy AND COYCODE = :sCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sInvSupCoy"), invSupCoy.trimmed());
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
}

// The note at `recno` when it belongs to invoice `invSupCoy`.
void openNote(data::Query& q, const QString& invSupCoy, uint32_t recno) {
  // The invoice condition keeps a record number from reaching a note of another invoice. With
  // recno 0 writeNote uses the result set just to append to.
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBNOTES"),
            QStringLiteral("WHERE RECNO = :iRecno AND INVCODECOY = :sInvSupCoy")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.setString(QStringLiteral("sInvSupCoy"), invSupCoy.trimmed());
  q.open();
}

// What a note adds to its invoice's credit and debit totals (2).
struct NoteTotals {
  double credit = 0;
  double debit = 0;
};

// Any CRDR other than "CR" counts as a debit, a blank one included. A stored "CR" of 40.00 gives
// {40, 0}, a "DR" of 40.00 gives {0, 40}.
NoteTotals storedTotals(const data::Query& note) {
  const double amount = note.asFloat(CBNotes::CRDRAMOUNT);
  if (note.asString(CBNotes::CRDR).trimmed() == u"CR") return {amount, 0};
  return {0, amount};
}

// Each side moves on its own, so a note that changes kind leaves one total and enters the other.
// With TOTCREDIT 120.00 and TOTDEBIT 0, turning a 50.00 credit into a 30.00 debit gives 120 + 0 -
// 50 = 70.00 and 0 + 30 - 0 = 30.00. Rounding keeps binary fractions from building up over many
// saves.
void moveTotals(data::Query& invoice, const NoteTotals& before, const NoteTotals& after) {
  const double credit =
      common::roundCents(invoice.asFloat(Creditors::TOTCREDIT) + after.credit - before.credit);
  const double debit =
      common::roundCents(invoice.asFloat(Creditors::TOTDEBIT) + after.debit - before.debit);
  auto row = data::editRow(invoice);
  row.set(Creditors::TOTCREDIT, credit);
  row.set(Creditors::TOTDEBIT, debit);
  row.post();
}

// A default Origin means a maintenance note; linkCode is read only when entryDialog is set.
struct Origin {
  bool entryDialog = false;
  QString linkCode;
};

NoteOutcome writeNote(data::Connection& conn, int coyCode, const QString& invSupCoy,
                      uint32_t noteRecno, const NoteValues& values, const Origin& origin) {
  // Rounded before the tests, so 0.004 and -0.004 both become 0 and give kNoAmount, while -0.01
  // gives kNotPositive.
  const double amount = common::roundCents(values.amount);
  if (amount == 0) return {NoteRefusal::kNoAmount};
  if (amount < 0) return {NoteRefusal::kNotPositive};

  data::Transaction txn(conn, {CBNotes::kTable, Creditors::kTable, CBCrDet::kTable});
  data::Query invoice(conn);
  openInvoice(invoice, coyCode, invSupCoy);
  if (invoice.isEmpty()) return {NoteRefusal::kNotFound};
  // The key as the invoice row stores it, not as the caller passed it, finds the note and is
  // written into a new one.
  const QString key = invoice.asString(Creditors::INVSUPCOY);
  data::Query note(conn);
  openNote(note, key, noteRecno);
  const bool adding = noteRecno == 0;
  if (!adding && note.isEmpty()) return {NoteRefusal::kNotFound};
  if (!adding && note.asInteger(CBNotes::GSTCALC) != 0) return {NoteRefusal::kGstLocked};
  // Must be taken before the row is edited, as the old kind and amount are overwritten below. A
  // note being added has counted nothing yet.
  const NoteTotals before = adding ? NoteTotals{} : storedTotals(note);
  const bool credit = values.kind == NoteKind::kCredit;
  // At a business share of 60 a maintenance note of 115.00 gets 115 * 60 / 100 = 69.00; from the
  // entry dialog it gets the full 115.00.
  const double business =
      origin.entryDialog
          ? amount
          : common::roundCents(amount * noteBusinessShare(conn, coyCode, key) / 100.0);

  auto row = adding ? data::appendRow(note) : data::editRow(note);
  // Set on adding only: an edit leaves the invoice link, TRANNUM and LINKCODE as stored. A SUPTRNO
  // that does not read as a whole number gives TRANNUM 0.
  if (adding) {
    row.set(CBNotes::SUPPCOY, invoice.asString(Creditors::SUPPCOY));
    row.set(CBNotes::SUPPCODE, invoice.asString(Creditors::SUPPCODE));
    row.set(CBNotes::COYCODE, invoice.asString(Creditors::COYCODE));
    row.set(
        CBNotes::TRANNUM,
        origin.entryDialog
            ? 0
            : common::readWholeNumber(invoice.asString(Creditors::SUPTRNO).trimmed()).value_or(0));
    row.set(CBNotes::INVCODECOY, key);
    row.set(CBNotes::INVCODLINE, invoice.asString(Creditors::INVOICENO));
    if (origin.entryDialog) row.set(CBNotes::LINKCODE, origin.linkCode.trimmed());
  }
  row.set(CBNotes::CRDR, credit ? QStringLiteral("CR") : QStringLiteral("DR"));
  row.set(CBNotes::CRDRAMOUNT, amount);
  row.set(CBNotes::BUSAMT, business);
  row.set(CBNotes::GSTAMT, common::roundCents(values.tax));
  row.set(CBNotes::CRDR_DATE, values.date);
  row.set(CBNotes::DESC, values.desc);
  row.set(CBNotes::GSTCALC, 0);
  row.post();
  const uint32_t recno = note.recno();
  moveTotals(invoice, before, credit ? NoteTotals{amount, 0} : NoteTotals{0, amount});
  txn.commit();
  return {NoteRefusal::kNone, recno};
}

}  // namespace

// The line with the lowest RECNO decides alone; accounts on later lines of the invoice have no
// effect on the share.
int noteBusinessShare(data::Connection& conn, int coyCode, const QString& invSupCoy) {
  data::Query first(conn);
  first.setSql({QStringLiteral("SELECT ACCTNO FROM CBCRDET WHERE INVSUPCOY = :sInvSupCoy"),
                QStringLiteral("ORDER BY RECNO LIMIT 1")});
  first.setString(QStringLiteral("sInvSupCoy"), invSupCoy.trimmed());
  first.open();
  if (first.isEmpty()) return 100;
  const LineAccount acct = lineAccount(conn, coyCode, first.asString(CBCrDet::ACCTNO));
  return acct.found ? acct.businessShare() : 100;
}

NoteOutcome storeNote(data::Connection& conn, int coyCode, const QString& invSupCoy,
                      uint32_t noteRecno, const NoteValues& values) {
  return writeNote(conn, coyCode, invSupCoy, noteRecno, values, {});
}

NoteOutcome addEntryNote(data::Connection& conn, int coyCode, const QString& invSupCoy,
                         const QString& linkCode, const NoteValues& values) {
  return writeNote(conn, coyCode, invSupCoy, 0, values, {true, linkCode});
}

NoteRefusal deleteNote(data::Connection& conn, int coyCode, const QString& invSupCoy,
                       uint32_t noteRecno) {
  data::Transaction txn(conn, {CBNotes::kTable, Creditors::kTable});
  data::Query invoice(conn);
  openInvoice(invoice, coyCode, invSupCoy);
  if (invoice.isEmpty()) return NoteRefusal::kNotFound;
  data::Query note(conn);
  openNote(note, invoice.asString(Creditors::INVSUPCOY), noteRecno);
  if (note.isEmpty()) return NoteRefusal::kNotFound;
  if (note.asInteger(CBNotes::GSTCALC) != 0) return NoteRefusal::kGstLocked;
  // Kept before the row goes. moveTotals then subtracts it with nothing added, so deleting a 40.00
  // credit lowers TOTCREDIT by 40.00 and leaves TOTDEBIT alone.
  const NoteTotals before = storedTotals(note);
  note.remove();
  moveTotals(invoice, before, {});
  txn.commit();
  return NoteRefusal::kNone;
}

}  // namespace suppliers
