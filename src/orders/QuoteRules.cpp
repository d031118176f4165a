/*
 * Stores quotes as one header row and its line rows, joined by a text key that each routine
 * rebuilds from number, client and company. A change to a quote's lines finds the header by that
 * key, reads or writes the line rows, and commits header and lines together. Line saves and single
 * deletes move the header's total by the difference in the line's amount instead of summing the
 * lines again. A refusal found inside a transaction returns before the commit. Line texts live in
 * files outside the transaction, so the deletes erase them last and report a failure without
 * undoing the rows.
 */
#include "orders/QuoteRules.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/folder_file.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBQuotes.h"
#include "data/tables/Cliwip.h"
#include "data/tables/QuoteDet.h"
#include "data/transaction.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceTexts.h"
#include "invoicing/LinePricing.h"

namespace orders {

namespace CBQuotes = data::tables::CBQuotes;
namespace QuoteDet = data::tables::QuoteDet;

namespace {

using common::roundCents;

// The company's header `key`; the live query stays on it.
bool openHeader(data::Query& q, int coyCode, const QString& key) {
  // Live, because setTotal and deleteQuote later edit or remove the header through this same
  // query.
  q.setLive(true);
  // Should two headers share a key, the one with the lowest record number is taken each time, so
  // successive total changes land on the same row.
  q.setSql({QStringLiteral("SELECT * FROM CBQUOTES WHERE CLIQUOTECO = :sKey"),
            QStringLiteral("AND COYCODE = :iCoyCode ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sKey"), key);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return !q.isEmpty();
}

// Opens the quote's lines in record order, so last() reaches the line stored last, and live, so a
// new line can be appended through the same query. No company filter is needed because the key
// ends in the company code.
void openLines(data::Query& q, const QString& key) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM QUOTEDET WHERE QUOCLICOY = :sKey ORDER BY RECNO")});
  q.setString(QStringLiteral("sKey"), key);
  q.open();
}

// The line at `recno` when it is one of the quote `key`'s; the live query stays on it.
bool openLine(data::Query& q, uint32_t recno, const QString& key) {
  // Record 0 stands for "add a line" in the callers' values, so it is never looked up as a row.
  if (recno == 0) return false;
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM QUOTEDET WHERE RECNO = :iRecno")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
  // The record number alone could name another quote's line; comparing the stored key refuses
  // that. The empty test comes first so that no field is read without a row.
  return !q.isEmpty() && q.asString(QuoteDet::QUOCLICOY).trimmed() == key;
}

// A missing company row does not stop the save or delete: the pricing then falls back to its
// default settings.
invoicing::LinePricing pricingOf(data::Connection& conn, int coyCode) {
  const auto company = data::readCompany(conn, coyCode);
  return company ? invoicing::LinePricing(*company, false) : invoicing::LinePricing();
}

// (5) of a stored line.
double grossOf(const invoicing::LinePricing& pricing, const data::Query& line) {
  // Works from the stored amounts, not from what a window shows, so the figure taken out of the
  // total belongs to the row as it was saved.
  return pricing.grossAmount(line.asFloat(QuoteDet::LINEAMT), line.asFloat(QuoteDet::LINEGST));
}

double setTotal(data::Query& header, double change) {
  // The stored total is rounded before the change is added and the sum again after it, so
  // fractions of a cent do not build up over many saves. A total of 110.00 with a change of -55.00
  // gives 55.00.
  const double total = roundCents(roundCents(header.asFloat(CBQuotes::QUAMOUNT)) + change);
  auto row = data::editRow(header);
  row.set(CBQuotes::QUAMOUNT, total);
  row.post();
  return total;
}

}  // namespace

QString quoteNumberText(qint64 number) { return QStringLiteral("QUO-") + QString::number(number); }

// Trims both texts so padded field values and typed ones give the same key: " QUO-2209 ", "AB12"
// and company 1 give "QUO-2209-AB12-1". Header and lines must both be keyed through here or they
// lose each other.
QString quoteKey(const QString& quoteNo, const QString& cliCode, int coyCode) {
  return quoteNo.trimmed() + u'-' + cliCode.trimmed() + u'-' + QString::number(coyCode);
}

std::optional<QString> takeQuoteNumber(data::Connection& conn, int coyCode) {
  const auto number = invoicing::takeInvoiceNumber(conn, coyCode);
  if (!number) return std::nullopt;
  return quoteNumberText(*number);
}

bool duplicateQuoteNumber(data::Connection& conn, int coyCode, const QString& quoteNo) {
  // The older table is optional. Without its file there is nothing to clash with, and the query
  // below would have no table to read.
  if (!common::findFileCaseBlind(conn.folder(), QStringLiteral("TQQuotes.dbf"))) return false;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT QUOTENO FROM TQQUOTES WHERE COYCODE = :iCoyCode"),
            QStringLiteral("AND QUOTENO = :sQuoteNo LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sQuoteNo"), quoteNo.trimmed());
  q.open();
  return !q.isEmpty();
}

