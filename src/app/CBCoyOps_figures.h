#pragma once
// The main window's dashboard figures as functions of the tables they sum, so that they can be
// checked without the window. Each takes tables that show one company's rows (the main window's,
// linked to its control row) and leaves them on their first row. Amounts are summed to the cent,
// as shown; a figure is none when its table holds no row of the company (the window then keeps
// its reset text).

#include <QDate>
#include <optional>

namespace data {
class Connection;
class Table;
}  // namespace data

namespace app {

struct DateRange {
  QDate from;
  QDate to;  // both included
};

struct BankTotals {
  double balance = 0;    // `CURRBAL` of every account
  double overdraft = 0;  // `ODAMOUNT` of the accounts that allow one
  [[nodiscard]] double funds() const;
};
// `accounts`: the company's `CBBnkAct` rows.
[[nodiscard]] std::optional<BankTotals> bankTotals(data::Table& accounts);

struct CashTotals {
  double in = 0;   // income lines, without the GST of a registered company
  double out = 0;  // expense lines, likewise
  [[nodiscard]] double net() const;
};
// The cash journal lines of company `coyCode` dated in `range`, by `TRANTYPE` "I" and "E"; lines
// with GST lose their stored GST when the company is registered. `ledger`: the company's
// `CBAccDet` rows; none when it has none.
[[nodiscard]] std::optional<CashTotals> cashTotals(data::Connection& conn, data::Table& ledger,
                                                   int coyCode, const DateRange& range,
                                                   bool gstRegistered);

struct ClientTotals {
  std::optional<double> received;  // `Tranjou` receipts paid in range; none without receipts
  // Debtors of invoices dated in range with their notes, less paid, refunded, written off.
  double outstanding = 0;
  double writtenOff = 0;  // write-offs dated in range
};
// A debtor row counts by its invoice's `INVDATE` (`CBInvoice` of company `coyCode`, by the link
// key), not by its `ENTRYDATE`, the day it was typed; by that only when its invoice is not found.
[[nodiscard]] ClientTotals clientTotals(data::Connection& conn, int coyCode, data::Table& receipts,
                                        data::Table& debtors, data::Table& writeOffs,
                                        const DateRange& range);

struct SupplierTotals {
  double owing = 0;
  double paid = 0;
};
// `creditors`: the company's `Creditors` rows; those entered in range count.
[[nodiscard]] std::optional<SupplierTotals> supplierTotals(data::Table& creditors,
                                                           const DateRange& range);

}  // namespace app
