/*
 * Puts one date at one end of a DateRange, chosen by bFrom, and gives it to startAccount with the
 * client read from the current row.
 */
#include "layouts/SelCliSta.h"

#include "common/format.h"

namespace layouts {

TClientInvStatement::TClientInvStatement(QWidget* owner)
    : AccountStatement(owner, StatementDesign(), QStringLiteral("Invoice")) {}

void TClientInvStatement::prepareRows() {
  // The same words for either period.
  setPeriodLine(QStringLiteral("For the period to : ") + common::shortDate(dtDateTo));
  setNotes(bInclNotes);
  openClientRows(sCliCode);
}

void TClientInvStatement::startClient(const report::PrintContext& c) {
  // Must come first: startAccount takes client_.code.
  clientFromRow(c);
  DateRange period;
  (bFrom ? period.after : period.upTo) = dtDateTo;
  startAccount(client_.code, period, false, period, false);
}

}  // namespace layouts
