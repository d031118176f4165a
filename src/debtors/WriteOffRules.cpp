/*
 * Adds, changes and deletes write-offs and keeps the written-off total on the invoice's debtor row
 * in step with them. A save reads the stored row and its debtor row, finds the invoice now named,
 * checks the amount against the balance, and only then writes the write-off and moves the total; a
 * deletion takes the total down and removes the row. Every refusal returns before the first write,
 * and both writes belong to one transaction that counts only once committed.
 */
#include "debtors/WriteOffRules.h"

#include <algorithm>

#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Debtors.h"
#include "data/tables/Writeoff.h"
#include "data/transaction.h"

namespace debtors {

namespace CBInvoice = data::tables::CBInvoice;
namespace Debtors = data::tables::Debtors;
namespace Writeoff = data::tables::Writeoff;

using common::roundCents;

namespace {

// Binds `b` as an integer only when the variant holds a qlonglong, and as text otherwise, so a
// record number must be passed as qlonglong.
void openLive(data::Query& q, const QStringList& sql, const QString& a, const QVariant& b) {
  q.setLive(true);
  q.setSql(sql);
  q.setString(QStringLiteral("a"), a);
  if (b.metaType().id() == QMetaType::LongLong)
    q.setInteger(QStringLiteral("b"), b.toLongLong());
  else
    q.setString(QStringLiteral("b"), b.toString());
  q.open();
}

// The company is part of the condition, so a record number of another company finds nothing and
// ends as kNotFound.
void openStored(data::Query& q, const QString& coy, uint32_t recno) {
  openLive(q,
           {QStringLiteral("SELECT * FROM WRITEOFF"),
            QStringLiteral("WHERE COYCODE = :a AND RECNO = :b")},
           coy, QVariant(qlonglong(recno)));
}

// Should several rows share the key, the lowest record number is taken, so lookup, save and delete
// all work on the same row. It is opened live because WROFF is edited through it.
void openDebtor(data::Query& q, const QString& invoiceKey) {
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM DEBTORS"),
            QStringLiteral("WHERE INVCLILNK = :sKey ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sKey"), invoiceKey);
  q.open();
}

double cents(const data::Query& q, const data::Field& f) { return roundCents(q.asFloat(f)); }

// The outstanding balance of the debtor row under `q` (Overview), in cents.
double balanceOf(const data::Query& q) {
  // Each column is rounded before the sum, so stray fractions cannot add up to a cent. For example
  // 110.00 billed, 50.00 paid and 10.00 written off leave 50.00.
  return roundCents((cents(q, Debtors::AMOUNT) + cents(q, Debtors::TOTDEBIT)) -
                    (cents(q, Debtors::AMTPAID) + cents(q, Debtors::TOTCREDIT) +
                     cents(q, Debtors::WROFF) + cents(q, Debtors::REFUND)));
}

void setWrOff(data::Query& debtor, double value) {
  auto row = data::editRow(debtor);
  row.set(Debtors::WROFF, roundCents(value));
  row.post();
}

// Takes `amount` off the debtor row's total, never below 0 (4).
void lowerWrOff(data::Query& debtor, double amount) {
  const double now = cents(debtor, Debtors::WROFF);
  // The value is already in cents, so comparing with exact zero is sound, and a total of 0 needs
  // no write. A total of 30.00 lowered by 50.00 becomes 0, not -20.00.
  if (now == 0.0) return;
  setWrOff(debtor, std::max(0.0, roundCents(now - amount)));
}

// The invoice with its debtor row open live in `debtor` when it is billed.
WriteOffInvoice findInvoice(data::Connection& conn, int coyCode, const QString& cliCode,
                            const QString& invoiceNo, data::Query& debtor) {
  // The state starts as kEmpty, which is what a blank number returns. Later returns keep what was
  // found so far, so a coupon or an unbilled invoice still carries its description and amount.
  WriteOffInvoice out;
  const QString number = invoiceNo.trimmed();
  if (number.isEmpty()) return out;
  const QString coy = common::coyText(coyCode);
  data::Query invoice(conn);
  invoice.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE INVCLICOY = :sKey"),
                  QStringLiteral("ORDER BY RECNO LIMIT 1")});
  invoice.setString(QStringLiteral("sKey"), common::joinKey({number, cliCode.trimmed(), coy}));
  invoice.open();
  if (invoice.isEmpty()) {
    // The client has no such invoice; a second look without the client tells a wrong client from a
    // wrong number.
    data::Query any(conn);
    any.setSql({QStringLiteral("SELECT RECNO FROM CBINVOICE"),
                QStringLiteral("WHERE COYCODE = :sCoy AND INVOICENO = :sNo LIMIT 1")});
    any.setString(QStringLiteral("sCoy"), coy);
    any.setString(QStringLiteral("sNo"), number);
    any.open();
    out.state =
        any.isEmpty() ? WriteOffInvoiceState::kNotFound : WriteOffInvoiceState::kOtherClient;
    return out;
  }
  out.description = invoice.asString(CBInvoice::DESC).trimmed();
  out.invAmount = roundCents(invoice.asFloat(CBInvoice::INVAMOUNT));
  if (invoice.asString(CBInvoice::STATUS).trimmed() == u"C") {
    out.state = WriteOffInvoiceState::kCoupon;
    return out;
  }
  if (!invoice.asString(CBInvoice::CLIJOBNO).trimmed().isEmpty()) {
    out.state = WriteOffInvoiceState::kProject;
    return out;
  }
  // Uses the key stored on the invoice, the one the debtor row is linked by.
  openDebtor(debtor, invoice.asString(CBInvoice::INVCLICOY).trimmed());
  if (debtor.isEmpty()) {
    out.state = WriteOffInvoiceState::kNotBilled;
    return out;
  }
  out.state = WriteOffInvoiceState::kOk;
  out.writtenOff = cents(debtor, Debtors::WROFF);
  out.balance = balanceOf(debtor);
  out.debtorRecno = debtor.recno();
  return out;
}

