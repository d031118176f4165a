/*
 * Keeps split deposits and withdrawals, their cash-journal lines and the account's running balance
 * in step when a transaction is saved or a line is changed or taken out. saveSplitTran(),
 * removeSplitLine() and saveSplitLine() open a data::Transaction, read the lines through
 * readLines(), total them with sumOf() and settle every refusal before their first write. After
 * that, unlinkLine() resets a line's links, and settle() carries the new sum into the bank
 * transaction and `CURRBAL`. releaseSplitLines() uses unlinkLine() without settle(), as its lines
 * belong to a transaction that was not saved. A refusal returns through the local refuse() without
 * reaching commit().
 */
#include "cashbook/SplitTranRules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cashbook/BankKeys.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/Tranjou.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace Tranjou = data::tables::Tranjou;

namespace {

const QString kRecno = QStringLiteral("RECNO");

// A line of a transaction (2) with what its value (3) is made of.
struct LineRow {
  uint32_t recno = 0;
  QString tranType;
  // Carries no direction of its own: splitLineValue() gives it a sign from the type and the side
  // of the transaction.
  double amount = 0;
};

// `BNKTRNLNK` of the row: stored, or built from its parts when another writer left it empty.
QString tranLinkOf(const BankTranRow& r) {
  if (!r.tranLink.isEmpty()) return r.tranLink;
  // Bank 12, account 345 and number 7 give 12-345-7, the three-part form that readLines() extends
  // with the company.
  return common::joinKey({r.bankCode, r.acctNo, QString::number(r.tranNum)});
}

// The lines of the transaction `tranLink` (three parts), in record order (2).
std::vector<LineRow> readLines(data::Connection& conn, int coyCode, const QString& tranLink) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, TRANTYPE, AMOUNT FROM CBACTTR"),
            QStringLiteral("WHERE BNKTRNLNK =:sTrnLnk AND COYCODE =:sCoyCode"),
            QStringLiteral("ORDER BY RECNO")});
  // The lines carry the company as a fourth part, so 12-345-7 of company 3 is looked up here as
  // 12-345-7-3. Passing a link that already has four parts would find nothing.
  q.setString(QStringLiteral("sTrnLnk"), common::joinKey({tranLink, common::coyText(coyCode)}));
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  std::vector<LineRow> out;
  for (q.first(); !q.eof(); q.next())
    out.push_back({uint32_t(q.asInteger(kRecno)), q.asString(CBActTr::TRANTYPE).trimmed(),
                   q.asFloat(CBActTr::AMOUNT)});
  return out;
}

// In a deposit, an income of 120 and an expense of 20 come to 100. Rounding the finished sum
// removes floating-point residue, which matters to wrongSide(): 0.1 + 0.2 - 0.3 leaves a tiny
// positive number that would otherwise pass as a deposit above 0.
double sumOf(const std::vector<LineRow>& lines, bool deposit) {
  double total = 0;
  for (const LineRow& l : lines) total += splitLineValue(l.tranType, l.amount, deposit);
  return common::roundCents(total);
}

// Zero is on the wrong side for both kinds. The negated comparisons also make a sum that is not a
// number count as wrong.
bool wrongSide(double total, bool deposit) { return deposit ? !(total > 0) : !(total < 0); }

SplitRefusal sideRefusal(bool deposit) {
  return deposit ? SplitRefusal::kNegative : SplitRefusal::kPositive;
}

// The split transaction of company `coyCode` whose `BNKTRNLNK` is `tranLink`, when it is a
// deposit or a withdrawal.
std::optional<BankTranRow> findSplitRow(data::Connection& conn, int coyCode,
                                        const QString& tranLink) {
  // Matches the three-part link, unlike the query for the lines, and takes the lowest record
  // number if several rows match. The row is then read again by record number, so callers get the
  // same BankTranRow as readBankTran() gives elsewhere.
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CBBNKTR"),
            QStringLiteral("WHERE BNKTRNLNK =:sTrnLnk AND COYCODE =:iCoyCode"),
            QStringLiteral("AND TRANTYPE IN ('DEP', 'WD') ORDER BY RECNO")});
  q.setString(QStringLiteral("sTrnLnk"), tranLink.trimmed());
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return readBankTran(conn, uint32_t(q.asInteger(kRecno)));
}

