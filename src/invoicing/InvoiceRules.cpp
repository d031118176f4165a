/*
 * Saves invoice headers, hands out their numbers and keeps their contact links in step.
 * addInvoiceHeader and changeInvoiceHeader open the transaction, make their checks and prepare a
 * row, then hand both to finishSave, which sets the shared fields, calls postInvoice, stores the
 * contact and commits. Leaving before that commit is how a refusal drops a header row already
 * posted. takeInvoiceNumber commits by itself and has to run before the add, which receives the
 * number as an argument. The lookups run without a transaction, except that invoiceContact opens
 * one to delete a link that leads nowhere.
 */
#include "invoicing/InvoiceRules.h"

#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBInvCon.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Contacts.h"
#include "data/tables/Debtors.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"
#include "invoicing/InvoiceKeys.h"

namespace invoicing {

namespace CBCntrl = data::tables::CBCntrl;
namespace CBInvCon = data::tables::CBInvCon;
namespace CBInvoice = data::tables::CBInvoice;
namespace Contacts = data::tables::Contacts;
namespace cliJobs = data::tables::cliJobs;

namespace {

// Shared by headerEditRefusal and changeInvoiceHeader, so the early answer and the save apply the
// same rule. The status is tested first: a coupon that is also GST locked is reported as a coupon.
HeaderRefusal editRefusal(const data::Query& header) {
  if (header.asString(CBInvoice::STATUS).trimmed() == u"C") return HeaderRefusal::kCoupon;
  if (header.asInteger(CBInvoice::GSTCALC) == 1) return HeaderRefusal::kGstLocked;
  return HeaderRefusal::kNone;
}

// The query is live because the callers delete through it, and storeContact also appends. It has
// no LIMIT, so duplicate links are loaded and removed along with the first. The key joins client
// and company, which keeps another client's links out of the result.
void openContactLinks(data::Query& q, int coyCode, const QString& cliCode,
                      const QString& invoiceNo) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBINVCON"),
            QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND INVNUM = :sInvNum ORDER BY RECNO")});
  q.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(cliCode, coyCode));
  q.setString(QStringLiteral("sInvNum"), invoiceNo.trimmed());
  q.open();
}

// (6)
void storeContact(data::Connection& conn, int coyCode, const QString& cliCode,
                  const QString& invoiceNo, const QString& contact) {
  data::Query links(conn);
  openContactLinks(links, coyCode, cliCode, invoiceNo);
  const QString code = contact.trimmed();
  // A single link that already names this contact is left alone, so saving the same contact again
  // writes nothing. Two links fail the test even when both hold the right code, and are replaced
  // by one.
  if (links.rowCount() == 1 && !code.isEmpty() &&
      links.asString(CBInvCon::CONCODE).trimmed() == code)
    return;
  while (!links.isEmpty()) links.remove();
  // Comes after the deletion on purpose: an empty code has to remove the old links and then add
  // none.
  if (code.isEmpty()) return;
  auto row = data::appendRow(links);
  row.set(CBInvCon::COYCODE, coyCode);
  row.set(CBInvCon::CLICODE, cliCode.trimmed());
  row.set(CBInvCon::CONCODE, code);
  row.set(CBInvCon::INVNUM, invoiceNo.trimmed());
  row.set(CBInvCon::INVCLIENT, invoiceContactKey(invoiceNo, cliCode));
  row.set(CBInvCon::CLIENTCOY, clients::clientLinkKey(cliCode, coyCode));
  row.post();
}

