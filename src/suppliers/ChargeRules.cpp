#include "suppliers/ChargeRules.h"

#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "data/transaction.h"
#include "suppliers/SupplierRules.h"

namespace suppliers {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

namespace {

const QString kRecno = QStringLiteral("RECNO");

bool anyRow(data::Query& q) {
  q.sql().add(QStringLiteral("LIMIT 1"));
  q.open();
  return !q.isEmpty();
}

void openSupplier(data::Query& q, int coyCode, const QString& suppCode, bool live) {
  q.setLive(live);
  q.setSql({QStringLiteral("SELECT * FROM CBSUPP"),
            QStringLiteral("WHERE COYNO = :iCoyNo AND SUPPCODE = :sSuppCode")});
  q.setInteger(QStringLiteral("iCoyNo"), coyCode);
  q.setString(QStringLiteral("sSuppCode"), suppCode.trimmed());
  q.open();
}

// The company's invoice `invSupCoy`; the first when another program stored the key twice.
void openHeader(data::Query& q, int coyCode, const QString& invSupCoy, bool live) {
  q.setLive(live);
  q.setSql({QStringLiteral("SELECT * FROM CREDITORS"),
            QStringLiteral("WHERE INVSUPCOY = :sInvSupCoy AND COYCODE = :sCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sInvSupCoy"), invSupCoy.trimmed());
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
}

// The line at `recno` when it belongs to invoice `invSupCoy`.
void openLine(data::Query& q, const QString& invSupCoy, uint32_t recno, bool live) {
  q.setLive(live);
  q.setSql({QStringLiteral("SELECT * FROM CBCRDET"),
            QStringLiteral("WHERE RECNO = :iRecno AND INVSUPCOY = :sInvSupCoy")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.setString(QStringLiteral("sInvSupCoy"), invSupCoy.trimmed());
  q.open();
}

// (5), on a header row of `q`.
bool locked(const data::Query& header, const ChargeGst& gst) {
  return gst.applies && header.asInteger(Creditors::GSTCALC) == 1;
}

bool hasNotes(data::Connection& conn, const QString& invSupCoy) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CBNOTES WHERE INVCODECOY = :sInvSupCoy")});
  q.setString(QStringLiteral("sInvSupCoy"), invSupCoy);
  return anyRow(q);
}

bool hasPaidLine(data::Connection& conn, const QString& invSupCoy) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CBCRDET"),
            QStringLiteral("WHERE INVSUPCOY = :sInvSupCoy AND STATUS = 'B'")});
  q.setString(QStringLiteral("sInvSupCoy"), invSupCoy);
  return anyRow(q);
}

ChargeRefusal deleteRefusal(data::Connection& conn, int coyCode, const data::Query& header) {
  const QString key = header.asString(Creditors::INVSUPCOY);
  if (locked(header, supplierGst(conn, coyCode, header.asString(Creditors::SUPPCODE))))
    return ChargeRefusal::kGstLocked;
  if (common::roundCents(header.asFloat(Creditors::AMTPAID)) != 0.0 || hasPaidLine(conn, key))
    return ChargeRefusal::kPaid;
  if (hasNotes(conn, key)) return ChargeRefusal::kHasNotes;
  return ChargeRefusal::kNone;
}

// What a line stores for its total, business amount and GST.
struct LineAmounts {
  double total = 0;
  double business = 0;
  double gst = 0;
};

LineAmounts storedAmounts(const data::Query& line) {
  return {line.asFloat(CBCrDet::TOT_AMT), line.asFloat(CBCrDet::BUS_AMT),
          line.asFloat(CBCrDet::GSTAMT)};
}

// Moves the header's totals from what a line stored (`before`) to what it stores now (4). With
// `clampGst` a GST total that would go below 0 becomes 0.
void moveTotals(data::Query& header, const LineAmounts& before, const LineAmounts& after,
                bool clampGst) {
  auto moved = [&](const data::Field& f, double by) {
    return common::roundCents(header.asFloat(f) + by);
  };
  const double gst = moved(Creditors::GSTAMOUNT, after.gst - before.gst);
  auto row = data::editRow(header);
  row.set(Creditors::AMOUNT, moved(Creditors::AMOUNT, after.total - before.total));
  row.set(Creditors::BUSAMT, moved(Creditors::BUSAMT, after.business - before.business));
  row.set(Creditors::GSTAMOUNT, clampGst && gst < 0 ? 0.0 : gst);
  row.post();
}

}  // namespace

int maxInvoiceKeyLength() { return CBCrDet::INVSUPCOY.width; }

QString invoiceKey(const QString& invoiceNo, const QString& suppCode, int coyCode) {
  return common::joinKey({invoiceNo.trimmed(), suppCode.trimmed(), common::coyText(coyCode)});
}

