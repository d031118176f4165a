#pragma once
// data::Transaction: a save that touches several rows or tables happens whole or not at all. A
// posting rule begins one before its first write and calls commit() after its last; leaving the
// scope any other way (an exception, an early return) rolls every write back: records, memos and
// indexes of every table of the data folder, and the counts and caches of this process's open
// tables. Rows a rolled-back save appended are gone, so a data::Table standing on one must move
// (refresh() or first()) before it reads.
//
// While it is open, the locks its writes took (records, the header of each table it appended to,
// memo and index files) are held to its end, so no other program's writer interleaves; their
// readers may see its records before the commit (dbf/journal.h says what exactly), and their index
// reads wait for it. Keep a save short: no message box, no waiting on the user inside it.
//
// Locks. A save holds each table it writes whole, from its first write (or the record it edits)
// to its end. Saves take tables in one order, the lock order listed in src/data/README.md; a save
// that writes several tables names them when it begins, and takes them all then, in that order:
//
//   data::Transaction txn(conn, {CBChhdr::kTable, CBChqDet::kTable, CBBnkAct::kTable});
//
// So two saves never wait on each other in a circle. Inside a save, a lock another user holds
// (a table, a row, an index being read) is waited for, up to lockWait(); then, or at once when
// this process holds it through another window, the save fails with Error isLocked() ("<table>
// is in use by another user. Try again."). A lock asked for out of the order (a table not named
// that ranks before one the save holds) is not waited for: it is tried once, and a debug build
// asserts, as the save should have named the table. Another program sharing the folder does not
// follow the order: against it the wait limit is the only guard.
//
// Nesting: a Transaction begun while another is open in this process joins it. Its commit() does
// nothing; its rollback() or destruction without commit marks the outer one failed, and the outer
// commit() then rolls back and throws. So one rule may call another that opens its own.
//
// A long run whose rows stand on their own may call commitAndContinue() every few hundred rows:
// each batch is then whole or absent, and locks and journal stay small. A price-list load or update
// is one save all the same: a list is stored whole or not at all.
//
// One GUI thread: one outermost Transaction at a time. The connection must outlive it.

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/field.h"

namespace dbf {
class Journal;
}

namespace data {

class Connection;

class Transaction {
 public:
  // Begins (or joins) the save on `connection`'s data folder, first undoing any save a program
  // that died left there, then takes the tables `writes` names in the lock order (a table the
  // folder lacks is passed over). Throws Error: not connected, the journal cannot be made, a save
  // on another folder is open, a named table cannot be written (its reason), or isLocked() when
  // another user holds one past the wait; nothing is written then.
  explicit Transaction(Connection& connection, std::initializer_list<TableName> writes = {});
  // Rolls back unless committed; an error of the undo is lost here (the journal stays in the
  // folder and the next connection finishes the undo). Call rollback() to see it.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Makes the save durable and ends it. Throws Error, after rolling everything back, when a joined
  // transaction failed or the files cannot be synced. REQUIRES: isActive().
  void commit();
  // Commits what was written so far and goes on in a new save (outermost only; a joined one
  // throws Error, as its caller's save is not its to cut).
  void commitAndContinue();
  // Puts back every byte the save changed and ends it. Throws Error when the undo failed.
  void rollback();

  [[nodiscard]] bool isActive() const { return active_; }
  // True when this one joined an outer save rather than beginning it.
  [[nodiscard]] bool isJoined() const { return outer_ != nullptr; }

  // How long a save waits for a lock another user holds before it fails (10 seconds unless set);
  // saves begun afterwards wait that long.
  static std::chrono::milliseconds lockWait();
  static void setLockWait(std::chrono::milliseconds wait);

 private:
  // Takes the named tables in the lock order; throws as the constructor says.
  void holdTables();

  Connection* connection_;
  std::vector<std::string> writes_;        // in the lock order
  std::unique_ptr<dbf::Journal> journal_;  // null when joined
  Transaction* outer_ = nullptr;
  bool active_ = true;
  bool failed_ = false;  // a joined transaction rolled back
};

}  // namespace data
