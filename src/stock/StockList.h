#pragma once
// stock::StockList: the stock window's list of a company's items in stored order, as a grid source
// that holds only their record numbers and reads an item's fields when the grid paints its row or
// the window shows it. The items' record numbers come from their snapshot (ItemColumns.h), so a
// list of 200,000 items opens at the cost of one pass over a few fields, or none when the
// snapshot is fresh. The stock take lists its work rows (`StkTake`) the same way, from a snapshot
// of their `COYCODE` and the fields it searches: any table with a `COYCODE` field will do.
//
// The cursor is the current item. load() reads the record numbers again (after a save, a delete,
// or another program's writes), staying on the current item while it is listed. An item another
// user deleted after the last load() shows empty values until the next load().
//
// Borrows the connection, which must outlive it; the table it reads through is its own.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/field.h"
#include "data/table.h"
#include "ui/grid_source.h"

namespace data {
class ColumnSnapshot;
class Connection;
}  // namespace data

namespace stock {

class StockList : public ui::GridSource {
  Q_OBJECT

 public:
  StockList(data::Connection& conn, QObject* parent);
  // The company's rows of `table` instead of its items; `searched` are the text fields
  // firstContaining() looks in.
  StockList(data::Connection& conn, QObject* parent, const data::TableName& table,
            std::vector<QString> searched = {});

  // Opens the table when needed and reads the items of `coyCode` again. Emits rowsChanged, then
  // currentRowChanged when the current item changed.
  void load(int coyCode);
  // Closes the table and empties the list (before the connection goes).
  void close();

  [[nodiscard]] bool isEmpty() const { return recnos_.empty(); }
  // The current item's record number; 0 when the list is empty.
  [[nodiscard]] uint32_t currentRecno() const;
  // Makes the item at `recno` current; false (and no move) when it is not listed.
  bool showRecno(uint32_t recno);
  // The current item's `field`; an invalid QVariant when the list is empty or the item is gone.
  [[nodiscard]] QVariant item(const QString& field) const { return value(current_, field); }
  // The record number of the first listed row, in stored order, whose `field` (one of the
  // searched) contains `text` in any case, as QString::contains would find it; 0 when none does.
  // Looks at the rows as the last load() read them. REQUIRES: `text` is not empty.
  [[nodiscard]] uint32_t firstContaining(const QString& field, const QString& text) const;

  QStringList fields() const override;
  int rowCount() const override { return int(recnos_.size()); }
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override { return current_; }
  void setCurrentRow(int row) override;

 private:
  // Puts the table on `row`'s record; false when the item is gone.
  bool land(int row) const;

  data::Connection& conn_;
  QString tableName_;
  std::vector<QString> snapshotFields_;  // of another table than the items: COYCODE, the searched
  // Held so the next use finds it; of another table, the one the list was read from.
  std::shared_ptr<const data::ColumnSnapshot> columns_;
  mutable data::Table materials_;  // record order; moved to whichever row is asked for
  std::vector<uint32_t> recnos_;   // ascending: stored order
  int current_ = -1;
};

}  // namespace stock
