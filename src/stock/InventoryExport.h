#pragma once
// The inventory export: the active stock items of a company as comma-separated text in
// `TQInventory.csv`, which the price-list loader of another installation reads back, or in a short
// form for a web site.
//
// The file:
//  (1) Windows-1252 text (a character it cannot hold becomes "?"); every line, the last included,
//      ends with CR LF; nothing follows the last item.
//  (2) First the header of the choice (inventoryHeader), exactly as the loader knows it, blanks
//      after commas included.
//  (3) Then one line per item of the company whose `MATACTIVE` is not 0 (and, for one stock line,
//      whose `STKLINE` is that line's code), in stored order. Full form: `MATCODE`, `BARCODE`,
//      `MATDESC`, [`STKLINE`, `STKGROUP`], `SUPPCODE`, `UNITS`, `MATPRICE`, `MATCOST`, `MATBUY`,
//      [`RETURNED`], `NOITEMS`, `ITEMSOLD`. Website form: `MATCODE`, `MATDESC`, `UNITS`,
//      `MATPRICE`, `NOITEMS`.
//  (4) Fields joined by "," with no blanks. The description is always in double quotes with each
//      inner double quote doubled, so it stays one field; no other field is quoted or escaped.
//      Numbers in the shortest general form ("45.9", "38", "0", "-2.5").
//  (5) The file is written under a temporary name beside it and renamed over the old one at the
//      end: an export that fails leaves the earlier file as it was and no half-written one. An
//      export that finds no item writes nothing.

#include <QString>
#include <QStringView>
#include <functional>

namespace data {
class Connection;
}

namespace stock {

inline constexpr QStringView kInventoryFileName = u"TQInventory.csv";

struct InventoryChoice {
  bool linesAndGroups = false;    // "Include lines and groups"
  bool distributorPrice = false;  // "Include distributor price"
  bool website = false;           // "Export for website": neither of the two above
  bool oneLine = false;           // "Selected stock line": only the items of line `lineCode`
  QString lineCode = {};
};

// The header line of `choice` (2), without its line end.
[[nodiscard]] QString inventoryHeader(const InventoryChoice& choice);

struct InventoryResult {
  enum class Outcome { kWritten, kNoItems, kFailed };
  Outcome outcome = Outcome::kFailed;
  int items = 0;  // item lines written
  QString why;    // kFailed: what the file system said
};

// Called as the export goes: `done` of `total` items written.
using InventoryProgress = std::function<void(int done, int total)>;

// Writes the items of company `coyCode` chosen by `choice` to the file `path` (1)-(5). A file that
// cannot be made, written or put in place is kFailed with `why`; a table fault throws
// data::Error. In every case but kWritten an earlier file at `path` stays as it was.
[[nodiscard]] InventoryResult exportInventory(data::Connection& conn, int coyCode,
                                              const InventoryChoice& choice, const QString& path,
                                              const InventoryProgress& progress = {});

}  // namespace stock
