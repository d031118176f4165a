#include "stock/StockList.h"

#include <algorithm>

#include "data/column_snapshot.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/Materials.h"
#include "stock/ItemColumns.h"

namespace stock {

namespace Materials = data::tables::Materials;

StockList::StockList(data::Connection& conn, QObject* parent)
    : StockList(conn, parent, Materials::kTable) {}

StockList::StockList(data::Connection& conn, QObject* parent, const data::TableName& table)
    : conn_(conn), tableName_(table), materials_(conn, table) {
  setParent(parent);
}

void StockList::load(int coyCode) {
  const uint32_t was = currentRecno();
  if (materials_.isOpen())
    materials_.refresh();  // the row it is on may have been rewritten
  else
    materials_.open();
  if (tableName_.compare(Materials::kTable, Qt::CaseInsensitive) == 0) {
    columns_ = itemColumns(conn_);
    recnos_ = selectItems(conn_, {.coyCode = coyCode});
  } else {
    data::Query q(conn_);
    // The unary + keeps SQLite off the COYCODE tag: a company's items are most of the table, and
    // one pass in record order reads them many times faster than a walk of the tag's keys, and in
    // stored order.
    q.setSql({QStringLiteral("SELECT RECNO FROM %1 WHERE +COYCODE = :iCoyCode").arg(tableName_)});
    q.setInteger(QStringLiteral("iCoyCode"), coyCode);
    q.open();
    recnos_.clear();
    recnos_.reserve(size_t(q.rowCount()));
    const QString recno = QStringLiteral("RECNO");
    for (int r = 0; r < q.rowCount(); ++r)
      recnos_.push_back(uint32_t(q.valueAt(r, recno).toLongLong()));
    if (!std::is_sorted(recnos_.begin(), recnos_.end())) std::sort(recnos_.begin(), recnos_.end());
  }
  const auto at = std::lower_bound(recnos_.begin(), recnos_.end(), was);
  const int row = recnos_.empty() ? -1
                  : at != recnos_.end() && *at == was
                      ? int(at - recnos_.begin())
                      : std::min(int(at - recnos_.begin()), rowCount() - 1);
  const bool moved = row != current_ || currentRecno() != was;
  current_ = row;
  emit rowsChanged();
  if (moved) emit currentRowChanged(current_);
}

void StockList::close() {
  materials_.close();
  columns_.reset();
  recnos_.clear();
  current_ = -1;
  emit rowsChanged();
}

uint32_t StockList::currentRecno() const {
  return current_ < 0 || current_ >= rowCount() ? 0 : recnos_[size_t(current_)];
}

bool StockList::showRecno(uint32_t recno) {
  const auto at = std::lower_bound(recnos_.begin(), recnos_.end(), recno);
  if (at == recnos_.end() || *at != recno) return false;
  setCurrentRow(int(at - recnos_.begin()));
  return true;
}

QStringList StockList::fields() const {
  return materials_.isOpen() ? materials_.fieldNames() : QStringList();
}

bool StockList::land(int row) const {
  if (row < 0 || row >= rowCount() || !materials_.isOpen()) return false;
  const uint32_t recno = recnos_[size_t(row)];
  if (materials_.recno() == recno) return true;
  try {
    materials_.gotoBookmark({recno});
    return true;
  } catch (const data::Error&) {
    return false;  // deleted elsewhere since the last load
  }
}

QVariant StockList::value(int row, const QString& field) const {
  return land(row) ? materials_.value(field) : QVariant();
}

void StockList::setCurrentRow(int row) {
  if (recnos_.empty()) return;
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(row);
}

}  // namespace stock
