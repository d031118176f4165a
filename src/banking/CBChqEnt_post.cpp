/*
 * Posts bank payments to the cash book: the header, its lines, their journal rows, the single bank
 * transaction, the account's balance and number counters, and the invoices or charges that lines
 * settle. A payment begins with reserveNumbers, then addPayment writes a header with zero amounts,
 * and the first saveLine creates the bank transaction and starts moving the balance. The rows are
 * tied together by keys built from the payment number, so changePayment has to rewrite them all
 * together. The methods that save or delete return their refusals before the first write and
 * commit last, so a refused call leaves nothing half posted.
 */
#include "banking/CBChqEnt_post.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "banking/PaymentRows.h"
#include "cashbook/BankKeys.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/transaction.h"
#include "suppliers/ChargeRules.h"

namespace banking {

namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;

using namespace rows;  // the rows of a payment, read and keyed

// --- types and keys ------------------------------------------------------------------------------

QString payTypeCode(PayType type) {
  // Cash has no return of its own in the switch and takes the code after it, so the function
  // returns a code on every path.
  switch (type) {
    case PayType::kCheque:
      return kChq;
    case PayType::kTransfer:
      return QStringLiteral("EDI");
    case PayType::kCash:
      break;
  }
  return QStringLiteral("CSH");
}

// Reads back what payTypeCode writes. Blanks around the code are ignored, and an empty or unknown
// code counts as cash, so a caller cannot tell a missing type from a cash payment.
PayType payTypeOf(const QString& code) {
  const QString c = code.trimmed();
  if (c == kChq) return PayType::kCheque;
  if (c == u"EDI") return PayType::kTransfer;
  return PayType::kCash;
}

std::optional<qint64> paymentNumber(const QString& text) {
  const QString t = text.trimmed();
  // With at most 11 digits the conversion below cannot overflow a qint64.
  if (t.isEmpty() || t.size() > 11) return std::nullopt;  // the width of `CHEQUENO`
  // isDigit also accepts the digits of other scripts, hence the second test for plain ASCII.
  // Signs, points and inner blanks are refused as well: " 00123 " gives 123, while "-5", "12a" and
  // "0" give nothing.
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
  const qint64 n = t.toLongLong();
  if (n <= 0) return std::nullopt;
  return n;
}

// The key holds the account, the number and the line number, so a journal row must get a new key
// whenever its line moves to another account or its payment is renumbered. Otherwise the next
// search for that line misses the row.
QString journalSearchCode(const QString& acctCode, qint64 number, int lineNo) {
  return common::joinKey({common::kCompanyLinkCode, acctCode.trimmed(), num(number), num(lineNo)});
}

// The same text goes into BNKLINKNO of the journal rows and BNKTRNLNK of the bank transaction,
// which ties both to the payment. It contains the number, so renumbering changes it in both
// tables.
QString journalBankLink(const QString& bankCode, const QString& acctNo, qint64 number) {
  return common::joinKey({bankCode.trimmed(), acctNo.trimmed(), num(number)});
}

// --- numbering -----------------------------------------------------------------------------------

std::optional<Reservation> reserveNumbers(data::Connection& conn, int coyCode,
                                          const QString& acctNo) {
  // This first read only finds the account and its key. The counters are taken from the table row
  // after editAccount, inside the transaction, so they are the values being replaced and not older
  // ones.
  const auto account = readAccount(conn, coyCode, acctNo);
  if (!account) return std::nullopt;
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  auto row = editAccount(accounts, account->link);
  // The reservation keeps the counters as they stood before the raise, because addPayment and
  // cancelReservation need them to give an unused number back.
  Reservation r{coyCode, account->acctNo, accounts.asInteger(CBBnkAct::LASTCHQ),
                accounts.asInteger(CBBnkAct::LASTREFNO)};
  row.set(CBBnkAct::LASTCHQ, qlonglong(r.cheque()));
  row.set(CBBnkAct::LASTREFNO, qlonglong(r.reference()));
  row.post();
  txn.commit();
  return r;
}

void cancelReservation(data::Connection& conn, const Reservation& r) {
  const auto account = readAccount(conn, r.coyCode, r.acctNo);
  if (!account) return;
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  // The cheque counter goes back only while it still shows the reserved number. If a later cheque
  // number has been taken since, lowering the counter would hand numbers out twice, so a gap in
  // the numbering is accepted.
  if (!accounts.seek(account->link) || accounts.asInteger(CBBnkAct::LASTCHQ) != r.cheque()) return;
  auto row = data::editRow(accounts);
  row.set(CBBnkAct::LASTCHQ, qlonglong(r.lastChq));
  row.post();
  txn.commit();
}

qint64 takeNumberForType(data::Connection& conn, int coyCode, const QString& acctNo, PayType type) {
  const auto account = readAccount(conn, coyCode, acctNo);
  // Zero means that the account was not found. It cannot be mistaken for a number, since the
  // numbers taken here start at 1.
  if (!account) return 0;
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  auto row = editAccount(accounts, account->link);
  // Transfers and cash payments share the reference counter; only cheques use the cheque counter.
  const QString& field = type == PayType::kCheque ? CBBnkAct::LASTCHQ : CBBnkAct::LASTREFNO;
  // A counter at 41 gives 42. The lower bound matters for a counter below zero: -5 would give -4,
  // which paymentNumber refuses, so 1 is used.
  const qint64 n = std::max<qint64>(accounts.asInteger(field) + 1, 1);
  row.set(field, qlonglong(n));
  row.post();
  txn.commit();
  return n;
}

// A number must be unique within the company, across all its bank accounts. Bank transactions are
// searched first, but a payment without lines has none yet, so its header has to be searched for
// as well.
bool numberInUse(data::Connection& conn, int coyCode, qint64 number) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT 1 AS HIT FROM CBBNKTR WHERE TRANNUM =:iNumber"),
            QStringLiteral("AND COYCODE =:iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iNumber"), number);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (!q.isEmpty()) return true;
  // Headers have no tag on `TRANNUM`: their number leads `CHQBNKCOY` (and is a cheque's
  // `CHEQUENO`), so the candidates are read through those tags.
  const QString coy = common::coyText(coyCode);
  // Neither tag is searched by company, so a match on the key may belong to another company. Each
  // candidate is therefore checked against both the company and the payment number.
  auto hit = [&](const data::Table& t) {
    return t.asString(CBChhdr::COYCODE).trimmed() == coy && t.asInteger(CBChhdr::TRANNUM) == number;
  };
  data::Table byKey(conn, CBChhdr::kTable, CBChhdr::CHQBNKCOY);
  byKey.open();
  // The dash closes the number: without it, a search for 12 would also run through the keys of 120
  // and 1234.
  const QString prefix = num(number) + u'-';
  if (byKey.seek(prefix, data::SeekMode::kPartial))
    for (; !byKey.eof() && byKey.asString(CBChhdr::CHQBNKCOY).startsWith(prefix); byKey.next())
      if (hit(byKey)) return true;
  data::Table byCheque(conn, CBChhdr::kTable, CBChhdr::CHEQUENO);
  byCheque.open();
  if (byCheque.seek(num(number)))
    for (; !byCheque.eof() && byCheque.asString(CBChhdr::CHEQUENO).trimmed() == num(number);
         byCheque.next())
      if (hit(byCheque)) return true;
  return false;
}

