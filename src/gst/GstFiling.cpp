/*
 * Turns a calculated GST return into a filed one inside a single transaction. The return is first
 * calculated again, and its row callback gathers the record numbers counted while the sums are
 * compared with those the caller holds. The cash journal is then locked before the cheque and
 * receipt tables, because the keys read from its lines decide which rows there belong to it. A
 * step that meets a data error throws StepFailed, which becomes the outcome, and the transaction
 * ends uncommitted. The return row is stored last.
 */
#include "gst/GstFiling.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBGst.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Creditors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"
#include "data/transaction.h"

namespace gst {

namespace CBActTr = data::tables::CBActTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBGst = data::tables::CBGst;
namespace CBInvoice = data::tables::CBInvoice;
namespace CBNotes = data::tables::CBNotes;
namespace Creditors = data::tables::Creditors;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {

// A step that could not finish; carries what the outcome reports.
struct StepFailed {
  FilingRefusal step;
  QString acctCode;
  QString reason;
};

// Half a cent is the limit because the sums are doubles rounded to cents: 115.00 and 115.01 differ
// by about 0.01 and count as different, while binary noise far below a cent does not.
bool sameCents(double a, double b) { return std::abs(a - b) < 0.005; }

bool sameSources(const Sources& a, const Sources& b) {
  for (size_t i = 0; i < a.sums.size(); ++i)
    if (!sameCents(a.sums[i].amount, b.sums[i].amount) || !sameCents(a.sums[i].gst, b.sums[i].gst))
      return false;
  return true;
}

// The rows a return counted, by table, as record numbers.
struct CountedRows {
  std::vector<qint64> cash, invoices, notes, writeOffs, charges, refunds;

