/*
 * Reads stored payment rows into trimmed structs, builds the joined keys that tie a payment's
 * header, lines, journal rows and bank transaction together, and finds rows again by such keys.
 * The key writers take the Payee that findPayee resolves, and the journal and bank searches take
 * the link that readAccount builds. A search moves the table it is given and leaves it on the row
 * it found, so the caller can edit that row next. The key writers only set fields and leave
 * posting to the caller, whereas Settlements holds its own tables and posts each change itself.
 */
#include "banking/PaymentRows.h"

#include <algorithm>

#include "cashbook/BankKeys.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Clients.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"

namespace banking::rows {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Clients = data::tables::Clients;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;

// --- reads ---------------------------------------------------------------------------------------

std::optional<Header> readHeader(data::Connection& conn, int coyCode, uint32_t recno) {
  // Both the record number and the company must match, so the number of another company's payment
  // gives none, just like a number that is gone.
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBCHHDR WHERE RECNO =:iRecno AND COYCODE =:sCoyCode")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Header h;
  h.recno = recno;
  h.bankCode = q.asString(CBChhdr::BANKCODE).trimmed();
  h.acctNo = q.asString(CBChhdr::ACCTCODE).trimmed();
  h.chqBnkCoy = q.asString(CBChhdr::CHQBNKCOY).trimmed();
  h.supplier = q.asString(CBChhdr::SUPPLIER).trimmed();
  h.cliCode = q.asString(CBChhdr::CLICODE).trimmed();
  // Only a stored 1 makes a refund, while CONFIRMED and GSTCALC below count any value but 0 as
  // set.
  h.refund = q.asInteger(CBChhdr::CLIREFUND) == 1;
  h.type = payTypeOf(q.asString(CBChhdr::PAYTYPE));
  h.number = q.asInteger(CBChhdr::TRANNUM);
  h.date = q.asDate(CBChhdr::CHQDATE);
  h.amount = q.asFloat(CBChhdr::AMOUNT);
  h.gst = q.asFloat(CBChhdr::GSTAMT);
  h.numLines = int(q.asInteger(CBChhdr::NUMLINES));
  h.confirmed = q.asInteger(CBChhdr::CONFIRMED) != 0;
  h.gstLocked = q.asInteger(CBChhdr::GSTCALC) != 0;
  return h;
}

Line lineOf(const data::Table& t) {
  Line l;
  l.recno = t.recno();
  l.acctCode = t.asString(CBChqDet::ACCTNO).trimmed();
  l.lineNo = int(t.asInteger(CBChqDet::LINENO));
  l.tot = t.asFloat(CBChqDet::TOT_AMT);
  l.gst = t.asFloat(CBChqDet::GSTAMT);
  l.gstLocked = t.asInteger(CBChqDet::GSTCALC) != 0;
  l.invSupCoy = t.asString(CBChqDet::INVSUPCOY).trimmed();
  l.invSupLine = t.asString(CBChqDet::INVSUPLINE).trimmed();
  l.invoiceNo = t.asString(CBChqDet::INVOICENO).trimmed();
  return l;
}

// The lines of the payment `chqBnkCoy` (invariant 1 of the payment records), in record order.
std::vector<Line> paymentLines(data::Table& lines, const QString& chqBnkCoy) {
  // REQUIRES: `lines` ordered on CHQBNKCOY, because the walk stops at the first row with another
  // key, and `chqBnkCoy` already trimmed, because it is compared with the trimmed field. An
  // unknown key gives an empty vector.
  std::vector<Line> out;
  if (!lines.seek(chqBnkCoy)) return out;
  for (; !lines.eof() && lines.asString(CBChqDet::CHQBNKCOY).trimmed() == chqBnkCoy; lines.next())
    out.push_back(lineOf(lines));
  // The index groups rows by payment but promises nothing about the order inside one, so the
  // record number decides it.
  std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.recno < b.recno; });
  return out;
}

