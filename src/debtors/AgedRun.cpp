#include "debtors/AgedRun.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/record_pass.h"
#include "data/row_edit.h"
#include "data/run_rows.h"
#include "data/table.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Debtors.h"
#include "data/tables/TACdebt.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"
#include "data/transaction.h"

namespace debtors {

namespace CBNotes = data::tables::CBNotes;
namespace Debtors = data::tables::Debtors;
namespace TACdebt = data::tables::TACdebt;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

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

// The aged debtors' sums, read straight from the files (data::RecordPass) on the calling thread:
// SQL's grouping would have to sort every receipt by its invoice, and ranges read on threads of
// their own took longer, not shorter, for 100,000 rows of each table (bench/debtors/aged). Values
// are compared as SQL gives them: texts without trailing blanks, dates as "YYYY-MM-DD" (a blank
// date first).
class DebtorSums {
 public:
  DebtorSums(data::Connection& conn, int coyCode, const QDate& to)
      : conn_(conn),
        coy_(common::coyText(coyCode).toStdString()),
        coyCode_(coyCode),
        to_(data::RecordPass::dateText(to)) {
    for (int c = 0; c < 3; ++c)
      start_[size_t(c)] = data::RecordPass::dateText(columnStart(to, AgeColumn(c)));
  }

  SumsByCode read() {
    readDebtors();
    readReceipts();
    readLaterNotes();
    readLaterWriteOffs();
    SumsByCode out;
    for (const auto& [code, b] : sums_) {
      AgedBalances& to = out[QString::fromUtf8(code.data(), qsizetype(code.size()))];
      for (size_t c = 0; c < b.size(); ++c) to.column[c] += b[c];
    }
    return out;
  }

 private:
  using Columns = std::array<double, 4>;
  using ByCode = std::unordered_map<std::string, Columns>;

  // ageColumn's rule on date texts.
  [[nodiscard]] size_t column(std::string_view date) const {
    for (size_t c = 0; c < 3; ++c)
      if (date >= start_[c]) return c;
    return 3;
  }
  [[nodiscard]] bool ours(const data::RecordPass& pass, const data::RecordPass::Record& r) const {
    return pass.isNumber(0) ? r.asFloat(0) == double(coyCode_) : r.text(0) == coy_;
  }
  // The key of an invoice: the client's code, NUL, the invoice's whole number in decimal.
  static std::string key(std::string_view code, std::string_view number) {
    std::string k(code);
    k += '\0';
    k += number;
    return k;
  }
  // A receipt's invoice text as the debtor row's number reads: blanks around it gone and, for a
  // whole number, no leading zeros.
  static std::string_view number(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    const bool digits =
        !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return t;
    while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
    return t;
  }

  // Billed: each debtor row due by the to-date, in its column; and every invoice's due date, an
  // invoice with two debtor rows keeping the earlier.
  void readDebtors() {
    data::RecordPass pass(
        conn_, Debtors::kTable,
        {Debtors::COYCODE, Debtors::CLICODE, Debtors::INVOICENO, Debtors::DUEDATE, Debtors::AMOUNT,
         Debtors::TOTDEBIT, Debtors::TOTCREDIT, Debtors::WROFF, Debtors::REFUND},
        1);
    struct Part {
      ByCode sums;
      std::unordered_map<std::string, std::string> due;
    };
    std::vector<Part> parts(pass.parts());
    pass.run([&](unsigned p, const data::RecordPass::Record& r) {
      if (!ours(pass, r)) return;
      Part& part = parts[p];
      const std::string_view due = r.text(3);
      const std::string k = key(r.text(1), std::to_string(std::llround(r.asFloat(2))));
      const auto [it, added] = part.due.try_emplace(k, due);
      if (!added && due < it->second) it->second = due;
      if (due > to_) return;
      part.sums[std::string(r.text(1))][column(due)] +=
          r.asFloat(4) + r.asFloat(5) - (r.asFloat(6) + r.asFloat(7) + r.asFloat(8));
    });
    for (Part& part : parts) {
      add(part.sums, 1);
      for (auto& [k, due] : part.due) {
        const auto [it, added] = due_.try_emplace(k, due);
        if (!added && due < it->second) it->second = due;
      }
    }
  }

