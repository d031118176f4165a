#pragma once
// data::Query: a SELECT over the tables of the data folder, its text built at run time in lines,
// its `:name` parameters bound by name with their type, its rows walked like a table's
// (first/next/prior/last, eof/bof, row count). Opened live (setLive(true)) the statement must read
// one table; its rows can then be edited, added and deleted in place, each change written at once
// to that table by record number, keeping every tag current.
//
// Reading. Which rows there are, in what order, is fixed as the statement reaches them, from
// open() or refresh() on: the row count, last() and every row's position hold in between, but for
// rows this query adds or deletes. How values are read depends on the statement:
//  - One row per record of one table, each column a field of it (SELECT * or named fields, any
//    WHERE, ORDER BY by names and LIMIT; no DISTINCT, GROUP BY, computed column or ORDER BY by
//    position): read lazily. open() keeps the record number of each row (4 bytes); a row's values
//    are read from the table the first time they are asked for, with the rows around it, and the
//    last few hundred rows asked for are kept. A list of 60,000 rows costs the rows on screen.
//    A row another connection or program changes after open() shows its values as stored when
//    they are read, which may be after the change; a row deleted since still shows, as stored.
//    open() reaches the first few hundred rows and the rest are reached as they are asked for
//    (rowsRead(), hasRow()); rowCount(), last(), refresh() and every change of a live row reach
//    them all first. That saves most where a tag gives the rows in the statement's order: a
//    statement SQLite sorts has read every record by its first row. Another program's change in
//    between shows in the rows not reached yet, as it would in a longer walk; a record is never
//    given twice.
//  - Any other statement (a join, an aggregate, DISTINCT): read whole at open(), its values those
//    of that moment.
// A caller that writes a table while it walks a lazy result over it, and needs each row as it
// was at open(), reads what it needs before it writes.
//
// Values are as SQL gives them (the DESIGN's column types): text QString without trailing blanks,
// whole numbers and logicals qlonglong, other numbers double. A column that is a table's date
// field gives QDate, a datetime field QDateTime, invalid for the empty date. A computed column
// (MAX(TRANDATE), a CAST) gives its 'YYYY-MM-DD' text, which asDate() reads too. Parameters compare
// by SQLite affinity: setString("sCoyCode", "1") meets an integer COYCODE, setInteger meets a text
// one.
//
// Position and edit state follow data::Table (table.h): eof() after next() finds no further row
// or when there are none. A live row being edited shows the values set so far; post() writes them
// and reads the row back as stored; a failed post keeps the state. A row written here is seen by
// a data::Table at its next first(), seek(), locate() or refresh().
//
// Values set on a live row are converted to the field's type as data::Table converts them
// (field_value.h): 12.345 into an N(14,2) field is stored as 12.35 either way.
//
// Text and parameters may change while closed or open; they take effect at the next open() or
// refresh(). The connection must outlive the query or be destroyed first (it then throws).

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace dbf {
class LiveTable;
class SqlStatement;
}  // namespace dbf

namespace data {

class Connection;

// The statement's lines; joined with newlines at open.
class SqlText {
 public:
  SqlText& add(const QString& line) {
    lines_ << line;
    return *this;
  }
  void clear() { lines_.clear(); }
  void setLines(const QStringList& lines) { lines_ = lines; }
  [[nodiscard]] const QStringList& lines() const { return lines_; }
  [[nodiscard]] QString text() const { return lines_.join(QLatin1Char('\n')); }

 private:
  QStringList lines_;
};

// One row of a forward pass (Query::forEachRow): its columns by position in the SELECT list, with
// Query's own values and conversions.
class RowView {
 public:
  [[nodiscard]] QVariant value(int column) const;
  [[nodiscard]] QString asString(int column) const;
  [[nodiscard]] qint64 asInteger(int column) const;
  [[nodiscard]] double asFloat(int column) const;
  [[nodiscard]] QDate asDate(int column) const;
  // A text column's bytes (UTF-8) as SQL gives them, without conversion; empty for another value.
  [[nodiscard]] std::string_view text(int column) const;
  // The position of the column named `name`, matched case-blind; -1 when there is none.
  [[nodiscard]] int column(const QString& name) const;

 private:
  friend class Query;
  struct Data;
  explicit RowView(const Data& d) : d_(d) {}
  const Data& d_;
};

class Query {
 public:
  explicit Query(Connection& connection);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  [[nodiscard]] SqlText& sql() { return sql_; }
  void setSql(const QStringList& lines) { sql_.setLines(lines); }
  // A live result set; takes effect at the next open().
  void setLive(bool live) { live_ = live; }
  [[nodiscard]] bool live() const { return live_; }