bool isDeposit(const BankTranRow& r) { return r.tranType == u"DEP"; }

// The question a balance of `balance`, reached by a change of `change`, asks (4). Deposits ask
// none, nor does a change that raises the balance.
SplitRefusal balanceQuestion(data::Table& accounts, bool deposit, double balance, double change) {
  // A change of exactly 0 asks nothing either, so an account already beyond its facility does not
  // hold up a save that leaves its balance alone.
  if (deposit || !(change < 0)) return SplitRefusal::kNone;
  const bool allowOd = accounts.asInteger(CBBnkAct::ALLOWOD) != 0;
  if (!beyondFacility(balance, allowOd, accounts.asFloat(CBBnkAct::ODAMOUNT)))
    return SplitRefusal::kNone;
  // The same excess is worded as one of two questions, depending on whether the account has an
  // overdraft at all.
  return allowOd ? SplitRefusal::kBeyondFacility : SplitRefusal::kOverdraftNotPermitted;
}

// The question the row `r` asks when its amount becomes `after` (none once `consent` answered
// it); kNoAccount when its account is gone.
SplitRefusal settleQuestion(data::Connection& conn, const BankTranRow& r, double after,
                            const BankTranConsent& consent) {
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  // The account is looked up before the consent is considered, so a consent cannot hide a missing
  // account from settle(), which needs the row to move the balance.
  if (!accounts.seek(r.bankLink)) return SplitRefusal::kNoAccount;
  if (consent.overdraft) return SplitRefusal::kNone;
  // Only the difference from the stored amount reaches the account. A withdrawal going from -100
  // to -150 changes by -50, so a `CURRBAL` of 30 would become -20.
  const double change = common::roundCents(after - r.amount);
  const double balance = common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + change);
  return balanceQuestion(accounts, isDeposit(r), balance, change);
}

// The invoice a supplier payment pays, kept in its `SRCHCODE` account-invoice-company; "0" when
// the key has another form.
QString paidInvoice(const QString& srchCode, const QString& acct, int coyCode) {
  const QString head = acct + QLatin1Char('-');
  const QString tail = QLatin1Char('-') + common::coyText(coyCode);
  // The length test demands at least one character between head and tail. Without it, account 200
  // and company 3 would accept 200-3, where both ends match by sharing one dash.
  if (srchCode.size() <= head.size() + tail.size() || !srchCode.startsWith(head) ||
      !srchCode.endsWith(tail))
    return QStringLiteral("0");
  // For account 200 and company 3, 200-INV-7-3 gives INV-7: dashes inside the invoice number
  // survive because the ends are cut by length and the key is not split.
  return srchCode.mid(head.size(), srchCode.size() - head.size() - tail.size());
}

// Takes the line at `recno` out of its bank transaction, with its receipt (2).
void unlinkLine(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Table lines(conn, CBActTr::kTable);
  lines.open();
  lines.gotoBookmark({recno});
  // These values are read before the line is edited, because they decide both which journal row is
  // released and what `REF` becomes.
  const QString srch = lines.asString(CBActTr::SRCHCODE).trimmed();
  const QString supp = lines.asString(CBActTr::SUPPCODE).trimmed();
  const QString client = lines.asString(CBActTr::CLIENTCODE).trimmed();
  const QString unset = common::kUnsetLink.toString();
  bool receipt = false;
  // Only a line that names a client or a supplier can have a receipt, so for other lines the
  // journal is not searched.
  if (!client.isEmpty() || !supp.isEmpty()) {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT RECNO FROM TRANJOU"),
              QStringLiteral("WHERE REF =:sRef AND COYCODE =:sCoyCode ORDER BY RECNO")});
    q.setString(QStringLiteral("sRef"), srch);
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
    q.open();
    // A search without a match is not an error; it leaves `receipt` false, which lets a supplier
    // line be treated as a payment below.
    if (!q.isEmpty()) {
      receipt = true;
      data::Table journal(conn, Tranjou::kTable);
      journal.open();
      journal.gotoBookmark({uint32_t(q.asInteger(kRecno))});
      auto row = data::editRow(journal);
      row.set(Tranjou::BNKTRNLNK, unset);
      row.set(Tranjou::BANKLINK, unset);
      row.set(Tranjou::DEPOSITED, 0);
      row.post();
    }
  }
  // An unbanked supplier payment names the invoice it pays in `REF`.
  const bool payment =
      !receipt && !supp.isEmpty() && lines.asString(CBActTr::REASON).trimmed() != u"PAY";
  const QString ref = payment
                          ? paidInvoice(srch, lines.asString(CBActTr::ACCTCODE).trimmed(), coyCode)
                          : QStringLiteral("0");
  auto row = data::editRow(lines);
  // Resetting this link is what drops the line from readLines(), and clearing `HASBNKACCT` is what
  // makes releaseSplitLines() pass it over later.
  row.set(CBActTr::BNKTRNLNK, unset);
  row.set(CBActTr::BNKLINKNO, unset);
  row.set(CBActTr::HASBNKACCT, 0);
  row.set(CBActTr::TRANNUM, 0);
  row.set(CBActTr::REF, ref);
  row.post();
}

