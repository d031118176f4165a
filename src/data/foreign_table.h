#pragma once
// data::ForeignTable: a few named fields of a DBF table that another program keeps, read where it
// lies: read-only, without its memo file or index, so that nothing of the other program's files
// is written, copied or needed beside it. Values as Table gives them (field_value.h): text without
// trailing blanks, numbers as numbers.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace dbf {
class Table;
}

namespace data {

class ForeignTable {
 public:
  // Opens `file` and finds `fields` (any case). Throws Error naming the file when it is not a
  // table or cannot be read, and naming the first field it lacks.
  ForeignTable(const std::filesystem::path& file, const std::vector<QString>& fields);
  ~ForeignTable();
  ForeignTable(const ForeignTable&) = delete;
  ForeignTable& operator=(const ForeignTable&) = delete;

  // Records on file, deleted ones included.
  [[nodiscard]] uint32_t count() const;
  // Reads record `recno` (1 to count()): `values` gets one value per field asked for. False, with
  // `values` untouched, for a deleted record. Throws Error when the record cannot be read.
  bool read(uint32_t recno, std::vector<QVariant>& values);

 private:
  QString name_;
  std::unique_ptr<dbf::Table> table_;
  std::vector<size_t> fields_;
};

}  // namespace data
