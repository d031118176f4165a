/*
 * Checks how keys are built from an invoice number, client or job and company, and which typed
 * texts count as an invoice number.
 */
#include "invoicing/InvoiceKeys.h"

#include <gtest/gtest.h>

namespace invoicing {
namespace {

TEST(InvoiceKeys, KeysTrimTheirPartsAndEndWithThePlainCompanyNumber) {
  EXPECT_EQ(invoiceLinkKey(u" 4410 ", u"KAURI  ", 2), "4410-KAURI-2");
  EXPECT_EQ(invoiceLinkKey(u"4410", u"KAURI", 12), "4410-KAURI-12");
  EXPECT_EQ(jobInvoiceKey(u"KOWHAI-42 ", 2), "KOWHAI-42-2");
  EXPECT_EQ(invoiceContactKey(u"4410", u" KAURI"), "4410-KAURI");
}

// The text is taken whole or refused: 12.5 is not cut to 12, and 1,000 is not read as 1000.
TEST(InvoiceKeys, AnInvoiceNumberIsAWholeNumberAboveNought) {
  const struct {
    const char16_t* text;
    std::optional<qint64> number;
  } cases[] = {
      {u"4410", 4410},          {u" 4410 ", 4410},       {u"", std::nullopt},
      {u"0", std::nullopt},     {u"-5", std::nullopt},   {u"44A", std::nullopt},
      {u"1,000", std::nullopt}, {u"12.5", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(invoiceNumber(c.text), c.number) << QString::fromUtf16(c.text).toStdString();
}

}  // namespace
}  // namespace invoicing
