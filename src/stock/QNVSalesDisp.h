#pragma once
// TSalesSettingsForm: the sale settings of the stock window's current item: on special by a
// percent or a dollar amount, its dates, the point-of-sale switches and the extras prompt
// (SaleSettingsRules.h). The panel is disabled until "Edit".
//
// The caller creates it on its connection, sets the caption ("Sales settings for: " + code + " " +
// description), iCoyCode, iRecNo, sMatCode, sDescription, sBarCode (the bar code it shows) and
// bUseScales, shows it modally and frees it.

#include <QString>
#include <cstdint>
#include <vector>

#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace data {
class Connection;
}
namespace ui {
class DatePicker;
}

namespace stock {

class TSalesSettingsForm : public ui::Window {
  Q_OBJECT

 public:
  TSalesSettingsForm(QWidget* owner, data::Connection& conn);

  int iCoyCode = 0;
  uint32_t iRecNo = 0;
  QString sMatCode;
  QString sDescription;
  QString sBarCode;
  bool bUseScales = false;

 protected:
  void onActivate() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showSpecialFields();
  void extrasTicked(bool on);
  void saveSettings();

  data::Connection& conn_;
  bool editing_ = false;
  bool filling_ = false;
  bool scaleShown_ = false;
  QGroupBox* SettingsPanel_ = nullptr;
  QCheckBox* ExtrasCheckBox_ = nullptr;
  QCheckBox* SpecialCheckBox_ = nullptr;
  QCheckBox* BuyPriceCheckBox_ = nullptr;
  QCheckBox* WarnCheckBox_ = nullptr;
  QCheckBox* PriceCalcCheckBox_ = nullptr;
  QCheckBox* ScaleCheckBox_ = nullptr;
  QLineEdit* PercentEdit_ = nullptr;
  QLineEdit* DollarEdit_ = nullptr;
  ui::DatePicker* StartDate_ = nullptr;
  ui::DatePicker* FinishDate_ = nullptr;
  ui::DatePicker* ExpiryDate_ = nullptr;
  std::vector<QWidget*> specialFields_;  // shown only while on special, with their captions
};

}  // namespace stock
