#pragma once
// TBillInvoicePaymentForm: the billing window's "Pay": a receipt against the invoice on screen,
// on the billing window's connection (InvoicePayment.h).
//
// Calling contract: make it with the billing window's connection, set iCoyCode, sInvoiceNo and
// sClientCode, ui::showModal it, then show the invoice again.

#include "invoicing/InvoicePayment.h"

namespace invoicing {

class TBillInvoicePaymentForm : public InvoicePaymentForm {
  Q_OBJECT

 public:
  TBillInvoicePaymentForm(QWidget* owner, data::Connection& conn);

 protected:
  // The company's invoice of that number for its description and zero rating, the debtor row for
  // the job.
  PaidInvoice paidInvoice() override;
};

}  // namespace invoicing
