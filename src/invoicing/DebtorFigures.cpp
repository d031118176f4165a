/*
 * Turns the stored amounts of a debtor row into rounded balances, and those into a paid state and
 * its caption. readDebtorAmounts fetches the raw fields, debtorFigures sums them, and paidState
 * classifies the result for paidStateText. A missing row is an empty optional; debtorFigures takes
 * a plain row, so the caller has to carry the empty case past it.
 */
#include "invoicing/DebtorFigures.h"

#include "clients/ClientKeys.h"
#include "common/format.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/tables/Debtors.h"
#include "invoicing/InvoiceKeys.h"

namespace invoicing {

namespace Debtors = data::tables::Debtors;

DebtorFigures debtorFigures(const DebtorAmounts& a) {
  using common::roundCents;
  DebtorFigures f;
  // Each field is rounded before it is added and each sum again afterwards, so the exact
  // comparisons with 0.0 below hold. Amount 100, debit 10, paid 60 and credit 50 give due 110,
  // settled 110, outstanding 0: fully paid.
  f.due = roundCents(roundCents(a.amount) + roundCents(a.totDebit));
  f.settled = roundCents(roundCents(a.amtPaid) + roundCents(a.totCredit) + roundCents(a.wrOff) +
                         roundCents(a.refund));
  f.outstanding = roundCents(f.due - f.settled);
  if (f.outstanding != 0.0) {
    f.hasPayments = f.settled != 0.0;
  } else if (f.due != 0.0) {
    f.hasPayments = true;
    f.fullyPaid = true;
  }
  return f;
}

std::optional<DebtorAmounts> readDebtorAmounts(data::Connection& conn, int coyCode,
                                               const QString& cliCode, const QString& invoiceNo) {
  // The number is bound as an integer, so text that is not a number ends here, before a query is
  // made.
  const auto number = invoiceNumber(invoiceNo);
  if (!number) return std::nullopt;
  data::Query q(conn);
  q.setSql(
      {QStringLiteral("SELECT AMOUNT, TOTDEBIT, AMTPAID, TOTCREDIT, WROFF, REFUND"),
       QStringLiteral("FROM DEBTORS WHERE CLIENTCOY = :sClientCoy AND INVOICENO = :iInvoiceNo"),
       QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(cliCode, coyCode));
  q.setInteger(QStringLiteral("iInvoiceNo"), *number);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return DebtorAmounts{q.asFloat(Debtors::AMOUNT),  q.asFloat(Debtors::TOTDEBIT),
                       q.asFloat(Debtors::AMTPAID), q.asFloat(Debtors::TOTCREDIT),
                       q.asFloat(Debtors::WROFF),   q.asFloat(Debtors::REFUND)};
}

PaidState paidState(const std::optional<DebtorFigures>& figures) {
  if (!figures) return PaidState::kNoDebtorRow;
  if (figures->outstanding > 0) return PaidState::kToPay;
  if (figures->outstanding < 0) return PaidState::kOverPaid;
  // The balance is exactly 0 here, so due alone separates a settled invoice from one with nothing
  // on it.
  return figures->due == 0.0 ? PaidState::kNothingPaid : PaidState::kPaid;
}

QString paidStateText(const std::optional<DebtorFigures>& figures) {
  switch (paidState(figures)) {
    case PaidState::kNoDebtorRow:
      return QStringLiteral("Click 'Edit' and 'Save' to update");
    case PaidState::kNothingPaid:
      return QStringLiteral("Nothing paid");
    case PaidState::kToPay:
      return QStringLiteral("To pay:  ") + common::formatFloat(u"0.00", figures->outstanding);
    case PaidState::kOverPaid:
      return QStringLiteral("Over paid by :  ") +
             common::formatFloat(u"0.00", figures->outstanding);
    case PaidState::kPaid:
      return QStringLiteral("Paid");
  }
  return {};
}

}  // namespace invoicing
