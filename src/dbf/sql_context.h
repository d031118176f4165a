#pragma once
// dbf::SqlContext: SQL over the tables of one data folder. It owns an in-memory SQLite connection
// on which every table of the folder is a virtual table under its file name without ".dbf",
// case-blind (sql_vtab.h), created the first time a statement names it, so a table added to the
// folder later is found too. Statements are SELECTs whose text the program builds; user text
// reaches them only through :name parameters. LIKE is case-sensitive (pickers that want a
// case-blind match write UPPER(x) LIKE UPPER(:p)).
//
// dbf::SqlStatement: one prepared statement; parameters bound by name, rows stepped. A statement
// prepared live reads one table and knows each row's record number; its LiveTable writes changed,
// new and deleted rows to that table through the table layer, keeping every tag current.
//
// The context must outlive its statements. One thread at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbf/sql_value.h"
#include "dbf/sql_vtab.h"
#include "dbf/status.h"
#include "dbf/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dbf {

class SqlStatement;
class Table;

struct SqlOptions {
  bool hideDeleted = true;  // rows marked deleted are not seen
};

class SqlContext {
 public:
  // NotFound when `folder` is not a directory.
  static Result<std::unique_ptr<SqlContext>> open(const std::filesystem::path& folder,
                                                  const SqlOptions& options = {});
  ~SqlContext();
  SqlContext(const SqlContext&) = delete;
  SqlContext& operator=(const SqlContext&) = delete;

  // Prepares `sql`. InvalidArgument carrying SQLite's reason and the statement text for a
  // statement SQLite rejects, an unknown table or column, or more than one statement; a table
  // that cannot be opened gives its own Status's reason the same way.
  Result<std::unique_ptr<SqlStatement>> prepare(std::string_view sql);
  // As prepare(), for a live result set: InvalidArgument unless every column comes from one
  // table (a join or a column of another table is read-only; prepare() it instead).
  Result<std::unique_ptr<SqlStatement>> prepareLive(std::string_view sql);

  bool hideDeleted() const { return folder_->hideDeleted; }
  void setHideDeleted(bool hide) { folder_->hideDeleted = hide; }
  const std::filesystem::path& folder() const { return folder_->dir; }
  // How rows were reached since the context opened (tag walks, scans, records read).
  const SqlCounters& counters() const { return folder_->counters; }
  // The table `name` as the statements see it, opened on first use. NotFound when absent.
  Result<Table*> table(std::string_view name);
  sqlite3* handle() { return db_; }

 private:
  SqlContext() = default;
  Result<sqlite3_stmt*> prepareRaw(const std::string& sql, const std::string& shown);
  Status error(const std::string& reason, std::string_view sql) const;

  std::unique_ptr<SqlFolder> folder_;
  sqlite3* db_ = nullptr;
};

// The one table behind a live statement, and where each result column comes from.
class LiveTable {
 public:
  const std::string& name() const { return table_->name; }
  Table& table() { return *table_->table; }
  // Empty when rows can be written; otherwise why not (read-only file, an index this program
  // cannot keep current).
  const std::string& readOnlyReason() const { return table_->readOnlyReason; }
  // The field number behind result column `column`; -1 for a computed column, which cannot be set.
  int fieldOf(int column) const { return columnField_[column]; }

  // The field behind result column `column`. REQUIRES: fieldOf(column) >= 0.
  const FieldDef& field(int column) const;

  // Each change is (result column, value), converted as sql_value.h says. update() keeps the
  // fields not named; insert() leaves them blank. NotSupported when readOnlyReason() is set;
  // InvalidArgument for a computed column or a value the field refuses (nothing is written then).
  Status update(uint32_t recno, const std::vector<std::pair<int, SqlValue>>& changes);
  Result<uint32_t> insert(const std::vector<std::pair<int, SqlValue>>& values);
  // As update() and insert(), for values already converted to each field's type by the caller
  // (the data layer converts by its own rules, the same for its tables and its live queries), so
  // sql_value.h's conversion and its refusals do not apply. A value the field cannot hold (text
  // longer than the field, a number too wide) is still refused: InvalidArgument.
  Status updateValues(uint32_t recno, const std::vector<std::pair<int, Value>>& changes);
  Result<uint32_t> insertValues(const std::vector<std::pair<int, Value>>& values);
  Status remove(uint32_t recno);
  // The row as stored now, in result-column order; computed columns come back NULL.
  Result<std::vector<SqlValue>> row(uint32_t recno);