// Writes the fields every save writes, posts the invoice and stores its contact; commits.
HeaderOutcome finishSave(data::Connection& conn, data::Transaction& txn, data::Query& header,
                         data::RowEdit<data::Query>& row, int coyCode, const QString& cliCode,
                         const QString& invoiceNo, const HeaderValues& v, bool adding) {
  const QString orderNo = v.orderNo.trimmed();
  row.set(CBInvoice::CLIJOBNO, orderNo);
  // A change rewrites the key only when both flags are set; otherwise the field is not touched and
  // the stored key survives. A new row has no earlier key to keep, so it gets an empty one.
  if (v.jobCosting && v.jobInvoice)
    row.set(CBInvoice::CLIJOBCOY, jobInvoiceKey(orderNo, coyCode));
  else if (adding)
    row.set(CBInvoice::CLIJOBCOY, QString());
  row.set(CBInvoice::INVDATE, v.billingDate);
  row.set(CBInvoice::ZERORATED, v.zeroRated ? 1 : 0);
  // An add stores 0 whatever the values hold, while a change stores them at cents: a total of
  // 115.004 becomes 115.00.
  row.set(CBInvoice::INVAMOUNT, adding ? 0.0 : common::roundCents(v.total));
  row.set(CBInvoice::INVGST, adding ? 0.0 : common::roundCents(v.gst));
  row.set(CBInvoice::DESC, v.desc);
  row.set(CBInvoice::DUEDATE, v.dueDate);
  row.post();

  HeaderOutcome out;
  // Read only after the post, with the header query still on the row just written, so that an
  // added invoice reports its new record number.
  out.recno = header.recno();
  PostingValues p;
  p.coyCode = coyCode;
  p.cliCode = cliCode;
  p.invoiceNo = invoiceNo;
  p.orderNo = orderNo;
  // Taken from the stored row and not from v.jobInvoice: a change that kept its old job key is
  // still posted as a job invoice when the flag is false.
  p.jobInvoice = !header.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty();
  p.projectLedger = header.asString(CBInvoice::LINKCODE).trimmed() == u"JC";
  p.billingDate = v.billingDate;
  p.dueDate = v.dueDate;
  p.today = v.today;
  p.total = adding ? 0.0 : v.total;
  p.gst = adding ? 0.0 : v.gst;
  out.posting = postInvoice(conn, p);
  // The header row is already written here, so this return must stay ahead of the commit. The
  // outcome is built afresh with record number 0 and an empty posting, so the caller learns that
  // the posting refused but not its own reason.
  if (out.posting.refusal != PostingRefusal::kNone) return {HeaderRefusal::kNotPosted, 0, {}};
  if (v.contact) storeContact(conn, coyCode, cliCode, invoiceNo, *v.contact);
  txn.commit();
  return out;
}

}  // namespace

// LASTINV holds the last number given out: 1041 there returns 1042 and leaves 1042 stored. The
// number is returned only after the commit.
std::optional<qint64> takeInvoiceNumber(data::Connection& conn, int coyCode) {
  // Held before the read: a number another user took while this save waited is not taken again.
  data::Transaction txn(conn, {CBCntrl::kTable});
  data::Query q(conn);
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM CBCNTRL WHERE COYCODE = :iCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  const qint64 next = q.asInteger(CBCntrl::LASTINV) + 1;
  auto row = data::editRow(q);
  row.set(CBCntrl::LASTINV, qlonglong(next));
  row.post();
  txn.commit();
  return next;
}

// Going through addMonths carries the year, so a day in December gives 20 January of the next
// year. Qt cuts a day the next month lacks back to its last day, so 31 January still lands in
// February before the day is replaced by 20.
QDate proposedDueDate(const QDate& today) {
  const QDate next = today.addMonths(1);
  return {next.year(), next.month(), 20};
}

// JOBNO is searched over the client's jobs before CLIJOBNO is tried, so a text that is one job's
// JOBNO and another's CLIJOBNO finds the first of these. Among equal matches the lowest record
// number wins, and blank text finds nothing without a query.
std::optional<InvoiceJob> findInvoiceJob(data::Connection& conn, int coyCode,
                                         const QString& cliCode, const QString& text) {
  const QString wanted = text.trimmed();
  if (wanted.isEmpty()) return std::nullopt;
  for (const char* field : {"JOBNO", "CLIJOBNO"}) {
    data::Query q(conn);
    // Only a column name from the fixed list above is placed in the SQL text; the wanted text is
    // bound as a parameter.
    q.setSql({QStringLiteral("SELECT * FROM CLIJOBS"),
              QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND %1 = :sText ORDER BY RECNO LIMIT 1")
                  .arg(QString::fromLatin1(field))});
    q.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(cliCode, coyCode));
    q.setString(QStringLiteral("sText"), wanted);
    q.open();
    if (!q.isEmpty())
      return InvoiceJob{q.asString(cliJobs::JOBNO).trimmed(), q.asString(cliJobs::DESC).trimmed(),
                        q.asString(cliJobs::CLIJOBLINK).trimmed()};
  }
  return std::nullopt;
}

// Holds no transaction, so the answer can be out of date by the time of the save;
// changeInvoiceHeader therefore tests again.
HeaderRefusal headerEditRefusal(data::Connection& conn, int coyCode, const QString& cliCode,
                                const QString& invoiceNo) {
  data::Query header(conn);
  openInvoiceHeader(header, coyCode, cliCode, invoiceNo, false);
  if (header.isEmpty()) return HeaderRefusal::kNotFound;
  return editRefusal(header);
}