ChargeGst supplierGst(data::Connection& conn, int coyCode, const QString& suppCode) {
  ChargeGst g;
  const auto company = data::readCompany(conn, coyCode);
  if (!company || !company->gstEnabled) return g;
  g.rate = company->gstPercent;
  data::Query s(conn);
  openSupplier(s, coyCode, suppCode, false);
  g.applies = !s.isEmpty() && s.asInteger(CBSupp::GSTREG) != 0;
  return g;
}

std::optional<ChargeHeader> readChargeHeader(data::Connection& conn, uint32_t recno) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CREDITORS WHERE RECNO = :iRecno")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  auto text = [&q](const data::Field& f) { return q.asString(f).trimmed(); };
  ChargeHeader h;
  h.recno = recno;
  h.invoiceNo = text(Creditors::INVOICENO);
  h.suppCode = text(Creditors::SUPPCODE);
  h.suppCoy = text(Creditors::SUPPCOY);
  h.invSupCoy = text(Creditors::INVSUPCOY);
  h.supTrNo = text(Creditors::SUPTRNO);
  h.linkCode = text(Creditors::LINKCODE);
  h.desc = q.asString(Creditors::DESC);
  h.entryDate = q.asDate(Creditors::ENTRYDATE);
  h.dueDate = q.asDate(Creditors::DUEDATE);
  h.amount = q.asFloat(Creditors::AMOUNT);
  h.busAmt = q.asFloat(Creditors::BUSAMT);
  h.gstAmount = q.asFloat(Creditors::GSTAMOUNT);
  h.amtPaid = q.asFloat(Creditors::AMTPAID);
  h.totCredit = q.asFloat(Creditors::TOTCREDIT);
  h.totDebit = q.asFloat(Creditors::TOTDEBIT);
  h.gstCalc = q.asInteger(Creditors::GSTCALC) == 1;
  return h;
}

int LineAccount::businessShare() const {
  if (!domestic) return 100;
  return allocPer >= 100 ? 0 : 100 - allocPer;
}

LineAccount lineAccount(data::Connection& conn, int coyCode, const QString& acctCode) {
  LineAccount a;
  const QString code = acctCode.trimmed();
  if (code.isEmpty()) return a;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT TYPECODE, DESCR, DOMESTIC, ALLOCPER, GSTAPPLIES FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND ACCTCODE = :sAcctCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) return a;
  a.found = true;
  a.expense = q.asString(CBAccDet::TYPECODE).trimmed() == u"EXP";
  a.descr = q.asString(CBAccDet::DESCR).trimmed();
  a.domestic = q.asInteger(CBAccDet::DOMESTIC) == 1;
  a.allocPer = int(q.asInteger(CBAccDet::ALLOCPER));
  a.gstApplies = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
  return a;
}

// --- headers ------------------------------------------------------------------------------------

ChargeOutcome addChargeHeader(data::Connection& conn, int coyCode, const QString& suppCode,
                              const ChargeHeaderValues& values) {
  const QString number = values.invoiceNo.trimmed();
  const QString code = suppCode.trimmed();
  if (number.isEmpty()) return {ChargeRefusal::kNoInvoiceNo};
  const QString key = invoiceKey(number, code, coyCode);
  if (key.size() > maxInvoiceKeyLength()) return {ChargeRefusal::kKeyTooLong};

  data::Transaction txn(conn, {Creditors::kTable, CBSupp::kTable});
  data::Query supplier(conn);
  openSupplier(supplier, coyCode, code, true);
  if (supplier.isEmpty()) return {ChargeRefusal::kNoSupplier};
  const QString suppCoy = supplierKey(coyCode, code);
  data::Query same(conn);
  same.setSql({QStringLiteral("SELECT RECNO FROM CREDITORS"),
               QStringLiteral("WHERE (SUPPCOY = :sSuppCoy AND INVOICENO = :sInvoiceNo)"),
               QStringLiteral("   OR INVSUPCOY = :sInvSupCoy")});
  same.setString(QStringLiteral("sSuppCoy"), suppCoy);
  same.setString(QStringLiteral("sInvoiceNo"), number);
  same.setString(QStringLiteral("sInvSupCoy"), key);
  if (anyRow(same)) return {ChargeRefusal::kDuplicate};

  const qint64 taken =
      common::readWholeNumber(supplier.asString(CBSupp::SUPTRNO).trimmed()).value_or(0) + 1;
  const QString trNo = QString::number(taken);
  {
    auto row = data::editRow(supplier);
    row.set(CBSupp::SUPTRNO, trNo);
    row.post();
  }
  const ChargeGst gst = supplierGst(conn, coyCode, code);
  data::Query header(conn);
  header.setLive(true);
  header.setSql({QStringLiteral("SELECT * FROM CREDITORS WHERE RECNO = 0")});
  header.open();
  auto row = data::appendRow(header);
  row.set(Creditors::SUPPCOY, suppCoy);
  row.set(Creditors::SUPPCODE, code);
  row.set(Creditors::COYCODE, common::coyText(coyCode));
  row.set(Creditors::SUPTRNO, trNo);
  row.set(Creditors::INVSUPCOY, key);
  for (const data::Field& f :
       {Creditors::GSTAMOUNT, Creditors::AMOUNT, Creditors::BUSAMT, Creditors::MINUSGST,
        Creditors::TOTCREDIT, Creditors::TOTDEBIT, Creditors::AMTPAID})
    row.set(f, 0.0);
  row.set(Creditors::GSTCALC, 0);
  row.set(Creditors::HASGST, gst.applies ? 1 : 0);
  row.set(Creditors::LINKCODE, values.deptLink.trimmed());
  row.set(Creditors::INVOICENO, number);
  row.set(Creditors::DESC, values.desc);
  row.set(Creditors::DUEDATE, values.dueDate);
  row.set(Creditors::ENTRYDATE, values.entryDate);
  row.post();
  const uint32_t recno = header.recno();
  txn.commit();
  return {ChargeRefusal::kNone, recno, trNo};
}

