/*
 * Saves and deletes bank transactions while keeping the transaction rows, their cash-journal lines
 * and the balances of the accounts in step. A save or delete runs its checks first and then
 * writes, all in one transaction, so a refusal returns before anything has changed. A transfer is
 * two transaction rows, one on each account; a single-coded entry is one row with a journal line;
 * a split entry keeps its own lines, which a save leaves alone. Related rows find each other
 * through joined text keys, so the text built for a search must match the text stored by the
 * writers. The accounts table is one moving cursor, sought again before an edit whenever another
 * account may have been visited.
 */
#include "cashbook/BankTranRules.h"

#include <cmath>
#include <vector>

#include "cashbook/BankKeys.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;

namespace {

QString numText(qint64 n) { return QString::number(n); }

// `SRCHCODE` of a transaction's line (2).
QString lineSrchCode(QStringView linkCode, QStringView purpose, qint64 tranNum) {
  // The ledger code is part of this key, so recoding a transaction changes it. A search for
  // existing lines must therefore use the stored row's purpose, not the newly entered one.
  return common::joinKey({linkCode, purpose, numText(tranNum)});
}

// `BNKTRNLNK` of the row: stored, or built from its parts when another writer left it empty.
QString rowTranLink(const BankTranRow& r) {
  if (!r.tranLink.isEmpty()) return r.tranLink;
  // The order of bank, account and number must match what saveBankTran() stores, or the journal
  // lines of such a row are not found.
  return common::joinKey({r.bankCode, r.acctNo, numText(r.tranNum)});
}

// `BNKTRNLNK` of the row's cash-journal lines (2).
QString lineTranLink(const BankTranRow& r, int coyCode) {
  return common::joinKey({rowTranLink(r), common::coyText(coyCode)});
}

// The record number travels with the line so that a save can rewrite, and a delete can remove,
// exactly the record that was checked.
struct LineHit {
  uint32_t recno = 0;
  BankTranLine line;
};

// The single-coded transaction's lines (2), in record order.
std::vector<LineHit> findLines(data::Connection& conn, int coyCode, const BankTranRow& r) {
  data::Query q(conn);
  // Both keys must match: the first ties the line to the transaction, the second to its single
  // ledger code. hasDetailLines() uses the first alone.
  q.setSql({QStringLiteral("SELECT RECNO, AMOUNT, GSTAMT, ZERORATED, GSTCALC FROM CBACTTR"),
            QStringLiteral("WHERE BNKTRNLNK =:sTrnLnk AND SRCHCODE =:sSrchCode"),
            QStringLiteral("ORDER BY RECNO")});
  q.setString(QStringLiteral("sTrnLnk"), lineTranLink(r, coyCode));
  q.setString(QStringLiteral("sSrchCode"), lineSrchCode(r.linkCode, r.purpose, r.tranNum));
  q.open();
  std::vector<LineHit> out;
  for (q.first(); !q.eof(); q.next()) {
    LineHit h;
    h.recno = uint32_t(q.asInteger(QStringLiteral("RECNO")));
    // The amount is returned as a magnitude, while the GST amount keeps its stored sign.
    h.line.amount = std::abs(q.asFloat(CBActTr::AMOUNT));
    h.line.gstAmt = q.asFloat(CBActTr::GSTAMT);
    h.line.zeroRated = q.asInteger(CBActTr::ZERORATED) == 1;
    h.line.gstLocked = q.asInteger(CBActTr::GSTCALC) == 1;
    out.push_back(h);
  }
  return out;
}

// The amount keeps its stored sign, which is positive as writeReceivingHalf() writes it, so a
// delete takes it off the receiving account by negating it.
struct ReceivingHalf {
  uint32_t recno = 0;
  double amount = 0;
  bool reconciled = false;
};

// The receiving half of the sending half `r`, on the account its `DESTBANK`/`DESTACCT` name (3).
std::optional<ReceivingHalf> findReceivingHalf(data::Connection& conn, int coyCode,
                                               const BankTranRow& r) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO, AMOUNT, RECONCILED FROM CBBNKTR"),
            QStringLiteral("WHERE BANKLINK =:sDestLink AND TRANREF =:sTranRef"),
            QStringLiteral("ORDER BY RECNO")});
  q.setString(QStringLiteral("sDestLink"), bankLink(coyCode, r.destBank, r.destAcct));
  // The reference joins the sending number and the receiving account, as writeReceivingHalf()
  // stores it. The sending row's own reference holds the sending account instead, so the two
  // halves are told apart.
  q.setString(QStringLiteral("sTranRef"), common::joinKey({numText(r.tranNum), r.destAcct}));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return ReceivingHalf{uint32_t(q.asInteger(QStringLiteral("RECNO"))), q.asFloat(CBBnkTr::AMOUNT),
                       q.asInteger(CBBnkTr::RECONCILED) == 1};
}

