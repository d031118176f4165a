#include "data/run_rows.h"

#include "data/error.h"
#include "data/table.h"

namespace data {

void openWorkTable(Table& table) {
  try {
    table.open();
  } catch (const Error& e) {
    if (e.isLocked()) throw;
    throw Error(table.tableName(), e.reason(), e.status());
  }
}

QString unusedRunKey(Table& keyed, const std::function<QString()>& draw, int tries) {
  for (int i = 0; i < tries; ++i) {
    const QString key = draw();
    if (!keyed.seek(key)) return key;
  }
  return {};
}

void removeRunRows(Table& keyed, const QString& keyField, const QString& key) {
  if (!keyed.seek(key)) return;
  // remove() moves on to the next row in sight, or back to the prior one after the last.
  while (!keyed.isEmpty() && !keyed.eof() && keyed.asString(keyField).trimmed() == key)
    keyed.remove();
}

}  // namespace data
