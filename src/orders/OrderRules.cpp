/*
 * Carries out the stored changes to orders: numbering, saving and deleting headers, deleting
 * lines, completing an order, and two small supplier tasks. Each change runs in a transaction, and
 * its refusals are returned before anything is written. Deletion and completion also move the item
 * counts, using the same item lookup as the other order code and the shared moveItem helper. A new
 * order takes its number from takeOrderNumber first, in a transaction of its own, and
 * saveOrderHeader then stores it.
 */
#include "orders/OrderRules.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Materials.h"
#include "data/tables/OrdDetail.h"
#include "data/tables/StkCntrl.h"
#include "data/tables/StkOrder.h"
#include "data/transaction.h"
#include "orders/OrderItems.h"
#include "orders/OrderKeys.h"
#include "orders/OrderRules_internal.h"

namespace orders {

namespace CBSupp = data::tables::CBSupp;
namespace Materials = data::tables::Materials;
namespace OrdDetail = data::tables::OrdDetail;
namespace StkCntrl = data::tables::StkCntrl;
namespace StkOrder = data::tables::StkOrder;

namespace {

using common::roundCents;
using internal::openByRecno;
using internal::openHeader;
using internal::orderLines;
using internal::StoredLine;

// Moves the counts of the item at `recno`; the table is in record order.
void moveItem(data::Table& items, uint32_t recno, double inStock, double onOrder,
              bool clampOnOrder) {
  // inStock and onOrder are changes to add, not new totals. The counts are read from the record at
  // this moment, so two lines for the same item add up correctly.
  items.gotoBookmark({recno});
  auto row = data::editRow(items);
  if (inStock != 0) row.set(Materials::NOITEMS, items.asFloat(Materials::NOITEMS) + inStock);
  // With clampOnOrder the count is written even for a change of 0, which lifts a negative count to
  // 0. With 3 on order and a change of -5, the clamp stores 0; without it, -2 is stored.
  if (onOrder != 0 || clampOnOrder) {
    double left = items.asFloat(Materials::ITEMSTOCK) + onOrder;
    if (clampOnOrder) left = std::max(0.0, left);
    row.set(Materials::ITEMSTOCK, left);
  }
  row.post();
}

// (4) for one line, inside the caller's save.
void reverseLine(data::Connection& conn, data::Table& items, int coyCode, const StoredLine& line) {
  const auto recno = findOrderItemRecno(conn, coyCode, line.stockNo);
  // A line whose code names no item moves no counts, and the caller still deletes it.
  if (!recno) return;
  // Only the part not yet provided leaves the on-order count: 10 ordered with 4 provided takes off
  // 6, and the 4 received stay in stock. A line of negative units works on stock instead, so -3
  // puts 3 back. Zero units change nothing.
  if (line.units > 0)
    moveItem(items, *recno, 0, -(line.units - line.provided), true);
  else if (line.units != 0)
    moveItem(items, *recno, -line.units, 0, false);
}

void removeRecord(data::Table& table, uint32_t recno) {
  table.gotoBookmark({recno});
  table.remove();
}

}  // namespace

std::optional<qint64> takeOrderNumber(data::Connection& conn, int coyCode) {
  // A counter left behind the orders (a table restored, another program's orders) would give a
  // new order a number in use, and that order's lines with it: numbers held are passed over.
  // Read before the counter is held: an order saved meanwhile took its number from the counter.
  data::Query held(conn);
  held.setSql({QStringLiteral("SELECT ORDERNO FROM STKORDER WHERE COYCODE = :sCoyCode")});
  held.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  held.open();
  // Numbers are compared as trimmed decimal text, the form in which a new order's number is
  // stored.
  QSet<QString> numbers;
  for (int r = 0; r < held.rowCount(); ++r)
    numbers.insert(held.valueAt(r, StkOrder::ORDERNO).toString().trimmed());
  held.close();
  // Held before the read: a number another user took while this save waited is not taken again.
  data::Transaction txn(conn, {StkCntrl::kTable});
  data::Query q(conn);
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM STKCNTRL WHERE COYCODE = :iCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  // A company without a control record gets no number, and nothing is written.
  if (q.isEmpty()) return std::nullopt;
  // With a counter of 56 and orders 57 and 58 present, 59 is stored and returned. The commit below
  // makes the number final even if the caller never saves a header, so gaps in the numbering are
  // normal.
  qint64 next = q.asInteger(StkCntrl::LASTSTKORD) + 1;
  while (numbers.contains(QString::number(next))) ++next;
  auto row = data::editRow(q);
  row.set(StkCntrl::LASTSTKORD, qlonglong(next));
  row.post();
  txn.commit();
  return next;
}

HeaderOutcome saveOrderHeader(data::Connection& conn, const OrderHeader& h) {
  data::Transaction txn(conn);
  data::Query q(conn);
  // Record number 0 marks an order not stored yet; any other value must lead to an existing header
  // of this company.
  const bool adding = h.recno == 0;
  if (adding) {
    q.setLive(true);
    // Meant to match no record: it opens an empty result on the table for the new row to be
    // appended to.
    q.setSql({QStringLiteral("SELECT * FROM STKORDER WHERE RECNO = 0")});
    q.open();
  } else if (!openHeader(q, h.coyCode, h.recno)) {
    return {OrderRefusal::kNoOrder};
  }
  // An existing order keeps its stored number and h.orderNo is ignored, so the keys rebuilt below
  // still agree with the order's lines.
  const QString number = adding ? h.orderNo.trimmed() : q.asString(StkOrder::ORDERNO).trimmed();
  const QString supp = h.suppCode.trimmed();
  // For an order not placed for a client, both client fields are written empty, even if h.cliCode
  // still holds a code.
  const QString client = h.forClient ? h.cliCode.trimmed() : QString();
  auto row = adding ? data::appendRow(q) : data::editRow(q);
  if (adding) row.set(StkOrder::ORDERNO, number);
  row.set(StkOrder::CLICODE, client);
  row.set(StkOrder::CLIENTCOY, client.isEmpty() ? QString() : orderClientKey(client, h.coyCode));
  row.set(StkOrder::COYCODE, common::coyText(h.coyCode));
  row.set(StkOrder::DESC, h.desc.trimmed());
  row.set(StkOrder::SUPPCODE, supp);
  // Order 57 of company 1 with supplier ABC gets "57-1" here and "57-ABC" below. A change of
  // supplier alters only the second, so the lines stay attached.
  row.set(StkOrder::ORDCOYNO, orderKey(number, h.coyCode));
  row.set(StkOrder::ORDSUPNO, orderPartyLink(number, supp));
  row.set(StkOrder::ORDDATE, h.orderDate);
  row.set(StkOrder::ORDAMOUNT, roundCents(h.amount));
  row.set(StkOrder::SENT, h.placed ? 1 : 0);
  row.set(StkOrder::STATUS, h.closed ? 1 : 0);
  row.post();
  // Taken after the post, when an added row has its record number.
  const uint32_t recno = q.recno();
  txn.commit();
  return {OrderRefusal::kNone, recno};
}

// Deletes one line, takes its amount off the header and reverses its item counts in a single
// transaction. The three tables are named at the start because each is written.
LineDeleteOutcome deleteOrderLine(data::Connection& conn, int coyCode, uint32_t headerRecno,
                                  uint32_t lineRecno) {
  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable, Materials::kTable});
  data::Query header(conn);
  if (!openHeader(header, coyCode, headerRecno)) return {OrderRefusal::kNoOrder};
  data::Query lineQu(conn);
  openByRecno(lineQu, "ORDDETAIL", lineRecno);
  const QString key = header.asString(StkOrder::ORDCOYNO).trimmed();
  // The line must carry this order's key; a record number that belongs to another order is refused
  // like a missing line. This is tested before the placed state, so a missing line of a placed
  // order reports kNoLine.
  if (lineRecno == 0 || lineQu.isEmpty() || lineQu.asString(OrdDetail::ORDNOCOY).trimmed() != key)
    return {OrderRefusal::kNoLine};
  if (header.asInteger(StkOrder::SENT) == 1) return {OrderRefusal::kPlaced};
  // The values needed for the reversal are copied out before the line is removed.
  StoredLine line;
  line.recno = lineRecno;
  line.stockNo = lineQu.asString(OrdDetail::STOCKNO).trimmed();
  line.units = lineQu.asFloat(OrdDetail::LINEUNITS);
  line.provided = lineQu.asFloat(OrdDetail::ORDPROV);
  line.amount = lineQu.asFloat(OrdDetail::LINEAMT);

  LineDeleteOutcome out;
  // Both amounts are rounded to cents before subtracting, so stored fractions of a cent do not
  // carry into the total: 120.50 less a line of 20.25 leaves 100.25. The caller gets the same
  // figure that is stored.
  out.amount =
      roundCents(roundCents(header.asFloat(StkOrder::ORDAMOUNT)) - roundCents(line.amount));
  {
    auto row = data::editRow(header);
    row.set(StkOrder::ORDAMOUNT, out.amount);
    row.post();
  }
  data::Table items(conn, Materials::kTable);
  items.open();
  reverseLine(conn, items, coyCode, line);
  lineQu.remove();
  txn.commit();
  return out;
}

