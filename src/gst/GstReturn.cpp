#include "gst/GstReturn.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/business_share.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"

namespace gst {

namespace CBActTr = data::tables::CBActTr;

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

// What a walk reads besides the figures and the record number: the audits list reference, text
// and date; the return's own sums skip them, which keeps a walk over a large journal cheap.
// `textFields` are the reference, text and date columns of the table.
QString selectList(const QString& figures, bool text, const QString& textFields) {
  return figures + QStringLiteral(", RECNO") +
         (text ? QStringLiteral(", ") + textFields : QString());
}

// Reads the record number at `from` and, for the audits, the reference, text and date after it.
void readRow(const data::RowView& r, int from, bool text, SourceRow& row) {
  row.recNo = r.asInteger(from);
  if (!text) return;
  row.ref = r.asString(from + 1).trimmed();
  row.desc = r.asString(from + 2).trimmed();
  row.date = r.asDate(from + 3);
}

bool sameWord(const QString& s, QStringView word) {
  return s.trimmed().compare(word, Qt::CaseInsensitive) == 0;
}

// The cash source a line of account `a` feeds, if any. Income counts whole whatever `ALLOCPER`;
// an expense account's private percent makes its lines adjustments.
std::optional<Source> cashSourceOf(const Account& a, bool hasGst, bool zeroRated) {
  if (!a.gstApplies) return std::nullopt;
  if (a.income) {
    if (hasGst || zeroRated) return zeroRated ? Source::kCashZeroRated : Source::kCashIncome;
  } else if (a.expense && !zeroRated) {
    if (a.allocPer == 0) return hasGst ? std::optional(Source::kCashExpenses) : std::nullopt;
    if (a.allocPer != 100) return Source::kCashExpenseAdjustments;
  }
  return std::nullopt;
}

// Whether a line of account `a` can feed a source in `wanted`, its own flags aside.
bool accountFeeds(const Account& a, const Wanted& w) {
  using enum Source;
  if (!a.gstApplies) return false;
  if (a.income) return any(w, {kCashIncome, kCashZeroRated});
  if (!a.expense) return false;
  if (a.allocPer == 0) return any(w, {kCashExpenses});
  return a.allocPer != 100 && any(w, {kCashExpenseAdjustments});
}

// The cash lines of receipts written without `REASON` "PAY" (the statement import's), by record
// number: those whose `SRCHCODE` is the `REF` of one of the company's receipts of the period, on
// the same bank transaction (`BNKTRNLNK`): references are numbered per bank account, so a key
// alone may name another account's line.
QSet<qint64> receiptLines(data::Connection& conn, const QString& coy, const GstPeriod& period) {
  std::vector<std::pair<QString, QString>> receipts;  // REF, BNKTRNLNK
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT REF, BNKTRNLNK FROM TRANJOU WHERE COYCODE = :sCoyCode"),
            QStringLiteral("AND (PAY_DATE BETWEEN :StartDate AND :EndDate) AND REF <> ''")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("Tranjou"), [&](const data::RowView& r) {
    receipts.emplace_back(r.asString(0).trimmed(), r.asString(1).trimmed());
  });
  QSet<qint64> out;
  if (receipts.empty()) return out;
  data::Table lines(conn, CBActTr::kTable, CBActTr::SRCHCODE);
  try {
    lines.open();
    for (const auto& [ref, link] : receipts) {
      if (!lines.seek(ref)) continue;
      for (; !lines.eof() && lines.asString(CBActTr::SRCHCODE).trimmed() == ref; lines.next())
        if (lines.asString(CBActTr::COYCODE).trimmed() == coy &&
            lines.asString(CBActTr::BNKTRNLNK).trimmed() == link)
          out.insert(lines.recno());
    }
  } catch (const data::Error& e) {
    throw data::Error(QStringLiteral("CBActTr"), e.reason(), e.status());
  }
  return out;
}

// The payment lines of the period that settle a supplier invoice, by paymentLineKey: cheque lines
// with the invoice's key (`INVSUPCOY`) and no client (a client refund keeps its invoice there too).
QSet<QString> chargePayments(data::Connection& conn, const QString& coy, const GstPeriod& period) {
  QSet<QString> out;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT BANKACCT, CHEQUENO, LINENO FROM CBCHQDET"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND (CHQDATE BETWEEN :StartDate AND "
                           ":EndDate)"),
            QStringLiteral("AND INVSUPCOY <> '' AND (CLICODE = '' OR CLICODE IS NULL)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("CBChqDet"), [&](const data::RowView& r) {
    out.insert(paymentLineKey(r.asString(0), r.asString(1).trimmed().toLongLong(), r.asInteger(2)));
  });
  return out;
}

// What the basis leaves out of the cash journal, beyond the lines carrying the lock.
struct CashExclusions {
  bool salesOnInvoices = false;  // (2)
  QSet<qint64> receiptLines;     // (2): receipts' lines without `REASON` "PAY"
  QSet<QString> chargePayments;  // (3): payment lines settling a supplier invoice
};

