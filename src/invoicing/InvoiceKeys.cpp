/*
 * Builds the text keys that tie an invoice's header, lines and contact together, trimming the
 * codes so that padded input gives the same key, and opens a header by that key.
 */
#include "invoicing/InvoiceKeys.h"

#include "common/link_key.h"
#include "common/number_text.h"
#include "data/query.h"

namespace invoicing {

QString invoiceLinkKey(QStringView invoiceNo, QStringView cliCode, int coyCode) {
  const QString coy = common::coyText(coyCode);
  return common::joinKey({invoiceNo.trimmed(), cliCode.trimmed(), coy});
}

QString jobInvoiceKey(QStringView jobNo, int coyCode) {
  const QString coy = common::coyText(coyCode);
  return common::joinKey({jobNo.trimmed(), coy});
}

QString invoiceContactKey(QStringView invoiceNo, QStringView cliCode) {
  return common::joinKey({invoiceNo.trimmed(), cliCode.trimmed()});
}

// The digit check turns away signs, separators and decimal points before the text is read, so "-5"
// and "12.0" give none; "0" falls at the last test.
std::optional<qint64> invoiceNumber(QStringView invoiceNo) {
  const QStringView text = invoiceNo.trimmed();
  for (const QChar ch : text)
    if (ch < u'0' || ch > u'9') return std::nullopt;
  const auto n = common::readWholeNumber(text);
  if (!n || *n <= 0) return std::nullopt;
  return n;
}

void openInvoiceHeader(data::Query& q, int coyCode, const QString& cliCode,
                       const QString& invoiceNo, bool live) {
  // Writers pass `live` as true, since the row is to be edited.
  q.setLive(live);
  q.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE INVCLICOY = :sInvCliCoy"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sInvCliCoy"), invoiceLinkKey(invoiceNo, cliCode, coyCode));
  q.open();
}

}  // namespace invoicing
