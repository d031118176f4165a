/*
 * Keeps the schedules of recurring invoices and makes the next invoice of one that is due. The
 * set-up functions find a template invoice, then add, change or delete a schedule row, each write
 * in a transaction of its own. A run reads the row into a Due, takes an invoice number, and then
 * copies the lines, writes the header, posts the invoice and moves the schedule on in one
 * transaction. Leaving a function before its commit gives up what that transaction wrote, so the
 * early returns need no clean-up.
 */
#include "invoicing/RecurInvoiceRules.h"

#include "common/link_key.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBInvRecTr.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/InvoiceRules.h"

namespace invoicing {

namespace CBInvRecTr = data::tables::CBInvRecTr;
namespace CBInvoice = data::tables::CBInvoice;
namespace InvDetail = data::tables::InvDetail;

using cashbook::Schedule;
using cashbook::ScheduleKind;
using cashbook::ScheduleRefusal;

namespace {

// The one form of the client and company key here: schedules store it, a run copies it to the
// invoice header, and findRecurTemplate() searches by it. A change of form would have to reach the
// rows already stored.
QString clientKey(const QString& cliCode, int coyCode) {
  return common::joinKey({cliCode, common::coyText(coyCode)});
}

// The row at `recno` of company `coyCode` (any company when 0), as a live query.
bool openSchedule(data::Query& q, uint32_t recno, int coyCode = 0) {
  // Live because callers hand the same query to data::editRow() or remove its row.
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBINVRECTR WHERE RECNO = :iRecno")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
  // The company is checked after the read, so a row of another company is reported like a missing
  // one. The two functions that read and write only the frequency are given no company and rely on
  // the 0.
  return !q.isEmpty() && (coyCode == 0 || q.asInteger(CBInvRecTr::COYNO) == coyCode);
}

// The query must already stand on a row, which openSchedule() returning true ensures.
Schedule readSchedule(const data::Query& q) {
  Schedule s;
  s.kind = cashbook::scheduleKindOf(q.asString(CBInvRecTr::TYPE));
  s.weekly = int(q.asInteger(CBInvRecTr::WEEKLY));
  s.runDay = int(q.asInteger(CBInvRecTr::RUNDAY));
  s.runMonths = int(q.asInteger(CBInvRecTr::RUNMTH));
  s.stopDate = q.asDate(CBInvRecTr::FINDATE);
  s.numTrans = int(q.asInteger(CBInvRecTr::NUMTRANS));
  s.active = q.asInteger(CBInvRecTr::TRACTIVE) == 1;
  return s;
}

// The schedule as the run reads it, before anything is written.
struct Due {
  QString who;
  QString clientCoy;
  // `LASTINVNO` before the run: the invoice whose lines are copied.
  QString templateNo;
  QString descr;
  QString orderNo;
  // The schedule's own total and GST, not sums over the copied lines.
  double amount = 0;
  double gst = 0;
  Schedule schedule;
  // `TRANSNO` before the run, not counting the invoice about to be made.
  int count = 0;
  QDate scheduled;  // `NEXTRUN` before the run: the invoice's date (3)
  // `NEXTRUN` after the run, one period on from `scheduled`.
  QDate next;
  // The invoice's payment due date, which also becomes the new `RUNDATE`.
  QDate due;
};

// Copies the template's lines under number `n`, taking the stock of each as a saved line takes it
// (InvoiceLineRules.h (3)), so that deleting the invoice or a line gives back the same. A labour
// or plant line keeps its kind: its code is an employee's or a plant item's and takes no stock.
// False when the template has none.
bool copyLines(data::Connection& conn, int coyCode, const Due& d, const QString& n) {
  data::Query old(conn);
  old.setSql({QStringLiteral("SELECT * FROM INVDETAIL"), QStringLiteral("WHERE COYCODE =:sCoyCode"),
              QStringLiteral("AND INVNUM =:sInvoiceNo")});
  old.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  old.setString(QStringLiteral("sInvoiceNo"), d.templateNo);
  old.open();
  // Nothing has been written yet, so the caller can tell a template without lines from a failed
  // write, which throws.
  if (old.isEmpty()) return false;
  data::Table lines(conn, InvDetail::kTable);
  lines.open();
  const QString key = invoiceLinkKey(n, d.who, coyCode);
  // Lines are numbered afresh from 1, so gaps left in the template's numbering are not carried
  // over.
  int lineNo = 0;
  for (old.first(); !old.eof(); old.next()) {
    const QString stockNo = old.asString(InvDetail::STOCKNO).trimmed();
    const QString kind = old.asString(InvDetail::DETTYPE).trimmed();
    const double units = old.asFloat(InvDetail::LINEUNITS);
    {
      // The inner block ends the new row's editor before the stock count is touched and the next
      // line is read.
      auto row = data::appendRow(lines);
      row.set(InvDetail::INVLINENUM, ++lineNo);
      row.set(InvDetail::INVNUM, n);
      row.set(InvDetail::CLICODE, d.who);
      row.set(InvDetail::INVCLICOY, key);
      row.set(InvDetail::COYCODE, coyCode);
      row.set(InvDetail::LINEDESC, old.asString(InvDetail::LINEDESC));
      row.set(InvDetail::LINEUNITS, units);
      row.set(InvDetail::LINEITEM, old.asString(InvDetail::LINEITEM));
      // Amounts are copied as stored, not priced again: a later change of an item's price or of
      // the GST rate does not reach them.
      row.set(InvDetail::NETAMT, old.asFloat(InvDetail::NETAMT));
      row.set(InvDetail::LINEAMT, old.asFloat(InvDetail::LINEAMT));
      row.set(InvDetail::UNITCHAR, old.asFloat(InvDetail::UNITCHAR));
      row.set(InvDetail::LINEDISC, old.asFloat(InvDetail::LINEDISC));
      row.set(InvDetail::LINEGST, old.asFloat(InvDetail::LINEGST));
      row.set(InvDetail::STOCKNO, stockNo);
      row.set(InvDetail::DETTYPE, kind);
      row.post();
    }
    // A code with no item is copied all the same and counts nothing.
    if (!stockNo.isEmpty() && kind != u"E" && kind != u"P")
      (void)takeLineStock(conn, coyCode, stockNo, units);
  }
  return true;
}

void writeHeader(data::Connection& conn, int coyCode, const Due& d, const QString& n) {
  data::Table headers(conn, CBInvoice::kTable);
  headers.open();
  auto row = data::appendRow(headers);
  row.set(CBInvoice::INVOICENO, n);
  row.set(CBInvoice::CLICODE, d.who);
  row.set(CBInvoice::INVCLICOY, invoiceLinkKey(n, d.who, coyCode));
  row.set(CBInvoice::CLIENTCOY, d.clientCoy);
  row.set(CBInvoice::CLIJOBNO, d.orderNo);
  // Holds because copyLines() runs first and stops the run when there is no line to copy.
  row.set(CBInvoice::HASDETAILS, 1);
  row.set(CBInvoice::COYCODE, common::coyText(coyCode));
  // A narrative: shortened to the field rather than refused.
  row.set(CBInvoice::DESC, d.descr.left(CBInvoice::DESC.width));
  row.set(CBInvoice::INVDATE, d.scheduled);
  row.set(CBInvoice::ZERORATED, 0);
  row.set(CBInvoice::INVAMOUNT, d.amount);
  row.set(CBInvoice::INVGST, d.gst);
  row.set(CBInvoice::DUEDATE, d.due);
  row.set(CBInvoice::GSTCALC, 0);
  row.post();
}

// Posts the new invoice as the billing window posts a saved one: its debtor row and the client's
// ledger. False when the posting refuses its number or key.
bool post(data::Connection& conn, int coyCode, const Due& d, const QString& n, const QDate& today) {
  PostingValues p;
  p.coyCode = coyCode;
  p.cliCode = d.who;
  p.invoiceNo = n;
  p.orderNo = d.orderNo;  // a purchase order: the header names no job (`CLIJOBCOY` stays empty)
  p.billingDate = d.scheduled;
  p.dueDate = d.due;
  p.today = today;
  p.total = d.amount;
  p.gst = d.gst;
  return postInvoice(conn, p).refusal == PostingRefusal::kNone;
}

}  // namespace

std::optional<RecurTemplate> findRecurTemplate(data::Connection& conn, int coyCode,
                                               const QString& cliCode, const QString& invoiceNo) {
  // An empty number is answered without a query.
  if (invoiceNo.trimmed().isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBINVOICE"),
            QStringLiteral("WHERE CLIENTCOY =:sClientCoy"),
            QStringLiteral("AND INVOICENO =:sInvoiceNo")});
  q.setString(QStringLiteral("sClientCoy"), clientKey(cliCode.trimmed(), coyCode));
  q.setString(QStringLiteral("sInvoiceNo"), invoiceNo.trimmed());
  q.open();
  if (q.isEmpty()) return std::nullopt;
  RecurTemplate t;
  t.desc = q.asString(CBInvoice::DESC).trimmed();
  t.amount = q.asFloat(CBInvoice::INVAMOUNT);
  t.gst = q.asFloat(CBInvoice::INVGST);
  // With `CLIJOBCOY` filled the invoice belongs to a job, and its `CLIJOBNO` is not offered as an
  // order number.
  if (q.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty())
    t.orderNo = q.asString(CBInvoice::CLIJOBNO).trimmed();
  return t;
}

