#pragma once
// The foreign currency of an invoice: the code in `FORCURR` and the rate in `FCEXRATE` (one unit
// of the company's money is that many units of the currency), which the foreign-currency layouts
// print with. No rate means no currency: both are cleared together.

#include <QString>
#include <optional>
#include <span>

#include "data/connection.h"

namespace invoicing {

struct Currency {
  const char16_t* caption;  // as the currency dialog lists it
  const char16_t* code;     // as `FORCURR` stores it
};

// The currencies an invoice may carry, in the order the dialog lists them.
[[nodiscard]] std::span<const Currency> currencies();

struct InvoiceCurrency {
  QString code;  // trimmed; empty: none
  double rate = 0;
};

// The currency of the client's invoice `invoiceNo`; none when the client has no such invoice.
[[nodiscard]] std::optional<InvoiceCurrency> readInvoiceCurrency(data::Connection& conn,
                                                                 int coyCode,
                                                                 const QString& cliCode,
                                                                 const QString& invoiceNo);

enum class CurrencyRefusal {
  kNone,
  kNotFound,  // the client has no such invoice (another user deleted it)
  kBadRate,   // below 0, or more than `FCEXRATE` holds
};

// Stores `rate` with the currency `code` on the client's invoice; `code` none keeps the stored
// code. A rate of 0 removes the currency: `FORCURR` empty, `FCEXRATE` 0. A refusal writes nothing.
[[nodiscard]] CurrencyRefusal setInvoiceCurrency(data::Connection& conn, int coyCode,
                                                 const QString& cliCode, const QString& invoiceNo,
                                                 const std::optional<QString>& code, double rate);

}  // namespace invoicing
