#pragma once
// TPlantListForm: the picker of the company's plant items (`QNVPLANT`), whatever their status, by code.
// Calling contract: JobCostingPicker.

#include "clients/JobCostingPicker.h"

namespace clients {

class TPlantListForm : public JobCostingPicker {
  Q_OBJECT

 public:
  explicit TPlantListForm(QWidget* owner);
};

}  // namespace clients
