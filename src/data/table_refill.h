#pragma once
// data::TableRefill: every row of a table another program owns replaced at once, for an export
// into that program's own table. The table is held alone from construction to the end; the new
// rows go into a copy beside it, "<file>.new" (the table's header and fields, its own rows), which
// is synced and renamed over the table. Nothing is emptied in place: until the rename the table
// is as it was, so a failure or the death of the process never leaves it half filled, and no
// deleted rows are left behind for the other program to read.
//
// Only a table of fields alone is refilled so: a memo file or an index beside it would go stale
// under the renamed copy, so such a table is refused before anything is written.
//
// Not inside a save (transaction.h): no journal could undo the rename.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace dbf {
class RecordBuilder;
class Table;
}  // namespace dbf

namespace data {

class TableRefill {
 public:
  // Holds `path` (a .dbf) alone. Throws Error naming the file: another user or window has it open
  // (isLocked()), the engine cannot open it, or it has a memo file or an index (its header says
  // so, or a .cdx/.fpt/.dbt of its name lies beside it).
  explicit TableRefill(const std::filesystem::path& path);
  ~TableRefill();
  TableRefill(const TableRefill&) = delete;
  TableRefill& operator=(const TableRefill&) = delete;

  struct FieldInfo {
    int index = -1;  // -1: the table has no such field
    char type = 0;   // the xBase type letter: C N F I B Y D T L ...
    int width = 0;
    int decimals = 0;
  };
  // The field `name`, looked up case-blind.
  [[nodiscard]] FieldInfo field(QStringView name) const;

  // One new row as it is filled: fields not set stay blank.
  class Row {
   public:
    // Throws Error naming the field when `value` cannot become its type or does not fit it.
    void set(int field, const QVariant& value);

   private:
    friend class TableRefill;
    explicit Row(const dbf::Table& table);
    ~Row();
    const dbf::Table& table_;
    std::unique_ptr<dbf::RecordBuilder> builder_;
  };

  // Replaces the table's rows by `count` new ones, row i filled by `fill(i, row)`; `progress(i)`
  // follows the rows written. Throws Error (a value refused, the disk) after removing the copy:
  // the table is then as it was. The hold ends with it, whatever the outcome.
  void replaceRows(int count, const std::function<void(int, Row&)>& fill,
                   const std::function<void(int)>& progress = {});

 private:
  std::unique_ptr<dbf::Table> table_;
  std::filesystem::path path_;
};

}  // namespace data
