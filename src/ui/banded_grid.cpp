#include "ui/banded_grid.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

#include "common/format.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"

namespace ui {

class GridModel : public QAbstractTableModel {
 public:
  GridSource* source = nullptr;
  std::vector<GridColumn> columns;
  std::function<bool(const GridSource&, int)> inactive;
  QColor window;

  // A source still reading its rows shows those read, `shown`, and reads more as the view
  // scrolls to them; once it has read them all the grid counts them as it asks, like any other.
  bool reading = false;
  int shown = 0;
  bool growing = false;
  // A few thousand rows cost a few milliseconds, and spare a drag of the scroll bar to the bottom
  // a fetch at every screen. Many more at once (the last row asked for) cost the view far more
  // told as inserted than counted afresh.
  static constexpr int kFetchRows = 4096;
  static constexpr int kInsertRows = 4 * kFetchRows;

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid() || !source) return 0;
    return reading ? shown : source->rowCount();
  }

  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && reading;
  }
  void fetchMore(const QModelIndex& parent) override {
    if (parent.isValid() || !reading) return;
    (void)source->hasRow(shown + kFetchRows - 1);
    grow();
  }
  // Tells the view of the rows the source read since; Qt's order (the view told before the
  // count changes) holds since `shown` is what rowCount() gives until then. True when the view
  // was reset, losing its current row.
  bool grow() {
    if (!reading || growing) return false;
    growing = true;
    bool wasReset = false;
    const int n = source->rowsRead();
    if (n - shown > kInsertRows) {
      beginResetModel();
      shown = n;
      endResetModel();
      wasReset = true;
    } else if (n > shown) {
      beginInsertRows({}, shown, n - 1);
      shown = n;
      endInsertRows();
    }
    if (source->allRowsRead()) {
      // Rows posted or deleted from now on show as the source counts them.
      if (source->rowsRead() != shown) {
        beginResetModel();
        reading = false;
        endResetModel();
        wasReset = true;
      } else {
        reading = false;
      }
    }
    growing = false;
    return wasReset;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
  }

  QVariant raw(int row, int col) const {
    const GridColumn& c = columns[static_cast<size_t>(col)];
    return c.calc ? c.calc(*source, row) : source->value(row, c.field);
  }

  QString text(int row, int col) const {
    const QVariant v = raw(row, col);
    const QString& fmt = columns[static_cast<size_t>(col)].format;
    switch (v.typeId()) {
      case QMetaType::Double:
      case QMetaType::Float:
        return common::formatFloat(fmt, v.toDouble());
      case QMetaType::Int:
      case QMetaType::LongLong:
        return fmt.isEmpty() ? v.toString() : common::formatFloat(fmt, v.toDouble());
      case QMetaType::QDate:
        return fmt.isEmpty() ? common::shortDate(v.toDate()) : common::formatDate(fmt, v.toDate());
      default:
        return v.toString();
    }
  }

  QColor background(int row) const {
    if (inactive && inactive(*source, row)) return kInactiveYellow;
    return row % 2 == 0 ? kSkyBlue : window;  // row 0 is the first, odd, record
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !source) return {};
    switch (role) {
      case Qt::DisplayRole:
        return text(index.row(), index.column());
      case Qt::BackgroundRole:
        return background(index.row());
      case Qt::ForegroundRole:
        return QColor(Qt::black);
      case Qt::TextAlignmentRole: {
        const QVariant v = raw(index.row(), index.column());
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                            v.typeId() == QMetaType::LongLong;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
      }
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount()) return {};
    const GridColumn& c = columns[static_cast<size_t>(section)];
    return c.title.isEmpty() ? c.field : c.title;
  }

  void reset(GridSource* s, std::vector<GridColumn> c) {
    beginResetModel();
    source = s;
    columns = std::move(c);
    countRows();
    endResetModel();
  }
  void reset() {
    beginResetModel();
    countRows();
    endResetModel();
  }
  void countRows() {
    reading = source && !source->allRowsRead();
    shown = reading ? source->rowsRead() : 0;
  }
};

BandedGrid::BandedGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<GridModel>()) {
  model_->window = palette().color(QPalette::Active, QPalette::Base);
  setModel(model_.get());
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  // A text too long for its column shows its start.
  setTextElideMode(Qt::ElideRight);
  setWordWrap(false);
  QPalette p = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight, kSelectedBlue);
    p.setColor(group, QPalette::HighlightedText, model_->window);
    p.setColor(group, QPalette::Text, Qt::black);
  }
  setPalette(p);
  connect(this, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
}

