/*
 * Turns a set of balance figures into the ordered rows of a balance sheet, and connects those rows
 * to a printable layout and its dialog. The dialog makes the layout, and the layout passes its
 * figures to balanceSheetRows, which does no reading of its own. Rows and running totals are built
 * in the same pass from top to bottom, so a row's place in the code is its place on the paper. The
 * asset side and the liabilities and equity side are summed separately and never compared.
 */
#include "reports/BalanceSheet.h"

#include "common/format.h"
#include "common/rounding.h"

namespace reports {

namespace {
using Kind = StatementRow::Kind;

// Rounds after each addition, so binary fractions cannot build up: 0.1 and then 0.2 leaves exactly
// the cents value 0.30.
void add(double& total, double v) { total = common::roundCents(total + v); }
}  // namespace

// Worked example: bank total 1000, debtors 200 and fixed assets 5000 less sales of 500 give total
// assets of 5700. Loans 1000, provision 100 and payables 600 give liabilities of 1700; earnings
// 900, drawings 400 and opening 3500 give equity of 4000, so the second side is 5700 too.
std::vector<StatementRow> balanceSheetRows(const BalanceFigures& f) {
  std::vector<StatementRow> rows;
  auto heading = [&rows](const QString& caption) {
    rows.push_back({Kind::Heading, {}, caption, {}, {}, {}});
  };
  auto line = [&rows](const QString& code, const QString& caption, const QString& amount) {
    rows.push_back({Kind::Line, code, caption, {}, {}, amount});
  };
  // Puts its amount in the fourth member of the row, where line and total use the last one.
  // Figures placed here are the workings of an asset, not amounts to be added down the main
  // column.
  auto inner = [&rows](const QString& caption, const QString& amount) {
    rows.push_back({Kind::Line, {}, caption, amount, {}, {}});
  };
  auto total = [&rows](const QString& caption, const QString& amount) {
    rows.push_back({Kind::Total, {}, caption, {}, {}, amount});
  };

  double assets = 0;
  heading(QStringLiteral("Assets :"));
  heading(QStringLiteral("Bank accounts and cash balances"));
  if (f.cash != 0) line({}, QStringLiteral("Cash balance"), bracketedMoney(f.cash));
  for (const BankBalance& b : f.banks) line(b.acctNo, b.desc, bracketedMoney(b.balance));
  total(QStringLiteral("Total cash and bank accounts :"), bracketedMoney(f.bankTotal()));
  add(assets, f.bankTotal());

  double other = 0;
  heading(QStringLiteral("Other (current) Assets"));
  line({}, QStringLiteral("Outstanding debtors (minus bad debts written off) :"),
       signedMoney(f.debtors.amount));
  // Both figures go into the sum whatever their value; only the prepaid tax row is left out at
  // zero, so the total matches the rows shown.
  add(other, f.debtors.amount);
  add(other, f.prepaidTax);
  if (f.prepaidTax != 0)
    line({}, QStringLiteral("Prepaid tax (Provisional and G.S.T.)"), signedMoney(f.prepaidTax));
  total(QStringLiteral("Total other assets  :"), signedMoney(other));
  add(assets, other);

  if (!f.assets.empty()) {
    heading(QStringLiteral("Fixed assets "));
    for (const AssetValue& a : f.assets) {
      inner(a.desc, signedMoney(a.price));
      // Depreciation is held as a positive figure and shown as a deduction: 300 is passed on as
      // -300. Zero or a negative figure is shown as it stands.
      inner(QStringLiteral("Accumulated depreciation"),
            a.depreciation > 0 ? bracketedMoney(-a.depreciation) : signedMoney(a.depreciation));
      inner(QStringLiteral("Current value "), signedMoney(a.value()));
    }
    if (f.assetSales != 0)
      line({}, QStringLiteral("Less sale of assets :"), u'(' + signedMoney(f.assetSales) + u')');
    // Sales come off the sum of the assets, not off any single one: 5000 less 500 gives 4500, and
    // that net figure is what enters total assets.
    const double fixed = common::roundCents(f.fixedAssets() - f.assetSales);
    total(QStringLiteral("Total value - fixed assets "), signedMoney(fixed));
    add(assets, fixed);
  }
  total(QStringLiteral("Total Assets :"), signedMoney(assets));

  heading(QStringLiteral("Liabilities & equity"));
  heading(QStringLiteral("Liabilities :"));
  line({}, QStringLiteral("Accounts payable :"), signedMoney(f.payable.amount));
  const double provision = f.gstProvision();
  line({}, QStringLiteral("G.S.T. provision :"), bracketedMoney(provision));
  // With a loan code but no loans, the row keeps its caption and the amount stays blank.
  if (!f.loanCode.isEmpty())
    line({}, f.loanCode + QStringLiteral("   ") + QStringLiteral("Loans :"),
         f.loans != 0 ? signedMoney(f.loans) : QString());
  const double liabilities = common::roundCents(f.loans + provision + f.payable.amount);
  total(QStringLiteral("Total liabilities"), signedMoney(liabilities));
  double equity = 0;

  heading(QStringLiteral("Owner's equity :"));
  // The earnings and the other equity are the figures of the books, never cut or made up to the
  // asset total: the books balance when what the trial balance brings forward is the other
  // equity.
  const double earnings = f.sheetEarnings();
  // Captioned by the figure printed beside it (the period's profit before the unpaid sales and
  // bills may have the other sign).
  line(
      {},
      earnings < 0 ? QStringLiteral("Loss this year :") : QStringLiteral("Current year earnings :"),
      bracketedMoney(earnings));
  add(equity, earnings);
  // Drawings are held as a positive figure and negated both for the row and for the sum: earnings
  // of 900 with drawings of 400 leave 500 before the opening figure is added.
  if (f.drawings != 0) {
    line({}, kDrawingsCaption, bracketedMoney(-f.drawings));
    add(equity, -f.drawings);
  }
  line({}, QStringLiteral("Other equity"), signedMoney(f.opening));
  add(equity, f.opening);
  total(QStringLiteral("Total owner's equity :"), bracketedMoney(equity));
  total(QStringLiteral("Total liabilities & equity"),
        signedMoney(common::roundCents(liabilities + equity)));
  return rows;
}

TBalanceSheetReport::TBalanceSheetReport(data::Connection& conn)
    : StatementLayout(conn, QString(), QString()) {}

std::vector<StatementRow> TBalanceSheetReport::rows(const BalanceFigures& figures) const {
  return balanceSheetRows(figures);
}

QString TBalanceSheetReport::title(const QString& busName) const {
  return QStringLiteral("Balance sheet for  ") + busName;
}

QString TBalanceSheetReport::subtitle() const {
  return QStringLiteral("As at :  ") + common::shortDate(dToDate);
}

TBalanceDiaForm::TBalanceDiaForm(QWidget* owner)
    : StatementDialog(owner,
                      {QStringLiteral("BalanceDiaForm"), QStringLiteral("Balance sheet for : "),
                       QStringLiteral("For the year from :"), QStringLiteral("to :"),
                       QStringLiteral("PreView")}) {}

std::unique_ptr<StatementLayout> TBalanceDiaForm::makeReport() {
  return std::make_unique<TBalanceSheetReport>(conn_);
}

}  // namespace reports
