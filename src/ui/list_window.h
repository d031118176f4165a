#pragma once
// The base of a list or picker: the rows of one query or table in a banded grid with a navigator,
// a "Select" button that hands the current row back through the result fields, and a button that
// closes without a choice (Escape presses it).
//
// Life of one showing:
//   activation --> bSelected := false, connection connected (deleted rows hidden) --> openList()
//   Select     --> select() true --> bSelected := true, closes with QDialog::Accepted
//                            false --> stays (select() told the user why, or beeped)
//   Close      --> closes with QDialog::Rejected; the result fields keep what they held
//   closing    --> grid and navigator let go of the rows, the source goes, then every table and
//                  query of the connection closes and it disconnects (onClose)
//
// A subclass declares its queries and tables on connection(), builds its own controls in its
// constructor, opens its rows in openList() and shows them with showRows(), and fills its result
// fields in select(). The public result fields (bSelected, CodeHolder, and any of its own) are
// its contract with callers, valid after the show returned until the window is destroyed.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "data/connection.h"
#include "ui/banded_grid.h"
#include "ui/window.h"

class QPushButton;

namespace data {
class Query;
class Table;
}  // namespace data

namespace ui {

class GridSource;
class Navigator;

struct ListLayout {
  QString geometrySection{};  // the window geometry record's section
  QString title{};            // empty: the caller or the subclass sets it
  QSize size{};
  QRect grid{};
  QPoint navigator{};  // 120 x 26
  struct Button {
    const char* name;
    QString caption;
    QRect place;
  };
  Button select{"BitBtn1", QStringLiteral("Select"), {}};
  Button close{"CloseBitBtn", QStringLiteral("Close"), {}};
  bool closeIsDefault = false;
};

class ListWindow : public Window {
  Q_OBJECT

 public:
  ~ListWindow() override;

  bool bSelected = false;  // read by the caller: a row was chosen (cleared at each showing)
  QString CodeHolder;      // read by the caller: the chosen row's code

 protected:
  ListWindow(QWidget* owner, const ListLayout& layout);

  // Opens the rows at each showing and shows them with showRows().
  virtual void openList() = 0;
  // Fills the result fields from the current row; false keeps the window open.
  virtual bool select() = 0;

  // Shows `rows` (borrowed; declared on connection(), so it outlives the grid) in `columns`. A
  // second call replaces the columns and reads the rows again.
  void showRows(data::Query& rows, std::vector<GridColumn> columns);
  void showRows(data::Table& rows, std::vector<GridColumn> columns);
  // Reads the rows again after the query ran again or the table changed.
  void reloadRows();

  [[nodiscard]] data::Connection& connection() { return conn_; }
  [[nodiscard]] BandedGrid* grid() const { return grid_; }
  [[nodiscard]] Navigator* navigator() const { return nav_; }
  [[nodiscard]] QPushButton* selectButton() const { return select_; }
  [[nodiscard]] QPushButton* closeButton() const { return close_; }

  void onActivate() override;
  void onClose() override;

 private:
  void detach();

  data::Connection conn_;
  std::unique_ptr<GridSource> source_;
  BandedGrid* grid_ = nullptr;
  Navigator* nav_ = nullptr;
  QPushButton* select_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace ui
