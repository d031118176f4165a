/*
 * Adds, changes and deletes banks and bank accounts and enters an account's opening balance,
 * refusing whatever would break the links between the tables. Each writer seeks its row by a
 * trimmed key, returns a refusal before its first write and commits as the last step. The column
 * given when a data::Table is built decides what its seek compares, so the same account table is
 * opened by number, bank code, company or whole link as the check needs. The seek that checks a
 * row also positions the table for the edit or removal after it.
 */
#include "cashbook/BankRules.h"

#include "cashbook/BankKeys.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;

namespace {

constexpr data::Field kPostAddr[] = {CBBkHdr::POST_ADDR1, CBBkHdr::POST_ADDR2, CBBkHdr::POST_ADDR3};
constexpr data::Field kPhyAddr[] = {CBBkHdr::PHY_ADDR1, CBBkHdr::PHY_ADDR2, CBBkHdr::PHY_ADDR3};

// A blank key counts as not found without a seek, so a row with a blank key column can never be
// matched by blank input.
bool seekTrimmed(data::Table& t, const QString& key) {
  const QString k = key.trimmed();
  return !k.isEmpty() && t.seek(k);
}

}  // namespace

// An empty result and an empty name differ: a bank stored with a blank name gives an empty string,
// and bankExists() still reports it as present.
std::optional<QString> bankName(data::Connection& conn, const QString& code) {
  data::Table banks(conn, CBBkHdr::kTable, CBBkHdr::BANKCODE);
  banks.open();
  if (!seekTrimmed(banks, code)) return std::nullopt;
  return banks.asString(CBBkHdr::NAME).trimmed();
}

bool bankExists(data::Connection& conn, const QString& code) {
  return bankName(conn, code).has_value();
}

BankRefusal storeBank(data::Connection& conn, const BankValues& bank, bool adding) {
  const QString code = bank.code.trimmed();
  if (code.isEmpty()) return BankRefusal::kNoCode;
  data::Transaction txn(conn);
  data::Table banks(conn, CBBkHdr::kTable, CBBkHdr::BANKCODE);
  banks.open();
  // One seek serves both modes: it must miss when adding and hit when editing, and on a hit it
  // leaves the table on the row that editRow() changes.
  const bool found = banks.seek(code);
  if (adding && found) return BankRefusal::kDuplicateCode;
  if (!adding && !found) return BankRefusal::kNotFound;
  auto row = adding ? data::appendRow(banks) : data::editRow(banks);
  // The code is written on a new row only. Accounts name their bank by this code and carry it
  // inside their links, so an edit must not touch it.
  if (adding) row.set(CBBkHdr::BANKCODE, code);
  row.set(CBBkHdr::NAME, bank.name);
  row.set(CBBkHdr::BRANCH, bank.branch);
  // The index pairs each address column with the value at the same place, so the column arrays and
  // the value arrays must stay in the same order and length.
  for (size_t i = 0; i < 3; ++i) {
    row.set(kPostAddr[i], bank.postAddr[i]);
    row.set(kPhyAddr[i], bank.phyAddr[i]);
  }
  row.set(CBBkHdr::POSTCODE, bank.postCode);
  row.set(CBBkHdr::PHONENO, bank.phone);
  row.set(CBBkHdr::FAXNO, bank.fax);
  row.set(CBBkHdr::EMAIL, bank.email);
  row.set(CBBkHdr::CONTACT, bank.contact);
  row.post();
  txn.commit();
  return BankRefusal::kNone;
}

BankRefusal deleteBank(data::Connection& conn, const QString& code) {
  data::Transaction txn(conn);
  data::Table banks(conn, CBBkHdr::kTable, CBBkHdr::BANKCODE);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKCODE);
  banks.open();
  accounts.open();
  if (!seekTrimmed(banks, code)) return BankRefusal::kNotFound;
  // This table is ordered by bank code and has no company filter, so one hit from any company is
  // enough to keep the bank.
  if (seekTrimmed(accounts, code)) return BankRefusal::kHasAccounts;
  banks.remove();
  txn.commit();
  return BankRefusal::kNone;
}

