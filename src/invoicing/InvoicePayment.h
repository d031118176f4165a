#pragma once
// InvoicePaymentForm: what the two payment-of-one-invoice dialogs share, their layout, checks and
// posting. A dialog proposes the invoice's amount due and the GST in it; the tax follows the
// amount as it is changed (debtors/ReceiptTax.h: the GST still due in proportion), and a tax
// typed over is kept until the amount changes again. It remembers the last
// income account in `LastAcct.ini` of the data folder ([CBInvPay] Account), and posts the receipt
// through debtors::postReceipt. It has no connection of its own: it works on its caller's.
// TBillInvoicePaymentForm (CBQInvPay.h) and TInvoicePaymentForm (CBInvPay.h) say where the invoice
// comes from.
//
// A failed save writes nothing, says so and keeps the dialog open; a saved one sets bUpdated and
// closes with QDialog::Accepted.

#include <QDate>
#include <QString>
#include <optional>

#include "debtors/ReceiptTax.h"
#include "ui/window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Connection;
}

namespace ui {
class DatePicker;
}

namespace invoicing {

class InvoicePaymentForm : public ui::Window {
  Q_OBJECT

 public:
  ~InvoicePaymentForm() override;

  int iCoyCode = 0;                    // set by the caller: the company
  QString sInvoiceNo;                  // set by the caller: the invoice number
  QString sClientCode;                 // set by the caller: the invoice's client
  bool bUpdated = false;               // a receipt was saved
  QDate today = QDate::currentDate();  // the date proposed; tests set it

 protected:
  // The invoice as the dialog pays it.
  struct PaidInvoice {
    QString cliCode;
    QString invoiceNo;
    QString desc;
    bool zeroRated = false;
    bool jobTest = false;  // the invoice names a job: look it up
    QString jobNo;
    QString clientCoy;  // the job's client
  };

  // `conn` (borrowed) is the caller's, connected; it must outlive the dialog. `save` and `cancel`
  // are the dialog's button captions.
  InvoicePaymentForm(QWidget* owner, data::Connection& conn, const QString& save,
                     const QString& cancel);

  // Where the invoice comes from.
  virtual PaidInvoice paidInvoice() = 0;

  void onActivate() override;
  [[nodiscard]] data::Connection& connection() { return conn_; }

 private:
  void buildLayout(const QString& save, const QString& cancel);
  void lookUpAccount();
  void acctListClicked();
  void saveClicked();
  // The tax proposed for `amount` of this invoice.
  [[nodiscard]] double taxFor(double amount) const;

  data::Connection& conn_;
  PaidInvoice invoice_;
  bool registered_ = false;
  double rate_ = 0;
  std::optional<debtors::InvoiceStillDue> stillDue_;  // none: no debtor row by the invoice key
  bool valid_ = false;                                // the account was found
  QString linkCode_;                                  // the account's
  bool jobReceipt_ = false;
  QString jobNo_;

  QLineEdit* AcctEdit_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  QLineEdit* AmtDueEdit_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  ui::DatePicker* PayDatePicker_ = nullptr;
  QComboBox* PayMethodBox_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QLabel* JobLabel_ = nullptr;
  QPushButton* SaveBtn_ = nullptr;
};

}  // namespace invoicing
