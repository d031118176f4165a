/*
 * Connects the shared schedule window to recurring transaction definitions: it supplies the texts,
 * and reads and stores the schedule under sTranLinkCode.
 */
#include "cashbook/CBRecDet.h"

#include "cashbook/RecurRules.h"

namespace cashbook {

TRecTransDetForm::TRecTransDetForm(QWidget* owner)
    : ScheduleWindow(owner,
                     {.geometry = QStringLiteral("RecTransDetForm"),
                      .caption = QStringLiteral("Maintain recurring transaction details"),
                      .numTransText = QStringLiteral("Number of Transactions :"),
                      .notFound = QStringLiteral("Could not find transaction information.")}) {}

std::optional<Schedule> TRecTransDetForm::storedSchedule() {
  const auto row = readRecurSchedule(connection(), sTranLinkCode);
  if (!row) return std::nullopt;
  return row->schedule;
}

ScheduleRefusal TRecTransDetForm::storeSchedule(const Schedule& s, bool newSchedule) {
  // The qualifier is needed: inside the class the plain name finds this two-argument member, which
  // hides the namespace function.
  return cashbook::storeSchedule(connection(), sTranLinkCode, s, newSchedule);
}

}  // namespace cashbook
