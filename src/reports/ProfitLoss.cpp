/*
 * Turns a period's figures into the rows of two statements and lets the user choose between them.
 * The dialog makes one of two layouts: one sums the stated account lines as the tick boxes ask,
 * the other builds on the balance figures, adding unpaid sales, bills to pay, depreciation and
 * write-offs. Both row builders fill the same two-column structure, which keeps the running totals
 * while lines are added, so a total row has to be pushed after the lines it covers. The layouts
 * hold the period and company as plain members, which must be set before the report runs and reads
 * its rows.
 */
#include "reports/ProfitLoss.h"

#include <QCheckBox>
#include <QPushButton>

#include "common/format.h"
#include "common/rounding.h"
#include "ui/factories.h"

namespace reports {

namespace {
using Kind = StatementRow::Kind;

// Rounds after each addition, so binary fractions cannot pile up over a long list: 0.10 + 0.20 is
// held as 0.30, not 0.30000000000000004.
void add(double& total, double v) { total = common::roundCents(total + v); }

// Both reports share this wording, so their subtitles read alike for the same dates.
QString period(const QDate& from, const QDate& to) {
  return QStringLiteral("Between : ") + common::shortDate(from) + u' ' + QStringLiteral("and ") +
         common::shortDate(to);
}

// Rows in the two columns, each column totalled as printed.
struct Sides {
  // Rows stay in the order they are pushed, which is the order they print in.
  std::vector<StatementRow> rows;
  double income = 0, expenses = 0;

