#include "data/table.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/connection.h"
#include "data/error.h"
#include "data/field_value.h"
#include "data/row_lock.h"
#include "dbf/cdx_cursor.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_tag.h"
#include "dbf/find_file.h"
#include "dbf/journal.h"
#include "dbf/record.h"
#include "dbf/table.h"

namespace data {

Filter& Filter::equal(const QString& field, const QVariant& value) {
  terms_.push_back({field, true, value});
  return *this;
}

Filter& Filter::notEqual(const QString& field, const QVariant& value) {
  terms_.push_back({field, false, value});
  return *this;
}

namespace {

// A place in the current order: a cursor on the tag, or a record number alone in record order.
struct Walker {
  std::unique_ptr<dbf::CdxCursor> cursor;
  uint32_t recno = 0;

  Walker clone() const {
    Walker w;
    if (cursor) w.cursor = std::make_unique<dbf::CdxCursor>(*cursor);
    w.recno = recno;
    return w;
  }
};

// The smallest key above every key that begins with `key`; empty when there is none.
std::string successor(std::string key) {
  while (!key.empty() && static_cast<uint8_t>(key.back()) == 0xFF) key.pop_back();
  if (!key.empty()) key.back() = char(static_cast<uint8_t>(key.back()) + 1);
  return key;
}

}  // namespace

struct Table::Impl {
  Table* self = nullptr;
  Connection* conn = nullptr;
  QString name;
  QString tagName;
  bool exclusive = false;

  std::unique_ptr<dbf::Table> table;
  dbf::CdxIndex* index = nullptr;  // owned by table
  dbf::CdxTag* tag = nullptr;
  const dbf::KeyField* tagField = nullptr;  // nullptr for an expression tag
  int tagFieldIndex = -1;

  Walker pos;
  bool eof = true;
  bool bof = true;

  Filter filter;
  std::vector<int> filterFields;

  Table* master = nullptr;
  QString masterField;
  QString detailField;
  int linkField = -1;
  bool linkNoRows = false;
  QVariant linkValue;
  std::optional<std::string> rangeKey;
  std::vector<Table*> details;

  EditState state = EditState::kBrowse;
  std::optional<dbf::RecordBuilder> builder;
  std::vector<std::optional<dbf::Value>> pending;
  std::string editedFrom;  // the row's bytes when its edit began (row_lock.h)

  // --- checks ---
  QString tagWhere() const { return name + QStringLiteral(", tag ") + tagName; }
  void requireConnection() const {
    if (!conn) throw Error(name, QStringLiteral("its connection is gone"));
    if (!conn->isConnected()) throw Error(name, QStringLiteral("the connection is not open"));
  }
  void requireOpen() const {
    if (!table) throw Error(name, QStringLiteral("the table is not open"));
  }
  void requireBrowse() const {
    requireOpen();
    if (state != EditState::kBrowse)
      throw Error(name, QStringLiteral("post or cancel the row being edited first"));
  }
  void requireEditing() const {
    requireOpen();
    if (state == EditState::kBrowse)
      throw Error(name, QStringLiteral("the table is not being edited or added to"));
  }
  void requireNoAppends() const {
    if (table->inBatch())
      throw Error(name, QStringLiteral("rows are being added at once: end that first"));
  }
  bool hidesDeleted() const { return !conn || conn->hidesDeleted(); }

  // --- fields ---
  static int fieldIn(const dbf::TableSchema& schema, const QString& tableName,
                     const QString& field) {
    const int i = schema.fieldIndex(field.toStdString());
    if (i < 0 || schema.fields[size_t(i)].system())
      throw Error(tableName, QStringLiteral("no field named %1").arg(field));
    return i;
  }
  int fieldIndex(const QString& field) const {
    requireOpen();
    return fieldIn(table->schema(), name, field);
  }
  const dbf::FieldDef& def(int i) const { return table->schema().fields[size_t(i)]; }

  dbf::Value stored(uint32_t recno, int field) const {
    auto rec = table->read(recno);
    throwIfError(rec.status(), name);
    auto v = rec->value(size_t(field));
    throwIfError(v.status(), name);
    return std::move(v).value();
  }

