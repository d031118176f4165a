#pragma once
// stock::ItemRows: the stock-item pickers' and the specials list's rows, as a grid source that
// holds only the record numbers a selection (ItemColumns.h) gave, in its order, and reads an
// item's fields when the grid paints its row or the window reads it.
//
// An item another user deleted after the last load() shows empty values until the next load().
// Borrows the connection, which must outlive it; the table it reads through is its own.

#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/table.h"
#include "stock/ItemColumns.h"
#include "ui/grid_source.h"

namespace data {
class ColumnSnapshot;
class Connection;
}  // namespace data

namespace stock {

class ItemRows : public ui::GridSource {
  Q_OBJECT

 public:
  ItemRows(data::Connection& conn, QObject* parent);

  // Lists the items `sel` keeps, from the first. Emits rowsChanged and currentRowChanged.
  void load(const ItemSelection& sel);
  // Closes the table and empties the list (before the connection goes).
  void close();

  [[nodiscard]] bool isEmpty() const { return recnos_.empty(); }
  // The current item's `field`; an invalid QVariant when the list is empty or the item is gone.
  [[nodiscard]] QVariant item(const QString& field) const { return value(current_, field); }

  QStringList fields() const override;
  int rowCount() const override { return int(recnos_.size()); }
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override { return current_; }
  void setCurrentRow(int row) override;

 private:
  bool land(int row) const;

  data::Connection& conn_;
  std::shared_ptr<const data::ColumnSnapshot> columns_;  // held so the next use finds it
  mutable data::Table materials_;  // record order; moved to whichever row is asked for
  std::vector<uint32_t> recnos_;   // in the query's order
  int current_ = -1;
};

}  // namespace stock
