#pragma once
// The electronics retailer's two lists, each a ListSource (ListSource.h).
//
// Main list ("Voltaros"): a heading line, then one product a line, each field the text up to the
// next comma (a field without a comma after it reads empty):
//   1 product code, 2 not read, 3 description, 4 recommended retail price, 5 first price after a
//   "$" (a price with a thousands separator comes in double quotes; its commas are dropped),
//   6 first break (whole), 7 second price, 8 second break, 9 third price; empty numbers are 0.
// Prices are multiplied by the run's multiplier; GST, when asked for, goes on the retail price
// only, before the multiplier. Each line gives an item (`SUPPCODE` "VOLTAROS", `UNITS` "EA",
// `MATPRICE` the retail price, `MATBUY` and `MATCOST` 0) and its company's `VOLTAROSPL` row
// (`RRP`, `PRICE1`..`PRICE3`, `BREAK1`, `BREAK2`). An empty product code ends the list; a first
// price of "0.00" passes the line over, writing neither.
//   Load: refused while the company has price-break rows (another company's do not count); the
//   supplier record "VOLTAROS" is made when the company lacks it. Rows keep the code as read.
//   Update: refused while the company has none. Items are found by `MATCODECOY` and rows by
//   `PRODCODE`, both blind to case; a found item is taken over by the retailer (`SUPPCODE`,
//   `STOCKCODE` code + "-VR", `MATPRICE`); a product with neither is added with "Create new
//   items", in capitals, else passed over.
// Zilcore list: three heading lines, then 1 product code, 2 not read, 3 description, 4 retail price
//   (after the first "$", up to the next comma), 5 buy price (after the next "$"), 6 not read, 7
//   bar code (the rest). No multiplier, no price breaks; GST on both prices. A line lacking either
//   "$" is passed over; an empty code ends a load and is passed over by an update. A load makes the
//   supplier record as the main list does. An update changes both prices and fills `SUPPCODE`,
//   `BARCODE` and `STOCKCODE` only where the item has none.
// Both runs are one save with the items: all of the list, or nothing.

#include <QString>

namespace data {
class Connection;
}

namespace pricelists {

class ListSource;

[[nodiscard]] const ListSource& voltarosList();
[[nodiscard]] const ListSource& zilcoreList();

// The retailer's supplier code, on its items and its `CBSupp` row.
inline const QString kVoltarosSupplier = QStringLiteral("VOLTAROS");

// True when company `coyCode` has a `VOLTAROSPL` row (false without the table). Throws
// data::Error.
[[nodiscard]] bool hasPriceBreakRows(data::Connection& conn, int coyCode);

}  // namespace pricelists
