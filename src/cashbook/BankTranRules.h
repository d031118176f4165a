#pragma once
// The rules that write the bank transaction register (`CBBnkTr`) and what moves with a
// transaction: the running balance of its account (`CURRBAL` of `CBBnkAct`), the receiving half of
// a transfer on the other account, and the one cash-journal line (`CBActTr`) of a transaction coded
// to a single ledger account. A save or delete checks first, then writes everything in one
// data::Transaction: a refusal, or a question the user has not yet answered, writes nothing; a
// table fault throws data::Error after every write of the save was rolled back. Rules ask no
// questions: a question comes back as a refusal, and the window calls again with the answer.
//
// Keys, for a transaction numbered n on account A of bank B, company c (BankKeys.h for accounts):
//  (1) The row: `BANKLINK` c-B-A, `BNKTRNLNK` B-A-n, `TRANNUM` n, unique among the account's rows.
//  (2) Its cash-journal line: `BNKLINKNO` B-A-n, `BNKTRNLNK` B-A-n-c and `SRCHCODE` L-P-n, L and P
//      being the row's `LINKCODE` and `PURPOSE`. Reference numbers are per account, so the line is
//      found by its bank link and `SRCHCODE` together: `SRCHCODE` alone meets other accounts'
//      lines.
//  (3) A transfer of n from A to account D is two rows: the sending half on A (`AMOUNT` negative,
//      `TRANREF` n-A, `DESTBANK`/`DESTACCT` naming D) and the receiving half on D (`AMOUNT`
//      positive, `TRANREF` n-D, its own number from D's `LASTREFNO`, `SOURCEBANK`/`SOURCEACCT`
//      naming A). Only the sending half is changed or deleted, and its receiving account stays.
//  (4) Company-level coding: rows and lines coded to a ledger account carry `LINKCODE` "0" and
//      `FULLCODE` "0-" + the account (link_key.h); transfer rows carry the company code.
//  (5) `CURRBAL` moves by every signed amount saved, changed or deleted, in the same save; deposits
//      entered as not yet on the bank statement (an opening balance counts them already) leave it.
//  (6) `GSTCALC` and `GSTDATE` of a line are never reset; a line counted in a filed GST return
//      (`GSTCALC` 1) keeps its amount, tax, account and date, and is not deleted.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace cashbook {

enum class BankTranType { kDeposit, kWithdrawal, kTransfer, kInterest, kFees };

// `TRANTYPE` of a type: "DEP", "WD", "TR", "INT", "FEES".
[[nodiscard]] QString tranTypeCode(BankTranType type);
// The type of a stored `TRANTYPE`; none for "CHQ" (cheque entry's) and anything unknown.
[[nodiscard]] std::optional<BankTranType> tranTypeOf(const QString& code);
// `amount` with the sign the type stores: money in positive, money out negative.
[[nodiscard]] double signedAmount(BankTranType type, double amount);

// A transaction as the register's fields give it.
struct BankTranValues {
  int coyCode = 0;
  QString bankCode;  // the chosen account (trimmed when used)
  QString acctNo;
  BankTranType type = BankTranType::kDeposit;
  qint64 refNo = 0;  // `TRANNUM` of a new transaction; a saved one keeps its number
  QDate date;
  QString narrative;  // `REASON`
  QString source;     // not used for transfers ("TRNFR")
  QString purpose;    // the ledger account; not used for transfers and split transactions
  double amount = 0;  // as typed, greater than 0; a split transaction keeps its amount
  double tax = 0;     // the GST in the amount; stored when the ledger account carries GST
  bool zeroRated = false;
  QString destBankCode;  // transfers: the receiving account
  QString destAcctNo;
  bool leaveBalance = false;  // a deposit not yet on the statement: `CURRBAL` stays (5)
};

