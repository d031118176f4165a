#include "reports/CBTranRpt.h"

#include "common/format.h"
#include "common/rounding.h"

namespace reports {

namespace {

struct KindText {
  const char* heading;
  const char* identifier;
  const char* company;
};

KindText textsOf(int kind) {
  switch (kind) {
    case 1:
      return {"Cash Transactions (not banked)  Report - All Entries", "AllCshTRpt",
              "Nonbank cash transactions for :  "};
    case 2:
      return {"Income & Expense Report - Summary of all Journal Entries", "SumCshTRpt",
              "All cash transactions for :  "};
    default:
      return {"Income & Expense Report - All Journal Entries", "AllCshTRpt",
              "All journal transactions for :  "};
  }
}

}  // namespace

TIncomeExpenseReport::TIncomeExpenseReport(data::Connection& conn, Kind kind, bool businessColumn)
    : JournalLayout(conn,
                    [&] {
                      const KindText t = textsOf(int(kind));
                      Frame f;
                      f.heading = QString::fromLatin1(t.heading);
                      f.identifier = QString::fromLatin1(t.identifier);
                      f.companyPrefix = QString::fromLatin1(t.company);
                      f.pageLabel = QStringLiteral("Page No:");
                      const bool summary = kind == Kind::Summary;
                      f.columns = {
                          {QStringLiteral("Account Code"), 0, 32},
                          {QStringLiteral("Narrative"), 34, 96},
                          {QStringLiteral("Ref."), 132, 20},
                          {QStringLiteral("Transaction Date"), 154, businessColumn ? 33.0 : 40.0}};
                      const QString total =
                          summary ? QStringLiteral("Total Amount") : QStringLiteral("Total");
                      // The all-entries twin calls its GST column "G.S.T. ".
                      QString tax = summary ? QStringLiteral("Tax") : QStringLiteral("Tax.");
                      if (kind == Kind::AllEntries && businessColumn)
                        tax = QStringLiteral("G.S.T. ");
                      if (businessColumn) {
                        f.columns.push_back({total, 188, 28, true});
                        f.columns.push_back({QStringLiteral("Business Amount"), 216, 33, true});
                      } else {
                        f.columns.push_back({total, 221, 28, true});
                      }
                      f.columns.push_back({tax, 249, 28, true});
                      return f;
                    }()),
      kind_(kind),
      business_(businessColumn) {
  reportTitle = QString::fromLatin1(textsOf(int(kind)).heading);
}

void TIncomeExpenseReport::buildRows() {
  const Selection selection = kind_ == Kind::AllEntries ? Selection::AllEntries
                              : kind_ == Kind::CashOnly ? Selection::CashOnly
                                                        : Selection::Summary;
  const PeriodFigures figures = readFigures(selection);
  const bool summary = kind_ == Kind::Summary;
  // Cells after the date: the amount, the business figure when the column is on, the GST.
  auto figuresCells = [this](double amount, double business, double gst) {
    QStringList c{money(amount)};
    if (business_) c << money(business);
    c << money(gst);
    return c;
  };
  auto lineDate = [this](const QDate& d) {
    return business_ && kind_ != Kind::Summary ? common::shortDate(d)
                                               : common::formatDate(u"d mmmm yyyy", d);
  };
  struct SectionText {
    const SectionFigures* section;
    QString heading, accountTotal, total;
  };
  const SectionText sections[] = {
      {&figures.income, QStringLiteral("Income :"), QStringLiteral("Total this account : "),
       QStringLiteral("Total Income :")},
      {&figures.expense, QStringLiteral("Expenses :"), QStringLiteral("Total this account :"),
       QStringLiteral("Total Expenses")}};
  for (const SectionText& s : sections) {
    if (!s.section->hasAccounts) continue;
    addRow(RowKind::Heading, {s.heading});
    for (const AccountFigures& a : s.section->accounts) {
      // The cash-only and summary layouts head an account only when its first line moves money.
      if (kind_ == Kind::AllEntries || a.lines.front().amount != 0)
        addRow(RowKind::Heading, {a.code, a.descr});
      if (!summary)
        for (const LineFigures& l : a.lines)
          addRow(RowKind::Line,
                 QStringList{QString(), l.desc, l.ref, lineDate(l.date)} +
                     figuresCells(
                         l.amount,
                         bExcludeTax ? common::roundCents(l.business - l.businessGst) : l.business,
                         l.gst));
      addRow(RowKind::Total,
             QStringList{QString(), summary ? QStringLiteral("Total this account") : s.accountTotal,
                         QString(), QString()} +
                 figuresCells(a.sums.amount, a.sums.businessFigure(bExcludeTax), a.sums.gst));
    }
    const Sums& t = s.section->sums;
    addRow(RowKind::Total, QStringList{QString(), s.total, QString(), QString()} +
                               figuresCells(t.amount, t.businessFigure(bExcludeTax), t.gst));
  }
  const Sums& in = figures.income.sums;
  const Sums& out = figures.expense.sums;
  const double business =
      common::roundCents(in.businessFigure(bExcludeTax) - out.businessFigure(bExcludeTax));
  QStringList net{QString(), QStringLiteral("Net revenue : "), QString(), QString()};
  if (summary)
    net << QString() << money(business) << QString();  // the summary nets the business figures
  else
    net += figuresCells(common::roundCents(in.amount - out.amount), business,
                        common::roundCents(in.gst - out.gst));
  addRow(RowKind::Total, net);
}

}  // namespace reports
