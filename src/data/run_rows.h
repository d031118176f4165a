#pragma once
// Rows a report run writes into a shared work table: each run tags its rows with a key of its own
// in the table's `KEYCODE` and removes only the rows under that key, so runs made at the same time
// here or on other workstations never meet. The three steps every such run takes: open the work
// table (a folder another program made may lack it), draw a key no row carries yet, and remove the
// run's rows when its report is done. The caller holds the data::Transaction that makes the writes
// and the removal whole.

#include <QString>
#include <functional>

namespace data {

class Table;

// Opens `table`. A table that will not open throws Error naming it by its table name alone (the
// object a message shows); a lock another user holds is thrown as it came (Error isLocked()).
void openWorkTable(Table& table);

// The first key `draw` gives that no row of `keyed` carries; `keyed` is open on the tag of its key
// field. A key already under use is drawn again, up to `tries` draws in all; empty when every draw
// met rows (the table is then, in practice, held full by runs left behind).
[[nodiscard]] QString unusedRunKey(Table& keyed, const std::function<QString()>& draw,
                                   int tries = 200);

// Removes every row under `key` (held in `keyField`) from `keyed`, open on the tag of that field:
// one seek, then row after row in key order. (Seeking again for each row would walk every row
// already removed under the key, which the tag still holds: a run of thousands of rows took
// seconds.) Throws Error as Table::remove does (a row another user holds: isLocked()).
void removeRunRows(Table& keyed, const QString& keyField, const QString& key);

}  // namespace data
