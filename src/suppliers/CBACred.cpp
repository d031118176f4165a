/*
 * Fits the shared aged dialog to creditors: the constructor passes its captions and geometry
 * section, build ages the company's creditors to the given date, and makeLayout hands over a new
 * report layout.
 */
#include "suppliers/CBACred.h"

#include "suppliers/TACCred.h"

namespace suppliers {

TAgedCreditorsForm::TAgedCreditorsForm(QWidget* owner)
    : AgedDialog(owner,
                 {.caption = QStringLiteral("Aged Creditors Analysis Report"),
                  .dateLabel = QStringLiteral("&Payments due by : "),
                  .geometrySection = QStringLiteral("AgedCreditorsForm")},
                 true) {}

debtors::AgedFill TAgedCreditorsForm::build(data::Connection& conn, const QDate& toDate) {
  return debtors::fillAgedCreditors(conn, iCoyCode, toDate);
}

std::unique_ptr<debtors::AgedLayout> TAgedCreditorsForm::makeLayout() {
  return std::make_unique<TAgedCredReportForm>();
}

}  // namespace suppliers
