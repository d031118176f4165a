/*
 * Reads, writes, deletes and banks cash-journal rows while keeping the amount paid on supplier
 * charges in step. Save, delete and take share one course: open a transaction, fetch the stored
 * row through readLine, return a refusal if a check fails, then write and commit as the last step.
 * Because the commit comes last, a return before it leaves nothing written. readLedger supplies
 * the account type and GST flag that steer the writes, and movePaid is the one place where a
 * charge's paid amount changes. Numbers for new rows come from a single query over the company's
 * own rows, so no separate counter is stored.
 */
#include "cashbook/CashLineRules.h"

#include <algorithm>
#include <optional>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/Creditors.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace Creditors = data::tables::Creditors;

namespace {

const QString kCsh = QStringLiteral("CSH");

// A listed line (1) as stored.
struct StoredLine {
  uint32_t recno = 0;
  qint64 number = 0;  // (3)
  QString acctCode;
  QString suppCode;
  QString invoiceNo;  // `REF` of a supplier payment
  double amount = 0;
  bool gstLocked = false;
  bool counterpart = false;

  // Both halves are needed to build the key of a charge. readLine fills the invoice only when
  // there is a supplier, so the running number that a miscellaneous line holds in `REF` is not
  // mistaken for an invoice.
  [[nodiscard]] bool paysCharge() const { return !suppCode.isEmpty() && !invoiceNo.isEmpty(); }
};

// The conditions beside the record number decide which rows may be touched at all: a record number
// that now belongs to a banked row, a receipt or another company's row gives nullopt, just like a
// missing row. Callers turn that into kNotFound.
std::optional<StoredLine> readLine(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBACTTR WHERE RECNO =:iRecno"),
            QStringLiteral("AND COYCODE =:sCoyCode AND BNKLINKNO = '0-0-0' AND REASON <> 'PAY'")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  StoredLine l;
  l.recno = recno;
  // A line keeps the number it was given in whichever window: a detail line carries it in
  // `LINENO`, a cash line in `TRANNUM`.
  l.number = q.asInteger(CBActTr::LINENO);
  // `LINENO` wins when it is set; with `LINENO` 0 and `TRANNUM` 57 the line's number is 57.
  if (l.number == 0) l.number = q.asInteger(CBActTr::TRANNUM);
  l.acctCode = q.asString(CBActTr::ACCTCODE).trimmed();
  l.suppCode = q.asString(CBActTr::SUPPCODE).trimmed();
  if (!l.suppCode.isEmpty()) l.invoiceNo = q.asString(CBActTr::REF).trimmed();
  l.amount = q.asFloat(CBActTr::AMOUNT);
  l.gstLocked = q.asInteger(CBActTr::GSTCALC) != 0;
  l.counterpart = !q.asString(CBActTr::SPLITSOURC).trimmed().isEmpty();
  return l;
}

struct Ledger {
  QString typeCode;
  bool gstApplies = false;
};

// A blank code is answered without a query, and an account of another company counts as missing.
// Only the value 1 in `GSTAPPLIES` switches GST on.
std::optional<Ledger> readLedger(data::Connection& conn, int coyCode, const QString& code) {
  if (code.isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT TYPECODE, GSTAPPLIES FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return Ledger{q.asString(CBAccDet::TYPECODE).trimmed(), q.asInteger(CBAccDet::GSTAPPLIES) == 1};
}

// `INVSUPCOY` of a charge (4).
QString chargeKey(int coyCode, const QString& suppCode, const QString& invoiceNo) {
  return common::joinKey({invoiceNo, suppCode, common::coyText(coyCode)});
}

// Moves `AMTPAID` of the charge `key` by `change`; false when there is no such charge.
bool movePaid(data::Table& charges, const QString& key, double change) {
  if (!charges.seek(key)) return false;
  auto row = data::editRow(charges);
  row.set(Creditors::AMTPAID, common::roundCents(charges.asFloat(Creditors::AMTPAID) + change));
  row.post();
  return true;
}

}  // namespace

// The SQL fragment cuts the number out by length. With account 400, company 2 and `SRCHCODE`
// 400-57-2, it starts at character 5 and takes 8 - 3 - 1 - 2 = 2 characters, which gives 57.
qint64 nextCashLineNo(data::Connection& conn, int coyCode) {
  // The number inside a miscellaneous line's `SRCHCODE` ACCTCODE-n-c: what lies between the
  // account and the company, when it is all digits.
  const QString inner = QStringLiteral(
      "SUBSTR(SRCHCODE, LENGTH(ACCTCODE) + 2, LENGTH(SRCHCODE) - LENGTH(ACCTCODE) - "
      "LENGTH(:sCoyCode) - 2)");
  data::Query q(conn);
  // The inner MAX picks the highest of three candidates in one row, the outer one the highest over
  // all rows. `TRANNUM` counts only while unbanked, because takeCashLine overwrites it with the
  // bank's number; a miscellaneous line's own number is still found in `SRCHCODE`. The digit and
  // length tests keep other text out of the CAST.
  q.setSql({QStringLiteral("SELECT MAX(MAX(LINENO,"),
            QStringLiteral("  CASE WHEN BNKLINKNO = '0-0-0' THEN TRANNUM ELSE 0 END,"),
            QStringLiteral("  CASE WHEN SUPPCODE = ''"),
            QStringLiteral("    AND SUBSTR(SRCHCODE, 1, LENGTH(ACCTCODE) + 1) = ACCTCODE || '-'"),
            QStringLiteral("    AND SUBSTR(SRCHCODE, -LENGTH(:sCoyCode) - 1) = '-' || :sCoyCode"),
            QStringLiteral("    AND LENGTH(") + inner + QStringLiteral(") BETWEEN 1 AND 9"),
            QStringLiteral("    AND ") + inner + QStringLiteral(" NOT GLOB '*[^0-9]*'"),
            QStringLiteral("  THEN CAST(") + inner + QStringLiteral(" AS INTEGER) ELSE 0 END))"),
            QStringLiteral("  AS TOP FROM CBACTTR"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND REASON = 'CSH'")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  const qint64 top = q.isEmpty() ? 0 : q.asInteger(QStringLiteral("TOP"));
  // With 57 as the highest number the next is 58; no rows, or nothing above 0, starts the sequence
  // at 1.
  return top > 0 ? top + 1 : 1;
}

// Record number 0 means a new line. The stored line is read first when changing, because its
// number, supplier, invoice and amount are all needed after the checks.
CashLineOutcome saveCashLine(data::Connection& conn, CashLineKind kind, const CashLineValues& v,
                             uint32_t recno) {
  CashLineOutcome out;
  auto refuse = [&out](CashLineRefusal r) {
    out.refusal = r;
    return out;
  };
  const bool adding = recno == 0;
  data::Transaction txn(conn, {CBActTr::kTable, Creditors::kTable});
  std::optional<StoredLine> old;
  if (!adding) {
    old = readLine(conn, v.coyCode, recno);
    if (!old) return refuse(CashLineRefusal::kNotFound);
    if (old->gstLocked) return refuse(CashLineRefusal::kGstLocked);
    if (old->counterpart) return refuse(CashLineRefusal::kCounterpart);
  }
  const double amount = common::roundCents(v.amount);
  // Rounding comes before the test, so 0.004 becomes 0 and is refused. The negated comparison also
  // refuses a NaN, which `amount <= 0` would let through.
  if (!(amount > 0)) return refuse(CashLineRefusal::kNoAmount);
  const QString acct = v.acctCode.trimmed();
  const auto ledger = readLedger(conn, v.coyCode, acct);
  if (!ledger) return refuse(CashLineRefusal::kNoAccount);

  const QString supp = v.suppCode.trimmed();
  const QString invoice = v.invoiceNo.trimmed();
  const bool paying = !supp.isEmpty();
  data::Table charges(conn, Creditors::kTable, Creditors::INVSUPCOY);
  charges.open();
  const QString newCharge = paying ? chargeKey(v.coyCode, supp, invoice) : QString();
  // Finding the charge here is what allows the result of movePaid for the new charge to be ignored
  // further down.
  if (paying && (invoice.isEmpty() || !charges.seek(newCharge)))
    return refuse(CashLineRefusal::kNoCharge);

  const auto company = data::readCompany(conn, v.coyCode);
  const bool gst = company && company->gstEnabled && ledger->gstApplies;
  const QString coy = common::coyText(v.coyCode);
  // The number shown in the window may be out of date: if it shows 58 and another user has
  // meanwhile saved 58, the query returns 59 and the line gets 59. A changed line keeps its stored
  // number.
  const qint64 number = adding ? std::max(v.number, nextCashLineNo(conn, v.coyCode)) : old->number;

  // Everything is checked; the writes follow, all in this save.
  if (old && old->paysCharge())
    movePaid(charges, chargeKey(v.coyCode, old->suppCode, old->invoiceNo), -old->amount);
  // The old amount has come off before the new one goes on, and both may concern the same charge.
  // Changing a payment from 100 to 120 on a charge with 100 paid goes 100, 0, 120.
  if (paying) movePaid(charges, newCharge, amount);

  data::Table lines(conn, CBActTr::kTable);
  lines.open();
  if (!adding) lines.gotoBookmark({recno});
  auto line = adding ? data::appendRow(lines) : data::editRow(lines);
  // These columns are set once, when the row is created. A change leaves them alone, which is how
  // the line keeps its number and its column for it, even if `kind` differs.
  if (adding) {
    line.set(CBActTr::COYCODE, coy);
    line.set(CBActTr::BRANCH, 0);
    line.set(CBActTr::LINKCODE, common::kCompanyLinkCode.toString());
    line.set(CBActTr::HASBNKACCT, 0);
    line.set(CBActTr::BNKLINKNO, common::kUnsetLink.toString());
    if (kind == CashLineKind::kCash) {
      line.set(CBActTr::TRANNUM, qlonglong(number));
    } else {
      line.set(CBActTr::LINENO, qlonglong(number));
      line.set(CBActTr::BNKTRNLNK, common::kUnsetLink.toString());
    }
  }
  if (ledger->typeCode == u"EXP")
    line.set(CBActTr::TRANTYPE, QStringLiteral("E"));
  else if (ledger->typeCode == u"INC")
    line.set(CBActTr::TRANTYPE, QStringLiteral("I"));
  line.set(CBActTr::GSTTYPE, QStringLiteral("N"));
  line.set(CBActTr::ACCTCODE, acct);
  line.set(CBActTr::FULLCODE, common::companyFullCode(acct));
  line.set(CBActTr::TRANDATE, v.date);
  line.set(CBActTr::DESC, v.narrative);
  line.set(CBActTr::GSTCALC, 0);
  line.set(CBActTr::REASON, kCsh);
  const QString ref = paying ? invoice : QString::number(number);
  // Writing the empty code matters when a payment is changed into a miscellaneous line; a leftover
  // supplier would make readLine treat its number as an invoice.
  line.set(CBActTr::SUPPCODE, paying ? supp : QString());
  line.set(CBActTr::REF, ref);
  line.set(CBActTr::SRCHCODE, common::joinKey({acct, ref, coy}));
  line.set(CBActTr::ZERORATED, v.zeroRated ? 1 : 0);
  line.set(CBActTr::AMOUNT, amount);
  // A zero-rated supply carries no GST; the cash window still marks the line as one of a GST
  // account, the detail window does not.
  const bool hasGst = gst && (kind == CashLineKind::kCash || !v.zeroRated);
  line.set(CBActTr::BUSAMT, kind == CashLineKind::kCash ? 0.0 : amount);
  line.set(CBActTr::HASGST, hasGst ? 1 : 0);
  // For a zero-rated line on a GST account, a cash line ends with `HASGST` 1 and `GSTAMT` 0, a
  // detail line with 0 in both.
  line.set(CBActTr::GSTAMT, hasGst && !v.zeroRated ? common::roundCents(v.tax) : 0.0);
  line.post();
  out.recno = lines.recno();
  out.number = number;
  txn.commit();
  return out;
}

// The copy read at the start outlives the row, so the supplier, invoice and amount are still at
// hand once the row is removed.
CashLineRefusal deleteCashLine(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Transaction txn(conn, {CBActTr::kTable, Creditors::kTable});
  const auto old = readLine(conn, coyCode, recno);
  if (!old) return CashLineRefusal::kNotFound;
  if (old->gstLocked) return CashLineRefusal::kGstLocked;
  if (old->counterpart) return CashLineRefusal::kCounterpart;
  data::Table lines(conn, CBActTr::kTable);
  lines.open();
  lines.gotoBookmark({recno});
  lines.remove();
  // The payment is gone: only now does the charge give it back.
  if (old->paysCharge()) {
    data::Table charges(conn, Creditors::kTable, Creditors::INVSUPCOY);
    charges.open();
    movePaid(charges, chargeKey(coyCode, old->suppCode, old->invoiceNo), -old->amount);
  }
  txn.commit();
  return CashLineRefusal::kNone;
}

// Works out the new total first and touches the row only if that total is acceptable. The caller
// gets the total back; the bank transaction's own record is not written here.
CashLineTaken takeCashLine(data::Connection& conn, const CashLineTake& t, uint32_t recno) {
  CashLineTaken out;
  data::Transaction txn(conn);
  const auto line = readLine(conn, t.coyCode, recno);
  if (!line) {
    out.refusal = CashLineRefusal::kNotFound;
    return out;
  }
  const auto ledger = readLedger(conn, t.coyCode, line->acctCode);
  // An account that no longer exists gives an empty type, which matches neither test below, so the
  // line goes the transaction's way.
  const QString type = ledger ? ledger->typeCode : QString();
  const double a = common::roundCents(line->amount);
  const bool deposit = t.type != BankTranType::kWithdrawal;
  // Against the transaction's direction: an expense in a deposit, an income in a withdrawal.
  // Any other line goes the transaction's way.
  const bool against = deposit ? type == u"EXP" : type == u"INC";
  // A withdrawal's total is negative, so an income line raises it: -100 with an income of 30
  // becomes -70. A deposit of 100 with an expense of 30 becomes 70, while an ordinary line of 30
  // in that withdrawal gives -130.
  const bool adds = deposit != against;  // the line raises the signed total
  const double total = common::roundCents(t.total + (adds ? a : -a));
  // Exactly 0 is refused too: an expense of 100 in a deposit of 100 does not go in. Lines going
  // the transaction's way skip this test.
  if (against && (deposit ? !(total > 0) : !(total < 0))) {
    out.refusal = deposit ? CashLineRefusal::kNegative : CashLineRefusal::kPositive;
    return out;
  }

  data::Table lines(conn, CBActTr::kTable);
  lines.open();
  lines.gotoBookmark({recno});
  auto row = data::editRow(lines);
  // `SRCHCODE` is deliberately absent from these writes, since nextCashLineNo still reads a
  // miscellaneous line's number from it. Once `BNKLINKNO` holds a bank's link, readLine no longer
  // finds the row, so it cannot be taken twice.
  row.set(CBActTr::REF, QString::number(t.tranNum));
  row.set(CBActTr::TRANNUM, qlonglong(t.tranNum));
  row.set(CBActTr::BANKACCT, t.bankAcct.trimmed());
  row.set(CBActTr::HASBNKACCT, 1);
  row.set(CBActTr::BNKTRNLNK, t.tranLink);
  row.set(CBActTr::BNKLINKNO, t.bankLink);
  row.post();
  txn.commit();
  // Only one of income and expense is filled, with the unsigned amount; the other stays 0.
  out.total = total;
  (adds ? out.income : out.expense) = a;
  return out;
}

}  // namespace cashbook
