#pragma once
// stock::ItemRows: the stock-item pickers' list, as a grid source that holds only the record
// numbers a query gave, in its order, and reads an item's fields when the grid paints its row or
// the picker reads it. A list of 200,000 items costs one query that returns record numbers only.
//
// An item another user deleted after the last load() shows empty values until the next load().
// Borrows the connection, which must outlive it; the table it reads through is its own.

#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/table.h"
#include "ui/grid_source.h"

namespace data {
class Connection;
}

namespace stock {

class ItemRows : public ui::GridSource {
  Q_OBJECT

 public:
  using Params = std::vector<std::pair<QString, QVariant>>;

  ItemRows(data::Connection& conn, QObject* parent);

  // Runs `sql` (which selects RECNO from MATERIALS) with `params` (integers and texts) and lists
  // its rows from the first. Emits rowsChanged and currentRowChanged.
  void load(const QStringList& sql, const Params& params);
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
  mutable data::Table materials_;  // record order; moved to whichever row is asked for
  std::vector<uint32_t> recnos_;   // in the query's order
  int current_ = -1;
};

}  // namespace stock
