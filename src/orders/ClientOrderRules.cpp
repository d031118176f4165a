/*
 * Keeps client orders, their lines and the stock figures of the items in step, and turns an order
 * into a posted invoice. Each writing function opens one transaction over the tables it touches
 * and commits at its end, so a refusal returned halfway leaves nothing of that transaction behind.
 * The order's value is not added up anew: line saves and deletions move it by the difference.
 * Lines are tied to their header by the order key, and an invoice is tied to its order by the
 * order number in the invoice's ACCTNO, which clientOrderInvoiced() looks for.
 */
#include "orders/ClientOrderRules.h"

#include <algorithm>

#include "clients/ClientAddress.h"
#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/OrdDetail.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/StkOrder.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/InvoiceRules.h"
#include "orders/OrderItems.h"
#include "orders/OrderKeys.h"
#include "orders/OrderRules.h"
#include "orders/OrderRules_internal.h"
#include "stock/StockKeys.h"

namespace orders {

namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace Materials = data::tables::Materials;
namespace OrdDetail = data::tables::OrdDetail;
namespace StkOrder = data::tables::StkOrder;

namespace {

using common::roundCents;
using internal::openByRecno;
using internal::orderLines;
using internal::StoredLine;

// Quantities are stored to three decimals, so 1.2346 becomes 1.235; money goes through
// roundCents() instead.
double units(double v) { return common::roundTo(v, 3); }

// A client order of the company: `openHeader` and an empty `SUPPCODE`.
bool openClientHeader(data::Query& q, int coyCode, uint32_t recno) {
  // The supplier field is read only once a row has been found. An order that has a supplier is
  // refused as if it did not exist, which keeps the functions below off supplier orders.
  return internal::openHeader(q, coyCode, recno) &&
         q.asString(StkOrder::SUPPCODE).trimmed().isEmpty();
}

bool isClient(data::Connection& conn, int coyCode, const QString& cliCode) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CLIENTS WHERE CLIENTCOY = :sClientCoy"),
            QStringLiteral("AND COYCODE = :sCoyCode LIMIT 1")});
  q.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(cliCode, coyCode));
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  return !q.isEmpty();
}

