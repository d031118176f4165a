#pragma once
// The rules that write the stock item master (`Materials`): adding, changing and deleting one
// item of a company, each checked and written in one data::Transaction, so it is whole or absent.
// A refusal is returned with nothing written; a table fault (a record another user holds, a value
// a field refuses, a damaged file) throws data::Error. Rules show no messages. The keys they keep
// are those of StockKeys.h.
//
// An item already stored is named by its record number and the code the window shows, so a row
// another user deleted, or a folder packed since the list was read, is found missing rather than
// taken for another item.

#include <QDate>
#include <QString>
#include <cstdint>

namespace data {
class Connection;
}

namespace stock {

// An item as the stock management window edits it; every save writes all of these.
struct StockItemValues {
  QString code;  // adding: the typed code (StockKeys (1)); changing: the item's code as shown
  QString barCode;
  QString busCode;  // the supplier's own code of the item
  QString description;
  QString line;   // `STKLINE`
  QString group;  // `STKGROUP`
  QString suppCode;
  double trade = 0;        // `MATCOST`
  double retail = 0;       // `MATPRICE`
  double buy = 0;          // `MATBUY`
  double onOrder = 0;      // `ITEMSTOCK`
  double distributor = 0;  // `RETURNED`
  QString units;
  QString srchName;      // the alternate search code
  bool package = false;  // adding: marked a package (`SUBGROUP` "PACKAGE")
  // Book or clothing mode: `AUTHOR`, `PUBLISHER` and `EDITION` are written (author, publisher,
  // edition; or size, brand name, colour). Otherwise they are left as stored.
  bool modeFields = false;
  QString author;
  QString publisher;
  QString edition;
};

enum class StockRefusal {
  kNone,
  kShortCode,   // adding a code of fewer than four characters
  kNoCode,      // the code is empty
  kDuplicate,   // adding a code the company has (as `MATCODE` or as `MATCODECOY`)
  kNotFound,    // the item is no longer on file as shown
  kIsPackage,   // deleting an item marked as a package (`SUBGROUP` "PACKAGE")
  kHasDetails,  // deleting an item with rows of its own (`HASITEMS` not 0)
  kInUse,       // deleting an item an invoice line, a sale line or the job-costing ledger names
};

// The minimum length of a new stock code.
inline constexpr int kMinCodeLength = 4;

struct AddedItem {
  StockRefusal refusal = StockRefusal::kNone;
  uint32_t recno = 0;  // the new row's record number when added
};

// Adds `item` to company `coyCode` with `inStock` on hand: `MATCODE` and `MATCODECOY` as StockKeys
// gives them, `STOCKCODE` code "-" supplier, `LINENO` 4, `AUTOLOAD` 0, `MATACTIVE` 1 and
// `REPLACE` (the sale settings' expiry) `today` less 30 days.
[[nodiscard]] AddedItem addStockItem(data::Connection& conn, int coyCode,
                                     const StockItemValues& item, double inStock,
                                     const QDate& today);

// Changes the item at record `recno`, whose `MATCODE` must still be `item.code`. `newStock`, when
// not 0, is added to `NOITEMS` as stored at the save, so that a sale invoiced while the user was
// editing is kept. `STOCKCODE` is rewritten only when the supplier changed, and `LINENO` is kept:
// the price-list update finds its items by its own `STOCKCODE` and category.
[[nodiscard]] StockRefusal changeStockItem(data::Connection& conn, int coyCode, uint32_t recno,
                                           const StockItemValues& item, double newStock,
                                           bool discontinued);

// Deletes the item at record `recno` whose `MATCODE` must be `matCode`, with its company's
// price-break rows (`voltarospl`, the code compared blind to case), whoever supplies it. Refused
// for a package, an item with details, and an item whose code an invoice line
// (`InvDetail.STOCKNO`), a sale line of the companion program (`SalesDet`) or the job-costing
// ledger (`Matledg`) of the company holds; the last two only when their files are in the data
// folder.
[[nodiscard]] StockRefusal deleteStockItem(data::Connection& conn, int coyCode, uint32_t recno,
                                           const QString& matCode);

// True when an item of company `coyCode` has bar code `barCode` (exactly).
[[nodiscard]] bool barCodeInUse(data::Connection& conn, int coyCode, const QString& barCode);

// The stock on hand of a company: over its items with a buy price and a count above 0, the units
// and their value at buy price (`NOITEMS` x `MATBUY`).
struct StockValue {
  double items = 0;
  double value = 0;
};
[[nodiscard]] StockValue readStockValue(data::Connection& conn, int coyCode);

}  // namespace stock