// The debtor row a stored write-off moved: that of its invoice of its client.
void openDebtorOf(data::Query& debtor, const data::Query& stored, const QString& coy) {
  openDebtor(debtor, common::joinKey({stored.asString(Writeoff::INVOICENO).trimmed(),
                                      stored.asString(Writeoff::CLICODE).trimmed(), coy}));
}

// The empty test must come first, as the others read fields of the row. A row that is both
// GST-locked and a project's reports the GST lock.
WriteOffRefusal lockOf(const data::Query& stored) {
  if (stored.isEmpty()) return WriteOffRefusal::kNotFound;
  if (stored.asInteger(Writeoff::GSTCALC) != 0) return WriteOffRefusal::kGstLocked;
  if (!stored.asString(Writeoff::CLIJOBNO).trimmed().isEmpty()) return WriteOffRefusal::kProject;
  return WriteOffRefusal::kNone;
}

}  // namespace

WriteOffGst WriteOffGst::of(const data::Company& company) {
  WriteOffGst g;
  g.registered = company.gstEnabled;
  g.exclusive = company.gstExclusive;
  g.percent = company.gstEnabled ? company.gstPercent : 0.0;
  return g;
}

// At 10 percent an amount of 110.00 gives 10.00 when prices are inclusive and 11.00 when
// exclusive.
double writeOffGst(double amount, const WriteOffGst& gst) {
  if (!gst.registered) return 0.0;
  return gst.exclusive ? common::gstOnExclusive(amount, gst.percent)
                       : common::gstFromInclusive(amount, gst.percent);
}

// Uses the same search as a save, so the window and the save judge an invoice alike; the debtor
// row is dropped on return.
WriteOffInvoice lookUpWriteOffInvoice(data::Connection& conn, int coyCode, const QString& cliCode,
                                      const QString& invoiceNo) {
  data::Query debtor(conn);
  return findInvoice(conn, coyCode, cliCode, invoiceNo, debtor);
}

WriteOffRefusal mayChangeWriteOff(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Query stored(conn);
  openStored(stored, common::coyText(coyCode), recno);
  return lockOf(stored);
}