RecurInvoiceOutcome storeRecurInvoice(data::Connection& conn, const RecurInvoiceValues& v,
                                      uint32_t recno) {
  RecurInvoiceOutcome out;
  // The fields that adding and changing share. It is generic because the row comes from a table
  // when adding and from a query when changing. It also posts the row, so whatever else belongs to
  // the row must be set before the call.
  auto write = [&v](auto& row) {
    row.set(CBInvRecTr::TRANLINK, v.orderNo.trimmed());
    row.set(CBInvRecTr::LASTINVNO, v.invoiceNo.trimmed());
    row.set(CBInvRecTr::DESCR, v.descr.trimmed());
    row.set(CBInvRecTr::AMOUNT, v.amount);
    row.set(CBInvRecTr::GSTAMT, v.gst);
    row.set(CBInvRecTr::NEXTRUN, v.nextRun);
    row.set(CBInvRecTr::RUNDATE, v.dueBase);
    row.set(CBInvRecTr::AUTORUN, 0);
    row.post();
  };
  data::Transaction txn(conn);
  if (recno == 0) {
    data::Table t(conn, CBInvRecTr::kTable);
    t.open();
    auto row = data::appendRow(t);
    const QString who = v.cliCode.trimmed();
    // Set only when adding: a later change leaves the client, the company, `TRANCODE`, the active
    // flag and the count of runs as they are.
    row.set(CBInvRecTr::WHO, who);
    row.set(CBInvRecTr::COYNO, v.coyCode);
    row.set(CBInvRecTr::TRANCODE, v.invoiceNo.trimmed());
    row.set(CBInvRecTr::TRACTIVE, 1);
    row.set(CBInvRecTr::TRANSNO, 0);
    row.set(CBInvRecTr::CLIENTCOY, clientKey(who, v.coyCode));
    write(row);
    // Read after write() has posted, so that it is the number of the stored row.
    out.recno = t.recno();
  } else {
    data::Query q(conn);
    if (!openSchedule(q, recno, v.coyCode)) {
      out.refusal = RecurInvoiceRefusal::kNotFound;
      return out;
    }
    auto row = data::editRow(q);
    write(row);
    out.recno = recno;
  }
  txn.commit();
  return out;
}

