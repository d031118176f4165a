#pragma once
// What the stock take writes: the work table `StkTake` (one row per item being counted, shared by
// every company and by other users) and, at its end, the quantities in stock of `Materials`.
//
//  (1) A company has at most one stock take: a selection is refused while the company has rows.
//  (2) A selection stores every chosen item or none; a row copies the item's code, company, link
//      code, bar code, description, quantity in stock and author, with 0 counted.
//  (3) A count is stored as typed, 0 included.
//  (4) The company's rows are removed only with `StkTake` held alone (opened exclusively), so no
//      one counting in another window or program loses a count unseen; another company's rows stay.
//  (5) Updating stock sets every item named by a work row to the row's count (0 for a row never
//      counted) and removes the company's rows, all in one save or not at all. A row whose code
//      no longer names an item of the company is skipped.
//
// Refusals come back as enums with nothing written; table faults throw data::Error after the save
// was rolled back. No messages.

#include <QString>
#include <cstdint>

namespace data {
class Connection;
}

namespace stock {

// --- the selection (1) (2) ---

enum class TakeSelection {
  kAll,     // every item of the company, packages and inactive items included
  kByLine,  // the items of one stock line, packages left out
};

enum class TakeCreation {
  kCreated,
  kRowsExist,  // (1)
  kNoLine,     // kByLine with an empty line code
  kNoItems,    // nothing to select
};

struct TakeCreated {
  TakeCreation outcome = TakeCreation::kCreated;
  int rows = 0;  // rows stored
};

// Copies the chosen items of company `coyCode`, in stored order, into the work table. `lineCode`
// (trimmed) names the line for kByLine. Throws data::Error, with no row stored, when a row cannot
// be written.
[[nodiscard]] TakeCreated createStockTake(data::Connection& conn, int coyCode,
                                          TakeSelection selection, const QString& lineCode);

// --- counting (3) ---

// Stores `count` as the counted quantity of the work row at `recno`, which must still be the row
// of company `coyCode` and code `matCode` the window shows. False when it is gone. Throws
// data::Error when the row cannot be written (another user holds it).
[[nodiscard]] bool saveCount(data::Connection& conn, int coyCode, uint32_t recno,
                             const QString& matCode, double count);

// --- ending the stock take (4) (5) ---

enum class TakeEnd {
  kDone,
  kNoRows,  // the company has no row
  kInUse,   // someone else has the work table open: nothing changed
};

struct TakeEnded {
  TakeEnd outcome = TakeEnd::kDone;
  int rows = 0;          // work rows removed
  int itemsChanged = 0;  // items whose quantity changed (updateStockFromTake)
  int rowsSkipped = 0;   // rows whose code names no item (updateStockFromTake)
};

// REQUIRES for both: `conn` holds no handle on `StkTake` (no open table or query on it, and no
// SQL statement named it since it connected), since its own handle would keep it from opening
// the table alone.

// Removes the company's rows (4).
[[nodiscard]] TakeEnded clearStockTake(data::Connection& conn, int coyCode);

// Writes the counts into `NOITEMS` and removes the company's rows (5). Throws data::Error, with
// every quantity and row as it was, when an item or row cannot be written.
[[nodiscard]] TakeEnded updateStockFromTake(data::Connection& conn, int coyCode);

}  // namespace stock
