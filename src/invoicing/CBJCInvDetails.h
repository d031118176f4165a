#pragma once
// TCBJCInvoiceDetailsForm: the line window of a job invoice under job costing. It adds or edits
// one line on one of three pages: a general or stock line (found and priced as in the other line
// window, but with stock prices taken as they stand), an employee's time charged from the
// employee's dated rates, or a plant item's use charged at its rate. Every line stores the job
// and is saved with its stock counts, the header totals and the debtor row by
// InvoiceLineRules.h; the charges come from JobLineCharges.h and the employees and plant items
// from JobLineLookups.h.
//
// Calling contract: set iCoyCode, sActType, sDetType (editing), sCliCode, sJobNo, bBilled; call
// setInvoiceLine(); ui::showModal it; destroy it. It closes with QDialog::Accepted after a save
// and QDialog::Rejected on 'Cancel'.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/connection.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/JobLineCharges.h"
#include "invoicing/JobLineLookups.h"
#include "invoicing/LinePricing.h"
#include "invoicing/StockLineFields.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class PageControl;
}

namespace invoicing {

class TCBJCInvoiceDetailsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBJCInvoiceDetailsForm(QWidget* owner);

  int iCoyCode = 0;                    // set by the caller: the company
  QString sActType;                    // set by the caller: "ADD" or "ED"
  QString sDetType;                    // set by the caller when editing: "GEN", "EMP" or "PLT"
  QString sCliCode;                    // set by the caller: the invoice's client
  QString sJobNo;                      // set by the caller: the invoice's job, stored on each line
  bool bBilled = false;                // set by the caller: only the description may change
  QDate today = QDate::currentDate();  // the day rates are read for; tests set it

  // The invoice the line belongs to and, for "ED", the record of the line edited.
  void setInvoiceLine(const QString& invoiceNo, uint32_t lineRecno);

  enum Page { kGeneralPage = 0, kLabourPage = 1, kPlantPage = 2 };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void buildGeneralPage(QWidget* page);
  void buildLabourPage(QWidget* page);
  void buildPlantPage(QWidget* page);
  void wire();
  void clearFields();
  void showLine();
  void setMoney(QLineEdit* e, double v);

  // the general and stock page
  void codeEdited();
  void lookUpItem();
  void showBreaks(bool on);
  void pickItem();
  void quantityEdited();
  void unitPriceEdited();
  void discountEdited();
  void recalcCharge();
  void chargeChanged();

  // the labour page
  void employeeEdited(bool leaving);
  void pickEmployee();
  void labourEdited(QLineEdit* changed);
  // the plant page
  void plantEdited(bool leaving);
  void pickPlant();
  void plantUnitsEdited();
  void plantDiscountEdited();

  [[nodiscard]] bool movingToAField() const;
  void saveClicked();
  bool readSaved(LineValues& v);

  [[nodiscard]] bool adding() const { return sActType != u"ED"; }
  [[nodiscard]] TimeKind timeKind() const;

  data::Connection conn_;
  QString invoiceNo_;
  uint32_t lineRecno_ = 0;
  LinePricing pricing_;
  double perHour_ = 0;
  bool breaksInUse_ = false;
  bool filling_ = false;  // the fields are being set from a stored line or an item
  bool stock_ = false;
  std::optional<LineItem> item_;
  std::optional<PriceBreaks> breaks_;
  std::optional<JobEmployee> employee_;
  std::vector<EmpRate> rates_;
  std::optional<double> hourlyRate_;  // worked out by a labour recalculation in this window
  std::optional<JobPlantItem> plant_;
  Qt::FocusReason codeLeftFor_ = Qt::OtherFocusReason;  // how a code field was last left
  std::optional<double> plantRate_;  // the rate of a plant charge worked out in this window
  QString plantType_;                // an edited plant line's unit, kept when its item is gone

  QGroupBox* DetailsGroup_ = nullptr;
  ui::PageControl* PageControl1_ = nullptr;
  // general and stock
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* StockCodeEdit_ = nullptr;
  QPushButton* MatListBtn_ = nullptr;
  QLabel* MessageLabel_ = nullptr;
  QLineEdit* UnitPriceEdit_ = nullptr;
  QLineEdit* DiscountEdit_ = nullptr;
  QLineEdit* UnitsEdit_ = nullptr;
  QLineEdit* QtyEdit_ = nullptr;
  QLineEdit* ChargeEdit_ = nullptr;
  QLabel* GSTLabel_ = nullptr;
  QLineEdit* GSTEdit_ = nullptr;
  PriceBoxes prices_;
  QCheckBox* BackOrderCheck_ = nullptr;
  // labour
  QLineEdit* EmpCodeEdit_ = nullptr;
  QPushButton* EmpListBtn_ = nullptr;
  QLabel* EmpNameLabel_ = nullptr;
  QLineEdit* HoursEdit_ = nullptr;
  QGroupBox* RateGroup_ = nullptr;
  QRadioButton* NormalRadio_ = nullptr;
  QRadioButton* OverRadio_ = nullptr;
  QRadioButton* DoubleRadio_ = nullptr;
  QLineEdit* EmpDescEdit_ = nullptr;
  QLineEdit* EmpDiscEdit_ = nullptr;
  QLineEdit* EmpChargeEdit_ = nullptr;
  QLabel* EmpTaxLabel_ = nullptr;
  QLineEdit* EmpTaxEdit_ = nullptr;
  // plant
  QLineEdit* PlantCodeEdit_ = nullptr;
  QPushButton* PlantListBtn_ = nullptr;
  QLabel* PlantNameLabel_ = nullptr;
  QLineEdit* PlantDescEdit_ = nullptr;
  QLineEdit* PlantUnitsEdit_ = nullptr;
  QLineEdit* PlantDiscEdit_ = nullptr;
  QLineEdit* PlantChargeEdit_ = nullptr;
  QLabel* PlantTaxLabel_ = nullptr;
  QLineEdit* PlantTaxEdit_ = nullptr;

  QPushButton* SaveBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
};

}  // namespace invoicing
