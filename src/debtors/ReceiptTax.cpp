/*
 * Works out how much of an invoice is still unpaid and how much GST is left in that, then proposes
 * the tax part of a receipt against it. The amount due comes ready from the debtor row's running
 * totals, while the tax due is rebuilt by taking the tax of receipts, notes and write-offs off the
 * invoice's own. The first function's result feeds the second, which only calculates; the queries
 * here only read.
 */
#include "debtors/ReceiptTax.h"

#include <cmath>
#include <utility>
#include <vector>

#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/tables/Debtors.h"
#include "debtors/ReceiptPosting.h"

namespace debtors {

namespace Debtors = data::tables::Debtors;

using common::roundCents;

namespace {

// The sum of the rounded first column of what `sql` selects.
double sumOf(data::Connection& conn, const QStringList& sql,
             const std::vector<std::pair<QString, QString>>& params,
             double (*signOf)(const data::RowView&) = nullptr) {
  data::Query q(conn);
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setString(name, value);
  double total = 0;
  q.forEachRow([&](const data::RowView& r) {
    // Rounding after each addition keeps the total in whole cents, so binary fractions can't build
    // up over many rows.
    total = roundCents(total + (signOf ? signOf(r) : 1.0) * roundCents(r.asFloat(0)));
  });
  return total;
}

}  // namespace

// `exceptRecno` names a receipt being corrected, whose amount and tax are added back as if it had
// not been posted; 0 excepts none. Without a debtor row the result is empty, which differs from an
// invoice with nothing due.
std::optional<InvoiceStillDue> findInvoiceStillDue(data::Connection& conn, int coyCode,
                                                   const QString& cliCode, const QString& invoiceNo,
                                                   uint32_t exceptRecno) {
  const QString coy = common::coyText(coyCode);
  const QString cli = cliCode.trimmed(), no = invoiceNo.trimmed();
  const QString key = common::joinKey({no, cli, coy});
  InvoiceStillDue out;
  {
    data::Query debtor(conn);
    debtor.setSql({QStringLiteral("SELECT * FROM DEBTORS WHERE INVCLILNK = :sKey"),
                   QStringLiteral("ORDER BY RECNO LIMIT 1")});
    debtor.setString(QStringLiteral("sKey"), key);
    debtor.open();
    if (debtor.isEmpty()) return std::nullopt;
    out.amount = proposedDue(debtor.asFloat(Debtors::AMOUNT), debtor.asFloat(Debtors::TOTDEBIT),
                             debtor.asFloat(Debtors::AMTPAID), debtor.asFloat(Debtors::TOTCREDIT),
                             debtor.asFloat(Debtors::WROFF));
    out.gst = roundCents(debtor.asFloat(Debtors::GSTAMOUNT));
  }
  const std::vector<std::pair<QString, QString>> byInvoice{
      {QStringLiteral("sCoy"), coy}, {QStringLiteral("sCli"), cli}, {QStringLiteral("sNo"), no}};
  double receipts = 0, corrected = 0, correctedGst = 0;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT GSTAMT, AMOUNT, RECNO FROM TRANJOU"),
              QStringLiteral("WHERE COYCODE = :sCoy AND CLICODE = :sCli AND INVOICENO = :sNo"),
              QStringLiteral("AND PAYEE <> 'S'")});
    for (const auto& [name, value] : byInvoice) q.setString(name, value);
    q.forEachRow([&](const data::RowView& r) {
      receipts = roundCents(receipts + roundCents(r.asFloat(0)));
      // The excepted receipt is still summed here and added back at the end. If it belongs to
      // another invoice it isn't among these rows, so nothing is added back.
      if (exceptRecno != 0 && r.asInteger(2) == qint64(exceptRecno)) {
        correctedGst = roundCents(r.asFloat(0));
        corrected = roundCents(r.asFloat(1));
      }
    });
  }
  const double notes = sumOf(conn,
                             {QStringLiteral("SELECT GSTAMT, CRDR FROM CBNOTES"),
                              QStringLiteral("WHERE INVCODECOY = :sKey AND CLICODE <> ''")},
                             {{QStringLiteral("sKey"), key}}, [](const data::RowView& r) {
                               const QString crdr = r.asString(1).trimmed().toUpper();
                               // A "CR" note lowers the tax due and a "DR" note raises it, since
                               // the sum is subtracted below; other kinds count 0.
                               return crdr == u"CR" ? 1.0 : crdr == u"DR" ? -1.0 : 0.0;
                             });
  const double writeOffs =
      sumOf(conn,
            {QStringLiteral("SELECT GSTAMT FROM WRITEOFF"),
             QStringLiteral("WHERE COYCODE = :sCoy AND CLICODE = :sCli AND INVOICENO = :sNo")},
            byInvoice);
  out.gst = roundCents(out.gst - receipts - notes - writeOffs + correctedGst);
  out.amount = roundCents(out.amount + corrected);
  return out;
}

double proposedReceiptTax(const InvoiceStillDue& due, double amount, double ratePercent) {
  if (std::abs(due.amount) < 0.005) return common::gstFromInclusive(amount, ratePercent);
  // Settling the whole due takes exactly the tax left, so no odd cent remains.
  if (std::abs(roundCents(amount) - due.amount) < 0.005) return due.gst;
  // A part payment takes its proportional share: with 115.00 due holding 15.00 tax, 46.00 gives 15
  // * 46 / 115 = 6.00. The first test keeps the divisor from being zero.
  return roundCents(due.gst * amount / due.amount);
}

}  // namespace debtors
