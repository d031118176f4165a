#include "gst/GstReturn.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "common/business_share.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/query.h"

namespace gst {

namespace {

using common::roundCents;

// A table that cannot be read is named as such, not by the statement that read it.
void eachRow(data::Query& q, const QString& table,
             const std::function<void(const data::RowView&)>& onRow) {
  try {
    q.forEachRow(onRow);
  } catch (const data::Error& e) {
    throw data::Error(table, e.reason(), e.status());
  }
}

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

void add(SourceSum& s, double amount, double gst) {
  s.amount = roundCents(s.amount + amount);
  s.gst = roundCents(s.gst + gst);
}

struct Account {
  bool income = false;
  bool expense = false;
  bool gstApplies = false;
  int allocPer = 0;
};

// The company's accounts by trimmed ACCTCODE, the first of a code kept.
QHash<QString, Account> accountsOf(data::Connection& conn, const QString& coy) {
  QHash<QString, Account> out;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ACCTCODE, TYPECODE, GSTAPPLIES, ALLOCPER FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE = :sCoyCode ORDER BY RECNO")});
  q.setString(QStringLiteral("sCoyCode"), coy);
  eachRow(q, QStringLiteral("CBAccDet"), [&](const data::RowView& r) {
    const QString code = r.asString(0).trimmed();
    if (out.contains(code)) return;
    const QString type = r.asString(1).trimmed();
    out.insert(code, {type == u"INC", type == u"EXP", r.asInteger(2) == 1, int(r.asInteger(3))});
  });
  return out;
}

void bindPeriod(data::Query& q, const QString& coy, const GstPeriod& p) {
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setDate(QStringLiteral("StartDate"), p.start);
  q.setDate(QStringLiteral("EndDate"), p.end);
}

using Wanted = std::bitset<kSourceCount>;

bool any(const Wanted& w, std::initializer_list<Source> list) {
  for (const Source s : list)
    if (w[size_t(s)]) return true;
  return false;
}

// What a walk reads besides the figures: the audits list reference, text, date and record
// number; the return's own sums skip them, which keeps a walk over a large journal cheap.
// `textFields` are the reference, text and date columns of the table.
QString selectList(const QString& figures, bool text, const QString& textFields) {
  return text ? figures + QStringLiteral(", ") + textFields + QStringLiteral(", RECNO") : figures;
}

void readText(const data::RowView& r, int from, SourceRow& row) {
  row.ref = r.asString(from).trimmed();
  row.desc = r.asString(from + 1).trimmed();
  row.date = r.asDate(from + 2);
  row.recNo = r.asInteger(from + 3);
}

// The cash source a line of account `a` feeds, if any.
std::optional<Source> cashSourceOf(const Account& a, bool hasGst, bool zeroRated) {
  if (!a.gstApplies) return std::nullopt;
  if (a.allocPer == 0) {
    if (a.income && (hasGst || zeroRated))
      return zeroRated ? Source::kCashZeroRated : Source::kCashIncome;
    if (a.expense && hasGst && !zeroRated) return Source::kCashExpenses;
  } else if (a.expense && a.allocPer != 100 && !zeroRated) {
    return Source::kCashExpenseAdjustments;
  }
  return std::nullopt;
}

// Whether a line of account `a` can feed a source in `wanted`, its own flags aside.
bool accountFeeds(const Account& a, const Wanted& w) {
  using enum Source;
  if (!a.gstApplies) return false;
  if (a.allocPer == 0)
    return (a.income && any(w, {kCashIncome, kCashZeroRated})) ||
           (a.expense && any(w, {kCashExpenses}));
  return a.expense && a.allocPer != 100 && any(w, {kCashExpenseAdjustments});
}

// The company's unlocked cash-journal lines of the period, each at its business share, signed by
// its direction. Asked for some of the cash sources only, it reads only the lines of the
// accounts that feed them, so one audit section does not walk the whole journal.
void walkCash(data::Connection& conn, const QString& coy, const GstPeriod& period,
              const QHash<QString, Account>& accounts, const Wanted& wanted, bool text,
              const SourceRowFn& fn) {
  using enum Source;
  QStringList sql{
      QStringLiteral("SELECT ") +
          selectList(QStringLiteral("ACCTCODE, AMOUNT, GSTAMT, BUSAMT, TRANTYPE, REASON, "
                                    "SPLITSOURC, HASGST, ZERORATED"),
                     text, QStringLiteral("ACCTCODE, DESC, TRANDATE")) +
          QStringLiteral(" FROM CBACTTR"),
      QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
      QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)")};
  QStringList codes;
  const bool every =
      !any(~wanted, {kCashIncome, kCashZeroRated, kCashExpenses, kCashExpenseAdjustments});
  if (!every) {
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
      if (accountFeeds(it.value(), wanted)) codes << it.key();
    if (codes.isEmpty()) return;
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) names << QStringLiteral(":a%1").arg(i);
    sql << QStringLiteral("AND ACCTCODE IN (") + names.join(QStringLiteral(", ")) +
               QStringLiteral(")");
  }
  data::Query q(conn);
  q.setSql(sql);
  bindPeriod(q, coy, period);
  for (int i = 0; i < codes.size(); ++i) q.setString(QStringLiteral("a%1").arg(i), codes[i]);
  eachRow(q, QStringLiteral("CBActTr"), [&](const data::RowView& r) {
    const auto it = accounts.constFind(r.asString(0).trimmed());
    if (it == accounts.constEnd()) return;
    const Account& a = *it;
    const auto source = cashSourceOf(a, r.asInteger(7) != 0, r.asInteger(8) == 1);
    if (!source || !wanted[size_t(*source)]) return;
    const common::CashLineShareInput line{
        .amount = r.asFloat(1),
        .gst = r.asFloat(2),
        .busAmt = r.asFloat(3),
        .allocPer = double(a.allocPer),
        .privateRow = !blank(r.asString(6)),
        .against = common::movesAgainstType(a.income, r.asString(4), r.asString(5)),
        .income = a.income,
        .journal = common::isJournalRow(r.asString(5))};
    SourceRow row;
    const common::BusinessShare share = common::businessShare(line);
    row.amount = share.amount;
    row.gst = *source == kCashExpenseAdjustments ? common::businessGst(line) : share.gst;
    if (text) readText(r, 9, row);
    fn(*source, row);
  });
}

// Client invoices of every status but "C" (credit coupons).
void walkInvoices(data::Connection& conn, const QString& coy, const GstPeriod& period, bool text,
                  const SourceRowFn& fn) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ") +
                selectList(QStringLiteral("INVAMOUNT, INVGST, STATUS, ZERORATED"), text,
                           QStringLiteral("INVOICENO, DESC, INVDATE")) +
                QStringLiteral(" FROM CBINVOICE"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (INVDATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("CBInvoice"), [&](const data::RowView& r) {
    if (r.asString(2).trimmed().compare(u"C", Qt::CaseInsensitive) == 0) return;
    SourceRow row;
    row.amount = roundCents(r.asFloat(0));
    row.gst = roundCents(r.asFloat(1));
    if (text) readText(r, 4, row);
    fn(r.asInteger(3) == 1 ? Source::kZeroRatedInvoices : Source::kInvoices, row);
  });
}

void walkNotes(data::Connection& conn, const QString& coy, const GstPeriod& period, bool text,
               const SourceRowFn& fn) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ") +
                selectList(QStringLiteral("CRDRAMOUNT, GSTAMT, CRDR, CLICODE, SUPPCODE"), text,
                           QStringLiteral("INVCODLINE, DESC, CRDR_DATE")) +
                QStringLiteral(" FROM CBNOTES"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (CRDR_DATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("CBNotes"), [&](const data::RowView& r) {
    const QString crdr = r.asString(2).trimmed();
    const bool credit = crdr == u"CR", debit = crdr == u"DR";
    if (!credit && !debit) return;
    SourceRow row;
    row.amount = roundCents(r.asFloat(0));
    row.gst = roundCents(r.asFloat(1));
    if (text) readText(r, 5, row);
    using enum Source;
    if (!blank(r.asString(3))) fn(debit ? kClientDebits : kClientCredits, row);
    if (!blank(r.asString(4))) fn(debit ? kSupplierDebits : kSupplierCredits, row);
  });
}

void walkRefunds(data::Connection& conn, const QString& coy, const GstPeriod& period, bool text,
                 const SourceRowFn& fn) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ") +
                selectList(QStringLiteral("AMOUNT, GSTAMT, SUPPCOY"), text,
                           QStringLiteral("INVOICENO, NARRATIVE, PAY_DATE")) +
                QStringLiteral(" FROM TRANJOU"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (PAY_DATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("Tranjou"), [&](const data::RowView& r) {
    if (blank(r.asString(2))) return;
    SourceRow row;
    row.amount = roundCents(r.asFloat(0));
    row.gst = roundCents(r.asFloat(1));
    if (text) readText(r, 3, row);
    fn(Source::kSupplierRefunds, row);
  });
}

void walkWriteOffs(data::Connection& conn, const QString& coy, const GstPeriod& period, bool text,
                   const SourceRowFn& fn) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ") +
                selectList(QStringLiteral("AMOUNT, GSTAMT, INVOICENO"), text,
                           QStringLiteral("INVOICENO, NARRATIVE, ENT_DATE")) +
                QStringLiteral(" FROM WRITEOFF"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (ENT_DATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("Writeoff"), [&](const data::RowView& r) {
    if (blank(r.asString(2))) return;
    SourceRow row;
    row.amount = roundCents(r.asFloat(0));
    row.gst = roundCents(r.asFloat(1));
    if (text) readText(r, 3, row);
    fn(Source::kWriteOffs, row);
  });
}

// Supplier charges. A charge stored whole (AMOUNT = BUSAMT) counts at its business share: each
// line on a partly or wholly private account gives up its private share, amount and GST, so no
// GST is claimed on the private part (taken off the charge's first header row, one with GST
// when there is one). A charge stored split keeps its stored GST as an adjustment. Only charges
// with GST count; those without come for the invoice audit, uncounted.
void walkCharges(data::Connection& conn, int coyCode, const QString& coy, const GstPeriod& period,
                 const QHash<QString, Account>& accounts, const Wanted& wanted, bool text,
                 const SourceRowFn& fn) {
  using enum Source;
  std::vector<SourceRow> whole;
  QHash<QString, size_t> firstOf;  // by trimmed INVSUPCOY
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ") +
                selectList(QStringLiteral("INVSUPCOY, AMOUNT, BUSAMT, GSTAMOUNT, HASGST"), text,
                           QStringLiteral("INVOICENO, DESC, ENTRYDATE")) +
                QStringLiteral(" FROM CREDITORS"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (ENTRYDATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("Creditors"), [&](const data::RowView& r) {
    const bool hasGst = r.asInteger(4) == 1;
    const double amount = roundCents(r.asFloat(1)), business = roundCents(r.asFloat(2));
    SourceRow row;
    row.amount = business;
    row.gst = roundCents(r.asFloat(3));
    row.counted = hasGst;
    if (std::abs(amount - business) < 0.005) {
      if (!wanted[size_t(kCharges)]) return;
      if (text) readText(r, 5, row);
      const QString key = r.asString(0).trimmed();
      const auto first = firstOf.constFind(key);
      if (first == firstOf.constEnd() || (hasGst && !whole[*first].counted))
        firstOf.insert(key, whole.size());
      whole.push_back(std::move(row));
    } else if (hasGst && row.gst != 0 && wanted[size_t(kChargeAdjustments)]) {
      if (text) readText(r, 5, row);
      fn(kChargeAdjustments, row);
    }
  });
  if (!firstOf.isEmpty()) {
    data::Query lines(conn);
    lines.setSql({QStringLiteral("SELECT INVSUPCOY, ACCTNO, TOT_AMT, GSTAMT FROM CBCRDET"),
                  QStringLiteral("WHERE COYCODE = :iCoyCode")});
    lines.setInteger(QStringLiteral("iCoyCode"), coyCode);
    eachRow(lines, QStringLiteral("CBCrDet"), [&](const data::RowView& r) {
      const auto first = firstOf.constFind(r.asString(0).trimmed());
      if (first == firstOf.constEnd()) return;
      const auto acct = accounts.constFind(r.asString(1).trimmed());
      if (acct == accounts.constEnd() || acct->allocPer <= 0) return;
      const double total = roundCents(r.asFloat(2)), gst = roundCents(r.asFloat(3));
      const double share = 100.0 - std::min(acct->allocPer, 100);
      SourceRow& charge = whole[*first];
      charge.amount = roundCents(charge.amount - (total - roundCents(total * share / 100.0)));
      charge.gst = roundCents(charge.gst - (gst - roundCents(gst * share / 100.0)));
    });
  }
  for (const SourceRow& row : whole) fn(kCharges, row);
}

// Adds a row to the sums as the boxes take it.
void count(Sources& out, Source s, const SourceRow& row) {
  using enum Source;
  if (!row.counted) return;
  if (s == kCashExpenseAdjustments || s == kChargeAdjustments) {
    add(out[s], 0, row.gst);
    return;
  }
  if (s == kCashZeroRated) add(out[kCashIncome], row.amount, row.gst);
  if (s == kZeroRatedInvoices) add(out[kInvoices], row.amount, row.gst);
  add(out[s], row.amount, row.gst);
}

}  // namespace

QDate periodEnd(const QDate& start, int months) {
  const QDate lastMonth = QDate(start.year(), start.month(), 1).addMonths(std::max(months, 1) - 1);
  return {lastMonth.year(), lastMonth.month(), lastMonth.daysInMonth()};
}

GstPeriod nextPeriod(const std::optional<QDate>& lastFiledEnd, int months, const QDate& today) {
  if (lastFiledEnd) {
    const QDate next = QDate(lastFiledEnd->year(), lastFiledEnd->month(), 1).addMonths(1);
    return {next, periodEnd(next, months)};
  }
  const QDate start = QDate(today.year(), today.month(), 1).addMonths(-std::max(months, 1));
  return {start, periodEnd(start, months)};
}

std::optional<QDate> lastFiledEnd(data::Connection& conn, int coyCode) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT GSTENDDATE FROM CBGST WHERE COYNO = :iCoyCode"),
            QStringLiteral("ORDER BY RECNO")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  std::optional<QDate> last;
  // A row without its end date (written elsewhere) says nothing of the period filed.
  eachRow(q, QStringLiteral("CBGst"), [&](const data::RowView& r) {
    if (const QDate end = r.asDate(0); end.isValid()) last = end;
  });
  return last;
}