ChargeOutcome changeChargeHeader(data::Connection& conn, int coyCode, const QString& invSupCoy,
                                 const ChargeHeaderValues& values) {
  data::Transaction txn(conn);
  data::Query header(conn);
  openHeader(header, coyCode, invSupCoy, true);
  if (header.isEmpty()) return {ChargeRefusal::kNotFound};
  const ChargeGst gst = supplierGst(conn, coyCode, header.asString(Creditors::SUPPCODE));
  if (locked(header, gst)) return {ChargeRefusal::kGstLocked};
  auto row = data::editRow(header);
  row.set(Creditors::HASGST, gst.applies ? 1 : 0);
  row.set(Creditors::LINKCODE, values.deptLink.trimmed());
  row.set(Creditors::DESC, values.desc);
  row.set(Creditors::DUEDATE, values.dueDate);
  row.set(Creditors::ENTRYDATE, values.entryDate);
  row.post();
  const uint32_t recno = header.recno();
  txn.commit();
  return {ChargeRefusal::kNone, recno, {}};
}

ChargeRefusal chargeDeleteRefusal(data::Connection& conn, int coyCode, const QString& invSupCoy) {
  data::Query header(conn);
  openHeader(header, coyCode, invSupCoy, false);
  if (header.isEmpty()) return ChargeRefusal::kNotFound;
  return deleteRefusal(conn, coyCode, header);
}

ChargeRefusal deleteCharge(data::Connection& conn, int coyCode, const QString& invSupCoy) {
  data::Transaction txn(conn, {Creditors::kTable, CBCrDet::kTable});
  data::Query header(conn);
  openHeader(header, coyCode, invSupCoy, true);
  if (header.isEmpty()) return ChargeRefusal::kNotFound;
  if (const ChargeRefusal r = deleteRefusal(conn, coyCode, header); r != ChargeRefusal::kNone)
    return r;
  data::Query lines(conn);
  lines.setLive(true);
  lines.setSql({QStringLiteral("SELECT * FROM CBCRDET WHERE INVSUPCOY = :sInvSupCoy"),
                QStringLiteral("ORDER BY RECNO")});
  lines.setString(QStringLiteral("sInvSupCoy"), header.asString(Creditors::INVSUPCOY));
  lines.open();
  while (!lines.isEmpty()) lines.remove();
  header.remove();
  txn.commit();
  return ChargeRefusal::kNone;
}

// --- lines --------------------------------------------------------------------------------------

int nextLineNumber(data::Connection& conn, const QString& invSupCoy) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT MAX(LINENO) AS LASTLINE FROM CBCRDET"),
            QStringLiteral("WHERE INVSUPCOY = :sInvSupCoy")});
  q.setString(QStringLiteral("sInvSupCoy"), invSupCoy.trimmed());
  q.open();
  return int(q.asInteger(QStringLiteral("LASTLINE"))) + 1;
}