  dbf::Value current(int field) const {
    if (state != EditState::kBrowse && pending[size_t(field)]) return *pending[size_t(field)];
    if (state == EditState::kInsert) {
      QString why;
      return *detail::fromVariant(QVariant(), def(field), &why);
    }
    if (pos.recno == 0) throw Error(name, QStringLiteral("there is no current row"));
    return stored(pos.recno, field);
  }

  // --- the rows in sight ---
  // Whether `recno` is counted, re-reading the count when it is past it. A tag names another
  // user's new row a moment before its count is written (dbf/table.h); until then it is not in
  // sight.
  bool counted(uint32_t recno) const {
    if (recno > table->recordCount()) throwIfError(table->refreshCount(), name);
    return recno >= 1 && recno <= table->recordCount();
  }

  bool visible(uint32_t recno) const {
    if (linkNoRows || !counted(recno)) return false;
    auto rec = table->read(recno);
    throwIfError(rec.status(), name);
    if (hidesDeleted() && rec->deleted()) return false;
    auto valueOf = [&](int field) {
      auto v = rec->value(size_t(field));
      throwIfError(v.status(), name);
      return std::move(v).value();
    };
    const auto& terms = filter.terms();
    for (size_t i = 0; i < terms.size(); ++i) {
      const int f = filterFields[i];
      if (detail::matches(valueOf(f), def(f), terms[i].value) != terms[i].equal) return false;
    }
    if (master && !rangeKey && !detail::matches(valueOf(linkField), def(linkField), linkValue))
      return false;
    return true;
  }

  bool on(const dbf::Result<bool>& r) const {
    throwIfError(r.status(), tagWhere());
    return r.value();
  }
  bool inRange(const Walker& w) const { return !rangeKey || w.cursor->key() == *rangeKey; }

  bool rawFirst(Walker& w) const {
    if (!tag) {
      w.cursor.reset();
      w.recno = table->recordCount() ? 1 : 0;
      return w.recno != 0;
    }
    w.cursor = std::make_unique<dbf::CdxCursor>(*tag);
    const bool got = rangeKey ? on(w.cursor->seek(*rangeKey)) : on(w.cursor->first());
    w.recno = got ? w.cursor->recno() : 0;
    return got;
  }

  bool rawLast(Walker& w) const {
    if (!tag) {
      w.cursor.reset();
      w.recno = table->recordCount();
      return w.recno != 0;
    }
    w.cursor = std::make_unique<dbf::CdxCursor>(*tag);
    bool got;
    if (rangeKey) {
      const std::string above = successor(*rangeKey);
      if (!above.empty() && on(w.cursor->seekNearest(above)))
        got = on(w.cursor->prior());
      else
        got = on(w.cursor->last());
      got = got && inRange(w);
    } else {
      got = on(w.cursor->last());
    }
    w.recno = got ? w.cursor->recno() : 0;
    return got;
  }

  bool rawStep(Walker& w, bool forward) const {
    if (!tag) {
      if (forward && counted(w.recno + 1)) return ++w.recno, true;
      if (!forward && w.recno > 1) return --w.recno, true;
      return false;
    }
    const bool got = on(forward ? w.cursor->next() : w.cursor->prior()) && inRange(w);
    if (got) w.recno = w.cursor->recno();
    return got;
  }

  bool firstVisible(Walker& w) const {
    if (linkNoRows) return false;
    for (bool got = rawFirst(w); got; got = rawStep(w, true))
      if (visible(w.recno)) return true;
    return false;
  }
  bool lastVisible(Walker& w) const {
    if (linkNoRows) return false;
    for (bool got = rawLast(w); got; got = rawStep(w, false))
      if (visible(w.recno)) return true;
    return false;
  }
  bool stepVisible(Walker& w, bool forward) const {
    while (rawStep(w, forward))
      if (visible(w.recno)) return true;
    return false;
  }

  // Calls `each` with the record number of every row in sight, in order. The index's read bracket
  // is held over the whole walk, so each step does not take and check it again (three system
  // calls a row); another process's write waits for the walk.
  template <class F>
  void walkInSight(F each) const {
    struct Bracket {
      dbf::CdxFile* file = nullptr;
      ~Bracket() {
        if (file) (void)file->endRead();  // a failed unlock leaves nothing to mend
      }
    } bracket;
    if (tag) {
      throwIfError(index->file().beginRead(), tagWhere());
      bracket.file = &index->file();
    }
    Walker w;
    for (bool got = firstVisible(w); got; got = stepVisible(w, true)) each(w.recno);
  }

