#pragma once
// TNewAssetForm: an asset bought before the current asset year that has no cash-journal record,
// typed in and given its depreciation up to the end of the last completed year (AssetRules.h
// addAsset). Set iCoyCode and ui::showModal it; there is no result.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DatePicker;
}

namespace gst {

class TNewAssetForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TNewAssetForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void chequeChanged();
  void priceLeft();
  void matCodeChanged();
  void pickItem();
  void save();

  data::Connection conn_;
  bool bHasControl_ = false;
  QDate firstDay_;

  QGroupBox* AssetGroup_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* PriceEdit_ = nullptr;
  ui::DatePicker* PurDate_ = nullptr;
  QRadioButton* SLRadio_ = nullptr;
  QRadioButton* DVRadio_ = nullptr;
  QLineEdit* RateEdit_ = nullptr;
  QCheckBox* LinkCheck_ = nullptr;
  QLineEdit* MatCodeEdit_ = nullptr;
  QLabel* MatDescLabel_ = nullptr;
  QPushButton* MatPick_ = nullptr;
  QLineEdit* ChequeEdit_ = nullptr;
  QPushButton* SaveBitBtn_ = nullptr;
};

}  // namespace gst