QuoteHeaderOutcome saveQuoteHeader(data::Connection& conn, const QuoteHeader& h) {
  const bool adding = h.recno == 0;
  const QString number = h.quoteNo.trimmed();
  const QString client = h.cliCode.trimmed();
  const QString key = quoteKey(number, client, h.coyCode);
  // These checks concern adding only, since an edit does not write number, client or key. They run
  // before the transaction starts, so a refusal here has nothing to undo.
  if (adding) {
    if (number.isEmpty() || client.isEmpty()) return {QuoteRefusal::kNoQuote, 0, {}};
    // "QUO-2209" with a 15-character client code and company 1 makes 8 + 1 + 15 + 1 + 1 = 26
    // characters, one more than the field holds, and is refused.
    if (key.size() > CBQuotes::CLIQUOTECO.width) return {QuoteRefusal::kKeyTooLong, 0, key};
    if (duplicateQuoteNumber(conn, h.coyCode, number)) return {QuoteRefusal::kDuplicate, 0, {}};
  }
  data::Transaction txn(conn);
  data::Query q(conn);
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBQUOTES WHERE RECNO = :iRecno")});
  // When adding, the record number is 0 and matches no row; the empty live result then serves only
  // to append through.
  q.setInteger(QStringLiteral("iRecno"), h.recno);
  q.open();
  // An edit needs the row to be there still, to belong to this company and to carry a quote
  // number.
  if (!adding && (q.isEmpty() || q.asInteger(CBQuotes::COYCODE) != h.coyCode ||
                  q.asString(CBQuotes::QUOTENO).trimmed().isEmpty()))
    return {QuoteRefusal::kNoQuote, 0, {}};
  auto row = adding ? data::appendRow(q) : data::editRow(q);
  // The identifying fields are written once, at the add. Changing number or client later would
  // change the key and cut the header off from its lines.
  if (adding) {
    row.set(CBQuotes::QUOTENO, number);
    row.set(CBQuotes::CLICODE, client);
    row.set(CBQuotes::CLIQUOTECO, key);
    row.set(CBQuotes::CLIENTCOY, h.clientCoy.trimmed());
    row.set(CBQuotes::COYCODE, h.coyCode);
    row.set(CBQuotes::QUAMOUNT, 0.0);
  }
  // Free texts are cut to their field, unlike the key, because nothing is looked up by them here.
  row.set(CBQuotes::QUDESC, h.desc.trimmed().left(CBQuotes::QUDESC.width));
  row.set(CBQuotes::JOBNO, h.orderNo.trimmed().left(CBQuotes::JOBNO.width));
  row.set(CBQuotes::CURRTO, h.validTo);
  row.set(CBQuotes::QUDATE, h.quoteDate);
  row.post();
  // Read after the post, when an appended row has its record number.
  const uint32_t recno = q.recno();
  txn.commit();
  return {QuoteRefusal::kNone, recno, {}};
}

