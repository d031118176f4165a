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

// Rows of `sql` (binding :sCoyCode, :iCoyCode, :dToDate and the column starts :dStart0 to
// :dStart2 where it uses them), each handed to `take`.
void readRows(data::Connection& conn, const QStringList& sql, int coyCode, const QDate& toDate,
              const std::function<void(const data::Query&)>& take) {
  data::Query q(conn);
  q.setSql(sql);
  const QString text = sql.join(u' ');
  if (text.contains(u":sCoyCode"))
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  if (text.contains(u":iCoyCode")) q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  if (text.contains(u":dToDate")) q.setDate(QStringLiteral("dToDate"), toDate);
  for (int c = 0; c < 3; ++c) {
    const QString name = QStringLiteral("dStart%1").arg(c);
    if (text.contains(u':' + name)) q.setDate(name, columnStart(toDate, AgeColumn(c)));
  }
  q.open();
  for (q.first(); !q.eof(); q.next()) take(q);
}

// The lines of a statement summing `amount` of `table` by code and age column, the column of a
// row told by `dateField` against the column starts (ageColumn's rule), into COL0 to COL3. One
// row per code: the months are summed by SQL, not read row by row. `where` follows the company
// and date limits. The company and date are tested on each row ("+" keeps SQLite from walking
// their tags instead, which costs several times the plain pass over the table).
QStringList columnSums(const QString& codeField, const QString& table, const QString& dateField,
                       const QString& amount, const QString& where = {}) {
  const QString sum =
      QStringLiteral("  SUM(CASE WHEN %1 THEN ") + amount + QStringLiteral(" ELSE 0 END) AS COL%2");
  const QString d = dateField;
  return {
      QStringLiteral("SELECT ") + codeField + QStringLiteral(" AS CODE,"),
      sum.arg(d + QStringLiteral(" >= :dStart0")).arg(0) + u',',
      sum.arg(d + QStringLiteral(" >= :dStart1 AND ") + d + QStringLiteral(" < :dStart0")).arg(1) +
          u',',
      sum.arg(d + QStringLiteral(" >= :dStart2 AND ") + d + QStringLiteral(" < :dStart1")).arg(2) +
          u',',
      sum.arg(d + QStringLiteral(" < :dStart2")).arg(3),
      QStringLiteral("FROM ") + table + QStringLiteral(" WHERE +COYCODE = :sCoyCode AND +") + d +
          QStringLiteral(" <= :dToDate") + where,
      QStringLiteral("GROUP BY ") + codeField};
}

// Adds the columns of the current row of columnSums, times `sign` (billed 1, paid -1), to its
// code's balances.
void addColumns(SumsByCode& sums, const data::Query& q, double sign) {
  AgedBalances& b = sums[q.asString(QStringLiteral("CODE"))];
  for (size_t c = 0; c < b.column.size(); ++c)
    b.column[c] += sign * q.asFloat(QStringLiteral("COL%1").arg(c));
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

// The key of invoice `invoiceNo` of client `code`: the code trimmed and the number as a whole
// number, so that a receipt's text finds the debtor row's number.
QString invoiceKey(const QString& code, const QString& invoiceNo) {
  const QString number = invoiceNo.trimmed();
  bool whole = false;
  const qlonglong n = number.toLongLong(&whole);
  return code.trimmed() + u'\0' + (whole ? QString::number(n) : number);
}

// The due date of each invoice of company `coyCode` by invoiceKey; an invoice with two debtor rows
// keeps its earlier date.
QHash<QString, QDate> invoiceDueDates(data::Connection& conn, int coyCode) {
  QHash<QString, QDate> out;
  readRows(conn,
           {QStringLiteral("SELECT CLICODE, INVOICENO, DUEDATE FROM DEBTORS"),
            QStringLiteral("WHERE +COYCODE = :sCoyCode")},
           coyCode, {}, [&](const data::Query& q) {
             const QString key =
                 invoiceKey(q.asString(QStringLiteral("CLICODE")),
                            QString::number(std::llround(q.asFloat(QStringLiteral("INVOICENO")))));
             const QDate due = q.asDate(QStringLiteral("DUEDATE"));
             const auto it = out.find(key);
             if (it == out.end())
               out.insert(key, due);
             else if (due < *it)
               *it = due;
           });
  return out;
}

std::vector<Party> readParties(data::Connection& conn, const QStringList& sql, int coyCode) {
  std::vector<Party> out;
  readRows(conn, sql, coyCode, {}, [&](const data::Query& q) {
    out.push_back({q.asString(QStringLiteral("CODE")), q.asString(QStringLiteral("NAME"))});
  });
  return out;
}

}  // namespace

QDate columnStart(const QDate& toDate, AgeColumn column) {
  return QDate(toDate.year(), toDate.month(), 1).addMonths(-int(column));
}

AgeColumn ageColumn(const QDate& toDate, const QDate& item) {
  if (item.isValid())
    for (AgeColumn c : {AgeColumn::kCurrent, AgeColumn::kOneMonth, AgeColumn::kTwoMonths})
      if (item >= columnStart(toDate, c)) return c;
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
        readRows(conn,
                 columnSums(QStringLiteral("CLICODE"), QStringLiteral("DEBTORS"),
                            QStringLiteral("DUEDATE"),
                            QStringLiteral("(AMOUNT + TOTDEBIT - (TOTCREDIT + WROFF + REFUND))")),
                 coy, to, [&](const data::Query& q) { addColumns(sums, q, 1); });
        // Paid: client receipts only; a supplier refund's code may equal a client's. Receipts
        // the statement import writes carry no payee, and are client receipts. A receipt of an
        // invoice of its client counts only when that invoice does, in its column, so that an
        // invoice paid before it falls due leaves nothing behind; others by their own dates.
        const QHash<QString, QDate> dueOf = invoiceDueDates(conn, coy);
        QStringList paid = columnSums(QStringLiteral("CLICODE"), QStringLiteral("TRANJOU"),
                                      QStringLiteral("PAY_DATE"), QStringLiteral("AMOUNT"),
                                      QStringLiteral(" AND UPPER(PAYEE) <> 'S'"));
        paid[0] += QStringLiteral(" INVOICENO AS INVOICENO, SUM(AMOUNT) AS TOTAL,");
        paid.back() += QStringLiteral(", INVOICENO");
        readRows(conn, paid, coy, to, [&](const data::Query& q) {
          const QString code = q.asString(QStringLiteral("CODE"));
          const auto due =
              dueOf.constFind(invoiceKey(code, q.asString(QStringLiteral("INVOICENO"))));
          if (due == dueOf.constEnd())
            addColumns(sums, q, -1);
          else if (!due->isValid() || *due <= to)  // else its invoice is not due yet
            sums[code].column[size_t(ageColumn(to, *due))] -= q.asFloat(QStringLiteral("TOTAL"));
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
                 columnSums(QStringLiteral("SUPPCODE"), QStringLiteral("CREDITORS"),
                            QStringLiteral("DUEDATE"),
                            QStringLiteral("(AMOUNT + TOTDEBIT - TOTCREDIT)")),
                 coyCode, toDate, [&](const data::Query& q) { addColumns(sums, q, 1); });
        // A line without a supplier's code pays no supplier.
        readRows(conn,
                 columnSums(QStringLiteral("SUPPCODE"), QStringLiteral("CBACTTR"),
                            QStringLiteral("TRANDATE"), QStringLiteral("AMOUNT"),
                            QStringLiteral(" AND SUPPCODE > ''")),
                 coyCode, toDate, [&](const data::Query& q) { addColumns(sums, q, -1); });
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