// Brings the row `r` into line with its lines, which come to `after` (none left: `empty`), and
// moves its account's `CURRBAL` by the change (4); a row left without lines is deleted. True when
// it was deleted.
bool settle(data::Connection& conn, const BankTranRow& r, double after, bool empty) {
  const double total = empty ? 0.0 : after;
  // A deposit of 100 left with 60 changes by -40 and lowers `CURRBAL` by 40. A withdrawal of -100
  // left empty changes by +100, which gives the account its money back.
  const double change = common::roundCents(total - r.amount);
  if (change != 0) {
    data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
    accounts.open();
    // Callers have already been through settleQuestion(), which reports a missing account as a
    // refusal. Here the line may already be written, so the error has to abandon the whole
    // data::Transaction.
    if (!accounts.seek(r.bankLink))
      throw data::Error(CBBnkAct::kTable, QStringLiteral("no account ") + r.bankLink);
    auto row = data::editRow(accounts);
    row.set(CBBnkAct::CURRBAL, common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + change));
    row.post();
  }
  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  trans.gotoBookmark({r.recno});
  // The deletion comes after the balance was moved by the full old amount, and it does not depend
  // on `change`: a row whose stored amount was 0 is deleted too.
  if (empty) {
    trans.remove();
    return true;
  }
  if (change != 0) {
    auto row = data::editRow(trans);
    row.set(CBBnkTr::AMOUNT, total);
    row.post();
  }
  return false;
}

// What a line takes from its ledger account: the type that decides its sign, and whether GST can
// apply to it.
struct Ledger {
  QString typeCode;
  bool gstApplies = false;
};

// An empty code or one unknown to the company gives no value, which saveSplitLine() turns into
// kNoAccountCode.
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

}  // namespace

// An expense of 30 is -30 and an income of 30 is +30 on either side. A line of another type is +30
// in a deposit and -30 in a withdrawal, so withdrawals add up to negative amounts.
double splitLineValue(const QString& tranType, double amount, bool deposit) {
  const QString t = tranType.trimmed();
  if (t == u"E") return -amount;
  if (t == u"I") return amount;
  return deposit ? amount : -amount;
}

