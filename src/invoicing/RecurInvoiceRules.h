#pragma once
// The rules of recurring invoices: schedules (`CBInvRecTr`, one row per schedule, laid out as the
// cash book's recurring bank transactions) and the run that makes the next invoice of a due one.
// The dates a schedule gives and when it ends are the cash book's (cashbook/RecurRules.h), so
// both kinds of schedule keep one meaning of their shared fields.
//
//  (1) A schedule names the invoice its next run copies (`LASTINVNO`: the template picked at
//      set-up, then the invoice each run made) and carries the description, totals and order
//      number every invoice it makes gets; the lines are copied from the invoice named.
//  (2) `CLIENTCOY` is `WHO` "-" the company; a new row is active (`TRACTIVE` 1) with no runs
//      counted, `AUTORUN` is always 0.
//  (3) The invoice of a run is dated on the day it was scheduled for (`NEXTRUN` before the run),
//      however late the run is made: an overdue schedule run several times makes each period's
//      invoice on its own date. Its payment due date is one month after `RUNDATE`, the month's
//      last day when it is shorter; each run moves `RUNDATE` to it and `NEXTRUN` one period on
//      from its old value. The debtor row's entry date is the day of the run.
//  (4) A run takes the invoice number in a save of its own (InvoiceRules.h (1)): a run that fails
//      afterwards leaves a gap. Everything after it (lines, stock counts, header, its posting and
//      the schedule) is one data::Transaction: a schedule that could not be moved on leaves no
//      invoice behind to be made a second time.
//  (5) The new invoice is posted as the billing window posts a saved one (InvoicePosting.h): its
//      debtor row and the client's ledger take the schedule's total, so deleting or editing it
//      later moves what was posted. Its header names no job, so no job moves.
//  (6) Each copied line keeps its kind (`DETTYPE`) and takes stock as the line window's save of
//      the same line takes it (InvoiceLineRules.h (3)): the item found by code or bar code and a
//      package's components; a labour ("E") or plant ("P") line takes none.
// Rules show no messages; a refusal writes nothing, a table fault throws data::Error after the
// save rolled back.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "cashbook/RecurRules.h"

namespace data {
class Connection;
}

namespace invoicing {

// --- set-up ------------------------------------------------------------------------------------

// What a template invoice gives a new schedule.
struct RecurTemplate {
  QString desc;
  double amount = 0;
  double gst = 0;
  QString orderNo;  // `CLIJOBNO`, only for an invoice with no job (`CLIJOBCOY` empty)
};
// Invoice `invoiceNo` of client `cliCode` of company `coyCode`, both as typed; none when the client
// has no such invoice.
[[nodiscard]] std::optional<RecurTemplate> findRecurTemplate(data::Connection& conn, int coyCode,
                                                             const QString& cliCode,
                                                             const QString& invoiceNo);

// A schedule as the set-up window's fields give it.
struct RecurInvoiceValues {
  int coyCode = 0;
  QString cliCode;    // written when adding only
  QString invoiceNo;  // `LASTINVNO`; also `TRANCODE` when adding
  QString orderNo;
  QString descr;
  double amount = 0;
  double gst = 0;
  QDate nextRun;
  QDate dueBase;  // `RUNDATE`
};

enum class RecurInvoiceRefusal {
  kNone,
  kNotFound,  // changing: the row is gone or not the company's
};

struct RecurInvoiceOutcome {
  RecurInvoiceRefusal refusal = RecurInvoiceRefusal::kNone;
  uint32_t recno = 0;  // saved: the row
};

// Adds a schedule (recno 0) or changes the one at `recno` (2).
[[nodiscard]] RecurInvoiceOutcome storeRecurInvoice(data::Connection& conn,
                                                    const RecurInvoiceValues& values,
                                                    uint32_t recno);
// Deletes the schedule at `recno` of company `coyCode`; false when it is gone.
bool deleteRecurInvoice(data::Connection& conn, int coyCode, uint32_t recno);

// The schedule of the row at `recno`, as the schedule window shows it; none when it is gone.
[[nodiscard]] std::optional<cashbook::Schedule> readRecurInvoiceSchedule(data::Connection& conn,
                                                                         uint32_t recno);
// Writes the schedule of the row at `recno`. Only a complete schedule is stored
// (cashbook::scheduleComplete). A new schedule, or one saved active, restarts the count of runs.
[[nodiscard]] cashbook::ScheduleRefusal storeRecurInvoiceSchedule(data::Connection& conn,
                                                                  uint32_t recno,
                                                                  const cashbook::Schedule& s,
                                                                  bool newSchedule);

// --- the run -----------------------------------------------------------------------------------

// The payment due date after `runDate` (3); none for an empty date.
[[nodiscard]] std::optional<QDate> recurDueDate(const QDate& runDate);

enum class RecurRunStep {
  kNone,
  kNotDue,      // the row is gone, switched off or no longer due (another user ran it)
  kNoSchedule,  // its frequency or its `RUNDATE` gives no next date: no number was taken
  kNoCompany,   // no number could be taken
  kNoLines,     // the invoice named has no lines (1)
  kLines,       // a line or a stock count could not be written
  kHeader,      // the header could not be written
  kDebtor,      // the posting (debtor row, client ledger) could not be written or was refused
  kSchedule,    // the schedule could not be moved on
};

struct RecurRunResult {
  RecurRunStep failed = RecurRunStep::kNone;  // the step that stopped the run (4)
  QString invoiceNo;                          // the number taken, even when a later step failed
  QString cliCode;                            // `WHO`
  QString templateNo;                         // `LASTINVNO` before the run
  QString descr;
};

// Makes the next invoice of the schedule at `recno` of company `coyCode` when it is due on
// `today`, and moves the schedule on (4).
[[nodiscard]] RecurRunResult runRecurringInvoice(data::Connection& conn, int coyCode,
                                                 uint32_t recno, const QDate& today);

}  // namespace invoicing
