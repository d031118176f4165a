/*
 * Turns a period's cash journal figures into the heading, line and total rows of the income and
 * expense reports. One class serves all three kinds: the kind picks the texts, the columns and
 * which lines are selected. The summary reads all its figures and adds all its rows in startRows.
 * The listings only open a reader there, and moreRows then adds a heading, an account or a total
 * per call, with section_ and walking_ holding the place between calls. Both ways keep the section
 * sums in sums_, from which the closing net row is worked out.
 */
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

// Takes the integer value of TIncomeExpenseReport::Kind, so the order of that enum must match
// these cases; 0, all entries, falls to the default.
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

// kind: 0 all entries, 1 cash only, 2 summary.
JournalLayout::Frame frameOf(int kind, bool businessColumn) {
  const KindText t = textsOf(kind);
  JournalLayout::Frame f;
  f.heading = QString::fromLatin1(t.heading);
  f.identifier = QString::fromLatin1(t.identifier);
  f.companyPrefix = QString::fromLatin1(t.company);
  f.pageLabel = QStringLiteral("Page No:");
  const bool summary = kind == 2;
  // Positions and widths share the units of the 277-wide page. With the business column on, the
  // date ends at 154 + 33 = 187, just before the total at 188.
  f.columns = {{QStringLiteral("Account Code"), 0, 32},
               {QStringLiteral("Narrative"), 34, 96},
               {QStringLiteral("Ref."), 132, 20},
               {QStringLiteral("Transaction Date"), 154, businessColumn ? 33.0 : 40.0}};
  const QString total = summary ? QStringLiteral("Total Amount") : QStringLiteral("Total");
  // The all-entries twin calls its GST column "G.S.T. ".
  QString tax = summary ? QStringLiteral("Tax") : QStringLiteral("Tax.");
  if (kind == 0 && businessColumn) tax = QStringLiteral("G.S.T. ");
  if (businessColumn) {
    f.columns.push_back({total, 188, 28, true});
    f.columns.push_back({QStringLiteral("Business Amount"), 216, 33, true});
  } else {
    // Without the business column the total moves right, so that it still ends at 221 + 28 = 249,
    // where the tax column begins.
    f.columns.push_back({total, 221, 28, true});
  }
  f.columns.push_back({tax, 249, 28, true});
  return f;
}

}  // namespace

// The base is built before kind_ and business_ exist, so the frame has to come from the
// constructor's parameters.
TIncomeExpenseReport::TIncomeExpenseReport(data::Connection& conn, Kind kind, bool businessColumn)
    : JournalLayout(conn, frameOf(int(kind), businessColumn)),
      kind_(kind),
      business_(businessColumn) {
  reportTitle = QString::fromLatin1(textsOf(int(kind)).heading);
}

TIncomeExpenseReport::TIncomeExpenseReport(Kind kind, bool businessColumn)
    : JournalLayout(frameOf(int(kind), businessColumn)), kind_(kind), business_(businessColumn) {
  reportTitle = QString::fromLatin1(textsOf(int(kind)).heading);
}

Selection TIncomeExpenseReport::selection() const {
  return kind_ == Kind::AllEntries ? Selection::AllEntries
         : kind_ == Kind::CashOnly ? Selection::CashOnly
                                   : Selection::Summary;
}

// Cells after the date: the amount, the business figure when the column is on, the GST.
QStringList TIncomeExpenseReport::figuresCells(double amount, double business, double gst) const {
  // The order and number of cells must follow the columns of frameOf. Leaving out the business
  // cell when its column is off keeps the GST under the last caption.
  QStringList c{money(amount)};
  if (business_) c << money(business);
  c << money(gst);
  return c;
}

namespace {
struct SectionText {
  const char* heading;
  const char* accountTotal;
  const char* total;
};
// Indexed by section: 0 for income, 1 for expenses, as in section_ and sums_.
constexpr SectionText kSections[] = {{"Income :", "Total this account : ", "Total Income :"},
                                     {"Expenses :", "Total this account :", "Total Expenses"}};
}  // namespace

// For the cash-only and summary kinds the account must hold at least one line, because the heading
// test reads the first; all entries skips that test.
void TIncomeExpenseReport::addAccount(const AccountFigures& a, int section) {
  const bool summary = kind_ == Kind::Summary;
  // The cash-only and summary layouts head an account only when its first line moves money.
  if (kind_ == Kind::AllEntries || a.lines.front().amount != 0)
    addRow(RowKind::Heading, {a.code, a.descr});
  const QString blank;
  // With tax excluded, a line with a business figure of 110.00 and business GST of 10.00 shows
  // 100.00. The amount and GST columns are not affected by that option.
  if (!summary)
    for (const LineFigures& l : a.lines)
      addRow(RowKind::Line,
             QStringList{blank, l.desc, l.ref,
                         business_ ? common::shortDate(l.date)
                                   : common::formatDate(u"d mmmm yyyy", l.date)} +
                 figuresCells(
                     l.amount,
                     bExcludeTax ? common::roundCents(l.business - l.businessGst) : l.business,
                     l.gst));
  // The totals come from the sums delivered with the account, not from adding up the printed
  // lines, so the summary can use them without listing a line.
  addRow(RowKind::Total,
         QStringList{blank,
                     summary ? QStringLiteral("Total this account")
                             : QString::fromLatin1(kSections[section].accountTotal),
                     blank, blank} +
             figuresCells(a.sums.amount, a.sums.businessFigure(bExcludeTax), a.sums.gst));
}

