#pragma once
// TRecTransDetForm: the schedule of one recurring transaction definition (ScheduleWindow.h),
// stored by storeSchedule (RecurRules.h). The caller names the definition in sTranLinkCode before
// it shows the window.

#include <QString>

#include "cashbook/ScheduleWindow.h"

namespace cashbook {

class TRecTransDetForm : public ScheduleWindow {
  Q_OBJECT

 public:
  explicit TRecTransDetForm(QWidget* owner);

  QString sTranLinkCode;  // set by the caller: `TRANLINK` of the definition

 protected:
  std::optional<Schedule> storedSchedule() override;
  ScheduleRefusal storeSchedule(const Schedule& s, bool newSchedule) override;
};

}  // namespace cashbook
