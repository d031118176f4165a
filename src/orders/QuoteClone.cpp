/*
 * Turns a quote into an invoice numbered by what follows the dash in the quote number.
 * cloneQuote() checks the number and the key widths, then in one transaction looks for an existing
 * invoice, reads the quote and its lines, writes the invoice header and lines, takes the stock and
 * posts the totals. Refusals inside the transaction return before the commit. Line texts live in
 * files, outside the transaction, so they are copied only once the invoice is committed.
 */
#include "orders/QuoteClone.h"

#include <vector>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBQuotes.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/QuoteDet.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/InvoiceTexts.h"
#include "invoicing/LinePricing.h"
#include "orders/QuoteRules.h"

namespace orders {

namespace CBInvoice = data::tables::CBInvoice;
namespace CBQuotes = data::tables::CBQuotes;
namespace InvDetail = data::tables::InvDetail;
namespace QuoteDet = data::tables::QuoteDet;

using common::roundCents;

QString clonedInvoiceNumber(const QString& quoteNo) {
  // QUO-1045 gives 1045, and QUO-10-2 gives 10-2, as only the first dash splits. Without a dash
  // the result is empty, which cloneQuote() hands to its number check.
  const QString n = quoteNo.trimmed();
  const qsizetype dash = n.indexOf(u'-');
  return dash < 0 ? QString() : n.mid(dash + 1).trimmed();
}

bool invoiceExists(data::Connection& conn, int coyCode, const QString& invoiceNo) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CBINVOICE"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND INVOICENO = :sInvoiceNo LIMIT 1")});
  // CBINVOICE is searched with the company as text; cloneQuote() writes it the same way, so a
  // finished clone is found by the next check.
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sInvoiceNo"), invoiceNo.trimmed());
  q.open();
  return !q.isEmpty();
}