  // A walker standing on `recno` in the current order.
  Walker walkerOn(uint32_t recno) const {
    Walker w;
    w.recno = recno;
    if (!tag) return w;
    w.cursor = std::make_unique<dbf::CdxCursor>(*tag);
    if (tagField) {
      auto rec = table->read(recno);
      throwIfError(rec.status(), name);
      const std::string key = tagField->keyOf(rec->data());
      if (on(w.cursor->seekBookmark(key, recno))) return w;
    } else {
      for (bool got = on(w.cursor->first()); got; got = on(w.cursor->next()))
        if (w.cursor->recno() == recno) return w;
    }
    throw Error(tagWhere(), QStringLiteral("record %1 is missing from the index").arg(recno));
  }

  void land(Walker w) {
    pos = std::move(w);
    eof = bof = pos.recno == 0;
  }
  void refreshEngine() { throwIfError(table->refresh(), name); }
  // For a move through the tag: the count needs no re-reading, since a row the tag names past it
  // re-reads it (counted()), and the record bytes are read afresh all the same.
  void refreshRecords() { table->forgetRecords(); }

  // --- tag, filter and link, resolved against an open table ---
  void resolveTag(dbf::CdxIndex* idx, const dbf::TableSchema& schema, const QString& wanted) {
    dbf::CdxTag* t = nullptr;
    const dbf::KeyField* kf = nullptr;
    int fieldIdx = -1;
    if (!wanted.isEmpty()) {
      if (!idx || !(t = idx->tag(wanted.toStdString())))
        throw Error(name + QStringLiteral(", tag ") + wanted, QStringLiteral("no such index tag"));
      kf = idx->tagField(*t);
      if (kf)
        for (size_t i = 0; i < schema.fields.size(); ++i)
          if (schema.fields[i].offset == kf->offset && !schema.fields[i].system())
            fieldIdx = int(i);
    }
    tag = t;
    tagField = kf;
    tagFieldIndex = fieldIdx;
    tagName = wanted;
  }

  std::vector<int> resolveFilter(const dbf::TableSchema& schema, const Filter& f) const {
    std::vector<int> out;
    for (const auto& term : f.terms()) out.push_back(fieldIn(schema, name, term.field));
    return out;
  }

  int resolveLinkField(const dbf::TableSchema& schema) const {
    if (!master) return -1;
    if (!detailField.isEmpty()) return fieldIn(schema, name, detailField);
    if (tagFieldIndex < 0)
      throw Error(name,
                  QStringLiteral("a master link needs a detail field or an index tag on one"));
    return tagFieldIndex;
  }

  // Takes the master's current key (the master is open, or the link shows nothing).
  void recomputeLink() {
    rangeKey.reset();
    linkNoRows = false;
    if (!master) return;
    Impl& m = *master->impl_;
    if (!m.table || (m.state == EditState::kBrowse && m.pos.recno == 0)) {
      linkNoRows = true;
      return;
    }
    linkValue = master->value(masterField);
    if (tag && tagField && tagFieldIndex == linkField) {
      QString why;
      auto key =
          detail::keyFor(linkValue, tagField, tag->keyLength(), table->codepage(), true, &why);
      if (!key)
        throw Error(tagWhere(),
                    QStringLiteral("the master's %1 cannot key it: %2").arg(masterField, why));
      if (key->size() > tag->keyLength())
        linkNoRows = true;
      else
        rangeKey = std::move(*key);
    }
  }

  void notifyDetails() {
    for (Table* d : std::vector<Table*>(details)) d->followMaster();
  }

  void clearEdit() {
    state = EditState::kBrowse;
    std::fill(pending.begin(), pending.end(), std::nullopt);
    if (builder) builder->clear();
  }

  // Lets go of everything without reporting: for destructors and a vanished connection.
  void drop() {
    if (table && state == EditState::kEdit) (void)table->unlockRecord(pos.recno);
    clearEdit();
    builder.reset();
    tag = nullptr;
    tagField = nullptr;
    index = nullptr;
    table.reset();
    pos = Walker();
    eof = bof = true;
  }
};

Table::Table(Connection& connection, QString tableName, QString indexTag)
    : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->conn = &connection;
  impl_->name = std::move(tableName);
  impl_->tagName = std::move(indexTag);
  connection.attach(this);
}

