#pragma once
// data::TableHold: a table file held alone while a tool copies the data folder whole, so that no
// save of this program changes it, its memo file or its index meanwhile. The table is opened
// exclusively: the hold fails at once while anyone else has it open, and while it is held every
// other open of this engine fails at once. No index is attached: what is held is the file, and a
// damaged index must not stop the copy that may be all that is left of it. Programs of other
// makers do not see these locks (dbf/table.h).
//
// Held so, a table's files can also be replaced whole: its index built anew, or the table packed,
// each written beside it and renamed into place (dbf/table_replace.h), so a failure or the death of
// the program leaves the table as it was or as it is meant to end.
//
// Beside it, the two other things such a tool needs of the engine: the undo of saves a dead
// program left half done (which also finishes a pack it left), and the names those saves'
// journals take in the folder.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

  // Builds the table's index anew beside it and puts it in place of its CDX: a tag over each of
  // `tags` (field names) in that order, then the tags another program keeps in the CDX, rebuilt as
  // they are. Throws Error (with nothing changed) naming the table: a tag of the CDX the engine
  // cannot build, a name that is no field, a file that cannot be read or written.
  void rebuildIndex(const std::vector<std::string>& tags);
  // Removes the deleted rows for good: table, memo file and every tag of its index written beside
  // it and swapped in. The hold ends with it, whatever the outcome: the files it held are replaced.
  // Throws Error naming the table: an index it cannot open or keep current, a file that cannot be
  // read or written. A failure leaves the table as it was, or packed once the folder is next
  // opened.
  void pack();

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
