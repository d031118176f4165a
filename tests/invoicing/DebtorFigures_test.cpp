/*
 * Checks how a debtor row's amounts become a balance, a paid state and the text shown for it.
 */
#include "invoicing/DebtorFigures.h"

#include <gtest/gtest.h>

namespace invoicing {
namespace {

TEST(DebtorFigures, PaidStateComparesAtCents) {
  // The balance is amount plus debits, less payments, credits, write-offs and refunds: 345 - 300 -
  // 20 - 20 - 5 is 0, so Paid. An all-zero row also balances but counts as nothing paid, not as
  // fully paid.
  const struct {
    DebtorAmounts row;
    const char* text;
    bool hasPayments;
    bool fullyPaid;
  } cases[] = {
      {{.amount = 345}, "To pay:  345.00", false, false},
      {{.amount = 345, .amtPaid = 100}, "To pay:  245.00", true, false},
      {{.amount = 345, .amtPaid = 360}, "Over paid by :  -15.00", true, false},
      {{.amount = 345, .amtPaid = 300, .totCredit = 20, .wrOff = 20, .refund = 5},
       "Paid",
       true,
       true},
      {{.amount = 345, .totDebit = 20, .amtPaid = 345}, "To pay:  20.00", true, false},
      // 40.19 + 20.19 is 60.379999... in binary: settled in two parts is still paid.
      {{.amount = 60.38, .amtPaid = 40.19 + 20.19}, "Paid", true, true},
      {{.amount = 60.38, .amtPaid = 40.19, .totCredit = 20.19}, "Paid", true, true},
      {{}, "Nothing paid", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DebtorFigures f = debtorFigures(c.row);
    EXPECT_EQ(paidStateText(f), QString::fromLatin1(c.text));
    EXPECT_EQ(f.hasPayments, c.hasPayments);
    EXPECT_EQ(f.fullyPaid, c.fullyPaid);
  }
  // No debtor row at all is a state of its own, different from a row of zeros.
  EXPECT_EQ(paidStateText(std::nullopt), "Click 'Edit' and 'Save' to update");
  EXPECT_EQ(paidState(std::nullopt), PaidState::kNoDebtorRow);
}

}  // namespace
}  // namespace invoicing