// Works out the amount from lines that already carry the transaction's link, so they must be
// linked before this call. Checks run from the account through the row and its lines to the
// overdraft question.
SplitOutcome saveSplitTran(data::Connection& conn, const SplitTranValues& v, uint32_t recno,
                           BankTranConsent consent) {
  SplitOutcome out;
  auto refuse = [&out](SplitRefusal r) {
    out.refusal = r;
    return out;
  };
  const bool adding = recno == 0;
  const QString bank = v.bankCode.trimmed();
  const QString acct = v.acctNo.trimmed();
  const QString link = bankLink(v.coyCode, bank, acct);

  data::Transaction txn(conn, {CBBnkAct::kTable, CBBnkTr::kTable});
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  if (bank.isEmpty() || acct.isEmpty() || !accounts.seek(link))
    return refuse(SplitRefusal::kNoAccount);

  // Type and number start from the caller's values, which stand for a new transaction; for a saved
  // one they are replaced below by the row's own.
  BankTranType type = v.type;
  qint64 refNo = v.refNo;
  // Staying 0 for a new transaction makes its whole total the change.
  double oldAmount = 0;
  QString tranLink;
  if (adding) {
    if (type != BankTranType::kDeposit && type != BankTranType::kWithdrawal)
      return refuse(SplitRefusal::kNotFound);
    if (refNo <= 0 || refNoTaken(conn, v.coyCode, link, refNo))
      return refuse(SplitRefusal::kDuplicateRef);
    tranLink = common::joinKey({bank, acct, QString::number(refNo)});
  } else {
    const auto old = readBankTran(conn, recno);
    // Comparing the links ties the row to the account sought above. Otherwise the balance of one
    // account would be moved for a transaction held on another.
    if (!old || old->bankLink != link || (old->tranType != u"DEP" && old->tranType != u"WD"))
      return refuse(SplitRefusal::kNotFound);
    if (old->reconciled) return refuse(SplitRefusal::kReconciled);
    type = isDeposit(*old) ? BankTranType::kDeposit : BankTranType::kWithdrawal;
    refNo = old->tranNum;
    oldAmount = old->amount;
    tranLink = tranLinkOf(*old);
  }
  const bool deposit = type == BankTranType::kDeposit;
  const std::vector<LineRow> lines = readLines(conn, v.coyCode, tranLink);
  if (lines.empty()) return refuse(SplitRefusal::kNoLines);
  const double total = sumOf(lines, deposit);
  if (wrongSide(total, deposit)) return refuse(sideRefusal(deposit));
  // A new withdrawal of -80 takes a `CURRBAL` of 200 to 120. Rewriting it as -95 changes it by -15
  // and gives 105.
  const double change = common::roundCents(total - oldAmount);
  const double balance = common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + change);
  if (!consent.overdraft) {
    const SplitRefusal q = balanceQuestion(accounts, deposit, balance, change);
    if (q != SplitRefusal::kNone) return refuse(q);
  }

  // Everything is checked; the writes follow, all in this call.
  {
    auto row = data::editRow(accounts);
    row.set(CBBnkAct::CURRBAL, balance);
    // The number is only ever raised: with 120 stored, a new 125 is kept, while a new 90 leaves
    // 120.
    if (adding && accounts.asInteger(CBBnkAct::LASTREFNO) < refNo)
      row.set(CBBnkAct::LASTREFNO, qlonglong(refNo));
    row.post();
  }
  const QString linkCode = common::kCompanyLinkCode.toString();
  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  if (!adding) trans.gotoBookmark({recno});
  // Read before the edit so that a rewrite keeps the confirmation; a new row starts unconfirmed.
  const bool confirmed = !adding && trans.asInteger(CBBnkTr::CONFIRMED) == 1;
  auto row = adding ? data::appendRow(trans) : data::editRow(trans);
  if (adding) {
    row.set(CBBnkTr::LINKCODE, linkCode);
    row.set(CBBnkTr::BANKCODE, bank);
    row.set(CBBnkTr::COYCODE, v.coyCode);
    row.set(CBBnkTr::BRANCH, 0);
    row.set(CBBnkTr::BANKACCT, acct);
    row.set(CBBnkTr::BNKTRNLNK, tranLink);
  }
  row.set(CBBnkTr::TRANTYPE, tranTypeCode(type));
  row.set(CBBnkTr::AMOUNT, total);
  row.set(CBBnkTr::PURPOSE, QString());
  row.set(CBBnkTr::FULLCODE, common::fullCode(linkCode, u""));
  row.set(CBBnkTr::CSHACCDET, 1);
  row.set(CBBnkTr::BANKLINK, link);
  row.set(CBBnkTr::FULLLINK, common::joinKey({bank, acct, linkCode}));
  row.set(CBBnkTr::TRANNUM, qlonglong(refNo));
  row.set(CBBnkTr::TRANDATE, v.date);
  row.set(CBBnkTr::REASON, v.narrative);
  // This cannot undo a reconciliation, because a reconciled row was refused above.
  row.set(CBBnkTr::RECONCILED, 0);
  row.set(CBBnkTr::CONFIRMED, confirmed ? 1 : 0);
  row.set(CBBnkTr::SOURCE, QStringLiteral("DETAILS"));
  row.post();
  out.recno = trans.recno();
  txn.commit();
  return out;
}

