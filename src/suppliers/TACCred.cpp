/*
 * Sets up the shared aged layout for suppliers: heading, party label, report title and four age
 * columns; AgedLayout does the rest.
 */
#include "suppliers/TACCred.h"

namespace suppliers {

using debtors::AgeColumn;

TAgedCredReportForm::TAgedCredReportForm()
    : AgedLayout(QStringLiteral("Aged Creditors Report - payment due to  "),
                 QStringLiteral("Supplier"),
                 {AgeColumn::kThreeOrMore, AgeColumn::kTwoMonths, AgeColumn::kOneMonth,
                  AgeColumn::kCurrent}) {
  reportTitle = QStringLiteral("Aged creditor analysis report.");
}

}  // namespace suppliers
