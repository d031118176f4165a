/*
 * Keeps one company's rows of a table as a sorted list of record numbers plus a current row, and
 * reads field values only when asked. load() fills the list from a column snapshot and must come
 * first, since until then the list is empty and the table closed. Painting goes through value(),
 * which moves the one shared table cursor to the row wanted, while searching reads the snapshot
 * and leaves that cursor alone. Moves of the current row are announced by signal.
 */
#include "stock/StockList.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/column_snapshot.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/tables/Materials.h"
#include "stock/ItemColumns.h"

namespace stock {

namespace Materials = data::tables::Materials;

StockList::StockList(data::Connection& conn, QObject* parent)
    : StockList(conn, parent, Materials::kTable) {}

StockList::StockList(data::Connection& conn, QObject* parent, const data::TableName& table,
                     std::vector<QString> searched)
    : conn_(conn),
      tableName_(table),
      snapshotFields_(std::move(searched)),
      materials_(conn, table) {
  // Every company table names its company field as the items do.
  snapshotFields_.insert(snapshotFields_.begin(), Materials::COYCODE);
  setParent(parent);
}

void StockList::load(int coyCode) {
  // Taken before the list is rebuilt, because currentRecno() looks the number up in `recnos_`.
  const uint32_t was = currentRecno();
  if (materials_.isOpen())
    materials_.refresh();  // the row it is on may have been rewritten
  else
    materials_.open();
  if (tableName_.compare(Materials::kTable, Qt::CaseInsensitive) == 0) {
    columns_ = itemColumns(conn_);
    recnos_ = selectItems(conn_, {.coyCode = coyCode});
  } else {
    columns_ = data::ColumnSnapshot::get(conn_, tableName_, snapshotFields_);
    const data::ColumnSnapshot& rows = *columns_;
    const int coy = rows.column(Materials::COYCODE);
    const bool hideDeleted = conn_.hidesDeleted();
    recnos_.clear();
    // Snapshot rows count from 0 and record numbers from 1, hence i + 1. Walking upwards keeps
    // `recnos_` ascending, which the binary searches here rely on.
    for (uint32_t i = 0; i < rows.count(); ++i)
      if (!(hideDeleted && rows.deleted(i)) && !rows.isNull(coy, i) &&
          rows.number(coy, i) == coyCode)
        recnos_.push_back(i + 1);
  }
  // Stays on the old record, or takes the next one listed if it is gone. With 3, 7, 9 and current
  // 7 deleted, the search lands on index 1, now 9; had 9 been deleted, index 2 is cut back to 1,
  // which is 7. A first load looks for 0 and so gets row 0.
  const auto at = std::lower_bound(recnos_.begin(), recnos_.end(), was);
  const int row = recnos_.empty() ? -1
                  : at != recnos_.end() && *at == was
                      ? int(at - recnos_.begin())
                      : std::min(int(at - recnos_.begin()), rowCount() - 1);
  // `current_` is still the old index here but `recnos_` is new, so this also catches another
  // record sliding into the same index.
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

namespace {

// The cast matters where char is signed: byte 0xC3 would be negative there and pass as below 0x80.
bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; });
}

}  // namespace

uint32_t StockList::firstContaining(const QString& field, const QString& text) const {
  if (!columns_) return 0;
  const data::ColumnSnapshot& rows = *columns_;
  const int col = rows.column(field);
  if (col < 0) throw data::Error(tableName_, QStringLiteral("no column %1 kept").arg(field));
  // QString folds every letter, the snapshot only a to z. A text of plain ASCII is looked for in
  // the folded values byte by byte; a row holding other characters, where a letter such as the
  // Kelvin sign folds to a plain one, and every row for any other text, are compared as QString.
  const std::string typed = text.toStdString();
  // Left without a value when the typed text is not plain ASCII, which sends every row to the
  // QString comparison.
  std::optional<std::string> folded;
  if (isAscii(typed)) {
    folded.emplace();
    for (char c : typed) folded->push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
  }
  for (const uint32_t recno : recnos_) {
    const uint32_t i = recno - 1;
    if (rows.isNull(col, i)) continue;
    if (folded && rows.folded(col, i).find(*folded) != std::string_view::npos) return recno;
    const std::string_view value = rows.text(col, i);
    if ((!folded || !isAscii(value)) && QString::fromUtf8(value.data(), qsizetype(value.size()))
                                            .contains(text, Qt::CaseInsensitive))
      return recno;
  }
  return 0;
}

QStringList StockList::fields() const {
  return materials_.isOpen() ? materials_.fieldNames() : QStringList();
}

bool StockList::land(int row) const {
  if (row < 0 || row >= rowCount() || !materials_.isOpen()) return false;
  const uint32_t recno = recnos_[size_t(row)];
  // Painting several fields of one row moves the table once.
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
  // An empty list would give clamp an upper bound of -1, below its lower bound, which is
  // undefined.
  if (recnos_.empty()) return;
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(row);
}

}  // namespace stock