// The defaults stand for an entry without a single ledger account, a transfer or a split one, for
// which no GST applies.
struct Ledger {
  QString typeCode;
  QString branch;
  bool gstApplies = false;
};

std::optional<Ledger> readLedger(data::Connection& conn, int coyCode, const QString& code) {
  // The code is compared as given, so callers pass it trimmed; a blank one gives no ledger without
  // a query.
  if (code.isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT TYPECODE, BRANCH, GSTAPPLIES FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return Ledger{q.asString(CBAccDet::TYPECODE).trimmed(), q.asString(CBAccDet::BRANCH).trimmed(),
                q.asInteger(CBAccDet::GSTAPPLIES) == 1};
}

// A copy of the row's values, needed because the table later moves to the other account of a
// transfer while the checks still concern the first one.
struct AccountState {
  double currBal = 0;
  bool allowOd = false;
  double odAmount = 0;
  bool brAlloc = false;
  QString branch;
};

// The account the table stands on.
AccountState accountState(const data::Table& accounts) {
  return {accounts.asFloat(CBBnkAct::CURRBAL), accounts.asInteger(CBBnkAct::ALLOWOD) != 0,
          accounts.asFloat(CBBnkAct::ODAMOUNT), accounts.asInteger(CBBnkAct::BRALLOC) == 1,
          accounts.asString(CBBnkAct::BRANCH).trimmed()};
}

// The question a balance of `balance` asks, if any. Deposits ask none.
BankTranRefusal overdraftQuestion(BankTranType type, double balance, const AccountState& a) {
  // Interest is money in as well but is still tested, so an account that remains beyond its limit
  // after the interest raises the question.
  if (type == BankTranType::kDeposit || !beyondFacility(balance, a.allowOd, a.odAmount))
    return BankTranRefusal::kNone;
  return a.allowOd ? BankTranRefusal::kBeyondFacility : BankTranRefusal::kOverdraftNotPermitted;
}

// Moves `CURRBAL` of the account the table stands on by `change`.
void moveBalance(data::Table& accounts, double change) {
  auto row = data::editRow(accounts);
  // The change is added to the balance on the row at this moment, not to an earlier copy, so the
  // caller only has to have the table on the right account.
  row.set(CBBnkAct::CURRBAL, common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + change));
  row.post();
}

// The first earlier entry of the account with the same signed amount and date, cheques aside.
std::optional<std::pair<qint64, QString>> findDuplicate(data::Connection& conn,
                                                        const BankTranValues& v, double signedAmt) {
  data::Query q(conn);
  // Amounts are compared with their sign, so a deposit of 50 does not match a withdrawal of 50.
  // The half-cent tolerance absorbs binary residue: 100.00 and 100.01 still differ. The bank code
  // is not needed, as account numbers are unique.
  q.setSql({QStringLiteral("SELECT TRANNUM, REASON FROM CBBNKTR"),
            QStringLiteral("WHERE COYCODE =:iCoyCode AND BANKACCT =:sBankAcct"),
            QStringLiteral("AND TRANTYPE <> 'CHQ' AND TRANDATE =:dTranDate"),
            QStringLiteral("AND ABS(AMOUNT - :dAmount) < 0.005"),
            QStringLiteral("ORDER BY RECNO")});
  q.setInteger(QStringLiteral("iCoyCode"), v.coyCode);
  q.setString(QStringLiteral("sBankAcct"), v.acctNo.trimmed());
  q.setDate(QStringLiteral("dTranDate"), v.date);
  q.setFloat(QStringLiteral("dAmount"), signedAmt);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return std::make_pair(q.asInteger(CBBnkTr::TRANNUM), q.asString(CBBnkTr::REASON).trimmed());
}

// These codes go on the journal line and are separate from those of tranTypeCode(): a transfer is
// TRAN here but TR there.
QString lineReason(BankTranType type) {
  switch (type) {
    case BankTranType::kDeposit:
      return QStringLiteral("DEP");
    case BankTranType::kWithdrawal:
      return QStringLiteral("WD");
    case BankTranType::kTransfer:
      return QStringLiteral("TRAN");
    case BankTranType::kInterest:
      return QStringLiteral("INT");
    case BankTranType::kFees:
      return QStringLiteral("FEES");
  }
  return {};
}