// Neither the bank transaction nor `CURRBAL` is touched, since an unsaved transaction has added
// nothing to them. The lines are released together under one commit.
void releaseSplitLines(data::Connection& conn, int coyCode, const std::vector<uint32_t>& recnos) {
  data::Transaction txn(conn);
  for (uint32_t recno : recnos) {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT RECNO FROM CBACTTR WHERE RECNO =:iRecno"),
              QStringLiteral("AND COYCODE =:sCoyCode AND HASBNKACCT = 1")});
    q.setInteger(QStringLiteral("iRecno"), recno);
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
    q.open();
    // A record number given twice is harmless: the first pass clears `HASBNKACCT`, so the second
    // finds no row.
    if (!q.isEmpty()) unlinkLine(conn, coyCode, recno);
  }
  txn.commit();
}

// Tries the removal on the lines in memory first, and writes once the remaining sum has passed.
// Taking an income of 50 out of a withdrawal made of it and an expense of 150 moves the amount
// from -100 to -150, so even a removal can raise the overdraft question.
SplitOutcome removeSplitLine(data::Connection& conn, int coyCode, const QString& tranLink,
                             uint32_t lineRecno, BankTranConsent consent) {
  SplitOutcome out;
  auto refuse = [&out](SplitRefusal r) {
    out.refusal = r;
    return out;
  };
  data::Transaction txn(conn,
                        {CBActTr::kTable, CBBnkAct::kTable, CBBnkTr::kTable, Tranjou::kTable});
  const auto row = findSplitRow(conn, coyCode, tranLink);
  if (!row) return refuse(SplitRefusal::kNotFound);
  if (row->reconciled) return refuse(SplitRefusal::kReconciled);
  const bool deposit = isDeposit(*row);
  std::vector<LineRow> lines = readLines(conn, coyCode, tranLinkOf(*row));
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [lineRecno](const LineRow& l) { return l.recno == lineRecno; });
  if (at == lines.end()) return refuse(SplitRefusal::kNotFound);
  lines.erase(at);
  const double after = sumOf(lines, deposit);
  // An empty list skips this test, as its sum of 0 would be refused on either side although the
  // transaction is simply to be deleted.
  if (!lines.empty() && wrongSide(after, deposit)) return refuse(sideRefusal(deposit));
  if (const SplitRefusal q = settleQuestion(conn, *row, lines.empty() ? 0.0 : after, consent);
      q != SplitRefusal::kNone)
    return refuse(q);
  unlinkLine(conn, coyCode, lineRecno);
  out.deleted = settle(conn, *row, after, lines.empty());
  out.recno = out.deleted ? 0 : row->recno;
  out.valueChanged = true;
  txn.commit();
  return out;
}