qint64 lastQuoteLine(data::Connection& conn, int coyCode, const QString& cliCode,
                     const QString& quoteNo) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT QUOLINENUM FROM QUOTEDET WHERE QUOCLICOY = :sKey"),
            QStringLiteral("ORDER BY RECNO DESC LIMIT 1")});
  q.setString(QStringLiteral("sKey"), quoteKey(quoteNo, cliCode, coyCode));
  q.open();
  return q.isEmpty() ? 0 : q.asInteger(QuoteDet::QUOLINENUM);
}

QuoteLineOutcome saveQuoteLine(data::Connection& conn, const QuoteLineValues& v) {
  // Rounded first, so a charge of 0.004 counts as none, while a negative charge such as -5.00 is
  // accepted.
  if (roundCents(v.charge) == 0) return {QuoteRefusal::kNoCharge};
  const QString key = quoteKey(v.quoteNo, v.cliCode, v.coyCode);
  data::Transaction txn(conn, {CBQuotes::kTable, QuoteDet::kTable});
  data::Query header(conn);
  if (!openHeader(header, v.coyCode, key)) return {QuoteRefusal::kNoQuote};
  // One pricing serves both the old and the new amount, so their difference reflects the line and
  // not a change of settings in between.
  const invoicing::LinePricing pricing = pricingOf(conn, v.coyCode);

  const bool adding = v.lineRecno == 0;
  data::Query line(conn);
  QuoteLineOutcome out;
  // Stays 0 for a new line, so the whole amount of that line is added to the total.
  double oldGross = 0;
  if (adding) {
    openLines(line, key);
    qint64 last = 0;
    if (!line.isEmpty()) {
      line.last();
      last = line.asInteger(QuoteDet::QUOLINENUM);
    }
    // With a last line of 4, a proposal of 3 gives 5 and a proposal of 7 gives 7.
    out.lineNo = std::max(last + 1, v.proposedLineNo);  // (6)
  } else {
    if (!openLine(line, v.lineRecno, key)) return {QuoteRefusal::kNoLine};
    // Must be read before the row is edited below; after the post the row holds the new amounts
    // and the old share of the total is lost.
    oldGross = grossOf(pricing, line);
    out.lineNo = line.asInteger(QuoteDet::QUOLINENUM);
  }

  const invoicing::LinePricing::Stored stored =
      pricing.stored(v.stockLine, v.charge, v.gst, v.unitPrice);
  {
    auto row = adding ? data::appendRow(line) : data::editRow(line);
    if (adding) {
      row.set(QuoteDet::QUOLINENUM, out.lineNo);
      row.set(QuoteDet::QUONUM, v.quoteNo.trimmed());
      row.set(QuoteDet::CLICODE, v.cliCode.trimmed());
      row.set(QuoteDet::QUOCLICOY, key);
      row.set(QuoteDet::COYCODE, v.coyCode);
    }
    row.set(QuoteDet::LINEDESC, v.desc.trimmed().left(QuoteDet::LINEDESC.width));
    // Blanks alone are stored as an empty code. Any other code is stored as typed, leading blanks
    // included, and cut to the field.
    row.set(QuoteDet::STOCKNO,
            v.stockNo.trimmed().isEmpty() ? QString() : v.stockNo.left(QuoteDet::STOCKNO.width));
    row.set(QuoteDet::LINEUNITS, v.quantity);
    row.set(QuoteDet::LINEITEM, v.unitOfMeasure.trimmed().left(QuoteDet::LINEITEM.width));
    row.set(QuoteDet::UNITCHAR, stored.unitChar);
    row.set(QuoteDet::NETAMT, stored.lineAmt);
    row.set(QuoteDet::LINEAMT, stored.lineAmt);
    row.set(QuoteDet::LINEDISC, v.discount);
    row.set(QuoteDet::LINEGST, stored.lineGst);
    row.post();
  }
  out.recno = line.recno();
  // A line going from 110.00 to 132.00 moves the total by 22.00; a new line of 132.00 moves it by
  // the full amount.
  out.total = setTotal(header, pricing.grossAmount(stored.lineAmt, stored.lineGst) - oldGross);
  txn.commit();
  return out;
}

