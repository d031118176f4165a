#pragma once
// The rules of split bank transactions: a deposit or withdrawal of the register (`CBBnkTr`) made
// of several cash-journal lines (`CBActTr`) instead of one, and what moves with it: the running
// balance of its account (`CURRBAL` of `CBBnkAct`) and the banked receipts (`Tranjou`) among its
// lines. The detail-line window takes lines into a transaction (CashLineRules.h); the register
// then saves the transaction from them; the details window takes lines back out or changes them,
// and the transaction follows in the same call. Each call checks first and writes in
// one data::Transaction: a refusal, or a question not yet answered, writes nothing; a table fault
// throws data::Error after the whole call was rolled back. Questions come back as refusals, and
// the window calls again with the answer.
//
// Keys and invariants, for a transaction numbered n on account A of bank B, company c:
//  (1) The row: `CSHACCDET` 1, `SOURCE` "DETAILS", `PURPOSE` empty, `FULLCODE` "0-", `BNKTRNLNK`
//      B-A-n, `TRANTYPE` "DEP" or "WD".
//  (2) Its lines: `BNKTRNLNK` B-A-n-c (receipts may carry other `BNKLINKNO` forms). A line taken
//      back out gets "0-0-0" in both links, `HASBNKACCT` 0, `TRANNUM` 0 and `REF` "0" (a supplier
//      payment gets its invoice back in `REF`, which its charge is found by); a receipt's
//      `Tranjou` row, the one whose `REF` is the line's `SRCHCODE`, becomes undeposited with
//      "0-0-0" links.
//  (3) The value of a line is its `AMOUNT`, taken off for an expense (`TRANTYPE` "E"), added for
//      an income ("I"), and for any other line counted the transaction's way. `AMOUNT` of the row
//      is the sum of its lines' values: a deposit stays above 0 and a withdrawal below 0 while it
//      has lines, and a transaction left without lines is deleted.
//  (4) `CURRBAL` moves by every change of the row's `AMOUNT`, in the same call.
//  (5) A reconciled row is never written: its lines are neither taken out nor changed in value.
//  (6) A line counted in a filed GST return (`GSTCALC` not 0) keeps its account, date, amount and
//      GST; a receipt line (`REASON` "PAY") keeps its amount and `REASON`.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

#include "cashbook/BankTranRules.h"

namespace data {
class Connection;
}

namespace cashbook {

enum class SplitRefusal {
  kNone,
  kNoAccount,              // the bank account is not one of the company's
  kNotFound,               // the transaction or the line is gone, or not one of the other
  kReconciled,             // (5)
  kDuplicateRef,           // a new transaction's number is taken on the account
  kNoLines,                // a transaction to save has no lines
  kNegative,               // a deposit would be 0 or less (3)
  kPositive,               // a withdrawal would be 0 or more (3)
  kNoAmount,               // a line's amount is not greater than 0
  kNoAccountCode,          // a line's ledger account is not one of the company's
  kGstLocked,              // (6)
  kReceipt,                // (6)
  kOverdraftNotPermitted,  // question: the account goes below 0 without an overdraft
  kBeyondFacility,         // question: the account goes beyond its overdraft facility
};

struct SplitOutcome {
  SplitRefusal refusal = SplitRefusal::kNone;
  uint32_t recno = 0;          // saved: the row's record number
  bool deleted = false;        // removed: the transaction had no line left and is gone
  bool valueChanged = false;   // a line removed, or saved with another value (3)
};

// The value of a line (3) in a deposit (`deposit`) or a withdrawal.
[[nodiscard]] double splitLineValue(const QString& tranType, double amount, bool deposit);

// A split transaction as the register's fields give it, after the detail-line window took its
// lines. Its amount is not given: it is the sum of its lines (3).
struct SplitTranValues {
  int coyCode = 0;
  QString bankCode;
  QString acctNo;
  BankTranType type = BankTranType::kDeposit;  // a deposit or a withdrawal; a saved one keeps its
  qint64 refNo = 0;  // a new transaction's number (the lines carry it); a saved one keeps its
  QDate date;
  QString narrative;  // `REASON`
};

// Adds the split transaction (recno 0) or rewrites the one at `recno`, which may have been coded
// to one ledger account until now (its line is one of its lines from then on), with the sum of
// its lines and the account's `CURRBAL` moved by the change; a new one raises the account's
// `LASTREFNO` to its number when it is below.
[[nodiscard]] SplitOutcome saveSplitTran(data::Connection& conn, const SplitTranValues& values,
                                         uint32_t recno, BankTranConsent consent = {});
// Takes the lines at `recnos` of company `coyCode` back out of the bank transaction they were
// taken into (2), when that transaction was not saved. Lines no longer banked are left alone.
void releaseSplitLines(data::Connection& conn, int coyCode, const std::vector<uint32_t>& recnos);

// Takes the line at `lineRecno` out of the split transaction of company `coyCode` whose
// `BNKTRNLNK` is `tranLink` (three parts), with its receipt (2), and brings the transaction into
// line (3, 4): it moves by the line's value, or is deleted with its amount taken back out of
// `CURRBAL` when no line is left (`deleted`). Refused when the transaction is reconciled, or when
// lines would be left whose sum is on the wrong side of 0; asks when the account's balance would
// go beyond its facility.
[[nodiscard]] SplitOutcome removeSplitLine(data::Connection& conn, int coyCode,
                                           const QString& tranLink, uint32_t lineRecno,
                                           BankTranConsent consent = {});

// A line of a split transaction as the line editor's fields give it.
struct SplitLineValues {
  int coyCode = 0;
  QString acctCode;
  QDate date;
  QString narrative;
  double amount = 0;  // greater than 0
  double tax = 0;     // stored when the company is registered and the account carries GST
  bool zeroRated = false;
};

// Changes the line at `lineRecno` of the split transaction whose `BNKTRNLNK` is `tranLink`:
// account, date, narrative, amount and GST as given, `LINKCODE` and `REASON` kept, `GSTCALC` and
// `GSTDATE` kept (6). A change of its value (3) moves the transaction and `CURRBAL` with it, and
// is refused and asks as removeSplitLine() does.
[[nodiscard]] SplitOutcome saveSplitLine(data::Connection& conn, const QString& tranLink,
                                         const SplitLineValues& values, uint32_t lineRecno,
                                         BankTranConsent consent = {});

}  // namespace cashbook
