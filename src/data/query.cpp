#include "data/query.h"

#include <QDateTime>
#include <algorithm>

#include "data/connection.h"
#include "data/error.h"
#include "data/field_value.h"
#include "dbf/date.h"
#include "dbf/sql_context.h"
#include "dbf/table.h"

namespace data {

struct Query::Impl {
  std::unique_ptr<dbf::SqlStatement> stmt;
  std::vector<dbf::SqlColumnKind> kinds;  // by result column
  // The values set on the row being edited or added, by result column, converted to the field.
  std::vector<std::pair<int, dbf::Value>> pending;
};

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

const QString kLockedReason = QStringLiteral("Record is in use by another user");

}  // namespace

Query::Query(Connection& connection) : conn_(&connection) { connection.attach(this); }

Query::~Query() {
  if (conn_) {
    if (impl_ && state_ == EditState::kEdit)
      (void)impl_->stmt->liveTable()->table().unlockRecord(recnos_[size_t(row_)]);
    impl_.reset();
    conn_->detach(this);
  }
}

void Query::connectionGone() {
  impl_.reset();
  rows_.clear();
  recnos_.clear();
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

void Query::run() {
  const QString text = sql_.text();
  if (!conn_) throw Error(text, QStringLiteral("its connection is gone"));
  if (!conn_->isConnected()) throw Error(text, QStringLiteral("the connection is not open"));
  dbf::SqlContext& ctx = conn_->sqlContext();
  const std::string sqlText = text.toStdString();
  auto prepared = live_ ? ctx.prepareLive(sqlText) : ctx.prepare(sqlText);
  throwIfError(prepared.status(), text);
  auto impl = std::make_unique<Impl>();
  impl->stmt = std::move(*prepared);
  dbf::SqlStatement& stmt = *impl->stmt;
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
  QStringList columns;
  for (int c = 0; c < stmt.columnCount(); ++c) {
    columns << QString::fromStdString(stmt.columnName(c));
    impl->kinds.push_back(stmt.columnKind(c));
  }
  std::vector<std::vector<QVariant>> rows;
  std::vector<uint32_t> recnos;
  for (;;) {
    auto more = stmt.step();
    throwIfError(more.status(), text);
    if (!*more) break;
    std::vector<QVariant> r;
    r.reserve(size_t(columns.size()));
    for (int c = 0; c < columns.size(); ++c)
      r.push_back(fromSql(stmt.column(c), impl->kinds[size_t(c)]));
    rows.push_back(std::move(r));
    if (stmt.live()) recnos.push_back(stmt.recno());
  }
  impl_ = std::move(impl);
  columns_ = std::move(columns);
  rows_ = std::move(rows);
  recnos_ = std::move(recnos);
}

void Query::land(int row) {
  row_ = rows_.empty() ? -1 : std::clamp(row, 0, int(rows_.size()) - 1);
  eof_ = bof_ = rows_.empty();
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
  rows_.clear();
  recnos_.clear();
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
    auto it = std::find(recnos_.begin(), recnos_.end(), wasRecno);
    land(it != recnos_.end() ? int(it - recnos_.begin()) : 0);
  } else {
    land(was);
  }
}

void Query::first() {
  land(0);
  bof_ = true;
}

void Query::last() { land(int(rows_.size()) - 1); }

void Query::next() {
  if (row_ + 1 >= int(rows_.size())) {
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
  return row_ >= 0 && size_t(row_) < recnos_.size() ? recnos_[size_t(row_)] : 0;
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
  if (row < 0 || row >= int(rows_.size()))
    throw Error(sql_.text(), QStringLiteral("there is no row %1").arg(row));
  return rows_[size_t(row)][size_t(c)];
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
  return rows_[size_t(row_)][size_t(c)];
}

QString Query::asString(const QString& field) const { return value(field).toString(); }

qint64 Query::asInteger(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::Double) return qRound64(v.toDouble());
  if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toLongLong();
  return v.toLongLong();
}

double Query::asFloat(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toDouble();
  return v.toDouble();
}

QDate Query::asDate(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
    return v.toDate();
  return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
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

namespace {
dbf::LiveTable& liveOf(dbf::SqlStatement* stmt, const QString& text) {
  dbf::LiveTable* live = stmt ? stmt->liveTable() : nullptr;
  if (!live) throw Error(text, QStringLiteral("the query is not an open live result set"));
  return *live;
}
}  // namespace

void Query::edit() {
  dbf::LiveTable& live = liveOf(impl_ ? impl_->stmt.get() : nullptr, sql_.text());
  if (state_ != EditState::kBrowse)
    throw Error(sql_.text(), QStringLiteral("already editing or adding a row"));
  if (row_ < 0) throw Error(sql_.text(), QStringLiteral("there is no row to edit"));
  dbf::Status st = live.table().lockRecord(recno());
  if (st.isLocked()) throw Error(QString::fromStdString(live.name()), kLockedReason, st);
  throwIfError(st, QString::fromStdString(live.name()));
  impl_->pending.clear();
  state_ = EditState::kEdit;
}

void Query::append() {
  (void)liveOf(impl_ ? impl_->stmt.get() : nullptr, sql_.text());
  if (state_ != EditState::kBrowse)
    throw Error(sql_.text(), QStringLiteral("already editing or adding a row"));
  impl_->pending.clear();
  state_ = EditState::kInsert;
}

void Query::setValue(const QString& field, const QVariant& value) {
  dbf::LiveTable& live = liveOf(impl_ ? impl_->stmt.get() : nullptr, sql_.text());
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
  dbf::LiveTable& live = liveOf(impl_ ? impl_->stmt.get() : nullptr, sql_.text());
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
    dbf::Status st = live.updateValues(recno, changes);
    if (st.isLocked()) throw Error(table, kLockedReason, st);
    throwIfError(st, table, QStringLiteral("cannot save record %1").arg(recno));
    throwIfError(live.table().unlockRecord(recno), table);
  }
  auto stored = live.row(recno);
  throwIfError(stored.status(), table);
  std::vector<QVariant> r;
  for (size_t c = 0; c < stored->size(); ++c) r.push_back(fromSql((*stored)[c], impl_->kinds[c]));
  if (state_ == EditState::kInsert) {
    rows_.push_back(std::move(r));
    recnos_.push_back(recno);
    land(int(rows_.size()) - 1);
  } else {
    rows_[size_t(row_)] = std::move(r);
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
    dbf::LiveTable& live = liveOf(impl_ ? impl_->stmt.get() : nullptr, sql_.text());
    throwIfError(live.table().unlockRecord(recno()), QString::fromStdString(live.name()));
  }
}

void Query::remove() {
  dbf::LiveTable& live = liveOf(impl_ ? impl_->stmt.get() : nullptr, sql_.text());
  if (state_ == EditState::kInsert) return cancel();
  if (row_ < 0) throw Error(sql_.text(), QStringLiteral("there is no row to delete"));
  const uint32_t recno = this->recno();
  const QString table = QString::fromStdString(live.name());
  dbf::Status st = live.remove(recno);
  if (st.isLocked()) throw Error(table, kLockedReason, st);
  throwIfError(st, table, QStringLiteral("cannot delete record %1").arg(recno));
  if (state_ == EditState::kEdit) {
    impl_->pending.clear();
    state_ = EditState::kBrowse;
    throwIfError(live.table().unlockRecord(recno), table);
  }
  rows_.erase(rows_.begin() + row_);
  recnos_.erase(recnos_.begin() + row_);
  land(row_);
}

}  // namespace data