ChargeOutcome saveChargeLine(data::Connection& conn, int coyCode, const QString& invSupCoy,
                             uint32_t lineRecno, const ChargeLineValues& values) {
  const double amount = common::roundCents(values.amount);
  if (!(amount > 0)) return {ChargeRefusal::kNotPositive};

  data::Transaction txn(conn, {Creditors::kTable, CBCrDet::kTable});
  data::Query header(conn);
  openHeader(header, coyCode, invSupCoy, true);
  if (header.isEmpty()) return {ChargeRefusal::kNotFound};
  const QString key = header.asString(Creditors::INVSUPCOY);
  if (key.size() > maxInvoiceKeyLength()) return {ChargeRefusal::kKeyTooLong};
  const QString suppCode = header.asString(Creditors::SUPPCODE).trimmed();
  const ChargeGst gst = supplierGst(conn, coyCode, suppCode);
  if (locked(header, gst)) return {ChargeRefusal::kGstLocked};
  const LineAccount acct = lineAccount(conn, coyCode, values.acctCode);
  if (!acct.found || !acct.expense) return {ChargeRefusal::kBadAccount};

  data::Query line(conn);
  openLine(line, key, lineRecno, true);
  const bool adding = lineRecno == 0;
  if (!adding && line.isEmpty()) return {ChargeRefusal::kNotFound};
  const LineAmounts before = adding ? LineAmounts{} : storedAmounts(line);
  const int lineNo = adding ? nextLineNumber(conn, key) : int(line.asInteger(CBCrDet::LINENO));

  // The tax is stored only where GST applies all the way, and only what is stored is added.
  const double gstAmt = gst.applies && acct.gstApplies ? common::roundCents(values.tax) : 0.0;
  const bool addTax = values.addTax && acct.businessShare() == 100 && acct.gstApplies;
  const double total = common::roundCents(amount + (addTax ? gstAmt : 0.0));
  const QString invoiceNo = header.asString(Creditors::INVOICENO).trimmed();

  auto row = adding ? data::appendRow(line) : data::editRow(line);
  if (adding) {
    row.set(CBCrDet::SUPPCOY, header.asString(Creditors::SUPPCOY));
    row.set(CBCrDet::SUPPCODE, suppCode);
    row.set(CBCrDet::COYCODE, coyCode);
    row.set(CBCrDet::LINENO, lineNo);
    row.set(CBCrDet::CRAMT, 0.0);
    row.set(CBCrDet::DRAMT, 0.0);
  }
  row.set(CBCrDet::INVSUPCOY, key);
  row.set(CBCrDet::LINKCODE, common::coyText(coyCode));
  row.set(CBCrDet::INVSUPLINE, common::joinKey({invoiceNo, suppCode, QString::number(lineNo)}));
  row.set(CBCrDet::ACCTNO, values.acctCode.trimmed());
  row.set(CBCrDet::UNITS, values.units);
  row.set(CBCrDet::INVOICENO, invoiceNo);
  row.set(CBCrDet::NARRATIVE, values.narrative);
  row.set(CBCrDet::GSTAMT, gstAmt);
  row.set(CBCrDet::TOT_AMT, total);
  row.set(CBCrDet::BUS_AMT, total);
  row.set(CBCrDet::CHAR_AMT, total);
  row.set(CBCrDet::DOM_AMT, 0.0);
  row.set(CBCrDet::HASGST, gst.applies ? 1 : 0);
  row.set(CBCrDet::STATUS, QStringLiteral("U"));
  row.post();
  const uint32_t recno = line.recno();
  moveTotals(header, before, {total, total, gstAmt}, false);
  txn.commit();
  return {ChargeRefusal::kNone, recno, QString::number(lineNo)};
}

ChargeRefusal chargeLineDeleteRefusal(data::Connection& conn, int coyCode, const QString& invSupCoy,
                                      uint32_t lineRecno) {
  data::Query header(conn);
  openHeader(header, coyCode, invSupCoy, false);
  if (header.isEmpty()) return ChargeRefusal::kNotFound;
  if (locked(header, supplierGst(conn, coyCode, header.asString(Creditors::SUPPCODE))))
    return ChargeRefusal::kGstLocked;
  data::Query line(conn);
  openLine(line, header.asString(Creditors::INVSUPCOY), lineRecno, false);
  if (line.isEmpty()) return ChargeRefusal::kNotFound;
  if (line.asString(CBCrDet::STATUS).trimmed() == u"B") return ChargeRefusal::kLinePaid;
  return ChargeRefusal::kNone;
}

ChargeRefusal deleteChargeLine(data::Connection& conn, int coyCode, const QString& invSupCoy,
                               uint32_t lineRecno) {
  data::Transaction txn(conn, {Creditors::kTable, CBCrDet::kTable});
  if (const ChargeRefusal r = chargeLineDeleteRefusal(conn, coyCode, invSupCoy, lineRecno);
      r != ChargeRefusal::kNone)
    return r;
  data::Query header(conn);
  openHeader(header, coyCode, invSupCoy, true);
  data::Query line(conn);
  openLine(line, header.asString(Creditors::INVSUPCOY), lineRecno, true);
  const LineAmounts before = storedAmounts(line);
  line.remove();
  // A header another program left short of its lines keeps no negative GST.
  moveTotals(header, before, {}, true);
  txn.commit();
  return ChargeRefusal::kNone;
}

}  // namespace suppliers