// --- payments ------------------------------------------------------------------------------------

PaymentOutcome addPayment(data::Connection& conn, const PaymentValues& v,
                          const Reservation& reservation) {
  const auto n = paymentNumber(v.number);
  if (!n) return {PaymentRefusal::kBadNumber};
  if (!v.date.isValid()) return {PaymentRefusal::kNoDate};
  if (v.payee.trimmed().size() > kSupplierWidth) return {PaymentRefusal::kPayeeTooLong};
  const auto account = readAccount(conn, v.coyCode, v.acctNo);
  // The bank code must match the one on the account, so a payment cannot be filed under an account
  // number that belongs to a different bank code.
  if (!account || account->bankCode != v.bankCode.trimmed()) return {PaymentRefusal::kNoAccount};
  const auto company = data::readCompany(conn, v.coyCode);
  const Payee payee =
      findPayee(conn, v.coyCode, v.payee, v.clientRefund, company && company->gstEnabled);
  // A refund needs a client on file. A supplier text that matches nobody is accepted here, and the
  // payment then goes to a miscellaneous payee.
  if (v.clientRefund && !payee.exists) return {PaymentRefusal::kUnknownClient};

  data::Transaction txn(conn, {CBChhdr::kTable, CBBnkAct::kTable});
  // The number is tested inside the transaction that writes the header, not when it was reserved,
  // because the user may have typed another one or someone may have used it meanwhile.
  if (numberInUse(conn, v.coyCode, *n)) return {PaymentRefusal::kNumberInUse};
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  {
    auto row = data::appendRow(headers);
    row.set(CBChhdr::COYCODE, common::coyText(v.coyCode));
    row.set(CBChhdr::BANKCODE, account->bankCode);
    row.set(CBChhdr::ACCTCODE, account->acctNo);
    row.set(CBChhdr::FULLCODE, common::joinKey({common::coyText(v.coyCode), account->acctNo}));
    // This is the same for transfers and cash. The actual payment type is passed to setHeaderKeys
    // below.
    row.set(CBChhdr::TRANTYPE, kChq);
    row.set(CBChhdr::CHQDATE, v.date);
    // The amounts and the line count start at zero and are then kept by saveLine and deleteLine.
    // No bank transaction is written and the balance stays as it is until there is a line.
    row.set(CBChhdr::AMOUNT, 0.0);
    row.set(CBChhdr::BUSAMT, 0.0);
    row.set(CBChhdr::GSTAMT, 0.0);
    row.set(CBChhdr::NUMLINES, 0);
    row.set(CBChhdr::CONFIRMED, 0);
    row.set(CBChhdr::GSTCALC, 0);
    setHeaderKeys(row, v.coyCode, account->acctNo, v.type, *n, payee);
    row.post();
  }
  const uint32_t recno = headers.recno();

  // The counters: the number used is taken for good, the other reserved one given back while
  // nobody took a later one.
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  auto row = editAccount(accounts, account->link);
  const qint64 lastChq = accounts.asInteger(CBBnkAct::LASTCHQ);
  const qint64 lastRef = accounts.asInteger(CBBnkAct::LASTREFNO);
  // The counter of the chosen type never goes down: with LASTCHQ at 101, an entered cheque number
  // 250 raises it to 250, while 90 leaves it at 101. The other counter returns to its earlier
  // value only if it still shows the reserved number.
  if (v.type == PayType::kCheque) {
    row.set(CBBnkAct::LASTCHQ, qlonglong(std::max(lastChq, *n)));
    if (lastRef == reservation.reference())
      row.set(CBBnkAct::LASTREFNO, qlonglong(reservation.lastRefNo));
  } else {
    row.set(CBBnkAct::LASTREFNO, qlonglong(std::max(lastRef, *n)));
    if (lastChq == reservation.cheque()) row.set(CBBnkAct::LASTCHQ, qlonglong(reservation.lastChq));
  }
  row.post();
  txn.commit();
  return {PaymentRefusal::kNone, recno};
}

