#pragma once
// TDepSchedForm: chooses the asset (all, or one through the asset picker or the navigator) and the
// year (all, or one of the company's `DepYrs` labels) of the depreciation schedule
// (AllAssetsRpt.h), and previews or prints it. Set iCoyCode and ui::showModal it; there is no
// result.

#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "gst/AllAssetsRpt.h"
#include "ui/window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class Navigator;
class QuerySource;
}  // namespace ui

namespace gst {

class TDepSchedForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TDepSchedForm(QWidget* owner);
  ~TDepSchedForm() override;

  int iCoyCode = 0;  // set by the caller: the company

  // The report the current choices name.
  [[nodiscard]] std::unique_ptr<TAllAssetsReport> chosenReport() const;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void codeChanged();
  void pickAsset();

  data::Connection conn_;
  data::Query AssetsQu_{conn_};
  ui::QuerySource* assetSource_ = nullptr;

  QCheckBox* SelAssetCheck_ = nullptr;
  QGroupBox* AssetGroup_ = nullptr;
  QLineEdit* CodeEdit_ = nullptr;
  QLabel* DescLabel_ = nullptr;
  QLabel* PriceLabel_ = nullptr;
  QLabel* ValueLabel_ = nullptr;
  ui::Navigator* AssetNav_ = nullptr;
  QRadioButton* AllYearsRadio_ = nullptr;
  QRadioButton* SelYearRadio_ = nullptr;
  QComboBox* YearCombo_ = nullptr;
};

}  // namespace gst