// A blank account number or one the company does not have gives none. The link is rebuilt from the
// trimmed bank code and account number instead of being read from the row, so it has the form
// bankLink gives everywhere.
std::optional<BankAccount> readAccount(data::Connection& conn, int coyCode, const QString& acctNo) {
  const QString acct = acctNo.trimmed();
  if (acct.isEmpty()) return std::nullopt;
  data::Query q(conn);
  // Should an account number be stored twice, the lowest record number wins, so repeated calls
  // settle on the same row.
  q.setSql({QStringLiteral("SELECT * FROM CBBNKACT WHERE ACCTNO =:sAcctNo AND COYCODE =:sCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sAcctNo"), acct);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  BankAccount a;
  a.bankCode = q.asString(CBBnkAct::BANKCODE).trimmed();
  a.acctNo = acct;
  a.link = cashbook::bankLink(coyCode, a.bankCode, acct);
  a.currBal = q.asFloat(CBBnkAct::CURRBAL);
  a.allowOd = q.asInteger(CBBnkAct::ALLOWOD) != 0;
  a.odAmount = q.asFloat(CBBnkAct::ODAMOUNT);
  return a;
}

// Positions `accounts` (on `BANKLINK`) on the account and starts its edit.
data::RowEdit<data::Table> editAccount(data::Table& accounts, const QString& link) {
  // A missing account throws instead of returning, since there would be no row for the returned
  // edit to hold.
  if (!accounts.seek(link))
    throw data::Error(QString(CBBnkAct::kTable), QStringLiteral("no account ") + link);
  return data::editRow(accounts);
}

// --- payee ---------------------------------------------------------------------------------------

Payee findPayee(data::Connection& conn, int coyCode, const QString& typed, bool refund,
                bool companyRegistered) {
  // A refund stays a client even when the code is not on file: `exists` is then false and `code`
  // is the typed text. Any other payee starts as miscellaneous and becomes a supplier only when
  // the look-up finds one.
  Payee p;
  p.text = typed.trimmed();
  const QString coy = common::coyText(coyCode);
  if (refund) {
    p.kind = PayeeKind::kClient;
    p.code = p.text;
    p.registered = companyRegistered;
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT CLICODE, FULLNAME FROM CLIENTS WHERE CLIENTCOY =:sKey")});
    // The client key puts the code before the company, the supplier key below the company before
    // the code; swapping the parts would find nothing.
    q.setString(QStringLiteral("sKey"), common::joinKey({p.text, coy}));
    q.open();
    // The query runs for a blank code too, so the text is tested here to keep a stored row with a
    // blank code from being taken as the payee.
    if (!p.text.isEmpty() && !q.isEmpty()) {
      p.exists = true;
      p.code = q.asString(Clients::CLICODE).trimmed();
      p.name = q.asString(Clients::FULLNAME).trimmed();
    }
    return p;
  }
  // These values stand for a blank or unknown payee: the lines carry MISC, `text` keeps what was
  // typed, and the registration is the company's own.
  p.code = kMisc;
  p.registered = companyRegistered;
  if (p.text.isEmpty()) return p;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT SUPPCODE, BUSNAME, GSTREG FROM CBSUPP WHERE SUPPCOY =:sKey")});
  q.setString(QStringLiteral("sKey"), common::joinKey({coy, p.text}));
  q.open();
  if (q.isEmpty()) return p;
  p.kind = PayeeKind::kSupplier;
  p.exists = true;
  p.code = q.asString(CBSupp::SUPPCODE).trimmed();
  p.name = q.asString(CBSupp::BUSNAME).trimmed();
  // A supplier counts as registered only when the company is registered as well; a client or
  // miscellaneous payee depends on the company alone.
  p.registered = companyRegistered && q.asInteger(CBSupp::GSTREG) == 1;
  return p;
}

// `REASON` of the bank transaction.
QString bankReason(const Payee& p, PayType type, qint64 n) {
  // Named payees put the name from file first, and that name is empty for a client not on file.
  // Only the cheque wording of a miscellaneous payee shows the typed text: cheque 120 to "Rent"
  // gives "Rent-Cheque No : 120", without text "Cheque No : 120", and a transfer gives "Electronic
  // Transfer : 120" in both cases.
  const QString number = num(n);
  switch (p.kind) {
    case PayeeKind::kClient:
    case PayeeKind::kSupplier: {
      const bool client = p.kind == PayeeKind::kClient;
      if (type == PayType::kCheque) return p.name + QStringLiteral("  Cheque No : ") + number;
      if (type == PayType::kTransfer)
        return p.name +
               (client ? QStringLiteral("  Electronic Transfer : ")
                       : QStringLiteral(" Electronic Transfer : ")) +
               number;
      return p.name + QStringLiteral(" Cash transaction : ") + number;
    }
    case PayeeKind::kMisc:
      break;
  }
  if (type == PayType::kCheque)
    return p.text.isEmpty() ? QStringLiteral("Cheque No : ") + number
                            : p.text + QStringLiteral("-Cheque No : ") + number;
  if (type == PayType::kTransfer) return QStringLiteral("Electronic Transfer : ") + number;
  return QStringLiteral("Cash transaction : ") + number;
}

QString bankSource(PayType type) {
  switch (type) {
    case PayType::kCheque:
      return QStringLiteral("CHEQUE");
    case PayType::kTransfer:
      return QStringLiteral("EDI");
    case PayType::kCash:
      // Cash leaves the switch to share the final return, so a value outside the enum also gives a
      // source text.
      break;
  }
  return QStringLiteral("CASH");
}

// Writes the payee and number keys of a header (1).
void setHeaderKeys(data::RowEdit<data::Table>& row, int coyCode, const QString& acctNo,
                   PayType type, qint64 n, const Payee& p) {
  const QString coy = common::coyText(coyCode);
  row.set(CBChhdr::PAYTYPE, payTypeCode(type));
  // Only a cheque stores its number here; a transfer or cash payment stores "0". TRANNUM below has
  // the number for each type, so look-ups by number go there.
  row.set(CBChhdr::CHEQUENO, type == PayType::kCheque ? num(n) : QStringLiteral("0"));
  row.set(CBChhdr::TRANNUM, qlonglong(n));
  row.set(CBChhdr::CHQBNKCOY, common::joinKey({num(n), acctNo, coy}));
  const bool client = p.kind == PayeeKind::kClient;
  // The header keys use the typed text where the line keys use the payee code. For an unknown
  // payee "Rent" the header is keyed on "Rent" and its lines on "MISC"; only a blank text makes
  // both "MISC".
  const QString shown = client ? p.text : (p.text.isEmpty() ? kMisc : p.text);
  row.set(CBChhdr::CLIREFUND, client ? 1 : 0);
  row.set(CBChhdr::CLICODE, client ? p.text : QString());
  row.set(CBChhdr::SUPPLIER, client ? QString() : p.text);
  row.set(CBChhdr::SUPPTYPE,
          client ? QString() : (p.kind == PayeeKind::kSupplier ? QStringLiteral("REG") : kMisc));
  // The cut takes characters off the right end. Here the company comes first, so a long payee
  // loses its tail; in CHQSUPLNK below the company comes last and is the first part to go.
  row.set(CBChhdr::SUPPCOY, client ? QString() : common::joinKey({coy, shown}).left(kSuppCoyWidth));
  row.set(CBChhdr::CHQSUPLNK, common::joinKey({num(n), shown, coy}).left(kHeaderSupLinkWidth));
}

// Writes the payee and number keys of a line (1).
void setLineKeys(data::RowEdit<data::Table>& row, int coyCode, const QString& chqBnkCoy, qint64 n,
                 const Payee& p) {
  const QString coy = common::coyText(coyCode);
  const bool client = p.kind == PayeeKind::kClient;
  // Unlike the header, a line stores the number here for transfers and cash too.
  row.set(CBChqDet::CHEQUENO, num(n));
  row.set(CBChqDet::CHQBNKCOY, chqBnkCoy);
  // Built from the payee code, so it can differ from the header's CHQSUPLNK for the same payment;
  // neither can be searched with the other's value.
  row.set(CBChqDet::CHQSUPLNK, common::joinKey({num(n), p.code, coy}).left(kLineSupLinkWidth));
  row.set(CBChqDet::CLICODE, client ? p.code : QString());
  row.set(CBChqDet::SUPPCODE, client ? QString() : p.code);
  row.set(CBChqDet::SUPPCOY,
          client ? QString() : common::joinKey({coy, p.code}).left(kSuppCoyWidth));
  row.set(CBChqDet::HASGST, p.registered ? 1 : 0);
}

// The payee fields of a line's cash-journal row.
void setJournalPayee(data::RowEdit<data::Table>& row, const Payee& p) {
  const bool client = p.kind == PayeeKind::kClient;
  // One of the two codes is written blank each time, so a payment changed from a supplier to a
  // client, or back, does not keep the old code.
  row.set(CBActTr::CLIENTCODE, client ? p.code : QString());
  row.set(CBActTr::SUPPCODE, client ? QString() : p.code);
  row.set(CBActTr::HASGST, p.registered ? 1 : 0);
}

// --- finding the rows of a payment ---------------------------------------------------------------

// Positions `rows` (`CBActTr` on `SRCHCODE`) on the first row with `key` and bank link `bnkLink`.
bool seekRow(data::Table& rows, const QString& key, const QString& bnkLink) {
  // The search key does not contain the bank account, so payments with the same number from two
  // accounts can share it; the walk goes on through the equal keys until the bank link matches
  // too. `key` and `bnkLink` are compared with trimmed fields.
  if (!rows.seek(key)) return false;
  for (; !rows.eof() && rows.asString(CBActTr::SRCHCODE).trimmed() == key; rows.next())
    if (rows.asString(CBActTr::BNKLINKNO).trimmed() == bnkLink) return true;
  return false;
}

// Positions `rows` on the cash-journal row of line `lineNo` coded to `acct` (3).
bool findJournalRow(data::Table& rows, int coyCode, const QString& acct, qint64 n, int lineNo,
                    const QString& bnkLink) {
  const QString coy = common::coyText(coyCode);
  // Journal rows may be keyed under either link, and the shared link code is tried before the
  // company's own.
  for (const QString& link : {common::kCompanyLinkCode.toString(), coy}) {
    if (seekRow(rows, common::joinKey({link, acct, num(n), num(lineNo)}), bnkLink)) return true;
    if (lineNo == 1 && seekRow(rows, common::joinKey({link, acct, num(n)}), bnkLink)) return true;
  }
  return false;
}

// Has the parts of a journal key, with the account's DOMLINK as the link. It means something only
// where Ledger::hasSplit holds, because DOMLINK is empty for an account not found.
QString splitKey(const Ledger& ledger, const QString& acct, qint64 n, int lineNo) {
  return common::joinKey({ledger.domLink, acct, num(n), num(lineNo)});
}

// Positions `trans` (`CBBnkTr` on `TRANNUM`) on the payment's bank transaction (2).
bool findBankTran(data::Table& trans, const QString& bankLink, qint64 n) {
  // The number alone does not settle it: another bank account or another type of transaction may
  // use the same one, so the walk checks both before it accepts a row. On false the table has
  // moved all the same.
  if (!trans.seek(qlonglong(n))) return false;
  for (; !trans.eof() && trans.asInteger(CBBnkTr::TRANNUM) == n; trans.next())
    if (trans.asString(CBBnkTr::BANKLINK).trimmed() == bankLink &&
        trans.asString(CBBnkTr::TRANTYPE).trimmed() == kChq)
      return true;
  return false;
}

// --- settlements (5) -----------------------------------------------------------------------------

bool gstBasisInvoice(const std::optional<data::Company>& company) {
  // Without a company record the answer is false, as for any GST type but "I".
  return company && company->gstType.trimmed() == u"I";
}

// Keeps a reference to `conn`, which must outlive the object.
Ledgers::Ledgers(data::Connection& conn, int coyCode)
    : conn_(conn), coy_(common::coyText(coyCode)) {}

// A miss is stored like a hit, so an account added or changed after its first look-up is seen only
// by a new Ledgers object. An empty code gives an entry with `found` false and no query.
const Ledger& Ledgers::operator[](const QString& code) {
  auto it = cache_.find(code);
  if (it != cache_.end()) return it->second;
  Ledger l;
  if (!code.isEmpty()) {
    data::Query q(conn_);
    // Of several rows with one code the lowest record number is taken.
    q.setSql({QStringLiteral("SELECT * FROM CBACCDET WHERE COYCODE =:sCoyCode"),
              QStringLiteral("AND ACCTCODE =:sAcctCode ORDER BY RECNO LIMIT 1")});
    q.setString(QStringLiteral("sCoyCode"), coy_);
    q.setString(QStringLiteral("sAcctCode"), code);
    q.open();
    if (!q.isEmpty()) {
      l.found = true;
      l.typeCode = q.asString(CBAccDet::TYPECODE).trimmed();
      l.gstApplies = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
      l.domestic = q.asInteger(CBAccDet::DOMESTIC) == 1;
      l.linkCode = q.asString(CBAccDet::LINKCODE).trimmed();
      l.domLink = q.asString(CBAccDet::DOMLINK).trimmed();
      l.domAcct = q.asString(CBAccDet::DOMACCT).trimmed();
    }
  }
  return cache_.emplace(code, l).first->second;
}

// Each table is opened on the key that the methods seek by, so a seek with another key would not
// match. `conn` must be ready for use, as the tables open here.
Settlements::Settlements(data::Connection& conn)
    : charges_(conn, Creditors::kTable, Creditors::INVSUPCOY),
      chargeLines_(conn, CBCrDet::kTable, CBCrDet::INVSUPLINE),
      debtors_(conn, Debtors::kTable, Debtors::INVCLILNK) {
  charges_.open();
  chargeLines_.open();
  debtors_.open();
}
bool Settlements::exists(bool refund, const QString& key) {
  return refund ? debtors_.seek(key) : charges_.seek(key);
}
// Moves the settled total of invoice `key`; an invoice gone meanwhile is left alone.
void Settlements::move(bool refund, const QString& key, double change) {
  // A line without an invoice, or a change of nothing, leaves the tables untouched and starts no
  // edit.
  if (key.isEmpty() || change == 0.0) return;
  data::Table& t = refund ? debtors_ : charges_;
  const QString& field = refund ? Debtors::REFUND : Creditors::AMTPAID;
  if (!t.seek(key)) return;
  auto row = data::editRow(t);
  // Rounding to cents keeps binary remainders from piling up: 0.1 + 0.2 would otherwise be stored
  // as 0.30000000000000004.
  row.set(field, common::roundCents(t.asFloat(field) + change));
  row.post();
}
// `STATUS` of the line `invSupLine` of supplier invoice `key`.
void Settlements::mark(const QString& key, const QString& invSupLine, const QString& status) {
  if (key.isEmpty() || invSupLine.isEmpty() || !chargeLines_.seek(invSupLine)) return;
  for (; !chargeLines_.eof() && chargeLines_.asString(CBCrDet::INVSUPLINE).trimmed() == invSupLine;
       chargeLines_.next()) {
    // Rows of different invoices can share the line key, so the invoice key must match as well;
    // only the first match is marked.
    if (chargeLines_.asString(CBCrDet::INVSUPCOY).trimmed() != key) continue;
    auto row = data::editRow(chargeLines_);
    row.set(CBCrDet::STATUS, status);
    row.post();
    return;
  }
}
// Takes a stored line off the invoice it settles.
void Settlements::reverse(bool refund, const Line& l) {
  // Undoes the line's total with the opposite sign: an invoice with 300.00 settled goes to 190.00
  // when a line of 110.00 is taken off. Only supplier invoices have lines to mark, so a refund
  // stops after the total.
  move(refund, l.invSupCoy, -l.tot);
  if (!refund) mark(l.invSupCoy, l.invSupLine, QStringLiteral("U"));
}

}  // namespace banking::rows
