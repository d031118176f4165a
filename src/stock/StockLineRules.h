#pragma once
// The rules that write the stock lines (`StkLine`) and their groups (`StckGrp`) of a company, each
// checked and written in one data::Transaction. A refusal is returned with nothing written; a table
// fault throws data::Error. Rules show no messages. The two adding rules may run inside a caller's
// save (a price-list run makes many lines and groups in one): a refusal leaves that save usable.
//
// A line's key `STKCOY` is its code, "-", the company number; a group carries its line's code in
// `CNTRLCODE` and its line's key in `STKCOY`. Groups are found by that key only, so that another
// company's line of the same code never shows, holds or blocks this company's groups.
//
// A row already stored is named by its record number and the code the window shows, so a row
// another user deleted since the list was read is found missing rather than taken for another.

#include <QDate>
#include <QString>
#include <cstdint>

namespace data {
class Connection;
}

namespace stock {

enum class LineRefusal {
  kNone,
  kNoCode,     // the code is empty
  kDuplicate,  // adding a code the company has (blanks trimmed) / a group code the line has
  kNotFound,   // the row (or, adding a group, its line) is no longer on file as shown
  kHasGroups,  // deleting a line that still has groups
  kInUse,      // deleting a group an item of the company names in `STKGROUP`
};

struct AddedRow {
  LineRefusal refusal = LineRefusal::kNone;
  uint32_t recno = 0;  // the new row's record number when added
};

// `STKCOY` of line `code` of company `coyCode`.
[[nodiscard]] QString lineKey(QStringView code, int coyCode);

// Adds line `code` (stored trimmed) with `description` to company `coyCode`.
[[nodiscard]] AddedRow addStockLine(data::Connection& conn, int coyCode, const QString& code,
                                    const QString& description);
// Rewrites the description of the line at `recno`, whose code must still be `code`.
[[nodiscard]] LineRefusal changeStockLine(data::Connection& conn, int coyCode, uint32_t recno,
                                          const QString& code, const QString& description);
// Deletes the line at `recno` (code `code`); refused while a group carries its key.
[[nodiscard]] LineRefusal deleteStockLine(data::Connection& conn, int coyCode, uint32_t recno,
                                          const QString& code);

// A group as the line window edits it; every save writes all of these.
struct GroupValues {
  QString code;  // `STKGRP`; never changed once added
  QString description;
  bool onSale = false;  // `GRPSALE`
  double percent = 0;   // `GRPPERCENT`
  QDate saleStart;
  QDate saleEnd;
  bool salesTax = true;  // `STKSUBGRP` "YES", else "NO"
};

// Adds `group` to the company's line whose key is `lineKey` (which must still be on file).
[[nodiscard]] AddedRow addStockGroup(data::Connection& conn, int coyCode, const QString& lineKey,
                                     const GroupValues& group);
// Rewrites the group at `recno` of line `lineKey`, whose code must still be `group.code`.
[[nodiscard]] LineRefusal changeStockGroup(data::Connection& conn, int coyCode, uint32_t recno,
                                           const QString& lineKey, const GroupValues& group);
// Deletes the group at `recno` of line `lineKey` (code `code`); refused while any item of the
// company, of whatever line, names the code.
[[nodiscard]] LineRefusal deleteStockGroup(data::Connection& conn, int coyCode, uint32_t recno,
                                           const QString& lineKey, const QString& code);

// True when company `coyCode` has a stock line.
[[nodiscard]] bool hasStockLines(data::Connection& conn, int coyCode);

}  // namespace stock
