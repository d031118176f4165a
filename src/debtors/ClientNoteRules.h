#pragma once
// Credit and debit notes of client invoices (`CBNotes` rows with `CLICODE` set). A credit note
// lowers what the client owes on one billed invoice, a debit note raises it; each moves its
// invoice's `TOTCREDIT` or `TOTDEBIT` in the `Debtors` row and nothing else. The note and the
// total are written in one data::Transaction, so a failure leaves neither.
//
// Invariants, for invoice N of client C in company c with debtor row D (`INVCLILNK` = K):
//  (1) A note belongs to D by `INVCODECOY` = K; without D nothing is saved.
//  (2) D's `TOTCREDIT` and `TOTDEBIT` move by exactly what their notes add and take back: a note
//      saved adds its amount to its kind's total, a change takes the old amount off the old kind's
//      total and puts the new amount on the new kind's, a deletion takes the amount off. A total
//      taken down never goes below 0 (another program may have lowered it).
//  (3) The amount is above 0; amount and GST are stored in cents, the GST as given.
//  (4) A note counted by a filed GST return (`GSTCALC` not 0) is neither changed nor deleted.
// Rules show no messages; a table fault throws data::Error after the whole save rolled back.

#include <QDate>
#include <QString>
#include <cstdint>

namespace data {
class Connection;
}

namespace debtors {

// The GST proposed for a note's amount: the GST contained in it, whatever the company's prices
// setting, in cents; 0 when the company is not registered.
[[nodiscard]] double proposedNoteGst(double amount, bool registered, double percent);

struct ClientNote {
  int coyCode = 0;
  QString cliCode;    // C
  QString invoiceNo;  // N, stored in `INVCODLINE`
  QString invCliCoy;  // K
  bool credit = true;
  double amount = 0;
  double gst = 0;
  QDate date;
  QString description;
};

enum class NoteRefusal {
  kNone,
  kNoAmount,   // not above 0 (3)
  kNoDebtor,   // the invoice has no debtor row (1)
  kGstLocked,  // (4)
  kNotFound,   // no note of that invoice at the record
};

struct NoteOutcome {
  NoteRefusal refusal = NoteRefusal::kNone;
  uint32_t recno = 0;  // saved: the note's record number
};

// Adds `note` (recno 0) or changes the note of its invoice at `recno`, with D's totals (2).
[[nodiscard]] NoteOutcome saveClientNote(data::Connection& conn, const ClientNote& note,
                                         uint32_t recno);

// Deletes the note of invoice key `invCliCoy` at `recno` and takes its amount off its total (2).
[[nodiscard]] NoteRefusal deleteClientNote(data::Connection& conn, const QString& invCliCoy,
                                           uint32_t recno);

}  // namespace debtors
