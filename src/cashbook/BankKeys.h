#pragma once
// Keys and rules of the banking master tables: banks (`CBBkHdr`, shared by every company), the
// bank accounts of a company (`CBBnkAct`) and the recurring definitions (`CBRecTr`).
//
// Invariants every writer keeps:
//  (1) `BANKCODE` of `CBBkHdr` is unique; a bank with an account (of any company) is not deleted.
//  (2) `ACCTNO` of `CBBnkAct` is unique over the whole table, all companies together.
//  (3) `BANKLINK` of an account is company "-" bank code "-" account number, each part trimmed;
//      every `CBBnkTr` row of the account carries it, so an account whose link some transaction
//      carries keeps its bank code and is not deleted.
//  (4) At most one account of a company has `DEFAULT` 1.
//  (5) `ODAMOUNT` is the overdraft facility, 0 when `ALLOWOD` is 0; a balance is beyond it when
//      it is below minus `ODAMOUNT`, compared in cents.

#include <QString>
#include <QStringView>

namespace data {
class Table;
}

namespace cashbook {

// `BANKLINK` of an account (3): "1-010203-1234567-00" for company 1, bank 010203, account
// 1234567-00. Bank code and account number are trimmed.
[[nodiscard]] QString bankLink(int coyCode, QStringView bankCode, QStringView acctNo);

// The `BANKLINK` of the account a recurring definition posts to: company "-" the definition's
// `BANKCODE` (bank code "-" account number, as typed or picked), trimmed.
[[nodiscard]] QString recurringBankLink(int coyCode, QStringView recBankCode);

// `LINKCODE` of a company-level bank account: the company followed by "-0" ("1-0").
[[nodiscard]] QString bankAccountLinkCode(int coyCode);

// True when `balance` is below minus the facility (5). Without a facility (`allowOd` false) any
// balance below zero is beyond it.
[[nodiscard]] bool beyondFacility(double balance, bool allowOd, double odAmount);

// Takes the next reference number of the account whose `BANKLINK` is `link`: n = `LASTREFNO` + 1,
// or 1 when that is not positive (a reference number is), is stored back, with `CURRBAL` moved by
// `balanceChange`, in one row edit, and returned.
// REQUIRES: `accounts` is an open `CBBnkAct` table ordered by `BANKLINK`, browsing.
// Returns 0 and writes nothing when no account carries `link`. A refused post cancels the edit
// (nothing written) and throws data::Error.
qint64 takeNextRefNo(data::Table& accounts, const QString& link, double balanceChange = 0.0);

}  // namespace cashbook
