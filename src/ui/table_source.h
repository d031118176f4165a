#pragma once
// Grid sources over the data layer: TableSource shows a data::Table's rows in sight, in its order;
// QuerySource shows a data::Query's rows. Both borrow what they show, which must outlive them.
//
// The cursor is the table's or query's own: setCurrentRow moves it and a move made elsewhere
// shows at the next currentRow(). Which rows there are is read when the source is made and at
// reload(), which the owner calls after it changed the rows (posted, deleted, re-ran the query)
// and which emits rowsChanged; a move to a row another connection deleted meanwhile reads the rows
// again and takes the row now at that place. Values are read only for the rows a grid asks for,
// so a list of any length costs the rows on screen: a TableSource keeps each row's record number
// (4 bytes) and reads a value from the table as it is asked, showing it as now stored; a
// QuerySource reads the query's rows as the query does (query.h). A value that cannot be read
// while a grid paints (a damaged table, a disk fault) shows empty; the window meets the fault
// again, and reports it, when it reads that row itself.

#include <QStringList>
#include <QVariant>
#include <vector>

#include "data/query.h"
#include "data/table.h"
#include "ui/grid_source.h"

namespace ui {

class TableSource : public GridSource {
  Q_OBJECT

 public:
  // REQUIRES: `table` is open.
  explicit TableSource(data::Table& table, QObject* parent = nullptr);

  // Reads the rows again, keeping the table on the row it was on.
  void reload();
  // Adds the row just appended to the table, which its order puts last (a record appended under
  // the last key), without reading the other rows again; the table goes to it.
  void appendLast(data::Bookmark row);

  QStringList fields() const override { return fields_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override;
  void setCurrentRow(int row) override;

 private:
  data::Table& table_;
  QStringList fields_;
  std::vector<data::Bookmark> rows_;
  mutable int lastRow_ = 0;  // where currentRow() found the table last: usually still there
};

class QuerySource : public GridSource {
  Q_OBJECT

 public:
  // The query may be opened, closed and re-run later; call reload() after each.
  explicit QuerySource(data::Query& query, QObject* parent = nullptr);

  void reload() { emit rowsChanged(); }

  QStringList fields() const override { return query_.fieldNames(); }
  int rowCount() const override { return query_.rowCount(); }
  int rowsRead() const override { return query_.rowsRead(); }
  bool allRowsRead() const override { return query_.allRowsRead(); }
  // False where the query cannot read on (a damaged table): rowCount() and value() say why.
  bool hasRow(int row) const override;
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override { return query_.row(); }
  void setCurrentRow(int row) override;

 private:
  data::Query& query_;
};

}  // namespace ui
