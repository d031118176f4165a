#pragma once
// The rules of one item's quantity price breaks (`VOLTAROSPL`), as the two break windows write
// them. A row belongs to its company; an item's row is found by its code blind to case
// (stock::findPriceBreakRow), as loads keep codes as the list spells them. Each write is one save
// of that one row; a table fault throws data::Error with nothing written. Rules show no messages.
//
//  (1) `PRICE1` is the price from one unit on; from `BREAK1` units on `PRICE2`, from `BREAK2`
//      units on `PRICE3`. A break of 0 means no further price, and its price is 0.
//  (2) `RRP` is the retail price the row was made with; nothing reads it back.

#include <QString>
#include <optional>

namespace data {
class Connection;
}

namespace pricelists {

struct PriceBreakValues {
  double rrp = 0;
  double price1 = 0;
  int break1 = 0;
  double price2 = 0;
  int break2 = 0;
  double price3 = 0;
};

// The row of item `code` of company `coyCode`; none when it has none or there is no table.
[[nodiscard]] std::optional<PriceBreakValues> readPriceBreaks(data::Connection& conn, int coyCode,
                                                              const QString& code);

// Adds the row of item `code` (stored as given, trimmed). REQUIRES: the table is there.
void addPriceBreaks(data::Connection& conn, int coyCode, const QString& code,
                    const PriceBreakValues& values);

// Sets the prices of item `code`'s row: `PRICE1` only while it is not 0, `PRICE2` while `BREAK1`
// is not 0, `PRICE3` while `BREAK2` is not 0 (the prices the maintenance window shows). False
// when the row is gone.
[[nodiscard]] bool savePriceBreakPrices(data::Connection& conn, int coyCode, const QString& code,
                                        double price1, double price2, double price3);

// Deletes item `code`'s row; false when it is gone.
[[nodiscard]] bool deletePriceBreaks(data::Connection& conn, int coyCode, const QString& code);

}  // namespace pricelists
