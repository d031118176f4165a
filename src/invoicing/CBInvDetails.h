#pragma once
// TCBInvoiceDetailsForm: the line window of the billing window. It adds a general or stock line
// to one invoice, or edits one of its lines: a stock item is found by code or bar code as the user
// types, or through a stock-item picker; the line is priced by LinePricing.h and saved with its
// stock counts, the header totals and the debtor row by InvoiceLineRules.h.
//
// Calling contract: set iCoyCode, sActType, sCliCode, bBilled; call setInvoiceLine(); ui::showModal
// it; destroy it. It closes with QDialog::Accepted after a save and QDialog::Rejected on 'Cancel '.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "data/connection.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/LinePricing.h"
#include "invoicing/StockLineFields.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace invoicing {

class TCBInvoiceDetailsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBInvoiceDetailsForm(QWidget* owner);

  int iCoyCode = 0;                    // set by the caller: the company
  QString sActType;                    // set by the caller: "ADD" or "ED"
  QString sCliCode;                    // set by the caller: the invoice's client
  QString sJobNo;                      // set by the caller: empty from the billing window
  bool bBilled = false;                // set by the caller: the invoice has payments
  bool bChanged = false;               // read by the caller: the quantity was typed in
  QDate today = QDate::currentDate();  // the day the debtor row is posted on; tests set it

  // The invoice the line belongs to and, for "ED", the record of the line edited.
  void setInvoiceLine(const QString& invoiceNo, uint32_t lineRecno);

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void wire();
  void clearFields();
  void showLine();

  void codeEdited();
  void lookUp();
  void showBreaks(bool on);
  void pickClicked();
  void quantityEdited();
  void unitPriceChanged(bool byQuantity);
  void discountEdited();
  void recalcCharge(bool byQuantity);
  void chargeChanged();
  void saveClicked();

  [[nodiscard]] bool adding() const { return sActType != u"ED"; }

  data::Connection conn_;
  QString invoiceNo_;
  uint32_t lineRecno_ = 0;
  LinePricing pricing_;
  bool breaksInUse_ = false;
  bool clothing_ = false;
  bool filling_ = false;  // the fields are being set from a stored line or an item
  bool stock_ = false;
  std::optional<LineItem> item_;
  std::optional<PriceBreaks> breaks_;

  QGroupBox* DetailsGroup_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QGroupBox* ContentGroup_ = nullptr;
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
  QPushButton* SaveBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
};

}  // namespace invoicing