void TIncomeExpenseReport::addSectionTotal(int section, const Sums& t) {
  const QString blank;
  addRow(RowKind::Total,
         QStringList{blank, QString::fromLatin1(kSections[section].total), blank, blank} +
             figuresCells(t.amount, t.businessFigure(bExcludeTax), t.gst));
}

void TIncomeExpenseReport::addNet() {
  const Sums& in = sums_[0];
  const Sums& out = sums_[1];
  // Rounded after subtracting, as the difference of two doubles can carry a stray fraction of a
  // cent. Income of 500.00 less expenses of 120.50 gives 379.50.
  const double business =
      common::roundCents(in.businessFigure(bExcludeTax) - out.businessFigure(bExcludeTax));
  // Four cells fill the columns up to the date. The summary then adds three more, which fits
  // because its business column is always on; with that column off, the figure would land under
  // the tax caption.
  QStringList net{QString(), QStringLiteral("Net revenue : "), QString(), QString()};
  if (kind_ == Kind::Summary)
    net << QString() << money(business) << QString();  // the summary nets the business figures
  else
    net += figuresCells(common::roundCents(in.amount - out.amount), business,
                        common::roundCents(in.gst - out.gst));
  addRow(RowKind::Total, net);
}

// Resets all the walking state first, so a report started again does not carry on from the old
// position or add to old sums.
void TIncomeExpenseReport::startRows() {
  section_ = 0;
  walking_ = false;
  sums_ = {};
  lines_.reset();
  // The reader takes the company and period now, so those fields must be set before the report
  // starts. The rows themselves wait for moreRows.
  if (kind_ != Kind::Summary) {
    lines_ = std::make_unique<PeriodLines>(conn_, iCoyCode, period(), selection());
    return;
  }
  // The summary's figures are sums of every line: read in one pass before its first row.
  const PeriodFigures figures = readFigures(selection());
  const SectionFigures* sections[] = {&figures.income, &figures.expense};
  for (int i = 0; i < 2; ++i) {
    // A section without accounts gets neither heading nor total, and its sums stay zero for the
    // net row.
    if (!sections[i]->hasAccounts) continue;
    addRow(RowKind::Heading, {QString::fromLatin1(kSections[i].heading)});
    for (const AccountFigures& a : sections[i]->accounts) addAccount(a, i);
    sums_[size_t(i)] = sections[i]->sums;
    addSectionTotal(i, sums_[size_t(i)]);
  }
  addNet();
}

// The listings: a section's heading, then an account at a time, the section's total, and after
// both the net.
bool TIncomeExpenseReport::moreRows() {
  // No reader means nothing is left to add: either this is the summary, or a listing has already
  // put out its net row.
  if (!lines_) return false;
  // With two income accounts and no expenses, successive calls add the income heading, the first
  // account, the second account, the income total and the net row; the sixth call returns false.
  while (section_ < 2) {
    Sums& sums = sums_[size_t(section_)];
    if (!walking_) {
      const bool has = section_ == 0 ? lines_->hasIncome() : lines_->hasExpense();
      if (!has) {
        ++section_;
        continue;
      }
      addRow(RowKind::Heading, {QString::fromLatin1(kSections[section_].heading)});
      // Starts the reader on this section, so it has to come before the first call of next for its
      // accounts.
      lines_->walk(section_ == 0 ? PeriodLines::Walk::Income : PeriodLines::Walk::Expense);
      walking_ = true;
      return true;
    }
    AccountFigures a;
    if (lines_->next(a)) {
      addAccount(a, section_);
      // Rounding at each step keeps binary fractions from building up over many accounts: 0.1 +
      // 0.2 is stored as slightly more than 0.3 and is brought back to 0.30.
      sums.amount = common::roundCents(sums.amount + a.sums.amount);
      sums.gst = common::roundCents(sums.gst + a.sums.gst);
      sums.business = common::roundCents(sums.business + a.sums.business);
      sums.businessGst = common::roundCents(sums.businessGst + a.sums.businessGst);
      return true;
    }
    addSectionTotal(section_, sums);
    walking_ = false;
    ++section_;
    return true;
  }
  addNet();
  // Frees the reader and makes the next call return false; without this the net row would be added
  // without end.
  lines_.reset();
  return true;
}

}  // namespace reports
