/*
 * Supplies the payment window with the facts of the invoice being paid, read from its CBINVOICE
 * header and then from its DEBTORS row.
 */
#include "invoicing/CBQInvPay.h"

#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "data/query.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Debtors.h"
#include "invoicing/InvoiceKeys.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;
namespace Debtors = data::tables::Debtors;

TBillInvoicePaymentForm::TBillInvoicePaymentForm(QWidget* owner, data::Connection& conn)
    : InvoicePaymentForm(owner, conn, QStringLiteral("Save "), QStringLiteral("Cancel")) {}

// Either read may find nothing: the fields it would have filled then keep their PaidInvoice
// defaults, and the caller gets no error. If several rows match, the one with the lowest RECNO is
// used.
InvoicePaymentForm::PaidInvoice TBillInvoicePaymentForm::paidInvoice() {
  PaidInvoice p;
  p.cliCode = sClientCode.trimmed();
  p.invoiceNo = sInvoiceNo.trimmed();
  data::Query header(connection());
  header.setSql({QStringLiteral("SELECT DESC, ZERORATED FROM CBINVOICE"),
                 QStringLiteral("WHERE COYCODE = :sCoyCode AND INVOICENO = :sInvoiceNo"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  header.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  header.setString(QStringLiteral("sInvoiceNo"), p.invoiceNo);
  header.open();
  if (!header.isEmpty()) {
    p.desc = header.asString(CBInvoice::DESC).trimmed();
    p.zeroRated = header.asInteger(CBInvoice::ZERORATED) == 1;
  }
  const auto number = invoiceNumber(p.invoiceNo);
  // DEBTORS is searched by an integer INVOICENO, whereas CBINVOICE is matched on text, so an
  // invoice number that gives no integer returns here with the header's details only.
  if (!number) return p;
  data::Query debtor(connection());
  debtor.setSql({QStringLiteral("SELECT CLIJOBNO, CLIENTCOY FROM DEBTORS"),
                 QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND INVOICENO = :iInvoiceNo"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  debtor.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(p.cliCode, iCoyCode));
  debtor.setInteger(QStringLiteral("iInvoiceNo"), *number);
  debtor.open();
  if (!debtor.isEmpty()) {
    p.jobNo = debtor.asString(Debtors::CLIJOBNO).trimmed();
    // Stays unset when the debtor row has a blank job number, even though clientCoy is still
    // filled from that row.
    p.jobTest = !p.jobNo.isEmpty();
    p.clientCoy = debtor.asString(Debtors::CLIENTCOY).trimmed();
  }
  return p;
}

}  // namespace invoicing