 private:
  friend class SqlContext;
  Status build(const std::vector<std::pair<int, SqlValue>>& values, class RecordBuilder* b);
  Status build(const std::vector<std::pair<int, Value>>& values, class RecordBuilder* b);
  // The field number behind `column`; InvalidArgument for no such column or a computed one.
  Result<size_t> settableField(int column) const;
  Status checkWritable() const;

  SqlTable* table_ = nullptr;
  std::vector<int> columnField_;
};

class SqlStatement {
 public:
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // The text as the caller gave it.
  const std::string& sql() const { return sql_; }

  // Each binds every parameter called `name` (with or without the ':', case-blind). NotFound when
  // the statement has no such parameter. A date goes in as its text 'YYYY-MM-DD'.
  Status bindNull(std::string_view name);
  Status bindInt(std::string_view name, int64_t value);
  Status bindDouble(std::string_view name, double value);
  Status bindText(std::string_view name, std::string_view value);
  Status bindDate(std::string_view name, Date value);
  Status bind(std::string_view name, const SqlValue& value);
  // The parameter names as written (":iCoyCode"), each once, in order of first use.
  std::vector<std::string> parameterNames() const;

  // Runs to the next row: true when there is one. InvalidArgument naming the parameter when one
  // was never bound, and with SQLite's reason and the statement when it fails. After false or an
  // error, reset() before stepping again.
  Result<bool> step();
  // Runs to the end as step() does, calling `onRow` at each row (column() and recno() read it
  // there). The folder's reads are held from the first row to the last, as a statement that sorts
  // holds them within its first step, so a tag walk reads each window of records once instead of
  // again after every row; another process's write waits for the whole run. For reading a whole
  // result at once. `onRow` must not step, reset or bind this statement; when it throws, the
  // reads are let go and the statement is left where it was (reset() before stepping again).
  Status stepEach(const std::function<void()>& onRow);
  // As stepEach, stopping after the row at which `onRow` returns false: true then (the next call
  // or step() goes on from the row after it), false at the end. For a result read a screen at a
  // time; the reads are let go when it returns.
  Result<bool> stepWhile(const std::function<bool()>& onRow);
  // Back to before the first row; bindings stay.
  Status reset();
  // Every remaining row.
  Result<std::vector<std::vector<SqlValue>>> fetchAll();

  int columnCount() const;
  std::string columnName(int column) const;
  // Whether result column `column` is a date or datetime field of a table, by its declared type
  // (sql_value.h). Valid once prepared; computed columns are kOther.
  SqlColumnKind columnKind(int column) const;
  bool columnIsDate(int column) const { return columnKind(column) == SqlColumnKind::kDate; }
  // REQUIRES: the last step() returned true.
  SqlValue column(int column) const;

  bool live() const { return live_ != nullptr; }
  // REQUIRES: live() and the last step() returned true.
  uint32_t recno() const;
  // Null unless live().
  LiveTable* liveTable() { return live_.get(); }

 private:
  friend class SqlContext;
  SqlStatement(SqlContext* ctx, SqlFolder* folder, sqlite3_stmt* stmt, std::string sql);
  Status bindWith(std::string_view name, const SqlValue& value);
  Status error(const std::string& reason) const;

  SqlContext* ctx_;
  SqlFolder* folder_;
  sqlite3_stmt* stmt_;
  std::string sql_;
  std::vector<bool> bound_;  // by parameter index (1-based)
  bool started_ = false;
  int offset_ = 0;  // 1 when column 0 is the hidden record number of a live statement
  std::unique_ptr<LiveTable> live_;
};

}  // namespace dbf