WriteOffOutcome saveWriteOff(data::Connection& conn, const WriteOff& w, uint32_t recno) {
  const double amount = roundCents(w.amount);
  // Tested after rounding, so 0.004 is refused as zero; written as a negation, it refuses a NaN
  // too.
  if (!(amount > 0.0)) return {WriteOffRefusal::kNoAmount};
  const QString coy = common::coyText(w.coyCode);
  const bool adding = recno == 0;
  // Opened before the reads, so the balance checked and the total changed belong to one
  // transaction.
  data::Transaction txn(conn, {Writeoff::kTable, Debtors::kTable});

  data::Query stored(conn);
  data::Query old(conn);
  double oldAmount = 0.0;
  if (!adding) {
    openStored(stored, coy, recno);
    if (const WriteOffRefusal r = lockOf(stored); r != WriteOffRefusal::kNone) return {r};
    oldAmount = roundCents(stored.asFloat(Writeoff::AMOUNT));
    // Found from the stored row, not from `w`, because the change may name another invoice. It may
    // be empty, and then there is no old total to lower.
    openDebtorOf(old, stored, coy);
  }

  data::Query debtor(conn);
  const WriteOffInvoice invoice = findInvoice(conn, w.coyCode, w.cliCode, w.invoiceNo, debtor);
  if (invoice.state != WriteOffInvoiceState::kOk) return {WriteOffRefusal::kInvoice, invoice.state};
  const bool sameInvoice = !old.isEmpty() && old.recno() == debtor.recno();
  // The balance already has the old amount taken off, so it is given back first: with 40.00
  // outstanding and an old write-off of 60.00 on the same invoice, up to 100.00 is allowed.
  const double limit = roundCents(invoice.balance + (sameInvoice ? oldAmount : 0.0));
  if (amount > limit) return {WriteOffRefusal::kExceedsDue};

  {
    data::Query target(conn);
    if (adding) {
      target.setLive(true);
      // Record number 0 means no record here, so this opens an empty live set to append to.
      target.setSql({QStringLiteral("SELECT * FROM WRITEOFF WHERE RECNO = 0")});
      target.open();
    }
    data::Query& q = adding ? target : stored;
    auto row = adding ? data::appendRow(q) : data::editRow(q);
    row.set(Writeoff::COYCODE, coy);
    row.set(Writeoff::CLICODE, w.cliCode.trimmed());
    row.set(Writeoff::CLIJOBLINK, QString());
    row.set(Writeoff::CLIJOBNO, QString());
    row.set(Writeoff::INVOICENO, w.invoiceNo.trimmed());
    row.set(Writeoff::CLIENTCOY, common::joinKey({w.cliCode.trimmed(), coy}));
    row.set(Writeoff::AMOUNT, amount);
    row.set(Writeoff::ENT_DATE, w.date);
    row.set(Writeoff::NARRATIVE, w.narrative.trimmed());
    row.set(Writeoff::GSTAMT, roundCents(writeOffGst(amount, w.gst)));
    // A changed row needs no reset: lockOf has let it through only with GSTCALC at 0.
    if (adding) row.set(Writeoff::GSTCALC, 0);
    row.post();
    recno = q.recno();
  }

  if (sameInvoice) {
    // One write takes the old amount off and puts the new one on: a total of 80.00 with 60.00
    // changed to 75.00 becomes 95.00.
    setWrOff(debtor, std::max(0.0, roundCents(cents(debtor, Debtors::WROFF) - oldAmount + amount)));
  } else {
    // The write-off moved to another invoice, or is new and has no old row; each total is then
    // changed on its own row.
    if (!old.isEmpty()) lowerWrOff(old, oldAmount);
    setWrOff(debtor, cents(debtor, Debtors::WROFF) + amount);
  }
  txn.commit();
  return {WriteOffRefusal::kNone, WriteOffInvoiceState::kOk, recno};
}

WriteOffRefusal deleteWriteOff(data::Connection& conn, int coyCode, uint32_t recno) {
  const QString coy = common::coyText(coyCode);
  data::Transaction txn(conn, {Writeoff::kTable, Debtors::kTable});
  data::Query stored(conn);
  openStored(stored, coy, recno);
  if (const WriteOffRefusal r = lockOf(stored); r != WriteOffRefusal::kNone) return r;
  data::Query debtor(conn);
  openDebtorOf(debtor, stored, coy);
  // Must come before the removal, since the amount is read from the stored row. Without a debtor
  // row there is no total to lower, and the write-off is still deleted.
  if (!debtor.isEmpty()) lowerWrOff(debtor, roundCents(stored.asFloat(Writeoff::AMOUNT)));
  stored.remove();
  txn.commit();
  return WriteOffRefusal::kNone;
}

}  // namespace debtors
