// Receiving stock orders: the line editor's save, the fulfilment grid's provided units and the
// lines taken from sales (OrderRules.h (7) to (9)).

#include <algorithm>

#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Materials.h"
#include "data/tables/OrdDetail.h"
#include "data/tables/StkOrder.h"
#include "data/transaction.h"
#include "orders/OrderItems.h"
#include "orders/OrderKeys.h"
#include "orders/OrderRules.h"
#include "orders/OrderRules_internal.h"
#include "stock/StockKeys.h"

namespace orders {

namespace Materials = data::tables::Materials;
namespace OrdDetail = data::tables::OrdDetail;
namespace StkOrder = data::tables::StkOrder;

namespace {

using common::roundCents;
using internal::openByRecno;
using internal::openHeader;

// `ORDPROV` and the item counts hold three decimals.
double units(double v) { return common::roundTo(v, 3); }

// The order's fields every line copies.
struct OrderIds {
  QString number;  // `ORDERNO`
  // The header's `ORDCOYNO` is the value its lines hold in `ORDNOCOY`; the two names differ but
  // must match for a line to be found.
  QString key;     // `ORDCOYNO`
  QString supp;    // `SUPPCODE`
};

OrderIds idsOf(const data::Query& header) {
  return {header.asString(StkOrder::ORDERNO).trimmed(),
          header.asString(StkOrder::ORDCOYNO).trimmed(),
          header.asString(StkOrder::SUPPCODE).trimmed()};
}

// A template because the rows come from different sources: a query in saveOrderLine, a table in
// addSaleLines.
template <class Row>
void setLineIds(Row& row, int coyCode, const OrderIds& ids) {
  row.set(OrdDetail::COYCODE, coyCode);
  row.set(OrdDetail::SUPPCODE, ids.supp);
  row.set(OrdDetail::ORDNOCOY, ids.key);
  row.set(OrdDetail::ORDNUM, ids.number);
}

// What the line stored before this save; nothing for a new line.
struct OldLine {
  // The zeros let a new line go through the same sums as an edited one: nothing is subtracted for
  // it.
  double ordered = 0;
  double provided = 0;
  double amount = 0;
};

// (7) on an item found: the counts and, where stock prices include GST, the prices.
void moveFoundItem(data::Query& item, const OrderLineValues& v, bool adding, const OldLine& old) {
  const double ordered = v.ordered;
  const double now = v.providedNow;
  // With -3 in stock and 5 arriving, the stock becomes 5, or 2 with zeroNegative; with only 2
  // arriving it becomes 2, or 0 with zeroNegative.
  double inStock = item.asFloat(Materials::NOITEMS);
  if (inStock >= 0)
    inStock += now;
  else if (v.zeroNegative)
    inStock = std::max(0.0, inStock + now);
  else
    inStock = now;
  // A new line of 10 units with 4 provided adds 6. Editing a line from 10 to 12 units with 4
  // provided takes an item with 10 on order to 10 - 10 + 12 - 4 = 8. Editing a line from -1 to -2
  // units leaves the on-order count alone and takes 1 from stock.
  double onOrder = item.asFloat(Materials::ITEMSTOCK);
  if (adding)
    onOrder += ordered > 0 ? ordered - now : ordered;
  else if (ordered > 0)
    onOrder = std::max(0.0, onOrder - old.ordered + ordered - now);
  else
    inStock += ordered - old.ordered;

  auto row = data::editRow(item);
  row.set(Materials::NOITEMS, units(inStock));
  row.set(Materials::ITEMSTOCK, units(onOrder));
  if (v.pricesIncludeGst) {
    row.set(Materials::MATBUY, orderUnitCost(v.buyPrice, v.gstRate, v.addGst));
    // A retail that rounds to 0 leaves the item's own price in place.
    if (roundCents(v.retail) > 0) row.set(Materials::MATPRICE, roundCents(v.retail));
  }
  row.post();
}

// (7) with no item: one made from the line.
void addItem(data::Connection& conn, int coyCode, const OrderLineValues& v, const QString& supp) {
  const QString code = stock::storedMatCode(v.stockCode);
  data::Table items(conn, Materials::kTable);
  items.open();
  auto row = data::appendRow(items);
  row.set(Materials::MATCODE, code);
  row.set(Materials::MATDESC, v.desc.trimmed().left(Materials::MATDESC.width));
  row.set(Materials::COYCODE, coyCode);
  row.set(Materials::MATCODECOY, stock::matCodeCoy(code, coyCode));
  row.set(Materials::MATACTIVE, 1);
  if (!v.busCode.trimmed().isEmpty()) row.set(Materials::BUSCODE, v.busCode.trimmed());
  row.set(Materials::SUPPCODE, supp);
  row.set(Materials::STOCKCODE, stock::stockCode(code, supp));
  row.set(Materials::MATPRICE, roundCents(v.retail));
  // The barcode keeps the code as typed, trimmed, while `MATCODE` takes its stored form.
  row.set(Materials::BARCODE, v.stockCode.trimmed());
  row.set(Materials::MATNUM, 0);
  row.set(Materials::MATBUY, roundCents(v.buyPrice));
  row.set(Materials::UNITS, QStringLiteral("EA"));
  row.set(Materials::AUTOLOAD, 1);
  row.set(Materials::HASITEMS, 0);
  row.set(Materials::LINENO, 4);
  if (v.ordered > 0) row.set(Materials::ITEMSTOCK, units(v.ordered));
  // A negative line has nothing to arrive, so its units become the opening stock: -2 ordered
  // starts the item at -2.
  row.set(Materials::NOITEMS, units(v.ordered >= 0 ? v.providedNow : v.ordered));
  row.post();
}

}  // namespace

// The price is rounded before the GST is worked out and the sum is rounded again: 12.50 at 10
// percent gives 13.75.
double orderUnitCost(double buyPrice, double gstRate, bool addGst) {
  const double cost = roundCents(buyPrice);
  return addGst ? roundCents(cost + common::gstOnExclusive(cost, gstRate)) : cost;
}

// GST is taken on the whole line, not per unit, so the total can differ from units times
// orderUnitCost: 3 x 0.33 at 10 percent is 1.09, while 3 x 0.36 is 1.08. A negative rate counts as
// 0.
double orderLineTotal(double ordered, double buyPrice, double gstRate, bool addGst) {
  const double price = roundCents(buyPrice);
  const double net = price > 0 ? ordered * price : 0.0;
  return roundCents(addGst ? net + net * std::max(0.0, gstRate) / 100 : net);
}

// Makes all its checks first, then writes the line, the header's amount and the item in one
// transaction; a refusal therefore leaves all three as they were.
LineSaveOutcome saveOrderLine(data::Connection& conn, int coyCode, const OrderLineValues& v) {
  const QString code = stock::storedMatCode(v.stockCode);
  if (code.isEmpty()) return {OrderRefusal::kNoCode};
  const double total = roundCents(v.total);
  // Tested after rounding, so a total of 0.004 is refused too. A negative total passes.
  if (total == 0) return {OrderRefusal::kNoTotal};

  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable, Materials::kTable});
  data::Query header(conn);
  if (!openHeader(header, coyCode, v.headerRecno)) return {OrderRefusal::kNoOrder};
  const OrderIds ids = idsOf(header);
  const bool adding = v.lineRecno == 0;
  // Only new lines are stopped; an existing line can still be edited. `STATUS` is tested first, so
  // an order both placed and closed is reported as closed.
  if (adding && header.asInteger(StkOrder::STATUS) == 1) return {OrderRefusal::kClosed};
  if (adding && header.asInteger(StkOrder::SENT) == 1) return {OrderRefusal::kPlaced};

  data::Query line(conn);
  OldLine old;
  if (adding) {
    // No row has record number 0, so this opens an empty live query that serves only to append the
    // new line.
    openByRecno(line, "ORDDETAIL", 0);
  } else {
    openByRecno(line, "ORDDETAIL", v.lineRecno);
    // A record number from another order must not pass, or this header's amount would move by a
    // line it does not own.
    if (line.isEmpty() || line.asString(OrdDetail::ORDNOCOY).trimmed() != ids.key)
      return {OrderRefusal::kNoLine};
    old = {line.asFloat(OrdDetail::LINEUNITS), line.asFloat(OrdDetail::ORDPROV),
           line.asFloat(OrdDetail::LINEAMT)};
  }
  const auto item = findOrderItemRecno(conn, coyCode, v.stockCode);
  data::Query itemRow(conn);
  if (item) {
    openByRecno(itemRow, "MATERIALS", *item);
    // Compared before the first write, while a refusal costs nothing.
    if (itemRow.asString(Materials::SUPPCODE).trimmed() != ids.supp)
      return {OrderRefusal::kOtherSupplier};
  }

  LineSaveOutcome out;
  {
    auto row = adding ? data::appendRow(line) : data::editRow(line);
    setLineIds(row, coyCode, ids);
    row.set(OrdDetail::STOCKNO, code);
    row.set(OrdDetail::LINEDESC, v.desc.trimmed().left(OrdDetail::LINEDESC.width));
    row.set(OrdDetail::LINEUNITS, units(v.ordered));
    row.set(OrdDetail::UNITCHAR, orderUnitCost(v.buyPrice, v.gstRate, v.addGst));
    row.set(OrdDetail::LINEAMT, total);
    // providedNow is added to what the line had, not put in its place: 4 before and 3 now store 7.
    // Saving the same values again would count the 3 twice.
    row.set(OrdDetail::ORDPROV, units(old.provided + v.providedNow));
    row.set(OrdDetail::NETAMT, roundCents(v.retail));
    row.set(OrdDetail::LINEITEM, QStringLiteral("S"));
    row.post();
    out.lineRecno = line.recno();
  }
  // Moved by the difference, not summed again from the lines: 250.00 with a line going from 40.00
  // to 55.00 becomes 265.00.
  out.amount =
      roundCents(roundCents(header.asFloat(StkOrder::ORDAMOUNT)) - roundCents(old.amount) + total);
  {
    auto row = data::editRow(header);
    row.set(StkOrder::ORDAMOUNT, out.amount);
    row.post();
  }
  if (item)
    moveFoundItem(itemRow, v, adding, old);
  else
    addItem(conn, coyCode, v, ids.supp);
  txn.commit();
  return out;
}

