/*
 * Turns a period's balance figures into the printed rows of a trial balance, with amounts placed
 * under Debits or Credits. trialBalanceRows walks the figures in print order and hands them to a
 * Columns helper, which appends a row and adds the same value to that column's running total, so
 * the closing row needs no second pass. The report class passes in the figures and its own dates,
 * and the dialog class creates that report on its connection.
 */
#include "reports/TrialBalance.h"

#include "common/format.h"
#include "common/rounding.h"

namespace reports {

namespace {
using Kind = StatementRow::Kind;

// Builds the rows and totals what prints in each column.
class Columns {
 public:
  std::vector<StatementRow> rows;
  double debits = 0, credits = 0;

  void heading(const QString& caption) { rows.push_back({Kind::Heading, {}, caption, {}, {}, {}}); }
  // A negative v stays in this column and lowers its total: 100.00 and then -25.50 prints (25.50),
  // or -25.50 when bracketed is false, and leaves debits at 74.50.
  void debit(const QString& code, const QString& caption, double v, bool bracketed = true) {
    debits = common::roundCents(debits + v);
    rows.push_back({Kind::Line, code, caption, {}, text(v, bracketed), {}});
  }
  void credit(const QString& code, const QString& caption, double v, bool bracketed = true) {
    credits = common::roundCents(credits + v);
    rows.push_back({Kind::Line, code, caption, {}, {}, text(v, bracketed)});
  }
  // A figure that goes to Debits when positive and to Credits as its magnitude when negative.
  void either(const QString& code, const QString& caption, double v) {
    // Zero takes the else branch, so a bank account with a zero balance is listed under Credits
    // and changes no total.
    if (v > 0)
      debit(code, caption, v);
    else
      credit(code, caption, -v);
  }
  void inner(const QString& caption, const QString& amount) {
    rows.push_back({Kind::Line, {}, caption, amount, {}, {}});
  }
  static QString text(double v, bool bracketed) {
    return bracketed ? bracketedMoney(v) : signedMoney(v);
  }
};
}  // namespace

std::vector<StatementRow> trialBalanceRows(const BalanceFigures& f, const Period& period) {
  Columns c;
  const QString opening = QStringLiteral("Opening balance :");
  // Pushed by hand because this row may fill either column or, at zero, both, while debit() and
  // credit() fill just one. The totals are therefore adjusted separately below: an opening of
  // -50.00 adds 50.00 to debits, and 200.00 adds 200.00 to credits.
  c.rows.push_back({Kind::Line,
                    {},
                    opening,
                    {},
                    f.opening <= 0 ? signedMoney(-f.opening) : QString(),
                    f.opening >= 0 ? signedMoney(f.opening) : QString()});
  if (f.opening < 0) c.debits = common::roundCents(c.debits - f.opening);
  if (f.opening > 0) c.credits = common::roundCents(c.credits + f.opening);

  for (const AccountBalance& a : f.income) c.credit(a.code, a.descr, a.net(), false);
  // Unpaid sales enter in three places: their net here, their gst within the sales G.S.T. and
  // their amount as Accounts receivable. With net 100.00, gst 10.00 and amount 110.00, each column
  // gains 110.00. Unpaid bills mirror this with the columns swapped.
  if (f.receivable.net() != 0)
    c.credit({}, QStringLiteral("Credit sales - unpaid:"), f.receivable.net());
  if (f.salesAsIncome())
    c.credit({}, f.assetSaleCode + QStringLiteral("   ") + QStringLiteral("Asset sales :"),
             f.assetSales, false);

  for (const AccountBalance& a : f.expense) c.debit(a.code, a.descr, a.net());
  if (f.payable.net() != 0)
    c.debit({}, QStringLiteral("Expenses - bills to pay:"), f.payable.net());
  if (f.depreciation != 0)
    c.debit({},
            QStringLiteral("Depreciation for the period :  ") + common::shortDate(period.start) +
                u' ' + QStringLiteral("to") + u' ' + common::shortDate(period.end),
            f.depreciation, false);

  c.heading(QStringLiteral("BALANCE SHEET"));
  c.heading(QStringLiteral("Bank and cash balances"));
  if (f.cash != 0) c.either({}, QStringLiteral("Cash balance"), f.cash);
  for (const BankBalance& b : f.banks) c.either(b.acctNo, b.desc, b.balance);

  if (!f.assets.empty()) {
    c.heading(QStringLiteral("Fixed assets"));
    // The three figures of an asset print as inner amounts, outside the totals; its value reaches
    // Debits through the fixedAssets() row after the loop.
    for (const AssetValue& a : f.assets) {
      c.inner(a.desc, signedMoney(a.price));
      c.inner(QStringLiteral("Less accumulated depreciation"), signedMoney(a.depreciation));
      c.inner(QStringLiteral("Current value :"), signedMoney(a.value()));
    }
    c.debit({}, QStringLiteral("Total value - fixed assets :"), f.fixedAssets(), false);
    c.credit({},
             f.assetSaleCode.isEmpty()
                 ? QStringLiteral("Value of asset sales:")
                 : f.assetSaleCode + u' ' + QStringLiteral("Value of asset sales :"),
             f.assetSales, false);
  }

  for (const AccountBalance& a : f.trialEquity) c.credit(a.code, a.descr, a.net(), false);
  for (const AccountBalance& a : f.trialOther) c.debit(a.code, a.descr, a.net());
  if (f.drawings != 0) c.debit({}, kDrawingsCaption, f.drawings);
  c.debit({}, QStringLiteral("Accounts receivable :"), f.receivable.amount);
  c.credit({}, QStringLiteral("Accounts payable :"), f.payable.amount, false);
  // Rounded before the test against zero, so that parts which cancel, such as 10.10 and -10.10, do
  // not leave a row of 0.00 from a tiny remainder.
  const double gstOnExpenses = common::roundCents(f.gstOnExpenses + f.payable.gst);
  const double gstOnSales = common::roundCents(f.gstOnSales + f.receivable.gst);
  if (gstOnExpenses != 0) c.debit({}, QStringLiteral("G.S.T. on expenses :"), gstOnExpenses, false);
  if (gstOnSales != 0) c.credit({}, QStringLiteral("G.S.T. on sales/income :"), gstOnSales, false);
  // The same figure goes to both columns, so the difference between them stays unchanged. Both
  // rows print even when it is zero.
  c.debit({}, QStringLiteral("Bad debts"), f.writtenOff, false);
  c.credit({}, QStringLiteral("Provision for bad debts :"), f.writtenOff, false);

  // Has to come after the last debit() or credit(), since it prints the totals as they stand at
  // this point.
  c.rows.push_back({Kind::Total,
                    {},
                    QStringLiteral("Balances"),
                    {},
                    signedMoney(c.debits),
                    signedMoney(c.credits)});
  // rows is a member of c, so a plain return would copy it; std::move avoids that.
  return std::move(c.rows);
}

TTrialBalanceReport::TTrialBalanceReport(data::Connection& conn)
    : StatementLayout(conn, QStringLiteral("Debits"), QStringLiteral("Credits")) {}

std::vector<StatementRow> TTrialBalanceReport::rows(const BalanceFigures& figures) const {
  return trialBalanceRows(figures, {dFromDate, dToDate});
}

QString TTrialBalanceReport::title(const QString& busName) const {
  return QStringLiteral("Trial Balance for :  ") + busName;
}

QString TTrialBalanceReport::subtitle() const {
  return QStringLiteral("Between : ") + common::shortDate(dFromDate) + u' ' +
         QStringLiteral("and ") + common::shortDate(dToDate);
}

TTrialBalanceForm::TTrialBalanceForm(QWidget* owner)
    : StatementDialog(
          owner,
          {QStringLiteral("TrialBalanceForm"), QStringLiteral("Trial balance for : "),
           QStringLiteral("For the period"), QStringLiteral("to"), QStringLiteral("Preview")}) {}

std::unique_ptr<StatementLayout> TTrialBalanceForm::makeReport() {
  return std::make_unique<TTrialBalanceReport>(conn_);
}

}  // namespace reports
