#pragma once
// dbf::LockOrder: the one order in which saves (journal.h) take the locks of a data folder's
// tables, so that two saves of this engine never wait on each other in a circle. A table ranks by
// the place of its name in a list; tables not listed come after every listed one, by name. Names
// are file names without extension, compared case-blind.
//
// dbf::SaveLocks: what one save holds, by table rank, and whether a lock it asks for may wait. The
// rule (a lock order): a save may wait for a lock of table T only while it holds nothing of a
// table ranked after T, or when it already holds T whole (its table lock, Table::holdForSave). A
// lock asked for out of that order is tried once instead; since every save that waits, waits only
// "upwards", no circle can close. Programs that do not follow the order (another program sharing
// the folder) are met only by the wait limit of the save.
//
// A save holds a table whole from its table lock to its end; it holds a table for a while when it
// waited for a shared lock of it (an index read) and has not let go of it yet.

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dbf {

struct LockRank {
  static constexpr uint32_t kUnlisted = ~uint32_t{0};
  uint32_t place = kUnlisted;  // in the list
  std::string name;            // lower case; orders only the tables not listed
  friend auto operator<=>(const LockRank&, const LockRank&) = default;
};

class LockOrder {
 public:
  // `tables`: names, first to last.
  explicit LockOrder(const std::vector<std::string>& tables);
  // The rank of the table a file of `stem` belongs to ("CBChhdr" for CBChhdr.cdx).
  LockRank rankOf(std::string_view stem) const;

 private:
  std::unordered_map<std::string, uint32_t> places_;  // by lower-case name
};

class SaveLocks {
 public:
  // Whether a lock of the table ranked `rank` may wait (see above).
  bool mayWait(const LockRank& rank) const;
  // The save now holds the table whole, to its end.
  void holdTable(const LockRank& rank) { tables_.insert(rank); }
  bool holdsTable(const LockRank& rank) const { return tables_.count(rank) != 0; }
  // A shared lock taken after a wait (`key` names it: file and offset), or let go of.
  void sharedTaken(const void* file, uint64_t offset, const LockRank& rank);
  void sharedReleased(const void* file, uint64_t offset);
  // Every shared lock taken through `file` is gone with it.
  void fileGone(const void* file);
  // The highest rank held, for a message; empty when nothing is held.
  std::string highestHeld() const;
  void clear();

 private:
  const LockRank* highest() const;

  std::set<LockRank> tables_;
  std::map<std::pair<const void*, uint64_t>, LockRank> shared_;
  std::map<LockRank, int> sharedCount_;
};

// Called when a save asks for a lock out of order (the message names the file and the table held
// that ranks after it). The default asserts in a debug build and does nothing in a release build,
// where the lock is tried once. Tests install one that fails the test. nullptr: the default.
using LockOrderBreach = std::function<void(const std::string& what)>;
void setLockOrderBreachHandler(LockOrderBreach handler);
void reportLockOrderBreach(const std::string& what);

}  // namespace dbf
