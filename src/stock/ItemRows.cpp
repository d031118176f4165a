#include "stock/ItemRows.h"

#include <algorithm>

#include "data/error.h"
#include "data/query.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

ItemRows::ItemRows(data::Connection& conn, QObject* parent)
    : conn_(conn), materials_(conn, Materials::kTable) {
  setParent(parent);
}

void ItemRows::load(const QStringList& sql, const Params& params) {
  if (materials_.isOpen())
    materials_.refresh();
  else
    materials_.open();
  data::Query q(conn_);
  q.setSql(sql);
  for (const auto& [name, v] : params) {
    if (v.typeId() == QMetaType::QString)
      q.setString(name, v.toString());
    else
      q.setInteger(name, v.toLongLong());
  }
  q.open();
  recnos_.clear();
  recnos_.reserve(size_t(q.rowCount()));
  const QString recno = QStringLiteral("RECNO");
  for (int r = 0; r < q.rowCount(); ++r)
    recnos_.push_back(uint32_t(q.valueAt(r, recno).toLongLong()));
  current_ = recnos_.empty() ? -1 : 0;
  emit rowsChanged();
  emit currentRowChanged(current_);
}

void ItemRows::close() {
  materials_.close();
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
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(row);
}

}  // namespace stock
