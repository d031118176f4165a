#include "data/query.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <optional>

#include "data/connection.h"
#include "data/error.h"
#include "data/field_value.h"
#include "data/query_rows.h"
#include "data/row_lock.h"
#include "dbf/date.h"
#include "dbf/sql_context.h"
#include "dbf/sql_rewrite.h"
#include "dbf/table.h"

namespace data {

struct Query::Impl {
  // The statement as written; prepared live when its rows are keyed (query_rows.h), so that its
  // table reads them by record number. Keyed statements are never stepped: their rows come from
  // the keys statement at open, then from the table.
  std::unique_ptr<dbf::SqlStatement> stmt;
  bool writable = false;                  // opened as a live result set
  std::vector<dbf::SqlColumnKind> kinds;  // by result column
  detail::QueryRows rows;
  // The values set on the row being edited or added, by result column, converted to the field.
  std::vector<std::pair<int, dbf::Value>> pending;
  std::string editedFrom;  // the row's bytes when its edit began (row_lock.h)
  // Keyed rows: the statement giving their record numbers, while it has more to give.
  std::unique_ptr<dbf::SqlStatement> keys;
  // The records it gave: another program's write between two parts of the walk can move a record
  // given already ahead of it, and a row is shown once.
  std::vector<bool> given;
  std::optional<Error> walkFailed;