bool deleteRecurInvoice(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Transaction txn(conn);
  data::Query q(conn);
  if (!openSchedule(q, recno, coyCode)) return false;
  // Only the schedule row goes; invoices it has already made stay.
  q.remove();
  txn.commit();
  return true;
}

std::optional<Schedule> readRecurInvoiceSchedule(data::Connection& conn, uint32_t recno) {
  data::Query q(conn);
  if (!openSchedule(q, recno)) return std::nullopt;
  return readSchedule(q);
}

ScheduleRefusal storeRecurInvoiceSchedule(data::Connection& conn, uint32_t recno, const Schedule& s,
                                          bool newSchedule) {
  // Checked before the transaction starts, so an incomplete schedule costs no access to the table.
  if (!cashbook::scheduleComplete(s)) return ScheduleRefusal::kIncomplete;
  data::Transaction txn(conn);
  data::Query q(conn);
  if (!openSchedule(q, recno)) return ScheduleRefusal::kNotFound;
  auto row = data::editRow(q);
  row.set(CBInvRecTr::TYPE, cashbook::scheduleTypeCode(s.kind));
  // Another kind keeps the stop date it had.
  if (s.kind == ScheduleKind::kStopDate) row.set(CBInvRecTr::FINDATE, s.stopDate);
  // Any other kind stores 0, so a number of runs typed before the kind was changed does not linger
  // in the row.
  row.set(CBInvRecTr::NUMTRANS, s.kind == ScheduleKind::kFixedNumber ? s.numTrans : 0);
  // A weekly value of 0 means the schedule goes by months. The fields of the other way are
  // cleared: weekly 2 with day 15 and months 1 is stored as 2, 0 and 0.
  const bool monthly = s.weekly == 0;
  row.set(CBInvRecTr::WEEKLY, s.weekly);
  row.set(CBInvRecTr::RUNDAY, monthly ? s.runDay : 0);
  row.set(CBInvRecTr::RUNMTH, monthly ? s.runMonths : 0);
  row.set(CBInvRecTr::TRACTIVE, s.active ? 1 : 0);
  // A schedule that had ended and is switched on again counts from 0, not from where it stopped.
  // An existing one saved inactive keeps its count.
  if (s.active || newSchedule) row.set(CBInvRecTr::TRANSNO, 0);
  row.post();
  txn.commit();
  return ScheduleRefusal::kNone;
}