PaymentOutcome changePayment(data::Connection& conn, const PaymentValues& v, uint32_t recno) {
  const auto h = readHeader(conn, v.coyCode, recno);
  if (!h) return {PaymentRefusal::kNotFound};
  const auto n = paymentNumber(v.number);
  if (!n) return {PaymentRefusal::kBadNumber};
  if (!v.date.isValid()) return {PaymentRefusal::kNoDate};
  if (v.payee.trimmed().size() > kSupplierWidth) return {PaymentRefusal::kPayeeTooLong};
  const bool renumber = *n != h->number;
  // The payee is compared as text and together with the refund flag, since the same text can name
  // a supplier or a client.
  const bool payeeChanged = v.clientRefund != h->refund || v.payee.trimmed() != h->payeeText();
  // On a locked payment the number, date and refund flag are fixed. A new payee may still pass
  // here, subject to the test on its lines below.
  if (h->locked() && (renumber || v.date != h->date || v.clientRefund != h->refund))
    return {PaymentRefusal::kLocked};
  const auto company = data::readCompany(conn, v.coyCode);
  const Payee payee =
      findPayee(conn, v.coyCode, v.payee, v.clientRefund, company && company->gstEnabled);
  if (v.clientRefund && !payee.exists) return {PaymentRefusal::kUnknownClient};
  const double rate = company && company->gstEnabled ? company->gstPercent : 0.0;

  data::Transaction txn(conn,
                        {CBChhdr::kTable, CBChqDet::kTable, CBBnkTr::kTable, CBActTr::kTable});
  // The test runs only for a new number, because an unchanged one would find this payment itself
  // and be refused.
  if (renumber && numberInUse(conn, v.coyCode, *n)) return {PaymentRefusal::kNumberInUse};
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  // A line with an invoice key settles something that belongs to the present payee, so on a locked
  // payment one such line is enough to keep the payee.
  if (h->locked() && payeeChanged &&
      std::any_of(ls.begin(), ls.end(), [](const Line& l) { return !l.invSupCoy.isEmpty(); }))
    return {PaymentRefusal::kLocked};

  // Every row is found before the first write.
  const QString oldLink = journalBankLink(h->bankCode, h->acctNo, h->number);
  const QString newLink = journalBankLink(h->bankCode, h->acctNo, *n);
  Ledgers ledgers(conn, v.coyCode);
  data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
  rows.open();
  // A bookmark that stays invalid marks a row that was not found, and the write loop skips it. A
  // missing journal row is tolerated while the number stays, but stops a renumbering, which would
  // leave the payment's keys and its journal out of step.
  std::vector<data::Bookmark> journal(ls.size());
  std::vector<data::Bookmark> splits(ls.size());
  for (size_t i = 0; i < ls.size(); ++i) {
    if (findJournalRow(rows, v.coyCode, ls[i].acctCode, h->number, ls[i].lineNo, oldLink))
      journal[i] = rows.bookmark();
    else if (renumber)
      return {PaymentRefusal::kNoJournalRow};
    const Ledger& ledger = ledgers[ls[i].acctCode];
    if (ledger.hasSplit() &&
        seekRow(rows, splitKey(ledger, ls[i].acctCode, h->number, ls[i].lineNo), oldLink))
      splits[i] = rows.bookmark();
  }
  const QString bankLink = cashbook::bankLink(v.coyCode, h->bankCode, h->acctNo);
  data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
  trans.open();
  const bool hasTran = findBankTran(trans, bankLink, h->number);
  // A payment without lines has no bank transaction, so it can be renumbered without one. Once
  // there are lines, the transaction must be found, or it would keep the old number.
  if (renumber && !ls.empty() && !hasTran) return {PaymentRefusal::kNoBankTransaction};
  const data::Bookmark tran = hasTran ? trans.bookmark() : data::Bookmark{};

  const QString chqBnkCoy = common::joinKey({num(*n), h->acctNo, common::coyText(v.coyCode)});
  double gstTotal = 0;
  for (size_t i = 0; i < ls.size(); ++i) {
    const Line& l = ls[i];
    const Ledger& ledger = ledgers[l.acctCode];
    double gst = l.gst;
    // A new payee's registration decides the GST of the lines not yet counted in a return,
    // taken again from the whole line total.
    if (payeeChanged && !l.gstLocked) {
      // A line loses its GST when the new payee is not registered or the account does not bear it.
      // If it should have GST but shows zero, the GST is worked out again. A figure other than
      // zero is kept, so an amount the user entered survives a change between two registered
      // payees.
      if (!payee.registered || !ledger.gstApplies)
        gst = 0;
      else if (gst == 0)
        gst = common::gstFromInclusive(l.tot, rate);
    }
    // Locked lines are added too, since the sum replaces the header's whole GST figure. The
    // ledger's sign applies: GST of 10.00 on a positive account and 4.00 on a negative one gives
    // 6.00.
    gstTotal += ledger.sign() * gst;
    // Lines are reached by record number from the list read earlier. Their index key is rewritten
    // here, so stepping along that index during the edits could skip lines or meet them again.
    lines.gotoBookmark({l.recno});
    {
      auto row = data::editRow(lines);
      setLineKeys(row, v.coyCode, chqBnkCoy, *n, payee);
      row.set(CBChqDet::GSTAMT, gst);
      row.set(CBChqDet::CHQDATE, v.date);
      row.post();
    }
    if (journal[i].valid()) {
      rows.gotoBookmark(journal[i]);
      auto row = data::editRow(rows);
      if (renumber) {
        row.set(CBActTr::TRANNUM, qlonglong(*n));
        row.set(CBActTr::REF, num(*n));
        row.set(CBActTr::BNKLINKNO, newLink);
        row.set(CBActTr::SRCHCODE, journalSearchCode(l.acctCode, *n, l.lineNo));
      }
      setJournalPayee(row, payee);
      // A journal row with GSTCALC set has been counted in a return and keeps its GST. The figure
      // is stored without a sign.
      if (rows.asInteger(CBActTr::GSTCALC) == 0) row.set(CBActTr::GSTAMT, std::abs(gst));
      row.set(CBActTr::TRANDATE, v.date);
      row.post();
    }
    if (splits[i].valid()) {
      rows.gotoBookmark(splits[i]);
      auto row = data::editRow(rows);
      if (renumber) {
        row.set(CBActTr::TRANNUM, qlonglong(*n));
        row.set(CBActTr::REF, num(*n));
        row.set(CBActTr::SPLITLINK, common::joinKey({ledger.linkCode, ledger.domAcct, num(*n)}));
        row.set(CBActTr::BANKACCT, h->acctNo);
        row.set(CBActTr::SRCHCODE, splitKey(ledger, l.acctCode, *n, l.lineNo));
        row.set(CBActTr::BNKLINKNO, newLink);
      }
      row.set(CBActTr::TRANDATE, v.date);
      row.post();
    }
  }
  if (tran.valid()) {
    trans.gotoBookmark(tran);
    auto row = data::editRow(trans);
    // The transaction's amount is left alone: a change of number, type, date or payee may alter
    // the GST but never the total paid.
    row.set(CBBnkTr::TRANNUM, qlonglong(*n));
    row.set(CBBnkTr::BNKTRNLNK, newLink);
    row.set(CBBnkTr::SOURCE, bankSource(v.type));
    row.set(CBBnkTr::REASON, bankReason(payee, v.type, *n));
    row.set(CBBnkTr::TRANDATE, v.date);
    row.post();
  }
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({recno});
  auto row = data::editRow(headers);
  setHeaderKeys(row, v.coyCode, h->acctNo, v.type, *n, payee);
  row.set(CBChhdr::CHQDATE, v.date);
  // The sum is stored only when the payee has changed, as otherwise no line's GST was touched.
  // With no lines there is nothing to sum.
  if (payeeChanged && !ls.empty()) row.set(CBChhdr::GSTAMT, common::roundCents(gstTotal));
  row.post();
  txn.commit();
  return {PaymentRefusal::kNone, recno};
}