  // QueryRows::Walk over `keys`.
  bool walk(std::vector<uint32_t>& recnos, size_t rows, const QString& text);
};

bool Query::Impl::walk(std::vector<uint32_t>& recnos, size_t rows, const QString& text) {
  if (walkFailed) throw *walkFailed;
  dbf::SqlStatement& k = *keys;
  auto more = k.stepWhile([&] {
    const dbf::SqlValue v = k.column(0);
    if (const auto* r = std::get_if<int64_t>(&v); r && *r > 0) {
      const auto recno = size_t(*r);
      if (recno >= given.size()) given.resize(std::max(recno + 1, given.size() * 2));
      if (!given[recno]) {
        given[recno] = true;
        recnos.push_back(uint32_t(recno));
      }
    }
    return recnos.size() < rows;
  });
  if (!more.ok()) {
    keys.reset();
    try {
      throwIfError(more.status(), text);
    } catch (const Error& e) {
      walkFailed = e;
    }
    throw *walkFailed;
  }
  if (!*more) {
    keys.reset();
    given = {};
  }
  return *more;
}

namespace {

QString paramKey(const QString& name) {
  QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
  return n.toUpper();
}

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A date or datetime field's column gives QDate or QDateTime, invalid for the empty ''.
QVariant fromSql(const dbf::SqlValue& v, dbf::SqlColumnKind kind) {
  if (auto* s = std::get_if<std::string>(&v); s && kind != dbf::SqlColumnKind::kOther) {
    const QString text = QString::fromStdString(*s);
    if (kind == dbf::SqlColumnKind::kDate)
      return QVariant(text.isEmpty() ? QDate() : QDate::fromString(text, Qt::ISODate));
    return QVariant(text.isEmpty() ? QDateTime() : QDateTime::fromString(text, kDateTimeFormat));
  }
  if (auto* i = std::get_if<int64_t>(&v)) return QVariant(qlonglong(*i));
  if (auto* d = std::get_if<double>(&v)) return QVariant(*d);
  if (auto* s = std::get_if<std::string>(&v)) return QVariant(QString::fromStdString(*s));
  return QVariant();
}

dbf::SqlValue toSql(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::monostate();
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
      return int64_t(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::QDate:
      return dbf::dateText(v.toDate().isValid() ? int32_t(v.toDate().toJulianDay()) : 0);
    case QMetaType::QDateTime:
      return v.toDateTime().isValid() ? v.toDateTime().toString(kDateTimeFormat).toStdString()
                                      : std::string();
    default:
      return v.toString().toStdString();
  }
}

// Whether each row of `sql` can be read again later by its record number: the select list is not
// DISTINCT, nothing groups rows or combines statements, and no ORDER BY or GROUP BY term is a
// column's position (the record number put first in the select list would shift it). A statement
// over several tables or with a computed column is told apart when it is prepared. Words inside
// quotes, brackets, comments and parentheses do not count.
bool rowsByRecord(const QString& sql) {
  const qsizetype n = sql.size();
  int depth = 0;
  QString last;  // the previous word or sign at depth 0, upper-cased
  for (qsizetype i = 0; i < n;) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (sql.mid(i, 2) == u"--") {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (sql.mid(i, 2) == u"/*") {
      const qsizetype end = sql.indexOf(u"*/", i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      for (++i; i < n; ++i) {
        if (sql[i] != close) continue;
        if (close != u']' && i + 1 < n && sql[i + 1] == close) {
          ++i;  // a doubled quote stands for itself
          continue;
        }
        break;
      }
      ++i;
      if (depth == 0) last = QStringLiteral("'");
    } else if (c == u'(' || c == u')') {
      depth += c == u'(' ? 1 : -1;
      ++i;
    } else if (c.isLetter() || c == u'_' || c == u':' || c == u'@' || c == u'$') {
      const qsizetype start = i;
      for (++i; i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$'); ++i) {
      }
      if (depth > 0) continue;
      last = sql.mid(start, i - start).toUpper();
      for (const char* w : {"DISTINCT", "GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT"})
        if (last == QLatin1String(w)) return false;
    } else if (c.isDigit()) {
      const qsizetype start = i;
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.')) ++i;
      if (depth == 0 && (last == u"BY" || last == u",") &&
          !sql.mid(start, i - start).contains(u'.'))
        return false;
      if (depth == 0) last = QStringLiteral("0");
    } else {
      if (depth == 0) last = QString(c);
      ++i;
    }
  }
  return true;
}

// The record numbers of `sql`'s rows, in its order, without reading any other column.
std::string keysStatement(std::string sql) {
  while (!sql.empty() &&
         (sql.back() == ';' || std::isspace(static_cast<unsigned char>(sql.back()))))
    sql.pop_back();
  const std::string withRecno = dbf::prependColumn(sql, "rowid AS fw_recno");
  if (withRecno.empty()) return {};
  // The new line keeps a comment on the last line from hiding the closing parenthesis.
  return "SELECT fw_recno FROM (" + withRecno + "\n)";
}

}  // namespace

Query::Query(Connection& connection) : conn_(&connection) { connection.attach(this); }

Query::~Query() {
  if (conn_) {
    if (impl_ && state_ == EditState::kEdit)
      (void)impl_->stmt->liveTable()->table().unlockRecord(impl_->rows.recno(row_));
    impl_.reset();
    conn_->detach(this);
  }
}

void Query::connectionGone() {
  impl_.reset();
  row_ = -1;
  eof_ = bof_ = true;
  state_ = EditState::kBrowse;
  conn_ = nullptr;
}

void Query::setInteger(const QString& name, qint64 value) {
  params_[paramKey(name)] = QVariant(qlonglong(value));
}
void Query::setString(const QString& name, const QString& value) {
  params_[paramKey(name)] = QVariant(value);
}
void Query::setFloat(const QString& name, double value) {
  params_[paramKey(name)] = QVariant(value);
}
void Query::setDate(const QString& name, const QDate& value) {
  params_[paramKey(name)] = QVariant(value.isValid() ? value : QDate());
}

bool Query::isOpen() const { return impl_ != nullptr; }

namespace {
// Reached at open: the first screen of a grid and a margin, which costs well under a millisecond.
constexpr int kFirstRows = 256;
}  // namespace

int Query::rowCount() const { return impl_ ? impl_->rows.size() : 0; }
int Query::rowsRead() const { return impl_ ? impl_->rows.rowsRead() : 0; }
bool Query::allRowsRead() const { return !impl_ || impl_->rows.allRead(); }
bool Query::hasRow(int row) const { return impl_ && impl_->rows.has(row); }

void Query::watchRowsRead(const void* owner, std::function<void()> onRowsRead) {
  dropRowsRead(owner);
  rowsReadWatchers_.emplace_back(owner, std::move(onRowsRead));
}

void Query::dropRowsRead(const void* owner) {
  std::erase_if(rowsReadWatchers_, [owner](const auto& w) { return w.first == owner; });
}

void Query::rowsReadGrew() const {
  const auto watchers = rowsReadWatchers_;  // a watcher may drop itself
  for (const auto& w : watchers) w.second();
}

void Query::bindTo(dbf::SqlStatement& stmt, const QString& text) const {
  for (const auto& [name, value] : params_) {
    const std::string n = name.toStdString();
    dbf::Status st;
    if (value.metaType().id() == QMetaType::QDate) {
      const QDate d = value.toDate();
      st = d.isValid() ? stmt.bindDate(n, dbf::Date{int32_t(d.toJulianDay())})
                       : stmt.bindText(n, "");
    } else {
      st = stmt.bind(n, toSql(value));
    }
    if (st.isNotFound())
      throw Error(text, QStringLiteral("the statement has no parameter :%1").arg(name), st);
    throwIfError(st, text);
  }
}

bool Query::runKeyed(const QString& text) {
  if (!rowsByRecord(text)) return false;
  dbf::SqlContext& ctx = conn_->sqlContext();
  const std::string sqlText = text.toStdString();
  auto prepared = ctx.prepareLive(sqlText);
  if (!prepared.ok()) {
    if (live_) throwIfError(prepared.status(), text);
    return false;  // over several tables, or not a statement: the whole read says which
  }
  std::unique_ptr<dbf::SqlStatement> stmt = std::move(*prepared);
  dbf::LiveTable* table = stmt->liveTable();
  for (int c = 0; c < stmt->columnCount(); ++c)
    if (table->fieldOf(c) < 0) return false;  // a computed column is not stored in the table
  auto keys = ctx.prepare(keysStatement(sqlText));
  if (!keys.ok()) return false;
  bindTo(**keys, text);
  auto impl = std::make_unique<Impl>();
  impl->keys = std::move(*keys);
  QStringList columns;
  for (int c = 0; c < stmt->columnCount(); ++c) {
    columns << QString::fromStdString(stmt->columnName(c));
    impl->kinds.push_back(stmt->columnKind(c));
  }
  const QString tableName = QString::fromStdString(table->name());
  Impl* in = impl.get();
  impl->rows = detail::QueryRows::keyed(
      {},
      [table, tableName](uint32_t recno) {
        auto row = table->row(recno);
        throwIfError(row.status(), tableName, QStringLiteral("cannot read record %1").arg(recno));
        return std::move(*row);
      },
      [in, text](std::vector<uint32_t>& recnos, size_t rows) {
        return in->walk(recnos, rows, text);
      });
  // A fault at the walk's start is the open's, as for a result read whole.
  (void)impl->rows.has(kFirstRows - 1);
  impl->rows.setOnRowsRead([this] { rowsReadGrew(); });
  impl->stmt = std::move(stmt);
  impl->writable = live_;
  impl_ = std::move(impl);
  columns_ = std::move(columns);
  return true;
}

void Query::run() {
  const QString text = sql_.text();
  if (!conn_) throw Error(text, QStringLiteral("its connection is gone"));
  if (!conn_->isConnected()) throw Error(text, QStringLiteral("the connection is not open"));
  if (runKeyed(text)) return;
  dbf::SqlContext& ctx = conn_->sqlContext();
  const std::string sqlText = text.toStdString();
  auto prepared = live_ ? ctx.prepareLive(sqlText) : ctx.prepare(sqlText);
  throwIfError(prepared.status(), text);
  auto impl = std::make_unique<Impl>();
  impl->stmt = std::move(*prepared);
  dbf::SqlStatement& stmt = *impl->stmt;
  bindTo(stmt, text);
  QStringList columns;
  for (int c = 0; c < stmt.columnCount(); ++c) {
    columns << QString::fromStdString(stmt.columnName(c));
    impl->kinds.push_back(stmt.columnKind(c));
  }
  std::vector<detail::SqlRow> rows;
  std::vector<uint32_t> recnos;
  const dbf::Status read = stmt.stepEach([&] {
    detail::SqlRow r;
    r.reserve(size_t(columns.size()));
    for (int c = 0; c < columns.size(); ++c) r.push_back(stmt.column(c));
    rows.push_back(std::move(r));
    if (stmt.live()) recnos.push_back(stmt.recno());
  });
  throwIfError(read, text);
  impl->rows = detail::QueryRows::eager(std::move(rows), std::move(recnos));
  impl->writable = live_;
  impl_ = std::move(impl);
  columns_ = std::move(columns);
}

void Query::land(int row) {
  int at = -1;
  if (impl_ && impl_->rows.has(0)) {
    at = std::max(row, 0);
    // Not there: the walk went to its end, and the last row is the nearest.
    if (!impl_->rows.has(at)) at = impl_->rows.rowsRead() - 1;
  }
  row_ = at;
  eof_ = bof_ = at < 0;
}

void Query::open() {
  if (impl_) return;
  state_ = EditState::kBrowse;
  run();
  land(0);
  bof_ = true;
}

void Query::close() {
  if (impl_ && state_ != EditState::kBrowse) cancel();
  impl_.reset();
  land(-1);
}

void Query::reopen() {
  close();
  open();
}

void Query::refresh() {
  if (!impl_) return open();
  if (state_ != EditState::kBrowse)
    throw Error(sql_.text(), QStringLiteral("post or cancel the row being edited first"));
  const int was = row_;
  const uint32_t wasRecno = recno();
  impl_.reset();
  run();
  if (wasRecno) {
    const int at = impl_->rows.find(wasRecno);
    land(at >= 0 ? at : 0);
  } else {
    land(was);
  }
}

void Query::first() {
  land(0);
  bof_ = true;
}

void Query::last() { land(rowCount() - 1); }

void Query::next() {
  if (!hasRow(row_ + 1)) {
    eof_ = true;
    return;
  }
  land(row_ + 1);
}

void Query::prior() {
  if (row_ <= 0) {
    bof_ = true;
    return;
  }
  land(row_ - 1);
}

void Query::setRow(int row) { land(row); }

uint32_t Query::recno() const {
  return impl_ && impl_->writable && row_ >= 0 ? impl_->rows.recno(row_) : 0;
}

QStringList Query::fieldNames() const { return columns_; }

bool Query::hasField(const QString& name) const {
  return columns_.contains(name, Qt::CaseInsensitive);
}

int Query::column(const QString& field) const {
  if (!impl_) throw Error(sql_.text(), QStringLiteral("the query is not open"));
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_[c].compare(field, Qt::CaseInsensitive) == 0) return c;
  throw Error(sql_.text(), QStringLiteral("no column named %1").arg(field));
}

QVariant Query::valueAt(int row, const QString& field) const {
  const int c = column(field);
  if (!hasRow(row)) throw Error(sql_.text(), QStringLiteral("there is no row %1").arg(row));
  return fromSql(impl_->rows.row(row)[size_t(c)], impl_->kinds[size_t(c)]);
}

QVariant Query::value(const QString& field) const {
  const int c = column(field);
  if (state_ != EditState::kBrowse) {
    dbf::LiveTable* live = impl_->stmt->liveTable();
    for (const auto& [col, v] : impl_->pending)
      if (col == c) return fromSql(dbf::valueToSql(live->field(c), v), impl_->kinds[size_t(c)]);
    if (state_ == EditState::kInsert) return QVariant();
  }
  if (row_ < 0) throw Error(sql_.text(), QStringLiteral("there is no current row"));
  return fromSql(impl_->rows.row(row_)[size_t(c)], impl_->kinds[size_t(c)]);
}

namespace {
qint64 integerOf(const QVariant& v) {
  if (v.metaType().id() == QMetaType::Double) return qRound64(v.toDouble());
  if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toLongLong();
  return v.toLongLong();
}

double floatOf(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toDouble();
  return v.toDouble();
}

QDate dateOf(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
    return v.toDate();
  return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}
}  // namespace

QString Query::asString(const QString& field) const { return value(field).toString(); }
qint64 Query::asInteger(const QString& field) const { return integerOf(value(field)); }
double Query::asFloat(const QString& field) const { return floatOf(value(field)); }
QDate Query::asDate(const QString& field) const { return dateOf(value(field)); }

struct RowView::Data {
  std::vector<dbf::SqlValue> values;
  std::vector<dbf::SqlColumnKind> kinds;
  QStringList names;
};

int RowView::column(const QString& name) const {
  for (qsizetype c = 0; c < d_.names.size(); ++c)
    if (d_.names[c].compare(name, Qt::CaseInsensitive) == 0) return int(c);
  return -1;
}

QVariant RowView::value(int column) const {
  return fromSql(d_.values.at(size_t(column)), d_.kinds.at(size_t(column)));
}
QString RowView::asString(int column) const { return value(column).toString(); }
qint64 RowView::asInteger(int column) const { return integerOf(value(column)); }
double RowView::asFloat(int column) const {
  // Numbers, the common case of a pass over amounts, without a QVariant.
  if (const auto* d = std::get_if<double>(&d_.values.at(size_t(column)))) return *d;
  return floatOf(value(column));
}
QDate RowView::asDate(int column) const { return dateOf(value(column)); }
std::string_view RowView::text(int column) const {
  const auto* s = std::get_if<std::string>(&d_.values.at(size_t(column)));
  return s ? std::string_view(*s) : std::string_view();
}

void Query::forEachRow(const std::function<void(const RowView&)>& onRow) {
  const QString text = sql_.text();
  if (!conn_) throw Error(text, QStringLiteral("its connection is gone"));
  if (!conn_->isConnected()) throw Error(text, QStringLiteral("the connection is not open"));
  auto prepared = conn_->sqlContext().prepare(text.toStdString());
  throwIfError(prepared.status(), text);
  dbf::SqlStatement& stmt = **prepared;
  bindTo(stmt, text);
  RowView::Data d;
  const int n = stmt.columnCount();
  for (int c = 0; c < n; ++c) {
    d.kinds.push_back(stmt.columnKind(c));
    d.names << QString::fromStdString(stmt.columnName(c));
  }
  d.values.resize(size_t(n));
  const RowView row(d);
  const dbf::Status read = stmt.stepEach([&] {
    for (int c = 0; c < n; ++c) d.values[size_t(c)] = stmt.column(c);
    onRow(row);
  });
  throwIfError(read, text);
}

bool Query::asBool(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::QString) {
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("1");
  }
  return v.toBool();
}

