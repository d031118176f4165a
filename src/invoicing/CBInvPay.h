#pragma once
// TInvoicePaymentForm: the invoice list's "Quick Pay": a receipt against the invoice chosen in the
// list's unpaid view, on the list's connection (InvoicePayment.h).
//
// Calling contract: make it with the list's connection, set iCoyCode, sInvoiceNo and sClientCode,
// hand it the chosen row with setListRow(), ui::showModal it, then read the list again.

#include "invoicing/InvoicePayment.h"

namespace invoicing {

class TInvoicePaymentForm : public InvoicePaymentForm {
  Q_OBJECT

 public:
  TInvoicePaymentForm(QWidget* owner, data::Connection& conn);

  // The invoice header's fields of the list's current row.
  struct ListRow {
    QString cliCode{};    // CLICODE
    QString invoiceNo{};  // INVOICENO
    QString desc{};       // DESC
    QString jobCoy{};     // CLIJOBCOY: the invoice is for a job when set
    QString jobNo{};      // CLIJOBNO
    QString clientCoy{};  // CLIENTCOY
    bool zeroRated = false;
  };
  void setListRow(const ListRow& row) { row_ = row; }

 protected:
  PaidInvoice paidInvoice() override;

 private:
  ListRow row_;
};

}  // namespace invoicing
