#pragma once
// TAgedCredReportForm: the aged creditors report over one run of `TACdebt`
// (debtors/AgedLayout.h), oldest column first: "90 Days +", "60 days", "30 days", "Current",
// "Due". Previewed or printed by the aged creditors dialog, never shown; the dialog sets iCoyCode,
// sKeyCode and dToDate.

#include "debtors/AgedLayout.h"

namespace suppliers {

class TAgedCredReportForm : public debtors::AgedLayout {
 public:
  TAgedCredReportForm();
};

}  // namespace suppliers
