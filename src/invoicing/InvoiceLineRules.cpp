/*
 * Turns what a line window holds into one saved invoice line and carries its effect on to stock,
 * header totals and the debtor posting. Stock changes are first gathered in a map from `Materials`
 * record number to units sold, then written in one pass, so an old and a new quantity on the same
 * item net out. Saving, returning and taking stock share that path, a return being a sale of
 * negative units. Neither returnLineStock nor takeLineStock opens a transaction, so the caller
 * must hold one, while saveInvoiceLine opens its own.
 */
#include "invoicing/InvoiceLineRules.h"

#include <map>

#include "common/folder_file.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/StkItems.h"
#include "data/tables/Tsledger.h"
#include "data/tables/VOLTAROSPL.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoicePosting.h"
#include "stock/StockKeys.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;
namespace InvDetail = data::tables::InvDetail;
namespace Materials = data::tables::Materials;
namespace StkItems = data::tables::StkItems;
namespace VOLTAROSPL = data::tables::VOLTAROSPL;

namespace {

using common::roundCents;

const QString kRecno = QStringLiteral("RECNO");
const QString kBackOrder = QStringLiteral(". On back order");

// The first item of the company whose `field` is `code`; the query stays on it.
bool itemBy(data::Query& q, const char* field, int coyCode, const QString& code) {
  // Closed first because addSale runs the same query object twice, by `MATCODECOY` and then by
  // `BARCODE`.
  q.close();
  q.setSql({QStringLiteral("SELECT RECNO, * FROM MATERIALS WHERE %1 = :sCode")
                .arg(QString::fromLatin1(field)),
            QStringLiteral("AND COYCODE = :iCoyCode ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCode"), code);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return !q.isEmpty();
}

// (4)
bool findItem(data::Connection& conn, data::Query& q, int coyCode, const QString& code) {
  uint32_t recno = stock::findItemByCode(conn, coyCode, Materials::MATCODE, code);
  // Record number 0 means no match, so the bar code is tried only when no item has the code as its
  // `MATCODE`.
  if (recno == 0) recno = stock::findItemByCode(conn, coyCode, Materials::BARCODE, code);
  if (recno == 0) return false;
  q.close();
  q.setSql({QStringLiteral("SELECT RECNO, * FROM MATERIALS WHERE RECNO = :iRecno")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
  return !q.isEmpty();
}

// The query must stand on a row and must select `RECNO` by name, as both item look-ups above do.
LineItem readItem(const data::Query& q) {
  LineItem item;
  item.recno = uint32_t(q.value(kRecno).toLongLong());
  item.matCode = q.asString(Materials::MATCODE).trimmed();
  item.barCode = q.asString(Materials::BARCODE).trimmed();
  item.desc = q.asString(Materials::MATDESC).trimmed();
  item.retail = q.asFloat(Materials::MATPRICE);
  item.buy = q.asFloat(Materials::MATBUY);
  item.trade = q.asFloat(Materials::MATCOST);
  item.distributor = q.asFloat(Materials::RETURNED);
  item.units = q.asString(Materials::UNITS).trimmed();
  item.subGroup = q.asString(Materials::SUBGROUP).trimmed();
  item.active = q.asInteger(Materials::MATACTIVE) != 0;
  item.backOrder = q.asFloat(Materials::TOTAL_ORD) != 0;
  item.hasItems = q.asInteger(Materials::HASITEMS) == 1;
  return item;
}

// Shared by addSale and componentCount, so the number of components reported comes from the same
// selection as the rows whose stock moves.
void openComponents(data::Query& q, int coyCode, const LineItem& item) {
  q.setSql({QStringLiteral("SELECT * FROM STKITEMS WHERE COYCODE = :iCoyCode"),
            QStringLiteral("AND STKCODE = :sMatCode AND ITEMCOY = :sItemCoy ORDER BY RECNO")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sMatCode"), item.matCode);
  q.setString(QStringLiteral("sItemCoy"), item.subGroup);
  q.open();
}

// Units sold by record number of `Materials`: the item named by `code` and its components, each
// by `units` (3). False when `code` names no item.
bool addSale(data::Connection& conn, int coyCode, const QString& code, double units,
             std::map<uint32_t, double>& sold) {
  data::Query q(conn);
  if (!findItem(conn, q, coyCode, code)) return false;
  const LineItem item = readItem(q);
  sold[item.recno] += units;
  // An item without a `SUBGROUP` is no package, and zero units would move no component either;
  // both still count as found.
  if (item.subGroup.isEmpty() || units == 0) return true;
  data::Query parts(conn);
  openComponents(parts, coyCode, item);
  // Only one level is opened: a component that is itself a package moves as a single item. A
  // component matching no item is passed over without failing the sale. With `ITEMSTKD` 2 and 3
  // units sold, the component's entry grows by 6, and a component listed twice adds up in that
  // entry.
  for (parts.first(); !parts.eof(); parts.next()) {
    const QString part = parts.asString(StkItems::ITEMCODE).trimmed();
    const double each = parts.asFloat(StkItems::ITEMSTKD);
    data::Query found(conn);
    if (itemBy(found, "MATCODECOY", coyCode, stock::matCodeCoy(part, coyCode)) ||
        itemBy(found, "BARCODE", coyCode, part))
      sold[uint32_t(found.value(kRecno).toLongLong())] += each * units;
  }
  return true;
}

// Writes the gathered units: positive ones raise `ITEMSOLD` and lower `NOITEMS`, negative ones do
// the reverse. Entries that net to 0 are not written, and an item whose row is gone is skipped.
// Each row is posted separately, so the caller's transaction is what keeps the counts together.
void moveCounts(data::Connection& conn, const std::map<uint32_t, double>& sold) {
  for (const auto& [recno, units] : sold) {
    if (units == 0) continue;
    data::Query q(conn);
    q.setLive(true);
    q.setSql({QStringLiteral("SELECT * FROM MATERIALS WHERE RECNO = :iRecno")});
    q.setInteger(QStringLiteral("iRecno"), recno);
    q.open();
    if (q.isEmpty()) continue;
    auto row = data::editRow(q);
    row.set(Materials::ITEMSOLD, q.asFloat(Materials::ITEMSOLD) + units);
    row.set(Materials::NOITEMS, q.asFloat(Materials::NOITEMS) - units);
    row.post();
  }
}

// Cuts the text to the width of `LINEDESC`. The back-order mark takes 15 characters of that width,
// so a marked description can hold 15 fewer of its own.
QString description(const LineValues& v) {
  QString desc = v.desc.trimmed();
  if (!v.backOrder) return desc.left(InvDetail::LINEDESC.width);
  // The mark is kept whole: a long description gives way to it.
  return desc.left(InvDetail::LINEDESC.width - kBackOrder.size()) + kBackOrder;
}

}  // namespace

bool invoiceLinesMoveStock(const QString& acctNo) { return acctNo.trimmed().isEmpty(); }

std::optional<LineItem> findLineItem(data::Connection& conn, int coyCode, const QString& code) {
  data::Query q(conn);
  if (!findItem(conn, q, coyCode, code)) return std::nullopt;
  return readItem(q);
}

int componentCount(data::Connection& conn, int coyCode, const LineItem& item) {
  if (item.subGroup.isEmpty()) return 0;
  data::Query q(conn);
  openComponents(q, coyCode, item);
  return q.rowCount();
}

bool priceBreaksInUse(data::Connection& conn) {
  // The file is looked for first because the table is optional; the query runs only when there is
  // something to open.
  if (!common::findFileCaseBlind(conn.folder(), QStringLiteral("voltarospl.dbf"))) return false;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT PRODCODE FROM VOLTAROSPL LIMIT 1")});
  q.open();
  return !q.isEmpty();
}

std::optional<PriceBreaks> findPriceBreaks(data::Connection& conn, int coyCode,
                                           const QString& matCode) {
  // Loads keep codes as the list spells them: the row is found blind to case.
  const uint32_t recno = stock::findPriceBreakRow(conn, coyCode, matCode);
  if (recno == 0) return std::nullopt;
  data::Table t(conn, VOLTAROSPL::kTable);
  t.open();
  t.gotoBookmark({recno});
  // Prices are rounded to cents as they are read, so callers compare and show whole cents whatever
  // the row stores.
  return PriceBreaks{
      roundCents(t.asFloat(VOLTAROSPL::PRICE1)), int(t.asInteger(VOLTAROSPL::BREAK1)),
      roundCents(t.asFloat(VOLTAROSPL::PRICE2)), int(t.asInteger(VOLTAROSPL::BREAK2)),
      roundCents(t.asFloat(VOLTAROSPL::PRICE3))};
}

bool hasStockLines(data::Connection& conn, int coyCode) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT COYCODE FROM STKLINE WHERE COYCODE = :iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return !q.isEmpty();
}

std::optional<LineItem> returnLineStock(data::Connection& conn, int coyCode, const QString& code,
                                        double units) {
  // Looked up before anything moves, both to hand the item back to the caller and to leave with no
  // write when the code names none.
  auto item = findLineItem(conn, coyCode, code);
  if (!item) return std::nullopt;
  std::map<uint32_t, double> sold;
  // Negated units undo a sale: giving back 4 lowers `ITEMSOLD` by 4 and raises `NOITEMS` by 4,
  // with a package's components moving in proportion.
  addSale(conn, coyCode, code, -units, sold);
  moveCounts(conn, sold);
  return item;
}

bool takeLineStock(data::Connection& conn, int coyCode, const QString& code, double units) {
  std::map<uint32_t, double> sold;
  if (!addSale(conn, coyCode, code, units, sold)) return false;
  moveCounts(conn, sold);
  return true;
}

bool storeItemBarCode(data::Connection& conn, uint32_t recno, const QString& barCode) {
  data::Query q(conn);
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM MATERIALS WHERE RECNO = :iRecno")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
  if (q.isEmpty()) return false;
  auto row = data::editRow(q);
  row.set(Materials::BARCODE, barCode.left(Materials::BARCODE.width));
  row.post();
  return true;
}

// Adds a line when `lineRecno` is 0, otherwise edits that one. The order matters: refusals that
// need no write come first, the old line's figures are read before its row is overwritten, and the
// posting comes last because it needs the new totals. Each refusal returns before the commit,
// which is the only point where the save becomes lasting.
LineOutcome saveInvoiceLine(data::Connection& conn, const LineValues& v) {
  LineOutcome out;
  const QString invKey = invoiceLinkKey(v.invoiceNo, v.cliCode, v.coyCode);
  // Names the tables postInvoice writes as well as the line's own, since the posting runs inside
  // this same save.
  data::Transaction txn(conn, {CBInvoice::kTable, InvDetail::kTable, Materials::kTable,
                               data::tables::Debtors::kTable, data::tables::cliJobs::kTable,
                               data::tables::Cliledg::kTable, data::tables::Tsledger::kTable,
                               data::tables::Matledg::kTable, data::tables::PLTLedger::kTable});
  data::Query header(conn);
  header.setLive(true);
  header.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE INVCLICOY = :sInvCliCoy"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  header.setString(QStringLiteral("sInvCliCoy"), invKey);
  header.open();
  if (header.isEmpty()) return {LineRefusal::kNoInvoice};
  if (header.asInteger(CBInvoice::GSTCALC) == 1) return {LineRefusal::kGstLocked};
  const auto company = data::readCompany(conn, v.coyCode);
  if (!company) return {LineRefusal::kNoInvoice};
  LinePricing pricing(*company, header.asInteger(CBInvoice::ZERORATED) == 1);
  if (v.jobCard) pricing.stockExTax = false;  // (8)

  data::Query line(conn);
  line.setLive(true);
  if (v.lineRecno != 0) {
    // Asking for the invoice key along with the record number keeps a record number that belongs
    // to another invoice from being edited.
    line.setSql({QStringLiteral("SELECT * FROM INVDETAIL"),
                 QStringLiteral("WHERE RECNO = :iRecno AND INVCLICOY = :sInvCliCoy")});
    line.setInteger(QStringLiteral("iRecno"), v.lineRecno);
  } else {
    // All the invoice's lines are opened, not just an empty set to append to, because the last of
    // them gives the new line its number.
    line.setSql({QStringLiteral("SELECT * FROM INVDETAIL WHERE INVCLICOY = :sInvCliCoy"),
                 QStringLiteral("ORDER BY RECNO")});
  }
  line.setString(QStringLiteral("sInvCliCoy"), invKey);
  line.open();
  const bool adding = v.lineRecno == 0;
  if (!adding && line.isEmpty()) return {LineRefusal::kNoLine};

  // Comes before the charge test, so the wording of a paid invoice's line can be changed whatever
  // charge is passed in. The totals handed back are the header's, unchanged.
  if (v.billed && !adding) {
    auto row = data::editRow(line);
    row.set(InvDetail::LINEDESC, description(v));
    row.post();
    txn.commit();
    out.recno = line.recno();
    out.total = header.asFloat(CBInvoice::INVAMOUNT);
    out.gst = header.asFloat(CBInvoice::INVGST);
    return out;
  }
  // Compared after rounding, so a charge of 0.004 counts as none.
  if (roundCents(v.charge) == 0) return {LineRefusal::kNoCharge};

  const bool jobKind = v.kind != LineKind::kGeneralOrStock;
  // For labour and plant these figures are then replaced by the charge and GST as given; only
  // general and stock lines keep what the pricing works out.
  LinePricing::Stored stored =
      pricing.stored(v.stockLine && !jobKind, v.charge, v.gst, v.unitPrice);
  if (jobKind) {
    stored.lineAmt = roundCents(v.charge);
    stored.lineGst = roundCents(v.gst);
    // A given rate wins; without one a new line stores 0 and an edited line keeps the rate it has.
    stored.unitChar = v.unitChar ? roundCents(*v.unitChar)
                      : adding   ? 0.0
                                 : line.asFloat(InvDetail::UNITCHAR);
  }
  // These stay 0 when adding, so the same totals formula below serves both cases. For an edit they
  // must be taken now, because posting the row replaces the old values.
  double oldGross = 0, oldGst = 0, oldUnits = 0;
  QString oldCode;
  qint64 lineNo = 1;
  if (adding) {
    if (!line.isEmpty()) {
      line.last();
      // With no lines yet the number stays 1; after a last line numbered 4 the new one gets 5.
      lineNo = line.asInteger(InvDetail::INVLINENUM) + 1;
    }
  } else {
    oldGst = roundCents(line.asFloat(InvDetail::LINEGST));
    oldGross = pricing.grossAmount(line.asFloat(InvDetail::LINEAMT), oldGst);
    oldUnits = line.asFloat(InvDetail::LINEUNITS);
    // A labour or plant line's code is an employee's or a plant item's: it took no stock.
    const QString oldType = line.asString(InvDetail::DETTYPE).trimmed();
    if (oldType != u"E" && oldType != u"P") oldCode = line.asString(InvDetail::STOCKNO);
  }

  {
    auto row = adding ? data::appendRow(line) : data::editRow(line);
    if (adding) {
      row.set(InvDetail::INVLINENUM, lineNo);
      row.set(InvDetail::INVNUM, QString::number(invoiceNumber(v.invoiceNo).value_or(0)));
      row.set(InvDetail::CLICODE, v.cliCode.trimmed());
      row.set(InvDetail::INVCLICOY, invKey);
      row.set(InvDetail::COYCODE, v.coyCode);
      row.set(InvDetail::CRAMT, 0.0);
      row.set(InvDetail::DRAMT, 0.0);
    }
    row.set(InvDetail::LINEDESC, description(v));
    // A code of blanks is stored as empty; any other keeps its spaces and case, cut to the field's
    // width.
    row.set(InvDetail::STOCKNO,
            v.stockNo.trimmed().isEmpty() ? QString() : v.stockNo.left(InvDetail::STOCKNO.width));
    row.set(InvDetail::LINEUNITS, v.quantity);
    row.set(InvDetail::LINEITEM, v.unitOfMeasure.trimmed().left(InvDetail::LINEITEM.width));
    row.set(InvDetail::UNITCHAR, stored.unitChar);
    if (!jobKind) row.set(InvDetail::NETAMT, stored.lineAmt);
    if (jobKind)
      row.set(InvDetail::DETTYPE,
              v.kind == LineKind::kLabour ? QStringLiteral("E") : QStringLiteral("P"));
    // Without a job neither field is set, so an edited line keeps the job it already carries.
    if (const QString job = v.jobNo.trimmed(); !job.isEmpty()) {
      row.set(InvDetail::CLIJOBNO, job.left(InvDetail::CLIJOBNO.width));
      row.set(InvDetail::CLIJOBCOY,
              (job + u'-' + QString::number(v.coyCode)).left(InvDetail::CLIJOBCOY.width));
    }
    row.set(InvDetail::LINEAMT, stored.lineAmt);
    row.set(InvDetail::LINEDISC, v.discount);
    row.set(InvDetail::LINEGST, stored.lineGst);
    row.post();
  }
  out.recno = line.recno();

  // (3) The old line's quantity goes back to its item first, so a changed code restores it.
  if (invoiceLinesMoveStock(header.asString(CBInvoice::ACCTNO))) {
    // Both quantities go into one map before any write. Changing a line from 5 to 8 of one item
    // gathers -5 and +8, so its counts move by 3; changing the code leaves -5 on the old item and
    // +8 on the new.
    std::map<uint32_t, double> sold;
    if (!adding) addSale(conn, v.coyCode, oldCode, -oldUnits, sold);
    // A code that no longer names an item does not stop the save: the line is kept and the outcome
    // reports that no stock was taken.
    if (v.stockLine && !jobKind)
      out.inventoryUpdated = addSale(conn, v.coyCode, v.stockNo, v.quantity, sold);
    moveCounts(conn, sold);
  }

  // (5)
  const double gross = pricing.grossAmount(stored.lineAmt, stored.lineGst);
  // Takes the old gross off and puts the new one on: a header at 110.00 with a line going from
  // 22.00 to 33.00 becomes 121.00. Rounding the stored figure first and the result last keeps
  // stray fractions from building up over many saves.
  out.total = roundCents(roundCents(header.asFloat(CBInvoice::INVAMOUNT)) - oldGross + gross);
  out.gst = roundCents(roundCents(header.asFloat(CBInvoice::INVGST)) - oldGst + stored.lineGst);
  {
    auto row = data::editRow(header);
    row.set(CBInvoice::HASDETAILS, 1);
    row.set(CBInvoice::INVAMOUNT, out.total);
    row.set(CBInvoice::INVGST, out.gst);
    row.post();
  }

  PostingValues p;
  p.coyCode = v.coyCode;
  p.cliCode = v.cliCode;
  p.invoiceNo = v.invoiceNo;
  p.orderNo = header.asString(CBInvoice::CLIJOBNO);
  // Whether this is a job or project-ledger invoice is read from the header, not from the line's
  // values, so every line of an invoice posts the same way.
  p.jobInvoice = !header.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty();
  p.projectLedger = header.asString(CBInvoice::LINKCODE).trimmed() == u"JC";
  p.billingDate = header.asDate(CBInvoice::INVDATE);
  p.dueDate = header.asDate(CBInvoice::DUEDATE);
  p.today = v.today;
  p.total = out.total;
  p.gst = out.gst;
  // By now the line, counts and header are already posted to their tables; returning without the
  // commit is what keeps them from being stored.
  if (postInvoice(conn, p).refusal != PostingRefusal::kNone) return {LineRefusal::kNotPosted};
  txn.commit();
  return out;
}

}  // namespace invoicing