Boxes boxesFrom(const Sources& s, QChar basis, double box9, double manualAdjustment) {
  const QChar b = basis.toUpper();
  const bool salesOnInvoices = b == u'I' || b == u'H';
  const bool purchasesOnInvoices = b == u'I';
  Boxes x;
  auto sum = [&](std::initializer_list<Source> list, bool gst) {
    double total = 0;
    for (const Source src : list) total = roundCents(total + (gst ? s[src].gst : s[src].amount));
    return total;
  };
  using enum Source;
  if (salesOnInvoices) {
    const auto sales = {kInvoices, kClientDebits, kSupplierRefunds, kSupplierCredits};
    x[5] = sum(sales, false);
    x[6] = s[kZeroRatedInvoices].amount;
    x[8] = roundCents(sum(sales, true) - s[kZeroRatedInvoices].gst);
  } else {
    x[5] = s[kCashIncome].amount;
    x[6] = s[kCashZeroRated].amount;
    x[8] = roundCents(s[kCashIncome].gst - s[kCashZeroRated].gst);
  }
  x[7] = roundCents(x[5] - x[6]);
  if (x[7] == 0) x[8] = 0;
  x[9] = b == u'I' ? 0 : roundCents(box9);
  x[10] = roundCents(x[8] + x[9]);
  if (purchasesOnInvoices) {
    const auto purchases = {kCharges, kWriteOffs, kSupplierDebits, kClientCredits};
    x[11] = sum(purchases, false);
    x[12] = sum(purchases, true);
    x[13] = s[kChargeAdjustments].gst;
  } else {
    // Hybrid: credits against sales counted on invoice basis lower the purchases side too.
    const auto hybrid = {kCashExpenses, kClientCredits, kWriteOffs};
    const auto cash = {kCashExpenses};
    x[11] = sum(b == u'H' ? hybrid : cash, false);
    x[12] = sum(b == u'H' ? hybrid : cash, true);
    x[13] = s[kCashExpenseAdjustments].gst;
  }
  if (x[11] == 0) x[12] = 0;
  x[13] = roundCents(x[13] + manualAdjustment);
  x[14] = roundCents(x[12] + x[13]);
  x[15] = roundCents(x[10] - x[14]);
  return x;
}

