#pragma once
// The banded grid: a read-only list of a GridSource's rows. Odd records (the first, third, ...)
// are sky blue, even ones the window colour, with black text; the selected cell is blue with
// window-coloured text; rows the window calls inactive are yellow (the stock-item pickers).
// The grid's current row is the source's cursor, both ways.

#include <QColor>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "ui/grid_source.h"

namespace ui {

inline const QColor kSelectedBlue{0x00, 0x00, 0xFF};
inline const QColor kInactiveYellow{0xFF, 0xFF, 0x00};

struct GridColumn {
  QString field;   // the source's field; unused when calc is set
  QString title;   // the heading; the field name when empty
  QString format;  // numbers: a common::formatFloat picture ("0.00"); dates: a
                   // common::formatDate picture ("d mmmm yyyy"); empty: shortest / short date
  int width = 0;   // pixels, widened to fit the heading; 0 sizes the column to its heading
  // A calculated column: its value for a row ("Yes" when ALLOWOD is not 0).
  std::function<QVariant(const GridSource&, int row)> calc;
};

// A calculated column showing `on` for a row whose `field` is 1, else `off`.
[[nodiscard]] GridColumn flagColumn(const QString& title, const QString& field, int width,
                                    const QString& on = QStringLiteral("Yes"),
                                    const QString& off = QStringLiteral("No"));

class GridModel;

class BandedGrid : public QTableView {
  Q_OBJECT

 public:
  explicit BandedGrid(QWidget* parent = nullptr);
  ~BandedGrid() override;

  // Shows `source` (borrowed: it must outlive the grid or be replaced first) in `columns`, or
  // in all its fields when none are given.
  void setSource(GridSource* source, std::vector<GridColumn> columns = {});
  [[nodiscard]] GridSource* source() const;
  // Rows for which `inactive` is true are painted yellow.
  void setInactiveRows(std::function<bool(const GridSource&, int row)> inactive);
  // Whole rows are selected instead of one cell.
  void setRowSelect(bool on);

  // What a cell shows: its text and its background when not selected.
  [[nodiscard]] QString cellText(int row, int column) const;
  [[nodiscard]] QColor cellBackground(int row, int column) const;

 signals:
  void rowDoubleClicked(int row);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void followSource(int row);
  void fitDates();

  std::unique_ptr<GridModel> model_;
  bool syncing_ = false;
};

}  // namespace ui