  void add(Source s, qint64 recNo) {
    using enum Source;
    // Sources that read the same table share one list, since a lock goes on a table's row and not
    // on a source. A note that names both a client and a supplier arrives once for each, so its
    // number can stand in the list twice until lockRecords drops the repeat.
    switch (s) {
      case kCashIncome:
      case kCashZeroRated:
      case kCashExpenses:
      case kCashExpenseAdjustments:
        cash.push_back(recNo);
        break;
      case kInvoices:
      case kZeroRatedInvoices:
        invoices.push_back(recNo);
        break;
      case kClientDebits:
      case kClientCredits:
      case kSupplierDebits:
      case kSupplierCredits:
        notes.push_back(recNo);
        break;
      case kSupplierRefunds:
        refunds.push_back(recNo);
        break;
      case kWriteOffs:
        writeOffs.push_back(recNo);
        break;
      case kCharges:
      case kChargeAdjustments:
        charges.push_back(recNo);
        break;
    }
  }
};

// What the cash lines locked say of the rows that belong with them.
struct LockedLines {
  // By `SRCHCODE` (a receipt's `REF`): the line's `BNKTRNLNK`, empty for a receipt line ("PAY"),
  // whose key is its own; another line's key is numbered per bank account.
  QHash<QString, QString> receiptKeys;
  QSet<QString> paymentKeys;  // paymentLineKey of a payment line
};

// Locks the rows of `table` at `recNos`, each once; `read` sees each row before it is locked.
// `gstDate`, when given, is set to the period's end.
void lockRecords(data::Connection& conn, const QString& table, std::vector<qint64> recNos,
                 FilingRefusal step, const std::function<void(const data::Table&)>& read = {},
                 const QString& gstDate = {}, const QDate& end = {}) {
  // With nothing to lock the table is not even opened, so it cannot fail this step.
  if (recNos.empty()) return;
  std::sort(recNos.begin(), recNos.end());
  recNos.erase(std::unique(recNos.begin(), recNos.end()), recNos.end());
  data::Table t(conn, table);
  QString acct;
  try {
    t.open();
    for (const qint64 recNo : recNos) {
      t.gotoBookmark({uint32_t(recNo)});
      // Taken before the edit, so that when this row cannot be locked the refusal names its
      // account; other steps leave the code empty.
      if (step == FilingRefusal::kCashJournal) acct = t.asString(CBActTr::ACCTCODE).trimmed();
      if (read) read(t);
      auto row = data::editRow(t);
      // The column name comes from CBActTr whichever table is passed in, which works only while
      // these tables all call the lock column the same.
      row.set(CBActTr::GSTCALC, 1);
      if (!gstDate.isEmpty()) row.set(gstDate, end);
      row.post();
    }
  } catch (const data::Error& e) {
    throw StepFailed{step, acct, e.message()};
  }
}

LockedLines lockCashJournal(data::Connection& conn, const std::vector<qint64>& recNos,
                            const GstPeriod& period) {
  LockedLines out;
  lockRecords(
      conn, CBActTr::kTable, recNos, FilingRefusal::kCashJournal,
      [&out](const data::Table& t) {
        if (const QString key = t.asString(CBActTr::SRCHCODE).trimmed(); !key.isEmpty()) {
          const bool receipt =
              t.asString(CBActTr::REASON).trimmed().compare(u"PAY", Qt::CaseInsensitive) == 0;
          out.receiptKeys.insert(key,
                                 receipt ? QString() : t.asString(CBActTr::BNKTRNLNK).trimmed());
        }
        if (isPaymentReason(t.asString(CBActTr::REASON)))
          out.paymentKeys.insert(paymentLineKey(t.asString(CBActTr::BANKACCT),
                                                t.asInteger(CBActTr::TRANNUM),
                                                t.asInteger(CBActTr::LINENO)));
      },
      CBActTr::GSTDATE, period.end);
  return out;
}

// The record numbers a query of (RECNO, ...) selects where `take` accepts the row.
std::vector<qint64> selectRecords(data::Connection& conn, const QStringList& sql,
                                  const QString& coy, const GstPeriod& period, FilingRefusal step,
                                  const std::function<bool(const data::RowView&)>& take) {
  std::vector<qint64> out;
  data::Query q(conn);
  q.setSql(sql);
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setDate(QStringLiteral("StartDate"), period.start);
  q.setDate(QStringLiteral("EndDate"), period.end);
  try {
    q.forEachRow([&](const data::RowView& r) {
      // Column 0 must be RECNO in each statement passed in. `take` may also note other columns of
      // a row it accepts, as lockPayments does with the header keys.
      if (take(r)) out.push_back(r.asInteger(0));
    });
  } catch (const data::Error& e) {
    throw StepFailed{step, QString(), e.message()};
  }
  return out;
}

// The cheque lines of the payment lines locked, then the headers of those cheque lines.
void lockPayments(data::Connection& conn, const QString& coy, const GstPeriod& period,
                  const QSet<QString>& paymentKeys) {
  if (paymentKeys.isEmpty()) return;
  QSet<QString> headers;  // CHQBNKCOY
  const std::vector<qint64> lines = selectRecords(
      conn,
      {QStringLiteral("SELECT RECNO, BANKACCT, CHEQUENO, LINENO, CHQBNKCOY FROM CBCHQDET"),
       QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
       QStringLiteral("AND (CHQDATE BETWEEN :StartDate AND :EndDate)")},
      coy, period, FilingRefusal::kChequeLines, [&](const data::RowView& r) {
        // CHEQUENO is read as text while the journal's TRANNUM is read as a number, so it is
        // converted first: "000105" becomes 105 and matches. Text that is not a number converts to
        // 0.
        if (!paymentKeys.contains(paymentLineKey(
                r.asString(1), r.asString(2).trimmed().toLongLong(), r.asInteger(3))))
          return false;
        headers.insert(r.asString(4).trimmed());
        return true;
      });
  lockRecords(conn, CBChqDet::kTable, lines, FilingRefusal::kChequeLines);
  if (headers.isEmpty()) return;
  // A header of amount 0 stays open.
  std::vector<qint64> found;
  data::Table t(conn, CBChhdr::kTable, CBChhdr::CHQBNKCOY);
  try {
    t.open();
    for (const QString& key : headers) {
      if (!t.seek(key)) continue;
      // Rows with one key lie together in this index, so the walk ends at the first other key.
      // Company, lock and amount are tested on each row, since the key alone does not settle them.
      for (; !t.eof() && t.asString(CBChhdr::CHQBNKCOY).trimmed() == key; t.next())
        if (t.asString(CBChhdr::COYCODE).trimmed() == coy && t.asInteger(CBChhdr::GSTCALC) == 0 &&
            !sameCents(t.asFloat(CBChhdr::AMOUNT), 0))
          found.push_back(t.recno());
    }
  } catch (const data::Error& e) {
    throw StepFailed{FilingRefusal::kChequeHeaders, QString(), e.message()};
  }
  lockRecords(conn, CBChhdr::kTable, found, FilingRefusal::kChequeHeaders);
}

// The supplier refunds counted and the receipts of the receipt lines locked.
void lockPaymentsJournal(data::Connection& conn, const QString& coy, const GstPeriod& period,
                         std::vector<qint64> refunds, const QHash<QString, QString>& receiptKeys) {
  if (!receiptKeys.isEmpty()) {
    const std::vector<qint64> receipts =
        selectRecords(conn,
                      {QStringLiteral("SELECT RECNO, REF, BNKTRNLNK FROM TRANJOU"),
                       QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
                       QStringLiteral("AND (PAY_DATE BETWEEN :StartDate AND :EndDate)")},
                      coy, period, FilingRefusal::kPaymentsJournal, [&](const data::RowView& r) {
                        // An empty value accepts the receipt on its REF alone; otherwise the bank
                        // transaction must agree too. With R7 stored against link B2, a receipt R7
                        // on link B3 stays unlocked.
                        const auto line = receiptKeys.constFind(r.asString(1).trimmed());
                        return line != receiptKeys.constEnd() &&
                               (line->isEmpty() || *line == r.asString(2).trimmed());
                      });
    // A receipt can also be among the refunds counted; lockRecords then locks the row once.
    refunds.insert(refunds.end(), receipts.begin(), receipts.end());
  }
  lockRecords(conn, Tranjou::kTable, std::move(refunds), FilingRefusal::kPaymentsJournal);
}

void storeReturn(data::Connection& conn, const FilingInput& in) {
  try {
    data::Table t(conn, CBGst::kTable);
    t.open();
    auto row = data::appendRow(t);
    row.set(CBGst::COYNO, in.coyCode);
    row.set(CBGst::GSTBEGDATE, in.period.start);
    row.set(CBGst::GSTENDDATE, in.period.end);
    const std::pair<QString, int> boxes[] = {
        {CBGst::INCOME, 5},     {CBGst::ZERORATED, 6},  {CBGst::TOTSALES, 7},
        {CBGst::INCOMEGST, 8},  {CBGst::SALEADJGST, 9}, {CBGst::GSTCOLLECT, 10},
        {CBGst::PUREXP, 11},    {CBGst::EXPGST, 12},    {CBGst::CREDADJ, 13},
        {CBGst::GSTCREDIT, 14}, {CBGst::GSTAMOUNT, 15}};
    // The array index is the box number. Rounding happens here because the figures come from the
    // caller and may have been typed.
    for (const auto& [field, box] : boxes) row.set(field, common::roundCents(in.boxes[box]));
    row.set(CBGst::REFUND, refundFlag(in.boxes[15]));
    row.post();
  } catch (const data::Error& e) {
    throw StepFailed{FilingRefusal::kReturnRow, QString(), e.message()};
  }
}

}  // namespace

bool overlapsFiledReturn(data::Connection& conn, int coyCode, const GstPeriod& period) {
  data::Query q(conn);
  // Two periods overlap when each starts on or before the day the other ends. With April to May
  // filed, a period of May to June is found, as 1 April is before 30 June and 31 May is after 1
  // May; one starting on 1 June is not. One row is enough to answer, hence the limit.
  q.setSql({QStringLiteral("SELECT GSTBEGDATE FROM CBGST WHERE COYNO = :iCoyCode"),
            QStringLiteral("AND GSTBEGDATE <= :EndDate AND GSTENDDATE >= :StartDate LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setDate(QStringLiteral("StartDate"), period.start);
  q.setDate(QStringLiteral("EndDate"), period.end);
  q.open();
  return !q.isEmpty();
}

int refundFlag(double box15) { return common::roundCents(box15) > 0 ? 0 : 1; }

FilingOutcome fileReturn(data::Connection& conn, const FilingInput& in) {
  // Both date tests come before the transaction, so a refusal here touches no table. A period of a
  // single day, with equal dates, passes.
  if (in.period.end < in.period.start) return {FilingRefusal::kEndBeforeStart};
  if (in.period.start != in.calculatedPeriod.start || in.period.end != in.calculatedPeriod.end)
    return {FilingRefusal::kChangedSinceCalculation};
  const QString coy = common::coyText(in.coyCode);
  // Each table a later step writes is named here; a new step that writes to another one must add
  // it to this list.
  data::Transaction txn(
      conn, {CBActTr::kTable, CBChhdr::kTable, CBChqDet::kTable, Writeoff::kTable, CBNotes::kTable,
             Creditors::kTable, CBInvoice::kTable, Tranjou::kTable, CBGst::kTable});
  CountedRows counted;
  try {
    // Read under the save, so what is compared is what gets locked.
    const ReturnFigures now =
        calculateReturn(conn, {in.coyCode, in.period, 0, 0},
                        [&counted](Source s, const SourceRow& row) { counted.add(s, row.recNo); });
    // Only the sources are compared. The zeros passed for box 9 and the manual adjustment affect
    // just the recalculated boxes, which are not used, so boxes the user typed over do not cause a
    // refusal.
    if (!sameSources(now.sources, in.calculatedSources))
      return {FilingRefusal::kChangedSinceCalculation};
  } catch (const data::Error& e) {
    return {FilingRefusal::kChangedSinceCalculation, QString(), e.message()};
  }
  try {
    const LockedLines lines = lockCashJournal(conn, counted.cash, in.period);
    lockPayments(conn, coy, in.period, lines.paymentKeys);
    lockRecords(conn, Writeoff::kTable, counted.writeOffs, FilingRefusal::kWriteOffs);
    lockRecords(conn, CBNotes::kTable, counted.notes, FilingRefusal::kNotes);
    lockRecords(conn, Creditors::kTable, counted.charges, FilingRefusal::kCharges);
    lockRecords(conn, CBInvoice::kTable, counted.invoices, FilingRefusal::kInvoices);
    lockPaymentsJournal(conn, coy, in.period, counted.refunds, lines.receiptKeys);
    storeReturn(conn, in);
  } catch (const StepFailed& f) {
    return {f.step, f.acctCode, f.reason};
  }
  // The commit stands outside the try blocks, so its data::Error goes to the caller instead of
  // becoming an outcome.
  txn.commit();
  return {};
}

}  // namespace gst
