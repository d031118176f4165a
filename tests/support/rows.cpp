#include "support/rows.h"

#include "data/connection.h"
#include "data/table.h"

namespace testsupport {
namespace {

// Walks the rows of `table` (in `tag` order) on a connection of its own.
template <class F>
void eachRow(const QString& table, const QString& tag, F f) {
  data::Connection conn;
  conn.setHideDeleted(true);
  conn.connect();
  data::Table t(conn, table, tag);
  t.open();
  for (t.first(); !t.eof(); t.next())
    if (!f(t)) break;
}

QString text(const QVariant& v) { return v.toString().trimmed(); }

}  // namespace

QStringList rows(const QString& table, const QStringList& fields, const QString& tag) {
  QStringList out;
  eachRow(table, tag, [&](data::Table& t) {
    QStringList v;
    for (const QString& f : fields) v << text(t.value(f));
    out << v.join(u'|');
    return true;
  });
  return out;
}

std::optional<Row> findRow(const QString& table, const QString& field, const QVariant& value) {
  std::optional<Row> found;
  eachRow(table, {}, [&](data::Table& t) {
    if (text(t.value(field)) != text(value)) return true;
    Row r;
    for (const QString& f : t.fieldNames()) r[f.toUpper()] = t.value(f);
    found = std::move(r);
    return false;
  });
  return found;
}

int rowCount(const QString& table) {
  int n = 0;
  eachRow(table, {}, [&](data::Table&) { return ++n, true; });
  return n;
}

int updateRows(const QString& table, const QString& field, const QVariant& value,
               const FieldValues& values) {
  int n = 0;
  eachRow(table, {}, [&](data::Table& t) {
    if (text(t.value(field)) != text(value)) return true;
    t.edit();
    for (const auto& [f, v] : values) t.setValue(f, v);
    t.post();
    ++n;
    return true;
  });
  return n;
}

}  // namespace testsupport
