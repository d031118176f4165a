#include "cashbook/CBBnkTr_account.h"

#include <gtest/gtest.h>

namespace cashbook {
namespace {

// An account number typed whole, bank code first, printed as "12-12-3140-0123456-00".
TEST(BankAccountText, TheBankCodeIsPrintedOnce) {
  const struct {
    const char* bank;
    const char* acct;
    const char* printed;
  } cases[] = {
      {"12", "12-3140-0123456-00", "12-3140-0123456-00"},
      {"12", "12 3140 0123456 00", "12 3140 0123456 00"},
      {"12", "3140-0123456-00", "12-3140-0123456-00"},
      {" 020304 ", "2222222-00 ", "020304-2222222-00"},
      // A number that merely begins with the code's digits is not the code.
      {"12", "1234567-00", "12-1234567-00"},
      {"12", "12", "12-12"},
      {"", "3140-0123456-00", "3140-0123456-00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.acct);
    EXPECT_EQ(bankAccountText(QString::fromLatin1(c.bank), QString::fromLatin1(c.acct)),
              QLatin1String(c.printed));
  }
}

}  // namespace
}  // namespace cashbook