// Unlike deleteOrderLine, this does not refuse a placed order. Goods already provided on lines of
// positive units stay in stock, since reverseLine takes back only what is outstanding.
OrderRefusal deleteOrder(data::Connection& conn, int coyCode, uint32_t headerRecno) {
  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable, Materials::kTable});
  data::Query header(conn);
  if (!openHeader(header, coyCode, headerRecno)) return OrderRefusal::kNoOrder;
  // The lines are gathered into a vector first, so removing records does not disturb the loop over
  // them.
  const std::vector<StoredLine> lines =
      orderLines(conn, header.asString(StkOrder::ORDCOYNO).trimmed());
  data::Table items(conn, Materials::kTable);
  items.open();
  data::Table lineTable(conn, OrdDetail::kTable);
  lineTable.open();
  for (const StoredLine& line : lines) {
    reverseLine(conn, items, coyCode, line);
    removeRecord(lineTable, line.recno);
  }
  // The header goes last, in the same transaction, so lines are not left without their order.
  header.remove();
  txn.commit();
  return OrderRefusal::kNone;
}

// Receives whatever is still outstanding and closes the order. A line of 10 units with 4 provided
// ends with 10 provided, 6 more in stock and 6 fewer on order.
CompletionOutcome completeOrder(data::Connection& conn, int coyCode, uint32_t headerRecno) {
  data::Transaction txn(conn, {StkOrder::kTable, OrdDetail::kTable, Materials::kTable});
  data::Query header(conn);
  if (!openHeader(header, coyCode, headerRecno)) return {OrderRefusal::kNoOrder, {}};
  if (header.asInteger(StkOrder::STATUS) == 1) return {OrderRefusal::kClosed, {}};
  const std::vector<StoredLine> lines =
      orderLines(conn, header.asString(StkOrder::ORDCOYNO).trimmed());
  // Every item is found before anything is written, so a missing one leaves the order as it was.
  std::vector<uint32_t> itemOf;
  itemOf.reserve(lines.size());
  for (const StoredLine& line : lines) {
    const auto recno = findOrderItemRecno(conn, coyCode, line.stockNo);
    // The code of the first line without an item goes back with the refusal, so the caller can
    // name it.
    if (!recno) return {OrderRefusal::kItemMissing, line.stockNo};
    itemOf.push_back(*recno);
  }
  data::Table items(conn, Materials::kTable);
  items.open();
  data::Table lineTable(conn, OrdDetail::kTable);
  lineTable.open();
  // itemOf runs parallel to lines: entry i is the item found for line i.
  for (size_t i = 0; i < lines.size(); ++i) {
    const StoredLine& line = lines[i];
    const double outstanding = line.units - line.provided;
    lineTable.gotoBookmark({line.recno});
    {
      auto row = data::editRow(lineTable);
      row.set(OrdDetail::ORDPROV, line.units);
      row.post();
    }
    // A line already provided in full leaves its item untouched.
    if (outstanding != 0) moveItem(items, itemOf[i], outstanding, -outstanding, false);
  }
  {
    auto row = data::editRow(header);
    // Completion also marks the order as placed, whether or not it was before, so deleteOrderLine
    // refuses its lines from then on.
    row.set(StkOrder::SENT, 1);
    row.set(StkOrder::STATUS, 1);
    row.post();
  }
  txn.commit();
  return {};
}

