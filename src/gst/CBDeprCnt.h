#pragma once
// TDepreciation_Control_Form: the company's depreciation control record (its asset year, current
// year and capital ledger accounts), and the year's asset work: loading the capital purchases of
// the current year into the register and running the year's depreciation. The journals hub opens
// it with iCoyCode set; there is no result. Everything is written by the rules of AssetRules.h.

#include <QString>

#include "data/connection.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class SpinEdit;
}

namespace gst {

class TDepreciation_Control_Form : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TDepreciation_Control_Form(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void accountChanged(bool purchase);
  void pickAccount(bool purchase);
  void firstMonthChanged();
  void loadAssets();
  void runSchedule();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayAdd() override { return !bHasRow_; }
  bool mayEdit() override {
    bValid_ = true;  // the stored accounts were found when saved
    return bHasRow_;
  }
  bool saveRecord(bool adding) override;
  bool entryValid() const override { return bValid_; }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  ui::RecordButtons* buttons_ = nullptr;
  QString busName_;
  bool bHasRow_ = false;
  bool bValid_ = false;

  QGroupBox* YearBox_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  ui::SpinEdit* FirstDay_ = nullptr;
  ui::SpinEdit* FirstMonth_ = nullptr;
  ui::SpinEdit* LastDay_ = nullptr;
  ui::SpinEdit* LastMonth_ = nullptr;
  QComboBox* YearCombo_ = nullptr;
  QLineEdit* PurchaseEdit_ = nullptr;
  QLabel* PurchaseLabel_ = nullptr;
  QLineEdit* SaleEdit_ = nullptr;
  QLabel* SaleLabel_ = nullptr;
  QPushButton* LoadBitBtn_ = nullptr;
  QPushButton* RunBitBtn_ = nullptr;
  QPushButton* MaintainBitBtn_ = nullptr;
  QPushButton* ReportsBitBtn_ = nullptr;
};

}  // namespace gst
