/*
 * Supplies the shared payment window with the invoice held in row_, so setListRow must run first.
 */
#include "invoicing/CBInvPay.h"

namespace invoicing {

TInvoicePaymentForm::TInvoicePaymentForm(QWidget* owner, data::Connection& conn)
    : InvoicePaymentForm(owner, conn, QStringLiteral("Save"), QStringLiteral("Cancel ")) {}

InvoicePaymentForm::PaidInvoice TInvoicePaymentForm::paidInvoice() {
  PaidInvoice p;
  p.cliCode = row_.cliCode.trimmed();
  p.invoiceNo = row_.invoiceNo.trimmed();
  p.desc = row_.desc.trimmed();
  p.zeroRated = row_.zeroRated;
  // A field of blanks counts as no job.
  p.jobTest = !row_.jobCoy.trimmed().isEmpty();
  p.jobNo = row_.jobNo.trimmed();
  p.clientCoy = row_.clientCoy.trimmed();
  return p;
}

}  // namespace invoicing
