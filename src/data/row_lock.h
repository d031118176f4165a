#pragma once
// How an edit of one row takes and writes its row (internal to data::Table and data::Query).
//
// Inside a save the save takes the row: the table's lock first (the save holds the table whole),
// then the row's, each waited for. Outside a save the edit takes them in the same order, through a
// save of its own that lets the table go again once it holds the row, so it never holds a row
// while it waits for a table: a save that holds the table and waits for the row cannot meet it in
// a circle. The post, still holding the row, only tries the table (a save holding it may be waiting
// for the row); when it is busy the post lets the row go, takes the table and then the row again,
// and writes only when the row is as the edit found it: another user's change in between refuses
// the post (Error "changed by another user") rather than being overwritten.
//
// A lock another user holds past the wait is Error::inUse, worded as every held table is.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "dbf/status.h"

namespace dbf {
class LockOrder;
class Table;
}  // namespace dbf

namespace data {

class Connection;

// The lock order of saves (transaction.cpp), for the saves of one row here.
const dbf::LockOrder& saveLockOrder();

class RowLock {
 public:
  // Takes record `recno` of `table` for an edit (see above) and gives its bytes as they are under
  // the lock. Throws Error naming `name`: held past the wait, or the engine's refusal.
  static std::string take(Connection& conn, dbf::Table& table, uint32_t recno, const QString& name);
  // Writes the edited row through `write` (the engine's update of record `recno`, which lets the
  // row's lock go). Inside a save it is written at once. Outside one it is written in a save of
  // its own: at once when the table is free; else the row (still held by the edit) is let go,
  // taken again after the table, and written when its bytes are still `from`; else Error "changed
  // by another user", nothing written, the row held again.
  static void post(Connection& conn, dbf::Table& table, uint32_t recno, const std::string& from,
                   const QString& name, const std::function<dbf::Status()>& write);
};

}  // namespace data