BandedGrid::~BandedGrid() {
  // The view lets go of the model before the model goes.
  setModel(nullptr);
}

void BandedGrid::setSource(GridSource* source, std::vector<GridColumn> columns) {
  if (model_->source) model_->source->disconnect(this);
  if (source && columns.empty())
    for (const QString& f : source->fields()) columns.push_back(GridColumn{f, {}, {}, 0, {}});
  model_->reset(source, std::move(columns));
  // Every heading fits its column; the last column takes the width left over.
  const QFontMetrics heading = horizontalHeader()->fontMetrics();
  for (int c = 0; c < model_->columnCount(); ++c) {
    const GridColumn& col = model_->columns[static_cast<size_t>(c)];
    const QString title = col.title.isEmpty() ? col.field : col.title;
    setColumnWidth(c, std::max(col.width, heading.horizontalAdvance(title) + 16));
  }
  if (!source) return;
  connect(source, &GridSource::rowsChanged, this, [this] {
    model_->reset();
    fitDates();
    followSource(model_->source->currentRow());
  });
  connect(source, &GridSource::currentRowChanged, this, &BandedGrid::followSource);
  // Rows may be read in the middle of a paint (a row asked for reads its neighbours): the view
  // hears of them after it.
  connect(
      source, &GridSource::moreRowsRead, this,
      [this] {
        if (model_->source && model_->grow()) followSource(model_->source->currentRow());
      },
      Qt::QueuedConnection);
  // A window's source is a member, destroyed before the window's child widgets: the grid lets
  // go of it then instead of keeping a dangling pointer to paint from.
  connect(source, &QObject::destroyed, this, [this] {
    model_->reset(nullptr, std::move(model_->columns));
  });
  fitDates();
  followSource(source->currentRow());
}

// Design widths were set for a narrower font than ours: a date column is widened to its longest
// date so that no date is cut short. The first row tells which columns hold dates.
void BandedGrid::fitDates() {
  // hasRow, not rowCount: a lazy source would read every row to count them.
  if (!model_->source || !model_->source->hasRow(0)) return;
  const QFontMetrics cell = fontMetrics();
  const int margins =
      2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (model_->raw(0, c).typeId() != QMetaType::QDate) continue;
    const QString& fmt = model_->columns[static_cast<size_t>(c)].format;
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
      const QDate d(2000, month, 28);
      const QString t = fmt.isEmpty() ? common::shortDate(d) : common::formatDate(fmt, d);
      widest = std::max(widest, cell.horizontalAdvance(t));
    }
    if (columnWidth(c) < widest + margins) setColumnWidth(c, widest + margins);
  }
}

GridSource* BandedGrid::source() const { return model_->source; }

void BandedGrid::setInactiveRows(std::function<bool(const GridSource&, int)> inactive) {
  model_->inactive = std::move(inactive);
  model_->reset();
  if (model_->source) followSource(model_->source->currentRow());
}

void BandedGrid::setRowSelect(bool on) { setSelectionBehavior(on ? SelectRows : SelectItems); }

QString BandedGrid::cellText(int row, int column) const { return model_->text(row, column); }

QColor BandedGrid::cellBackground(int row, int) const { return model_->background(row); }

void BandedGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid() || !model_->source) return;
  // A click is a slot: a table fault must stop here, not in the event loop.
  guard(window(), [this, row = current.row()] {
    if (row != model_->source->currentRow()) model_->source->setCurrentRow(row);
  });
}

void BandedGrid::followSource(int row) {
  if (row < 0) return;
  // The source may have read up to the row just now (the last row, a row found).
  (void)model_->grow();
  syncing_ = true;
  const int col = std::max(currentIndex().column(), 0);
  if (col < model_->columnCount()) {
    const QModelIndex i = model_->index(row, col);
    setCurrentIndex(i);
    scrollTo(i);
  }
  syncing_ = false;
}

}  // namespace ui

namespace ui {

GridColumn flagColumn(const QString& title, const QString& field, int width, const QString& on,
                      const QString& off) {
  return {{}, title, {}, width, [field, on, off](const GridSource& s, int row) -> QVariant {
            return s.value(row, field).toInt() == 1 ? on : off;
          }};
}

}  // namespace ui
