#include "gst/GstFiling.h"

#include <QSet>
#include <cmath>
#include <functional>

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

bool sameCents(double a, double b) { return std::abs(a - b) < 0.005; }

bool sameSources(const Sources& a, const Sources& b) {
  for (size_t i = 0; i < a.sums.size(); ++i)
    if (!sameCents(a.sums[i].amount, b.sums[i].amount) || !sameCents(a.sums[i].gst, b.sums[i].gst))
      return false;
  return true;
}

// Locks every row the live selection holds that `take` accepts (all when none is given). The row
// set is fixed when the selection opens, so rows marked on the way are not met again.
void lockRows(data::Connection& conn, const QStringList& sql, const QString& coy,
              const GstPeriod& period, FilingRefusal step,
              const std::function<bool(const data::Query&)>& take = {},
              const QString& gstDateField = {}) {
  data::Query q(conn);
  q.setLive(true);
  q.setSql(sql);
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setDate(QStringLiteral("StartDate"), period.start);
  q.setDate(QStringLiteral("EndDate"), period.end);
  QString acct;
  try {
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      if (take && !take(q)) continue;
      if (step == FilingRefusal::kCashJournal) acct = q.asString(CBActTr::ACCTCODE).trimmed();
      auto row = data::editRow(q);
      row.set(CBActTr::GSTCALC, 1);
      if (!gstDateField.isEmpty()) row.set(gstDateField, period.end);
      row.post();
    }
  } catch (const data::Error& e) {
    throw StepFailed{step, acct, e.message()};
  }
}

// The company's ledger accounts whose cash-journal rows the lock covers: GST applies and they are
// not wholly private. By ACCTCODE, so rows stored under either FULLCODE form are found.
QSet<QString> lockedAccounts(data::Connection& conn, const QString& coy) {
  QSet<QString> out;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ACCTCODE FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTAPPLIES = 1 AND ALLOCPER <> 100")});
  q.setString(QStringLiteral("sCoyCode"), coy);
  try {
    q.forEachRow([&](const data::RowView& r) { out.insert(r.asString(0).trimmed()); });
  } catch (const data::Error& e) {
    throw StepFailed{FilingRefusal::kCashJournal, QString(), e.message()};
  }
  return out;
}

void lockCashJournal(data::Connection& conn, const QString& coy, const GstPeriod& period) {
  const QSet<QString> accounts = lockedAccounts(conn, coy);
  if (accounts.isEmpty()) return;
  lockRows(
      conn,
      {QStringLiteral("SELECT ACCTCODE, GSTCALC, GSTDATE FROM CBACTTR"),
       QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
       QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)")},
      coy, period, FilingRefusal::kCashJournal,
      [&](const data::Query& q) {
        return accounts.contains(q.asString(CBActTr::ACCTCODE).trimmed());
      },
      CBActTr::GSTDATE);
}

void lockOtherTables(data::Connection& conn, const QString& coy, const GstPeriod& period) {
  // A cheque header of amount 0 stays open; its lines lock.
  lockRows(conn,
           {QStringLiteral("SELECT AMOUNT, GSTCALC FROM CBCHHDR"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (CHQDATE BETWEEN :StartDate AND :EndDate)")},
           coy, period, FilingRefusal::kChequeHeaders,
           [](const data::Query& q) { return !sameCents(q.asFloat(CBChhdr::AMOUNT), 0); });
  lockRows(conn,
           {QStringLiteral("SELECT GSTCALC FROM CBCHQDET"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (CHQDATE BETWEEN :StartDate AND :EndDate)")},
           coy, period, FilingRefusal::kChequeLines);
  lockRows(conn,
           {QStringLiteral("SELECT INVOICENO, GSTCALC FROM WRITEOFF"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (ENT_DATE BETWEEN :StartDate AND :EndDate)")},
           coy, period, FilingRefusal::kWriteOffs, [](const data::Query& q) {
             return !q.asString(Writeoff::INVOICENO).trimmed().isEmpty();
           });
  lockRows(conn,
           {QStringLiteral("SELECT GSTCALC FROM CBNOTES"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (CRDR_DATE BETWEEN :StartDate AND :EndDate)")},
           coy, period, FilingRefusal::kNotes);
  lockRows(conn,
           {QStringLiteral("SELECT GSTCALC FROM CREDITORS"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (ENTRYDATE BETWEEN :StartDate AND :EndDate)")},
           coy, period, FilingRefusal::kCharges);
  // Every invoice the return counts: all but credit coupons.
  lockRows(conn,
           {QStringLiteral("SELECT STATUS, GSTCALC FROM CBINVOICE"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (INVDATE BETWEEN :StartDate AND :EndDate)")},
           coy, period, FilingRefusal::kInvoices, [](const data::Query& q) {
             return q.asString(CBInvoice::STATUS).trimmed().compare(u"C", Qt::CaseInsensitive) != 0;
           });
  lockRows(conn,
           {QStringLiteral("SELECT GSTCALC FROM TRANJOU"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (PAY_DATE BETWEEN :StartDate AND :EndDate)")},
           coy, period, FilingRefusal::kPaymentsJournal);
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
  if (in.period.end < in.period.start) return {FilingRefusal::kEndBeforeStart};
  if (in.period.start != in.calculatedPeriod.start || in.period.end != in.calculatedPeriod.end)
    return {FilingRefusal::kChangedSinceCalculation};
  const QString coy = common::coyText(in.coyCode);
  data::Transaction txn(
      conn, {CBActTr::kTable, CBChhdr::kTable, CBChqDet::kTable, Writeoff::kTable, CBNotes::kTable,
             Creditors::kTable, CBInvoice::kTable, Tranjou::kTable, CBGst::kTable});
  try {
    // Read under the save, so what is compared is what gets locked.
    const ReturnFigures now = calculateReturn(conn, {in.coyCode, in.period, 0, 0});
    if (!sameSources(now.sources, in.calculatedSources))
      return {FilingRefusal::kChangedSinceCalculation};
  } catch (const data::Error& e) {
    return {FilingRefusal::kChangedSinceCalculation, QString(), e.message()};
  }
  try {
    lockCashJournal(conn, coy, in.period);
    lockOtherTables(conn, coy, in.period);
    storeReturn(conn, in);
  } catch (const StepFailed& f) {
    return {f.step, f.acctCode, f.reason};
  }
  txn.commit();
  return {};
}

}  // namespace gst
