#include "gst/GstReturn.h"

#include <QHash>
#include <QString>
#include <cmath>
#include <functional>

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

// One walk over the company's unlocked cash-journal lines of the period gives the four cash
// sources, each line at its business share, signed by its direction.
void cashSources(data::Connection& conn, const QString& coy, const GstPeriod& period,
                 const QHash<QString, Account>& accounts, Sources& out) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ACCTCODE, AMOUNT, GSTAMT, BUSAMT, TRANTYPE, REASON, "
                           "SPLITSOURC, HASGST, ZERORATED FROM CBACTTR"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("CBActTr"), [&](const data::RowView& r) {
    const auto it = accounts.constFind(r.asString(0).trimmed());
    if (it == accounts.constEnd() || !it->gstApplies) return;
    const Account& a = *it;
    if (!a.income && !a.expense) return;
    const bool hasGst = r.asInteger(7) != 0;
    const bool zeroRated = r.asInteger(8) == 1;
    const common::CashLineShareInput line{
        .amount = r.asFloat(1),
        .gst = r.asFloat(2),
        .busAmt = r.asFloat(3),
        .allocPer = double(a.allocPer),
        .privateRow = !blank(r.asString(6)),
        .against = common::movesAgainstType(a.income, r.asString(4), r.asString(5))};
    if (a.allocPer == 0) {
      const common::BusinessShare share = common::businessShare(line);
      if (a.income && (hasGst || zeroRated)) {
        add(out[Source::kCashIncome], share.amount, share.gst);
        if (zeroRated) add(out[Source::kCashZeroRated], share.amount, share.gst);
      } else if (a.expense && hasGst && !zeroRated) {
        add(out[Source::kCashExpenses], share.amount, share.gst);
      }
    } else if (a.expense && a.allocPer != 100 && !zeroRated) {
      add(out[Source::kCashExpenseAdjustments], 0, common::businessGst(line));
    }
  });
}

// Client invoices of every status but "C" (credit coupons).
void invoiceSources(data::Connection& conn, const QString& coy, const GstPeriod& period,
                    Sources& out) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT INVAMOUNT, INVGST, STATUS, ZERORATED FROM CBINVOICE"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (INVDATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("CBInvoice"), [&](const data::RowView& r) {
    if (r.asString(2).trimmed().compare(u"C", Qt::CaseInsensitive) == 0) return;
    const double amount = roundCents(r.asFloat(0)), gst = roundCents(r.asFloat(1));
    add(out[Source::kInvoices], amount, gst);
    if (r.asInteger(3) == 1) add(out[Source::kZeroRatedInvoices], amount, gst);
  });
}

void noteSources(data::Connection& conn, const QString& coy, const GstPeriod& period,
                 Sources& out) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT CRDRAMOUNT, GSTAMT, CRDR, CLICODE, SUPPCODE FROM CBNOTES"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (CRDR_DATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("CBNotes"), [&](const data::RowView& r) {
    const QString crdr = r.asString(2).trimmed();
    const bool credit = crdr == u"CR", debit = crdr == u"DR";
    const double amount = roundCents(r.asFloat(0)), gst = roundCents(r.asFloat(1));
    if (!blank(r.asString(3))) {
      if (debit) add(out[Source::kClientDebits], amount, gst);
      if (credit) add(out[Source::kClientCredits], amount, gst);
    }
    if (!blank(r.asString(4))) {
      if (debit) add(out[Source::kSupplierDebits], amount, gst);
      if (credit) add(out[Source::kSupplierCredits], amount, gst);
    }
  });
}