Table::~Table() {
  Impl& d = *impl_;
  d.drop();
  clearMasterLink();
  for (Table* detail : d.details) {
    detail->impl_->master = nullptr;
    detail->impl_->linkNoRows = false;
    detail->impl_->rangeKey.reset();
  }
  if (d.conn) d.conn->detach(this);
}

void Table::connectionGone() {
  impl_->drop();
  impl_->conn = nullptr;
}

void Table::setExclusive(bool exclusive) { impl_->exclusive = exclusive; }
bool Table::exclusive() const { return impl_->exclusive; }
bool Table::isOpen() const { return impl_->table != nullptr; }
const QString& Table::tableName() const { return impl_->name; }
QString Table::indexTag() const { return impl_->tagName; }

void Table::open() {
  Impl& d = *impl_;
  if (d.table) return;
  d.requireConnection();
  std::string file = d.name.toStdString();
  if (!d.name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) file += ".dbf";
  auto path = dbf::findFileCaseBlind(d.conn->folder(), file);
  if (path.status().isNotFound())
    throw Error(d.name,
                QStringLiteral("no such table in the data folder %1")
                    .arg(QString::fromStdString(d.conn->folder().string())),
                path.status());
  throwIfError(path.status(), d.name);
  auto opened = dbf::Table::open(*path, {.readOnly = false, .exclusive = d.exclusive});
  if (opened.status().isLocked())
    throw Error(d.name,
                d.exclusive ? QStringLiteral("the table is in use by another user and cannot be "
                                             "opened exclusively")
                            : QStringLiteral("the table is opened exclusively by another user"),
                opened.status());
  throwIfError(opened.status(), d.name, QStringLiteral("cannot open the table"));
  std::unique_ptr<dbf::Table> t = std::move(*opened);
  auto idx = dbf::attachCdx(*t);
  throwIfError(idx.status(), d.name, QStringLiteral("cannot open its index"));

  d.resolveTag(*idx, t->schema(), d.tagName);
  std::vector<int> filterFields = d.resolveFilter(t->schema(), d.filter);
  const int linkField = d.resolveLinkField(t->schema());

  d.table = std::move(t);
  d.index = *idx;
  d.filterFields = std::move(filterFields);
  d.linkField = linkField;
  d.builder.emplace(*d.table);
  d.pending.assign(d.table->schema().fields.size(), std::nullopt);
  d.state = EditState::kBrowse;
  d.recomputeLink();
  first();
}

void Table::close() {
  Impl& d = *impl_;
  if (!d.table) return;
  if (d.state == EditState::kEdit) throwIfError(d.table->unlockRecord(d.pos.recno), d.name);
  d.clearEdit();
  dbf::Status st = d.table->close();
  d.drop();
  d.notifyDetails();
  throwIfError(st, d.name, QStringLiteral("cannot close the table"));
}

void Table::reopen() {
  close();
  open();
}

void Table::setIndex(const QString& tag) {
  Impl& d = *impl_;
  if (!d.table) {
    d.tagName = tag;
    return;
  }
  d.requireBrowse();
  const uint32_t was = d.pos.recno;
  d.resolveTag(d.index, d.table->schema(), tag);
  d.recomputeLink();
  if (was && d.visible(was)) {
    d.land(d.walkerOn(was));
    d.notifyDetails();
  } else {
    first();
  }
}

void Table::first() {
  Impl& d = *impl_;
  d.requireBrowse();
  d.refreshEngine();
  Walker w;
  d.land(d.firstVisible(w) ? std::move(w) : Walker());
  d.bof = true;
  d.notifyDetails();
}

void Table::last() {
  Impl& d = *impl_;
  d.requireBrowse();
  d.refreshEngine();
  Walker w;
  d.land(d.lastVisible(w) ? std::move(w) : Walker());
  d.notifyDetails();
}

