#pragma once
// The rules of client quotes: the quote headers (`CBQuotes`) and lines (`QuoteDet`), their number
// and key, a line's amounts and the quote's total, and deleting a line or a whole quote. Rules
// show no messages: refusals come back as values, and a table fault (a row another user holds, a
// damaged file) throws data::Error after the save rolled back, so nothing of it is written.
//
//  (1) A quote's number is "QUO-" + a number taken from the company's invoice counter
//      (`LASTINV`, invoicing::takeInvoiceNumber): written at once, in a save of its own, and never
//      given back, so a number is either a quote's or an invoice's.
//  (2) The key `CLIQUOTECO` (= `QUOCLICOY` of the lines) is number + "-" + client code + "-" +
//      company code. Cut to the field's 25 characters it would no longer find the lines, so a new
//      quote whose key is longer is refused.
//  (3) A new number is refused while the older quote system's `TQQuotes` (when its file is in the
//      data folder) holds it, exactly, for the company. `CBQuotes` itself is not searched.
//  (4) A line stores its amounts as an invoice line does (invoicing::LinePricing::stored), so a
//      quote cloned into an invoice keeps its prices; `LINEDISC` is the discount.
//  (5) `QUAMOUNT` is the sum of the lines' GST-inclusive amounts (LinePricing::grossAmount),
//      kept by steps from the stored rows in the line's own save: a new quote 0, a saved line adds
//      the change of its amount, a deleted line takes its amount off, whatever the signs.
//  (6) A new line's number is the number of the quote's last line in stored order + 1, or the
//      number the caller proposes when that is higher (the line editor counts its attempts, so an
//      attempt that failed leaves a gap). Numbers key the line texts.
//  (7) Every save is one data::Transaction. Line texts (`QuoteTxt` + company) and the retained
//      comment (`InvComments.ini`) leave their files after the commit; a file that could not be
//      written is named in `fileError`, and the tables stay as saved.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace orders {

// "QUO-" + `number` (1).
[[nodiscard]] QString quoteNumberText(qint64 number);
// (2), not cut to the field.
[[nodiscard]] QString quoteKey(const QString& quoteNo, const QString& cliCode, int coyCode);

// Takes the company's next number (1) as the quote number; none when the company row is gone.
[[nodiscard]] std::optional<QString> takeQuoteNumber(data::Connection& conn, int coyCode);

// (3)
[[nodiscard]] bool duplicateQuoteNumber(data::Connection& conn, int coyCode,
                                        const QString& quoteNo);

enum class QuoteRefusal {
  kNone,
  kNoQuote,     // the header is gone, or not one of the company's; an add without number or client
  kDuplicate,   // (3)
  kKeyTooLong,  // (2)
  kNoLine,      // the line is gone, or not one of the quote's
  kNoCharge,    // a line without a charge
};

// A header as the quote window saves it.
struct QuoteHeader {
  uint32_t recno = 0;  // the header edited; 0 adds one
  int coyCode = 0;
  QString quoteNo;    // adding: the number taken
  QString cliCode;    // adding: the client
  QString clientCoy;  // adding: the client's `CLIENTCOY`
  QString orderNo;    // `JOBNO`
  QString desc;       // `QUDESC`
  QDate validTo;      // `CURRTO`
  QDate quoteDate;    // `QUDATE`
};

struct QuoteHeaderOutcome {
  QuoteRefusal refusal = QuoteRefusal::kNone;
  uint32_t recno = 0;  // the header's row
  QString key;         // kKeyTooLong: the key that does not fit
};

// Adds a header (number, client, key, company, `QUAMOUNT` 0) or changes the shown one; both
// write the order number, description and dates.
[[nodiscard]] QuoteHeaderOutcome saveQuoteHeader(data::Connection& conn, const QuoteHeader& h);

// The number of the quote's last line in stored order (6); 0 when it has none.
[[nodiscard]] qint64 lastQuoteLine(data::Connection& conn, int coyCode, const QString& cliCode,
                                   const QString& quoteNo);

// A line as the line editor saves it.
struct QuoteLineValues {
  int coyCode = 0;
  QString cliCode;
  QString quoteNo;
  uint32_t lineRecno = 0;  // the line edited; 0 adds one
  qint64 proposedLineNo = 0;
  QString desc;
  QString stockNo;         // as typed; empty for a line that is not a stock item
  bool stockLine = false;  // the code named a stock item
  QString unitOfMeasure;
  double quantity = 0;
  double unitPrice = 0;  // as shown
  double discount = 0;
  double charge = 0;  // as shown: a stock item's includes GST
  double gst = 0;     // the tax field
};

struct QuoteLineOutcome {
  QuoteRefusal refusal = QuoteRefusal::kNone;
  uint32_t recno = 0;  // the line's row
  qint64 lineNo = 0;   // its `QUOLINENUM`
  double total = 0;    // `QUAMOUNT` afterwards
};

[[nodiscard]] QuoteLineOutcome saveQuoteLine(data::Connection& conn, const QuoteLineValues& v);

struct QuoteDeleteOutcome {
  QuoteRefusal refusal = QuoteRefusal::kNone;
  double total = 0;   // `QUAMOUNT` after a line went
  QString fileError;  // (7)
};

// Deletes the line at `lineRecno` of the quote, with its amount (5) and its text (7).
[[nodiscard]] QuoteDeleteOutcome deleteQuoteLine(data::Connection& conn, int coyCode,
                                                 const QString& cliCode, const QString& quoteNo,
                                                 uint32_t lineRecno);

// Deletes every line of the quote and its header, then the lines' texts and the quote's retained
// comment (7).
[[nodiscard]] QuoteDeleteOutcome deleteQuote(data::Connection& conn, int coyCode,
                                             const QString& cliCode, const QString& quoteNo);

// Stores `address` as the e-mail address (`EMAILID`) of the client's address row (`Cliwip`, by
// its key `clientCoy`); false, writing nothing, when there is no such row or the address does not
// fit the field whole.
bool storeQuoteClientEmail(data::Connection& conn, const QString& clientCoy,
                           const QString& address);

}  // namespace orders
