#pragma once
// data::detail::QueryRows: the rows of an open data::Query (query.h) as SQL gave them, kept one of
// two ways. Internal to the data layer.
//
//   eager  every row read at open, whole (statements over several tables, aggregates, DISTINCT);
//   keyed  the record number of every row, in the statement's order; a row's values are read
//          from its table when first asked for, a block of neighbouring rows at a time, and the
//          last few blocks asked for are kept. Memory is four bytes per row beyond them. The
//          record numbers may come from a walk still under way: it goes on only as far as a row
//          asked for, and size() (or a change of the rows) takes it to its end.
//
// Row numbers are 0-based positions in the result. A keyed row read fails as its reader throws
// (data::Error); the rows kept are then as they were. A walk that fails throws at every later
// call that needs it to go on.

#include <cstdint>
#include <functional>
#include <vector>

#include "dbf/sql_value.h"

namespace data::detail {

using SqlRow = std::vector<dbf::SqlValue>;

class QueryRows {
 public:
  // The stored row of a record number, in result-column order. Throws data::Error.
  using Reader = std::function<SqlRow(uint32_t recno)>;
  // Adds record numbers to `recnos` until it holds at least `rows` of them or the walk ends;
  // false once it has ended. Throws data::Error.
  using Walk = std::function<bool(std::vector<uint32_t>& recnos, size_t rows)>;

  QueryRows() = default;
  // Every row; `recnos` is empty or holds each row's record number.
  static QueryRows eager(std::vector<SqlRow> rows, std::vector<uint32_t> recnos);
  // Rows read through `read` when asked for.
  static QueryRows keyed(std::vector<uint32_t> recnos, Reader read, Walk walk = {});

  // Every row's, taking a walk under way to its end.
  [[nodiscard]] int size() const;
  // The rows known without walking further.
  [[nodiscard]] int rowsRead() const { return int(keyed_ ? recnos_.size() : rows_.size()); }
  [[nodiscard]] bool allRead() const { return !walk_; }
  // Whether row `row` exists, walking no further than to it.
  [[nodiscard]] bool has(int row) const;
  [[nodiscard]] bool keyed() const { return keyed_; }
  // 0 when record numbers are not known. REQUIRES: 0 <= row < size().
  [[nodiscard]] uint32_t recno(int row) const;
  // The row's values, valid until the next call that changes or reads rows.
  // REQUIRES: 0 <= row < size().
  [[nodiscard]] const SqlRow& row(int row) const;
  // The first row holding record `recno`; -1 when none.
  [[nodiscard]] int find(uint32_t recno) const;

  // Called after a walk under way added rows, once they are known.
  void setOnRowsRead(std::function<void()> onRowsRead) { onRowsRead_ = std::move(onRowsRead); }

  // A row as now stored, after it was written.
  void replace(int row, uint32_t recno, SqlRow values);
  void append(uint32_t recno, SqlRow values);
  void erase(int row);

 private:
  struct Block {
    int first = 0;
    std::vector<SqlRow> rows;
    uint64_t used = 0;  // the tick it was last asked for
  };
  const Block& block(int row) const;
  void walkTo(size_t rows) const;

  bool keyed_ = false;
  std::vector<SqlRow> rows_;              // eager
  mutable std::vector<uint32_t> recnos_;  // keyed: every row's so far; eager: every row's or none
  Reader read_;
  mutable Walk walk_;  // empty once every row is known
  std::function<void()> onRowsRead_;
  mutable std::vector<Block> blocks_;
  mutable uint64_t tick_ = 0;
};

}  // namespace data::detail
