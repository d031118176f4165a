#pragma once
// data::detail::QueryRows: the rows of an open data::Query (query.h) as SQL gave them, kept one of
// two ways. Internal to the data layer.
//
//   eager  every row read at open, whole (statements over several tables, aggregates, DISTINCT);
//   keyed  the record number of every row at open, in the statement's order; a row's values are
//          read from its table when first asked for, a block of neighbouring rows at a time, and
//          the last few blocks asked for are kept. Memory is four bytes per row beyond them.
//
// Row numbers are 0-based positions in the result. A keyed row read fails as its reader throws
// (data::Error); the rows kept are then as they were.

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

  QueryRows() = default;
  // Every row; `recnos` is empty or holds each row's record number.
  static QueryRows eager(std::vector<SqlRow> rows, std::vector<uint32_t> recnos);
  // Rows read through `read` when asked for.
  static QueryRows keyed(std::vector<uint32_t> recnos, Reader read);

  [[nodiscard]] int size() const { return int(keyed_ ? recnos_.size() : rows_.size()); }
  [[nodiscard]] bool keyed() const { return keyed_; }
  // 0 when record numbers are not known. REQUIRES: 0 <= row < size().
  [[nodiscard]] uint32_t recno(int row) const;
  // The row's values, valid until the next call that changes or reads rows.
  // REQUIRES: 0 <= row < size().
  [[nodiscard]] const SqlRow& row(int row) const;
  // The first row holding record `recno`; -1 when none.
  [[nodiscard]] int find(uint32_t recno) const;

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

  bool keyed_ = false;
  std::vector<SqlRow> rows_;      // eager
  std::vector<uint32_t> recnos_;  // keyed: every row's; eager: every row's or none
  Reader read_;
  mutable std::vector<Block> blocks_;
  mutable uint64_t tick_ = 0;
};

}  // namespace data::detail
