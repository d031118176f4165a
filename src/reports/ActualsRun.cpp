/*
 * Fills and clears the work tables behind a twelve-month income and expenditure summary.
 * fillActuals() reads the sums, then in one transaction draws an unused run key and writes a
 * header row and one row per account under it. The returned key is what clearActuals() needs to
 * remove those rows again. A lock met while working on these tables comes back as kInUse, and
 * other data errors are thrown on to the caller.
 */
#include "reports/ActualsRun.h"

#include <QRandomGenerator>

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/run_rows.h"
#include "data/table.h"
#include "data/tables/CBHdrAct.h"
#include "data/tables/XtabAct1.h"
#include "data/transaction.h"
#include "reports/PeriodSums.h"

namespace reports {

namespace CBHdrAct = data::tables::CBHdrAct;
namespace XtabAct1 = data::tables::XtabAct1;

namespace {
constexpr int kKeyWidth = 5;
// Draws enough for two runs of one company never to meet in practice; a key still in use is drawn
// again.
constexpr int kKeyDraws = 200;

QString fitted(const QString& text, int width) { return text.left(width); }

// The prefix is cut to four characters so that at least one digit remains to be drawn. A prefix of
// "12" leaves three digits, so limit is 1000 and a draw of 7 gives "12007".
QString drawKey(data::Table& headers, int coyCode) {
  const QString prefix = common::coyText(coyCode).trimmed().left(kKeyWidth - 1);
  const int digits = kKeyWidth - int(prefix.size());
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  return data::unusedRunKey(
      headers,
      [&] {
        const int n = int(QRandomGenerator::global()->bounded(limit));
        return prefix + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
      },
      kKeyDraws);
}
}  // namespace

// Goes back 30 days and takes the 1 April on or before that day. For 20 April 2024 that is 21
// March 2024, hence 1 April 2023; the new year is first offered on 1 May.
QDate actualsDefaultStart(const QDate& today) {
  const QDate back = today.addDays(-30);
  return {back.month() <= 3 ? back.year() - 1 : back.year(), 4, 1};
}

// The last day is included: 1 April 2023 gives 31 March 2024.
QDate actualsEndDate(const QDate& start) { return start.addYears(1).addDays(-1); }

ActualsFill fillActuals(data::Connection& conn, const ActualsRequest& request) {
  // request.end reaches only the header texts; the sums and the month headings are both worked out
  // from request.start.
  const std::vector<MonthSums> sums = readMonthSums(conn, request.coyCode, request.start);
  const auto company = data::readCompany(conn, request.coyCode);
  const QString busName = company ? company->busName.trimmed() : QString();
  try {
    data::Transaction txn(conn, {CBHdrAct::kTable, XtabAct1::kTable});
    data::Table headers(conn, CBHdrAct::kTable, CBHdrAct::KEYCODE);
    data::Table rows(conn, XtabAct1::kTable);
    data::openWorkTable(headers);
    data::openWorkTable(rows);
    const QString key = drawKey(headers, request.coyCode);
    // An empty key means that no free one was drawn; returning here leaves the transaction
    // uncommitted.
    if (key.isEmpty()) return {ActualsRefusal::kInUse, {}};

    {
      auto h = data::appendRow(headers);
      h.set(CBHdrAct::KEYCODE, key);
      h.set(CBHdrAct::BUSNAME,
            fitted(QStringLiteral("Income/expenditure summary for:  ") + busName, 200));
      h.set(CBHdrAct::FROMTO, QStringLiteral("From  ") + common::shortDate(request.start) +
                                  QStringLiteral(" to ") + common::shortDate(request.end));
      h.set(CBHdrAct::TODATE, QStringLiteral("Y.T.D. to ") + common::shortDate(request.end));
      const QDate first(request.start.year(), request.start.month(), 1);
      // A start in April puts April in COLHDR1 and March in COLHDR12, the same order as the ACT
      // columns below.
      for (int m = 0; m < 12; ++m)
        h.set(QStringLiteral("COLHDR%1").arg(m + 1),
              common::formatDate(u"mmmm", first.addMonths(m)));
      h.post();
    }
    int lineNo = 1;
    for (const MonthSums& a : sums) {
      auto r = data::appendRow(rows);
      r.set(XtabAct1::KEYCODE, key);
      r.set(XtabAct1::LINENO, lineNo++);
      r.set(XtabAct1::ACCTCODE, a.code);
      r.set(XtabAct1::ACCTKEY, key + u'-' + a.code);
      r.set(XtabAct1::COL0, fitted(a.descr, 200));
      r.set(XtabAct1::RPTCAT, a.category);
      double total = 0;
      for (size_t m = 0; m < 12; ++m) {
        const double v =
            request.excludeGst ? common::roundCents(a.amount[m] - a.gst[m]) : a.amount[m];
        r.set(QStringLiteral("ACT%1").arg(m + 1), v);
        total = common::roundCents(total + v);
      }
      r.set(XtabAct1::TOTAL, total);
      r.post();
    }
    txn.commit();
    return {ActualsRefusal::kNone, key};
  } catch (const data::Error& e) {
    if (e.isLocked()) return {ActualsRefusal::kInUse, {}};
    throw;
  }
}

ActualsRefusal clearActuals(data::Connection& conn, const QString& keyCode) {
  try {
    // One transaction covers both tables, so a failure part way does not leave a header without
    // its rows or rows without their header.
    data::Transaction txn(conn, {CBHdrAct::kTable, XtabAct1::kTable});
    for (const QString table : {CBHdrAct::kTable, XtabAct1::kTable}) {
      data::Table t(conn, table, QStringLiteral("KEYCODE"));
      data::openWorkTable(t);
      data::removeRunRows(t, QStringLiteral("KEYCODE"), keyCode);
    }
    txn.commit();
    return ActualsRefusal::kNone;
  } catch (const data::Error& e) {
    if (e.isLocked()) return ActualsRefusal::kInUse;
    throw;
  }
}

}  // namespace reports