bool bankAccountExists(data::Connection& conn, const QString& acctNo) {
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::ACCTNO);
  accounts.open();
  return seekTrimmed(accounts, acctNo);
}

bool otherDefaultAccount(data::Connection& conn, int coyCode, const QString& acctNo) {
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::COYCODE);
  accounts.setFilter(data::Filter()
                         .equal(CBBnkAct::COYCODE, common::coyText(coyCode))
                         .equal(CBBnkAct::DEFAULT, 1));
  accounts.open();
  // The account being saved is skipped, so saving the present default again is not refused on its
  // own account.
  const QString own = acctNo.trimmed();
  for (accounts.first(); !accounts.eof(); accounts.next())
    if (accounts.asString(CBBnkAct::ACCTNO).trimmed() != own) return true;
  return false;
}

AccountRefusal storeBankAccount(data::Connection& conn, const BankAccountValues& account,
                                bool adding) {
  const QString code = account.bankCode.trimmed();
  const QString number = account.acctNo.trimmed();
  if (code.isEmpty()) return AccountRefusal::kNoBankCode;
  if (number.isEmpty()) return AccountRefusal::kNoNumber;
  // Compared as numbers: "1000000" and "1000000.0" are one counter value.
  if (account.lastRefNo == account.lastChq) return AccountRefusal::kSameCounters;
  // The transactions find the account by its whole link; a cut one would lose them.
  const QString link = bankLink(account.coyCode, code, number);
  // The link of company 1, bank 010203 and account 1234567-00 takes 1 + 1 + 6 + 1 + 10 = 19
  // characters, and must fit the column whole.
  if (link.size() > CBBnkAct::BANKLINK.width) return AccountRefusal::kLinkTooLong;

  data::Transaction txn(conn);
  if (!bankExists(conn, code)) return AccountRefusal::kUnknownBank;
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::ACCTNO);
  accounts.open();
  // The order is the account number alone, so a number held by another company also counts as
  // found.
  const bool found = accounts.seek(number);
  if (adding && found) return AccountRefusal::kDuplicateNumber;
  if (!adding && !found) return AccountRefusal::kNotFound;
  if (!adding) {
    // The transactions carry the account's link; a new bank code would leave them behind.
    const QString oldCode = accounts.asString(CBBnkAct::BANKCODE).trimmed();
    // The link is taken as stored, not rebuilt, because that is the text the transactions were
    // written with. An account without a link has nothing to look up, and its bank code may
    // change.
    const QString oldLink = accounts.asString(CBBnkAct::BANKLINK).trimmed();
    if (oldCode != code && !oldLink.isEmpty()) {
      data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::BANKLINK);
      trans.open();
      if (trans.seek(oldLink)) return AccountRefusal::kBankCodeHasTransactions;
    }
  }
  if (account.isDefault && otherDefaultAccount(conn, account.coyCode, number))
    return AccountRefusal::kDefaultTaken;

  auto row = adding ? data::appendRow(accounts) : data::editRow(accounts);
  // Balances start at zero on a new row only; an edit leaves them alone, since postings and the
  // opening balance have moved them.
  if (adding) {
    row.set(CBBnkAct::ACCTNO, number);
    row.set(CBBnkAct::BUSCODE, QString());
    row.set(CBBnkAct::COYCODE, common::coyText(account.coyCode));
    for (const data::Field& f :
         {CBBnkAct::OPENBAL, CBBnkAct::INITBAL, CBBnkAct::CURRBAL, CBBnkAct::RUNBAL})
      row.set(f, 0.0);
  }
  row.set(CBBnkAct::BANKCODE, code);
  row.set(CBBnkAct::DESC, account.description);
  row.set(CBBnkAct::LASTREFNO, qlonglong(account.lastRefNo));
  row.set(CBBnkAct::BANKLINK, link);
  row.set(CBBnkAct::DEFAULT, account.isDefault ? 1 : 0);
  row.set(CBBnkAct::BRALLOC, 0);
  row.set(CBBnkAct::BRANCH, QStringLiteral("0"));
  row.set(CBBnkAct::LINKCODE, bankAccountLinkCode(account.coyCode));
  row.set(CBBnkAct::LASTCHQ, qlonglong(account.lastChq));
  row.set(CBBnkAct::ALLOWOD, account.allowOd ? 1 : 0);
  // Switching the overdraft off also clears the amount, so an old facility does not linger on the
  // row.
  row.set(CBBnkAct::ODAMOUNT, account.allowOd ? common::roundCents(account.odAmount) : 0.0);
  row.post();
  txn.commit();
  return AccountRefusal::kNone;
}

