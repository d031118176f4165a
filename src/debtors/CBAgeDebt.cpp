/*
 * Supplies the aged debtors dialog with its captions, its ageing run and its report layout. The
 * base dialog decides when each is asked for, so iCoyCode has to be set before the first run.
 */
#include "debtors/CBAgeDebt.h"

#include "debtors/TACDebt.h"

namespace debtors {

TClientAgedDebtorsForm::TClientAgedDebtorsForm(QWidget* owner)
    : AgedDialog(owner,
                 {.caption = QStringLiteral("Aged Debtors Analysis Report"),
                  .dateLabel = QStringLiteral("Due date ending :"),
                  .geometrySection = QStringLiteral("ClientAgedDebtorsForm")},
                 false) {
  setBorderIcons(0);
}

AgedFill TClientAgedDebtorsForm::build(data::Connection& conn, const QDate& toDate) {
  return fillAgedDebtors(conn, {.coyCode = iCoyCode, .toDate = toDate});
}

std::unique_ptr<AgedLayout> TClientAgedDebtorsForm::makeLayout() {
  return std::make_unique<TAgedDebtReportForm>();
}

}  // namespace debtors