// The line of a single-coded transaction (2): added with its bank links, or `found` rewritten. Its
// GST lock stays as it was (6).
void writeLine(data::Connection& conn, const BankTranValues& v, BankTranType type, qint64 refNo,
               double amount, const Ledger& ledger, std::optional<uint32_t> found) {
  const QString bank = v.bankCode.trimmed();
  const QString acct = v.acctNo.trimmed();
  const QString purpose = v.purpose.trimmed();
  const QString linkCode = common::kCompanyLinkCode.toString();
  data::Table cash(conn, CBActTr::kTable);
  cash.open();
  // editRow() works on the record the table stands on, so the move must come first.
  if (found) cash.gotoBookmark({*found});
  auto line = found ? data::editRow(cash) : data::appendRow(cash);
  // The number and the bank links identify the line and are set once. The fields after this block
  // are written on every save, since the user may have changed them.
  if (!found) {
    const QString tranLink = common::joinKey({bank, acct, numText(refNo)});
    line.set(CBActTr::TRANNUM, qlonglong(refNo));
    line.set(CBActTr::COYCODE, common::coyText(v.coyCode));
    line.set(CBActTr::BRANCH, 0);
    line.set(CBActTr::REF, numText(refNo));
    line.set(CBActTr::HASBNKACCT, 1);
    line.set(CBActTr::BNKLINKNO, tranLink);
    // This must come out the same as lineTranLink() for the transaction row, or later saves and
    // deletes would not find the line.
    line.set(CBActTr::BNKTRNLNK, common::joinKey({tranLink, common::coyText(v.coyCode)}));
    line.set(CBActTr::GSTCALC, 0);
  }
  line.set(CBActTr::LINKCODE, linkCode);
  line.set(CBActTr::LINENO, 0);
  line.set(CBActTr::BANKACCT, acct);
  // Rewritten together with the ledger code below, so that after a recoding the next search, made
  // with the new purpose, still finds this line.
  line.set(CBActTr::SRCHCODE, lineSrchCode(linkCode, purpose, refNo));
  // A ledger of any other type leaves the column as it stands.
  if (ledger.typeCode == u"EXP")
    line.set(CBActTr::TRANTYPE, QStringLiteral("E"));
  else if (ledger.typeCode == u"INC")
    line.set(CBActTr::TRANTYPE, QStringLiteral("I"));
  line.set(CBActTr::GSTTYPE, QStringLiteral("N"));
  line.set(CBActTr::ACCTCODE, purpose);
  line.set(CBActTr::FULLCODE, common::companyFullCode(purpose));
  line.set(CBActTr::TRANDATE, v.date);
  line.set(CBActTr::DESC, v.source.trimmed() + QLatin1Char('-') + v.narrative);
  line.set(CBActTr::ZERORATED, v.zeroRated ? 1 : 0);
  line.set(CBActTr::REASON, lineReason(type));
  // The journal takes the positive amount; the sign is kept on the bank transaction row only.
  line.set(CBActTr::BUSAMT, amount);
  line.set(CBActTr::AMOUNT, amount);
  // Without GST on the ledger the tax is stored as 0, whatever the caller passed.
  line.set(CBActTr::GSTAMT, ledger.gstApplies ? common::roundCents(v.tax) : 0.0);
  line.set(CBActTr::HASGST, ledger.gstApplies ? 1 : 0);
  line.post();
}