enum class BankTranRefusal {
  kNone,
  kNoAccount,          // the chosen account is not one of the company's
  kNotFound,           // the transaction is gone (another user deleted it)
  kNoDestAccount,      // a transfer without a receiving account
  kDestIsSource,       // a transfer to its own account
  kUnknownDest,        // the receiving account is not one of the company's
  kDestChanged,        // a saved transfer given another receiving account (3)
  kLockedTransfer,     // a receiving half, or a sending half whose other half is gone or
                       // reconciled (3)
  kBadJournalAccount,  // no such ledger account, or a deposit to an expense or a withdrawal to
                       // an income account
  kBranchNotLinked,    // the account allocates by branch and the ledger account is of another
  kNoSource,
  kDuplicateEntry,  // question: an earlier entry has the amount and date (duplicateNo/Reason)
  kDuplicateRef,    // the reference number is taken on the account
  kNoAmount,        // the amount is not greater than 0
  kReconciled,      // the amount of a reconciled transaction changed; delete: reconciled
  kGstLocked,       // its line is counted in a filed GST return (6)
  kCheque,          // a cheque: cheque entry owns it
  kHasDetails,      // delete: a split transaction keeps its lines
  kOverdraftNotPermitted,  // question: the account goes below 0 without an overdraft
  kBeyondFacility,         // question: the account goes beyond its overdraft facility
};

// The answers given to the questions so far.
struct BankTranConsent {
  bool duplicate = false;  // save anyway, though an earlier entry matches
  bool overdraft = false;  // proceed beyond the overdraft facility
};

struct BankTranOutcome {
  BankTranRefusal refusal = BankTranRefusal::kNone;
  qint64 duplicateNo = 0;  // kDuplicateEntry: the earlier entry's number and narrative
  QString duplicateReason;
  uint32_t recno = 0;  // saved: the record number of the row
};

// Adds the transaction (recno 0) or changes the one at `recno`. A change keeps the row's number,
// type and split state; the amount of a split transaction stays.
[[nodiscard]] BankTranOutcome saveBankTran(data::Connection& conn, const BankTranValues& values,
                                           uint32_t recno, BankTranConsent consent = {});
// Deletes the transaction at `recno` of company `coyCode` with its line, or both halves of a
// transfer, and takes its amount back out of the balances; with `leaveBalance` (a deposit not yet
// on the statement) the balance of its account stays.
[[nodiscard]] BankTranOutcome deleteBankTran(data::Connection& conn, int coyCode, uint32_t recno,
                                             BankTranConsent consent = {},
                                             bool leaveBalance = false);
// The sum of the signed amounts of the transactions of the account `bankLink`, in cents.
[[nodiscard]] double accountTranTotal(data::Connection& conn, const QString& bankLink);

// Takes the next reference number of the account `bankLink` for a transaction being entered: it is
// stored in `LASTREFNO` at once and not given back. 0 when no account has the link.
[[nodiscard]] qint64 takeRegisterRefNo(data::Connection& conn, const QString& bankLink);
// True when a transaction of the account `bankLink` of company `coyCode` has number `refNo`.
[[nodiscard]] bool refNoTaken(data::Connection& conn, int coyCode, const QString& bankLink,
                              qint64 refNo);

// One stored transaction, as the register shows it (text trimmed).
struct BankTranRow {
  uint32_t recno = 0;
  QString bankCode;
  QString acctNo;  // `BANKACCT`
  QString bankLink;
  QString tranLink;  // `BNKTRNLNK`
  QString linkCode;
  QString tranType;
  QString source;
  QString purpose;
  QString reason;
  QString destBank;
  QString destAcct;
  QString sourceBank;
  QString sourceAcct;
  QString tranRef;
  qint64 tranNum = 0;
  double amount = 0;  // signed
  QDate date;
  bool reconciled = false;
  bool hasDetails = false;  // `CSHACCDET`

  [[nodiscard]] bool isCheque() const { return tranType == u"CHQ"; }
  [[nodiscard]] bool isTransfer() const { return tranType == u"TR"; }
};

// The row at `recno`; none when it is gone.
[[nodiscard]] std::optional<BankTranRow> readBankTran(data::Connection& conn, uint32_t recno);

// The single cash-journal line of a transaction (2), as its row shows it.
struct BankTranLine {
  double amount = 0;
  double gstAmt = 0;
  bool zeroRated = false;
  bool gstLocked = false;  // `GSTCALC` 1
};
[[nodiscard]] std::optional<BankTranLine> findBankTranLine(data::Connection& conn, int coyCode,
                                                           const BankTranRow& row);
// True when cash-journal lines carry the transaction's link (the lines of a split transaction).
[[nodiscard]] bool hasDetailLines(data::Connection& conn, int coyCode, const BankTranRow& row);
// True for a transfer half the register may neither change nor delete (3).
[[nodiscard]] bool transferLocked(data::Connection& conn, int coyCode, const BankTranRow& row);

}  // namespace cashbook
