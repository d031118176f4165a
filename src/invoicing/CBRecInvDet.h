#pragma once
// TRecInvDetForm: the schedule of one recurring invoice (cashbook/ScheduleWindow.h), stored by
// storeRecurInvoiceSchedule (RecurInvoiceRules.h). The set-up window names the row in iSchedRecNo
// before it shows the window.

#include <cstdint>

#include "cashbook/ScheduleWindow.h"

namespace invoicing {

class TRecInvDetForm : public cashbook::ScheduleWindow {
  Q_OBJECT

 public:
  explicit TRecInvDetForm(QWidget* owner);

  uint32_t iSchedRecNo = 0;  // set by the caller: the schedule's row in `CBInvRecTr`

 protected:
  std::optional<cashbook::Schedule> storedSchedule() override;
  cashbook::ScheduleRefusal storeSchedule(const cashbook::Schedule& s, bool newSchedule) override;
};

}  // namespace invoicing