// The receiving half of a transfer (3): added with number `destNum`, or the one at `found`
// rewritten.
void writeReceivingHalf(data::Connection& conn, const BankTranValues& v, qint64 refNo,
                        double amount, qint64 destNum, std::optional<uint32_t> found) {
  const QString coy = common::coyText(v.coyCode);
  const QString bank = v.bankCode.trimmed();
  const QString acct = v.acctNo.trimmed();
  const QString destBank = v.destBankCode.trimmed();
  const QString destAcct = v.destAcctNo.trimmed();
  data::Table rows(conn, CBBnkTr::kTable);
  rows.open();
  if (found) rows.gotoBookmark({*found});
  auto row = found ? data::editRow(rows) : data::appendRow(rows);
  // The reference and number are fixed when the half is created: the reference carries the sending
  // number, while the row's own number comes from the receiving account's counter. When rewriting,
  // the caller's `destNum` is 0 and is not used.
  if (!found) {
    row.set(CBBnkTr::TRANTYPE, QStringLiteral("TR"));
    row.set(CBBnkTr::LINKCODE, coy);
    row.set(CBBnkTr::COYCODE, v.coyCode);
    row.set(CBBnkTr::BRANCH, 0);
    row.set(CBBnkTr::TRANREF, common::joinKey({numText(refNo), destAcct}));
    row.set(CBBnkTr::TRANNUM, qlonglong(destNum));
    row.set(CBBnkTr::BNKTRNLNK, common::joinKey({destBank, destAcct, numText(destNum)}));
    row.set(CBBnkTr::FULLLINK, common::joinKey({destBank, destAcct, coy}));
    row.set(CBBnkTr::RECONCILED, 0);
    row.set(CBBnkTr::CONFIRMED, 0);
  }
  row.set(CBBnkTr::SOURCEBANK, bank);
  row.set(CBBnkTr::SOURCEACCT, acct);
  row.set(CBBnkTr::BANKLINK, bankLink(v.coyCode, destBank, destAcct));
  row.set(CBBnkTr::BANKCODE, destBank);
  row.set(CBBnkTr::BANKACCT, destAcct);
  // Positive here and negative on the sending row: a transfer of 250 is stored as -250 on one
  // account and 250 on the other.
  row.set(CBBnkTr::AMOUNT, amount);
  row.set(CBBnkTr::TRANDATE, v.date);
  row.set(CBBnkTr::CSHACCDET, 0);
  row.set(CBBnkTr::SOURCE, QStringLiteral("TRNFR"));
  row.set(CBBnkTr::REASON, QStringLiteral("Transfer from: ") + bank + QLatin1Char(' ') + acct);
  row.post();
}

}  // namespace

// tranTypeOf() reads these codes back by trying its own list of types, so a new type has to be
// added in both places.
QString tranTypeCode(BankTranType type) {
  switch (type) {
    case BankTranType::kDeposit:
      return QStringLiteral("DEP");
    case BankTranType::kWithdrawal:
      return QStringLiteral("WD");
    case BankTranType::kTransfer:
      return QStringLiteral("TR");
    case BankTranType::kInterest:
      return QStringLiteral("INT");
    case BankTranType::kFees:
      return QStringLiteral("FEES");
  }
  return {};
}

std::optional<BankTranType> tranTypeOf(const QString& code) {
  for (BankTranType t : {BankTranType::kDeposit, BankTranType::kWithdrawal, BankTranType::kTransfer,
                         BankTranType::kInterest, BankTranType::kFees})
    if (code.trimmed() == tranTypeCode(t)) return t;
  // Any other code, CHQ among them, has no type here; saving or deleting such a row is refused as
  // a cheque.
  return std::nullopt;
}

// Expects a magnitude: 80 stays 80 for a deposit or interest and becomes -80 for a withdrawal,
// transfer or fee.
double signedAmount(BankTranType type, double amount) {
  const bool in = type == BankTranType::kDeposit || type == BankTranType::kInterest;
  return in ? amount : -amount;
}

std::optional<BankTranRow> readBankTran(data::Connection& conn, uint32_t recno) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBBNKTR WHERE RECNO =:iRecno")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // Stored text is trimmed so that it can be compared directly with trimmed input and rebuilt
  // links.
  auto text = [&q](const data::Field& f) { return q.asString(f).trimmed(); };
  BankTranRow r;
  r.recno = recno;
  r.bankCode = text(CBBnkTr::BANKCODE);
  r.acctNo = text(CBBnkTr::BANKACCT);
  r.bankLink = text(CBBnkTr::BANKLINK);
  r.tranLink = text(CBBnkTr::BNKTRNLNK);
  r.linkCode = text(CBBnkTr::LINKCODE);
  r.tranType = text(CBBnkTr::TRANTYPE);
  r.source = text(CBBnkTr::SOURCE);
  r.purpose = text(CBBnkTr::PURPOSE);
  r.reason = text(CBBnkTr::REASON);
  r.destBank = text(CBBnkTr::DESTBANK);
  r.destAcct = text(CBBnkTr::DESTACCT);
  r.sourceBank = text(CBBnkTr::SOURCEBANK);
  r.sourceAcct = text(CBBnkTr::SOURCEACCT);
  r.tranRef = text(CBBnkTr::TRANREF);
  r.tranNum = q.asInteger(CBBnkTr::TRANNUM);
  // The sign is kept, so taking this amount off a balance undoes the transaction whichever way the
  // money went.
  r.amount = q.asFloat(CBBnkTr::AMOUNT);
  r.date = q.asDate(CBBnkTr::TRANDATE);
  r.reconciled = q.asInteger(CBBnkTr::RECONCILED) == 1;
  r.hasDetails = q.asInteger(CBBnkTr::CSHACCDET) != 0;
  return r;
}

