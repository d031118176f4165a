#pragma once
// TUpdatePricesForm: changes every price of the company's stock items by one percentage, over
// the prices its coverage names, all or nothing (SaleSettingsRules.h).
//
// The caller creates it on its connection, sets iCoyCode, shows it modally and frees it, then
// redisplays its current item.

#include "ui/window.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace data {
class Connection;
}

namespace stock {

class TUpdatePricesForm : public ui::Window {
  Q_OBJECT

 public:
  TUpdatePricesForm(QWidget* owner, data::Connection& conn);

  int iCoyCode = 0;

 protected:
  void onActivate() override;

 private:
  void proceed();

  data::Connection& conn_;
  QLineEdit* edPercent_ = nullptr;
  QRadioButton* coverage_[4] = {};
  QPushButton* ProceedButton_ = nullptr;
  QPushButton* CancelButton_ = nullptr;
};

}  // namespace stock