// Takes the lowest record when a client has several rows, so reading the address and storing the
// e-mail work on the same one. live is passed as true by the caller that edits the row.
void openWip(data::Query& q, int coyCode, const QString& cliCode, bool live) {
  q.setLive(live);
  q.setSql({QStringLiteral("SELECT * FROM CLIWIP WHERE CLIENTCOY = :sClientCoy"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(cliCode, coyCode));
  q.open();
}

// (6) for one line, inside the caller's save.
void reverseLine(data::Connection& conn, int coyCode, const StoredLine& line) {
  const auto recno = findOrderItemRecno(conn, coyCode, line.stockNo);
  if (!recno) return;
  data::Query item(conn);
  openByRecno(item, "MATERIALS", *recno);
  const double onOrder = item.asFloat(Materials::ITEMSTOCK);
  // Only units still to be provided are taken off the on-order figure. A line of 10 with 4
  // provided has 6 outstanding, so 25 on order becomes 19, and 5 on order stops at 0. A line
  // provided beyond its units has none outstanding. Stock held and units sold are not touched.
  const double outstanding = std::max(0.0, line.units - line.provided);
  if (onOrder <= 0 || outstanding == 0) return;
  auto row = data::editRow(item);
  row.set(Materials::ITEMSTOCK, units(std::max(0.0, onOrder - outstanding)));
  row.post();
}

// (5) with no item: one made from the line.
void addItem(data::Connection& conn, int coyCode, const ClientOrderLine& v) {
  // The code, the company key and the stock code of the new row all derive from this one stored
  // form, so they must change together.
  const QString code = stock::storedMatCode(v.stockCode);
  data::Table items(conn, Materials::kTable);
  items.open();
  auto row = data::appendRow(items);
  row.set(Materials::MATCODE, code);
  row.set(Materials::MATDESC, v.desc.trimmed().left(Materials::MATDESC.width));
  row.set(Materials::COYCODE, coyCode);
  row.set(Materials::MATCODECOY, stock::matCodeCoy(code, coyCode));
  row.set(Materials::MATACTIVE, 1);
  row.set(Materials::STOCKCODE, stock::stockCode(code, QString()));
  // The order's price becomes the new item's price, rounded as the line's NETAMT is.
  row.set(Materials::MATPRICE, roundCents(v.pricePerUnit));
  row.set(Materials::BARCODE, code);
  row.set(Materials::MATNUM, 0);
  row.set(Materials::UNITS, QStringLiteral("EA"));
  row.set(Materials::AUTOLOAD, 1);
  row.set(Materials::HASITEMS, 0);
  row.set(Materials::LINENO, 4);
  row.set(Materials::ITEMSTOCK, units(v.ordered));
  row.set(Materials::NOITEMS, 0.0);  // what was provided left at once, and stock stays at 0
  row.set(Materials::ITEMSOLD, units(v.providedNow));
  row.post();
}

// (5) on an item found.
void moveFoundItem(data::Query& item, const ClientOrderLine& v) {
  const double now = v.providedNow;
  const double inStock = item.asFloat(Materials::NOITEMS);
  const double onOrder = item.asFloat(Materials::ITEMSTOCK);
  auto row = data::editRow(item);
  // Units given back (a negative P) return whole; units taken stop at 0.
  const double left = now > 0 ? std::max(inStock - now, std::min(inStock, 0.0)) : inStock - now;
  // With 5 in stock, taking 8 leaves 0. Stock already at -2 stays at -2 when 3 are taken, since
  // the limit is the lower of the present stock and 0. Giving back 3 turns 5 into 8.
  row.set(Materials::NOITEMS, units(left));
  // Units sold move by the full quantity even where the stock stopped at its limit.
  row.set(Materials::ITEMSOLD, units(item.asFloat(Materials::ITEMSOLD) + now));
  // Providing 8 of 20 on order leaves 12. Units given back do not raise the figure again.
  if (onOrder > 0 && now > 0) row.set(Materials::ITEMSTOCK, units(std::max(0.0, onOrder - now)));
  row.post();
}

}  // namespace

// The client is checked before the transaction starts. Record 0 adds an order, and any other value
// must be a client order of the company.
ClientOrderOutcome saveClientOrderHeader(data::Connection& conn, const ClientOrderHeader& h) {
  const QString client = h.cliCode.trimmed();
  if (client.isEmpty()) return {ClientOrderRefusal::kNoClient};
  if (!isClient(conn, h.coyCode, client)) return {ClientOrderRefusal::kUnknownClient};
  data::Transaction txn(conn, {StkOrder::kTable});
  data::Query q(conn);
  const bool adding = h.recno == 0;
  // Opened at record 0 only to have a query to append to.
  if (adding)
    openByRecno(q, "STKORDER", 0);
  else if (!openClientHeader(q, h.coyCode, h.recno))
    return {ClientOrderRefusal::kNoOrder};
  // An existing order keeps its stored number whatever the caller passes, because its lines are
  // found by the key made from it.
  const QString number = adding ? h.orderNo.trimmed() : q.asString(StkOrder::ORDERNO).trimmed();
  auto row = adding ? data::appendRow(q) : data::editRow(q);
  if (adding) {
    row.set(StkOrder::ORDERNO, number);
    // Set only for a new order. Afterwards the line functions maintain the value, and saving the
    // header again must not reset it.
    row.set(StkOrder::ORDAMOUNT, 0.0);
  }
  row.set(StkOrder::COYCODE, common::coyText(h.coyCode));
  // The empty supplier is what marks the row as a client order; openClientHeader() tests for it.
  row.set(StkOrder::SUPPCODE, QString());
  row.set(StkOrder::CLICODE, client);
  // The keys are written again at each save, so a change of client carries through to the links
  // that contain the client code.
  row.set(StkOrder::CLIENTCOY, orderClientKey(client, h.coyCode));
  row.set(StkOrder::ORDCOYNO, orderKey(number, h.coyCode));
  row.set(StkOrder::ORDSUPNO, orderPartyLink(number, client));
  row.set(StkOrder::DESC, h.desc.trimmed());
  row.set(StkOrder::ORDDATE, h.orderDate);
  row.set(StkOrder::DUEDATE, h.dueDate);
  // A new order starts neither placed nor closed, even if the caller sets those flags.
  row.set(StkOrder::SENT, !adding && h.placed ? 1 : 0);
  row.set(StkOrder::STATUS, !adding && h.closed ? 1 : 0);
  row.post();
  ClientOrderOutcome out{ClientOrderRefusal::kNone, q.recno(),
                         roundCents(q.asFloat(StkOrder::ORDAMOUNT))};
  txn.commit();
  return out;
}

// The price is rounded before it is multiplied, so the total agrees with the stored price. 100
// units at 0.014 give 1.00, not 1.40.
double clientLineTotal(double ordered, double pricePerUnit) {
  return roundCents(ordered * roundCents(pricePerUnit));
}

ClientOrderOutcome saveClientOrderLine(data::Connection& conn, int coyCode,
                                       const ClientOrderLine& v) {
  const QString code = v.stockCode.trimmed();
  if (code.isEmpty()) return {ClientOrderRefusal::kNoCode};
  const double total = clientLineTotal(v.ordered, v.pricePerUnit);
  // Refuses zero units or a zero price, and also a price that rounds away: 10 units at 0.004 total
  // 0.00. A negative total passes.
  if (total == 0) return {ClientOrderRefusal::kNoTotal};

  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable, Materials::kTable});
  data::Query header(conn);
  if (!openClientHeader(header, coyCode, v.headerRecno)) return {ClientOrderRefusal::kNoOrder};
  const QString key = header.asString(StkOrder::ORDCOYNO).trimmed();
  const bool adding = v.lineRecno == 0;
  // A placed order takes no new lines, but its existing lines can still be saved.
  if (adding && header.asInteger(StkOrder::SENT) == 1) return {ClientOrderRefusal::kPlaced};

  data::Query line(conn);
  openByRecno(line, "ORDDETAIL", v.lineRecno);
  double oldAmount = 0, oldProvided = 0;
  bool keepUnitChar = false;
  if (!adding) {
    // The line must belong to this very order. Otherwise its amount would be taken off the value
    // of the wrong header.
    if (line.isEmpty() || line.asString(OrdDetail::ORDNOCOY).trimmed() != key)
      return {ClientOrderRefusal::kNoLine};
    // Read before the row is edited, since the new values replace them in the same record and the
    // sums below need the old ones.
    oldAmount = line.asFloat(OrdDetail::LINEAMT);
    oldProvided = line.asFloat(OrdDetail::ORDPROV);
    // While the code stays the same, ignoring case, the line keeps the UNITCHAR stored earlier. A
    // new line or a changed code takes the item's present MATBUY.
    keepUnitChar =
        line.asString(OrdDetail::STOCKNO).trimmed().compare(code, Qt::CaseInsensitive) == 0;
  }
  // Found before the line is written, because the line copies the item's supplier. The same result
  // decides below whether an item is updated or created.
  const auto item = findOrderItemRecno(conn, coyCode, code);
  data::Query itemRow(conn);
  if (item) openByRecno(itemRow, "MATERIALS", *item);

  ClientOrderOutcome out;
  {
    auto row = adding ? data::appendRow(line) : data::editRow(line);
    row.set(OrdDetail::COYCODE, coyCode);
    row.set(OrdDetail::SUPPCODE,
            item ? itemRow.asString(Materials::SUPPCODE).trimmed() : QString());
    row.set(OrdDetail::ORDNOCOY, key);
    row.set(OrdDetail::ORDNUM, header.asString(StkOrder::ORDERNO).trimmed());
    row.set(OrdDetail::STOCKNO, code);
    row.set(OrdDetail::LINEDESC, v.desc.trimmed().left(OrdDetail::LINEDESC.width));
    row.set(OrdDetail::LINEUNITS, units(v.ordered));
    row.set(OrdDetail::NETAMT, roundCents(v.pricePerUnit));
    row.set(OrdDetail::LINEAMT, total);
    // providedNow is what this save adds, not the running total: 4 provided earlier and 3 now
    // store 7. A negative value takes units back.
    row.set(OrdDetail::ORDPROV, units(oldProvided + v.providedNow));
    if (!keepUnitChar)
      row.set(OrdDetail::UNITCHAR, item ? roundCents(itemRow.asFloat(Materials::MATBUY)) : 0.0);
    row.post();
    // Read after post(), when an added row has its record number.
    out.recno = line.recno();
  }
  // The old amount comes off and the new one goes on: an order of 100.00 whose line goes from
  // 30.00 to 45.00 becomes 115.00. For a new line the old amount is 0.
  out.amount =
      roundCents(roundCents(header.asFloat(StkOrder::ORDAMOUNT)) - roundCents(oldAmount) + total);
  {
    auto row = data::editRow(header);
    row.set(StkOrder::ORDAMOUNT, out.amount);
    row.post();
  }
  if (item)
    moveFoundItem(itemRow, v);
  else
    addItem(conn, coyCode, v);
  txn.commit();
  return out;
}

