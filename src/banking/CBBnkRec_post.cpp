/*
 * Reads and updates the rows behind a bank reconciliation: flags on the bank transactions and
 * balances on the account. Until the finish, the presented total is summed afresh from the flagged
 * transactions, by one helper that serves both the figures shown and the final balance check. The
 * writing functions open a transaction, find their row, return a refusal before the first edit and
 * commit last. Amounts are rounded to cents when read and again after adding, which lets balances
 * be compared with == and !=.
 */
#include "banking/CBBnkRec_post.h"

#include <vector>

#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "data/transaction.h"

namespace banking {

namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;

namespace {

const QString kCheque = QStringLiteral("CHQ");

// Needs a table on the BANKLINK tag and a link already trimmed. The row found is compared with the
// whole link before it counts, and on true the table stands on that row, which the callers then
// read or edit.
bool findAccount(data::Table& accounts, const RecAccount& account) {
  accounts.open();
  return accounts.seek(account.link) &&
         accounts.asString(CBBnkAct::BANKLINK).trimmed() == account.link;
}

// The presented unreconciled transactions of the account: record numbers and amounts.
struct Presented {
  std::vector<uint32_t> recnos;
  double total = 0;
};

Presented presented(data::Connection& conn, const RecAccount& account) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT AMOUNT FROM CBBNKTR WHERE BANKLINK =:sBankLink"),
            QStringLiteral("AND RECONCILED = 0 AND CONFIRMED = 1")});
  q.setString(QStringLiteral("sBankLink"), account.link);
  q.setLive(true);  // for the record numbers
  q.open();
  Presented out;
  for (q.first(); !q.eof(); q.next()) {
    out.recnos.push_back(q.recno());
    out.total += common::roundCents(q.asFloat(CBBnkTr::AMOUNT));
  }
  // Adding cents as doubles drifts: 0.10 + 0.20 gives 0.30000000000000004, which would fail an
  // exact comparison until rounded back to 0.30.
  out.total = common::roundCents(out.total);
  return out;
}

// Marks the header of cheque `number` of the account; a cheque without a header marks none.
void markCheque(data::Connection& conn, const RecAccount& account, qint64 number, bool mark) {
  data::Table headers(conn, CBChhdr::kTable, CBChhdr::CHQBNKCOY);
  headers.open();
  const QString key =
      common::joinKey({QString::number(number), account.acctNo, common::coyText(account.coyCode)});
  if (!headers.seek(key) || headers.asString(CBChhdr::CHQBNKCOY).trimmed() != key) return;
  // A header already in the wanted state is not edited, so a cheque marked by togglePresented
  // costs no second write at the finish.
  if ((headers.asInteger(CBChhdr::CONFIRMED) != 0) == mark) return;
  auto row = data::editRow(headers);
  row.set(CBChhdr::CONFIRMED, mark ? 1 : 0);
  row.post();
}

bool isCheque(const data::Table& trans) {
  return trans.asString(CBBnkTr::TRANTYPE).trimmed() == kCheque;
}

}  // namespace

double RecFigures::recBalance() const { return common::roundCents(openBal + recAmount); }

RecFigures recFigures(data::Connection& conn, const RecAccount& account) {
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  RecFigures f;
  if (findAccount(accounts, account))
    f.openBal = common::roundCents(accounts.asFloat(CBBnkAct::OPENBAL));
  f.recAmount = presented(conn, account).total;
  return f;
}

std::optional<double> statementBalance(const QString& text) {
  const auto v = common::readNumber(text);
  if (!v) return std::nullopt;
  return common::roundCents(*v);
}

PresentOutcome togglePresented(data::Connection& conn, const RecAccount& account, uint32_t recno) {
  data::Transaction tx(conn, {CBBnkTr::kTable, CBChhdr::kTable});
  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  if (recno == 0 || recno > uint32_t(trans.recordCount())) return {RecRefusal::kNoTransaction};
  trans.gotoBookmark({recno});
  // A record number in range is not enough: the row must belong to this account and still be
  // unreconciled.
  if (trans.asString(CBBnkTr::BANKLINK).trimmed() != account.link ||
      trans.asInteger(CBBnkTr::RECONCILED) != 0)
    return {RecRefusal::kNoTransaction};
  PresentOutcome out;
  // The mark is turned over from what the table holds now, not from what the caller last saw:
  // CONFIRMED 0 gives true, any other value false.
  out.presented = trans.asInteger(CBBnkTr::CONFIRMED) == 0;
  out.amount = common::roundCents(trans.asFloat(CBBnkTr::AMOUNT));
  if (isCheque(trans)) markCheque(conn, account, trans.asInteger(CBBnkTr::TRANNUM), out.presented);
  auto row = data::editRow(trans);
  row.set(CBBnkTr::CONFIRMED, out.presented ? 1 : 0);
  row.post();
  tx.commit();
  return out;
}

RecRefusal keepStatement(data::Connection& conn, const RecAccount& account, double statement) {
  data::Transaction tx(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  if (!findAccount(accounts, account)) return RecRefusal::kNoAccount;
  const double value = common::roundCents(statement);
  if (common::roundCents(accounts.asFloat(CBBnkAct::PREVBAL)) == value) return RecRefusal::kNone;
  auto row = data::editRow(accounts);
  row.set(CBBnkAct::PREVBAL, value);
  row.post();
  tx.commit();
  return RecRefusal::kNone;
}

RecRefusal finishReconciliation(data::Connection& conn, const RecAccount& account, double statement,
                                const QDate& today) {
  data::Transaction tx(conn, {CBBnkAct::kTable, CBBnkTr::kTable, CBChhdr::kTable});
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  if (!findAccount(accounts, account)) return RecRefusal::kNoAccount;
  const double openBal = common::roundCents(accounts.asFloat(CBBnkAct::OPENBAL));
  // Total and record numbers come from one pass, so the rows changed below are exactly those in
  // the checked sum. An opening balance of 100.00 with 20.50 presented passes only for a statement
  // of 120.50.
  const Presented p = presented(conn, account);
  const double target = common::roundCents(statement);
  if (common::roundCents(openBal + p.total) != target) return RecRefusal::kNotBalanced;

  // The account first: another user holding it stops the finish before any row is touched.
  {
    auto row = data::editRow(accounts);
    row.set(CBBnkAct::RECAMOUNT, p.total);
    row.set(CBBnkAct::OPENBAL, target);
    row.set(CBBnkAct::REC_DATE, today);
    row.set(CBBnkAct::RECOK, 1);
    row.set(CBBnkAct::PREVBAL, 0.0);
    row.post();
  }
  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  for (uint32_t recno : p.recnos) {
    trans.gotoBookmark({recno});
    if (isCheque(trans)) markCheque(conn, account, trans.asInteger(CBBnkTr::TRANNUM), true);
    auto row = data::editRow(trans);
    // Clearing the mark and setting RECONCILED takes the row out of the query in presented(). With
    // OPENBAL moved to the statement balance, recFigures then starts from that balance with
    // nothing presented until another transaction is marked.
    row.set(CBBnkTr::CONFIRMED, 0);
    row.set(CBBnkTr::RECONCILED, 1);
    row.post();
  }
  tx.commit();
  return RecRefusal::kNone;
}

}  // namespace banking