// Compares the stored line with the entered one, and touches the bank transaction only if the
// line's signed value differs. A changed narrative or date alone therefore passes even when the
// transaction is reconciled.
SplitOutcome saveSplitLine(data::Connection& conn, const QString& tranLink,
                           const SplitLineValues& v, uint32_t lineRecno, BankTranConsent consent) {
  SplitOutcome out;
  auto refuse = [&out](SplitRefusal r) {
    out.refusal = r;
    return out;
  };
  data::Transaction txn(conn, {CBActTr::kTable, CBBnkAct::kTable, CBBnkTr::kTable});
  const auto row = findSplitRow(conn, v.coyCode, tranLink);
  if (!row) return refuse(SplitRefusal::kNotFound);
  const bool deposit = isDeposit(*row);
  const std::vector<LineRow> lines = readLines(conn, v.coyCode, tranLinkOf(*row));
  if (std::none_of(lines.begin(), lines.end(),
                   [lineRecno](const LineRow& l) { return l.recno == lineRecno; }))
    return refuse(SplitRefusal::kNotFound);

  data::Table table(conn, CBActTr::kTable);
  table.open();
  table.gotoBookmark({lineRecno});
  const QString oldAcct = table.asString(CBActTr::ACCTCODE).trimmed();
  const QString oldType = table.asString(CBActTr::TRANTYPE).trimmed();
  // Rounded like the entered amount, so that the comparisons below see a change of cents and not a
  // trace of floating-point error.
  const double oldAmount = common::roundCents(table.asFloat(CBActTr::AMOUNT));
  const double oldBusAmt = common::roundCents(table.asFloat(CBActTr::BUSAMT));
  const bool locked = table.asInteger(CBActTr::GSTCALC) != 0;
  const bool receipt = table.asString(CBActTr::REASON).trimmed() == u"PAY";
  QString linkCode = table.asString(CBActTr::LINKCODE).trimmed();
  if (linkCode.isEmpty()) linkCode = common::kCompanyLinkCode.toString();

  const double amount = common::roundCents(v.amount);
  // Tested after rounding, so an entry of 0.004 counts as no amount.
  if (!(amount > 0)) return refuse(SplitRefusal::kNoAmount);
  const QString acct = v.acctCode.trimmed();
  const auto ledger = readLedger(conn, v.coyCode, acct);
  if (!ledger) return refuse(SplitRefusal::kNoAccountCode);
  if (locked &&
      (acct != oldAcct || v.date != table.asDate(CBActTr::TRANDATE) || amount != oldAmount))
    return refuse(SplitRefusal::kGstLocked);
  if (receipt && amount != oldAmount) return refuse(SplitRefusal::kReceipt);

  // The ledger account decides the type; an account that is neither expense nor income leaves the
  // line's type as it was.
  const QString newType = ledger->typeCode == u"EXP"   ? QStringLiteral("E")
                          : ledger->typeCode == u"INC" ? QStringLiteral("I")
                                                       : oldType;
  // The signed values are compared, not the amounts. Moving a line of 50 from an expense account
  // to an income account changes its value from -50 to +50, so the transaction moves by 100 with
  // the amount untouched.
  const double change = common::roundCents(splitLineValue(newType, amount, deposit) -
                                           splitLineValue(oldType, oldAmount, deposit));
  double after = 0;
  if (change != 0) {
    if (row->reconciled) return refuse(SplitRefusal::kReconciled);
    // The lines still hold the old value, so adding the change gives the new sum: 60 and 40 with
    // the 40 raised to 55 is 100 + 15 = 115.
    after = common::roundCents(sumOf(lines, deposit) + change);
    if (wrongSide(after, deposit)) return refuse(sideRefusal(deposit));
    if (const SplitRefusal q = settleQuestion(conn, *row, after, consent); q != SplitRefusal::kNone)
      return refuse(q);
  }

  const auto company = data::readCompany(conn, v.coyCode);
  // GST needs both the company's registration and an account that carries it. If either is
  // lacking, or the company cannot be read, the entered tax is stored as 0.
  const bool gst = company && company->gstEnabled && ledger->gstApplies;
  auto line = data::editRow(table);
  line.set(CBActTr::GSTTYPE, QStringLiteral("N"));
  line.set(CBActTr::DESC, v.narrative);
  if (!locked) {
    line.set(CBActTr::ACCTCODE, acct);
    line.set(CBActTr::FULLCODE, common::fullCode(linkCode, acct));
    line.set(CBActTr::TRANDATE, v.date);
    line.set(CBActTr::ZERORATED, v.zeroRated ? 1 : 0);
    line.set(CBActTr::TRANTYPE, newType);
    line.set(CBActTr::AMOUNT, amount);
    // A business part that was the whole amount stays the whole amount; read otherwise, it would
    // be a share.
    if (oldBusAmt == oldAmount) line.set(CBActTr::BUSAMT, amount);
    line.set(CBActTr::HASGST, gst ? 1 : 0);
    line.set(CBActTr::GSTAMT, gst ? common::roundCents(v.tax) : 0.0);
  }
  line.post();
  // The edited line remains in the transaction, so it is never passed as empty here and settle()
  // cannot delete the row.
  if (change != 0) settle(conn, *row, after, false);
  txn.commit();
  out.recno = lineRecno;
  out.valueChanged = change != 0;
  return out;
}

}  // namespace cashbook
