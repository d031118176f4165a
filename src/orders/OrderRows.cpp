/*
 * Serves order headers to a grid from a list of record numbers, reading fields on demand through
 * one table. setRecnos installs a list and picks the current row; value goes through land, which
 * moves the table to the row's record first.
 */
#include "orders/OrderRows.h"

#include <algorithm>

#include "data/error.h"
#include "data/tables/StkOrder.h"

namespace orders {

namespace StkOrder = data::tables::StkOrder;

OrderRows::OrderRows(data::Connection& conn, QObject* parent) : table_(conn, StkOrder::kTable) {
  setParent(parent);
}

void OrderRows::setRecnos(std::vector<uint32_t> recnos, uint32_t keep) {
  const uint32_t was = currentRecno();
  if (table_.isOpen())
    table_.refresh();  // the row it is on may have been rewritten
  else
    table_.open();
  recnos_ = std::move(recnos);
  int row = -1;
  if (!recnos_.empty()) {
    const uint32_t wanted = keep != 0 ? keep : was;
    const auto at = std::find(recnos_.begin(), recnos_.end(), wanted);
    // When the wanted order is not listed, the old position is kept within bounds: row 4 in a list
    // now three long becomes row 2, and -1 becomes 0.
    row = at != recnos_.end() ? int(at - recnos_.begin())
                              : std::clamp(current_, 0, int(recnos_.size()) - 1);
  }
  // Compared before current_ changes: currentRecno() here reads the new list at the old position,
  // so a different order in the same row also counts as a move.
  const bool moved = row != current_ || currentRecno() != was;
  current_ = row;
  emit rowsChanged();
  if (moved) emit currentRowChanged(current_);
}

void OrderRows::close() {
  table_.close();
  recnos_.clear();
  current_ = -1;
  emit rowsChanged();
}

uint32_t OrderRows::currentRecno() const {
  return current_ < 0 || current_ >= rowCount() ? 0 : recnos_[size_t(current_)];
}

QStringList OrderRows::fields() const {
  return table_.isOpen() ? table_.fieldNames() : QStringList();
}

bool OrderRows::land(int row) const {
  if (row < 0 || row >= rowCount() || !table_.isOpen()) return false;
  const uint32_t recno = recnos_[size_t(row)];
  // Painting several cells of one row moves the table only once.
  if (table_.recno() == recno) return true;
  try {
    table_.gotoBookmark({recno});
    return true;
  } catch (const data::Error&) {
    return false;  // deleted elsewhere since the list was read
  }
}

QVariant OrderRows::value(int row, const QString& field) const {
  return land(row) ? table_.value(field) : QVariant();
}

void OrderRows::setCurrentRow(int row) {
  if (recnos_.empty()) return;
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(row);
}

}  // namespace orders
