/*
 * Writes one table row by row, ending the program at the first error. The constructor replaces the
 * old files and opens a batch; the caller then sets fields and calls append() for each row, and
 * finish() once after the last. One record builder serves all the rows.
 */
#pragma once
// A table of a benchmark's data folder made anew from its schema: created alone, filled in one
// batch, its tags built by sorting at the end (as a folder of real size is made fast).

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/schema/schema.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"

namespace bench {

class TableLoader {
 public:
  // Keeps the `name` pointer for error messages, so the text must outlive the loader.
  TableLoader(const std::filesystem::path& folder, const char* name) : name_(name) {
    schema_ = data::schema::findTable(name);
    if (!schema_) fail(std::string("no schema ") + name);
    // Old files are found in whatever case they are spelt, so none stays beside the new table.
    for (const char* ext : {".dbf", ".cdx"})
      if (auto p = dbf::findFileCaseBlind(folder, std::string(name) + ext); p.ok())
        std::filesystem::remove(*p);
    auto made = dbf::Table::create(folder / (std::string(name) + ".dbf"), data::dbfFields(*schema_),
                                   {.exclusive = true});
    check(made.status());
    table_ = std::move(*made);
    check(table_->beginBatch());
    row_.emplace(*table_);
  }
  void set(const char* field, const std::string& text) {
    check(row_->set(field, dbf::Value(text)));
  }
  void set(const char* field, const char* text) { set(field, std::string(text)); }
  void set(const char* field, const dbf::Value& v) { check(row_->set(field, v)); }
  void put(const char* field, const dbf::Value& v) { check(row_->set(field, v)); }
  // Clearing the builder keeps a field left unset in the next row from taking this row's value.
  void append() {
    check(table_->append(*row_).status());
    row_->clear();
  }
  // Closes the table, so no row can follow.
  void finish() {
    check(table_->endBatch());
    std::vector<std::string> tags(schema_->tags.begin(), schema_->tags.end());
    check(dbf::attachCdx(*table_, tags).status());
    check(table_->close());
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    std::fprintf(stderr, "bench folder: %s: %s\n", name_, what.c_str());
    std::abort();
  }
  void check(const dbf::Status& st) const {
    if (!st.ok()) fail(st.toString());
  }

  const char* name_;
  const data::schema::TableSchema* schema_ = nullptr;
  std::unique_ptr<dbf::Table> table_;
  // Declared after table_, so it is destroyed before the table it was built on.
  std::optional<dbf::RecordBuilder> row_;
};

}  // namespace bench