// On success the outcome carries the header's record number and the order's new value, unlike
// saveClientOrderLine(), which returns the line's record.
ClientOrderOutcome deleteClientOrderLine(data::Connection& conn, int coyCode, uint32_t headerRecno,
                                         uint32_t lineRecno) {
  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable, Materials::kTable});
  data::Query header(conn);
  if (!openClientHeader(header, coyCode, headerRecno)) return {ClientOrderRefusal::kNoOrder};
  data::Query lineQu(conn);
  openByRecno(lineQu, "ORDDETAIL", lineRecno);
  if (lineRecno == 0 || lineQu.isEmpty() ||
      lineQu.asString(OrdDetail::ORDNOCOY).trimmed() !=
          header.asString(StkOrder::ORDCOYNO).trimmed())
    return {ClientOrderRefusal::kNoLine};
  // The figures are copied out of the row so that the item can be corrected from them, independent
  // of the query that is about to remove the row.
  const StoredLine line{lineRecno, lineQu.asString(OrdDetail::STOCKNO).trimmed(),
                        lineQu.asFloat(OrdDetail::LINEUNITS), lineQu.asFloat(OrdDetail::ORDPROV),
                        lineQu.asFloat(OrdDetail::LINEAMT)};
  ClientOrderOutcome out{
      ClientOrderRefusal::kNone, headerRecno,
      roundCents(roundCents(header.asFloat(StkOrder::ORDAMOUNT)) - roundCents(line.amount))};
  {
    auto row = data::editRow(header);
    row.set(StkOrder::ORDAMOUNT, out.amount);
    row.post();
  }
  // Works out the outstanding units from the copied line; stock figures and order value change in
  // the same transaction as the removal.
  reverseLine(conn, coyCode, line);
  lineQu.remove();
  txn.commit();
  return out;
}