// --- live ---

void Query::reachAllBeforeWriting() {
  // The walk stands inside the table's tags, which this query's write would change under it.
  (void)rowCount();
}

dbf::LiveTable& Query::liveTable() const {
  dbf::LiveTable* live = impl_ && impl_->writable ? impl_->stmt->liveTable() : nullptr;
  if (!live) throw Error(sql_.text(), QStringLiteral("the query is not an open live result set"));
  return *live;
}

void Query::edit() {
  dbf::LiveTable& live = liveTable();
  if (state_ != EditState::kBrowse)
    throw Error(sql_.text(), QStringLiteral("already editing or adding a row"));
  if (row_ < 0) throw Error(sql_.text(), QStringLiteral("there is no row to edit"));
  reachAllBeforeWriting();
  const QString table = QString::fromStdString(live.name());
  const uint32_t recno = this->recno();
  std::string bytes = RowLock::take(*conn_, live.table(), recno, table);
  // The row as it is now: read before the lock, it may be another user's save behind, and a sum
  // written back from it would lose that save's change.
  auto stored = live.row(recno);
  if (!stored.ok()) {
    (void)live.table().unlockRecord(recno);
    throwIfError(stored.status(), table);
  }
  impl_->rows.replace(row_, recno, std::move(*stored));
  impl_->pending.clear();
  impl_->editedFrom = std::move(bytes);
  state_ = EditState::kEdit;
}