  // Adds to the total and pushes the row in one step, so a printed income line cannot be missing
  // from "Total Income :". The fourth field of the row, the inner column, stays empty.
  void incomeLine(const QString& code, const QString& caption, double v) {
    add(income, v);
    rows.push_back({Kind::Line, code, caption, {}, signedMoney(v), {}});
  }
  // Mirrors incomeLine with the figure one field further right, in the second column. Expenses are
  // added with the sign they come with and are subtracted once, in the net row.
  void expenseLine(const QString& code, const QString& caption, double v) {
    add(expenses, v);
    rows.push_back({Kind::Line, code, caption, {}, {}, signedMoney(v)});
  }
};
}  // namespace

// Lists income, its total, expenses, their total and the net. With no accounts at all, the three
// total rows still appear, at zero.
std::vector<StatementRow> revenueStatementRows(const StatedFigures& f, bool excludeTax,
                                               bool taxableOnly) {
  // An account prints when a line of it has an AMOUNT; only printed lines add to the totals.
  auto figure = [&](const StatedAccount& a) {
    // The taxable view takes the business part of the account, with the tax choice passed on.
    // Otherwise the full amount counts: 115.00 with 15.00 GST gives 100.00 when tax is excluded
    // and 115.00 when it is not.
    if (taxableOnly) return a.sums.businessFigure(excludeTax);
    return excludeTax ? common::roundCents(a.sums.amount - a.sums.gst) : a.sums.amount;
  };
  Sides s;
  // The profit-and-loss test applies to the taxable view alone; without it, accounts outside
  // profit and loss are listed too.
  for (const StatedAccount& a : f.income)
    if (!taxableOnly || a.inPl) s.incomeLine(a.code, a.descr, figure(a));
  s.rows.push_back(
      {Kind::Total, {}, QStringLiteral("Total Income :"), {}, signedMoney(s.income), {}});
  for (const StatedAccount& a : f.expense)
    if (!taxableOnly || a.inPl) s.expenseLine(a.code, a.descr, figure(a));
  s.rows.push_back(
      {Kind::Total, {}, QStringLiteral("Total Expenses"), {}, {}, signedMoney(s.expenses)});
  // The net stands in the second column whatever its sign: income of 500.00 against expenses of
  // 620.50 gives -120.50, which is not moved across or bracketed.
  s.rows.push_back({Kind::Total,
                    {},
                    QStringLiteral("Net revenue : "),
                    {},
                    {},
                    signedMoney(common::roundCents(s.income - s.expenses))});
  // The rows are a member of a local object, which a plain return would copy; the move hands the
  // vector over instead.
  return std::move(s.rows);
}

// Reduces the period figures to stated sums first and then takes the same path, so both overloads
// apply the tick boxes identically.
std::vector<StatementRow> revenueStatementRows(const PeriodFigures& f, bool excludeTax,
                                               bool taxableOnly) {
  return revenueStatementRows(statedSums(f), excludeTax, taxableOnly);
}

// Extends the account balances with amounts that belong to no single account line, whose code
// column is therefore left empty.
std::vector<StatementRow> incomeStatementRows(const BalanceFigures& f, const Period& p) {
  Sides s;
  for (const AccountBalance& a : f.income) s.incomeLine(a.code, a.descr, a.net());
  // Asset sales are income while the register holds no current item, as the trial balance has
  // them, so the net is the balance sheet's earnings.
  if (f.salesAsIncome())
    s.incomeLine({}, f.assetSaleCode + QStringLiteral("   ") + QStringLiteral("Asset sales :"),
                 f.assetSales);
  // With its sign: more received than invoiced is no income.
  s.incomeLine({}, QStringLiteral("Credit sales - unpaid"), f.receivable.net());
  s.rows.push_back(
      {Kind::Total, {}, QStringLiteral("Total Income :"), {}, signedMoney(s.income), {}});
  for (const AccountBalance& a : f.expense) s.expenseLine(a.code, a.descr, a.net());
  // Unpaid bills count as expenses here just as unpaid sales count as income above, so the result
  // does not wait for payment.
  s.expenseLine({}, QStringLiteral("Purchases - to pay :"), f.payable.net());
  s.expenseLine({},
                QStringLiteral("Depreciation for the period :  ") + common::shortDate(p.start) +
                    u' ' + QStringLiteral("to") + u' ' + common::shortDate(p.end),
                f.depreciation);
  // The write-offs as the debtors figure takes them, so the net is the balance sheet's earnings.
  s.expenseLine({}, QStringLiteral("Bad debts written off"),
                common::roundCents(f.receivable.net() - f.debtors.net()));
  s.rows.push_back(
      {Kind::Total, {}, QStringLiteral("Total Expenses"), {}, {}, signedMoney(s.expenses)});
  // Unpaid sales and write-offs work together in this net: a receivable of 1000.00 with debtors of
  // 900.00 adds 1000.00 to income and 100.00 to expenses, leaving the debtors' 900.00.
  s.rows.push_back({Kind::Total,
                    {},
                    QStringLiteral("Net revenue : "),
                    {},
                    {},
                    signedMoney(common::roundCents(s.income - s.expenses))});
  return std::move(s.rows);
}

TBusinessRevenueReport::TBusinessRevenueReport(data::Connection& conn)
    : StatementLayout(conn, QString(), QString(), QStringLiteral("CBBusRevRpt")) {}

// Replaces the base reading step entirely, so the balance figures are not read for this report.
// The two flags are looked at here, when the report starts, and may be set any time before.
std::vector<StatementRow> TBusinessRevenueReport::readRows() {
  return revenueStatementRows(readStatedSums(conn_, iCoyCode, {dFromDate, dToDate}), bExcludeTax,
                              bTaxableOnly);
}

QString TBusinessRevenueReport::title(const QString& busName) const {
  return QStringLiteral("Revenue Statement for :  ") + busName;
}

QString TBusinessRevenueReport::subtitle() const { return period(dFromDate, dToDate); }

TProfitLossDepReport::TProfitLossDepReport(data::Connection& conn)
    : StatementLayout(conn, QString(), QString()) {}

// Supplies rows from figures that the inherited readRows() has already read for the same company
// and dates.
std::vector<StatementRow> TProfitLossDepReport::rows(const BalanceFigures& figures) const {
  return incomeStatementRows(figures, {dFromDate, dToDate});
}

QString TProfitLossDepReport::title(const QString& busName) const {
  return QStringLiteral("Income Statement for :  ") + busName;
}

QString TProfitLossDepReport::subtitle() const { return period(dFromDate, dToDate); }

// The base constructor has already built the pickers and buttons when this body runs; here the
// window grows to make room for three boxes between them.
TProfitandLostForm::TProfitandLostForm(QWidget* owner)
    : StatementDialog(
          owner, {QStringLiteral("ProfitandLostForm"), QStringLiteral("Revenue statement for : "),
                  QStringLiteral("Between "), QStringLiteral("and "), QStringLiteral("PreView")}) {
  resize(560, 230);
  CheckBox3_ =
      ui::makeCheckBox(this, "CheckBox3", QStringLiteral("Exclude G.S.T."), {16, 80, 520, 22});
  CheckBox4_ = ui::makeCheckBox(this, "CheckBox4", QStringLiteral("Taxable entries only"),
                                {16, 104, 520, 22});
  CheckBox5_ = ui::makeCheckBox(
      this, "CheckBox5",
      QStringLiteral(
          "Income statement (includes depreciation, bills payable and receivable, tax paid)"),
      {16, 128, 540, 22});
  // Found by the object names the base constructor gives them. Renaming a button there makes the
  // lookup return null, and the moves below would then dereference it.
  auto* print = findChild<QPushButton*>(QStringLiteral("PrintBtn"));
  auto* preview = findChild<QPushButton*>(QStringLiteral("PreviewBtn"));
  auto* exit = findChild<QPushButton*>(QStringLiteral("ExitBtn"));
  print->move(16, 180);
  preview->move(120, 180);
  exit->move(448, 180);
  // The boxes are created after the base's buttons and would come last in the tab order; this
  // places them between the end date and Print.
  ui::chainTabOrder({findChild<QWidget*>(QStringLiteral("ToDatePicker")), CheckBox3_, CheckBox4_,
                     CheckBox5_, print});
}

// The third box wins: when it is ticked, the other two have no effect on the report. The caller
// fills in company and dates afterwards.
std::unique_ptr<StatementLayout> TProfitandLostForm::makeReport() {
  if (CheckBox5_->isChecked()) return std::make_unique<TProfitLossDepReport>(conn_);
  auto report = std::make_unique<TBusinessRevenueReport>(conn_);
  report->bExcludeTax = CheckBox3_->isChecked();
  report->bTaxableOnly = CheckBox4_->isChecked();
  return report;
}

}  // namespace reports