// Works from the order number without opening the header, so neither the order's amount nor its
// placed or closed state plays a part.
ProvidedOutcome setLineProvided(data::Connection& conn, int coyCode, const QString& orderNo,
                                uint32_t lineRecno, std::optional<double> provided) {
  data::Transaction txn(conn, {OrdDetail::kTable, Materials::kTable});
  data::Query line(conn);
  openByRecno(line, "ORDDETAIL", lineRecno);
  if (lineRecno == 0 || line.isEmpty() ||
      line.asString(OrdDetail::ORDNOCOY).trimmed() != orderKey(orderNo, coyCode))
    return {OrderRefusal::kNoLine};
  const double before = line.asFloat(OrdDetail::ORDPROV);
  const double after = units(provided ? *provided : line.asFloat(OrdDetail::LINEUNITS));
  {
    auto row = data::editRow(line);
    row.set(OrdDetail::ORDPROV, after);
    row.post();
  }
  // Only the difference reaches the item, so setting the same figure again moves nothing. From 4
  // to 10 provided puts 6 into stock and takes 6 off order; from 10 back to 7 reverses 3. If no
  // item is found, the line's new figure is still stored.
  const double change = units(after - before);
  if (change != 0) {
    if (const auto item =
            findOrderItemRecno(conn, coyCode, line.asString(OrdDetail::STOCKNO).trimmed())) {
      data::Query itemRow(conn);
      openByRecno(itemRow, "MATERIALS", *item);
      const double onOrder = itemRow.asFloat(Materials::ITEMSTOCK);
      auto row = data::editRow(itemRow);
      if (onOrder > 0) row.set(Materials::ITEMSTOCK, units(onOrder - change));
      row.set(Materials::NOITEMS, units(itemRow.asFloat(Materials::NOITEMS) + change));
      row.post();
    }
  }
  txn.commit();
  return {OrderRefusal::kNone, after};
}