std::optional<BankTranLine> findBankTranLine(data::Connection& conn, int coyCode,
                                             const BankTranRow& row) {
  const std::vector<LineHit> hits = findLines(conn, coyCode, row);
  if (hits.empty()) return std::nullopt;
  // The lowest record number wins, which is the same line saveBankTran() rewrites.
  return hits.front().line;
}

bool hasDetailLines(data::Connection& conn, int coyCode, const BankTranRow& row) {
  data::Query q(conn);
  // Searches by the transaction link alone, so lines under any ledger code count.
  q.setSql({QStringLiteral("SELECT RECNO FROM CBACTTR WHERE BNKTRNLNK =:sTrnLnk")});
  q.setString(QStringLiteral("sTrnLnk"), lineTranLink(row, coyCode));
  q.open();
  return !q.isEmpty();
}

bool transferLocked(data::Connection& conn, int coyCode, const BankTranRow& row) {
  if (!row.isTransfer()) return false;
  // writeReceivingHalf() leaves the destination account unset, which is how that half is
  // recognised.
  if (row.destAcct.isEmpty()) return true;  // the receiving half
  const auto half = findReceivingHalf(conn, coyCode, row);
  // A missing half locks the transfer too, since the two sides could no longer be changed
  // together.
  return !half || half->reconciled;
}

double accountTranTotal(data::Connection& conn, const QString& link) {
  data::Query q(conn);
  // Amounts are signed, so the sum is the net movement: 100, -30 and -20 give 50.
  q.setSql({QStringLiteral("SELECT SUM(AMOUNT) AS TOTAL FROM CBBNKTR WHERE BANKLINK =:sBankLink")});
  q.setString(QStringLiteral("sBankLink"), link);
  q.open();
  return q.isEmpty() ? 0.0 : common::roundCents(q.asFloat(QStringLiteral("TOTAL")));
}

qint64 takeRegisterRefNo(data::Connection& conn, const QString& link) {
  // Named first, as every save of the account takes it: the table before its row.
  data::Transaction txn(conn, {CBBnkAct::kTable});
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  // The number is committed at once in its own transaction, so it stays used up even if the entry
  // it was meant for is not saved. The result is 0 when no account has the link.
  const qint64 n = takeNextRefNo(accounts, link);
  txn.commit();
  return n;
}

// Numbers are counted per account, so the same number under another link is not a clash.
bool refNoTaken(data::Connection& conn, int coyCode, const QString& link, qint64 refNo) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT RECNO FROM CBBNKTR"),
            QStringLiteral("WHERE COYCODE =:iCoyCode AND BANKLINK =:sBankLink"),
            QStringLiteral("AND TRANNUM =:iRefNo")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sBankLink"), link);
  q.setInteger(QStringLiteral("iRefNo"), refNo);
  q.open();
  return !q.isEmpty();
}

