#pragma once
// A bank account as documents print it: "12-3140-0123456-00". Users often type the account
// number whole, bank code first, into `ACCTNO`; the bank code is then not put before it again.

#include <QString>

namespace cashbook {

// `bankCode` "-" `acctNo`, or `acctNo` alone when it already begins with `bankCode` and a "-"
// or blank (blanks around either are dropped).
[[nodiscard]] QString bankAccountText(const QString& bankCode, const QString& acctNo);

}  // namespace cashbook
