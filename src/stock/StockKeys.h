#pragma once
// Keys and switches every stock window shares.
//
//  (1) `MATCODE` of an item added here is the typed code trimmed, its letters a to z in capitals;
//      it never changes afterwards.
//  (2) `MATCODECOY` is that code, "-", the company number ("AB12-1"); it is unique, written once
//      with `MATCODE`, and the item details and package rows find their item by it.
//  (3) `STOCKCODE` is the code, "-", the supplier code as the stock window writes it; the
//      price-list update writes the code with its list's own suffix and finds its items by it.
//  (4) The stock mode of a company: book mode when `BOOKLIST` of its first `StkCntrl` row is 1;
//      else clothing mode when `KNGlobal.dbf` is in the data folder and `CLOTHING` of its first
//      row is 1; else plain. Book mode wins over clothing mode.
//  (5) Codes are found blind to the case of a to z and to trailing blanks: a price-list load keeps
//      its codes as the list spells them ("ab123456"), and a user types them either way.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace data {
class Connection;
struct Field;
}  // namespace data

namespace stock {

// A typed stock code as it is stored (1).
[[nodiscard]] QString storedMatCode(QStringView typed);

// `MATCODECOY` of item `matCode` of company `coyCode` (2); the code is taken as storedMatCode
// takes it.
[[nodiscard]] QString matCodeCoy(QStringView matCode, int coyCode);

// `STOCKCODE` of an item with `matCode` from supplier `suppCode` (3), both trimmed, cut to the
// field's width.
[[nodiscard]] QString stockCode(QStringView matCode, QStringView suppCode);

// The record number of company `coyCode`'s item whose `field` (`MATCODE` or `BARCODE`, found
// through its tag) is `code` trimmed, compared as (5); 0 when there is none. Of several, the one
// spelt `code` in capitals wins, else the first in stored order. Throws data::Error.
[[nodiscard]] uint32_t findItemByCode(data::Connection& conn, int coyCode, const data::Field& field,
                                      const QString& code);

// True when the data folder holds the retailer's price-break table `voltarospl.dbf`: the program
// never makes it, so without it there are no price breaks.
[[nodiscard]] bool hasPriceBreakTable(data::Connection& conn);

// The record number of company `coyCode`'s `VOLTAROSPL` row whose `PRODCODE` is `code`, compared
// as (5) and chosen as findItemByCode chooses; 0 when there is none or no table. Throws
// data::Error.
[[nodiscard]] uint32_t findPriceBreakRow(data::Connection& conn, int coyCode, const QString& code);

enum class StockMode { kPlain, kBook, kClothing };

// The stock mode of company `coyCode` (4), read now: a change in the stock configuration shows at
// the next read. REQUIRES: `conn` is connected. Throws data::Error when a table that is there
// cannot be read.
[[nodiscard]] StockMode readStockMode(data::Connection& conn, int coyCode);

}  // namespace stock
