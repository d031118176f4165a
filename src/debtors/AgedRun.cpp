#include "debtors/AgedRun.h"

#include <QHash>
#include <QRandomGenerator>
#include <cmath>
#include <functional>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/run_rows.h"
#include "data/table.h"
#include "data/tables/TACdebt.h"
#include "data/transaction.h"

namespace debtors {

namespace TACdebt = data::tables::TACdebt;

namespace {

using common::roundCents;

// What a run sums, by the code of a client or supplier.
using SumsByCode = QHash<QString, AgedBalances>;

// One client or supplier of a run, in code order.
struct Party {
  QString code;
  QString name;
};

// Rows of `sql` (binding :sCoyCode, :iCoyCode and :dToDate), each handed to `take`. The runs read
// their sums grouped by code and month ('YYYY-MM' in column MONTH), so a client with twenty
// invoices costs a handful of rows.
void readRows(data::Connection& conn, const QStringList& sql, int coyCode, const QDate& toDate,
              const std::function<void(const data::Query&)>& take) {
  data::Query q(conn);
  q.setSql(sql);
  const QString text = sql.join(u' ');
  if (text.contains(u":sCoyCode"))
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  if (text.contains(u":iCoyCode")) q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  if (text.contains(u":dToDate")) q.setDate(QStringLiteral("dToDate"), toDate);
  q.open();
  for (q.first(); !q.eof(); q.next()) take(q);
}

QDate monthOf(const data::Query& q) {
  const QString month = q.asString(QStringLiteral("MONTH"));
  return QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
}

// Adds `amount` (billed positive, paid negative) to `code`'s column of `month`.
void addTo(SumsByCode& sums, const QString& code, const QDate& toDate, const QDate& month,
           double amount) {
  sums[code].column[size_t(ageColumn(toDate, month))] += amount;
}

QString describe(const Party& p) {
  return (p.code + u' ' + p.name).trimmed().left(TACdebt::CLIENTDESC.width);
}

// `SaveClientTotals`: the one writer of a run's row.
void writeRow(data::Table& work, const QString& key, int coyCode, const QString* cliCode,
              const QString& desc, const AgedBalances& b) {
  auto row = data::appendRow(work);
  row.set(TACdebt::KEYCODE, key);
  row.set(TACdebt::COYCODE, coyCode);
  if (cliCode) row.set(TACdebt::CLICODE, *cliCode);
  row.set(TACdebt::CLIENTDESC, desc);
  row.set(TACdebt::CURRENT, wholeUnits(b.at(AgeColumn::kCurrent)));
  row.set(TACdebt::MTHONE, b.at(AgeColumn::kOneMonth));
  row.set(TACdebt::MTHTWO, b.at(AgeColumn::kTwoMonths));
  row.set(TACdebt::MTHTHREE, b.at(AgeColumn::kThreeOrMore));
  row.set(TACdebt::AMOUNTDUE, b.total());
  row.post();
}

// The work both runs share: the work table is opened before anything is read, so a folder
// without it builds nothing; the sums are read, then the rows written in one save.
AgedFill fillRun(data::Connection& conn, int coyCode, bool withCode,
                 const std::function<std::vector<Party>()>& readParties,
                 const std::function<SumsByCode()>& readSums) {
  try {
    data::Table work(conn, TACdebt::kTable, TACdebt::KEYCODE);
    data::openWorkTable(work);
    const std::vector<Party> parties = readParties();
    const SumsByCode sums = readSums();

    data::Transaction txn(conn);
    const QString key = drawAgedKey(work, coyCode, *QRandomGenerator::global());
    if (key.isEmpty()) return {AgedRefusal::kInUse, {}};
    for (const Party& p : parties) {
      const auto found = sums.constFind(p.code);
      if (found == sums.cend()) continue;
      AgedBalances b;
      for (size_t i = 0; i < b.column.size(); ++i) b.column[i] = roundCents(found->column[i]);
      if (b.total() == 0.0) continue;
      writeRow(work, key, coyCode, withCode ? &p.code : nullptr, describe(p), b);
    }
    txn.commit();
    return {AgedRefusal::kNone, key};
  } catch (const data::Error& e) {
    if (e.isLocked()) return {AgedRefusal::kInUse, {}};
    throw;
  }
}

std::vector<Party> readParties(data::Connection& conn, const QStringList& sql, int coyCode) {
  std::vector<Party> out;
  readRows(conn, sql, coyCode, {}, [&](const data::Query& q) {
    out.push_back({q.asString(QStringLiteral("CODE")), q.asString(QStringLiteral("NAME"))});
  });
  return out;
}

}  // namespace

AgeColumn ageColumn(const QDate& toDate, const QDate& item) {
  if (!item.isValid()) return AgeColumn::kThreeOrMore;
  const int age = (toDate.year() * 12 + toDate.month()) - (item.year() * 12 + item.month());
  if (age <= 0) return AgeColumn::kCurrent;
  if (age == 1) return AgeColumn::kOneMonth;
  if (age == 2) return AgeColumn::kTwoMonths;
  return AgeColumn::kThreeOrMore;
}

double AgedBalances::total() const {
  double sum = 0;
  for (double v : column) sum += roundCents(v);
  return roundCents(sum);
}

qint64 wholeUnits(double amount) {
  const qint64 cents = std::llround(roundCents(amount) * 100);
  const qint64 size = cents < 0 ? -cents : cents;
  qint64 units = size / 100;
  const qint64 rest = size % 100;
  if (rest > 50 || (rest == 50 && units % 2 == 1)) ++units;
  return cents < 0 ? -units : units;
}

qint64 runKeyNumber(quint32 drawn) { return std::llround(double(drawn) * 1.33 * 2.33); }

QString drawAgedKey(data::Table& work, int coyCode, QRandomGenerator& random) {
  const QString prefix = QString::number(coyCode) + u'-';
  return data::unusedRunKey(
      work, [&] { return prefix + QString::number(runKeyNumber(random.bounded(1000000u))); });
}

AgedFill fillAgedDebtors(data::Connection& conn, const AgedDebtorsRequest& request) {
  const int coy = request.coyCode;
  const QDate to = request.toDate;
  return fillRun(
      conn, coy, request.withCliCode,
      [&] {
        return readParties(conn,
                           {QStringLiteral("SELECT CLICODE AS CODE, FULLNAME AS NAME FROM CLIENTS"),
                            QStringLiteral("WHERE COYCODE = :sCoyCode ORDER BY CLICODE")},
                           coy);
      },
      [&] {
        SumsByCode sums;
        // Billed: the invoice's outstanding balance less what was paid on it, since receipts
        // count by their own dates.
        readRows(
            conn,
            {QStringLiteral("SELECT CLICODE, SUBSTR(DUEDATE, 1, 7) AS MONTH,"),
             QStringLiteral("  SUM(AMOUNT + TOTDEBIT - (TOTCREDIT + WROFF + REFUND)) AS BILLED"),
             QStringLiteral("FROM DEBTORS WHERE COYCODE = :sCoyCode AND DUEDATE <= :dToDate"),
             QStringLiteral("GROUP BY CLICODE, MONTH")},
            coy, to, [&](const data::Query& q) {
              addTo(sums, q.asString(QStringLiteral("CLICODE")), to, monthOf(q),
                    q.asFloat(QStringLiteral("BILLED")));
            });
        // Paid: client receipts only; a supplier refund's code may equal a client's. Receipts
        // the statement import writes carry no payee, and are client receipts.
        readRows(conn,
                 {QStringLiteral("SELECT CLICODE, SUBSTR(PAY_DATE, 1, 7) AS MONTH,"),
                  QStringLiteral("  SUM(AMOUNT) AS PAID FROM TRANJOU"),
                  QStringLiteral("WHERE COYCODE = :sCoyCode AND PAY_DATE <= :dToDate"),
                  QStringLiteral("  AND UPPER(PAYEE) <> 'S'"),
                  QStringLiteral("GROUP BY CLICODE, MONTH")},
                 coy, to, [&](const data::Query& q) {
                   addTo(sums, q.asString(QStringLiteral("CLICODE")), to, monthOf(q),
                         -q.asFloat(QStringLiteral("PAID")));
                 });
        return sums;
      });
}

AgedFill fillAgedCreditors(data::Connection& conn, int coyCode, const QDate& toDate) {
  return fillRun(
      conn, coyCode, false,
      [&] {
        return readParties(conn,
                           {QStringLiteral("SELECT SUPPCODE AS CODE, FULLNAME AS NAME FROM CBSUPP"),
                            QStringLiteral("WHERE COYNO = :iCoyCode ORDER BY SUPPCODE")},
                           coyCode);
      },
      [&] {
        SumsByCode sums;
        readRows(conn,
                 {QStringLiteral("SELECT SUPPCODE, SUBSTR(DUEDATE, 1, 7) AS MONTH,"),
                  QStringLiteral("  SUM(AMOUNT + TOTDEBIT - TOTCREDIT) AS BILLED FROM CREDITORS"),
                  QStringLiteral("WHERE COYCODE = :sCoyCode AND DUEDATE <= :dToDate"),
                  QStringLiteral("GROUP BY SUPPCODE, MONTH")},
                 coyCode, toDate, [&](const data::Query& q) {
                   addTo(sums, q.asString(QStringLiteral("SUPPCODE")), toDate, monthOf(q),
                         q.asFloat(QStringLiteral("BILLED")));
                 });
        // A line without a supplier's code pays no supplier.
        readRows(
            conn,
            {QStringLiteral("SELECT SUPPCODE, SUBSTR(TRANDATE, 1, 7) AS MONTH,"),
             QStringLiteral("  SUM(AMOUNT) AS PAID FROM CBACTTR"),
             QStringLiteral("WHERE COYCODE = :sCoyCode AND TRANDATE <= :dToDate"),
             QStringLiteral("  AND SUPPCODE <> ''"), QStringLiteral("GROUP BY SUPPCODE, MONTH")},
            coyCode, toDate, [&](const data::Query& q) {
              addTo(sums, q.asString(QStringLiteral("SUPPCODE")), toDate, monthOf(q),
                    -q.asFloat(QStringLiteral("PAID")));
            });
        return sums;
      });
}

AgedRefusal clearAgedRun(data::Connection& conn, const QString& keyCode) {
  try {
    data::Transaction txn(conn);
    data::Table work(conn, TACdebt::kTable, TACdebt::KEYCODE);
    data::openWorkTable(work);
    data::removeRunRows(work, TACdebt::KEYCODE, keyCode);
    txn.commit();
    return AgedRefusal::kNone;
  } catch (const data::Error& e) {
    if (e.isLocked()) return AgedRefusal::kInUse;
    throw;
  }
}

}  // namespace debtors
