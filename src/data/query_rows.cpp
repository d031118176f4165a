#include "data/query_rows.h"

#include <algorithm>
#include <cstdint>

namespace data::detail {

namespace {

// A grid shows some twenty rows; a block covers them and a margin on either side, and the blocks
// kept cover a move back and forth of a few screens without reading again.
constexpr int kBlockRows = 64;
constexpr size_t kKeptBlocks = 8;

}  // namespace

QueryRows QueryRows::eager(std::vector<SqlRow> rows, std::vector<uint32_t> recnos) {
  QueryRows r;
  r.rows_ = std::move(rows);
  r.recnos_ = std::move(recnos);
  return r;
}

QueryRows QueryRows::keyed(std::vector<uint32_t> recnos, Reader read, Walk walk) {
  QueryRows r;
  r.keyed_ = true;
  r.recnos_ = std::move(recnos);
  r.read_ = std::move(read);
  r.walk_ = std::move(walk);
  return r;
}

void QueryRows::walkTo(size_t rows) const {
  if (!walk_ || recnos_.size() >= rows) return;
  const size_t before = recnos_.size();
  if (!walk_(recnos_, rows)) walk_ = nullptr;
  if (recnos_.size() != before && onRowsRead_) onRowsRead_();
}

int QueryRows::size() const {
  walkTo(SIZE_MAX);
  return rowsRead();
}

bool QueryRows::has(int row) const {
  if (row < 0) return false;
  walkTo(size_t(row) + 1);
  return row < rowsRead();
}

uint32_t QueryRows::recno(int row) const {
  return size_t(row) < recnos_.size() ? recnos_[size_t(row)] : 0;
}

const SqlRow& QueryRows::row(int row) const {
  if (!keyed_) return rows_[size_t(row)];
  const Block& b = block(row);
  return b.rows[size_t(row - b.first)];
}

const QueryRows::Block& QueryRows::block(int row) const {
  const int first = row - row % kBlockRows;
  for (Block& b : blocks_)
    if (b.first == first) {
      b.used = ++tick_;
      return b;
    }
  Block b;
  b.first = first;
  walkTo(size_t(first) + kBlockRows);
  const int end = std::min(first + kBlockRows, rowsRead());
  b.rows.reserve(size_t(end - first));
  for (int r = first; r < end; ++r) b.rows.push_back(read_(recnos_[size_t(r)]));
  b.used = ++tick_;
  if (blocks_.size() >= kKeptBlocks) {
    auto oldest = std::min_element(blocks_.begin(), blocks_.end(),
                                   [](const Block& x, const Block& y) { return x.used < y.used; });
    *oldest = std::move(b);
    return *oldest;
  }
  blocks_.push_back(std::move(b));
  return blocks_.back();
}

int QueryRows::find(uint32_t recno) const {
  walkTo(SIZE_MAX);
  auto it = std::find(recnos_.begin(), recnos_.end(), recno);
  return it == recnos_.end() ? -1 : int(it - recnos_.begin());
}

void QueryRows::replace(int row, uint32_t recno, SqlRow values) {
  if (!keyed_) {
    rows_[size_t(row)] = std::move(values);
    return;
  }
  recnos_[size_t(row)] = recno;
  for (Block& b : blocks_)
    if (row >= b.first && row < b.first + int(b.rows.size()))
      b.rows[size_t(row - b.first)] = std::move(values);
}

void QueryRows::append(uint32_t recno, SqlRow values) {
  if (!keyed_) {
    rows_.push_back(std::move(values));
    recnos_.push_back(recno);  // only live result sets add rows, and they know every record number
    return;
  }
  walkTo(SIZE_MAX);
  recnos_.push_back(recno);
  // A block that ended short at the old last row takes the new one; any other reads it when asked.
  for (Block& b : blocks_)
    if (b.first + int(b.rows.size()) == size() - 1 && b.rows.size() < size_t(kBlockRows))
      b.rows.push_back(std::move(values));
}

void QueryRows::erase(int row) {
  if (!keyed_) {
    rows_.erase(rows_.begin() + row);
    if (size_t(row) < recnos_.size()) recnos_.erase(recnos_.begin() + row);
    return;
  }
  walkTo(SIZE_MAX);
  recnos_.erase(recnos_.begin() + row);
  // Rows from here on moved up one place: the blocks holding them are read again when asked for.
  std::erase_if(blocks_, [row](const Block& b) { return b.first + int(b.rows.size()) > row; });
}

}  // namespace data::detail
