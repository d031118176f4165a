// The supplier's invoice of a stock order (OrderRules.h (10)): a supplier charge written by the
// charges' own rules, with the order's link and the amount without GST added in the same save.

#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "data/tables/StkOrder.h"
#include "data/transaction.h"
#include "orders/OrderRules.h"
#include "orders/OrderRules_internal.h"
#include "suppliers/ChargeRules.h"
#include "suppliers/SupplierRules.h"

namespace orders {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;
namespace StkOrder = data::tables::StkOrder;

namespace {

// Translates a refusal of the charge rules into the one invoiceOrder returns. A charge refusal
// without a case of its own is reported as a bad account, so one that needs another answer must be
// added here.
InvoiceRefusal fromCharge(suppliers::ChargeRefusal r) {
  using suppliers::ChargeRefusal;
  switch (r) {
    case ChargeRefusal::kNone:
      return InvoiceRefusal::kNone;
    case ChargeRefusal::kNoSupplier:
      return InvoiceRefusal::kNoSupplier;
    case ChargeRefusal::kNoInvoiceNo:
      return InvoiceRefusal::kNoInvoiceNo;
    case ChargeRefusal::kDuplicate:
      return InvoiceRefusal::kDuplicate;
    case ChargeRefusal::kKeyTooLong:
      return InvoiceRefusal::kKeyTooLong;
    case ChargeRefusal::kNotPositive:
      return InvoiceRefusal::kNoAmount;
    default:
      // The charge was made in this save, so nothing else can stand in the way but its account.
      return InvoiceRefusal::kBadAccount;
  }
}

// `LINKCODE` of the company's account `acctCode`.
QString accountLink(data::Connection& conn, int coyCode, const QString& acctCode) {
  data::Query q(conn);
  // Should two accounts share the code, the one stored first wins; with no match the link is
  // empty, not an error.
  q.setSql({QStringLiteral("SELECT LINKCODE FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND ACCTCODE = :sAcctCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), acctCode.trimmed());
  q.open();
  return q.isEmpty() ? QString() : q.asString(CBAccDet::LINKCODE).trimmed();
}

}  // namespace

bool supplierInvoiceExists(data::Connection& conn, int coyCode, const QString& suppCode,
                           const QString& invoiceNo) {
  const QString number = invoiceNo.trimmed();
  // A blank number matches nothing, so it is not reported as a duplicate.
  if (number.isEmpty()) return false;
  data::Query q(conn);
  // Either test is enough: the supplier key together with the number, or the single joined key, so
  // a row matching only one of them is still found.
  q.setSql({QStringLiteral("SELECT RECNO FROM CREDITORS"),
            QStringLiteral("WHERE (SUPPCOY = :sSuppCoy AND INVOICENO = :sInvoiceNo)"),
            QStringLiteral("   OR INVSUPCOY = :sInvSupCoy LIMIT 1")});
  q.setString(QStringLiteral("sSuppCoy"), suppliers::supplierKey(coyCode, suppCode.trimmed()));
  q.setString(QStringLiteral("sInvoiceNo"), number);
  q.setString(QStringLiteral("sInvSupCoy"), suppliers::invoiceKey(number, suppCode, coyCode));
  q.open();
  return !q.isEmpty();
}

// Checks the order, then writes the charge header, its one line and the order link in turn. Each
// refusal returns before the commit, so a charge header already added does not stay behind when
// its line is refused.
OrderInvoiceOutcome invoiceOrder(data::Connection& conn, int coyCode,
                                 const OrderInvoiceValues& values) {
  data::Transaction txn(conn, {Creditors::kTable, CBCrDet::kTable, CBSupp::kTable});
  data::Query header(conn);
  if (!internal::openHeader(header, coyCode, values.headerRecno)) return {InvoiceRefusal::kNoOrder};
  const QString number = header.asString(StkOrder::ORDERNO).trimmed();
  const QString supp = header.asString(StkOrder::SUPPCODE).trimmed();
  if (orderInvoiced(conn, coyCode, number)) return {InvoiceRefusal::kInvoiced};
  // Rounding comes before the test, so a value of 0.004 becomes 0 and is refused; the negated
  // comparison refuses NaN as well.
  const double amount = common::roundCents(header.asFloat(StkOrder::ORDAMOUNT));
  if (!(amount > 0)) return {InvoiceRefusal::kNoAmount};
  // A wrong account is refused here, before anything is written.
  const suppliers::LineAccount account = suppliers::lineAccount(conn, coyCode, values.acctCode);
  if (!account.found || !account.expense) return {InvoiceRefusal::kBadAccount};

  suppliers::ChargeHeaderValues head;
  head.invoiceNo = values.invoiceNo;
  head.desc = QStringLiteral("Invoice for order:  ") + number;
  head.dueDate = values.due;
  head.entryDate = values.received;
  head.deptLink = accountLink(conn, coyCode, values.acctCode);
  const suppliers::ChargeOutcome added = suppliers::addChargeHeader(conn, coyCode, supp, head);
  if (added.refusal != suppliers::ChargeRefusal::kNone) return {fromCharge(added.refusal)};

  // The order's value already contains its GST: at 10 percent, 110.00 gives a tax of 10.00 and the
  // line amount stays 110.00.
  const suppliers::ChargeGst gst = suppliers::supplierGst(conn, coyCode, supp);
  suppliers::ChargeLineValues line;
  line.acctCode = values.acctCode.trimmed();
  line.narrative = QStringLiteral("Stock purchases.");
  line.amount = amount;
  line.tax = gst.applies ? common::gstFromInclusive(amount, gst.rate) : 0.0;
  // Built from the same number, supplier and company as the charge header, so the line goes under
  // that invoice.
  const QString key = suppliers::invoiceKey(values.invoiceNo, supp, coyCode);
  const suppliers::ChargeOutcome saved = suppliers::saveChargeLine(conn, coyCode, key, 0, line);
  if (saved.refusal != suppliers::ChargeRefusal::kNone) return {fromCharge(saved.refusal)};

  // Opened only after the line is saved, because the header was added without amounts; opened
  // earlier, the query would hold the values from before the line. With 110.00 and 10.00 of GST,
  // `MINUSGST` becomes 100.00.
  data::Query charge(conn);
  internal::openByRecno(charge, "CREDITORS", added.recno);
  {
    auto row = data::editRow(charge);
    // This link is what orderInvoiced looks for, so a later call for the same order is refused as
    // kInvoiced.
    row.set(Creditors::INVSUPLNK, number);
    row.set(Creditors::MINUSGST, common::roundCents(charge.asFloat(Creditors::AMOUNT) -
                                                    charge.asFloat(Creditors::GSTAMOUNT)));
    row.post();
  }
  txn.commit();
  return {InvoiceRefusal::kNone, added.recno, added.number};
}

}  // namespace orders
