#pragma once
// TCBQuoteDetailsForm: the quote line editor. It adds a line to the quote shown in the quote
// window, or edits one of its lines: a stock item is found by code or bar code as the user types,
// or through a stock-item picker, and priced as an invoice line is (invoicing/LinePricing.h),
// quantity price breaks included; the line is saved with the quote's total by QuoteRules.h.
//
// Calling contract: set iCoyCode, sActType, sCliCode, bAddTax and bPriceBreaks; call
// setQuoteLine(); ui::showModal it; destroy it. It closes with QDialog::Accepted after a save and
// QDialog::Rejected on "Cancel", having written nothing.
//
// Editing fills the fields from the stored line and recalculates nothing; only what the user
// changes afterwards does. A line's unit price is shown as the invoice line window shows it, so a
// line saved again unchanged keeps its stored amounts.

#include <QString>
#include <cstdint>
#include <optional>

#include "data/connection.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/LinePricing.h"
#include "invoicing/StockLineFields.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orders {

class TCBQuoteDetailsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBQuoteDetailsForm(QWidget* owner);

  int iCoyCode = 0;           // set by the caller: the company
  QString sActType;           // set by the caller: "ADD" or "ED"
  QString sCliCode;           // set by the caller: the quote's client
  bool bAddTax = false;       // set by the caller: stock prices exclude tax (`USETABLE1`)
  bool bPriceBreaks = false;  // set by the caller: the price-break table is in use

  // The quote the line belongs to and, for "ED", the record of the line edited.
  void setQuoteLine(const QString& quoteNo, uint32_t lineRecno);

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void wire();
  void clearFields();
  void showLine();

  void codeChanged();
  void lookUp();
  void pickClicked();
  void quantityChanged();
  void unitPriceChanged();
  void discountChanged();
  // The charge of the units at the unit price shown, less the discount; `told`: a missing unit
  // price is told.
  void recalcCharge(bool told);
  void chargeChanged();
  void saveClicked();

  [[nodiscard]] bool adding() const { return sActType != u"ED"; }

  data::Connection conn_;
  QString quoteNo_;
  uint32_t lineRecno_ = 0;
  qint64 lineNo_ = 0;  // the number the last save attempt used
  invoicing::LinePricing pricing_;
  bool filling_ = false;  // the fields are being set, not typed
  bool stock_ = false;
  std::optional<invoicing::LineItem> item_;
  std::optional<invoicing::PriceBreaks> breaks_;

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
  invoicing::PriceBoxes prices_;
  QPushButton* SaveBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
};

}  // namespace orders
