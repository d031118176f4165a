#pragma once
// The rules that write the company's unbanked cash-journal lines (`CBActTr`): the lines of the
// cash transactions window (CBCash.h) and of the bank transaction detail-line window (CBCshTrn.h),
// the amount paid (`AMTPAID` of `Creditors`) of the supplier charge a supplier payment line pays,
// and the take of a line into a bank transaction. A save, delete or take checks first and then
// writes in one data::Transaction: a refusal writes nothing; a table fault throws data::Error
// after the whole change was rolled back.
//
// Keys and invariants, for company c:
//  (1) The lines these windows list and change: `COYCODE` c, `BNKLINKNO` "0-0-0", `REASON` not
//      "PAY" (receipts reach a bank only through deposits). A line another user banked or deleted
//      meanwhile is not found.
//  (2) A saved line is company level (`LINKCODE` "0", `FULLCODE` "0-" + `ACCTCODE`, `BRANCH` 0;
//      link_key.h), `REASON` "CSH", `GSTTYPE` "N", `GSTCALC` 0.
//  (3) Every line has a number n: `TRANNUM` of a cash line, `LINENO` of a detail line. A
//      miscellaneous line has `SRCHCODE` ACCTCODE-n-c and `REF` n; a supplier payment has
//      `SRCHCODE` ACCTCODE-invoice-c, `REF` the invoice and `SUPPCODE` the supplier. Both windows
//      number from one sequence (nextCashLineNo) above every number the company's lines carry,
//      banked lines too, so that no two lines share a `SRCHCODE`. A saved line keeps its number.
//  (4) The charge a supplier payment pays is the `Creditors` row whose `INVSUPCOY` is
//      invoice-supplier-c (an invoice number alone may name several suppliers' charges); its
//      `AMTPAID` moves by every amount paid, changed or deleted, in the same save.
//  (5) A line counted in a filed GST return (`GSTCALC` not 0) and a private counterpart row
//      (`SPLITSOURC` set) are neither changed nor deleted.
//  (6) A take keeps the sign of the bank transaction: a line against its way (an expense in a
//      deposit, an income in a withdrawal) is taken only when the total stays above 0 for a
//      deposit, below 0 for a withdrawal, also when the transaction is new (total 0).

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "cashbook/BankTranRules.h"

namespace data {
class Connection;
}

namespace cashbook {

// Which window writes the line: they store the business part, zero rating and bank links
// differently.
enum class CashLineKind {
  kCash,    // outside the banks: `BUSAMT` 0; zero rated keeps `HASGST`
  kDetail,  // entered for a bank transaction: `BUSAMT` = `AMOUNT`; zero rated has no GST
};

// A line as the window's fields give it.
struct CashLineValues {
  int coyCode = 0;
  qint64 number = 0;  // a new line: the number shown (3); a saved line keeps its own
  QString acctCode;
  QDate date;
  QString narrative;
  double amount = 0;  // greater than 0
  double tax = 0;     // the tax field; stored when the company and the account carry GST
  bool zeroRated = false;
  QString suppCode;   // a supplier payment: the supplier and the invoice of its charge (4);
  QString invoiceNo;  // empty: a miscellaneous line
};

enum class CashLineRefusal {
  kNone,
  kNotFound,     // the line is gone, banked, a receipt, or another company's (1)
  kNoAmount,     // the amount is not greater than 0
  kNoAccount,    // the company has no such ledger account
  kNoCharge,     // no charge of the supplier has the invoice (4)
  kGstLocked,    // (5)
  kCounterpart,  // (5)
  kNegative,     // take: a deposit would be 0 or less (6)
  kPositive,     // take: a withdrawal would be 0 or more (6)
};

struct CashLineOutcome {
  CashLineRefusal refusal = CashLineRefusal::kNone;
  uint32_t recno = 0;  // saved: the line's record number
  qint64 number = 0;   // saved: its number (3)
};

// The number a new line of company `coyCode` gets (3): 1 + the highest number its "CSH" lines
// carry, banked or not, in `LINENO`, in `TRANNUM` while unbanked, or inside a miscellaneous line's
// `SRCHCODE`; 1 when there are none.
[[nodiscard]] qint64 nextCashLineNo(data::Connection& conn, int coyCode);

// Adds the line (recno 0) or changes the one at `recno`, with the charges it pays and paid (4).
// A new line is numbered max(values.number, nextCashLineNo()).
[[nodiscard]] CashLineOutcome saveCashLine(data::Connection& conn, CashLineKind kind,
                                           const CashLineValues& values, uint32_t recno);
// Deletes the line at `recno` of company `coyCode`, then takes its amount off the charge it paid.
[[nodiscard]] CashLineRefusal deleteCashLine(data::Connection& conn, int coyCode, uint32_t recno);

// A bank transaction taking lines, as the register hands it to the detail-line window.
struct CashLineTake {
  int coyCode = 0;
  BankTranType type = BankTranType::kDeposit;  // a deposit or a withdrawal
  double total = 0;                            // its signed total so far; 0 for a new one
  qint64 tranNum = 0;                          // its reference number
  QString bankAcct;                            // account number
  QString bankLink;                            // bank code-account-reference
  QString tranLink;                            // bank code-account-reference-company
};

struct CashLineTaken {
  CashLineRefusal refusal = CashLineRefusal::kNone;
  double total = 0;    // taken: the transaction's new signed total
  double income = 0;   // taken: the line's amount when it added to the total
  double expense = 0;  // taken: the line's amount when it took from the total
};

// Takes the line at `recno` into the transaction: an expense line lowers a deposit and an income
// line raises a withdrawal (by the `TYPECODE` of the line's account), any other line moves the
// total the transaction's way. Refused when a line against its way would bring the total to 0 or
// past it (6). The line gets the
// transaction's links, `HASBNKACCT` 1 and its number in `TRANNUM` and `REF`.
[[nodiscard]] CashLineTaken takeCashLine(data::Connection& conn, const CashLineTake& take,
                                         uint32_t recno);

}  // namespace cashbook
