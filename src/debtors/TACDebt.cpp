/*
 * Sets up the aged debtors layout with its heading, customer column and four age columns;
 * AgedLayout does the rest.
 */
#include "debtors/TACDebt.h"

namespace debtors {

TAgedDebtReportForm::TAgedDebtReportForm()
    : AgedLayout(QStringLiteral("Aged Debtors Report - to  "), QStringLiteral("Customer"),
                 {AgeColumn::kCurrent, AgeColumn::kOneMonth, AgeColumn::kTwoMonths,
                  AgeColumn::kThreeOrMore}) {
  reportTitle = QStringLiteral("Aged Debtors Report");
}

}  // namespace debtors