ReturnFigures calculateReturn(data::Connection& conn, const ReturnInput& input) {
  ReturnFigures out;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT GSTTYPE FROM CBCNTRL WHERE COYCODE = :iCoyCode"),
              QStringLiteral("ORDER BY RECNO LIMIT 1")});
    q.setInteger(QStringLiteral("iCoyCode"), input.coyCode);
    eachRow(q, QStringLiteral("CBCntrl"), [&](const data::RowView& r) {
      const QString type = r.asString(0).trimmed().toUpper();
      out.basis = type.isEmpty() ? QChar() : type.front();
    });
  }
  const QString coy = common::coyText(input.coyCode);
  const QHash<QString, Account> accounts = accountsOf(conn, coy);
  const auto sum = [&out](Source s, const SourceRow& row) { count(out.sources, s, row); };
  // Only the tables the basis sums are read: the cash journal is by far the largest.
  const bool invoiceBasis = out.basis == u'I', hybrid = out.basis == u'H';
  if (!invoiceBasis) walkCash(conn, coy, input.period, accounts, Wanted().set(), false, sum);
  if (invoiceBasis || hybrid) {
    walkInvoices(conn, coy, input.period, false, sum);
    walkNotes(conn, coy, input.period, false, sum);
    walkRefunds(conn, coy, input.period, false, sum);
    walkWriteOffs(conn, coy, input.period, false, sum);
  }
  if (invoiceBasis)
    walkCharges(conn, input.coyCode, coy, input.period, accounts, Wanted().set(), false, sum);
  out.boxes = boxesFrom(out.sources, out.basis, input.box9, input.manualAdjustment);
  return out;
}

