#pragma once
// Reading and changing stored rows from a test, as another window of the program would: a
// connection of its own that hides deleted rows, opened and closed for each call, so what a
// window under test posted is what is read. Field and table names are found case-blind; an
// unknown one throws data::Error.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

using FieldValues = std::vector<std::pair<QString, QVariant>>;
// One row by upper-case field name.
using Row = std::map<QString, QVariant>;

// The rows of `table` in `tag` order (record order when empty), each as the values of `fields`
// (text without trailing blanks) joined by "|".
[[nodiscard]] QStringList rows(const QString& table, const QStringList& fields,
                               const QString& tag = {});
// The first row, in record order, whose `field` equals `value`; none when there is none.
[[nodiscard]] std::optional<Row> findRow(const QString& table, const QString& field,
                                         const QVariant& value);
[[nodiscard]] int rowCount(const QString& table);
// Sets `values` on every row whose `field` equals `value`; returns how many rows changed.
int updateRows(const QString& table, const QString& field, const QVariant& value,
               const FieldValues& values);

}  // namespace testsupport
