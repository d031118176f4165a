/*
 * Joins a bank code and an account number into one text without repeating a code the number
 * already begins with.
 */
#include "cashbook/CBBnkTr_account.h"

namespace cashbook {

QString bankAccountText(const QString& bankCode, const QString& acctNo) {
  const QString bank = bankCode.trimmed();
  const QString acct = acctNo.trimmed();
  if (bank.isEmpty()) return acct;
  // A separator must follow the code: 12 with 12-345 stays 12-345, but 12 with 1234 becomes
  // 12-1234.
  if (acct.startsWith(bank) && acct.size() > bank.size() &&
      (acct[bank.size()] == u'-' || acct[bank.size()] == u' '))
    return acct;
  return bank + u'-' + acct;
}

}  // namespace cashbook