// A `recno` of 0 adds a transaction; any other value names the row to change. The outcome holds
// either a refusal or question, or the record number of the saved row.
BankTranOutcome saveBankTran(data::Connection& conn, const BankTranValues& v, uint32_t recno,
                             BankTranConsent consent) {
  BankTranOutcome out;
  auto refuse = [&out](BankTranRefusal r) {
    out.refusal = r;
    return out;
  };
  const bool adding = recno == 0;
  const QString bank = v.bankCode.trimmed();
  const QString acct = v.acctNo.trimmed();
  const QString link = bankLink(v.coyCode, bank, acct);

  // The tables are named in the same order as in deleteBankTran(), and the checks run inside the
  // transaction so that the writes rest on what was just read.
  data::Transaction txn(conn, {CBActTr::kTable, CBBnkAct::kTable, CBBnkTr::kTable});
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  if (bank.isEmpty() || acct.isEmpty() || !accounts.seek(link))
    return refuse(BankTranRefusal::kNoAccount);
  // Copied now because the table moves to the destination account below; the balance and overdraft
  // checks need the source account.
  const AccountState account = accountState(accounts);

  std::optional<BankTranRow> old;
  BankTranType type = v.type;
  if (!adding) {
    old = readBankTran(conn, recno);
    // The row must still belong to the account given, otherwise the old amount would be taken off
    // the wrong balance.
    if (!old || old->bankLink != link) return refuse(BankTranRefusal::kNotFound);
    const auto stored = tranTypeOf(old->tranType);
    if (!stored) return refuse(BankTranRefusal::kCheque);
    // The stored type replaces the one passed in, so editing cannot turn a withdrawal into a
    // deposit.
    type = *stored;
  }
  const bool transfer = type == BankTranType::kTransfer;
  // A split transaction is coded by its own journal lines, so its amount, ledger and lines are
  // kept.
  const bool split = old && old->hasDetails && !transfer;

  const QString destBank = v.destBankCode.trimmed();
  const QString destAcct = v.destAcctNo.trimmed();
  const QString destLink = bankLink(v.coyCode, destBank, destAcct);
  std::optional<ReceivingHalf> half;
  if (transfer) {
    if (!adding) {
      // A transfer is changed from its sending side only; the other half follows.
      if (old->destAcct.isEmpty()) return refuse(BankTranRefusal::kLockedTransfer);
      half = findReceivingHalf(conn, v.coyCode, *old);
      if (!half || half->reconciled) return refuse(BankTranRefusal::kLockedTransfer);
    }
    if (destAcct.isEmpty()) return refuse(BankTranRefusal::kNoDestAccount);
    // Comparing numbers is enough, as an account number occurs once in the whole table.
    if (destAcct == acct) return refuse(BankTranRefusal::kDestIsSource);
    // This leaves the table on the destination; the source is sought again before its balance is
    // written.
    if (!accounts.seek(destLink)) return refuse(BankTranRefusal::kUnknownDest);
    // The receiving half has its number from that account's counter and its amount in that
    // account's balance, so an edit may not point it elsewhere.
    if (!adding && (destBank != old->destBank || destAcct != old->destAcct))
      return refuse(BankTranRefusal::kDestChanged);
  }

  const QString purpose = v.purpose.trimmed();
  Ledger ledger;
  if (!transfer && !split) {
    const auto found = readLedger(conn, v.coyCode, purpose);
    // A deposit may not go to an expense ledger nor a withdrawal to an income one; interest and
    // fees are accepted on either.
    if (!found || (type == BankTranType::kDeposit && found->typeCode == u"EXP") ||
        (type == BankTranType::kWithdrawal && found->typeCode == u"INC"))
      return refuse(BankTranRefusal::kBadJournalAccount);
    if (account.brAlloc && found->branch != account.branch)
      return refuse(BankTranRefusal::kBranchNotLinked);
    ledger = *found;
  }
  if (!transfer && v.source.trimmed().isEmpty()) return refuse(BankTranRefusal::kNoSource);

  const qint64 refNo = adding ? v.refNo : old->tranNum;
  // For a split transaction the entered amount is ignored and the stored one kept, so the lines
  // still belong to the same total.
  const double amount = split ? std::abs(old->amount) : common::roundCents(v.amount);
  if (adding) {
    // This is a question, not a hard stop: the number and reason of the earlier entry go back to
    // the caller, who can repeat the save with consent.
    if (!transfer && !consent.duplicate) {
      if (const auto dup = findDuplicate(conn, v, signedAmount(type, amount))) {
        out.duplicateNo = dup->first;
        out.duplicateReason = dup->second;
        return refuse(BankTranRefusal::kDuplicateEntry);
      }
    }
    // The number comes from the caller and may have been used since it was taken, so it is tested
    // again here.
    if (refNo <= 0 || refNoTaken(conn, v.coyCode, link, refNo))
      return refuse(BankTranRefusal::kDuplicateRef);
  }
  if (!split && amount <= 0) return refuse(BankTranRefusal::kNoAmount);

  std::vector<LineHit> oldLines;
  // The search uses the stored row, because its line is still keyed by the old purpose.
  if (!adding && !transfer && !split) oldLines = findLines(conn, v.coyCode, *old);
  if (!adding) {
    // Both amounts are in cents before being compared, so a stored 19.99 does not look changed
    // through binary residue.
    const double oldAmount = common::roundCents(std::abs(old->amount));
    const bool amountChanged = oldAmount != amount;
    // A reconciled transaction may still get a new narrative or source; only its amount is fixed.
    if (old->reconciled && amountChanged) return refuse(BankTranRefusal::kReconciled);
    const double gst = ledger.gstApplies ? common::roundCents(v.tax) : 0.0;
    for (const LineHit& h : oldLines) {
      if (!h.line.gstLocked) continue;
      // On a locked line the amount, tax, zero rating, ledger and date must all stay equal. Source
      // and narrative are not compared and may change.
      if (amountChanged || gst != common::roundCents(h.line.gstAmt) ||
          v.zeroRated != h.line.zeroRated || purpose != old->purpose || v.date != old->date)
        return refuse(BankTranRefusal::kGstLocked);
    }
  }

  const double newSigned = signedAmount(type, amount);
  const double oldSigned = adding ? 0.0 : old->amount;
  // The old amount is taken out and the new one put in. With a balance of 500, a withdrawal
  // changed from 100 to 120 gives 500 + 100 - 120 = 480.
  const double balance = common::roundCents(account.currBal - oldSigned + newSigned);
  // If the caller keeps the balance as it is, there is no new balance to ask about.
  if (!consent.overdraft && !v.leaveBalance) {
    const BankTranRefusal q = overdraftQuestion(type, balance, account);
    if (q != BankTranRefusal::kNone) return refuse(q);
  }

  // Everything is checked; the writes follow, all in this save.
  qint64 destNum = 0;
  if (transfer) {
    if (adding) {
      // The receiving account gets its next number and its higher balance in one edit; the number
      // goes to the receiving half written below.
      destNum = takeNextRefNo(accounts, destLink, amount);
    } else if (accounts.seek(destLink)) {
      // Only the difference moves: a transfer raised from 100 to 120 adds 20.
      moveBalance(accounts, amount - std::abs(old->amount));
    }
  }
  // The computed balance belongs to the source account, so the table must be back on it before the
  // edit.
  accounts.seek(link);
  if (!v.leaveBalance) {
    auto row = data::editRow(accounts);
    row.set(CBBnkAct::CURRBAL, balance);
    row.post();
  }

  const QString coy = common::coyText(v.coyCode);
  // For a single-coded entry this must be the link code that writeLine() builds its search code
  // from; findLines() later reads it from this row.
  const QString linkCode = transfer ? coy : common::kCompanyLinkCode.toString();
  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  if (!adding) trans.gotoBookmark({recno});
  {
    // Read before the edit so that an earlier confirmation survives the save; a new row starts
    // unconfirmed.
    const bool confirmed = !adding && trans.asInteger(CBBnkTr::CONFIRMED) == 1;
    auto row = adding ? data::appendRow(trans) : data::editRow(trans);
    if (adding) {
      row.set(CBBnkTr::BANKCODE, bank);
      row.set(CBBnkTr::COYCODE, v.coyCode);
      row.set(CBBnkTr::BRANCH, 0);
      row.set(CBBnkTr::BANKACCT, acct);
      row.set(CBBnkTr::BNKTRNLNK, common::joinKey({bank, acct, numText(refNo)}));
    }
    row.set(CBBnkTr::LINKCODE, linkCode);
    row.set(CBBnkTr::TRANTYPE, tranTypeCode(type));
    row.set(CBBnkTr::AMOUNT, newSigned);
    if (transfer) {
      // The sending row's reference ends in its own account, while the receiving row's ends in the
      // destination.
      row.set(CBBnkTr::TRANREF, common::joinKey({numText(refNo), acct}));
      row.set(CBBnkTr::DESTACCT, destAcct);
      row.set(CBBnkTr::DESTBANK, destBank);
      row.set(CBBnkTr::SOURCE, QStringLiteral("TRNFR"));
    } else {
      row.set(CBBnkTr::SOURCE, v.source.trimmed());
    }
    row.set(CBBnkTr::CSHACCDET, split ? 1 : 0);
    // A split entry has one blank here and a transfer an empty text, as neither has a single
    // ledger code to show.
    row.set(CBBnkTr::FULLCODE, split      ? QStringLiteral(" ")
                               : transfer ? QString()
                                          : common::fullCode(linkCode, purpose));
    row.set(CBBnkTr::BANKLINK, link);
    row.set(CBBnkTr::PURPOSE, transfer || split ? QString() : purpose);
    row.set(CBBnkTr::FULLLINK, common::joinKey({bank, acct, linkCode}));
    row.set(CBBnkTr::TRANNUM, qlonglong(refNo));
    row.set(CBBnkTr::TRANDATE, v.date);
    row.set(CBBnkTr::REASON, v.narrative);
    row.set(CBBnkTr::CONFIRMED, confirmed ? 1 : 0);
    row.set(CBBnkTr::RECONCILED, old && old->reconciled ? 1 : 0);
    row.post();
  }
  // For an added row this is the new record number, by which the caller can read or edit the
  // transaction again.
  out.recno = trans.recno();

  // A split transaction reaches neither writer, since its amount has not changed and its lines
  // stay as they are.
  if (transfer)
    writeReceivingHalf(conn, v, refNo, amount, destNum,
                       half ? std::optional<uint32_t>(half->recno) : std::nullopt);
  else if (!split)
    writeLine(conn, v, type, refNo, amount, ledger,
              oldLines.empty() ? std::nullopt : std::optional<uint32_t>(oldLines.front().recno));
  // The commit comes after the last of the writes, so a fault thrown in between leaves no
  // half-posted transfer or unmatched balance.
  txn.commit();
  return out;
}

