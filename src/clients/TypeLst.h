#pragma once
// TWorkTypeForm: the picker of the company's work types (`Jobtype`).
// Calling contract: JobCostingPicker.

#include "clients/JobCostingPicker.h"

namespace clients {

class TWorkTypeForm : public JobCostingPicker {
  Q_OBJECT

 public:
  explicit TWorkTypeForm(QWidget* owner);
};

}  // namespace clients