void Query::append() {
  (void)liveTable();
  if (state_ != EditState::kBrowse)
    throw Error(sql_.text(), QStringLiteral("already editing or adding a row"));
  reachAllBeforeWriting();
  impl_->pending.clear();
  state_ = EditState::kInsert;
}

void Query::setValue(const QString& field, const QVariant& value) {
  dbf::LiveTable& live = liveTable();
  if (state_ == EditState::kBrowse)
    throw Error(sql_.text(), QStringLiteral("the row is not being edited or added"));
  const int c = column(field);
  if (live.fieldOf(c) < 0)
    throw Error(sql_.text(), QStringLiteral("%1 is computed and cannot be set").arg(field));
  QString why;
  auto converted = detail::fromVariant(value, live.field(c), &why);
  if (!converted)
    throw Error(QString::fromStdString(live.name()), QStringLiteral("%1: %2").arg(field, why));
  auto& pending = impl_->pending;
  std::erase_if(pending, [c](const auto& p) { return p.first == c; });
  pending.emplace_back(c, std::move(*converted));
}

void Query::post() {
  dbf::LiveTable& live = liveTable();
  const QString table = QString::fromStdString(live.name());
  if (state_ == EditState::kBrowse)
    throw Error(sql_.text(), QStringLiteral("the row is not being edited or added"));
  const auto& changes = impl_->pending;
  uint32_t recno = this->recno();
  if (state_ == EditState::kInsert) {
    auto added = live.insertValues(changes);
    throwIfError(added.status(), table, QStringLiteral("cannot add the row"));
    recno = *added;
  } else {
    RowLock::post(*conn_, live.table(), recno, impl_->editedFrom, table, [&] {
      dbf::Status st = live.updateValues(recno, changes);
      return st.ok() ? live.table().unlockRecord(recno) : st;
    });
  }
  auto stored = live.row(recno);
  throwIfError(stored.status(), table);
  if (state_ == EditState::kInsert) {
    impl_->rows.append(recno, std::move(*stored));
    land(rowCount() - 1);
  } else {
    impl_->rows.replace(row_, recno, std::move(*stored));
  }
  impl_->pending.clear();
  state_ = EditState::kBrowse;
}

void Query::cancel() {
  if (state_ == EditState::kBrowse) return;
  const bool held = state_ == EditState::kEdit;
  if (impl_) impl_->pending.clear();
  state_ = EditState::kBrowse;
  if (held) {
    dbf::LiveTable& live = liveTable();
    throwIfError(live.table().unlockRecord(recno()), QString::fromStdString(live.name()));
  }
}

void Query::remove() {
  dbf::LiveTable& live = liveTable();
  if (state_ == EditState::kInsert) return cancel();
  if (row_ < 0) throw Error(sql_.text(), QStringLiteral("there is no row to delete"));
  reachAllBeforeWriting();
  const uint32_t recno = this->recno();
  const QString table = QString::fromStdString(live.name());
  dbf::Status st = live.remove(recno);
  throwIfError(st, table, QStringLiteral("cannot delete record %1").arg(recno));
  if (state_ == EditState::kEdit) {
    impl_->pending.clear();
    state_ = EditState::kBrowse;
    throwIfError(live.table().unlockRecord(recno), table);
  }
  impl_->rows.erase(row_);
  land(row_);
}

}  // namespace data
