#pragma once
// The clearing of a date range, callable without a window: every company's transactions dated
// from `start` to `end` (both included) are removed (marked deleted, as everywhere), step by step
// in a fixed order, with the detail lines of the invoices and supplier charges removed:
//
//    1 Bank Transactions  CBBnkTr.TRANDATE      8 Payments            Tranjou.PAY_DATE
//    2 Journal            CBActTr.TRANDATE      9 Credit/Debit Notes  CBNotes.CRDR_DATE
//    3 Cheques            CBChhdr.CHQDATE      10 Write offs          Writeoff.ENT_DATE
//    4 Cheque Details     CBChqDet.CHQDATE     11 Timesheet ledger    Tsledger.ENTRYDATE
//    5 Debtors records    Debtors.ENTRYDATE    12 Plant Ledger        PLTLedger.ENTRYDATE
//    6 Invoices           CBInvoice.INVDATE    13 Materials Ledger    Matledg.MATDATE
//      with their InvDetail lines (INVCLICOY)
//    7 Supplier charges   Creditors.ENTRYDATE
//      with their CBCrDet lines (INVSUPCOY)
//
// Steps 11 to 13 run only when TimCode.dbf is in the data folder (the job-costing module), and a
// ledger of theirs that is missing is passed over. Cheque lines go by their own dates, not
// through their cheque; nothing is recomputed or carried forward.
//
// The client ledger keeps every client's balance (what the client window sums: debtor amounts
// less refunds, plus debit notes, less credit notes, write-offs and receipts):
//  (1) an invoice of the range (`INVDATE`; a debtor row without an invoice by its `ENTRYDATE`)
//      goes with all its receivable rows: its debtor rows (`INVCLILNK`) whatever their
//      `ENTRYDATE`, its receipts (the client's `Tranjou` rows of its number, not a supplier's),
//      its client notes (`INVCODECOY`) and write-offs (`INVCLICOY`), whatever their dates;
//  (2) it goes only when nothing is owed on it, by its debtor rows' totals and by its rows alike,
//      and none of its rows is dated after the range; else all of them stay, the invoice and its
//      lines too (an invoice still owed, or settled by a later receipt);
//  (3) a receipt, client note or write-off of the range that counts in no client's balance (no
//      client, or no amount) goes by its date, as supplier refunds and supplier notes do; one
//      that counts and belongs to no invoice that goes stays.
// A supplier charge of the range on which something is still owed (`AMOUNT` + `TOTDEBIT` -
// `TOTCREDIT` - `AMTPAID`, the figures the supplier's balance is made of) stays with its lines.
//
// All or nothing: first every step's table (and the two detail tables) is opened alone, so a table
// someone else has open stops the run before anything is removed; then every step runs in one
// data::Transaction, finding its rows through the held tables (a date's tag where the table has
// one, else one walk of the table). A step that fails leaves every table as it was.

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace tools {

struct ClearOutcome {
  bool done = false;
  QString failedStep;  // the step name the run failed on
  QString reason;      // why: "<file> is in use by another user or program.", or the reason given
  int removed = 0;     // rows removed, details included
};

// REQUIRES: `conn` connected and holding no table of the steps (no open table or query on them,
// and no SQL statement that named them since it connected). A start after the end removes nothing.
[[nodiscard]] ClearOutcome clearDateRange(data::Connection& conn, const QDate& start,
                                          const QDate& end);

}  // namespace tools
