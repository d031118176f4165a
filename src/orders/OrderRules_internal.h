#pragma once
// What the files of the order rules (OrderRules.h) share: the order and line rows opened by record
// number, and an order's lines read before a rule changes them. Not for windows.

#include <QString>
#include <cstdint>
#include <vector>

namespace data {
class Connection;
class Query;
}  // namespace data

namespace orders::internal {

// Opens `q` live on the row `recno` of `table` (empty when there is none).
void openByRecno(data::Query& q, const char* table, uint32_t recno);

// Opens `q` live on the header at `recno`; true when it is an order of company `coyCode`.
[[nodiscard]] bool openHeader(data::Query& q, int coyCode, uint32_t recno);

// One order line as stored before a rule changed it.
struct StoredLine {
  uint32_t recno = 0;
  QString stockNo;
  double units = 0;     // `LINEUNITS`
  double provided = 0;  // `ORDPROV`
  double amount = 0;    // `LINEAMT`
};

// Every line of the order `key` (`ORDNOCOY`), in stored order.
[[nodiscard]] std::vector<StoredLine> orderLines(data::Connection& conn, const QString& key);

}  // namespace orders::internal
