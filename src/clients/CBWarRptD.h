#pragma once
// TWarrantyDiagForm: the registration report dialog. The user chooses the period of finish
// dates (by default today - 15 to today + 15), all clients or one, and all, open or closed
// registrations, then previews or prints the report (CBWarRpt.h).
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace clients {

class TWarrantyReportForm;

class TWarrantyDiagForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TWarrantyDiagForm(QWidget* owner);
  ~TWarrantyDiagForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  int iPrntIdx = 0;  // printer index; 0: the default printer

  // The report as the choices now on screen set it up.
  void setUpReport(TWarrantyReportForm& report) const;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void codeChanged();
  void selectedChanged();
  void previewClicked();
  void printClicked();

  data::Connection conn_;
  data::Query ClientsQu_{conn_};
  ui::QuerySource* clientSource_ = nullptr;
  bool following_ = false;
  ui::DatePicker* DateFromPicker_ = nullptr;
  ui::DatePicker* DateToPicker_ = nullptr;
  QCheckBox* SelCustCheckBox_ = nullptr;
  QGroupBox* ClientGroup_ = nullptr;
  QLineEdit* CodeEdit_ = nullptr;
  QLabel* NameLabel_ = nullptr;
  ui::Navigator* ClientNavigator_ = nullptr;
  QRadioButton* AllRadio_ = nullptr;
  QRadioButton* OpenRadio_ = nullptr;
  QRadioButton* ClosedRadio_ = nullptr;
};

}  // namespace clients
