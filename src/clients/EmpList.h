#pragma once
// TEmpListForm: the picker of the company's employees and vehicles (`Timcode`), active or not.
// Calling contract: JobCostingPicker.

#include "clients/JobCostingPicker.h"

namespace clients {

class TEmpListForm : public JobCostingPicker {
  Q_OBJECT

 public:
  explicit TEmpListForm(QWidget* owner);
};

}  // namespace clients
