#pragma once
// TSuppRptDiaForm: the accounts-payable report dialog. Chooses all suppliers or one, the charges'
// status, an optional start and an end date of their due dates and detail or summary, then
// prints or previews the all-suppliers or the one-supplier layout.
//
// Calling contract: set iCoyCode, ui::showModal it. Nothing is read back.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "suppliers/PayablesSelection.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace suppliers {

class TSuppRptDiaForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TSuppRptDiaForm(QWidget* owner);
  ~TSuppRptDiaForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void setDefaults();
  void showSupplierPanel();
  void codeChanged();
  void pickerClicked();
  void run(bool preview);
  [[nodiscard]] PayablesChoice choice() const;

  data::Connection conn_;
  data::Query SuppliersQu_{conn_};
  ui::QuerySource* suppSource_ = nullptr;  // a child of this window
  bool connected_ = false;

  QRadioButton* status_[3] = {};
  QRadioButton* content_[2] = {};
  QCheckBox* FromChkBox_ = nullptr;
  QLabel* FromLabel_ = nullptr;
  ui::DatePicker* FromDatePicker_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
  QCheckBox* CheckBox1_ = nullptr;
  QWidget* SuppPanel_ = nullptr;
  QLineEdit* SuppCodeEdit_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  QPushButton* SuppListBtn_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
};

}  // namespace suppliers