void Table::next() {
  Impl& d = *impl_;
  d.requireBrowse();
  if (d.pos.recno == 0) {
    d.eof = true;
    return;
  }
  Walker w = d.pos.clone();
  if (!d.stepVisible(w, true)) {
    d.eof = true;
    return;
  }
  d.land(std::move(w));
  d.notifyDetails();
}

void Table::prior() {
  Impl& d = *impl_;
  d.requireBrowse();
  if (d.pos.recno == 0) {
    d.bof = true;
    return;
  }
  Walker w = d.pos.clone();
  if (!d.stepVisible(w, false)) {
    d.bof = true;
    return;
  }
  d.land(std::move(w));
  d.notifyDetails();
}

bool Table::eof() const { return impl_->eof; }
bool Table::bof() const { return impl_->bof; }
bool Table::isEmpty() const { return impl_->pos.recno == 0; }
uint32_t Table::recno() const { return impl_->pos.recno; }
Bookmark Table::bookmark() const { return {impl_->pos.recno}; }

int Table::recordCount() const {
  Impl& d = *impl_;
  d.requireOpen();
  int n = 0;
  d.walkInSight([&n](uint32_t) { ++n; });
  return n;
}

std::vector<Bookmark> Table::bookmarks() {
  Impl& d = *impl_;
  d.requireBrowse();
  d.refreshEngine();
  std::vector<Bookmark> out;
  d.walkInSight([&out](uint32_t recno) { out.push_back({recno}); });
  return out;
}

void Table::gotoBookmark(const Bookmark& bookmark) {
  Impl& d = *impl_;
  d.requireBrowse();
  d.refreshEngine();
  if (!bookmark.valid() || !d.visible(bookmark.recno))
    throw Error(
        d.name,
        QStringLiteral("the bookmarked row (record %1) is no longer in sight").arg(bookmark.recno));
  d.land(d.walkerOn(bookmark.recno));
  d.notifyDetails();
}

Bookmark Table::neighbour() {
  const Bookmark here = bookmark();
  if (!here.valid()) return {};
  Bookmark other;
  next();
  if (!eof() && recno() != here.recno) {
    other = bookmark();
  } else {
    gotoBookmark(here);
    prior();
    if (!bof() && recno() != here.recno) other = bookmark();
  }
  gotoBookmark(here);
  return other;
}

bool Table::seek(const QVariant& key, SeekMode mode) {
  Impl& d = *impl_;
  d.requireBrowse();
  if (!d.tag) throw Error(d.name, QStringLiteral("seek needs an index tag"));
  d.refreshRecords();
  const uint32_t keyLength = d.tag->keyLength();
  QString why;
  auto wanted = detail::keyFor(key, d.tagField, keyLength, d.table->codepage(),
                               mode != SeekMode::kPartial, &why);
  if (!wanted)
    throw Error(d.tagWhere(), QStringLiteral("cannot seek %1: %2").arg(key.toString(), why));
  if (wanted->size() > keyLength) {
    if (mode != SeekMode::kNearest) return false;
    wanted->resize(keyLength);
  }
  std::string full = *wanted;
  full.resize(keyLength, char(d.tag->padByte()));
  auto matchesKey = [&](const Walker& w) {
    const std::string_view k = w.cursor->key();
    switch (mode) {
      case SeekMode::kExact:
        return k == full;
      case SeekMode::kPartial:
        return k.substr(0, wanted->size()) == *wanted;
      case SeekMode::kNearest:
        return true;
    }
    return false;
  };
  auto pastRange = [&](const Walker& w) { return d.rangeKey && w.cursor->key() > *d.rangeKey; };

  Walker w;
  w.cursor = std::make_unique<dbf::CdxCursor>(*d.tag);
  bool got = d.on(mode == SeekMode::kExact     ? w.cursor->seek(*wanted)
                  : mode == SeekMode::kPartial ? w.cursor->seekPrefix(*wanted)
                                               : w.cursor->seekNearest(*wanted));
  if (mode == SeekMode::kNearest) got = w.cursor->valid() && got;
  while (got && matchesKey(w) && !pastRange(w)) {
    w.recno = w.cursor->recno();
    if (d.inRange(w) && d.visible(w.recno)) {
      d.land(std::move(w));
      d.notifyDetails();
      return true;
    }
    got = d.on(w.cursor->next());
  }
  if (mode == SeekMode::kNearest) d.eof = true;
  return false;
}

