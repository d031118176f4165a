#pragma once
// TDepMaintainForm: the company's assets one at a time with their depreciation schedule: edit the
// method, rate, value, domestic share and inventory link, record a disposal through the sale
// picker (its gain or loss against the book value), delete an asset with its schedule, and open
// the new-asset window. The depreciation control window opens it with iCoyCode set; there is no
// result. Rows are written by the rules of AssetRules.h.

#include <QString>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "gst/AssetRules.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace gst {

class TDepMaintainForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TDepMaintainForm(QWidget* owner);
  ~TDepMaintainForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void openAssets();
  void showSchedule();
  void disposedToggled(bool on);
  void linkToggled(bool on);
  void pickItem();
  void newAsset();
  [[nodiscard]] QString currentKey() const;

  // ui::RecordEditor
  void showRecord() override;
  bool mayAdd() override { return false; }
  bool mayEdit() override { return !AssetsQu_.isEmpty(); }
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query AssetsQu_{conn_};
  data::Query ScheduleQu_{conn_};
  ui::RecordButtons* buttons_ = nullptr;
  ui::QuerySource* assetSource_ = nullptr;
  ui::QuerySource* scheduleSource_ = nullptr;
  std::optional<AssetSale> newSale_;  // a sale chosen in this edit

  QGroupBox* AssetGroup_ = nullptr;
  QGroupBox* ScheduleGroup_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* PriceEdit_ = nullptr;
  QLineEdit* PurDateEdit_ = nullptr;
  QRadioButton* SLRadio_ = nullptr;
  QRadioButton* DVRadio_ = nullptr;
  QLineEdit* RateEdit_ = nullptr;
  QCheckBox* LinkCheck_ = nullptr;
  QLabel* MatCodeLabel_ = nullptr;
  QLineEdit* MatCodeEdit_ = nullptr;
  QPushButton* MatPick_ = nullptr;
  QLineEdit* CurValueEdit_ = nullptr;
  QLineEdit* DomPerEdit_ = nullptr;
  QCheckBox* DisposedCheck_ = nullptr;
  QLabel* DisPriceLabel_ = nullptr;
  QLineEdit* DisPriceEdit_ = nullptr;
  QLabel* DisDateLabel_ = nullptr;
  QLineEdit* DisDateEdit_ = nullptr;
  ui::BandedGrid* ScheduleGrid_ = nullptr;
  ui::Navigator* ScheduleNav_ = nullptr;
  ui::Navigator* AssetNav_ = nullptr;
  QPushButton* NewBitBtn_ = nullptr;
};

}  // namespace gst
