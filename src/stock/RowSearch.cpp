#include "stock/RowSearch.h"

#include <utility>

#include "data/query.h"

namespace stock {

RowSearch::RowSearch(data::Connection& conn, QString table)
    : conn_(conn), table_(std::move(table)) {}

void RowSearch::setCompany(int coyCode) {
  if (coyCode != coyCode_) reset();
  coyCode_ = coyCode;
}

void RowSearch::reset() { fields_.clear(); }

uint32_t RowSearch::first(const QString& field, const QString& text) {
  auto at = fields_.find(field);
  if (at == fields_.end()) {
    Texts t;
    data::Query q(conn_);
    // In stored order: the unary + keeps SQLite off the COYCODE tag. A computed column has the
    // rows read whole in one pass, several times faster than row by row.
    q.setSql({QStringLiteral("SELECT RECNO, %1 || '' AS T FROM %2 WHERE +COYCODE = :iCoyCode")
                  .arg(field, table_)});
    q.setInteger(QStringLiteral("iCoyCode"), coyCode_);
    q.open();
    t.recnos.reserve(size_t(q.rowCount()));
    t.texts.reserve(size_t(q.rowCount()));
    const QString recno = QStringLiteral("RECNO");
    const QString text = QStringLiteral("T");
    for (int row = 0; row < q.rowCount(); ++row) {
      t.recnos.push_back(uint32_t(q.valueAt(row, recno).toLongLong()));
      t.texts.push_back(q.valueAt(row, text).toString());
    }
    t.lastAt = t.recnos.size();
    at = fields_.emplace(field, std::move(t)).first;
  }
  Texts& t = at->second;
  // Every text holding `text` holds the last one too, so nothing before its hit holds `text`.
  size_t from = 0;
  if (!t.lastText.isEmpty() && text.contains(t.lastText, Qt::CaseInsensitive)) from = t.lastAt;
  size_t found = from;
  while (found < t.texts.size() && !t.texts[found].contains(text, Qt::CaseInsensitive)) ++found;
  t.lastText = text;
  t.lastAt = found;
  return found < t.recnos.size() ? t.recnos[found] : 0;
}

}  // namespace stock
