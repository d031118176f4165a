/*
 * Keeps a list of record numbers and reads fields by moving one table cursor to the record asked
 * for. Row numbers index that list, not the table. load() has to run before value() returns
 * anything, and close() goes back to the empty state.
 */
#include "stock/ItemRows.h"

#include <algorithm>

#include "data/column_snapshot.h"
#include "data/error.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

ItemRows::ItemRows(data::Connection& conn, QObject* parent)
    : conn_(conn), materials_(conn, Materials::kTable) {
  setParent(parent);
}

void ItemRows::load(const ItemSelection& sel) {
  if (materials_.isOpen())
    materials_.refresh();
  else
    materials_.open();
  columns_ = itemColumns(conn_);
  recnos_ = selectItems(conn_, sel);
  // Set before the signals go out, so a listener that asks for the current row gets one that fits
  // the new list.
  current_ = recnos_.empty() ? -1 : 0;
  emit rowsChanged();
  emit currentRowChanged(current_);
}

void ItemRows::close() {
  materials_.close();
  columns_.reset();
  recnos_.clear();
  current_ = -1;
  emit rowsChanged();
}

QStringList ItemRows::fields() const {
  return materials_.isOpen() ? materials_.fieldNames() : QStringList();
}

bool ItemRows::land(int row) const {
  if (row < 0 || row >= rowCount() || !materials_.isOpen()) return false;
  const uint32_t recno = recnos_[size_t(row)];
  // Reading several fields of one row moves the cursor only once.
  if (materials_.recno() == recno) return true;
  try {
    materials_.gotoBookmark({recno});
    return true;
  } catch (const data::Error&) {
    return false;  // deleted elsewhere since the last load
  }
}

QVariant ItemRows::value(int row, const QString& field) const {
  return land(row) ? materials_.value(field) : QVariant();
}

void ItemRows::setCurrentRow(int row) {
  if (recnos_.empty()) return;
  // With 5 rows, 9 becomes 4 and -1 becomes 0.
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(row);
}

}  // namespace stock
