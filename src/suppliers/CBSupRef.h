#pragma once
// TSuppRefundForm: refunds from suppliers against their invoices, supplier by supplier. A refund
// is a payments-journal row with its cash-journal line, posted, corrected and deleted by the
// receipt posting (debtors/ReceiptPosting.h) as a supplier refund.
//
// Calling contract: set iCoyCode, ui::showModal it. Nothing is read back; the caller reads the
// refunds again.

#include <QString>
#include <cstdint>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace suppliers {

class TSuppRefundForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TSuppRefundForm(QWidget* owner);
  ~TSuppRefundForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void openSuppliers();
  void showSupplier();
  void openRefunds(uint32_t recno = 0);
  bool locateSupplier(const QString& code);
  void invoiceChanged();
  void accountChanged();
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void searchClicked();
  void supplierListClicked();
  void invoiceListClicked();
  void accountListClicked();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query SuppliersQu_{conn_};         // the company's suppliers
  data::Query RefundsQu_{conn_};           // the refunds of the supplier shown
  ui::QuerySource* suppSource_ = nullptr;  // children of this window
  ui::QuerySource* refundSource_ = nullptr;
  ui::RecordButtons* buttons_ = nullptr;

  bool tablesOpen_ = false;
  bool registered_ = false;  // the company is registered for GST
  double rate_ = 0.0;
  QString busName_;
  QString suppCode_;  // the supplier shown
  QString suppCoy_;
  bool suppRegistered_ = false;
  bool invoiceValid_ = false;
  bool accountValid_ = false;

  QLabel* SuppLabel_ = nullptr;
  ui::Navigator* SuppNavigator_ = nullptr;
  QLineEdit* SearchEdit_ = nullptr;
  QPushButton* SearchBitBtn_ = nullptr;
  QPushButton* SuppListBtn_ = nullptr;
  QLineEdit* InvoiceEdit_ = nullptr;
  QPushButton* InvListBtn_ = nullptr;
  QLabel* InvoiceLabel_ = nullptr;
  QLineEdit* AcctEdit_ = nullptr;
  QPushButton* AcctListBtn_ = nullptr;
  QLabel* AcctLabel_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QComboBox* PayMethodBox_ = nullptr;
  ui::BandedGrid* RefundGrid_ = nullptr;
  ui::Navigator* RefundNavigator_ = nullptr;
};

}  // namespace suppliers
