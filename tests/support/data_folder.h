#pragma once
// A fresh copy of the template data folder for one test: FIELDWISE_HOME and FIELDWISE_DATA point
// into a temporary folder for the life of the object (restored afterwards), so a data::Connection
// made meanwhile connects to it. Rows are added through data::Table, as a window would add them.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

using FieldValues = std::vector<std::pair<QString, QVariant>>;

class DataFolder {
 public:
  DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  [[nodiscard]] std::filesystem::path path() const { return folders_.data(); }
  [[nodiscard]] std::filesystem::path home() const { return folders_.home(); }

  // Appends one row to `table`, each value converted to its field's type; fields not named stay
  // blank. Returns the record number. Throws data::Error as the table would.
  uint32_t addRow(const QString& table, const FieldValues& values);
  // Makes a table the template leaves out (the optional modules' tables).
  void createTable(const QString& schemaName);
  // Empty when every tag of `table` holds exactly the keys of its records, in order; else what is
  // wrong, naming the file and tag.
  [[nodiscard]] std::string indexFault(const char* table) const;

 private:
  ScopedProgramFolders folders_;
};

}  // namespace testsupport
