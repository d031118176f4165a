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

void removeRunRows(Table& keyed, const QString& key) {
  while (keyed.seek(key)) keyed.remove();
}

}  // namespace data
