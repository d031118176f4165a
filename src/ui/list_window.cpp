#include "ui/list_window.h"

#include <QPushButton>

#include "data/query.h"
#include "data/table.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace ui {

ListWindow::ListWindow(QWidget* owner, const ListLayout& layout) : Window(owner) {
  setGeometryRecord(layout.geometrySection);
  if (!layout.title.isEmpty()) setWindowTitle(layout.title);
  resize(layout.size);
  grid_ = new BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(layout.grid);
  nav_ = new Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(QRect(layout.navigator, QSize(120, 26)));
  select_ = makeButton(this, layout.select.name, layout.select.caption, layout.select.place);
  close_ = makeButton(this, layout.close.name, layout.close.caption, layout.close.place);
  close_->setDefault(layout.closeIsDefault);
  setCancelButton(close_);

  onClicked(select_, this, [this] {
    if (!select()) return;
    bSelected = true;
    accept();
  });
  onClicked(close_, this, [this] { reject(); });
}

ListWindow::~ListWindow() { detach(); }

void ListWindow::onActivate() {
  bSelected = false;
  conn_.setHideDeleted(true);
  conn_.connect();
  openList();
}

void ListWindow::showRows(data::Query& rows, std::vector<GridColumn> columns) {
  detach();
  auto source = std::make_unique<QuerySource>(rows);
  source->reload();
  source_ = std::move(source);
  grid_->setSource(source_.get(), std::move(columns));
  nav_->setSource(source_.get());
}

void ListWindow::showRows(data::Table& rows, std::vector<GridColumn> columns) {
  detach();
  source_ = std::make_unique<TableSource>(rows);
  grid_->setSource(source_.get(), std::move(columns));
  nav_->setSource(source_.get());
}

void ListWindow::reloadRows() {
  if (auto* q = qobject_cast<QuerySource*>(source_.get())) q->reload();
  if (auto* t = qobject_cast<TableSource*>(source_.get())) t->reload();
}

void ListWindow::onClose() {
  detach();
  conn_.disconnect();
}

void ListWindow::detach() {
  // The grid and navigator hold the source; they let go before it does.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  source_.reset();
}

}  // namespace ui