PaymentRefusal deletePayment(data::Connection& conn, int coyCode, uint32_t recno) {
  const auto h = readHeader(conn, coyCode, recno);
  if (!h) return PaymentRefusal::kNotFound;
  if (h->confirmed) return PaymentRefusal::kPresented;
  if (h->gstLocked) return PaymentRefusal::kLocked;

  data::Transaction txn(conn, {CBChhdr::kTable, CBChqDet::kTable, CBBnkTr::kTable, CBActTr::kTable,
                               CBBnkAct::kTable, data::tables::Creditors::kTable,
                               data::tables::CBCrDet::kTable, data::tables::Debtors::kTable});
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  // A payment without lines has posted nothing beyond its header, so in that case only the header
  // is removed.
  if (!ls.empty()) {
    const auto account = readAccount(conn, coyCode, h->acctNo);
    if (!account) return PaymentRefusal::kNoAccount;
    data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
    trans.open();
    if (!findBankTran(trans, account->link, h->number)) return PaymentRefusal::kNoBankTransaction;
    trans.remove();

    const QString bnkLink = journalBankLink(h->bankCode, h->acctNo, h->number);
    Ledgers ledgers(conn, coyCode);
    Settlements settled(conn);
    data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
    rows.open();
    for (const Line& l : ls) {
      // This undoes what saveLine applied to the invoice or charge. It needs the line's stored
      // invoice key and total, so it comes before the line is removed.
      settled.reverse(h->refund, l);
      if (findJournalRow(rows, coyCode, l.acctCode, h->number, l.lineNo, bnkLink)) rows.remove();
      const Ledger& ledger = ledgers[l.acctCode];
      if (ledger.hasSplit() &&
          seekRow(rows, splitKey(ledger, l.acctCode, h->number, l.lineNo), bnkLink))
        rows.remove();
      lines.gotoBookmark({l.recno});
      lines.remove();
    }
    data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
    accounts.open();
    auto row = editAccount(accounts, account->link);
    // The payment had lowered the balance by its total, which now goes back: a balance of 250.00
    // and a payment of 40.00 give 290.00.
    row.set(CBBnkAct::CURRBAL, common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + h->amount));
    row.post();
  }
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({recno});
  headers.remove();
  txn.commit();
  return PaymentRefusal::kNone;
}

