#pragma once
// The aged debtors and aged creditors runs: what each client of a company owes, or what the
// company owes each supplier, split by the calendar month in which it fell due or was paid, as
// at a to-date. A run writes one row per client or supplier whose balance is not zero at cents
// into the shared work table `TACdebt`, every row under the run's own key, and leaves every other
// row alone; the report or list that reads the run then removes its rows by that key. The two
// runs share the month rule, the key and the row writer.
//
//   row of a run  = `KEYCODE` the run key, `COYCODE`, `CLICODE` (statement lists only),
//                   `CLIENTDESC` code and name, the four column balances and `AMOUNTDUE`
//   balance       = billed less paid, per column, at cents; `AMOUNTDUE` their sum
//   `CURRENT`     = the current balance in whole units (the field holds no cents); readers that
//                   print it take `AMOUNTDUE` - (`MTHONE` + `MTHTWO` + `MTHTHREE`) instead

#include <QDate>
#include <QString>
#include <array>

class QRandomGenerator;

namespace data {
class Connection;
class Table;
}  // namespace data

namespace debtors {

// The age of an item by calendar month, counted back from the to-date's month: the day within
// the month plays no part, so the last day of a month is one month old on the first of the next.
enum class AgeColumn { kCurrent, kOneMonth, kTwoMonths, kThreeOrMore };

// The first day of `column` as at `toDate`: the first of the to-date's month for the current
// column, of the month before for one month, and so on; three months or more is everything before
// the start of two months.
[[nodiscard]] QDate columnStart(const QDate& toDate, AgeColumn column);

// The column of an item dated `item` as at `toDate`, by the starts above. An empty date, which
// sorts before every date, is three months or more. Items after the to-date are never asked about
// (the runs leave them out).
[[nodiscard]] AgeColumn ageColumn(const QDate& toDate, const QDate& item);

// The balances of one client or supplier by AgeColumn, each at cents.
struct AgedBalances {
  std::array<double, 4> column{};

  [[nodiscard]] double at(AgeColumn c) const { return column[size_t(c)]; }
  // The sum of the four, at cents.
  [[nodiscard]] double total() const;
};

// `amount` at cents in whole units, a half going to the even unit: 12.40 -> 12, 12.50 -> 12,
// 13.50 -> 14, -12.50 -> -12.
[[nodiscard]] qint64 wholeUnits(double amount);

// The number of a run key made from `drawn`, a random number below 1000000: drawn x 1.33 x 2.33,
// rounded, so from 0 to 3098897.
[[nodiscard]] qint64 runKeyNumber(quint32 drawn);

// A run key of company `coyCode`, "<company>-<number>", drawn from `random` again while `work`
// (`TACdebt` open on its `KEYCODE` tag) holds rows under it; empty when every draw met rows.
[[nodiscard]] QString drawAgedKey(data::Table& work, int coyCode, QRandomGenerator& random);

enum class AgedRefusal {
  kNone,
  kInUse,  // the work table is held by another user: nothing written or removed
};

struct AgedFill {
  AgedRefusal refusal = AgedRefusal::kNone;
  QString keyCode;  // the run key, as stored; its rows may be none
};

inline const QString kAgedInUse = QStringLiteral(
    "The aged analysis work table is in use by another user.  Try again in a moment.");

struct AgedDebtorsRequest {
  int coyCode = 0;
  QDate toDate;
  bool withCliCode = false;  // the statement list keeps each row's client code
};

// The aged debtors run. Billed: each debtor row of the company due on or before the to-date,
// `AMOUNT` + `TOTDEBIT` - (`TOTCREDIT` + `WROFF` + `REFUND`), in the column of its `DUEDATE`, with
// the client notes (`CBNotes`, by `CRDR_DATE`) and write-offs (`Writeoff`, by `ENT_DATE`) of its
// invoice dated after the to-date given back: those totals hold them as the row is now.
// Paid: each client receipt of the payments journal (a row that is not a supplier refund) dated
// on or before the to-date: a receipt of one of its client's invoices (`INVOICENO`, read as a
// whole number) only when that invoice is due by the to-date, in its column; any other in the
// column of its `PAY_DATE`. The run's total is then what is due and unpaid at the to-date. Writes
// the run's rows whole or not at all. Throws data::Error naming the table when a table cannot be
// read (`TACdebt` missing from the folder among them); nothing is then written.
[[nodiscard]] AgedFill fillAgedDebtors(data::Connection& conn, const AgedDebtorsRequest& request);

// The aged creditors run. Billed: each supplier charge of the company due on or before the
// to-date, `AMOUNT` + `TOTDEBIT` - `TOTCREDIT`, in the column of its `DUEDATE`. Paid: each
// cash-journal row of the company carrying the supplier's code in `SUPPCODE`, dated on or before
// the to-date, in the column of its `TRANDATE`. Writes and throws as fillAgedDebtors.
[[nodiscard]] AgedFill fillAgedCreditors(data::Connection& conn, int coyCode, const QDate& toDate);

// Removes the rows of run `keyCode`, all of them or none.
[[nodiscard]] AgedRefusal clearAgedRun(data::Connection& conn, const QString& keyCode);

}  // namespace debtors