void forEachSourceRow(data::Connection& conn, int coyCode, const GstPeriod& period,
                      const std::vector<Source>& wanted, const SourceRowFn& fn) {
  using enum Source;
  Wanted w;
  for (const Source s : wanted) w.set(size_t(s));
  const QString coy = common::coyText(coyCode);
  const bool cash = any(w, {kCashIncome, kCashZeroRated, kCashExpenses, kCashExpenseAdjustments});
  const bool charges = any(w, {kCharges, kChargeAdjustments});
  const QHash<QString, Account> accounts =
      cash || charges ? accountsOf(conn, coy) : QHash<QString, Account>();
  if (cash) walkCash(conn, coy, period, accounts, w, true, fn);
  if (any(w, {kInvoices, kZeroRatedInvoices}))
    walkInvoices(conn, coy, period, true, [&](Source s, const SourceRow& r) {
      if (w[size_t(s)]) fn(s, r);
    });
  if (any(w, {kClientDebits, kClientCredits, kSupplierDebits, kSupplierCredits}))
    walkNotes(conn, coy, period, true, [&](Source s, const SourceRow& r) {
      if (w[size_t(s)]) fn(s, r);
    });
  if (w[size_t(kSupplierRefunds)]) walkRefunds(conn, coy, period, true, fn);
  if (w[size_t(kWriteOffs)]) walkWriteOffs(conn, coy, period, true, fn);
  if (charges) walkCharges(conn, coyCode, coy, period, accounts, w, true, fn);
}

}  // namespace gst