ClientOrderRefusal deleteClientOrder(data::Connection& conn, int coyCode, uint32_t headerRecno) {
  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable, Materials::kTable});
  data::Query header(conn);
  if (!openClientHeader(header, coyCode, headerRecno)) return ClientOrderRefusal::kNoOrder;
  // The lines are gathered before any is removed, so the loop does not walk a result it is
  // changing.
  const std::vector<StoredLine> lines =
      orderLines(conn, header.asString(StkOrder::ORDCOYNO).trimmed());
  data::Table lineTable(conn, OrdDetail::kTable);
  lineTable.open();
  for (const StoredLine& line : lines) {
    // Each line gives back its outstanding units before it goes. Two lines of the same item are
    // handled one after the other, the second starting from the figure the first left.
    reverseLine(conn, coyCode, line);
    lineTable.gotoBookmark({line.recno});
    lineTable.remove();
  }
  // The order's value needs no adjusting on the way, since the header itself is removed last.
  header.remove();
  txn.commit();
  return ClientOrderRefusal::kNone;
}

bool clientOrderInvoiced(data::Connection& conn, int coyCode, const QString& orderNo) {
  const QString number = orderNo.trimmed();
  // An empty number must not reach the query, where it would match invoices that have no order
  // number.
  if (number.isEmpty()) return false;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CBINVOICE WHERE ACCTNO = :sOrderNo"),
            QStringLiteral("AND COYCODE = :sCoyCode LIMIT 1")});
  q.setString(QStringLiteral("sOrderNo"), number);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  return !q.isEmpty();
}

// Fills the result in stages: an unknown client leaves found false, and a client without a CLIWIP
// row has a name but no address or e-mail. Callers test found and hasWip to tell these apart.
ClientOrderParty readClientOrderParty(data::Connection& conn, int coyCode, const QString& cliCode) {
  ClientOrderParty p;
  const QString code = cliCode.trimmed();
  if (code.isEmpty()) return p;
  data::Query client(conn);
  client.setSql({QStringLiteral("SELECT FULLNAME FROM CLIENTS WHERE CLIENTCOY = :sClientCoy"),
                 QStringLiteral("AND COYCODE = :sCoyCode ORDER BY RECNO LIMIT 1")});
  client.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(code, coyCode));
  client.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  client.open();
  if (client.isEmpty()) return p;
  p.found = true;
  p.name = client.asString(Clients::FULLNAME).trimmed();
  data::Query wip(conn);
  openWip(wip, coyCode, code, false);
  if (wip.isEmpty()) return p;
  p.hasWip = true;
  const auto lines = clients::documentAddress(
      {wip.asString(Cliwip::POSTADDR1).trimmed(), wip.asString(Cliwip::POSTADDR2).trimmed(),
       wip.asString(Cliwip::POSTADDR3).trimmed()},
      {wip.asString(Cliwip::ADDRESS1).trimmed(), wip.asString(Cliwip::ADDRESS2).trimmed(),
       wip.asString(Cliwip::ADDRESS3).trimmed()});
  for (const QString& line : lines) p.address << line;
  // The zone goes in last. TClientOrder reads it at position 3, so three address lines have to
  // come before it.
  p.address << wip.asString(Cliwip::POSTZONE).trimmed();
  p.email = wip.asString(Cliwip::EMAILID).trimmed();
  return p;
}