  // Paid: client receipts dated by the to-date (a supplier refund's code may equal a client's;
  // receipts the statement import writes carry no payee, and are client receipts). A receipt of
  // an invoice of its client counts only when that invoice does, in its column, so that an
  // invoice paid before it falls due leaves nothing behind; others by their own dates.
  void readReceipts() {
    data::RecordPass pass(conn_, Tranjou::kTable,
                          {Tranjou::COYCODE, Tranjou::CLICODE, Tranjou::INVOICENO,
                           Tranjou::PAY_DATE, Tranjou::AMOUNT, Tranjou::PAYEE},
                          1);
    std::vector<ByCode> parts(pass.parts());
    pass.run([&](unsigned p, const data::RecordPass::Record& r) {
      if (!ours(pass, r)) return;
      const std::string_view payee = r.text(5), paid = r.text(3);
      if (payee == "S" || payee == "s" || paid > to_) return;
      const auto invoice = due_.find(key(r.text(1), number(r.text(2))));
      size_t c = column(paid);
      if (invoice != due_.end()) {
        if (invoice->second > to_) return;  // its invoice is not due yet
        c = column(invoice->second);
      }
      parts[p][std::string(r.text(1))][c] += r.asFloat(4);
    });
    for (const ByCode& part : parts) add(part, -1);
  }

  // The debtor row's totals hold every note and write-off as the row is now; those dated after
  // the to-date are given back, each from its own row, in its invoice's column, so that a run as
  // at a past date owes what was owed then and one as at today is the row as it is.
  void readLaterNotes() {
    data::RecordPass pass(conn_, CBNotes::kTable,
                          {CBNotes::COYCODE, CBNotes::CLICODE, CBNotes::INVCODLINE,
                           CBNotes::CRDR_DATE, CBNotes::CRDRAMOUNT, CBNotes::CRDR},
                          1);
    std::vector<ByCode> parts(pass.parts());
    pass.run([&](unsigned p, const data::RecordPass::Record& r) {
      if (!ours(pass, r) || r.text(3) <= to_) return;
      const std::string_view kind = r.text(5);
      const double sign = kind == "CR" || kind == "cr" ? 1 : kind == "DR" || kind == "dr" ? -1 : 0;
      if (sign != 0) giveBack(parts[p], r.text(1), r.text(2), sign * r.asFloat(4));
    });
    for (const ByCode& part : parts) add(part, 1);
  }
  void readLaterWriteOffs() {
    data::RecordPass pass(conn_, Writeoff::kTable,
                          {Writeoff::COYCODE, Writeoff::CLICODE, Writeoff::INVOICENO,
                           Writeoff::ENT_DATE, Writeoff::AMOUNT},
                          1);
    std::vector<ByCode> parts(pass.parts());
    pass.run([&](unsigned p, const data::RecordPass::Record& r) {
      if (ours(pass, r) && r.text(3) > to_) giveBack(parts[p], r.text(1), r.text(2), r.asFloat(4));
    });
    for (const ByCode& part : parts) add(part, 1);
  }
  // `amount` back on the client's invoice when the run counts the invoice.
  void giveBack(ByCode& part, std::string_view client, std::string_view invoiceNo, double amount) {
    const auto invoice = due_.find(key(client, number(invoiceNo)));
    if (invoice == due_.end() || invoice->second > to_) return;
    part[std::string(client)][column(invoice->second)] += amount;
  }

  void add(const ByCode& part, double sign) {
    for (const auto& [code, b] : part) {
      Columns& to = sums_[code];
      for (size_t c = 0; c < b.size(); ++c) to[c] += sign * b[c];
    }
  }

  data::Connection& conn_;
  const std::string coy_;
  const int coyCode_;
  const std::string to_;
  std::array<std::string, 3> start_;
  std::unordered_map<std::string, std::string> due_;  // by key: the invoice's due date
  ByCode sums_;
};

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
      [&] { return DebtorSums(conn, coy, to).read(); });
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
