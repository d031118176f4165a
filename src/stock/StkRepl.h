#pragma once
// TStockReplenishForm: the replenishment rules of the stock window's current item: automatic
// replenishment, the minimum stock level and the maximum order level (SaleSettingsRules.h).
//
// The caller creates it on its connection, sets the caption ("Replenishment rules for : " + the
// description), iCoyCode, iRecNo and sMatCode, shows it modally and frees it.

#include <QString>
#include <cstdint>

#include "ui/window.h"

class QCheckBox;
class QLineEdit;

namespace data {
class Connection;
}

namespace stock {

class TStockReplenishForm : public ui::Window {
  Q_OBJECT

 public:
  TStockReplenishForm(QWidget* owner, data::Connection& conn);

  int iCoyCode = 0;
  uint32_t iRecNo = 0;
  QString sMatCode;

 protected:
  void onActivate() override;

 private:
  void saveRules();

  data::Connection& conn_;
  QCheckBox* AutoCheckBox_ = nullptr;
  QLineEdit* MinStockEdit_ = nullptr;
  QLineEdit* MaxOrderLevelEdit_ = nullptr;
};

}  // namespace stock
