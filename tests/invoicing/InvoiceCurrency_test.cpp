/*
 * Tests setting and reading an invoice's foreign currency against rows in a test data folder. Each
 * case puts KAURI's row back to USD at 0.61, calls setInvoiceCurrency, then compares the refusal,
 * the stored fields and what readInvoiceCurrency returns. A second client's invoice with the same
 * number is checked after each case, to show that only the addressed row changes.
 */
#include "invoicing/InvoiceCurrency.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "support/rows.h"

namespace invoicing {
namespace {

class CurrencyRules : public ::testing::Test {
 protected:
  CurrencyRules() {
    // Both clients own an invoice 4410 in company 2, so a write that matched on number and company
    // alone would also change RIMU's row.
    for (const char* client : {"KAURI", "RIMU"}) {
      const QString c = QString::fromLatin1(client);
      df.addRow("CBInvoice", {{"INVOICENO", "4410"},
                              {"CLICODE", c},
                              {"COYCODE", "2"},
                              {"CLIENTCOY", c + "-2"},
                              {"INVCLICOY", "4410-" + c + "-2"},
                              {"FORCURR", "USD"},
                              {"FCEXRATE", 0.61}});
    }
    conn.connect();
  }
  // Reads the table row itself, not through the code under test. The client must have a row, as
  // the result is dereferenced at once.
  static std::pair<QString, double> stored(const char* client) {
    const auto row = testsupport::findRow("CBInvoice", "CLICODE", client);
    return {row->at("FORCURR").toString().trimmed(), row->at("FCEXRATE").toDouble()};
  }
  // Declared before conn, so the folder exists first and is destroyed last.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(CurrencyRules, RatesAreStoredToFourDecimalsAndNoRateRemovesTheCurrency) {
  struct Case {
    const char* what;
    std::optional<QString> code;
    double rate;
    CurrencyRefusal refusal;
    const char* codeAfter;
    double rateAfter;
  } cases[] = {
      {"a currency and rate", QStringLiteral("CAD"), 1.1375, CurrencyRefusal::kNone, "CAD", 1.1375},
      {"no entry chosen keeps the code", std::nullopt, 85.5, CurrencyRefusal::kNone, "USD", 85.5},
      {"rate 0 removes the currency", QStringLiteral("GBP"), 0, CurrencyRefusal::kNone, "", 0},
      // Stored as 0.0000, it would leave a currency that prints every amount as 0.
      {"a rate that rounds to 0 removes it too", QStringLiteral("GBP"), 0.00004,
       CurrencyRefusal::kNone, "", 0},
      {"the largest rate the field holds", QStringLiteral("IDR"), 9999999.9999,
       CurrencyRefusal::kNone, "IDR", 9999999.9999},
      {"below 0", QStringLiteral("GBP"), -0.45, CurrencyRefusal::kBadRate, "USD", 0.61},
      {"more than the field holds", QStringLiteral("IDR"), 10000000, CurrencyRefusal::kBadRate,
       "USD", 0.61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset a case would start from the last one's outcome: the case with no code
    // would keep CAD instead of USD.
    testsupport::updateRows("CBInvoice", "CLICODE", "KAURI",
                            {{"FORCURR", "USD"}, {"FCEXRATE", 0.61}});
    EXPECT_EQ(setInvoiceCurrency(conn, 2, QStringLiteral("KAURI"), QStringLiteral(" 4410 "), c.code,
                                 c.rate),
              c.refusal);
    const auto [code, rate] = stored("KAURI");
    EXPECT_EQ(code, c.codeAfter);
    EXPECT_DOUBLE_EQ(rate, c.rateAfter);
    const auto read = readInvoiceCurrency(conn, 2, QStringLiteral("KAURI"), QStringLiteral("4410"));
    // A removed currency still reads back as a result, with an empty code; no result means no such
    // invoice, as for company 3 below.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code, c.codeAfter);
    EXPECT_EQ(stored("RIMU"), std::make_pair(QStringLiteral("USD"), 0.61)) << "another client's";
  }
  EXPECT_EQ(setInvoiceCurrency(conn, 2, QStringLiteral("TOTARA"), QStringLiteral("4410"),
                               QStringLiteral("GBP"), 1),
            CurrencyRefusal::kNotFound);
  EXPECT_FALSE(readInvoiceCurrency(conn, 3, QStringLiteral("KAURI"), QStringLiteral("4410")));
}

}  // namespace
}  // namespace invoicing
