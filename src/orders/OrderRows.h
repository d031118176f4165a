#pragma once
// orders::OrderRows: a list of order headers (`StkOrder`) as a grid source that holds only their
// record numbers, in the order given (OrderSelection.h), and reads a header's fields when the grid
// paints its row or the window shows it, so a list of 100,000 orders costs the rows on screen.
//
// The cursor is the current order. setRecnos() replaces the list, staying on the order it was on
// while that is listed. A header another user deleted since shows empty values until the list is
// read again.
//
// Borrows the connection, which must outlive it; the table it reads through is its own.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "data/table.h"
#include "ui/grid_source.h"

namespace data {
class Connection;
}

namespace orders {

class OrderRows : public ui::GridSource {
  Q_OBJECT

 public:
  OrderRows(data::Connection& conn, QObject* parent);

  // Opens the table when needed and shows `recnos`. Emits rowsChanged, then currentRowChanged
  // when the current order changed; with `keep` listed, it is the current order, else the one at
  // the same place, else the first.
  void setRecnos(std::vector<uint32_t> recnos, uint32_t keep = 0);
  // Closes the table and empties the list (before the connection goes).
  void close();

  [[nodiscard]] bool isEmpty() const { return recnos_.empty(); }
  [[nodiscard]] const std::vector<uint32_t>& recnos() const { return recnos_; }
  // The current order's record number; 0 when the list is empty.
  [[nodiscard]] uint32_t currentRecno() const;
  // The order to show once the current one is deleted: the next, else the one before; 0 for none.
  [[nodiscard]] uint32_t recnoAfterCurrent() const {
    if (current_ + 1 < int(recnos_.size())) return recnos_[size_t(current_ + 1)];
    return current_ > 0 ? recnos_[size_t(current_ - 1)] : 0;
  }
  // The current order's `field`; an invalid QVariant when the list is empty or the order is gone.
  [[nodiscard]] QVariant item(const QString& field) const { return value(current_, field); }

  QStringList fields() const override;
  int rowCount() const override { return int(recnos_.size()); }
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override { return current_; }
  void setCurrentRow(int row) override;

 private:
  // Puts the table on `row`'s record; false when the order is gone.
  bool land(int row) const;

  mutable data::Table table_;     // record order; moved to whichever row is asked for
  std::vector<uint32_t> recnos_;  // in the list's order
  int current_ = -1;
};

}  // namespace orders
