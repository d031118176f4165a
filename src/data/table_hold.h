#pragma once
// data::TableHold: a table file held alone while a tool copies the data folder whole, so that no
// save of this program changes it, its memo file or its index meanwhile. The table is opened
// exclusively: the hold fails at once while anyone else has it open, and while it is held every
// other open of this engine fails at once. No index is attached: what is held is the file, and a
// damaged index must not stop the copy that may be all that is left of it. Programs of other
// makers do not see these locks (dbf/table.h).
//
// Beside it, the two other things such a tool needs of the engine: the undo of saves a dead
// program left half done, and the names those saves' journals take in the folder.

#include <filesystem>
#include <memory>
#include <string_view>

namespace dbf {
class Table;
}

namespace data {

class TableHold {
 public:
  // Holds the table file `path` (a .dbf, spelt as it is on disk). Throws Error: isLocked() when
  // another process of this program, or another connection of this one, has the table open; any
  // other status when the engine cannot open it (damaged header or memo file, unsupported version
  // or code page, a file it may not read or write).
  explicit TableHold(const std::filesystem::path& path);
  ~TableHold();
  TableHold(const TableHold&) = delete;
  TableHold& operator=(const TableHold&) = delete;

 private:
  std::unique_ptr<dbf::Table> table_;
};

// Undoes every save a dead program left half done in `folder`, as connecting does. Throws Error
// when one cannot be undone.
void recoverSaves(const std::filesystem::path& folder);

// True for the names the engine's save journals take in a data folder: "~txn-*", "*.fwj" and
// "*.fwj-new". They belong to saves that are running or to a process's next save; none is data.
[[nodiscard]] bool isSaveJournalName(std::string_view name);

}  // namespace data