bool Table::locate(const QString& field, const QVariant& value, const LocateOptions& options) {
  Impl& d = *impl_;
  d.requireBrowse();
  const int f = d.fieldIndex(field);
  d.refreshEngine();
  Walker w;
  for (bool got = d.firstVisible(w); got; got = d.stepVisible(w, true)) {
    if (detail::matches(d.stored(w.recno, f), d.def(f), value, options.caseInsensitive,
                        options.partialKey)) {
      d.land(std::move(w));
      d.notifyDetails();
      return true;
    }
  }
  return false;
}

void Table::refresh() {
  Impl& d = *impl_;
  d.requireBrowse();
  d.refreshEngine();
  d.recomputeLink();
  const uint32_t was = d.pos.recno;
  if (was && d.visible(was)) {
    d.land(d.walkerOn(was));
    d.notifyDetails();
  } else {
    first();
  }
}

void Table::setFilter(Filter filter) {
  Impl& d = *impl_;
  if (d.table) {
    d.requireBrowse();
    d.filterFields = d.resolveFilter(d.table->schema(), filter);
  }
  d.filter = std::move(filter);
  if (d.table) first();
}

void Table::clearFilter() { setFilter(Filter()); }

void Table::setMasterLink(Table& master, const QString& masterField, const QString& detailField) {
  Impl& d = *impl_;
  if (&master == this) throw Error(d.name, QStringLiteral("a table cannot be its own master"));
  clearMasterLink();
  d.master = &master;
  d.masterField = masterField;
  d.detailField = detailField;
  master.impl_->details.push_back(this);
  if (d.table) {
    d.linkField = d.resolveLinkField(d.table->schema());
    followMaster();
  }
}

void Table::clearMasterLink() {
  Impl& d = *impl_;
  if (!d.master) return;
  std::erase(d.master->impl_->details, this);
  d.master = nullptr;
  d.linkField = -1;
  d.rangeKey.reset();
  d.linkNoRows = false;
  if (d.table && d.state == EditState::kBrowse) first();
}

void Table::followMaster() {
  Impl& d = *impl_;
  if (!d.table) return;
  if (d.state != EditState::kBrowse) post();
  d.recomputeLink();
  first();
}

QStringList Table::fieldNames() const {
  const Impl& d = *impl_;
  d.requireOpen();
  QStringList out;
  for (const auto& f : d.table->schema().fields)
    if (!f.system()) out << QString::fromStdString(f.name);
  return out;
}

bool Table::hasField(const QString& name) const {
  const Impl& d = *impl_;
  d.requireOpen();
  const int i = d.table->schema().fieldIndex(name.toStdString());
  return i >= 0 && !d.def(i).system();
}

QVariant Table::value(const QString& field) const {
  const Impl& d = *impl_;
  const int f = d.fieldIndex(field);
  return detail::toVariant(d.current(f), d.def(f));
}

QVariant Table::valueAt(const Bookmark& bookmark, const QString& field) const {
  const Impl& d = *impl_;
  const int f = d.fieldIndex(field);
  if (!bookmark.valid() || !d.counted(bookmark.recno))
    throw Error(d.name, QStringLiteral("there is no record %1").arg(bookmark.recno));
  return detail::toVariant(d.stored(bookmark.recno, f), d.def(f));
}

QString Table::asString(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::QDate)
    return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
  return v.toString();
}

qint64 Table::asInteger(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::Double) return qRound64(v.toDouble());
  if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toLongLong();
  return v.toLongLong();
}

double Table::asFloat(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toDouble();
  return v.toDouble();
}

QDate Table::asDate(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.metaType().id() == QMetaType::QDate) return v.toDate();
  const QString text = v.toString().trimmed();
  QDate date = QDate::fromString(text, Qt::ISODate);
  return date.isValid() ? date : QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

bool Table::asBool(const QString& field) const {
  const QVariant v = value(field);
  if (v.metaType().id() == QMetaType::QString) {
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("1");
  }
  return v.toBool();
}