// Undoes what saveBankTran() wrote: the journal lines, the other half of a transfer and the
// balances. The refusals come first, as in a save.
BankTranOutcome deleteBankTran(data::Connection& conn, int coyCode, uint32_t recno,
                               BankTranConsent consent, bool leaveBalance) {
  BankTranOutcome out;
  auto refuse = [&out](BankTranRefusal r) {
    out.refusal = r;
    return out;
  };
  data::Transaction txn(conn, {CBActTr::kTable, CBBnkAct::kTable, CBBnkTr::kTable});
  const auto row = readBankTran(conn, recno);
  if (!row) return refuse(BankTranRefusal::kNotFound);
  // Detail lines have to be gone first; this delete removes only lines found under the single
  // ledger code.
  if (row->hasDetails) return refuse(BankTranRefusal::kHasDetails);
  const auto type = tranTypeOf(row->tranType);
  if (!type) return refuse(BankTranRefusal::kCheque);
  if (row->reconciled) return refuse(BankTranRefusal::kReconciled);
  std::optional<ReceivingHalf> half;
  if (row->isTransfer()) {
    if (row->destAcct.isEmpty()) return refuse(BankTranRefusal::kLockedTransfer);
    half = findReceivingHalf(conn, coyCode, *row);
    if (!half || half->reconciled) return refuse(BankTranRefusal::kLockedTransfer);
  }
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  if (!accounts.seek(row->bankLink)) return refuse(BankTranRefusal::kNoAccount);
  const AccountState account = accountState(accounts);
  // A transfer has no journal line, so nothing is searched for it.
  const std::vector<LineHit> lines =
      row->isTransfer() ? std::vector<LineHit>{} : findLines(conn, coyCode, *row);
  for (const LineHit& h : lines)
    if (h.line.gstLocked) return refuse(BankTranRefusal::kGstLocked);
  // Subtracting the signed amount reverses it: deleting a withdrawal of 120, stored as -120, takes
  // a balance of 500 to 620.
  const double balance = common::roundCents(account.currBal - row->amount);
  if (!consent.overdraft && !leaveBalance) {
    const BankTranRefusal q = overdraftQuestion(*type, balance, account);
    if (q != BankTranRefusal::kNone) return refuse(q);
  }

  data::Table cash(conn, CBActTr::kTable);
  cash.open();
  for (const LineHit& h : lines) {
    cash.gotoBookmark({h.recno});
    cash.remove();
  }
  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  // Both halves go together. The receiving balance falls by the amount stored on its own half, and
  // the accounts table is left on the receiving account.
  if (half) {
    trans.gotoBookmark({half->recno});
    trans.remove();
    if (accounts.seek(bankLink(coyCode, row->destBank, row->destAcct)))
      moveBalance(accounts, -half->amount);
  }
  // The table may have moved to the other half, so it is set on the requested record again before
  // removal.
  trans.gotoBookmark({recno});
  trans.remove();
  // Back to the transaction's own account, for which the balance was computed above.
  accounts.seek(row->bankLink);
  if (!leaveBalance) {
    auto acct = data::editRow(accounts);
    acct.set(CBBnkAct::CURRBAL, balance);
    acct.post();
  }
  txn.commit();
  return out;
}

}  // namespace cashbook