bool orderInvoiced(data::Connection& conn, int coyCode, const QString& orderNo) {
  const QString number = orderNo.trimmed();
  // An empty number would otherwise match invoices whose order link is blank.
  if (number.isEmpty()) return false;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CREDITORS WHERE INVSUPLNK = :sOrderNo"),
            QStringLiteral("AND COYCODE = :sCoyCode LIMIT 1")});
  q.setString(QStringLiteral("sOrderNo"), number);
  // The company is bound as text here, but as an integer for `STKCNTRL` and `CBSUPP`; keep each
  // query to its own form.
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  return !q.isEmpty();
}

bool storeSupplierEmail(data::Connection& conn, int coyCode, const QString& suppCode,
                        const QString& address) {
  const QString text = address.trimmed();
  // An address too long for the field is refused, not cut short. False also means that the
  // supplier was not found. An empty address is accepted and clears the stored one.
  if (text.size() > CBSupp::EMAIL.width) return false;
  data::Transaction txn(conn);
  data::Query q(conn);
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBSUPP WHERE SUPPCOY = :sSuppCoy"),
            QStringLiteral("AND COYNO = :iCoyCode ORDER BY RECNO LIMIT 1")});
  // This key puts the company first, "1-ABC", the reverse of the order keys, where it comes last.
  q.setString(QStringLiteral("sSuppCoy"),
              common::joinKey({common::coyText(coyCode), suppCode.trimmed()}));
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return false;
  auto row = data::editRow(q);
  row.set(CBSupp::EMAIL, text);
  row.post();
  txn.commit();
  return true;
}

}  // namespace orders
