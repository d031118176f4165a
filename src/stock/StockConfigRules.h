#pragma once
// The rules that write a company's stock configuration (`StkCntrl`, one row per company) and its
// customer numbers at its suppliers (`StkCust`), each checked and written in one
// data::Transaction. A refusal is returned with nothing written; a table fault throws
// data::Error. Rules show no messages.
//
// `STKKEYCOY` is `STKKEY`, "-", the company number; a customer number copies the configuration's
// `STKKEY` and `STKKEYCOY` when it is saved. Customer numbers are the company's own: a rule
// never reads or writes another company's rows.

#include <QString>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace stock {

enum class ConfigRefusal {
  kNone,
  kNoKey,       // the unique code is empty
  kNoSupplier,  // a customer number without a supplier code
  kNotFound,    // the customer number is no longer on file as shown
};

// The configuration as the window edits it; every save writes all of these.
struct StockConfigValues {
  QString key;  // `STKKEY`
  QString description;
  QString lastBarCode;
  std::optional<double> lastStockOrder;  // none: left unset
  double lastSlipNo = 0;
  bool bookList = false;  // book mode
};

// Writes the company's configuration: its first row, or a new one when it has none.
[[nodiscard]] ConfigRefusal saveStockConfig(data::Connection& conn, int coyCode,
                                            const StockConfigValues& config);

// Removes the company's customer numbers and then its configuration, as one save.
void deleteStockConfig(data::Connection& conn, int coyCode);

struct CustomerNumber {
  QString suppCode;  // need not be a supplier on file
  QString number;
};

// Adds (`recno` 0) or rewrites the company's customer number at record `recno`.
[[nodiscard]] ConfigRefusal saveCustomerNumber(data::Connection& conn, int coyCode, uint32_t recno,
                                               const CustomerNumber& value);

// Deletes the company's customer number at record `recno`; false when it was not there.
bool deleteCustomerNumber(data::Connection& conn, int coyCode, uint32_t recno);

}  // namespace stock
