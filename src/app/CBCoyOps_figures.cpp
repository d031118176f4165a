#include "app/CBCoyOps_figures.h"

#include <QString>

#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"

namespace app {

namespace CBBnkAct = data::tables::CBBnkAct;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {

bool inRange(const QDate& d, const DateRange& r) { return d.isValid() && r.from <= d && d <= r.to; }

// Adds to a running figure kept to the cent.
void add(double& sum, double v) { sum = common::roundCents(sum + v); }

// SUM(AMOUNT) of the company's lines in range, by type and with or without GST. One walk of the
// journal serves all four (a walk reads a third of a large journal's records); each CASE picks one
// figure's rows, so each sum adds the same amounts in the same order as a query of its own would.
struct JournalSums {
  double incGst = 0, incNoGst = 0, expGst = 0, expNoGst = 0;
};

JournalSums journalSums(data::Connection& conn, int coyCode, const DateRange& range) {
  data::Query q(conn);
  q.setSql(
      {QStringLiteral("SELECT"),
       QStringLiteral(
           "SUM(CASE WHEN TRANTYPE =:sIncome AND GSTAMT <>:dNoGST THEN AMOUNT END) AS INCGST,"),
       QStringLiteral(
           "SUM(CASE WHEN TRANTYPE =:sIncome AND GSTAMT =:dNoGST THEN AMOUNT END) AS INCNOGST,"),
       QStringLiteral(
           "SUM(CASE WHEN TRANTYPE =:sExpense AND GSTAMT <>:dNoGST THEN AMOUNT END) AS EXPGST,"),
       QStringLiteral(
           "SUM(CASE WHEN TRANTYPE =:sExpense AND GSTAMT =:dNoGST THEN AMOUNT END) AS EXPNOGST"),
       QStringLiteral("FROM CBACTTR"), QStringLiteral("WHERE COYCODE =:sCoyCode"),
       QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sIncome"), QStringLiteral("I"));
  q.setString(QStringLiteral("sExpense"), QStringLiteral("E"));
  q.setFloat(QStringLiteral("dNoGST"), 0);
  q.setDate(QStringLiteral("StartDate"), range.from);
  q.setDate(QStringLiteral("EndDate"), range.to);
  q.open();
  JournalSums s;
  if (q.isEmpty()) return s;
  auto sum = [&q](const QString& column) {
    const QVariant v = q.valueAt(0, column);
    return v.isNull() ? 0.0 : common::roundCents(v.toDouble());
  };
  s.incGst = sum(QStringLiteral("INCGST"));
  s.incNoGst = sum(QStringLiteral("INCNOGST"));
  s.expGst = sum(QStringLiteral("EXPGST"));
  s.expNoGst = sum(QStringLiteral("EXPNOGST"));
  return s;
}

}  // namespace

double BankTotals::funds() const { return common::roundCents(overdraft + balance); }

std::optional<BankTotals> bankTotals(data::Table& accounts) {
  accounts.first();  // rows others wrote show from first() on
  if (accounts.isEmpty()) return std::nullopt;
  BankTotals t;
  for (; !accounts.eof(); accounts.next()) {
    if (accounts.asInteger(CBBnkAct::ALLOWOD) != 0)
      add(t.overdraft, accounts.asFloat(CBBnkAct::ODAMOUNT));
    add(t.balance, accounts.asFloat(CBBnkAct::CURRBAL));
  }
  accounts.first();
  return t;
}

double CashTotals::net() const { return common::roundCents(in - out); }

std::optional<CashTotals> cashTotals(data::Connection& conn, data::Table& ledger, int coyCode,
                                     const DateRange& range, bool gstRegistered,
                                     double gstPercent) {
  ledger.first();
  if (ledger.isEmpty()) return std::nullopt;
  const auto [incGst, incNoGst, expGst, expNoGst] = journalSums(conn, coyCode, range);
  CashTotals t;
  if (gstRegistered) {
    // The figures are shown without the GST the registered company passes on.
    t.in = common::roundCents(incGst - common::gstFromInclusive(incGst, gstPercent) + incNoGst);
    t.out = common::roundCents(expGst - common::gstFromInclusive(expGst, gstPercent) + expNoGst);
  } else {
    t.in = common::roundCents(incGst + incNoGst);
    t.out = common::roundCents(expGst + expNoGst);
  }
  return t;
}

ClientTotals clientTotals(data::Table& receipts, data::Table& debtors, data::Table& writeOffs,
                          const DateRange& range) {
  ClientTotals t;
  receipts.first();
  if (!receipts.isEmpty()) {
    double paid = 0;
    for (; !receipts.eof(); receipts.next())
      if (inRange(receipts.asDate(Tranjou::PAY_DATE), range))
        add(paid, receipts.asFloat(Tranjou::AMOUNT));
    receipts.first();
    t.received = paid;
  }
  double owed = 0;
  for (debtors.first(); !debtors.eof(); debtors.next()) {
    if (!inRange(debtors.asDate(Debtors::ENTRYDATE), range)) continue;
    add(owed, debtors.asFloat(Debtors::AMOUNT) -
                  (debtors.asFloat(Debtors::AMTPAID) + debtors.asFloat(Debtors::REFUND)));
  }
  debtors.first();
  for (writeOffs.first(); !writeOffs.eof(); writeOffs.next())
    if (inRange(writeOffs.asDate(Writeoff::ENT_DATE), range))
      add(t.writtenOff, writeOffs.asFloat(Writeoff::AMOUNT));
  writeOffs.first();
  t.outstanding = common::roundCents(owed - t.writtenOff);
  return t;
}

std::optional<SupplierTotals> supplierTotals(data::Table& creditors, const DateRange& range) {
  creditors.first();
  if (creditors.isEmpty()) return std::nullopt;
  SupplierTotals t;
  for (; !creditors.eof(); creditors.next()) {
    if (!inRange(creditors.asDate(Creditors::ENTRYDATE), range)) continue;
    const double amount = creditors.asFloat(Creditors::AMOUNT);
    const double amtPaid = creditors.asFloat(Creditors::AMTPAID);
    const double credit = creditors.asFloat(Creditors::TOTCREDIT);
    const double debit = creditors.asFloat(Creditors::TOTDEBIT);
    add(t.owing, amount - (amtPaid + credit) + debit);
    add(t.paid, amtPaid + credit - debit);
  }
  creditors.first();
  return t;
}

}  // namespace app