void refundAndWriteOffSources(data::Connection& conn, const QString& coy, const GstPeriod& period,
                              Sources& out) {
  data::Query refunds(conn);
  refunds.setSql({QStringLiteral("SELECT AMOUNT, GSTAMT, SUPPCOY FROM TRANJOU"),
                  QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
                  QStringLiteral("AND (PAY_DATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(refunds, coy, period);
  eachRow(refunds, QStringLiteral("Tranjou"), [&](const data::RowView& r) {
    if (!blank(r.asString(2)))
      add(out[Source::kSupplierRefunds], roundCents(r.asFloat(0)), roundCents(r.asFloat(1)));
  });
  data::Query writeOffs(conn);
  writeOffs.setSql({QStringLiteral("SELECT AMOUNT, GSTAMT, INVOICENO FROM WRITEOFF"),
                    QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
                    QStringLiteral("AND (ENT_DATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(writeOffs, coy, period);
  eachRow(writeOffs, QStringLiteral("Writeoff"), [&](const data::RowView& r) {
    if (!blank(r.asString(2)))
      add(out[Source::kWriteOffs], roundCents(r.asFloat(0)), roundCents(r.asFloat(1)));
  });
}

// Supplier charges with GST. A charge stored whole (AMOUNT = BUSAMT) counts at its business
// share: each line on a partly or wholly private account gives up its private share, amount
// and GST, so no GST is claimed on the private part. A charge stored split keeps its stored GST
// as an adjustment.
void chargeSources(data::Connection& conn, int coyCode, const QString& coy, const GstPeriod& period,
                   const QHash<QString, Account>& accounts, Sources& out) {
  struct Charge {
    double amount = 0, gst = 0;
  };
  QHash<QString, Charge> counted;  // by trimmed INVSUPCOY
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT INVSUPCOY, AMOUNT, BUSAMT, GSTAMOUNT, HASGST FROM CREDITORS"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND GSTCALC = 0"),
            QStringLiteral("AND (ENTRYDATE BETWEEN :StartDate AND :EndDate)")});
  bindPeriod(q, coy, period);
  eachRow(q, QStringLiteral("Creditors"), [&](const data::RowView& r) {
    if (r.asInteger(4) != 1) return;
    const double amount = roundCents(r.asFloat(1)), business = roundCents(r.asFloat(2));
    const double gst = roundCents(r.asFloat(3));
    if (std::abs(amount - business) < 0.005) {
      Charge& c = counted[r.asString(0).trimmed()];
      c.amount = roundCents(c.amount + business);
      c.gst = roundCents(c.gst + gst);
    } else if (gst != 0) {
      add(out[Source::kChargeAdjustments], 0, gst);
    }
  });
  if (!counted.isEmpty()) {
    data::Query lines(conn);
    lines.setSql({QStringLiteral("SELECT INVSUPCOY, ACCTNO, TOT_AMT, GSTAMT FROM CBCRDET"),
                  QStringLiteral("WHERE COYCODE = :iCoyCode")});
    lines.setInteger(QStringLiteral("iCoyCode"), coyCode);
    eachRow(lines, QStringLiteral("CBCrDet"), [&](const data::RowView& r) {
      const auto charge = counted.find(r.asString(0).trimmed());
      if (charge == counted.end()) return;
      const auto acct = accounts.constFind(r.asString(1).trimmed());
      if (acct == accounts.constEnd() || acct->allocPer <= 0) return;
      const double total = roundCents(r.asFloat(2)), gst = roundCents(r.asFloat(3));
      const double share = 100.0 - std::min(acct->allocPer, 100);
      charge->amount = roundCents(charge->amount - (total - roundCents(total * share / 100.0)));
      charge->gst = roundCents(charge->gst - (gst - roundCents(gst * share / 100.0)));
    });
  }
  for (const Charge& c : std::as_const(counted)) add(out[Source::kCharges], c.amount, c.gst);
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
  eachRow(q, QStringLiteral("CBGst"), [&](const data::RowView& r) { last = r.asDate(0); });
  if (last && !last->isValid()) last.reset();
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
  // Only the tables the basis sums are read: the cash journal is by far the largest.
  const bool invoiceBasis = out.basis == u'I', hybrid = out.basis == u'H';
  if (!invoiceBasis) cashSources(conn, coy, input.period, accounts, out.sources);
  if (invoiceBasis || hybrid) {
    invoiceSources(conn, coy, input.period, out.sources);
    noteSources(conn, coy, input.period, out.sources);
    refundAndWriteOffSources(conn, coy, input.period, out.sources);
  }
  if (invoiceBasis) chargeSources(conn, input.coyCode, coy, input.period, accounts, out.sources);
  out.boxes = boxesFrom(out.sources, out.basis, input.box9, input.manualAdjustment);
  return out;
}

}  // namespace gst
