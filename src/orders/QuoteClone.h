#pragma once
// Cloning a quote into the invoice of the same number: the invoice header (`CBInvoice`), one line
// (`InvDetail`) per quote line, the stock the lines sell, and the posting of the new invoice, as
// the billing window posts one. The rule shows no messages; refusals come back as values and a
// table fault throws data::Error after the save rolled back.
//
//  (1) The invoice number is the quote number's text after its first "-" ("QUO-2209": "2209").
//      A number the company already has an invoice of is refused, whoever made that invoice.
//  (2) The clone is one data::Transaction: header, lines, stock and posting are written whole or
//      not at all. The quote, its lines, texts and comment and the invoice counter are not touched.
//  (3) The header's totals are its lines', as every invoice's are: `INVAMOUNT` the sum of their
//      GST-inclusive amounts (the quote's `QUAMOUNT`), `INVGST` the sum of their `LINEGST`. The
//      GST content of the total, which the quote window shows, can differ from that by a cent.
//  (4) Lines keep their `QUOLINENUM` and amounts; a stock line takes its stock as a saved invoice
//      line takes it (invoicing::takeLineStock: the item found by code, else bar code; a
//      package's components by their `ITEMSTKD` units), so deleting the invoice gives it back.
//  (5) The posting (invoicing::postInvoice) makes the debtor row and moves the client's ledger.
//  (6) With `transferText`, the quote's line texts go to the invoice's line texts after the
//      commit; a file that could not be written is named in `fileError` and the tables stay.

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace orders {

// (1): empty when the quote number holds no "-".
[[nodiscard]] QString clonedInvoiceNumber(const QString& quoteNo);

// True when company `coyCode` has an invoice numbered `invoiceNo` (1).
[[nodiscard]] bool invoiceExists(data::Connection& conn, int coyCode, const QString& invoiceNo);

struct CloneValues {
  int coyCode = 0;
  QString quoteNo;  // "QUO-" + number
  QString cliCode;  // the quote's client
  QString desc;     // "Description :"
  QDate billingDate;
  QDate dueDate;
  bool transferText = false;
};

enum class CloneRefusal {
  kNone,
  kNoQuote,    // the quote is gone
  kCloned,     // (1)
  kBadNumber,  // the number is not one an invoice or its debtor row can hold
};

struct CloneOutcome {
  CloneRefusal refusal = CloneRefusal::kNone;
  QString invoiceNo;
  int lines = 0;
  QString fileError;  // (6)
};

[[nodiscard]] CloneOutcome cloneQuote(data::Connection& conn, const CloneValues& v);

}  // namespace orders