// The company's unlocked cash-journal lines of the period that the basis counts (the header's
// (1) to (5)), each at its business share, signed by its direction. Asked for some of the cash
// sources only, it reads only the lines of the accounts that feed them, so one audit section does
// not walk the whole journal.
void walkCash(data::Connection& conn, const QString& coy, const GstPeriod& period, QChar basis,
              const QHash<QString, Account>& accounts, const Wanted& wanted, bool text,
              const SourceRowFn& fn) {
  using enum Source;
  // A payment line's client and cheque are read only for payment lines: the journal is large.
  const QString payment =
      QStringLiteral("CASE WHEN UPPER(TRIM(REASON)) IN ('CHQ', 'CHEQU', 'CHEQUE') THEN ");
  QStringList sql{
      QStringLiteral("SELECT ") +
          selectList(QStringLiteral("ACCTCODE, AMOUNT, GSTAMT, BUSAMT, TRANTYPE, REASON, "
                                    "SPLITSOURC, HASGST, ZERORATED, ") +
                         payment + QStringLiteral("CLIENTCODE END, ") + payment +
                         QStringLiteral("BANKACCT END, ") + payment +
                         QStringLiteral("TRANNUM END, ") + payment + QStringLiteral("LINENO END"),
                     text, QStringLiteral("ACCTCODE, DESC, TRANDATE")) +
          QStringLiteral(" FROM CBACTTR"),
      QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
      QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)")};
  QStringList codes;
  const bool every =
      !any(~wanted, {kCashIncome, kCashZeroRated, kCashExpenses, kCashExpenseAdjustments});
  bool incomeFed = every, expenseFed = every;
  if (!every) {
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
      if (accountFeeds(it.value(), wanted)) {
        codes << it.key();
        (it.value().income ? incomeFed : expenseFed) = true;
      }
    if (codes.isEmpty()) return;
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) names << QStringLiteral(":a%1").arg(i);
    sql << QStringLiteral("AND ACCTCODE IN (") + names.join(QStringLiteral(", ")) +
               QStringLiteral(")");
  }
  CashExclusions out;
  out.salesOnInvoices = basis == u'I' || basis == u'H';
  if (out.salesOnInvoices && (incomeFed || expenseFed))
    out.receiptLines = receiptLines(conn, coy, period);
  if (basis == u'I' && expenseFed) out.chargePayments = chargePayments(conn, coy, period);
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
    const QString reason = r.asString(5);
    SourceRow row;
    readRow(r, 13, text, row);
    // A receipt line is out of both walks: the invoice or refund behind it counts (2).
    if (out.salesOnInvoices && (sameWord(reason, u"PAY") || out.receiptLines.contains(row.recNo) ||
                                (a.income && sameWord(reason, u"CHQ") && !blank(r.asString(9)))))
      return;
    if (!a.income && !out.chargePayments.isEmpty() && isPaymentReason(reason) &&
        out.chargePayments.contains(
            paymentLineKey(r.asString(10), r.asInteger(11), r.asInteger(12))))
      return;
    const common::CashLineShareInput line{
        .amount = r.asFloat(1),
        .gst = r.asFloat(2),
        .busAmt = r.asFloat(3),
        .allocPer = double(a.allocPer),
        .privateRow = !blank(r.asString(6)),
        .against = common::movesAgainstType(a.income, r.asString(4), reason),
        .income = a.income,
        .journal = common::isJournalRow(reason)};
    const common::BusinessShare share = common::businessShare(line);
    row.amount = share.amount;
    row.gst = *source == kCashExpenseAdjustments ? common::businessGst(line) : share.gst;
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
    readRow(r, 4, text, row);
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
    readRow(r, 5, text, row);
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
    readRow(r, 3, text, row);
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
    readRow(r, 3, text, row);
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
      readRow(r, 5, text, row);
      const QString key = r.asString(0).trimmed();
      const auto first = firstOf.constFind(key);
      if (first == firstOf.constEnd() || (hasGst && !whole[*first].counted))
        firstOf.insert(key, whole.size());
      whole.push_back(std::move(row));
    } else if (hasGst && row.gst != 0 && wanted[size_t(kChargeAdjustments)]) {
      readRow(r, 5, text, row);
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

QDate dueDate(const QDate& end) {
  if (!end.isValid()) return {};
  if (end.month() == 11) return {end.year() + 1, 1, 15};
  if (end.month() == 3) return {end.year(), 5, 7};
  const QDate next = QDate(end.year(), end.month(), 1).addMonths(1);
  return {next.year(), next.month(), 28};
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
  const bool invoice = b == u'I', hybrid = b == u'H';
  Boxes x;
  auto sum = [&](const std::vector<Source>& list, bool gst) {
    double total = 0;
    for (const Source src : list) total = roundCents(total + (gst ? s[src].gst : s[src].amount));
    return total;
  };
  using enum Source;
  if (invoice || hybrid) {
    // Supplier credit notes are sales only on invoice basis (4).
    std::vector<Source> sales{kInvoices, kClientDebits, kSupplierRefunds, kCashIncome};
    if (invoice) sales.push_back(kSupplierCredits);
    const std::vector<Source> zeroRated{kZeroRatedInvoices, kCashZeroRated};
    x[5] = sum(sales, false);
    x[6] = sum(zeroRated, false);
    x[8] = roundCents(sum(sales, true) - sum(zeroRated, true));
  } else {
    x[5] = s[kCashIncome].amount;
    x[6] = s[kCashZeroRated].amount;
    x[8] = roundCents(s[kCashIncome].gst - s[kCashZeroRated].gst);
  }
  x[7] = roundCents(x[5] - x[6]);
  if (x[7] == 0) x[8] = 0;
  // Typed adjustments count on every basis: a change of basis asks for one on any (BasisChange.h).
  x[9] = roundCents(box9);
  x[10] = roundCents(x[8] + x[9]);
  if (invoice) {
    const std::vector<Source> purchases{kCharges, kWriteOffs, kSupplierDebits, kClientCredits,
                                        kCashExpenses};
    x[11] = sum(purchases, false);
    x[12] = sum(purchases, true);
    x[13] = sum({kChargeAdjustments, kCashExpenseAdjustments}, true);
  } else {
    // Hybrid: credits against sales counted on invoice basis lower the purchases side too.
    std::vector<Source> purchases{kCashExpenses};
    if (hybrid) purchases.insert(purchases.end(), {kClientCredits, kWriteOffs});
    x[11] = sum(purchases, false);
    x[12] = sum(purchases, true);
    x[13] = s[kCashExpenseAdjustments].gst;
  }
  if (x[11] == 0) x[12] = 0;
  x[13] = roundCents(x[13] + manualAdjustment);
  x[14] = roundCents(x[12] + x[13]);
  x[15] = roundCents(x[10] - x[14]);
  return x;
}

bool isPaymentReason(const QString& reason) {
  const QString r = reason.trimmed().toUpper();
  return r == u"CHQ" || r == u"CHEQU" || r == u"CHEQUE";
}

QString paymentLineKey(const QString& bankAcct, qint64 number, qint64 lineNo) {
  return bankAcct.trimmed() + u'|' + QString::number(number) + u'|' + QString::number(lineNo);
}

std::vector<Source> basisSources(QChar basis) {
  using enum Source;
  const QChar b = basis.toUpper();
  std::vector<Source> out{kCashIncome, kCashZeroRated, kCashExpenses, kCashExpenseAdjustments};
  if (b == u'I' || b == u'H')
    out.insert(out.end(), {kInvoices, kZeroRatedInvoices, kClientDebits, kClientCredits,
                           kSupplierRefunds, kWriteOffs});
  if (b == u'I')
    out.insert(out.end(), {kSupplierDebits, kSupplierCredits, kCharges, kChargeAdjustments});
  return out;
}

namespace {

// Every row the sources in `w` take, on `basis`; only the tables they read are read.
void walkSources(data::Connection& conn, int coyCode, const GstPeriod& period, QChar basis,
                 const Wanted& w, bool text, const SourceRowFn& fn) {
  using enum Source;
  const QString coy = common::coyText(coyCode);
  const bool cash = any(w, {kCashIncome, kCashZeroRated, kCashExpenses, kCashExpenseAdjustments});
  const bool charges = any(w, {kCharges, kChargeAdjustments});
  const QHash<QString, Account> accounts =
      cash || charges ? accountsOf(conn, coy) : QHash<QString, Account>();
  const auto wanted = [&](Source s, const SourceRow& r) {
    if (w[size_t(s)]) fn(s, r);
  };
  if (cash) walkCash(conn, coy, period, basis.toUpper(), accounts, w, text, fn);
  if (any(w, {kInvoices, kZeroRatedInvoices})) walkInvoices(conn, coy, period, text, wanted);
  if (any(w, {kClientDebits, kClientCredits, kSupplierDebits, kSupplierCredits}))
    walkNotes(conn, coy, period, text, wanted);
  if (w[size_t(kSupplierRefunds)]) walkRefunds(conn, coy, period, text, fn);
  if (w[size_t(kWriteOffs)]) walkWriteOffs(conn, coy, period, text, fn);
  if (charges) walkCharges(conn, coyCode, coy, period, accounts, w, text, fn);
}

Wanted wantedOf(const std::vector<Source>& sources) {
  Wanted w;
  for (const Source s : sources) w.set(size_t(s));
  return w;
}

}  // namespace

ReturnFigures calculateReturn(data::Connection& conn, const ReturnInput& input,
                              const SourceRowFn& counted) {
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
  walkSources(conn, input.coyCode, input.period, out.basis, wantedOf(basisSources(out.basis)),
              false, [&](Source s, const SourceRow& row) {
                if (!row.counted) return;
                count(out.sources, s, row);
                if (counted) counted(s, row);
              });
  out.boxes = boxesFrom(out.sources, out.basis, input.box9, input.manualAdjustment);
  return out;
}

void forEachSourceRow(data::Connection& conn, int coyCode, const GstPeriod& period, QChar basis,
                      const std::vector<Source>& wanted, const SourceRowFn& fn) {
  walkSources(conn, coyCode, period, basis, wantedOf(wanted), true, fn);
}

}  // namespace gst
