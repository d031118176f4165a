#pragma once
// The book publishers' lists, offered in book mode: Scholara Distributors, Pellam, Dunmore, Quenby
// and Orrin. Each is a ListSource (ListSource.h). A title's code is its ISBN, used as `MATCODE`
// and `BARCODE` (an update's new titles have it in capitals); every title gets the supplier chosen
// in the window, `UNITS` "EA", no stock line or group, and `MATCOST`, `MATBUY` and `NOITEMS` 0
// unless its list says otherwise. A field "plain or quoted" is read as CommaFields::plainOrQuoted.
//
// Scholara ("SCL"), 12 heading lines, comma-separated: 1 ISBN, 2 title (plain or quoted), 3 and 4
//   not read, 5 status ("In Stock" exactly gives `OPENSTK` and `MATACTIVE` 1, anything else 0 and
//   0), 6 price (`MATPRICE`, up to the next comma; empty refuses the line).
// Pellam ("PJ"), fixed width from column 1: 1-20 ISBN (trimmed), 21-60 title, 61-100 `AUTHOR`,
//   101-120 `SRCHNAME`, 161-167 status (trimmed: "A", "D", "V" or "Y" make the title inactive),
//   168 to the end the price (empty refuses the line); `PUBLISHER` "Pellam".
// Dunmore ("DQ"), comma-separated, texts quoted: 1 ISBN, 2 `AUTHOR`, 3 title, 4 `PUBLISHER`, 5 to
//   8 not read, 9 an edition put after the title and a blank, 10 price (up to the next comma;
//   empty is 0).
// Quenby ("QB"), a heading line: 1 ISBN, 2 title (plain or quoted), 3 price (the rest; empty
//   refuses the line).
// Orrin ("RN"), a heading line: 1 not read, 2 ISBN (blank: the line is passed over), 3 title and 4
//   `AUTHOR` (plain or quoted), 5 `PUBLISHER`, 6 `MATBUY`, 7 `MATPRICE` (up to the next comma);
//   either price empty refuses the line.
//
// Dunmore, Quenby and Orrin titles are in stock and active (`OPENSTK`, `MATACTIVE` 1). An update
// changes `MATPRICE` (Orrin also `MATBUY`). A title an update neither finds nor adds is passed
// over by Scholara, Pellam and Orrin, and stops Dunmore's and Quenby's. A list with no title line
// is a failure for Scholara, Pellam and Dunmore, and a run that changed nothing for the others.

namespace pricelists {

class ListSource;

[[nodiscard]] const ListSource& scholaraList();
[[nodiscard]] const ListSource& pellamList();
[[nodiscard]] const ListSource& dunmoreList();
[[nodiscard]] const ListSource& quenbyList();
[[nodiscard]] const ListSource& orrinList();

}  // namespace pricelists
