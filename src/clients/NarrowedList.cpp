/*
 * Maps grid rows to query rows through a list of row indexes, so narrowing drops indexes and
 * leaves the query as it is. showAll fills the list, narrow can only shrink it, and both put the
 * cursor on the first row left. A wider search therefore needs showAll first.
 */
#include "clients/NarrowedList.h"

#include <algorithm>

#include "data/query.h"

namespace clients {

NarrowedList::NarrowedList(data::Query& query, QObject* parent) : query_(query) {
  setParent(parent);
}

void NarrowedList::showAll() {
  rows_.resize(size_t(query_.rowCount()));
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = int(i);
  shown();
}

void NarrowedList::narrow(const std::function<bool(int)>& keep) {
  // The test gets query rows, not grid rows: once 0, 1, 2, 3 is narrowed to 1, 3, grid row 1 is
  // query row 3.
  std::erase_if(rows_, [&](int r) { return !keep(r); });
  shown();
}

void NarrowedList::shown() {
  current_ = rows_.empty() ? -1 : 0;
  emit rowsChanged();
  emit currentRowChanged(current_);
}

int NarrowedList::currentQueryRow() const { return current_ < 0 ? -1 : rows_[size_t(current_)]; }

QStringList NarrowedList::fields() const { return query_.fieldNames(); }

QVariant NarrowedList::value(int row, const QString& field) const {
  if (row < 0 || row >= rowCount() || !query_.hasField(field)) return {};
  return query_.valueAt(rows_[size_t(row)], field);
}

void NarrowedList::setCurrentRow(int row) {
  if (rows_.empty()) return;
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(row);
}

bool beginsCaseBlind(QStringView text, QStringView prefix) {
  if (prefix.size() > text.size()) return false;
  auto upper = [](QChar c) {
    // Folds only a to z, so accented letters must match exactly.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
  };
  for (qsizetype i = 0; i < prefix.size(); ++i)
    if (upper(text[i]) != upper(prefix[i])) return false;
  return true;
}

}  // namespace clients
