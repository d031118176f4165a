#include "ui/table_source.h"

#include <QPointer>
#include <algorithm>

#include "data/error.h"

namespace ui {

TableSource::TableSource(data::Table& table, QObject* parent) : table_(table) {
  setParent(parent);
  reload();
}

void TableSource::reload() {
  fields_ = table_.fieldNames();
  rows_ = table_.bookmarks();
  const data::Bookmark here = table_.bookmark();
  if (!here.valid() || std::find(rows_.begin(), rows_.end(), here) == rows_.end()) table_.first();
  emit rowsChanged();
}

void TableSource::appendLast(data::Bookmark row) {
  table_.gotoBookmark(row);
  rows_.push_back(row);
  emit rowsChanged();
}

QVariant TableSource::value(int row, const QString& field) const {
  if (row < 0 || row >= rowCount() || !fields_.contains(field, Qt::CaseInsensitive)) return {};
  try {
    return table_.valueAt(rows_[size_t(row)], field);
  } catch (const data::Error&) {
    // A grid asks while it paints, where no message can be shown; the row shows empty, and the
    // window meets the fault when it reads the row itself.
    return {};
  }
}

int TableSource::currentRow() const {
  const data::Bookmark here = table_.bookmark();
  if (size_t(lastRow_) < rows_.size() && rows_[size_t(lastRow_)] == here) return lastRow_;
  auto it = std::find(rows_.begin(), rows_.end(), here);
  if (it == rows_.end()) return rows_.empty() ? -1 : 0;
  lastRow_ = int(it - rows_.begin());
  return lastRow_;
}

void TableSource::setCurrentRow(int row) {
  if (rows_.empty()) return;
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == currentRow() && table_.bookmark() == rows_[size_t(row)]) return;
  try {
    table_.gotoBookmark(rows_[size_t(row)]);
  } catch (const data::Error&) {
    // Another connection deleted the row since the last read: read the rows again and take the
    // row now at that place. A real fault throws again from the reread or the move.
    reload();
    if (rows_.empty()) return;
    row = std::clamp(row, 0, rowCount() - 1);
    table_.gotoBookmark(rows_[size_t(row)]);
  }
  emit currentRowChanged(row);
}

QuerySource::QuerySource(data::Query& query, QObject* parent) : query_(query) {
  setParent(parent);
  // The query may outlive this source: the watch stays behind, doing nothing once it is gone.
  query_.watchRowsRead(this, [self = QPointer<QuerySource>(this)] {
    if (self) emit self->moreRowsRead();
  });
}

QVariant QuerySource::value(int row, const QString& field) const {
  if (!query_.hasField(field)) return {};
  try {
    if (!query_.hasRow(row)) return {};
    return query_.valueAt(row, field);
  } catch (const data::Error&) {
    // As TableSource::value: no message while a grid paints.
    return {};
  }
}

bool QuerySource::hasRow(int row) const {
  try {
    return query_.hasRow(row);
  } catch (const data::Error&) {
    return false;
  }
}

void QuerySource::setCurrentRow(int row) {
  if (query_.isEmpty()) return;
  const int before = query_.row();
  query_.setRow(row);
  if (query_.row() != before) emit currentRowChanged(query_.row());
}

}  // namespace ui