bool storeClientEmail(data::Connection& conn, int coyCode, const QString& cliCode,
                      const QString& address) {
  const QString text = address.trimmed();
  // An address too long for the column is refused, because a shortened one would no longer be the
  // client's address. Empty text is accepted and clears the stored one.
  if (text.size() > Cliwip::EMAILID.width) return false;
  data::Transaction txn(conn, {Cliwip::kTable});
  data::Query wip(conn);
  openWip(wip, coyCode, cliCode, true);
  if (wip.isEmpty()) return false;
  auto row = data::editRow(wip);
  row.set(Cliwip::EMAILID, text);
  row.post();
  txn.commit();
  return true;
}

ClientInvoiceOutcome invoiceClientOrder(data::Connection& conn, const ClientOrderInvoice& v) {
  const QString client = v.cliCode.trimmed();
  if (client.isEmpty()) return {ClientOrderRefusal::kNoClient};
  // Tested before a number is taken, so asking again for an order already invoiced uses up no
  // invoice number.
  if (clientOrderInvoiced(conn, v.coyCode, v.orderNo)) return {ClientOrderRefusal::kInvoiced};
  // Taken in a save of its own: inside the run it would be rolled back with a failed run.
  const auto taken = invoicing::takeInvoiceNumber(conn, v.coyCode);
  if (!taken) return {ClientOrderRefusal::kNotPosted};
  ClientInvoiceOutcome out;
  out.invoiceNo = QString::number(*taken);
  const QString coy = common::coyText(v.coyCode);
  // The same key goes on the invoice's lines and its header, and it is used at the end to find the
  // debtor row, so it is made once.
  const QString invKey = invoicing::invoiceLinkKey(out.invoiceNo, client, v.coyCode);
  // A copy, because the order's own tax exemption has to replace the zeroRated flag of the pricing
  // passed in.
  invoicing::LinePricing pricing = v.pricing;
  pricing.zeroRated = v.taxExempt;

  // Materials only read, through its tags, which the save locks in order too.
  data::Transaction txn(conn, {CBInvoice::kTable, InvDetail::kTable, Materials::kTable,
                               Debtors::kTable, data::tables::cliJobs::kTable,
                               data::tables::Cliledg::kTable, data::tables::Tsledger::kTable,
                               data::tables::Matledg::kTable, data::tables::PLTLedger::kTable});
  data::Table lines(conn, InvDetail::kTable);
  lines.open();
  int n = 0;
  double total = 0, gst = 0;
  for (const InvoiceSourceLine& src : v.lines) {
    const auto item = invoicing::findLineItem(conn, v.coyCode, src.stockNo);
    // Priced as the billing window prices the line typed there: the order's prices are the
    // item's, so with stock prices excluding tax the GST goes on top.
    const bool stock = item.has_value();
    const double price =
        stock ? pricing.unitPrice(roundCents(src.pricePerUnit)) : roundCents(src.pricePerUnit);
    const double charge = pricing.calcCharge(stock, src.units, price, src.discount);
    const double g = pricing.lineGst(stock, charge);
    // Turns the charge and tax into the amounts the table keeps. The totals below are built from
    // these stored figures, not from the charge.
    const invoicing::LinePricing::Stored s = pricing.stored(stock, charge, g, price);
    auto row = data::appendRow(lines);
    row.set(InvDetail::INVLINENUM, ++n);
    row.set(InvDetail::INVNUM, out.invoiceNo);
    row.set(InvDetail::CLICODE, client);
    row.set(InvDetail::INVCLICOY, invKey);
    row.set(InvDetail::COYCODE, v.coyCode);
    row.set(InvDetail::STOCKNO, src.stockNo.trimmed());
    // For a stock item, the item's present description replaces the one on the order line.
    row.set(InvDetail::LINEDESC,
            (item ? item->desc : src.desc.trimmed()).left(InvDetail::LINEDESC.width));
    const QString unit = item ? item->units.trimmed() : QString();
    // "EA" is only for lines without an item; an item whose unit is blank stays blank.
    row.set(InvDetail::LINEITEM, unit.isEmpty() && !item ? QStringLiteral("EA") : unit);
    row.set(InvDetail::LINEUNITS, units(src.units));
    row.set(InvDetail::UNITCHAR, roundCents(s.unitChar));
    row.set(InvDetail::NETAMT, s.lineAmt);
    row.set(InvDetail::LINEAMT, s.lineAmt);
    row.set(InvDetail::LINEDISC, src.discount);
    row.set(InvDetail::LINEGST, s.lineGst);
    row.post();
    // Rounded at every step and summed from the stored amounts, so the header's total and tax
    // agree with the lines written.
    total = roundCents(total + pricing.grossAmount(s.lineAmt, s.lineGst));
    gst = roundCents(gst + s.lineGst);
  }
  out.total = total;
  out.gst = gst;

  data::Query header(conn);
  openByRecno(header, "CBINVOICE", 0);
  {
    auto row = data::appendRow(header);
    row.set(CBInvoice::INVOICENO, out.invoiceNo);
    row.set(CBInvoice::CLICODE, client);
    row.set(CBInvoice::INVCLICOY, invKey);
    row.set(CBInvoice::CLIENTCOY, clients::clientLinkKey(client, v.coyCode));
    // This is the link back to the order. Without it clientOrderInvoiced() would not see the
    // invoice and the order could be invoiced twice.
    row.set(CBInvoice::ACCTNO, v.orderNo.trimmed());
    row.set(CBInvoice::HASDETAILS, 1);
    row.set(CBInvoice::CLIJOBNO, v.purchaseOrder.trimmed().left(CBInvoice::CLIJOBNO.width));
    row.set(CBInvoice::COYCODE, coy);
    row.set(CBInvoice::DESC, v.desc.trimmed().left(CBInvoice::DESC.width));
    row.set(CBInvoice::INVDATE, v.billingDate);
    row.set(CBInvoice::DUEDATE, v.dueDate);
    row.set(CBInvoice::GSTCALC, 0);
    row.set(CBInvoice::ZERORATED, v.taxExempt ? 1 : 0);
    row.set(CBInvoice::INVAMOUNT, total);
    row.set(CBInvoice::INVGST, gst);
    row.post();
  }

  invoicing::PostingValues posting;
  posting.coyCode = v.coyCode;
  posting.cliCode = client;
  posting.invoiceNo = out.invoiceNo;
  // The posting gets the client's purchase order as its order number. The number of the order
  // itself is added to the debtor row after posting.
  posting.orderNo = v.purchaseOrder.trimmed();
  posting.billingDate = v.billingDate;
  posting.dueDate = v.dueDate;
  posting.today = v.today;
  posting.total = total;
  posting.gst = gst;
  // Runs inside the open transaction, so a refusal takes the invoice's lines and header back as
  // well.
  const invoicing::PostingOutcome posted = invoicing::postInvoice(conn, posting);
  if (posted.refusal != invoicing::PostingRefusal::kNone) {
    // The outcome still holds the invoice number and totals worked out so far, so a caller has to
    // look at refusal before using them.
    out.refusal = ClientOrderRefusal::kNotPosted;
    return out;  // the run rolls back; the number stays taken
  }
  data::Query debtor(conn);
  debtor.setLive(true);
  debtor.setSql({QStringLiteral("SELECT * FROM DEBTORS WHERE INVCLILNK = :sLink"),
                 QStringLiteral("AND COYCODE = :sCoyCode ORDER BY RECNO LIMIT 1")});
  debtor.setString(QStringLiteral("sLink"), invKey);
  debtor.setString(QStringLiteral("sCoyCode"), coy);
  debtor.open();
  // If no debtor row carries the key, the invoice is committed all the same, only without the
  // order number there.
  if (!debtor.isEmpty()) {
    auto row = data::editRow(debtor);
    row.set(Debtors::ACCTNO, v.orderNo.trimmed());
    row.post();
  }
  txn.commit();
  return out;
}

}  // namespace orders
