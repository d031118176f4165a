#pragma once
// TAgedDebtReportForm: the aged debtors report over one run of `TACdebt` (debtors/AgedLayout.h),
// columns "Customer", "Current", "30 days", "60 days", "90 Days +", "Due". Previewed or printed by
// the aged debtors dialog, never shown; the dialog sets iCoyCode, sKeyCode and dToDate.

#include "debtors/AgedLayout.h"

namespace debtors {

class TAgedDebtReportForm : public AgedLayout {
 public:
  TAgedDebtReportForm();
};

}  // namespace debtors
