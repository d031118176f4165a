#pragma once
// The plumbing, electrical and wholesale lists: Pluvo, Ostrand, Lumex Electrical and Brisko (whose
// layout Fenwood and Ashmere share). Each is a ListSource (ListSource.h); the run does the rest.
//
// Pluvo, eight fields: 1 code (plain), 2 not read (quoted), 3 description, 4 unit (quoted), 5
//   retail and 6 buy price (plain), 7 stock line and 8 stock group (quoted, stored as read). A load
//   with "Create Lines and groups" makes the line and group first; either way the item carries
//   both. An update changes retail and buy prices and makes no line or group.
// Ostrand, thirteen plain fields: 1 code, 2 and 10 the description (joined by a blank), 3 unit,
//   5 bar code, 7 retail price, 13 buy price (the rest); the others are not read. An update
//   changes retail and buy prices.
// Lumex Electrical, after a heading line, six quoted fields: code, description, unit, retail, trade
//   (`MATCOST`) and buy price. An update changes the three prices and stops at the first product
//   not in the stock file.
// Brisko, after a heading line: 1 bar code, 2 code, 3 description, 4 unit (quoted), 5 price (both
//   `MATPRICE` and `MATCOST`), 6 buy price (plain, the rest); new items hold `NOITEMS` 0. An update
//   passes over the products not in the stock file.

namespace pricelists {

class ListSource;

[[nodiscard]] const ListSource& pluvoList();
[[nodiscard]] const ListSource& ostrandList();
[[nodiscard]] const ListSource& lumexList();
[[nodiscard]] const ListSource& briskoList();

}  // namespace pricelists
