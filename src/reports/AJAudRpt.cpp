#include "reports/AJAudRpt.h"

#include "common/format.h"
#include "common/rounding.h"

namespace reports {

TAuditReport::TAuditReport(data::Connection& conn, bool selected, bool businessColumn)
    : JournalLayout(
          conn,
          [&] {
            Frame f;
            f.heading = selected ? QStringLiteral("Journal Audit Report - Selected Account")
                                 : QStringLiteral("Cash  Journal Audit Report");
            f.identifier = selected ? QStringLiteral("CBAcTrRp") : QStringLiteral("AJAudRp1");
            f.companyPrefix = QStringLiteral("For :  ");
            f.pageLabel = QStringLiteral("Page :");
            f.columns = {{QStringLiteral("Account"), 0, 28},
                         {QStringLiteral("Narrative"), 30, 96},
                         {QStringLiteral("Reason"), 128, 16},
                         {QStringLiteral("Trans No."), 144, 20, true, false},
                         {QStringLiteral("Date"), 168, businessColumn ? 22.0 : 40.0}};
            if (businessColumn) {
              f.columns.push_back({QStringLiteral("Amount"), 190, 26, true});
              f.columns.push_back({QStringLiteral("Business Amount"), 216, 33, true});
            } else {
              f.columns.push_back({QStringLiteral("Amount"), 221, 28, true});
            }
            f.columns.push_back({QStringLiteral("Tax"), 249, 28, true});
            return f;
          }()),
      selected_(selected),
      business_(businessColumn) {
  reportTitle = selected ? QStringLiteral("Journal Audit Report - Selected Account")
                         : QStringLiteral("All Journal Transaction Audit");
}

QStringList TAuditReport::lineCells(const LineFigures& l, bool withCode) const {
  QStringList c{withCode ? l.acctCode : QString(),
                l.desc,
                l.reason,
                l.tranNum ? QString::number(l.tranNum) : QString(),
                business_ ? common::shortDate(l.date) : common::formatDate(u"d mmmm yyyy", l.date),
                money(l.amount)};
  if (business_)
    c << money(bExcludeTax ? common::roundCents(l.business - l.businessGst) : l.business);
  c << money(l.gst);
  return c;
}

void TAuditReport::buildRows() {
  const QStringList gap{QString(), QString(), QString(), QString(), QString()};
  if (selected_) {
    const QString code = sAcctCode.trimmed();
    if (code.isEmpty()) return;
    const PeriodFigures figures = readFigures(Selection::Audit, code);
    const std::vector<const AccountFigures*> accounts = accountsInCodeOrder(figures);
    if (accounts.empty()) return;
    const AccountFigures& a = *accounts.front();
    addRow(RowKind::Heading, {a.code, a.descr});
    for (const LineFigures& l : a.lines) addRow(RowKind::Line, lineCells(l, false));
    QStringList total = gap;
    total << money(a.sums.amount);
    if (business_) total << money(a.sums.businessFigure(bExcludeTax));
    total << money(a.sums.gst);
    addRow(RowKind::Total, total);
    return;
  }
  const PeriodFigures figures = readFigures(Selection::Audit);
  for (const AccountFigures* a : accountsInCodeOrder(figures))
    for (const LineFigures& l : a->lines) addRow(RowKind::Line, lineCells(l, true));
  const Sums& in = figures.income.sums;
  const Sums& out = figures.expense.sums;
  QStringList balances{QString(), QStringLiteral("Balances"),
                       QString(), QString(),
                       QString(), money(common::roundCents(in.amount - out.amount))};
  if (business_)
    balances << money(
        common::roundCents(in.businessFigure(bExcludeTax) - out.businessFigure(bExcludeTax)));
  balances << money(common::roundCents(in.gst - out.gst));
  addRow(RowKind::Total, balances);
}

}  // namespace reports
