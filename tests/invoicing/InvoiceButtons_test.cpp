/*
 * Checks which actions are offered for the invoice shown, by turning the flags that invoiceButtons
 * returns into one comma-separated string and comparing it with the string expected for each
 * invoice.
 */
#include "invoicing/InvoiceButtons.h"

#include <gtest/gtest.h>

namespace invoicing {
namespace {

// Names are added in this fixed order, so each expected string must list them the same way; no
// flag set gives an empty string.
QString allowed(const InvoiceButtons& b) {
  QStringList on;
  if (b.remove) on << "Delete";
  if (b.pay) on << "Pay";
  if (b.clone) on << "Clone";
  if (b.foreignCurrency) on << "Foreign currency";
  if (b.project) on << "Project";
  return on.join(u',');
}

TEST(InvoiceButtons, FollowTheKindAndPaymentsOfTheInvoiceShown) {
  const struct {
    const char* what;
    ShownInvoice shown;
    const char* allowed;
  } cases[] = {
      {"without payments", {}, "Delete,Pay,Foreign currency"},
      {"with payments", {.hasPayments = true}, "Pay,Clone"},
      {"credit coupon", {.coupon = true, .hasPayments = true}, ""},
      {"job invoice", {.jobInvoice = true}, "Delete,Pay,Foreign currency,Project"},
      {"project-ledger invoice with payments",
       {.hasPayments = true, .projectLedger = true},
       "Pay,Clone,Project"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(allowed(invoiceButtons(&c.shown)), QString::fromLatin1(c.allowed));
  }
  EXPECT_EQ(allowed(invoiceButtons(nullptr)), "") << "no invoice shown";
}

}  // namespace
}  // namespace invoicing