AccountRefusal deleteBankAccount(data::Connection& conn, const QString& acctNo) {
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::ACCTNO);
  accounts.open();
  if (!seekTrimmed(accounts, acctNo)) return AccountRefusal::kNotFound;
  const QString link = accounts.asString(CBBnkAct::BANKLINK).trimmed();
  // With an empty link there is no key to search transactions by, so the account is removed
  // without that check.
  if (!link.isEmpty()) {
    data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::BANKLINK);
    trans.open();
    if (trans.seek(link)) return AccountRefusal::kInUse;
  }
  accounts.remove();
  txn.commit();
  return AccountRefusal::kNone;
}

double openingBalance(double statement, double deposits, double cheques) {
  // Each part is rounded before the sum and the sum once more, so binary residue does not reach
  // the books: 1000.00 + 250.50 - 100.25 gives 1150.25.
  return common::roundCents(common::roundCents(statement) + common::roundCents(deposits) -
                            common::roundCents(cheques));
}

namespace {

// Seeks the account of `v` and checks it; the table stands on it when kNone or a question.
OpeningRefusal checkOpening(data::Table& accounts, const OpeningBalanceValues& v,
                            bool overdraftConsent) {
  const QString bank = v.bankCode.trimmed();
  const QString number = v.acctNo.trimmed();
  if (bank.isEmpty() || number.isEmpty() || !accounts.seek(bankLink(v.coyCode, bank, number)))
    return OpeningRefusal::kNotFound;
  // Zero is the mark for "not entered yet", so an account opened with a balance of 0 can be given
  // an opening balance again.
  if (common::roundCents(accounts.asFloat(CBBnkAct::INITBAL)) != 0.0)
    return OpeningRefusal::kAlreadyEntered;
  if (!v.startDate.isValid()) return OpeningRefusal::kNoDate;
  const bool allowOd = accounts.asInteger(CBBnkAct::ALLOWOD) == 1;
  // Consent skips this test alone; the checks above still refuse. With a facility of 500, a
  // balance of -500.00 passes and -500.01 asks.
  if (!overdraftConsent && beyondFacility(v.balance, allowOd, accounts.asFloat(CBBnkAct::ODAMOUNT)))
    return allowOd ? OpeningRefusal::kBeyondFacility : OpeningRefusal::kOverdraftNotPermitted;
  return OpeningRefusal::kNone;
}

}  // namespace

OpeningRefusal checkOpeningBalance(data::Connection& conn, const OpeningBalanceValues& values) {
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  // Consent is passed as false so that the overdraft questions come back to the caller.
  return checkOpening(accounts, values, false);
}

OpeningRefusal storeOpeningBalance(data::Connection& conn, const OpeningBalanceValues& values,
                                   bool overdraftConsent) {
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  // The check runs again inside the transaction, since the account may have changed while the user
  // was answering. It also leaves the table on the row edited below.
  const OpeningRefusal r = checkOpening(accounts, values, overdraftConsent);
  if (r != OpeningRefusal::kNone) return r;
  const double balance = common::roundCents(values.balance);
  auto row = data::editRow(accounts);
  row.set(CBBnkAct::OPENBAL, balance);
  row.set(CBBnkAct::INITBAL, balance);
  row.set(CBBnkAct::CURRBAL, balance);
  row.set(CBBnkAct::STARTDATE, values.startDate);
  row.set(CBBnkAct::REC_DATE, values.startDate);
  row.set(CBBnkAct::RECOK, 1);
  row.post();
  txn.commit();
  return OpeningRefusal::kNone;
}

}  // namespace cashbook
