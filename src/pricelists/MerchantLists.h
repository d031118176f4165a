#pragma once
// The trade and hardware merchants' lists: Praxton's fixed-width records, Haldens' comma-separated
// lines in two layouts (with stock lines and groups, and without), and the eleven comma-separated
// fields that Korimart, Velders and Gardwell share. Each is a ListSource (ListSource.h); the run
// does the rest.
//
// Praxton, byte columns from 1, nothing trimmed (a record shorter than a field's end gives the
// field what there is of it):
//   1-8 item code (`MATCODE`, `BARCODE`), 9-68 description, 69-72 stock group, 73-82 retail price,
//   83-87 unit, 88-98 buy price, 99-109 trade price, 110-149 not read, 150 to the end the stock
//   line code (`STKLINE` = code + "-PX"). An update changes retail, buy and trade prices.
// Haldens with lines and groups, seven plain fields: code, description, unit, stock line (`STKLINE`
//   = line + "-HG"), stock group, buy price, retail price (the rest). A load makes the line and
//   group ("Create Lines and groups") or stores neither ("Ignore lines and groups"). An update
//   reads this layout only and changes buy and retail prices.
// Haldens without, five plain fields: code, description, unit, buy price, retail price (the rest).
// Korimart: fields 3 code, 4 description, 5 unit, 8 trade price, 10 retail price, 11 buy price (the
//   rest); the others are not read. A load "By Stock Line and Group" puts every item in the line
//   and group chosen in the window (neither is made); an update changes the three prices.
// Items of an update's new lines have no line or group but those the layout carries.

namespace pricelists {

class ListSource;

[[nodiscard]] const ListSource& praxtonList();
[[nodiscard]] const ListSource& haldensList();       // with lines and groups
[[nodiscard]] const ListSource& haldensPlainList();  // without
[[nodiscard]] const ListSource& korimartList();

}  // namespace pricelists