// --- lines ---------------------------------------------------------------------------------------

LineOutcome saveLine(data::Connection& conn, int coyCode, uint32_t headerRecno, uint32_t lineRecno,
                     const LineValues& v, bool overdraftConsent) {
  LineOutcome out;
  // The outcome is captured by reference, so a refusal also carries the figures worked out so far.
  // An overdraft refusal thus tells the caller the balance that the save would have led to.
  auto refuse = [&out](LineRefusal r) {
    out.refusal = r;
    return out;
  };
  // Record number 0 stands for a new line; any other value must be a line of this payment.
  const bool adding = lineRecno == 0;
  // The payee is read before the save begins: the client and supplier tables rank before tables
  // the line holds, so inside the save their locks could only be tried once, and a colleague's
  // save of a supplier would refuse the line.
  const auto company = data::readCompany(conn, coyCode);
  const bool registered = company && company->gstEnabled;
  const auto early = readHeader(conn, coyCode, headerRecno);
  if (!early) return refuse(LineRefusal::kNotFound);
  const Payee payee = findPayee(conn, coyCode, early->payeeText(), early->refund, registered);
  data::Transaction txn(conn, {CBChhdr::kTable, CBChqDet::kTable, CBBnkTr::kTable, CBActTr::kTable,
                               CBBnkAct::kTable, data::tables::Creditors::kTable,
                               data::tables::CBCrDet::kTable, data::tables::Debtors::kTable});
  // The header is read again because another user may have changed it since the early read. All
  // amounts below come from this second reading.
  const auto h = readHeader(conn, coyCode, headerRecno);
  if (!h) return refuse(LineRefusal::kNotFound);
  // The payee found earlier is valid only if the header still names it. The repeated call reads
  // both afresh, and goes on once the two readings agree.
  if ((h->payeeText() != early->payeeText() || h->refund != early->refund) && !txn.isJoined()) {
    txn.rollback();  // nothing written: saved again with the payee another user has just given
    return saveLine(conn, coyCode, headerRecno, lineRecno, v, overdraftConsent);
  }
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  std::optional<Line> old;
  if (!adding) {
    // The search covers only this payment's lines, so a line deleted meanwhile or belonging to
    // another payment is refused, not edited.
    const auto it = std::find_if(ls.begin(), ls.end(),
                                 [lineRecno](const Line& l) { return l.recno == lineRecno; });
    if (it == ls.end()) return refuse(LineRefusal::kNotFound);
    old = *it;
  }
  if (adding && h->locked()) return refuse(LineRefusal::kLocked);
  const double amount = common::roundCents(v.amount);
  // The test follows the rounding, so 0.004 becomes 0.00 and is refused.
  if (!(amount > 0)) return refuse(LineRefusal::kNoAmount);
  const QString acct = v.acctCode.trimmed();
  Ledgers ledgers(conn, coyCode);
  const Ledger ledger = ledgers[acct];
  if (!ledger.found) return refuse(LineRefusal::kNoAccount);

  // GST needs all three: a company that charges it, a registered payee and an account that bears
  // it. If one is missing, the tax entered is dropped.
  const bool gstApplies = registered && payee.registered && ledger.gstApplies;
  const double tax = gstApplies ? common::roundCents(v.tax) : 0.0;
  // With addTax, an amount of 100.00 and tax of 10.00 give a line total of 110.00. Without it the
  // amount already includes the tax, so 110.00 stays 110.00.
  const double tot = common::roundCents(v.addTax && gstApplies ? amount + tax : amount);
  const double oldSign = old ? ledgers[old->acctCode].sign() : 1.0;
  // Delta is the change in the payment's total. Raising a line from 110.00 to 150.00 gives 40.00.
  // Moving 50.00 from an account of negative sign to a positive one gives 50.00 - (-50.00) =
  // 100.00, which is why the old line uses its own account's sign.
  const double delta = common::roundCents(ledger.sign() * tot - (old ? oldSign * old->tot : 0.0));
  const double gstDelta =
      common::roundCents(ledger.sign() * tax - (old ? oldSign * old->gst : 0.0));
  // On a locked payment a line can still be edited, for example its narrative, as long as neither
  // the total nor the GST moves.
  if (h->locked() && (delta != 0.0 || gstDelta != 0.0)) return refuse(LineRefusal::kLocked);

  Settlements settled(conn);
  const QString invoice = v.invoiceNo.trimmed();
  // Only a payee on file can have an invoice to settle. For any other payee the invoice number is
  // merely stored on the line, and the key stays empty.
  const QString invKey = payee.exists && !invoice.isEmpty()
                             ? suppliers::invoiceKey(invoice, payee.code, coyCode)
                             : QString();
  if (!invKey.isEmpty() && !settled.exists(h->refund, invKey))
    return refuse(LineRefusal::kNoInvoice);

  out.total = common::roundCents(h->amount + delta);
  out.gst = common::roundCents(h->gst + gstDelta);
  // Lines on accounts of negative sign reduce the payment, but may not bring it to zero or below.
  // Such a line therefore cannot be the first one.
  if (!(out.total > 0)) return refuse(LineRefusal::kNotPositive);
  const auto account = readAccount(conn, coyCode, h->acctNo);
  if (!account) return refuse(LineRefusal::kNotFound);
  // A reconciled bank transaction keeps its amount, so the payment's total stays too.
  data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
  trans.open();
  const bool hasTran = findBankTran(trans, account->link, h->number);
  if (hasTran && delta != 0.0 && trans.asInteger(CBBnkTr::RECONCILED) != 0)
    return refuse(LineRefusal::kLocked);
  const data::Bookmark tran = hasTran ? trans.bookmark() : data::Bookmark{};
  out.balance = common::roundCents(account->currBal - delta);
  // Only a change that takes more money out is tested, so a line can be reduced even when the
  // account is already overdrawn. Consent skips both overdraft refusals.
  if (delta > 0 && !overdraftConsent &&
      cashbook::beyondFacility(out.balance, account->allowOd, account->odAmount))
    return refuse(account->allowOd ? LineRefusal::kBeyondFacility
                                   : LineRefusal::kOverdraftNotPermitted);

  // Everything is checked; the writes follow, all in this save.
  const QString coy = common::coyText(coyCode);
  const qint64 n = h->number;
  // A deletion lowers `NUMLINES`, so the highest line number in use counts too: two lines never
  // share a number, nor their rows a key.
  int lineNo = old ? old->lineNo : h->numLines + 1;
  if (!old)
    for (const Line& l : ls) lineNo = std::max(lineNo, l.lineNo + 1);

  // If the line now settles another invoice or none, its old settlement is undone in full. If the
  // invoice is the same, only the difference moves: from 110.00 to 150.00 that is 40.00. A charge
  // line no longer chosen is marked "U".
  if (old && !old->invSupCoy.isEmpty()) {
    if (old->invSupCoy != invKey) {
      settled.reverse(h->refund, *old);
    } else {
      settled.move(h->refund, invKey, tot - old->tot);
      if (!h->refund && old->invSupLine != v.invSupLine.trimmed())
        settled.mark(invKey, old->invSupLine, QStringLiteral("U"));
    }
  }
  // The full total is applied only to an invoice this line did not settle before, since the branch
  // above has already moved the difference. Refunds settle no supplier charge lines, so they set
  // no mark.
  if (!invKey.isEmpty()) {
    if (!old || old->invSupCoy != invKey) settled.move(h->refund, invKey, tot);
    if (!h->refund) settled.mark(invKey, v.invSupLine.trimmed(), QStringLiteral("B"));
  }

  if (old) lines.gotoBookmark({old->recno});
  {
    auto row = adding ? data::appendRow(lines) : data::editRow(lines);
    // These fields are set once. Setting GSTCALC again on an edit would clear the mark of a line
    // already counted in a return, and the line number is part of the journal keys.
    if (adding) {
      row.set(CBChqDet::COYCODE, coyCode);
      row.set(CBChqDet::LINKCODE, common::kCompanyLinkCode.toString());
      row.set(CBChqDet::GSTCALC, 0);
      row.set(CBChqDet::LINENO, lineNo);
    }
    setLineKeys(row, coyCode, h->chqBnkCoy, n, payee);
    // A later edit or deletion relies on this key to find what the line settled and undo it.
    row.set(CBChqDet::INVSUPCOY, invKey);
    row.set(CBChqDet::INVSUPLINE,
            invKey.isEmpty() || h->refund ? QString() : v.invSupLine.trimmed());
    row.set(CBChqDet::BANKACCT, h->acctNo);
    row.set(CBChqDet::ACCTNO, acct);
    row.set(CBChqDet::INVOICENO, invoice);
    row.set(CBChqDet::CHQDATE, h->date);
    row.set(CBChqDet::NARRATIVE, v.narrative);
    row.set(CBChqDet::BUS_AMT, 0.0);
    row.set(CBChqDet::DOM_AMT, 0.0);
    row.set(CBChqDet::TOT_AMT, tot);
    row.set(CBChqDet::GSTAMT, tax);
    row.set(CBChqDet::STATUS, QStringLiteral("P"));
    row.post();
  }
  // A new line's record number is known only after the post, and the caller gets it from here.
  out.recno = lines.recno();

  const QString bnkLink = journalBankLink(h->bankCode, h->acctNo, n);
  data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
  rows.open();
  // The search uses the old account, because the row's key still holds it when the line moves to
  // another one. If no row is found, a new one is added, so saving a line also restores a missing
  // journal row.
  const bool rowFound =
      old && findJournalRow(rows, coyCode, old->acctCode, n, old->lineNo, bnkLink);
  {
    auto row = rowFound ? data::editRow(rows) : data::appendRow(rows);
    if (!rowFound) {
      row.set(CBActTr::TRANNUM, qlonglong(n));
      row.set(CBActTr::LINENO, lineNo);
      row.set(CBActTr::COYCODE, coy);
      row.set(CBActTr::REF, num(n));
    }
    // The flag is read before GSTCALC is written below, so that a row already counted stays
    // counted.
    const bool locked = rowFound && rows.asInteger(CBActTr::GSTCALC) != 0;
    row.set(CBActTr::BANKACCT, h->acctNo);
    row.set(CBActTr::BRANCH, 0);
    row.set(CBActTr::LINKCODE, common::kCompanyLinkCode.toString());
    if (ledger.typeCode == u"EXP")
      row.set(CBActTr::TRANTYPE, QStringLiteral("E"));
    else if (ledger.typeCode == u"INC")
      row.set(CBActTr::TRANTYPE, QStringLiteral("I"));
    row.set(CBActTr::GSTTYPE, QStringLiteral("N"));
    row.set(CBActTr::BNKLINKNO, bnkLink);
    row.set(CBActTr::SRCHCODE, journalSearchCode(acct, n, lineNo));
    row.set(CBActTr::ACCTCODE, acct);
    row.set(CBActTr::FULLCODE, common::companyFullCode(acct));
    row.set(CBActTr::DESC, v.narrative);
    row.set(CBActTr::TRANDATE, h->date);
    row.set(CBActTr::HASBNKACCT, 1);
    row.set(CBActTr::ZERORATED, 0);
    row.set(CBActTr::REASON, kChq);
    setJournalPayee(row, payee);
    row.set(CBActTr::BUSAMT, 0.0);
    row.set(CBActTr::AMOUNT, std::abs(tot));
    row.set(CBActTr::GSTAMT, std::abs(tax));
    // On invoice basis the supplier charge a line settles is what the return counts, so only such
    // a line is left out of later returns; a row already locked stays so (8).
    const bool settlesCharge = !h->refund && !invKey.isEmpty();
    // The conditional operator binds more loosely than ||, so the whole condition decides between
    // 1 and 0.
    row.set(CBActTr::GSTCALC, locked || (settlesCharge && gstBasisInvoice(company)) ? 1 : 0);
    row.post();
  }

  {
    // One bank transaction stands for the whole payment. The first line creates it and later lines
    // only update it, so its confirmed and reconciled flags are not reset.
    if (hasTran) trans.gotoBookmark(tran);
    auto row = hasTran ? data::editRow(trans) : data::appendRow(trans);
    if (!hasTran) {
      row.set(CBBnkTr::FULLLINK, common::joinKey({h->bankCode, h->acctNo, coy}));
      row.set(CBBnkTr::FULLCODE, QString());
      row.set(CBBnkTr::LINKCODE, coy);
      row.set(CBBnkTr::BANKLINK, account->link);
      row.set(CBBnkTr::BNKTRNLNK, bnkLink);
      row.set(CBBnkTr::COYCODE, coyCode);
      row.set(CBBnkTr::BRANCH, 0);
      row.set(CBBnkTr::TRANTYPE, kChq);
      row.set(CBBnkTr::CONFIRMED, 0);
      row.set(CBBnkTr::RECONCILED, 0);
      row.set(CBBnkTr::CSHACCDET, 0);
      row.set(CBBnkTr::SOURCE, bankSource(h->type));
      row.set(CBBnkTr::TRANNUM, qlonglong(n));
    }
    row.set(CBBnkTr::BANKCODE, h->bankCode);
    row.set(CBBnkTr::BANKACCT, h->acctNo);
    row.set(CBBnkTr::PURPOSE, QString());
    // Money out is negative here and positive on the header: a payment of 150.00 is stored as
    // -150.00.
    row.set(CBBnkTr::AMOUNT, -out.total);
    row.set(CBBnkTr::TRANDATE, h->date);
    row.set(CBBnkTr::REASON, bankReason(payee, h->type, n));
    row.post();
  }

  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  {
    auto row = editAccount(accounts, account->link);
    // The balance is taken again from the row being edited, and replaces the figure used for the
    // overdraft test. Applying only the change keeps whatever other postings have done to the
    // account.
    out.balance = common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) - delta);
    row.set(CBBnkAct::CURRBAL, out.balance);
    row.post();
  }

  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({headerRecno});
  {
    auto row = data::editRow(headers);
    row.set(CBChhdr::AMOUNT, out.total);
    row.set(CBChhdr::BUSAMT, out.total);
    row.set(CBChhdr::GSTAMT, out.gst);
    // The count rises only for a new line. It can be lower than the highest line number once lines
    // have been deleted.
    if (adding) row.set(CBChhdr::NUMLINES, h->numLines + 1);
    row.post();
  }
  txn.commit();
  return out;
}

