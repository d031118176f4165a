/*
 * Connects the shared schedule window to one recurring invoice. The base class asks for the stored
 * schedule and hands back the edited one; both calls go to the recurring-invoice rules with the
 * window's connection and iSchedRecNo, which must name the row by then.
 */
#include "invoicing/CBRecInvDet.h"

#include "cashbook/RecurRules.h"
#include "invoicing/RecurInvoiceRules.h"

namespace invoicing {

TRecInvDetForm::TRecInvDetForm(QWidget* owner)
    : cashbook::ScheduleWindow(owner, {.geometry = QStringLiteral("RecInvDetForm"),
                                       .numTransText = QStringLiteral("Number of Transactions : "),
                                       .notFound = QStringLiteral("Could not find the recurring "
                                                                  "invoice."),
                                       .lowest = 0}) {}

std::optional<cashbook::Schedule> TRecInvDetForm::storedSchedule() {
  return readRecurInvoiceSchedule(connection(), iSchedRecNo);
}

cashbook::ScheduleRefusal TRecInvDetForm::storeSchedule(const cashbook::Schedule& s,
                                                        bool newSchedule) {
  return storeRecurInvoiceSchedule(connection(), iSchedRecNo, s, newSchedule);
}

}  // namespace invoicing
