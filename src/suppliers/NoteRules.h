#pragma once
// The rules that write supplier credit and debit notes: rows of the shared notes table
// (`CBNotes`) that point to a supplier invoice, and the invoice's note totals (`TOTCREDIT`,
// `TOTDEBIT` of `Creditors`). Each save or delete writes the note and the totals in one
// data::Transaction: a refusal writes nothing, a table fault throws data::Error after the whole
// save rolled back. Rules show no messages.
//
// Invariants:
//  (1) A supplier note carries `INVCODECOY` = the invoice's `INVSUPCOY`, `INVCODLINE` = its
//      `INVOICENO`, the invoice's supplier and company, `CRDR` "CR" or "DR", and `CRDRAMOUNT`,
//      `BUSAMT` and `GSTAMT` positive. `GSTCALC` is 0 on every save.
//  (2) `TOTCREDIT` of an invoice is the sum of its "CR" notes, `TOTDEBIT` of its other notes: every
//      save or delete moves them by what the note stores afterwards minus what it stored before,
//      each on its own kind.
//  (3) A note counted in a filed GST return (`GSTCALC` not 0) neither changes nor goes.
//  (4) Maintenance notes take the invoice's `SUPTRNO` as `TRANNUM` and a business amount by the
//      business share of the account of the invoice's first line; notes of the charges window's
//      entry dialog take `TRANNUM` 0, the dialog's link and the whole amount as business amount.

#include <QDate>
#include <QString>
#include <cstdint>

namespace data {
class Connection;
}

namespace suppliers {

enum class NoteKind { kCredit, kDebit };

struct NoteValues {
  NoteKind kind = NoteKind::kCredit;
  double amount = 0;  // GST inclusive
  double tax = 0;     // the tax field, stored as given
  QDate date;
  QString desc;
};

enum class NoteRefusal {
  kNone,
  kNoAmount,     // the amount is 0
  kNotPositive,  // the amount is below 0
  kNotFound,     // the invoice or note is gone
  kGstLocked,    // (3)
};

struct NoteOutcome {
  NoteRefusal refusal = NoteRefusal::kNone;
  uint32_t recno = 0;  // saved: the note's record number
};

// The business percent of a note on invoice `invSupCoy` (4): that of the account of its first
// line, 100 when it has none or the account is not found.
[[nodiscard]] int noteBusinessShare(data::Connection& conn, int coyCode, const QString& invSupCoy);

// Maintenance: adds a note to invoice `invSupCoy` of company `coyCode` (noteRecno 0) or changes its
// note at `noteRecno`, moving the invoice's totals (2).
[[nodiscard]] NoteOutcome storeNote(data::Connection& conn, int coyCode, const QString& invSupCoy,
                                    uint32_t noteRecno, const NoteValues& values);
// Deletes the note at `noteRecno` of invoice `invSupCoy` and takes its amount off its total.
[[nodiscard]] NoteRefusal deleteNote(data::Connection& conn, int coyCode, const QString& invSupCoy,
                                     uint32_t noteRecno);
// The entry dialog: adds a note to invoice `invSupCoy` with `LINKCODE` `linkCode`, and its amount
// to the invoice's total of its kind (4).
[[nodiscard]] NoteOutcome addEntryNote(data::Connection& conn, int coyCode,
                                       const QString& invSupCoy, const QString& linkCode,
                                       const NoteValues& values);

}  // namespace suppliers
