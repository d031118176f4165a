#pragma once
// TChequeRptDiaForm: the cheque report dialog. It previews or prints the listing of the
// company's payments (TChequeReportForm) for a period, one supplier or one payment, or prints one
// payment onto cheque stationery (TChequePrintForm) when a single payment is chosen without
// details. Its choices return to their defaults each time a preview from it closes.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QPointer>
#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace report {
class Layout;
class PreviewWindow;
}  // namespace report
namespace ui {
class DatePicker;
}

namespace banking {

class TChequeRptDiaForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TChequeRptDiaForm(QWidget* owner);
  ~TChequeRptDiaForm() override;

  int iCoyCode = 0;  // set by the caller

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void fromDateClicked();
  void singleChequeClicked();
  void supplierClicked();
  void chequeNoChanged();
  void suppCodeChanged();
  void pickCheque();
  void pickSupplier();
  void run(bool print);
  // The number of the company's first payment, as a plain number; empty when it has none.
  [[nodiscard]] QString firstChequeNumber();

  data::Connection conn_;
  bool bHasCheques = false;
  bool bSingleCheque = false;
  bool bForSupplier = false;
  bool fillingFromCheque_ = false;  // the supplier code follows a payment chosen
  QString busName_;
  QPointer<report::PreviewWindow> preview_;

  QCheckBox* DetailsChk_ = nullptr;
  QCheckBox* SupplierChk_ = nullptr;
  QWidget* SupplierPanel_ = nullptr;
  QLineEdit* SuppCodeEdit_ = nullptr;
  QPushButton* SuppBtn_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  QCheckBox* SingleChk_ = nullptr;
  QWidget* ChequePanel_ = nullptr;
  QLineEdit* ChequeNoEdit_ = nullptr;
  QPushButton* ChequeBtn_ = nullptr;
  QLabel* ChequeDescLabel_ = nullptr;
  QWidget* DatePanel_ = nullptr;
  QCheckBox* FromDateChk_ = nullptr;
  QLabel* FromLabel_ = nullptr;
  ui::DatePicker* FromDatePicker_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* PreviewBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace banking