std::optional<QDate> recurDueDate(const QDate& runDate) {
  if (!runDate.isValid()) return std::nullopt;
  // From 31 January this gives 28 February, or the 29th in a leap year. As the run stores the
  // result in `RUNDATE`, the following due date is counted from that day: 28 February gives 28
  // March.
  return runDate.addMonths(1);  // Qt keeps to the month's last day
}

RecurRunResult runRecurringInvoice(data::Connection& conn, int coyCode, uint32_t recno,
                                   const QDate& today) {
  RecurRunResult out;
  Due d;
  {
    // The block closes this query before the number is taken and the transaction opens; what the
    // run needs later is carried in the Due.
    data::Query q(conn);
    // A missing row yields an empty date, which ends the test below at its first part, before
    // `TRACTIVE` is read from a query without a row.
    const QDate nextRun = openSchedule(q, recno, coyCode) ? q.asDate(CBInvRecTr::NEXTRUN) : QDate();
    // A schedule dated today is due. The row is judged as it is now, not as a list showed it
    // earlier, so a second run of the same period stops here once the first has moved `NEXTRUN`
    // past today.
    if (!nextRun.isValid() || nextRun > today || q.asInteger(CBInvRecTr::TRACTIVE) != 1) {
      out.failed = RecurRunStep::kNotDue;
      return out;
    }
    d.who = q.asString(CBInvRecTr::WHO).trimmed();
    d.clientCoy = q.asString(CBInvRecTr::CLIENTCOY).trimmed();
    d.templateNo = q.asString(CBInvRecTr::LASTINVNO).trimmed();
    d.descr = q.asString(CBInvRecTr::DESCR).trimmed();
    d.orderNo = q.asString(CBInvRecTr::TRANLINK).trimmed();
    d.amount = q.asFloat(CBInvRecTr::AMOUNT);
    d.gst = q.asFloat(CBInvRecTr::GSTAMT);
    d.schedule = readSchedule(q);
    d.count = int(q.asInteger(CBInvRecTr::TRANSNO));
    d.scheduled = nextRun;
    // Filled before any later step can fail, so the caller can name the schedule in its message. A
    // run that is not due returns without them.
    out.cliCode = d.who;
    out.templateNo = d.templateNo;
    out.descr = d.descr;
    // Counted from the old `NEXTRUN`, not from today, so a schedule three periods behind needs
    // three runs to catch up.
    const auto next =
        cashbook::nextRunDate(nextRun, d.schedule.weekly, d.schedule.runDay, d.schedule.runMonths);
    const auto due = recurDueDate(q.asDate(CBInvRecTr::RUNDATE));
    // Known before the number is taken, so a schedule that gives no dates costs no number.
    if (!next || !due) {
      out.failed = RecurRunStep::kNoSchedule;
      return out;
    }
    d.next = *next;
    d.due = *due;
  }

  // Outside the try block below: a data::Error thrown here goes on to the caller and is not turned
  // into a failed step.
  const auto number = takeInvoiceNumber(conn, coyCode);
  if (!number) {
    out.failed = RecurRunStep::kNoCompany;
    return out;
  }
  const QString n = QString::number(*number);
  out.invoiceNo = n;

  namespace tables = data::tables;
  // The list goes beyond the tables written directly here, because the stock taken by copyLines()
  // and the posting work inside this same transaction.
  data::Transaction txn(
      conn, {CBInvRecTr::kTable, CBInvoice::kTable, InvDetail::kTable, tables::Materials::kTable,
             tables::Debtors::kTable, tables::cliJobs::kTable, tables::Cliledg::kTable,
             tables::Tsledger::kTable, tables::Matledg::kTable, tables::PLTLedger::kTable});
  // Moved on before each stage, so the catch block can report the one that was under way.
  RecurRunStep step = RecurRunStep::kLines;
  try {
    if (!copyLines(conn, coyCode, d, n)) {
      // A false return means no lines to copy; a fault while writing them throws and is reported
      // as kLines instead.
      out.failed = RecurRunStep::kNoLines;
      return out;
    }
    step = RecurRunStep::kHeader;
    writeHeader(conn, coyCode, d, n);
    step = RecurRunStep::kDebtor;
    if (!post(conn, coyCode, d, n, today)) {
      // Returning without a commit takes back the lines, the stock counts and the header already
      // written.
      out.failed = step;
      return out;
    }
    step = RecurRunStep::kSchedule;
    data::Query q(conn);
    // Opened again because the first query has closed, and the row may have been deleted in the
    // meantime. Without the row the invoice is given up too, since the schedule could not record
    // it.
    if (!openSchedule(q, recno, coyCode)) {
      out.failed = step;
      return out;
    }
    // Takes the count from before this run and the date of the next one, and gives the count to
    // store and whether the schedule is finished.
    const cashbook::RunEnd end = cashbook::endAfterRun(d.schedule, d.count, d.next);
    auto row = data::editRow(q);
    // The new invoice becomes the template, so changes made to its lines carry into the next run.
    row.set(CBInvRecTr::LASTINVNO, n);
    row.set(CBInvRecTr::TRANSNO, end.transNo);
    // Written only when the schedule ends; otherwise the flag is already 1, as tested at the
    // start.
    if (end.ends) row.set(CBInvRecTr::TRACTIVE, 0);
    row.set(CBInvRecTr::RUNDATE, d.due);
    row.set(CBInvRecTr::NEXTRUN, d.next);
    row.post();
    txn.commit();
  } catch (const data::Error&) {
    // Rolled back with the save: the step that failed is what the caller tells.
    out.failed = step;
  }
  return out;
}

}  // namespace invoicing
