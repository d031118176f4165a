/*
 * Picks stock items by testing the rows of a shared snapshot instead of running a query for each
 * search. itemColumns names the fields that snapshot keeps; selectItems turns the selection into
 * column indexes, walks the rows in stored or sorted order and collects the record numbers of
 * those that pass. A field named for searching or sorting must be among the kept ones, or
 * selectItems throws.
 */
#include "stock/ItemColumns.h"

#include "data/column_snapshot.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/tables/Materials.h"

namespace stock {

namespace Materials = data::tables::Materials;

std::shared_ptr<const data::ColumnSnapshot> itemColumns(data::Connection& conn) {
  return data::ColumnSnapshot::get(
      conn, Materials::kTable,
      {Materials::COYCODE, Materials::MATCODE, Materials::BARCODE, Materials::MATDESC,
       Materials::SRCHNAME, Materials::SUPPCODE, Materials::STKLINE, Materials::STKGROUP,
       Materials::WARNPER, Materials::NOITEMS, Materials::MATBUY});
}

std::vector<uint32_t> selectItems(data::Connection& conn, const ItemSelection& sel) {
  const std::shared_ptr<const data::ColumnSnapshot> snap = itemColumns(conn);
  const data::ColumnSnapshot& s = *snap;
  // Guards the fields a caller may name freely; the five looked up directly below are all in the
  // list of itemColumns.
  auto column = [&](const QString& field) {
    const int c = s.column(field);
    if (c < 0) throw data::Error(Materials::kTable, QStringLiteral("no column %1 kept").arg(field));
    return c;
  };
  const int coy = s.column(Materials::COYCODE);
  const int line = s.column(Materials::STKLINE);
  const int warn = s.column(Materials::WARNPER);
  const int code = s.column(Materials::MATCODE);
  const int items = s.column(Materials::NOITEMS);
  const int like = sel.likeField.isEmpty() ? -1 : column(sel.likeField);
  const std::optional<data::LikePattern> pattern =
      like < 0 ? std::nullopt : std::optional<data::LikePattern>(sel.likePattern);
  const std::string lineText = sel.line ? sel.line->toStdString() : std::string();
  const std::string codeText = sel.code ? sel.code->toStdString() : std::string();
  const bool hideDeleted = conn.hidesDeleted();
  auto kept = [&](uint32_t i) {
    if (hideDeleted && s.deleted(i)) return false;
    // A null field fails the test set on it, as a comparison with null does in SQL.
    if (s.isNull(coy, i) || s.number(coy, i) != sel.coyCode) return false;
    if (sel.line && (s.isNull(line, i) || s.text(line, i) != lineText)) return false;
    if (sel.warnPer && (s.isNull(warn, i) || s.number(warn, i) != *sel.warnPer)) return false;
    if (sel.code && (s.isNull(code, i) || s.text(code, i) != codeText)) return false;
    if (sel.below && (s.isNull(items, i) || !(s.number(items, i) < *sel.below))) return false;
    if (pattern && (s.isNull(like, i) || !pattern->matches(s.folded(like, i)))) return false;
    return true;
  };
  std::vector<uint32_t> recnos;
  // Asks `next` for the row at each position, so one loop serves both orders. With firstOnly it
  // ends at the first kept row, which is then the first in the requested order.
  auto walk = [&](auto&& next) {
    for (uint32_t k = 0; k < s.count(); ++k) {
      const uint32_t i = next(k);
      if (!kept(i)) continue;
      // Row indexes count from 0 and record numbers from 1: row 0 is record 1.
      recnos.push_back(i + 1);
      if (sel.firstOnly) return;
    }
  };
  if (sel.orderBy.empty()) {
    walk([](uint32_t k) { return k; });
  } else {
    std::vector<int> cols;
    for (const QString& f : sel.orderBy) cols.push_back(column(f));
    const std::vector<uint32_t>& order = s.order(cols);
    walk([&](uint32_t k) { return order[k]; });
  }
  return recnos;
}

}  // namespace stock
