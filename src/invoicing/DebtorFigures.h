#pragma once
// What an invoice's debtor row says about it: amount due, amount settled, outstanding balance and
// its paid state, compared at cents so that an amount settled in parts whose binary sums differ
// from the total in the last bits still reads as paid.
//   due         = `AMOUNT` + `TOTDEBIT`
//   settled     = `AMTPAID` + `TOTCREDIT` + `WROFF` + `REFUND`
//   outstanding = due - settled
// The invoice has payments when settled is not 0, and is fully paid when outstanding is 0 and due
// is not; a row with due and outstanding both 0 counts as nothing paid.

#include <QString>
#include <optional>

namespace data {
class Connection;
}

namespace invoicing {

// The settlement fields of one debtor row, as stored.
struct DebtorAmounts {
  double amount = 0;
  double totDebit = 0;
  double amtPaid = 0;
  double totCredit = 0;
  double wrOff = 0;
  double refund = 0;
};

struct DebtorFigures {
  double due = 0;
  double settled = 0;
  double outstanding = 0;
  bool hasPayments = false;
  bool fullyPaid = false;
};

[[nodiscard]] DebtorFigures debtorFigures(const DebtorAmounts& a);

// The debtor row of invoice `invoiceNo` among the rows of client `cliCode` of company `coyCode`;
// none when it has none (or the number is not one).
[[nodiscard]] std::optional<DebtorAmounts> readDebtorAmounts(data::Connection& conn, int coyCode,
                                                             const QString& cliCode,
                                                             const QString& invoiceNo);

enum class PaidState {
  kNoDebtorRow,  // "Click 'Edit' and 'Save' to update"
  kNothingPaid,
  kToPay,
  kOverPaid,
  kPaid,
};

[[nodiscard]] PaidState paidState(const std::optional<DebtorFigures>& figures);
// The billing window's paid-state line for `figures` (none: no debtor row).
[[nodiscard]] QString paidStateText(const std::optional<DebtorFigures>& figures);

}  // namespace invoicing