LineSaveOutcome addSaleLines(data::Connection& conn, int coyCode, uint32_t headerRecno,
                             const std::vector<SaleLine>& sales) {
  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable});
  data::Query header(conn);
  if (!openHeader(header, coyCode, headerRecno)) return {OrderRefusal::kNoOrder};
  const OrderIds ids = idsOf(header);
  data::Table lines(conn, OrdDetail::kTable);
  lines.open();
  for (const SaleLine& sale : sales) {
    const double price = roundCents(sale.price);
    auto row = data::appendRow(lines);
    setLineIds(row, coyCode, ids);
    row.set(OrdDetail::STOCKNO, sale.matCode.trimmed());
    row.set(OrdDetail::LINEDESC, sale.desc.trimmed().left(OrdDetail::LINEDESC.width));
    row.set(OrdDetail::LINEUNITS, 1);
    row.set(OrdDetail::UNITCHAR, price);
    row.set(OrdDetail::LINEAMT, price);
    row.set(OrdDetail::NETAMT, price);
    row.set(OrdDetail::ORDPROV, 0);
    row.post();
  }
  LineSaveOutcome out;
  // Read after the new lines are posted, so they are in the sum with the older ones: lines worth
  // 20.00 and two sales at 5.50 give 31.00. With no sales the amount is still recomputed.
  for (const internal::StoredLine& l : internal::orderLines(conn, ids.key))
    out.amount += roundCents(l.amount);
  out.amount = roundCents(out.amount);
  {
    auto row = data::editRow(header);
    row.set(StkOrder::ORDAMOUNT, out.amount);
    row.post();
  }
  txn.commit();
  return out;
}

}  // namespace orders
