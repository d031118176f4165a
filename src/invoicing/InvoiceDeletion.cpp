/*
 * Deletes a whole invoice or one of its lines and takes back what it had added elsewhere: stock,
 * the debtor row, and the billed totals of client and job. deleteInvoice asks invoiceDeleteRefusal
 * first and then removes lines, debtor row and header in one transaction; deleteInvoiceLine makes
 * its own checks inside its transaction and passes the reduced totals to postInvoice. The invoice
 * texts are files outside the transaction, so both erase them after the commit, and a failure
 * there is reported in fileError while the table changes stand.
 */
#include "invoicing/InvoiceDeletion.h"

#include <vector>

#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"
#include "invoicing/DebtorFigures.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/InvoiceTexts.h"
#include "invoicing/LinePricing.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;
namespace Cliledg = data::tables::Cliledg;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace cliJobs = data::tables::cliJobs;

namespace {

using common::roundCents;

// Opens a single row for change by its record number; callers test for an empty result, which
// means the row is gone. The table name is pasted into the SQL because a name cannot be bound as a
// parameter, so pass only a constant.
void openByRecno(data::Query& q, const char* table, uint32_t recno) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM %1 WHERE RECNO = :iRecno").arg(QLatin1String(table))});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
}

// (4)
bool carriesStock(const data::Query& header, const data::Query& line) {
  // All the conditions must hold: the header's account lets lines move stock, the line names a
  // stock number, and its type is neither E nor P.
  const QString type = line.asString(InvDetail::DETTYPE).trimmed();
  return invoiceLinesMoveStock(header.asString(CBInvoice::ACCTNO)) &&
         !line.asString(InvDetail::STOCKNO).trimmed().isEmpty() && type != u"E" && type != u"P";
}

// Lowers each listed field of the current row by the same amount, rounding before and after:
// 250.10 less 100.05 stores 150.05. An empty query or an amount of 0 writes nothing, so callers
// need not test for a missing ledger or job row.
void subtract(data::Query& q, std::initializer_list<const data::Field*> fields, double by) {
  if (q.isEmpty() || by == 0) return;
  auto row = data::editRow(q);
  for (const data::Field* f : fields) row.set(*f, roundCents(roundCents(q.asFloat(*f)) - by));
  row.post();
}

}  // namespace

// Writes nothing. The first check that applies decides the answer, so a coupon that has payments
// is refused as kCoupon. An invoice without a debtor row counts as having no payments and goes on
// to the later checks.
DeleteRefusal invoiceDeleteRefusal(data::Connection& conn, int coyCode, const QString& cliCode,
                                   const QString& invoiceNo) {
  data::Query header(conn);
  openInvoiceHeader(header, coyCode, cliCode, invoiceNo, true);
  if (header.isEmpty()) return DeleteRefusal::kNothing;
  if (header.asString(CBInvoice::STATUS).trimmed() == u"C") return DeleteRefusal::kCoupon;
  const auto debtor = readDebtorAmounts(conn, coyCode, cliCode, invoiceNo);
  if (debtor && debtorFigures(*debtor).hasPayments) return DeleteRefusal::kHasPayments;
  if (header.asString(CBInvoice::LINKCODE).trimmed() == u"JC") return DeleteRefusal::kProjectLedger;
  if (header.asInteger(CBInvoice::GSTCALC) == 1) return DeleteRefusal::kGstLocked;
  return DeleteRefusal::kNone;
}

