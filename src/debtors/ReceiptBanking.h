#pragma once
// Banking one receipt: a client receipt or supplier refund (`Tranjou`) not yet deposited becomes
// a deposit of its own on one of the company's bank accounts. One save takes the account's next
// reference number with its balance (`LASTREFNO`, `CURRBAL` of `CBBnkAct`, through the cash
// book's takeNextRefNo), marks the receipt deposited, links its cash line (`CBActTr`) to the
// deposit and adds the deposit to the register (`CBBnkTr`), all in one data::Transaction: a
// refusal writes nothing, and a table fault (a row another user holds) throws data::Error after
// every write rolled back, so no number is used up and no receipt is left marked without its
// deposit.
//
// Keys, for deposit n on account A of bank B, company c (BankTranRules.h):
//  (1) The receipt: `DEPOSITED` 1, `BANKLINK` the account's `BANKLINK`, `BNKTRNLNK` B-A-n-c.
//  (2) Its cash line, when it has one (openCashLine): `BNKLINKNO` B-A-n, `BNKTRNLNK` B-A-n-c,
//      `HASBNKACCT` 1, `BANKACCT` A, `REF` n; a receipt without a line is banked all the same.
//  (3) The deposit: `TRANTYPE` "DEP", the receipt's `AMOUNT` and `PAY_DATE`, `TRANNUM` n,
//      `BNKTRNLNK` B-A-n, `SOURCE` "DETAILS", `CSHACCDET` 1 (its ledger line is the receipt's),
//      `FULLCODE` one blank, `BRANCH` 1, `LINKCODE` the line's (company level without a line),
//      `FULLLINK` B-A-`LINKCODE`.
//  (4) n is the account's `LASTREFNO` + 1; a number some transaction of the account already
//      carries is passed over, so that no two of its transactions share one.

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace data {
class Connection;
}

namespace debtors {

struct ReceiptDeposit {
  int coyCode = 0;
  uint32_t receipt = 0;  // the record number of the receipt in `Tranjou`
  QString bankCode;      // the chosen bank account
  QString acctNo;
  QString narrative;  // the deposit's `REASON`
};

enum class BankingRefusal {
  kNone,
  kNoAccount,         // the company has no such bank account
  kNotFound,          // the receipt is gone, or is not the company's
  kDeposited,         // the receipt is already banked
  kCreditRedemption,  // "CRDD": the point-of-sale program's, never banked here
};

struct BankingOutcome {
  BankingRefusal refusal = BankingRefusal::kNone;
  qint64 tranNum = 0;    // banked: n
  uint32_t recno = 0;    // banked: the deposit's record number in `CBBnkTr`
};

[[nodiscard]] BankingOutcome bankReceipt(data::Connection& conn, const ReceiptDeposit& deposit);

// Banking one receipt into a deposit the register is entering (its split transaction, saved by
// the register from its lines afterwards). One save marks the receipt (`DEPOSITED` 1, `BANKLINK`
// = bankLink, `BNKTRNLNK` = lineLink) and its cash line when it has one (`BNKLINKNO` = bankLink,
// `BNKTRNLNK` = lineLink, `HASBNKACCT` 1, `REF` = tranNum, `BANKACCT` = acctNo); the account and
// the register are left to the register.
struct ReceiptIntoDeposit {
  int coyCode = 0;
  uint32_t receipt = 0;  // the record number of the receipt in `Tranjou`
  QString bankLink;      // the account's `BANKLINK`
  QString lineLink;      // the deposit's bank code-account number-reference number-company
  QString tranNum;       // the deposit's reference number
  QString acctNo;
};

struct IntoDepositOutcome {
  BankingRefusal refusal = BankingRefusal::kNone;
  double amount = 0;  // banked: the receipt's `AMOUNT`
  double gst = 0;     // banked: its `GSTAMT`
  uint32_t line = 0;  // banked: the record number of its cash line; 0 without one
};

[[nodiscard]] IntoDepositOutcome depositReceipt(data::Connection& conn,
                                                const ReceiptIntoDeposit& deposit);

}  // namespace debtors