CloneOutcome cloneQuote(data::Connection& conn, const CloneValues& v) {
  CloneOutcome out;
  const QString cliCode = v.cliCode.trimmed();
  const QString quoteNo = v.quoteNo.trimmed();
  const QString n = clonedInvoiceNumber(quoteNo);
  out.invoiceNo = n;
  if (!invoicing::invoiceNumber(n)) return {CloneRefusal::kBadNumber, n};
  const QString key = quoteKey(quoteNo, cliCode, v.coyCode);
  const QString invKey = invoicing::invoiceLinkKey(n, cliCode, v.coyCode);
  // Both must fit their columns whole: a shortened number or key would no longer tie the lines to
  // their header. The order number and description, by contrast, are cut to width further down.
  if (n.size() > CBInvoice::INVOICENO.width || invKey.size() > InvDetail::INVCLICOY.width)
    return {CloneRefusal::kBadNumber, n};
  // The company row is needed for the pricing below; its absence is reported as a missing quote.
  const auto company = data::readCompany(conn, v.coyCode);
  if (!company) return {CloneRefusal::kNoQuote, n};

  // The tables the posting may write too (invoicing::postInvoice), in the lock order.
  namespace tables = data::tables;
  data::Transaction txn(
      conn, {CBInvoice::kTable, InvDetail::kTable, tables::Materials::kTable,
             tables::Debtors::kTable, tables::cliJobs::kTable, tables::Cliledg::kTable,
             tables::Tsledger::kTable, tables::Matledg::kTable, tables::PLTLedger::kTable});
  // Checked inside the save, so two presses, or two users, make one invoice.
  if (invoiceExists(conn, v.coyCode, n)) return {CloneRefusal::kCloned, n};
  data::Query quote(conn);
  quote.setSql({QStringLiteral("SELECT JOBNO, CLIENTCOY FROM CBQUOTES"),
                QStringLiteral("WHERE CLIQUOTECO = :sKey AND COYCODE = :iCoyCode"),
                QStringLiteral("ORDER BY RECNO LIMIT 1")});
  quote.setString(QStringLiteral("sKey"), key);
  quote.setInteger(QStringLiteral("iCoyCode"), v.coyCode);
  quote.open();
  if (quote.isEmpty()) return {CloneRefusal::kNoQuote, n};
  // The quote's JOBNO serves as the client's order number: it goes into CLIJOBNO and into the
  // posting.
  const QString orderNo = quote.asString(CBQuotes::JOBNO).trimmed();

  // The lines are read whole before anything is written: the stock moves write other tables.
  struct Line {
    qint64 number;
    QString desc, stockNo, unit;
    double units, net, amount, unitChar, discount, gst;
  };
  std::vector<Line> lines;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT * FROM QUOTEDET WHERE QUOCLICOY = :sKey ORDER BY RECNO")});
    q.setString(QStringLiteral("sKey"), key);
    q.open();
    // The values are matched to Line by position, so this list and the struct must change
    // together; two swapped doubles would still compile.
    for (q.first(); !q.eof(); q.next())
      lines.push_back({q.asInteger(QuoteDet::QUOLINENUM), q.asString(QuoteDet::LINEDESC),
                       q.asString(QuoteDet::STOCKNO).trimmed(), q.asString(QuoteDet::LINEITEM),
                       q.asFloat(QuoteDet::LINEUNITS), q.asFloat(QuoteDet::NETAMT),
                       q.asFloat(QuoteDet::LINEAMT), q.asFloat(QuoteDet::UNITCHAR),
                       q.asFloat(QuoteDet::LINEDISC), q.asFloat(QuoteDet::LINEGST)});
  }
  // (3)
  const invoicing::LinePricing pricing(*company, false);
  // The totals are made afresh from the lines. Rounding each GST before adding keeps the sum in
  // whole cents: three lines of 0.333 give 0.99, not 1.00.
  double total = 0, gst = 0;
  for (const Line& l : lines) {
    total = roundCents(total + pricing.grossAmount(l.amount, l.gst));
    gst = roundCents(gst + roundCents(l.gst));
  }

  {
    data::Table headers(conn, CBInvoice::kTable);
    headers.open();
    auto row = data::appendRow(headers);
    row.set(CBInvoice::INVOICENO, n);
    row.set(CBInvoice::CLICODE, cliCode);
    row.set(CBInvoice::INVCLICOY, invKey);
    row.set(CBInvoice::CLIENTCOY, quote.asString(CBQuotes::CLIENTCOY).trimmed());
    row.set(CBInvoice::STATUS, QString());
    row.set(CBInvoice::HASDETAILS, 1);
    // Only the header's copy is cut to the column; the posting below gets the whole order number.
    row.set(CBInvoice::CLIJOBNO, orderNo.left(CBInvoice::CLIJOBNO.width));
    row.set(CBInvoice::COYCODE, common::coyText(v.coyCode));
    row.set(CBInvoice::DESC, v.desc.left(CBInvoice::DESC.width));
    row.set(CBInvoice::INVDATE, v.billingDate);
    row.set(CBInvoice::ZERORATED, 0);
    row.set(CBInvoice::INVAMOUNT, total);
    row.set(CBInvoice::INVGST, gst);
    row.set(CBInvoice::DUEDATE, v.dueDate);
    row.set(CBInvoice::GSTCALC, 0);
    row.post();
  }

  data::Table table(conn, InvDetail::kTable);
  table.open();
  for (const Line& l : lines) {
    {
      auto row = data::appendRow(table);
      // The quote's line number is kept, because the text copy at the end pairs texts with invoice
      // lines by it.
      row.set(InvDetail::INVLINENUM, l.number);
      row.set(InvDetail::INVNUM, n);
      row.set(InvDetail::CLICODE, cliCode);
      row.set(InvDetail::INVCLICOY, invKey);
      row.set(InvDetail::COYCODE, v.coyCode);
      row.set(InvDetail::LINEDESC, l.desc);
      row.set(InvDetail::STOCKNO, l.stockNo);
      row.set(InvDetail::LINEUNITS, l.units);
      row.set(InvDetail::LINEITEM, l.unit);
      row.set(InvDetail::NETAMT, l.net);
      row.set(InvDetail::LINEAMT, l.amount);
      row.set(InvDetail::UNITCHAR, l.unitChar);
      row.set(InvDetail::LINEDISC, l.discount);
      row.set(InvDetail::LINEGST, l.gst);
      row.post();
    }
    // A code that names no item is copied all the same and moves nothing.
    if (!l.stockNo.isEmpty()) (void)invoicing::takeLineStock(conn, v.coyCode, l.stockNo, l.units);
  }

  invoicing::PostingValues p;
  p.coyCode = v.coyCode;
  p.cliCode = cliCode;
  p.invoiceNo = n;
  p.orderNo = orderNo;  // a client's order number: the header names no job
  p.billingDate = v.billingDate;
  p.dueDate = v.dueDate;
  p.today = v.billingDate;  // the debtor row's entry date is the billing date
  p.total = total;
  p.gst = gst;
  // A refused posting leaves before the commit, so the header, lines and stock moves written above
  // are not committed; the caller is told kBadNumber.
  if (invoicing::postInvoice(conn, p).refusal != invoicing::PostingRefusal::kNone)
    return {CloneRefusal::kBadNumber, n};
  txn.commit();
  out.lines = int(lines.size());

  if (v.transferText) {
    const invoicing::InvoiceTexts from(conn.folder(), v.coyCode, invoicing::LineTexts::kQuote);
    invoicing::InvoiceTexts to(conn.folder(), v.coyCode);
    for (const Line& l : lines) {
      const QString text = from.lineText(quoteNo, l.number);
      if (text.isEmpty()) continue;
      // A failed write cannot undo the committed invoice, so it is reported in fileError and the
      // copying stops there; texts already written stay.
      if (!to.writeLineText(n, l.number, text)) {
        out.fileError = to.error();
        break;
      }
    }
  }
  return out;
}

}  // namespace orders