DeleteOutcome deleteInvoice(data::Connection& conn, int coyCode, const QString& cliCode,
                            const QString& invoiceNo) {
  DeleteOutcome out;
  out.refusal = invoiceDeleteRefusal(conn, coyCode, cliCode, invoiceNo);
  if (out.refusal != DeleteRefusal::kNone) return out;
  const QString cli = cliCode.trimmed();
  const QString clientKey = clients::clientLinkKey(cli, coyCode);
  // Filled while the lines still exist, since their texts are erased by line number after the
  // commit.
  std::vector<qint64> lineNos;

  data::Transaction txn(
      conn, {CBInvoice::kTable, InvDetail::kTable, data::tables::Materials::kTable, Debtors::kTable,
             cliJobs::kTable, Cliledg::kTable});
  data::Query header(conn);
  openInvoiceHeader(header, coyCode, cli, invoiceNo, true);
  const QString invKey = header.asString(CBInvoice::INVCLICOY).trimmed();

  data::Query lines(conn);
  lines.setSql({QStringLiteral("SELECT RECNO FROM INVDETAIL WHERE INVCLICOY = :sInvCliCoy"),
                QStringLiteral("ORDER BY RECNO")});
  lines.setString(QStringLiteral("sInvCliCoy"), invKey);
  lines.open();
  // The record numbers are gathered before any line is removed, so the deletions do not disturb
  // the result being walked.
  std::vector<uint32_t> recnos;
  for (lines.first(); !lines.eof(); lines.next())
    recnos.push_back(uint32_t(lines.value(QStringLiteral("RECNO")).toLongLong()));
  for (const uint32_t recno : recnos) {
    data::Query line(conn);
    openByRecno(line, "INVDETAIL", recno);
    if (line.isEmpty()) continue;
    // Stock is returned from the line's own fields, so this must come before the line is removed.
    if (carriesStock(header, line))
      (void)returnLineStock(conn, coyCode, line.asString(InvDetail::STOCKNO),
                            line.asFloat(InvDetail::LINEUNITS));
    lineNos.push_back(line.asInteger(InvDetail::INVLINENUM));
    line.remove();
  }

  // Stays 0 when the invoice number is not numeric or there is no debtor row, and subtract then
  // leaves the client and job totals alone. The amount taken back is the debtor row's, not the
  // header's total.
  double posted = 0;
  if (const auto number = invoiceNumber(invoiceNo)) {
    data::Query debtor(conn);
    debtor.setLive(true);
    debtor.setSql({QStringLiteral("SELECT * FROM DEBTORS"),
                   QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND INVOICENO = :iInvoiceNo"),
                   QStringLiteral("ORDER BY RECNO LIMIT 1")});
    debtor.setString(QStringLiteral("sClientCoy"), clientKey);
    debtor.setInteger(QStringLiteral("iInvoiceNo"), *number);
    debtor.open();
    if (!debtor.isEmpty()) {
      posted = roundCents(debtor.asFloat(Debtors::AMOUNT));
      debtor.remove();
    }
  }

  data::Query ledger(conn);
  ledger.setLive(true);
  ledger.setSql({QStringLiteral("SELECT * FROM CLILEDG"),
                 QStringLiteral("WHERE COYCODE = :sCoyCode AND CLICODE = :sCliCode"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  ledger.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  ledger.setString(QStringLiteral("sCliCode"), cli);
  ledger.open();
  subtract(ledger, {&Cliledg::YTDBILLED}, posted);
  // A job invoice is taken off its job as well: with 110.00 posted, both job totals drop by
  // 110.00, as the client's does.
  if (!header.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty()) {
    data::Query job(conn);
    job.setLive(true);
    job.setSql({QStringLiteral("SELECT * FROM CLIJOBS"),
                QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND JOBNO = :sJobNo"),
                QStringLiteral("ORDER BY RECNO LIMIT 1")});
    job.setString(QStringLiteral("sClientCoy"), clientKey);
    job.setString(QStringLiteral("sJobNo"), header.asString(CBInvoice::CLIJOBNO).trimmed());
    job.open();
    subtract(job, {&cliJobs::YTDBILLED, &cliJobs::TOTALBILL}, posted);
  }
  // The header goes last because its account, key and job fields are read in the steps above.
  header.remove();
  txn.commit();

  // (5)
  InvoiceTexts texts(conn.folder(), coyCode);
  // A failed erase does not stop the loop: the remaining texts are still tried, and only the first
  // error is kept.
  for (const qint64 n : lineNos)
    if (!texts.eraseLineText(invoiceNo, n) && out.fileError.isEmpty())
      out.fileError = texts.error();
  if (!texts.eraseComment(invoiceNo) && out.fileError.isEmpty()) out.fileError = texts.error();
  return out;
}

// Takes one line off an invoice whose status is blank or U and posts the invoice again at its
// reduced total. The checks come before the first write, and a return or exception ahead of the
// commit abandons the transaction.
DeleteOutcome deleteInvoiceLine(data::Connection& conn, int coyCode, const QString& cliCode,
                                const QString& invoiceNo, uint32_t lineRecno, const QDate& today) {
  DeleteOutcome out;
  data::Transaction txn(
      conn, {CBInvoice::kTable, InvDetail::kTable, data::tables::Materials::kTable, Debtors::kTable,
             cliJobs::kTable, Cliledg::kTable, data::tables::Tsledger::kTable,
             data::tables::Matledg::kTable, data::tables::PLTLedger::kTable});
  data::Query header(conn);
  openInvoiceHeader(header, coyCode, cliCode, invoiceNo, true);
  if (header.isEmpty()) return {DeleteRefusal::kNoLines};
  const QString status = header.asString(CBInvoice::STATUS).trimmed();
  if (!status.isEmpty() && status != u"U") return {DeleteRefusal::kBilled};
  data::Query line(conn);
  openByRecno(line, "INVDETAIL", lineRecno);
  // The record number comes from the caller, so the line must carry this header's key; a line of
  // another invoice is refused like a missing one.
  if (line.isEmpty() || line.asString(InvDetail::INVCLICOY).trimmed() !=
                            header.asString(CBInvoice::INVCLICOY).trimmed())
    return {DeleteRefusal::kNoLines};
  if (header.asInteger(CBInvoice::GSTCALC) == 1) return {DeleteRefusal::kGstLocked};
  const auto company = data::readCompany(conn, coyCode);
  if (!company) return {DeleteRefusal::kNothing};

  if (carriesStock(header, line)) {
    std::optional<LineItem> item;
    const double units = line.asFloat(InvDetail::LINEUNITS);
    try {
      item = returnLineStock(conn, coyCode, line.asString(InvDetail::STOCKNO), units);
    } catch (const data::Error&) {
      return {DeleteRefusal::kInventory};  // rolled back: nothing was written before
    }
    // The code, description and units are handed back to the caller; nothing more is done here
    // about the item's own items.
    if (item && item->hasItems) {
      out.itemsCode = line.asString(InvDetail::STOCKNO).trimmed();
      out.itemsDesc = item->desc;
      out.itemsUnits = units;
    }
  }

  const LinePricing pricing(*company, header.asInteger(CBInvoice::ZERORATED) == 1);
  const double gst = roundCents(line.asFloat(InvDetail::LINEGST));
  const double gross = pricing.grossAmount(line.asFloat(InvDetail::LINEAMT), gst);
  // The line's gross and GST come off the stored totals instead of the remaining lines being
  // summed again. From 330.00 with GST 30.00, a line of gross 110.00 and GST 10.00 leaves 220.00
  // and 20.00.
  out.total = roundCents(roundCents(header.asFloat(CBInvoice::INVAMOUNT)) - gross);
  out.gst = roundCents(roundCents(header.asFloat(CBInvoice::INVGST)) - gst);
  {
    auto row = data::editRow(header);
    row.set(CBInvoice::INVAMOUNT, out.total);
    row.set(CBInvoice::INVGST, out.gst);
    row.post();
  }
  // Left unposted, the debtor row would keep the old total until the next save of the invoice.
  PostingValues p;
  p.coyCode = coyCode;
  p.cliCode = cliCode;
  p.invoiceNo = invoiceNo;
  p.orderNo = header.asString(CBInvoice::CLIJOBNO);
  p.jobInvoice = !header.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty();
  p.projectLedger = header.asString(CBInvoice::LINKCODE).trimmed() == u"JC";
  p.billingDate = header.asDate(CBInvoice::INVDATE);
  p.dueDate = header.asDate(CBInvoice::DUEDATE);
  p.today = today;
  p.total = out.total;
  p.gst = out.gst;
  // Throwing skips the commit, so the returned stock and the header's new totals are undone along
  // with the posting.
  if (postInvoice(conn, p).refusal != PostingRefusal::kNone)
    throw data::Error(QStringLiteral("Debtors"), QStringLiteral("the invoice could not be posted"));
  // Read before the row is removed, because the line's text is erased by this number after the
  // commit.
  const qint64 lineNo = line.asInteger(InvDetail::INVLINENUM);
  line.remove();
  txn.commit();

  InvoiceTexts texts(conn.folder(), coyCode);
  if (!texts.eraseLineText(invoiceNo, lineNo)) out.fileError = texts.error();
  return out;
}

}  // namespace invoicing
