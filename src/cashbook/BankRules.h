#pragma once
// The rules that write the banking master tables: banks (`CBBkHdr`) and bank accounts
// (`CBBnkAct`), with an account's opening balance. Each store or delete takes the values a window
// read from its fields, checks the invariants of BankKeys.h and writes in one data::Transaction, so
// it is whole or absent. A refusal is returned, nothing written; a table fault (lock, damaged file)
// throws data::Error. Rules show no messages: the window says what each refusal means to the user.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace data {
class Connection;
}

namespace cashbook {

// A bank as the banks window edits it.
struct BankValues {
  QString code;  // `BANKCODE`; stored trimmed, since every look-up trims what was typed
  QString name;
  QString branch;
  std::array<QString, 3> postAddr;
  std::array<QString, 3> phyAddr;
  QString postCode;
  QString phone;
  QString fax;
  QString email;
  QString contact;
};

enum class BankRefusal {
  kNone,
  kNoCode,         // the code is empty
  kDuplicateCode,  // adding a code already on file (1)
  kNotFound,       // editing or deleting a code not on file (another user deleted it)
  kHasAccounts,    // deleting a bank an account of some company names (1)
};

// Adds `bank` (adding) or changes the bank of its code; the code of a stored bank stays.
[[nodiscard]] BankRefusal storeBank(data::Connection& conn, const BankValues& bank, bool adding);
[[nodiscard]] BankRefusal deleteBank(data::Connection& conn, const QString& code);
// True when a bank has `code` (trimmed).
[[nodiscard]] bool bankExists(data::Connection& conn, const QString& code);
// The name of the bank `code` (trimmed); none when no bank has it.
[[nodiscard]] std::optional<QString> bankName(data::Connection& conn, const QString& code);

// A bank account of a company as the banks window edits it.
struct BankAccountValues {
  int coyCode = 0;
  QString bankCode;  // trimmed when stored
  QString acctNo;    // trimmed when stored; the key of the row, kept when editing
  QString description;
  qint64 lastRefNo = 0;  // `LASTREFNO`
  qint64 lastChq = 0;    // `LASTCHQ`
  bool isDefault = false;
  bool allowOd = false;
  double odAmount = 0;  // the facility; stored 0 without `allowOd` (5)
};

enum class AccountRefusal {
  kNone,
  kNoBankCode,
  kNoNumber,
  kUnknownBank,              // no bank has the code
  kDuplicateNumber,          // adding a number any company's account has (2)
  kSameCounters,             // last reference and last cheque number are one number
  kLinkTooLong,              // company, bank code and number do not fit `BANKLINK` (3)
  kBankCodeHasTransactions,  // editing the bank code of an account whose link a transaction carries
                             // (3)
  kDefaultTaken,             // another account of the company is the default (4)
  kNotFound,                 // editing or deleting a number not on file
  kInUse,                    // deleting an account whose link a transaction carries (3)
};

// Adds `account` (adding) or changes the account of its number. A new account starts with its
// balances 0; every save writes `BANKLINK`, `LINKCODE` and the company-level `BRANCH` "0".
[[nodiscard]] AccountRefusal storeBankAccount(data::Connection& conn,
                                              const BankAccountValues& account, bool adding);
[[nodiscard]] AccountRefusal deleteBankAccount(data::Connection& conn, const QString& acctNo);
// True when an account of any company has `acctNo` (trimmed).
[[nodiscard]] bool bankAccountExists(data::Connection& conn, const QString& acctNo);
// True when an account of company `coyCode` other than `acctNo` is the default.
[[nodiscard]] bool otherDefaultAccount(data::Connection& conn, int coyCode, const QString& acctNo);

// The opening balance of an account as the opening-balance page enters it.
struct OpeningBalanceValues {
  int coyCode = 0;
  QString bankCode;  // the account, by bank code and number (trimmed)
  QString acctNo;
  double balance = 0;  // openingBalance() of the statement
  QDate startDate;     // the start-up date: the day of the statement
};

enum class OpeningRefusal {
  kNone,
  kNotFound,               // no account of the company has the bank code and number
  kAlreadyEntered,         // its `INITBAL` is not 0: the opening balance was entered before
  kNoDate,                 // no start-up date
  kOverdraftNotPermitted,  // question: the balance is below 0 and the account has no overdraft
  kBeyondFacility,         // question: the balance is beyond the overdraft facility (5)
};

// The statement balance plus the deposits not on the statement less the cheques not on it, in
// cents.
[[nodiscard]] double openingBalance(double statement, double deposits, double cheques);
// What storeOpeningBalance() would refuse or ask first; writes nothing.
[[nodiscard]] OpeningRefusal checkOpeningBalance(data::Connection& conn,
                                                 const OpeningBalanceValues& values);
// Starts the account's books: `OPENBAL`, `INITBAL` and `CURRBAL` become the balance (the current
// balance is overwritten: the deposits and cheques entered for it are in the balance already),
// `STARTDATE` and `REC_DATE` the start-up date, `RECOK` 1. With `overdraftConsent` the overdraft
// questions count as answered Yes.
[[nodiscard]] OpeningRefusal storeOpeningBalance(data::Connection& conn,
                                                 const OpeningBalanceValues& values,
                                                 bool overdraftConsent);

}  // namespace cashbook