void Table::setValue(const QString& field, const QVariant& value) {
  Impl& d = *impl_;
  d.requireEditing();
  const int f = d.fieldIndex(field);
  QString why;
  auto converted = detail::fromVariant(value, d.def(f), &why);
  if (!converted) throw Error(d.name, QStringLiteral("%1: %2").arg(field, why));
  throwIfError(d.builder->set(size_t(f), *converted), d.name, field);
  d.pending[size_t(f)] = std::move(*converted);
}

EditState Table::state() const { return impl_->state; }

void Table::edit() {
  Impl& d = *impl_;
  d.requireBrowse();
  d.requireNoAppends();
  if (d.pos.recno == 0) throw Error(d.name, QStringLiteral("there is no row to edit"));
  std::string bytes = RowLock::take(*d.conn, *d.table, d.pos.recno, d.name);
  // Read under the lock: another user may have deleted the row since we moved to it.
  if (!bytes.empty() && bytes[0] == '*' && d.hidesDeleted()) {
    throwIfError(d.table->unlockRecord(d.pos.recno), d.name);
    throw Error(d.name, QStringLiteral("the row was deleted by another user"));
  }
  d.clearEdit();
  d.editedFrom = std::move(bytes);
  d.state = EditState::kEdit;
}

void Table::append() {
  Impl& d = *impl_;
  d.requireBrowse();
  d.clearEdit();
  d.state = EditState::kInsert;
}

void Table::post() {
  Impl& d = *impl_;
  d.requireEditing();
  uint32_t recno = d.pos.recno;
  if (d.state == EditState::kInsert) {
    auto added = d.table->append(*d.builder);
    throwIfError(added.status(), d.name, QStringLiteral("cannot add the row"));
    recno = *added;
  } else {
    RowLock::post(*d.conn, *d.table, recno, d.editedFrom, d.name, [&] {
      dbf::Status st = d.table->update(recno, *d.builder);
      return st.ok() ? d.table->unlockRecord(recno) : st;
    });
  }
  d.clearEdit();
  d.land(d.walkerOn(recno));
  d.notifyDetails();
}

void Table::cancel() {
  Impl& d = *impl_;
  if (!d.table || d.state == EditState::kBrowse) return;
  const bool held = d.state == EditState::kEdit;
  d.clearEdit();
  if (held) throwIfError(d.table->unlockRecord(d.pos.recno), d.name);
}

void Table::remove() {
  Impl& d = *impl_;
  d.requireOpen();
  if (d.state == EditState::kInsert) {
    cancel();
    return;
  }
  d.requireNoAppends();
  if (d.pos.recno == 0) throw Error(d.name, QStringLiteral("there is no row to delete"));
  const uint32_t recno = d.pos.recno;
  dbf::Status st = d.table->setDeleted(recno, true);
  throwIfError(st, d.name, QStringLiteral("cannot delete record %1").arg(recno));
  if (d.state == EditState::kEdit) {
    d.clearEdit();
    throwIfError(d.table->unlockRecord(recno), d.name);
  }
  if (!d.visible(recno)) {
    Walker w = d.pos.clone();
    if (d.stepVisible(w, true)) {
      d.land(std::move(w));
    } else {
      w = d.pos.clone();
      d.land(d.stepVisible(w, false) ? std::move(w) : Walker());
    }
  }
  d.notifyDetails();
}

void Table::beginAppends() {
  Impl& d = *impl_;
  d.requireBrowse();
  if (d.tag) throw Error(d.name, QStringLiteral("rows are added at once only in record order"));
  // Outside a save each flush of the gathered rows would stand alone, and a failure leave part.
  if (!dbf::Journal::active())
    throw Error(d.name, QStringLiteral("rows are added at once only inside a save"));
  throwIfError(d.table->beginBatch(), d.name, QStringLiteral("cannot add rows"));
}

void Table::endAppends() {
  Impl& d = *impl_;
  d.requireOpen();
  throwIfError(d.table->endBatch(), d.name, QStringLiteral("cannot add the rows"));
}

void Table::pack() {
  Impl& d = *impl_;
  d.requireBrowse();
  if (!d.table->exclusive())
    throw Error(d.name, QStringLiteral("a pack needs the table opened exclusively"));
  const dbf::Status st = d.table->pack();
  // The index was rebuilt from nothing, so its tags are new objects: open the table afresh.
  reopen();
  throwIfError(st, d.name, QStringLiteral("cannot pack the table"));
}

}  // namespace data