  // Parameters by name, with or without ':'; each binds every use of the name. An invalid QDate
  // binds the empty date.
  void setInteger(const QString& name, qint64 value);
  void setString(const QString& name, const QString& value);
  void setFloat(const QString& name, double value);
  void setDate(const QString& name, const QDate& value);
  void setBool(const QString& name, bool value) { setInteger(name, value ? 1 : 0); }
  void clearParameters() { params_.clear(); }

  // Prepares, binds and reads every row; goes to the first. Throws Error with the statement and
  // the reason: not connected, SQL refused, unknown table or column, a parameter set that the
  // statement lacks or one it uses that was not set, a live statement over more than one table.
  void open();
  // Runs the statement once, forward, calling `onRow` at each row; keeps no row and leaves the
  // query's own rows as they were: for one pass over many rows that reads each once (sums over a
  // period). Throws as open(), and what `onRow` throws.
  void forEachRow(const std::function<void(const RowView&)>& onRow);
  void close();
  // Runs the statement again with the current parameters and goes to the first row.
  void reopen();
  // Runs it again, staying on the same row (live: the same record) when it is still there.
  void refresh();
  [[nodiscard]] bool isOpen() const;

  void first();
  void last();
  void next();
  void prior();
  [[nodiscard]] bool eof() const { return eof_; }
  [[nodiscard]] bool bof() const { return bof_; }
  [[nodiscard]] bool isEmpty() const { return !hasRow(0); }
  // Reaches every row first (see Reading).
  [[nodiscard]] int rowCount() const;
  // The rows reached so far; rowCount() once allRowsRead().
  [[nodiscard]] int rowsRead() const;
  [[nodiscard]] bool allRowsRead() const;
  // Whether there is a row `row` (0-based), reaching no further than it.
  [[nodiscard]] bool hasRow(int row) const;
  // `onRowsRead` is called whenever rowsRead() grew, once the rows are known, until the same
  // `owner` drops it or the query is destroyed; for a grid showing the rows reached so far.
  void watchRowsRead(const void* owner, std::function<void()> onRowsRead);
  void dropRowsRead(const void* owner);
  // 0-based; -1 when there are no rows. setRow clamps into range.
  [[nodiscard]] int row() const { return row_; }
  void setRow(int row);
  // The record number of the current row of a live query; 0 otherwise.
  [[nodiscard]] uint32_t recno() const;

  [[nodiscard]] QStringList fieldNames() const;
  [[nodiscard]] bool hasField(const QString& name) const;
  // Error for an unknown column or no current row, and when the row cannot be read (a damaged
  // table, a disk fault).
  [[nodiscard]] QVariant value(const QString& field) const;
  // `row` of the rows, without moving; Error as value(). REQUIRES: 0 <= row < rowCount().
  [[nodiscard]] QVariant valueAt(int row, const QString& field) const;
  [[nodiscard]] QString asString(const QString& field) const;
  [[nodiscard]] qint64 asInteger(const QString& field) const;
  [[nodiscard]] double asFloat(const QString& field) const;
  [[nodiscard]] QDate asDate(const QString& field) const;
  [[nodiscard]] bool asBool(const QString& field) const;

  // --- live result sets only (Error otherwise) ---
  [[nodiscard]] EditState state() const { return state_; }
  void edit();
  void append();
  // REQUIRES: edit or insert state. Error for an unknown or computed column or a value the field's
  // type refuses (not a number, not a date); numbers are rounded to the field's decimals. A value
  // too wide for the field is refused by post().
  void setValue(const QString& field, const QVariant& value);
  void post();
  void cancel();
  void remove();

 private:
  friend class Connection;
  struct Impl;
  void connectionGone();
  int column(const QString& field) const;
  void run();
  // Opens a statement whose rows are records of one table by their record numbers (see Reading);
  // false, opening nothing, when it is not one.
  bool runKeyed(const QString& text);
  void bindTo(dbf::SqlStatement& stmt, const QString& text) const;
  // The live statement's table; Error unless open live.
  dbf::LiveTable& liveTable() const;
  void land(int row);
  void rowsReadGrew() const;
  void reachAllBeforeWriting();

  Connection* conn_;
  SqlText sql_;
  bool live_ = false;
  std::map<QString, QVariant> params_;  // by upper-case name without ':'
  std::unique_ptr<Impl> impl_;          // the statement and its rows; null while closed
  QStringList columns_;
  int row_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  EditState state_ = EditState::kBrowse;
  std::vector<std::pair<const void*, std::function<void()>>> rowsReadWatchers_;
};

}  // namespace data