LineOutcome deleteLine(data::Connection& conn, int coyCode, uint32_t headerRecno,
                       uint32_t lineRecno) {
  LineOutcome out;
  auto refuse = [&out](LineRefusal r) {
    out.refusal = r;
    return out;
  };
  data::Transaction txn(conn, {CBChhdr::kTable, CBChqDet::kTable, CBBnkTr::kTable, CBActTr::kTable,
                               CBBnkAct::kTable, data::tables::Creditors::kTable,
                               data::tables::CBCrDet::kTable, data::tables::Debtors::kTable});
  const auto h = readHeader(conn, coyCode, headerRecno);
  if (!h) return refuse(LineRefusal::kNotFound);
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  const auto it = std::find_if(ls.begin(), ls.end(),
                               [lineRecno](const Line& l) { return l.recno == lineRecno; });
  // The line must belong to this payment, so one that another user has already deleted ends here
  // with nothing changed.
  if (it == ls.end()) return refuse(LineRefusal::kNotFound);
  const Line l = *it;
  if (h->locked()) return refuse(LineRefusal::kLocked);
  Ledgers ledgers(conn, coyCode);
  const Ledger& ledger = ledgers[l.acctCode];
  const bool last = ls.size() == 1;
  // For the last line the totals are set to zero outright and not subtracted, so no stray cent can
  // stay on an empty payment.
  out.total = last ? 0.0 : common::roundCents(h->amount - ledger.sign() * l.tot);
  out.gst = last ? 0.0 : common::roundCents(h->gst - ledger.sign() * l.gst);
  // What remains must be positive. With lines of 100.00 and -30.00, the first cannot be deleted
  // while the second is there.
  if (!last && !(out.total > 0)) return refuse(LineRefusal::kNotPositive);
  const auto account = readAccount(conn, coyCode, h->acctNo);
  if (!account) return refuse(LineRefusal::kNotFound);
  data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
  trans.open();
  if (!findBankTran(trans, account->link, h->number))
    return refuse(LineRefusal::kNoBankTransaction);
  // Deleting a line changes or removes the bank transaction, which a reconciled one does not
  // allow.
  if (trans.asInteger(CBBnkTr::RECONCILED) != 0) return refuse(LineRefusal::kLocked);

  Settlements settled(conn);
  settled.reverse(h->refund, l);
  // Without its last line the payment has no bank transaction, just as after addPayment, and the
  // next saveLine creates a new one.
  if (last) {
    trans.remove();
  } else {
    auto row = data::editRow(trans);
    row.set(CBBnkTr::AMOUNT, -out.total);
    row.post();
  }
  const QString bnkLink = journalBankLink(h->bankCode, h->acctNo, h->number);
  data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
  rows.open();
  if (findJournalRow(rows, coyCode, l.acctCode, h->number, l.lineNo, bnkLink)) rows.remove();
  if (ledger.hasSplit() &&
      seekRow(rows, splitKey(ledger, l.acctCode, h->number, l.lineNo), bnkLink))
    rows.remove();
  lines.gotoBookmark({l.recno});
  lines.remove();

  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  {
    auto row = editAccount(accounts, account->link);
    // The balance gets back the difference between the old and new header totals. For the last
    // line that is the whole amount: 500.00 with a payment of 110.00 becomes 610.00.
    out.balance = common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + h->amount - out.total);
    row.set(CBBnkAct::CURRBAL, out.balance);
    row.post();
  }
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({headerRecno});
  auto row = data::editRow(headers);
  row.set(CBChhdr::AMOUNT, out.total);
  row.set(CBChhdr::BUSAMT, 0.0);
  row.set(CBChhdr::GSTAMT, out.gst);
  // The lower bound keeps the count from going negative when the stored count was already too low.
  row.set(CBChhdr::NUMLINES, std::max(0, h->numLines - 1));
  row.post();
  txn.commit();
  return out;
}

}  // namespace banking