QuoteDeleteOutcome deleteQuoteLine(data::Connection& conn, int coyCode, const QString& cliCode,
                                   const QString& quoteNo, uint32_t lineRecno) {
  const QString key = quoteKey(quoteNo, cliCode, coyCode);
  data::Transaction txn(conn, {CBQuotes::kTable, QuoteDet::kTable});
  data::Query header(conn);
  if (!openHeader(header, coyCode, key)) return {QuoteRefusal::kNoQuote, 0, {}};
  data::Query line(conn);
  if (!openLine(line, lineRecno, key)) return {QuoteRefusal::kNoLine, 0, {}};
  QuoteDeleteOutcome out;
  // The amounts come from the live line row, so the total is lowered before that row is removed.
  out.total = setTotal(header, -grossOf(pricingOf(conn, coyCode), line));
  // Kept now because the line's text is found by this number after the row is gone.
  const qint64 lineNo = line.asInteger(QuoteDet::QUOLINENUM);
  line.remove();
  txn.commit();

  invoicing::InvoiceTexts texts(conn.folder(), coyCode, invoicing::LineTexts::kQuote);
  if (!texts.eraseLineText(quoteNo, lineNo)) out.fileError = texts.error();
  return out;
}

QuoteDeleteOutcome deleteQuote(data::Connection& conn, int coyCode, const QString& cliCode,
                               const QString& quoteNo) {
  const QString key = quoteKey(quoteNo, cliCode, coyCode);
  data::Transaction txn(conn, {CBQuotes::kTable, QuoteDet::kTable});
  data::Query header(conn);
  if (!openHeader(header, coyCode, key)) return {QuoteRefusal::kNoQuote, 0, {}};
  // Read whole before the first removal: the lines' rows and numbers.
  std::vector<std::pair<uint32_t, qint64>> lines;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT RECNO, QUOLINENUM FROM QUOTEDET WHERE QUOCLICOY = :sKey"),
              QStringLiteral("ORDER BY RECNO")});
    q.setString(QStringLiteral("sKey"), key);
    q.forEachRow([&lines](const data::RowView& r) {
      lines.emplace_back(uint32_t(r.asInteger(0)), r.asInteger(1));
    });
  }
  // The table is opened directly so that each line can be reached by its record number and removed
  // there.
  data::Table lineTable(conn, QuoteDet::kTable);
  lineTable.open();
  for (const auto& [recno, lineNo] : lines) {
    lineTable.gotoBookmark({recno});
    lineTable.remove();
  }
  // The total is not stepped down line by line, since the row that holds it goes too.
  header.remove();
  txn.commit();

  QuoteDeleteOutcome out;
  invoicing::InvoiceTexts texts(conn.folder(), coyCode, invoicing::LineTexts::kQuote);
  // A text that cannot be erased does not stop the loop: the remaining texts are still tried, and
  // the first error is the one reported.
  for (const auto& [recno, lineNo] : lines)
    if (!texts.eraseLineText(quoteNo, lineNo) && out.fileError.isEmpty())
      out.fileError = texts.error();
  if (!texts.eraseComment(quoteNo) && out.fileError.isEmpty()) out.fileError = texts.error();
  return out;
}

bool storeQuoteClientEmail(data::Connection& conn, const QString& clientCoy,
                           const QString& address) {
  namespace Cliwip = data::tables::Cliwip;
  const QString text = address.trimmed();
  // An address that is too long is refused, not cut, because a shortened address would no longer
  // be the client's. An empty address passes and clears the field.
  if (text.size() > Cliwip::EMAILID.width || clientCoy.trimmed().isEmpty()) return false;
  data::Transaction txn(conn, {Cliwip::kTable});
  data::Query q(conn);
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CLIWIP WHERE CLIENTCOY = :sClientCoy"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sClientCoy"), clientCoy.trimmed());
  q.open();
  if (q.isEmpty()) return false;
  auto row = data::editRow(q);
  row.set(Cliwip::EMAILID, text);
  row.post();
  txn.commit();
  return true;
}

}  // namespace orders
