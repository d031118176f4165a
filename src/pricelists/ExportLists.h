#pragma once
// Other programs' stock exports, read as ListSources (ListSource.h): this system's own inventory
// export (stock/InventoryExport.h), a MYOB stock export, a Balvo stock file and a QuickBooks item
// list saved as comma-separated text. Each has a heading line; none needs a supplier chosen; a
// load refuses a company that has stock items. An update finds an item by the company's `MATCODE`
// (ItemKey::kMatCode), passes over one it neither finds nor adds, and adds new items only with
// "Create new items". Items get no `STOCKCODE` or `SUPPCODE` unless said below.
//
// Own export, as the export writes it: code, bar code, description (quoted, "" inside for "),
// [line,
//   group], supplier, unit, retail, trade and buy price, [distributor price], in stock, on order
//   (the rest up to a comma). The bracketed columns are read only when the run's options say the
//   file has them; no GST; `STOCKCODE` code + "-" + supplier. No stock line or group is made. An
//   update changes the prices, `NOITEMS`, `ITEMSOLD` and (with its column) `RETURNED`, and gives
//   the item the file's line and group only where its own are blank.
// MYOB: nine fields, 1-5, 8 and 9 quoted: code (trimmed), description, a category whose first word
//   names the stock line and group, unit, -, retail price (no GST), -, status ("Active" exactly
//   is active), extras prompt. A load with "Create line and matching group" makes the line
//   ("Stock line-" + name) and group ("Stock group: " + name) and files the item there; an
//   update's new item is filed under the name, nothing made. A prompt not blank gives the new
//   item `HASITEMS` 1 and its prompt row. An update changes `MATPRICE`.
// Balvo: category (first word: line and group, as MYOB, described by the name alone), code (empty:
//   passed over), description (plain or quoted), unit, buy and retail price, -, in stock, on order
//   (read only when a comma follows it). An update changes both prices.
// QuickBooks: 35 fields: 2 "Line:Name" (no colon in it: no line), 3 code, 6 description (plain or
//   quoted; empty: the name), 13 retail and 15 buy price, 35 bar code (after a "~" in the rest of
//   the line, the text after it). A code that is empty or a retail price of 0 is passed over. A
//   new item's line and group (the line name, described by itself) are made; `UNITS` "Ea". A
//   price that is no number is said as "Could not import item number:  " + code + " " +
//   description. An update changes both prices.

namespace pricelists {

class ListSource;

[[nodiscard]] const ListSource& ownExportList();
[[nodiscard]] const ListSource& myobList();
[[nodiscard]] const ListSource& balvoList();
[[nodiscard]] const ListSource& quickBooksList();

}  // namespace pricelists
