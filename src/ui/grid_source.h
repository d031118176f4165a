#pragma once
// The rows a banded grid (banded_grid.h) or navigator (navigator.h) shows: a list of rows with
// named fields and a current row, the cursor. The data layer's Table and Query implement it;
// MemorySource holds rows in memory for tests and small fixed lists.
//
// Contract for an implementation:
//  - rows are numbered 0 .. rowCount()-1 in the order shown; value() may be asked for any of
//    them, in any order, but only for the rows in sight (a grid asks for what it paints);
//  - currentRow() is -1 exactly when rowCount() is 0;
//  - setCurrentRow(r) moves the cursor (r is clamped into range) and emits currentRowChanged
//    when it moved;
//  - rowsChanged is emitted after rows were added, removed, reordered or changed (a query run
//    again, a row posted or deleted); currentRowChanged follows it when the cursor moved.
//  - a source that reads its rows as they are asked for (a query's walk under way) tells how many
//    it has read (rowsRead), reads on as far as hasRow asks, and emits moreRowsRead when that
//    number grew; rowCount() reads them all. A grid shows the rows read and asks for more as it
//    scrolls, so a long list opens at the cost of its first screen.
// Values: text as QString (trailing blanks removed), numbers as double or int, dates as QDate
// (invalid for an empty date), logicals as bool.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace ui {

class GridSource : public QObject {
  Q_OBJECT

 public:
  // The field names, in their table order; a grid without columns shows them all.
  [[nodiscard]] virtual QStringList fields() const = 0;
  [[nodiscard]] virtual int rowCount() const = 0;
  [[nodiscard]] virtual int rowsRead() const { return rowCount(); }
  [[nodiscard]] virtual bool allRowsRead() const { return true; }
  // Whether there is a row `row`, reading no further than it.
  [[nodiscard]] virtual bool hasRow(int row) const { return row >= 0 && row < rowCount(); }
  // Case-blind field name; an invalid QVariant for an unknown field.
  [[nodiscard]] virtual QVariant value(int row, const QString& field) const = 0;
  [[nodiscard]] virtual int currentRow() const = 0;
  virtual void setCurrentRow(int row) = 0;

 signals:
  void rowsChanged();
  void currentRowChanged(int row);
  void moreRowsRead();
};

// Rows held in memory.
class MemorySource : public GridSource {
  Q_OBJECT

 public:
  explicit MemorySource(QStringList fields, std::vector<std::vector<QVariant>> rows = {});

  // Replaces every row; the cursor goes to the first row.
  void setRows(std::vector<std::vector<QVariant>> rows);

  QStringList fields() const override { return fields_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override { return current_; }
  void setCurrentRow(int row) override;

 private:
  QStringList fields_;
  std::vector<std::vector<QVariant>> rows_;
  int current_ = -1;
};

}  // namespace ui