// The transaction opens before the duplicate check, so the check and the append belong together.
// It names more tables than the header's own because finishSave posts and stores the contact
// inside it.
HeaderOutcome addInvoiceHeader(data::Connection& conn, int coyCode, const QString& cliCode,
                               const QString& invoiceNo, const HeaderValues& values) {
  const QString number = invoiceNo.trimmed();
  const QString code = cliCode.trimmed();
  const QString coy = common::coyText(coyCode);
  data::Transaction txn(
      conn, {CBInvoice::kTable, CBInvCon::kTable, data::tables::Debtors::kTable, cliJobs::kTable,
             data::tables::Cliledg::kTable, data::tables::Tsledger::kTable,
             data::tables::Matledg::kTable, data::tables::PLTLedger::kTable});
  // Searches by company and number without the client, so a number used for another client is
  // refused too.
  data::Query same(conn);
  same.setSql({QStringLiteral("SELECT RECNO FROM CBINVOICE"),
               QStringLiteral("WHERE COYCODE = :sCoyCode AND INVOICENO = :sInvoiceNo LIMIT 1")});
  same.setString(QStringLiteral("sCoyCode"), coy);
  same.setString(QStringLiteral("sInvoiceNo"), number);
  same.open();
  if (!same.isEmpty()) return {HeaderRefusal::kDuplicate, 0, {}};

  // This query serves as a live target for appendRow, not for its rows, so the existing invoices
  // are not loaded.
  data::Query header(conn);
  header.setLive(true);
  header.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE RECNO = 0")});
  header.open();
  auto row = data::appendRow(header);
  row.set(CBInvoice::INVOICENO, number);
  row.set(CBInvoice::CLICODE, code);
  row.set(CBInvoice::INVCLICOY, invoiceLinkKey(number, code, coyCode));
  row.set(CBInvoice::CLIENTCOY, clients::clientLinkKey(code, coyCode));
  row.set(CBInvoice::STATUS, QStringLiteral("U"));
  row.set(CBInvoice::HASDETAILS, 0);
  row.set(CBInvoice::COYCODE, coy);
  // finishSave reads this field back to set projectLedger; the unset link is not "JC", so a new
  // invoice is posted with it false.
  row.set(CBInvoice::LINKCODE, common::kUnsetShortLink.toString());
  row.set(CBInvoice::GSTCALC, 0);
  return finishSave(conn, txn, header, row, coyCode, code, number, values, true);
}

// The header is read and tested inside the transaction, and editRow comes only after both
// refusals, so a refused change has not touched the row.
HeaderOutcome changeInvoiceHeader(data::Connection& conn, int coyCode, const QString& cliCode,
                                  const QString& invoiceNo, const HeaderValues& values) {
  data::Transaction txn(
      conn, {CBInvoice::kTable, CBInvCon::kTable, data::tables::Debtors::kTable, cliJobs::kTable,
             data::tables::Cliledg::kTable, data::tables::Tsledger::kTable,
             data::tables::Matledg::kTable, data::tables::PLTLedger::kTable});
  data::Query header(conn);
  openInvoiceHeader(header, coyCode, cliCode, invoiceNo, true);
  if (header.isEmpty()) return {HeaderRefusal::kNotFound, 0, {}};
  if (const HeaderRefusal r = editRefusal(header); r != HeaderRefusal::kNone) return {r, 0, {}};
  auto row = data::editRow(header);
  return finishSave(conn, txn, header, row, coyCode, cliCode.trimmed(), invoiceNo.trimmed(), values,
                    false);
}

// A lookup that can also write: when the link's code is blank or matches no contact of the client,
// the invoice's links are deleted and none is returned.
std::optional<InvoiceContact> invoiceContact(data::Connection& conn, int coyCode,
                                             const QString& cliCode, const QString& invoiceNo) {
  data::Query link(conn);
  link.setSql({QStringLiteral("SELECT CONCODE FROM CBINVCON"),
               QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND INVNUM = :sInvNum"),
               QStringLiteral("ORDER BY RECNO LIMIT 1")});
  link.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(cliCode, coyCode));
  link.setString(QStringLiteral("sInvNum"), invoiceNo.trimmed());
  link.open();
  if (link.isEmpty()) return std::nullopt;
  const QString code = link.asString(CBInvCon::CONCODE).trimmed();
  data::Query contact(conn);
  contact.setSql({QStringLiteral("SELECT FIRSTNAME, LASTNAME FROM CONTACTS"),
                  QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND CONTCODE = :sCode"),
                  QStringLiteral("ORDER BY RECNO LIMIT 1")});
  contact.setString(QStringLiteral("sClientCoy"), clients::clientLinkKey(cliCode, coyCode));
  contact.setString(QStringLiteral("sCode"), code);
  contact.open();
  // A blank code counts as no contact even if the query above matched a row with a blank CONTCODE.
  if (!code.isEmpty() && !contact.isEmpty())
    return InvoiceContact{code, contact.asString(Contacts::FIRSTNAME).trimmed() + u' ' +
                                    contact.asString(Contacts::LASTNAME).trimmed()};
  // Opened only on this path, so an ordinary lookup holds no transaction. The links are read again
  // through a live query, because the first one fetched a single row and was not opened for
  // deleting.
  data::Transaction txn(conn);
  data::Query links(conn);
  openContactLinks(links, coyCode, cliCode, invoiceNo);
  while (!links.isEmpty()) links.remove();
  txn.commit();
  return std::nullopt;
}

}  // namespace invoicing
