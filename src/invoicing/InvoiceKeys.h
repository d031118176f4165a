#pragma once
// Keys of the client invoice tables, which every writer and reader of an invoice keeps. For
// invoice number N of client C of company c (codes trimmed, the company as plain decimal text):
//  (1) the invoice link key is N-C-c: `INVCLICOY` of the header and its lines, `INVCLILNK` of its
//      debtor row, `INVCODECOY` of the client's notes on it.
//  (2) N is the decimal text of a number taken from `LASTINV`; the debtor row keeps it as a
//      number in `INVOICENO` and is found among the client's rows (`CLIENTCOY`) by it.
//  (3) a job invoice's `CLIJOBCOY` is the job's `JOBNO` + "-" + c; the debtor row carries the
//      job's `JOBNO` and `CLIJOBLINK`.
//  (4) the contact an invoice is addressed to (`CBInvCon`) is keyed `INVCLIENT` = N-C.

#include <QString>
#include <QStringView>
#include <optional>

namespace data {
class Query;
}

namespace invoicing {

// (1)
[[nodiscard]] QString invoiceLinkKey(QStringView invoiceNo, QStringView cliCode, int coyCode);
// (3)
[[nodiscard]] QString jobInvoiceKey(QStringView jobNo, int coyCode);
// (4)
[[nodiscard]] QString invoiceContactKey(QStringView invoiceNo, QStringView cliCode);
// The invoice number as a number (2); none when the text is not a whole number above 0.
[[nodiscard]] std::optional<qint64> invoiceNumber(QStringView invoiceNo);
// Opens `q` on the client's header of the invoice (1); the first when another program stored it
// twice.
void openInvoiceHeader(data::Query& q, int coyCode, const QString& cliCode,
                       const QString& invoiceNo, bool live);

}  // namespace invoicing
