/*
 * Builds the rows of the journal audit listings, for one account or for all of them. startRows()
 * writes the whole single-account listing at once, but for all accounts it only opens the walk;
 * each moreRows() call then adds one account, and a last one the balances. The income and expense
 * sums build up between those calls, so startRows() has to come first. The cells must match the
 * columns laid out by frameOf(), which is why the same businessColumn flag steers both.
 */
#include "reports/AJAudRpt.h"

#include "common/format.h"
#include "common/rounding.h"

namespace reports {

namespace {
JournalLayout::Frame frameOf(bool selected, bool businessColumn) {
  JournalLayout::Frame f;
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
  // Both variants meet the Tax column at 249: 190 + 26 = 216 and 216 + 33 = 249 with the business
  // amount, 221 + 28 = 249 without it.
  if (businessColumn) {
    f.columns.push_back({QStringLiteral("Amount"), 190, 26, true});
    f.columns.push_back({QStringLiteral("Business Amount"), 216, 33, true});
  } else {
    f.columns.push_back({QStringLiteral("Amount"), 221, 28, true});
  }
  f.columns.push_back({QStringLiteral("Tax"), 249, 28, true});
  return f;
}

QString titleOf(bool selected) {
  return selected ? QStringLiteral("Journal Audit Report - Selected Account")
                  : QStringLiteral("All Journal Transaction Audit");
}
}  // namespace

TAuditReport::TAuditReport(data::Connection& conn, bool selected, bool businessColumn)
    : JournalLayout(conn, frameOf(selected, businessColumn)),
      selected_(selected),
      business_(businessColumn) {
  reportTitle = titleOf(selected);
}

TAuditReport::TAuditReport(bool selected, bool businessColumn)
    : JournalLayout(frameOf(selected, businessColumn)),
      selected_(selected),
      business_(businessColumn) {
  reportTitle = titleOf(selected);
}

// Cells follow the column order of frameOf(), so a new column has to be added at the same place in
// both and in the total rows. A transaction number of 0 is left blank.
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

void TAuditReport::startRows() {
  // Clears the sums and any unfinished walk, so a second run does not add to the balances of the
  // first.
  in_ = out_ = {};
  lines_.reset();
  if (selected_) {
    const QString code = sAcctCode.trimmed();
    // A blank code, like an account the walk does not find, leaves the listing without any rows.
    if (code.isEmpty()) return;
    PeriodLines lines(conn_, iCoyCode, period(), Selection::Audit, code);
    lines.walk(PeriodLines::Walk::All);
    AccountFigures a;
    if (!lines.next(a)) return;
    addRow(RowKind::Heading, {a.code, a.descr});
    for (const LineFigures& l : a.lines) addRow(RowKind::Line, lineCells(l, false));
    // Five blank cells stand under Account to Date, so the first figure falls under Amount.
    QStringList total{QString(), QString(), QString(), QString(), QString()};
    total << money(a.sums.amount);
    if (business_) total << money(a.sums.businessFigure(bExcludeTax));
    total << money(a.sums.gst);
    addRow(RowKind::Total, total);
    return;
  }
  lines_ = std::make_unique<PeriodLines>(conn_, iCoyCode, period(), Selection::Audit);
  lines_->walk(PeriodLines::Walk::All);
}

// Every account's lines in code order, an account at a time, then the balances.
bool TAuditReport::moreRows() {
  // No walk is open for the single-account listing or once the balances have been added, so there
  // is nothing more to give.
  if (!lines_) return false;
  AccountFigures a;
  if (lines_->next(a)) {
    for (const LineFigures& l : a.lines) addRow(RowKind::Line, lineCells(l, true));
    // Accounts of any other type are listed but stay out of the balances.
    Sums* section = a.type == QLatin1String("INC")   ? &in_
                    : a.type == QLatin1String("EXP") ? &out_
                                                     : nullptr;
    if (section) {
      // Rounding after each account keeps binary fractions of a cent from piling up over a long
      // listing.
      section->amount = common::roundCents(section->amount + a.sums.amount);
      section->gst = common::roundCents(section->gst + a.sums.gst);
      section->business = common::roundCents(section->business + a.sums.business);
      section->businessGst = common::roundCents(section->businessGst + a.sums.businessGst);
    }
    return true;
  }
  // Dropping the walk makes the next call return false, so the balances are added once. This call
  // still returns true because it adds a row.
  lines_.reset();
  QStringList balances{QString(), QStringLiteral("Balances"),
                       QString(), QString(),
                       QString(), money(common::roundCents(in_.amount - out_.amount))};
  if (business_)
    balances << money(
        common::roundCents(in_.businessFigure(bExcludeTax) - out_.businessFigure(bExcludeTax)));
  balances << money(common::roundCents(in_.gst - out_.gst));
  addRow(RowKind::Total, balances);
  return true;
}

}  // namespace reports
