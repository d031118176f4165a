/*
 * Marks a stored receipt as banked, either as a deposit of its own or as part of a deposit the
 * register is still entering. Both functions read the receipt live inside a transaction, apply the
 * same checks to it, then mark it and its cash line if it has one. Only bankReceipt moves the
 * account's number and balance and adds a register row; depositReceipt returns the amounts for its
 * caller to use.
 */
#include "debtors/ReceiptBanking.h"

#include "cashbook/BankKeys.h"
#include "cashbook/BankTranRules.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/Tranjou.h"
#include "data/transaction.h"
#include "debtors/ReceiptPosting.h"

namespace debtors {

namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace Tranjou = data::tables::Tranjou;

BankingOutcome bankReceipt(data::Connection& conn, const ReceiptDeposit& d) {
  const QString coy = common::coyText(d.coyCode);
  const QString bank = d.bankCode.trimmed();
  const QString acct = d.acctNo.trimmed();

  // Every return before commit() leaves with the transaction uncommitted, so a refusal after this
  // point keeps nothing, not even a reference number already taken.
  data::Transaction txn(conn,
                        {Tranjou::kTable, CBActTr::kTable, CBBnkAct::kTable, CBBnkTr::kTable});
  data::Query receipt(conn);
  // The row must be live because it is edited through this same query further down.
  receipt.setLive(true);
  receipt.setSql({QStringLiteral("SELECT * FROM TRANJOU"),
                  QStringLiteral("WHERE RECNO = :iRecno AND COYCODE = :sCoy")});
  receipt.setInteger(QStringLiteral("iRecno"), d.receipt);
  receipt.setString(QStringLiteral("sCoy"), coy);
  receipt.open();
  if (receipt.isEmpty()) return {BankingRefusal::kNotFound};
  if (receipt.asString(Tranjou::PAYMETHOD).trimmed() == payMethodCode(kCreditRedemption))
    return {BankingRefusal::kCreditRedemption};
  // The mark is read inside the transaction, so a receipt banked since the window listed it is
  // refused instead of being banked twice.
  if (receipt.asInteger(Tranjou::DEPOSITED) != 0) return {BankingRefusal::kDeposited};

  data::Query account(conn);
  account.setSql({QStringLiteral("SELECT * FROM CBBNKACT"),
                  QStringLiteral("WHERE COYCODE = :sCoy AND BANKCODE = :sBank"),
                  QStringLiteral("AND ACCTNO = :sAcct LIMIT 1")});
  account.setString(QStringLiteral("sCoy"), coy);
  account.setString(QStringLiteral("sBank"), bank);
  account.setString(QStringLiteral("sAcct"), acct);
  account.open();
  // Blank codes are refused whatever the query found, because bank and account both become parts
  // of the deposit's keys.
  if (bank.isEmpty() || acct.isEmpty() || account.isEmpty()) return {BankingRefusal::kNoAccount};
  const QString bankLink = account.asString(CBBnkAct::BANKLINK).trimmed();

  const double amount = common::roundCents(receipt.asFloat(Tranjou::AMOUNT));
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  // This first call passes the amount and the calls in the loop do not, so the balance moves once
  // however many numbers are skipped. With LASTREFNO 41 and number 42 already used, the deposit
  // becomes 43 and the amount is added once.
  qint64 n = cashbook::takeNextRefNo(accounts, bankLink, amount);
  if (n == 0) return {BankingRefusal::kNoAccount};
  while (cashbook::refNoTaken(conn, d.coyCode, bankLink, n))
    n = cashbook::takeNextRefNo(accounts, bankLink);

  const QString num = QString::number(n);
  // Bank BK, account 123 and number 43 give BK-123-43; lineLink adds the company text to that.
  const QString tranLink = common::joinKey({bank, acct, num});
  const QString lineLink = common::joinKey({tranLink, coy});
  {
    auto row = data::editRow(receipt);
    row.set(Tranjou::BANKLINK, bankLink);
    row.set(Tranjou::BNKTRNLNK, lineLink);
    row.set(Tranjou::DEPOSITED, 1);
    row.post();
  }

  // This company-level code stands unless a cash line is found, whose own code then replaces it in
  // LINKCODE and FULLLINK of the deposit.
  QString linkCode = common::kCompanyLinkCode.toString();
  data::Query line(conn);
  // The edit above leaves the receipt's REF alone, so it still leads to the line.
  openCashLine(line, d.coyCode, receipt.asString(Tranjou::REF));
  if (!line.isEmpty()) {
    linkCode = line.asString(CBActTr::LINKCODE).trimmed();
    auto row = data::editRow(line);
    row.set(CBActTr::BNKLINKNO, tranLink);
    row.set(CBActTr::BNKTRNLNK, lineLink);
    row.set(CBActTr::HASBNKACCT, 1);
    row.set(CBActTr::BANKACCT, acct);
    // Only the line's REF becomes the deposit number. Its SRCHCODE keeps the receipt's key, by
    // which later searches still find the line.
    row.set(CBActTr::REF, num);
    row.post();
  }

  data::Table trans(conn, CBBnkTr::kTable);
  trans.open();
  {
    auto row = data::appendRow(trans);
    row.set(CBBnkTr::BANKCODE, account.asString(CBBnkAct::BANKCODE).trimmed());
    row.set(CBBnkTr::COYCODE, d.coyCode);
    row.set(CBBnkTr::BRANCH, 1);
    row.set(CBBnkTr::BANKACCT, acct);
    row.set(CBBnkTr::LINKCODE, linkCode);
    row.set(CBBnkTr::TRANTYPE, cashbook::tranTypeCode(cashbook::BankTranType::kDeposit));
    row.set(CBBnkTr::AMOUNT, amount);
    row.set(CBBnkTr::CSHACCDET, 1);
    row.set(CBBnkTr::FULLCODE, QStringLiteral(" "));
    row.set(CBBnkTr::BANKLINK, bankLink);
    row.set(CBBnkTr::BNKTRNLNK, tranLink);
    row.set(CBBnkTr::PURPOSE, QString());
    row.set(CBBnkTr::FULLLINK, common::joinKey({bank, acct, linkCode}));
    row.set(CBBnkTr::TRANNUM, qlonglong(n));
    row.set(CBBnkTr::TRANDATE, receipt.asDate(Tranjou::PAY_DATE));
    row.set(CBBnkTr::REASON, d.narrative);
    row.set(CBBnkTr::CONFIRMED, 0);
    row.set(CBBnkTr::RECONCILED, 0);
    row.set(CBBnkTr::SOURCE, QStringLiteral("DETAILS"));
    row.post();
  }
  // The record number is read while the table still stands on the appended row.
  const uint32_t recno = trans.recno();
  txn.commit();
  return {BankingRefusal::kNone, n, recno};
}

IntoDepositOutcome depositReceipt(data::Connection& conn, const ReceiptIntoDeposit& d) {
  const QString coy = common::coyText(d.coyCode);
  // Only two tables are named, because the account and the register are not written here.
  data::Transaction txn(conn, {Tranjou::kTable, CBActTr::kTable});
  data::Query receipt(conn);
  receipt.setLive(true);
  receipt.setSql({QStringLiteral("SELECT * FROM TRANJOU"),
                  QStringLiteral("WHERE RECNO = :iRecno AND COYCODE = :sCoy")});
  receipt.setInteger(QStringLiteral("iRecno"), d.receipt);
  receipt.setString(QStringLiteral("sCoy"), coy);
  receipt.open();
  if (receipt.isEmpty()) return {BankingRefusal::kNotFound};
  if (receipt.asString(Tranjou::PAYMETHOD).trimmed() == payMethodCode(kCreditRedemption))
    return {BankingRefusal::kCreditRedemption};
  if (receipt.asInteger(Tranjou::DEPOSITED) != 0) return {BankingRefusal::kDeposited};
  // The links come ready made from the caller and the account is not looked up, so a blank one is
  // the only sign here of a missing account.
  if (d.bankLink.trimmed().isEmpty() || d.lineLink.trimmed().isEmpty())
    return {BankingRefusal::kNoAccount};
  {
    auto row = data::editRow(receipt);
    row.set(Tranjou::BANKLINK, d.bankLink.trimmed());
    row.set(Tranjou::BNKTRNLNK, d.lineLink.trimmed());
    row.set(Tranjou::DEPOSITED, 1);
    row.post();
  }
  data::Query line(conn);
  openCashLine(line, d.coyCode, receipt.asString(Tranjou::REF));
  if (!line.isEmpty()) {
    auto row = data::editRow(line);
    row.set(CBActTr::BNKLINKNO, d.bankLink.trimmed());
    row.set(CBActTr::BNKTRNLNK, d.lineLink.trimmed());
    row.set(CBActTr::HASBNKACCT, 1);
    row.set(CBActTr::REF, d.tranNum.trimmed());
    row.set(CBActTr::BANKACCT, d.acctNo.trimmed());
    row.post();
  }
  txn.commit();
  // Both queries are still open after the commit, so the figures come from the rows just marked,
  // rounded to cents.
  return {BankingRefusal::kNone, common::roundCents(receipt.asFloat(Tranjou::AMOUNT)),
          common::roundCents(receipt.asFloat(Tranjou::GSTAMT)), line.isEmpty() ? 0 : line.recno()};
}

}  // namespace debtors
